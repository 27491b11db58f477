// A small host: creates CTarnex through the factory, calls one member by name and prints SQLStr.
//   tarnex-host [--auto-cancel] showClerk|showAcc|showBranch|ShowYJK LEN
//   tarnex-host [--auto-cancel] showDate
//   tarnex-host [--auto-cancel] showComplex CODE | showComplexEx CODE
//   tarnex-host --auto-cancel all     (every member with its defaults; prints the dialog each one opens)
#include <tarnex/CTarnex.h>
#include <tarnex/tarnex.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

QString g_opened;

// Closes every modal window that appears, as the operator pressing Esc would.
void cancelModalsFromNowOn()
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            g_opened = w->objectName();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(w->focusWidget() ? w->focusWidget() : w, &press);
            if (w->isVisible())
                w->close();
        }
    });
    timer->start(10);
}

bool call(QObject *t, const QString &member, const QString &arg)
{
    const QByteArray name = member.toLatin1();
    if (member == QLatin1String("showDate"))
        return QMetaObject::invokeMethod(t, "showDate");
    if (member == QLatin1String("showComplex")) {
        // Two entries in each list, as the cheque management dialog needs; the counts stay 0.
        const QList<qint16> ids{1, 2};
        const QStringList names{QStringLiteral("A"), QStringLiteral("B")};
        return QMetaObject::invokeMethod(t, "showComplex", Q_ARG(QString, arg), Q_ARG(QList<qint16>, ids),
                                         Q_ARG(QStringList, names), Q_ARG(QList<qint16>, ids),
                                         Q_ARG(QStringList, names));
    }
    if (member == QLatin1String("showComplexEx"))
        return QMetaObject::invokeMethod(t, "showComplexEx", Q_ARG(QString, arg));
    return QMetaObject::invokeMethod(t, name.constData(), Q_ARG(qint32, arg.toInt()));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    if (!args.isEmpty() && args.first() == QLatin1String("--auto-cancel")) {
        args.removeFirst();
        cancelModalsFromNowOn();
    }
    if (args.isEmpty()) {
        out << "usage: tarnex-host [--auto-cancel] MEMBER [ARG] | all\n";
        return 2;
    }
    std::unique_ptr<QObject> t(tarnex::createObject(QStringLiteral("CTarnex")));
    if (!t) {
        out << "CTarnex could not be created\n";
        return 1;
    }

    QList<QPair<QString, QString>> calls;
    if (args.first() == QLatin1String("all")) {
        for (const char *m : {"showClerk", "showAcc", "showBranch", "ShowYJK"})
            calls.append({QLatin1String(m), QStringLiteral("0")});
        calls.append({QStringLiteral("showDate"), QString()});
        for (const char *code : {"YWRZ", "YYRZ", "HYRZ", "SJRZ", "YZXCLRZ", "ZGSQRZ", "ZPGLRZ", "PJSBRZ",
                                 "SEALRESULTSTAT", "OTHER"})
            calls.append({QStringLiteral("showComplex"), QLatin1String(code)});
        calls.append({QStringLiteral("showComplexEx"), QStringLiteral("YJREQLOG")});
    } else {
        calls.append({args.value(0), args.value(1)});
    }

    int failures = 0;
    for (const auto &c : calls) {
        g_opened.clear();
        if (!call(t.get(), c.first, c.second)) {
            out << c.first << ": no such member\n";
            ++failures;
            continue;
        }
        if (t->property("LastErrorNumber").toInt() != 0) {
            out << c.first << ": error " << t->property("LastErrorNumber").toInt() << " "
                << t->property("LastErrorDescription").toString() << "\n";
            ++failures;
            continue;
        }
        out << c.first << (c.second.isEmpty() ? QString() : QLatin1Char(' ') + c.second) << " -> "
            << (g_opened.isEmpty() ? QStringLiteral("(none)") : g_opened) << " SQLStr=["
            << t->property("SQLStr").toString() << "]\n";
        out.flush();
    }
    t.reset();
    if (!tarnex::canUnloadNow()) {
        out << "objects still alive\n";
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
