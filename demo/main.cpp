// The demo host: a small log browser over the sample database of its demo folder.
//   tarnex-demo [--screenshot PREFIX] [MEMBER [ARG]]
// MEMBER [ARG] is the query opened at start (default: showComplex YWRZ; "none" opens none); its SQLStr and
// outcome are printed. --screenshot presses the dialog's OK on its own, saves PREFIX-dialog.png and
// PREFIX-window.png and quits.
#include "DemoDatabase.h"
#include "DemoWindow.h"
#include "QueryKind.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

// The screenshot run's operator: looks at the dialog, then confirms it with its OK button (or Enter in the
// one-field dialogs).
void confirmNextDialog(const QString &prefix)
{
    QTimer::singleShot(600, [prefix] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        QPixmap shot;
        QScreen *screen = dialog->screen();
        if (screen && QGuiApplication::platformName() != QLatin1String("offscreen"))
            shot = screen->grabWindow(0);
        if (shot.isNull()) {
            // No screen to take a picture of: the dialog is painted over the window where it stands.
            QWidget *window = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (!window && w != dialog && w->isVisible() && qobject_cast<QMainWindow *>(w))
                    window = w;
            shot = window ? window->grab() : QPixmap();
            if (shot.isNull()) {
                shot = dialog->grab();
            } else {
                QPainter painter(&shot);
                const QPoint at = dialog->frameGeometry().topLeft() - window->geometry().topLeft();
                painter.drawPixmap(at, dialog->grab());
            }
        }
        shot.save(prefix + QStringLiteral("-dialog.png"));
        for (const char *name : {"BtnOk", "cmdOK", "CmdYes", "Command1"}) {
            if (auto *ok = dialog->findChild<QAbstractButton *>(QLatin1String(name))) {
                ok->click();
                return;
            }
        }
        QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        if (dialog->isVisible())
            dialog->close();
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarnex-demo"));
    QTextStream err(stderr);
    QTextStream out(stdout);

    QStringList args = app.arguments().mid(1);
    QString screenshot;
    if (args.size() >= 2 && args.first() == QLatin1String("--screenshot")) {
        screenshot = args.at(1);
        args = args.mid(2);
    }
    if (args.isEmpty())
        args = QStringList{QStringLiteral("showComplex"), QStringLiteral("YWRZ")};
    std::optional<QueryKind> start;
    if (args.first() != QLatin1String("none")) {
        start = QueryKind::fromArguments(args);
        if (!start) {
            err << "tarnex-demo: unknown member " << args.first()
                << " (showClerk, showAcc, showBranch, ShowYJK LEN | showDate | showComplex CODE | "
                   "showComplexEx "
                   "CODE | none)\n";
            return 2;
        }
    }

    // The demo folder first: the component reads seal.ini through CONVERT.INI when CTarnex is created.
    DemoDatabase demo;
    if (!demo.prepare()) {
        err << "tarnex-demo: " << demo.errorText() << "\n";
        return 1;
    }
    demo.activate();
    out << "tarnex-demo: " << (demo.builtDatabase() ? "created " : "using ") << demo.databasePath() << "\n";
    out.flush();

    DemoWindow window(demo.folder());
    window.show();
    if (start) {
        QTimer::singleShot(0, &window, [&window, &screenshot, start] {
            if (!screenshot.isEmpty())
                confirmNextDialog(screenshot);
            window.runQuery(*start);
            QTextStream out(stdout);
            out << start->callText() << ": SQLStr=[" << window.lastFilter() << "] " << window.lastOutcome()
                << "\n";
            out.flush();
            if (!screenshot.isEmpty()) {
                QTimer::singleShot(300, &window, [&window, &screenshot] {
                    window.grab().save(screenshot + QStringLiteral("-window.png"));
                    QApplication::quit();
                });
            }
        });
    }
    return app.exec();
}
