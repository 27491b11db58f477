// How every dialog ends without a result: Cancel, the close control and the closing keys close it from any
// field with no refusal shown, whatever the field holds, while a refusal on leaving a field still stops OK;
// and each closing key acts on its press or, where the dialog says so, on its release.
#include "support/BranchTable.h"
#include "support/DialogDriver.h"
#include "support/EveryDialog.h"
#include "support/ModalDriver.h"
#include "support/TestConfig.h"

#include <tarnex/CTarnex.h>

#include <QPointer>
#include <QtTest/QtTest>

using namespace DialogDriver;

namespace {

EveryDialog::Opening opening(const QString &name)
{
    for (const EveryDialog::Opening &o : EveryDialog::openings({4, 19, 8, 20, 8}))
        if (name == QLatin1String(o.name))
            return o;
    return {"none", [](CTarnex &) {}};
}

enum class Ending
{
    CancelButton,
    Esc,
    KeypadStar,
    CloseControl,
};

} // namespace

Q_DECLARE_METATYPE(Ending)

class DialogEndingsTest : public QObject
{
    Q_OBJECT

    const BranchTable m_branches{QList<QPair<QString, QString>>{{"000", ""}, {"001", "000"}}};

private slots:
    void cancelRefusesNothing_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<Ending>("ending");
        struct Row
        {
            const char *dialog, *field, *typed, *cancel;
            QList<Ending> endings;
        };
        const QList<Ending> all{Ending::CancelButton, Ending::Esc, Ending::KeypadStar, Ending::CloseControl};
        const QList<Ending> noStar{Ending::CancelButton, Ending::Esc, Ending::CloseControl};
        const QList<Ending> buttonAndBox{Ending::CancelButton, Ending::CloseControl};
        // The fields that refuse to be left with what is typed here, and one typed field of every other
        // dialog.
        const QList<Row> rows{
            {"PJSBRZ", "MaskBoxKs", "2009", "CmdCancel", all},
            {"PJSBRZ", "MaskBoxJs", "2009111", "CmdCancel", all},
            {"PJSBRZ", "maskBeginTime", "25", "CmdCancel", all},
            {"PJSBRZ", "maskEndTime", "9999", "CmdCancel", all},
            {"YWRZ", "TxtYJKNumber", "12a", "BtnCancel", noStar},
            {"YYRZ", "TxtBZP", "5", "BtnCancel", noStar},
            {"HYRZ", "TxtOpType", "99", "BtnCancel", noStar},
            {"SJRZ", "TxtApp", "99", "BtnCancel", noStar},
            {"ZGSQRZ", "TxtCha", "'", "Command2", all},
            {"ZPGLRZ", "TxtBZP", "12", "CmdCancel", noStar},
            {"PTFHRZ", "TxtAccNo", "62*", "BtnCancel", noStar},
            {"SEALRESULTSTAT", "maskBeginDate", "2009", "cmdCancel", all},
            {"showComplexEx", "txtStDate", "2009", "cmdCancel", buttonAndBox},
        };
        for (const Row &r : rows)
            for (const Ending e : r.endings)
                QTest::addRow("%s-%s-%d", r.dialog, r.field, int(e))
                    << r.dialog << r.field << r.typed << r.cancel << e;
    }

    // Type 2009 into the start date of the bill recognition dialog and click Cancel: it closes, with no
    // "日期输入错误！" on the way. The refusal keeps a wrong value out of a filter; it never keeps the
    // operator in a dialog he is leaving.
    void cancelRefusesNothing()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, cancel);
        QFETCH(Ending, ending);
        TestConfig cfg(m_branches.sealIni(0));
        CTarnex t;
        QString shown = QStringLiteral("not run");
        bool open = true;
        drive([&](QWidget *d) {
            type(d, field.toLatin1().constData(), typed);
            QPointer<QWidget> guard(d);
            shown = ModalDriver::closingAnyMessage([&] {
                switch (ending) {
                case Ending::CancelButton:
                    click(d, cancel.toLatin1().constData());
                    break;
                case Ending::Esc:
                    press(d, Qt::Key_Escape);
                    break;
                case Ending::KeypadStar:
                    press(d, Qt::Key_Asterisk, Qt::KeypadModifier);
                    break;
                case Ending::CloseControl:
                    d->close();
                    break;
                }
            });
            open = guard && guard->isVisible();
        });
        opening(dialog).call(t);
        QCOMPARE(shown, QString());
        QVERIFY(!open);
        QCOMPARE(t.SQLStr(), QString());
    }

    void refusalStillStopsOk_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("bill-start-date") << "PJSBRZ"
                                         << "MaskBoxKs"
                                         << "2009"
                                         << "CmdCancel"
                                         << "CmdYes"
                                         << "NoIcon|Tarnex|日期输入错误！|Ok|Ok";
        QTest::newRow("business-seal-card") << "YWRZ"
                                            << "TxtYJKNumber"
                                            << "12a"
                                            << "BtnCancel"
                                            << "BtnOk"
                                            << "NoIcon|Tarnex|输入非法字符，请输入正确的数字！|Ok|Ok";
    }

    // The focus went from the field to Cancel (a press on it, released elsewhere) and the operator clicks OK
    // instead: the field's refusal comes then, and OK does not happen.
    void refusalStillStopsOk()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, cancel);
        QFETCH(QString, ok);
        QFETCH(QString, message);
        TestConfig cfg(m_branches.sealIni(0));
        CTarnex t;
        QString shown, focusAfter;
        bool open = false;
        drive([&](QWidget *d) {
            type(d, field.toLatin1().constData(), typed);
            focus(d, cancel.toLatin1().constData());
            shown = answerMessage(d, QMessageBox::Ok, [&] { click(d, ok.toLatin1().constData()); });
            QTest::qWait(0);
            open = d->isVisible();
            focusAfter = focused(d);
        });
        opening(dialog).call(t);
        QCOMPARE(shown, message);
        QVERIFY(open);
        QCOMPARE(focusAfter, field);
        QCOMPARE(t.SQLStr(), QString());
    }

    void escPressOrRelease_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("closedByPress");
        QTest::addColumn<bool>("closedByRelease");
        // The seal-verification log dialog closes when Esc is released; the others on its press; the
        // seal-card request dialog has no closing key.
        for (const char *name : {"showClerk", "showAcc", "showDate", "showBranch", "ShowYJK", "YWRZ", "HYRZ",
                                 "SJRZ", "ZGSQRZ", "ZPGLRZ", "PJSBRZ", "SEALRESULTSTAT", "PTFHRZ"})
            QTest::newRow(name) << name << true << true;
        QTest::newRow("YYRZ") << "YYRZ" << false << true;
        QTest::newRow("showComplexEx") << "showComplexEx" << false << false;
    }

    void escPressOrRelease()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, closedByPress);
        QFETCH(bool, closedByRelease);
        TestConfig cfg(m_branches.sealIni(0));
        CTarnex t;
        bool afterPress = true, afterRelease = true;
        drive([&](QWidget *d) {
            QPointer<QWidget> guard(d);
            QWidget *target = d->focusWidget() ? d->focusWidget() : d;
            QTest::keyPress(target, Qt::Key_Escape);
            afterPress = guard && guard->isVisible();
            if (afterPress)
                QTest::keyRelease(target, Qt::Key_Escape);
            afterRelease = guard && guard->isVisible();
        });
        opening(dialog).call(t);
        QCOMPARE(!afterPress, closedByPress);
        QCOMPARE(!afterRelease, closedByRelease);
        QCOMPARE(t.SQLStr(), QString());
    }

    // A release whose press the dialog never saw (a message box closed on the press) leaves it open; a press
    // held down closes once, on the real release.
    void escReleaseAloneLeavesTheSealVerificationDialogOpen()
    {
        TestConfig cfg(m_branches.sealIni(0));
        CTarnex t;
        bool afterLoneRelease = false, afterRepeat = false, afterRelease = true;
        drive([&](QWidget *d) {
            QPointer<QWidget> guard(d);
            focus(d, "TxtHy");
            QWidget *target = d->focusWidget();
            QTest::keyRelease(target, Qt::Key_Escape);
            afterLoneRelease = guard && guard->isVisible();
            QTest::keyPress(target, Qt::Key_Escape);
            QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(target, &repeatUp);
            QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(target, &repeatDown);
            afterRepeat = guard && guard->isVisible();
            QTest::keyRelease(target, Qt::Key_Escape);
            afterRelease = guard && guard->isVisible();
        });
        opening(QStringLiteral("YYRZ")).call(t);
        QVERIFY(afterLoneRelease);
        QVERIFY(afterRepeat);
        QVERIFY(!afterRelease);
        QCOMPARE(t.SQLStr(), QString());
    }
};

QTEST_MAIN(DialogEndingsTest)
#include "DialogEndingsTest.moc"
