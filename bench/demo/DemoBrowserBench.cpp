// The demo's log browser over a business log of many rows (1,000,000 by default): the time to open the
// unrestricted business log query, to scroll to its last row and to sort it by date, each until the rows
// on the screen are painted; the sorts by ID and by time, with the longest the window went without
// processing its events meanwhile; then the time to export every row to CSV, and a PDF report of 1,000 rows.
// Run offscreen:
//   QT_QPA_PLATFORM=offscreen bench_demo_browser [ROWS [FOLDER]]
// FOLDER keeps the demo folder (and its database) for the next run; by default a temporary one is used.
#include "DemoBench.h"
#include "DemoDatabase.h"
#include "DemoWindow.h"
#include "PagedSqlModel.h"
#include "QueryKind.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// What frmYWLog returns when the operator enters nothing.
const char kEverything[] =
    " where  ACCNO  LIKE  '%'  and (Opcode Like '%')  And  OPTYPE  LIKE  '%'   And Opdate "
    "Between '1980-01-01' And '3000-01-01'";

double timed(QTableView *table, const std::function<void()> &step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    QApplication::processEvents();
    table->viewport()->repaint();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The step timed as timed() does, and the longest time between two turns of a zero-interval timer meanwhile:
// how long the window went without processing its events.
double timedWithGap(QTableView *table, const std::function<void()> &step, double *gapMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    turns.start();
    const double ms = timed(table, step);
    turns.stop();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    *gapMs = double(longest) / 1e6;
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    const DemoBench::Arguments args = DemoBench::arguments(app.arguments(), temporary);
    const int rows = args.rows;
    const QString folder = args.folder;

    DemoDatabase demo(folder);
    demo.setBusinessRows(rows);
    QElapsedTimer build;
    build.start();
    if (!demo.prepare()) {
        std::fprintf(stderr, "%s\n", qPrintable(demo.errorText()));
        return 1;
    }
    demo.activate();
    std::printf("database with %d business log rows %s in %.1f s\n", rows,
                demo.builtDatabase() ? "built" : "reused", double(build.elapsed()) / 1000);

    DemoWindow window(demo.folder());
    window.show();
    QApplication::processEvents();
    auto *table = window.findChild<QTableView *>(QStringLiteral("rows"));
    auto *model = qobject_cast<PagedSqlModel *>(table->model());
    const QueryKind business =
        *QueryKind::fromArguments({QStringLiteral("showComplex"), QStringLiteral("YWRZ")});

    std::vector<double> open, end, sortUp, sortDown, openGap, byId, byIdGap, byTime, byTimeGap;
    for (int run = 0; run < 5; ++run) {
        double gap = 0;
        open.push_back(timedWithGap(
            table, [&] { window.showFilter(business, QString::fromLatin1(kEverything)); }, &gap));
        openGap.push_back(gap);
        if (model->rowCount() != rows) {
            std::fprintf(stderr, "%d rows shown, %d expected: %s\n", model->rowCount(), rows,
                         qPrintable(window.lastOutcome()));
            return 1;
        }
        end.push_back(timed(table, [&] { table->scrollToBottom(); }));
        const int date = int(model->columnNames().indexOf(QStringLiteral("Opdate")));
        sortUp.push_back(timed(table, [&] { table->sortByColumn(date, Qt::AscendingOrder); }));
        sortDown.push_back(timed(table, [&] { table->sortByColumn(date, Qt::DescendingOrder); }));
        const int id = int(model->columnNames().indexOf(QStringLiteral("ID")));
        const int time = int(model->columnNames().indexOf(QStringLiteral("Optime")));
        const Qt::SortOrder order = run % 2 ? Qt::AscendingOrder : Qt::DescendingOrder;
        byId.push_back(timedWithGap(
            table, [&] { table->sortByColumn(id, order); }, &gap));
        byIdGap.push_back(gap);
        byTime.push_back(timedWithGap(
            table, [&] { table->sortByColumn(time, order); }, &gap));
        byTimeGap.push_back(gap);
    }
    DemoBench::report("open (count and first page)", open, 28);
    DemoBench::report("scroll to the last row", end, 28);
    DemoBench::report("sort by date, ascending", sortUp, 28);
    DemoBench::report("sort by date, descending", sortDown, 28);
    DemoBench::report("sort by ID", byId, 28);
    DemoBench::report("sort by time", byTime, 28);
    DemoBench::report("open: longest event gap", openGap, 28);
    DemoBench::report("sort by ID: longest gap", byIdGap, 28);
    DemoBench::report("sort by time: longest gap", byTimeGap, 28);

    // Once: every row to a CSV file, as the window's export writes it.
    const QString csv = QDir(temporary.path()).filePath(QStringLiteral("rows.csv"));
    QElapsedTimer exportClock;
    exportClock.start();
    if (!window.exportCsv(csv)) {
        std::fprintf(stderr, "%s\n", qPrintable(window.lastOutcome()));
        return 1;
    }
    std::printf("%-28s %8.1f s, %.0f MB\n", "export every row to CSV", double(exportClock.elapsed()) / 1000,
                double(QFileInfo(csv).size()) / 1e6);

    // A report of a day's work at a branch: 1,000 rows as a PDF, heading, pages and all.
    window.showFilter(business, QStringLiteral(" where ID <= 1000"));
    const QString pdf = QDir(temporary.path()).filePath(QStringLiteral("rows.pdf"));
    std::vector<double> pdfTimes;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer pdfClock;
        pdfClock.start();
        if (!window.exportPdf(pdf)) {
            std::fprintf(stderr, "%s\n", qPrintable(window.lastOutcome()));
            return 1;
        }
        pdfTimes.push_back(double(pdfClock.nsecsElapsed()) / 1e6);
    }
    DemoBench::report("PDF report of 1,000 rows", pdfTimes, 28);
    std::printf("%-28s %8.0f kB\n", "PDF size", double(QFileInfo(pdf).size()) / 1e3);
    return 0;
}
