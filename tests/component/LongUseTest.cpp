#include "support/BranchTable.h"
#include "support/DialogDriver.h"
#include "support/EveryDialog.h"
#include "support/TestConfig.h"

#include <tarnex/CTarnex.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QSqlDatabase>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

// An operator opens and closes query dialogs all day long in one host process: nothing the component holds
// may pile up (database connections, windows, file descriptors, memory). TARNEX_LONG_USE_ROUNDS sets the
// rounds (each opens every dialog once); CI runs a few, the long run thousands.
namespace {

struct Usage
{
    int connections = 0;
    int windows = 0;
    int descriptors = 0;
    long residentKb = 0;
};

Usage usage()
{
    Usage u;
    u.connections = int(QSqlDatabase::connectionNames().size());
    u.windows = int(QApplication::topLevelWidgets().size());
    u.descriptors =
        int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        long pages = 0, resident = 0;
        if (std::fscanf(f, "%ld %ld", &pages, &resident) == 2)
            u.residentKb = resident * (sysconf(_SC_PAGESIZE) / 1024);
        std::fclose(f);
    }
    return u;
}

// Closes whatever modal window comes up: a message box with its default answer, a dialog as Cancel does.
class Closer
{
public:
    Closer()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            if (EveryDialog::answerMessage(w)) {
            } else if (auto *dialog = qobject_cast<QDialog *>(w)) {
                lastDialog = dialog->objectName();
                dialog->reject();
            }
        });
        m_timer.start();
    }
    QString lastDialog;

private:
    QTimer m_timer;
};

int rounds()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TARNEX_LONG_USE_ROUNDS", &ok);
    return ok && n > 0 ? n : 50;
}

void print(const char *when, const Usage &u)
{
    std::printf("long use %s: %d connections, %d top-level widgets, %d descriptors, %ld kB resident\n", when,
                u.connections, u.windows, u.descriptors, u.residentKb);
}

} // namespace

TEST(LongUse, openingAndClosingEveryDialogLeavesNothingBehind)
{
    BranchTable branches({{"000", ""}, {"001", "000"}, {"0011", "001"}});
    TestConfig config(DialogDriver::sealIni(0, 0, branches.path()));
    const QList<EveryDialog::Opening> all = EveryDialog::openings({4, 19, 8, 6, 8});
    Closer closer;
    const auto round = [&] {
        CTarnex t;
        for (const EveryDialog::Opening &o : all) {
            closer.lastDialog.clear();
            o.call(t);
            ASSERT_FALSE(closer.lastDialog.isEmpty()) << o.name << " opened no dialog";
            ASSERT_FALSE(t.lastError().has_value()) << o.name;
        }
    };
    // The first round loads what stays for the life of the process (fonts, plugins, styles).
    round();
    const Usage start = usage();
    const int n = rounds();
    for (int i = 0; i < n; ++i)
        round();
    QCoreApplication::processEvents();
    const Usage end = usage();
    print("start", start);
    std::printf("long use: %d rounds, %lld openings\n", n, qint64(n) * all.size());
    print("end", end);
    EXPECT_LE(end.connections, start.connections);
    EXPECT_LE(end.windows, start.windows);
    EXPECT_LE(end.descriptors, start.descriptors);
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizer's quarantine holds freed memory on purpose; without it, memory must level off.
    EXPECT_LE(end.residentKb, start.residentKb + start.residentKb / 20 + 4096);
#endif
}
