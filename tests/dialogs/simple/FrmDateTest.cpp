/*
 * Checks the date range dialog that showDate() opens, from the typed dates to the clause in
 * SQLStr(). Each test writes a configuration, arms a step with drive() and then calls showDate(),
 * which returns once the step has closed the dialog. Inside the step, the focus decides what
 * Return does: in a date field it moves on, on cmdOK it confirms. Profile and level, the two
 * arguments of sealIni(), decide whether an empty range is accepted, questioned or refused.
 */
#include "support/DialogDriver.h"
#include "support/TestConfig.h"

#include <tarnex/CTarnex.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QtTest>

using namespace DialogDriver;

class FrmDateTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once for
    // each row, so the two names must change together.
    void okChecksTheRange_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("clause");  // empty: refused
        QTest::addColumn<QString>("message"); // the refusal
        QTest::addColumn<QString>("focusAfter");
        // A refused row ends in a cancelled dialog, so the text it expects is empty.
        const QString refused;
        QTest::newRow("both-empty-defaults") << ""
                                             << ""
                                             << " Where OpDate Between '1980-01-01' And '3000-01-01'"
                                             << ""
                                             << "";
        QTest::newRow("only-end") << ""
                                  << "20091113"
                                  << " Where OpDate Between '1980-01-01' And '2009-11-13'"
                                  << ""
                                  << "";
        QTest::newRow("only-start") << "20091113"
                                    << ""
                                    << " Where OpDate Between '2009-11-13' And '3000-01-01'"
                                    << ""
                                    << "";
        QTest::newRow("equal-dates") << "20091113"
                                     << "20091113"
                                     << " Where OpDate Between '2009-11-13' And '2009-11-13'"
                                     << ""
                                     << "";
        // 2008 is a leap year, so 29 February passes; the row with 20090229 is its counterpart and
        // is refused.
        QTest::newRow("leap-day") << "20080229"
                                  << ""
                                  << " Where OpDate Between '2008-02-29' And '3000-01-01'"
                                  << ""
                                  << "";
        QTest::newRow("end-before-start") << "20091114"
                                          << "20091113" << refused << "截止日期不能小于起始日期，请重新输入！"
                                          << "MaskBoxJs";
        // The start is checked first. The end, 2009, is incomplete as well, but the one message
        // and the focus both concern the start field.
        QTest::newRow("feb-30-start-end-not-examined")
            << "20090230"
            << "2009" << refused << "起始日期格式错误，请重新输入！"
            << "MaskBoxKs";
        QTest::newRow("start-year-only") << "2009"
                                         << "" << refused << "起始日期格式错误，请重新输入！"
                                         << "MaskBoxKs";
        // The start is empty and takes its default, so the check goes on to the end date and the
        // message names that one.
        QTest::newRow("no-leap-day") << ""
                                     << "20090229" << refused << "截止日期格式错误，请重新输入！"
                                     << "MaskBoxJs";
        QTest::newRow("month-13") << "20091301"
                                  << "" << refused << "起始日期格式错误，请重新输入！"
                                  << "MaskBoxKs";
    }

    void okChecksTheRange()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, clause);
        QFETCH(QString, message);
        QFETCH(QString, focusAfter);
        TestConfig cfg(sealIni(0));
        CTarnex t;
        QString shown, focusedAfter, startText, endText;
        drive([&](QWidget *d) {
            type(d, "MaskBoxKs", start);
            type(d, "MaskBoxJs", end);
            // Return in a date field would only move the focus, so the button gets it first.
            focus(d, "cmdOK");
            // Accepted rows stop here: this Return closes the dialog, so there is no message to
            // answer and nothing left to read.
            if (message.isEmpty()) {
                press(d, Qt::Key_Return);
                return;
            }
            shown = answerMessage(d, QMessageBox::Ok, [&] { press(d, Qt::Key_Return); });
            focusedAfter = focused(d);
            // A refusal keeps what was typed.
            startText = qobject_cast<QLineEdit *>(control(d, "MaskBoxKs"))->displayText();
            endText = qobject_cast<QLineEdit *>(control(d, "MaskBoxJs"))->displayText();
            // The dialog is still open after the refusal and showDate() waits for it, so it has to
            // be cancelled.
            press(d, Qt::Key_Escape);
        });
        t.showDate();
        QCOMPARE(t.SQLStr(), clause);
        if (!message.isEmpty()) {
            QCOMPARE(shown, QStringLiteral("Warning|提示信息|") + message + QStringLiteral("|Ok|Ok"));
            QCOMPARE(focusedAfter, focusAfter);
            // The displayed text includes the mask, so dashes and blanks come off before the
            // comparison: "2009-  -  " becomes 2009 and an untouched "    -  -  " becomes empty.
            QCOMPARE(startText.remove(QLatin1Char('-')).trimmed(), start);
            QCOMPARE(endText.remove(QLatin1Char('-')).trimmed(), end);
        }
    }

    void maskTextKeepsBlanks()
    {
        TestConfig cfg(sealIni(0));
        CTarnex t;
        QString empty, partly;
        drive([&](QWidget *d) {
            auto *ks = qobject_cast<QLineEdit *>(control(d, "MaskBoxKs"));
            // Read before typing to get the bare mask; positions not yet filled show as blanks, so
            // the text is ten characters long even when empty.
            empty = ks->displayText();
            type(d, "MaskBoxKs", QStringLiteral("2009"));
            partly = ks->displayText();
            press(d, Qt::Key_Escape);
        });
        t.showDate();
        QCOMPARE(empty, QStringLiteral("    -  -  "));
        QCOMPARE(partly, QStringLiteral("2009-  -  "));
    }

    void profile54RefusesEmptyDatesWhateverTheLevel()
    {
        // Level 2 alone would turn the empty query into a question. Together with profile 54 the
        // refusal has to win.
        TestConfig cfg(sealIni(54, 2));
        CTarnex t;
        QString shown;
        bool open = false;
        drive([&](QWidget *d) {
            focus(d, "cmdOK");
            shown = answerMessage(d, QMessageBox::Ok, [&] { press(d, Qt::Key_Return); });
            open = d->isVisible();
            press(d, Qt::Key_Escape);
        });
        t.showDate();
        QCOMPARE(shown, QStringLiteral("Information|提示信息|请输入查询条件!|Ok|Ok"));
        // The refusal must not close the dialog, so that the user can still enter a date.
        QVERIFY(open);
        QCOMPARE(t.SQLStr(), QString());
    }

    void level2AsksAndNoKeepsTheDialogOpen()
    {
        TestConfig cfg(sealIni(0, 2));
        CTarnex t;
        QString first, second;
        bool open = false;
        drive([&](QWidget *d) {
            focus(d, "cmdOK");
            // Answering No returns to the dialog with nothing decided, so the same dialog can be
            // confirmed again below.
            first = answerMessage(d, QMessageBox::No, [&] { press(d, Qt::Key_Return); });
            open = d->isVisible();
            // The focus is put back on the button, so the result does not depend on where the
            // message box left it.
            focus(d, "cmdOK");
            second = answerMessage(d, QMessageBox::Yes, [&] { press(d, Qt::Key_Return); });
        });
        t.showDate();
        const QString question = QStringLiteral(
            "Question|提示信息|未输入任何查询条件，查询可能需要很长时间，是否继续？|Yes|No|No");
        QCOMPARE(first, question);
        QVERIFY(open);
        // The same question has to come again: the first No is not remembered, and neither answer
        // is part of the compared text.
        QCOMPARE(second, question);
        QCOMPARE(t.SQLStr(), QStringLiteral(" Where OpDate Between '1980-01-01' And '3000-01-01'"));
    }

    void aDateTypedNeedsNoConfirmation()
    {
        // Profile 54 refuses only when both dates are empty. One date is enough, and the missing
        // start becomes 1980-01-01.
        TestConfig cfg(sealIni(54));
        CTarnex t;
        drive([&](QWidget *d) {
            type(d, "MaskBoxJs", QStringLiteral("20091113"));
            focus(d, "cmdOK");
            press(d, Qt::Key_Return);
        });
        t.showDate();
        QCOMPARE(t.SQLStr(), QStringLiteral(" Where OpDate Between '1980-01-01' And '2009-11-13'"));
    }

    // Enter walks the fields and only Enter on the focused button confirms; Up goes back from the end field
    // and does nothing in the start field.
    void enterAndUpMoveBetweenFields()
    {
        TestConfig cfg(sealIni(0));
        CTarnex t;
        QStringList trail;
        bool openOnButton = false;
        drive([&](QWidget *d) {
            // The trail starts with the field that has the focus on opening, before any key is
            // sent.
            trail << focused(d);
            press(d, Qt::Key_Up);
            trail << focused(d);
            press(d, Qt::Key_Return);
            trail << focused(d);
            press(d, Qt::Key_Up);
            trail << focused(d);
            // Up went back to the start field, so two presses are needed to reach the button: one
            // to the end field and one to cmdOK.
            press(d, Qt::Key_Return);
            press(d, Qt::Key_Return);
            trail << focused(d);
            // Arriving on the button must not confirm by itself; the press after this one does.
            openOnButton = d->isVisible();
            press(d, Qt::Key_Return);
        });
        t.showDate();
        QCOMPARE(trail, QStringList({"MaskBoxKs", "MaskBoxKs", "MaskBoxJs", "MaskBoxKs", "cmdOK"}));
        QVERIFY(openOnButton);
        QCOMPARE(t.SQLStr(), QStringLiteral(" Where OpDate Between '1980-01-01' And '3000-01-01'"));
    }

    void escKeypadStarAndCloseBoxCancel_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("esc-start") << "MaskBoxKs" << int(Qt::Key_Escape) << 0;
        QTest::newRow("keypad-star-start") << "MaskBoxKs" << int(Qt::Key_Asterisk) << int(Qt::KeypadModifier);
        QTest::newRow("keypad-star-end") << "MaskBoxJs" << int(Qt::Key_Asterisk) << int(Qt::KeypadModifier);
        QTest::newRow("esc-button") << "cmdOK" << int(Qt::Key_Escape) << 0;
        // Key 0 stands for no key: the test closes the window instead of pressing anything.
        QTest::newRow("close-box") << "MaskBoxJs" << 0 << 0;
    }

    void escKeypadStarAndCloseBoxCancel()
    {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TestConfig cfg(sealIni(0));
        CTarnex t;
        // A first accepted run leaves a default clause, so the empty text after the second run
        // shows that cancelling replaced it.
        drive([&](QWidget *d) {
            focus(d, "cmdOK");
            press(d, Qt::Key_Return);
        });
        t.showDate();
        QVERIFY(!t.SQLStr().isEmpty());
        drive([&](QWidget *d) {
            // A valid date is entered so that a wrongly accepted dialog would give a clause, not
            // an empty text.
            type(d, "MaskBoxKs", QStringLiteral("20091113"));
            // The temporary byte array lives until the end of this statement, so the pointer stays
            // valid for the call.
            focus(d, field.toLatin1().constData());
            if (key)
                press(d, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            else
                d->close();
        });
        t.showDate();
        QCOMPARE(t.SQLStr(), QString());
    }

    void namesTabPositionsAndTexts()
    {
        TestConfig cfg(sealIni(0));
        CTarnex t;
        QString name, title, ok, start, end, format;
        QList<int> tabs;
        QStringList tabChain;
        drive([&](QWidget *d) {
            name = d->objectName();
            title = d->windowTitle();
            for (const char *c : {"MaskBoxKs", "MaskBoxJs", "cmdOK"})
                tabs << control(d, c)->property("TabIndex").toInt();
            ok = qobject_cast<QPushButton *>(control(d, "cmdOK"))->text();
            start = qobject_cast<QLabel *>(control(d, "lblStart"))->text();
            end = qobject_cast<QLabel *>(control(d, "lblEnd"))->text();
            format = qobject_cast<QLabel *>(control(d, "Label5"))->text();
            // Qt's own tab chain follows the same positions.
            focus(d, "MaskBoxKs");
            // TabIndex is just a property on the widget, so the real order is tried as well by
            // pressing Tab from the first field.
            press(d, Qt::Key_Tab);
            tabChain << focused(d);
            press(d, Qt::Key_Tab);
            tabChain << focused(d);
            press(d, Qt::Key_Escape);
        });
        t.showDate();
        QCOMPARE(name, QStringLiteral("FrmDate"));
        QCOMPARE(title, QStringLiteral("按日期查询"));
        QCOMPARE(tabs, QList<int>({0, 1, 2}));
        QCOMPARE(tabChain, QStringList({"MaskBoxJs", "cmdOK"}));
        QCOMPARE(ok, QStringLiteral("确  认"));
        QCOMPARE(start, QStringLiteral("起始日期"));
        QCOMPARE(end, QStringLiteral("截止日期"));
        QCOMPARE(format, QStringLiteral("日期输入格式：yyyy - mm - dd"));
    }
};

// Supplies main() with an application object, which widgets need. The class with Q_OBJECT is
// defined in a .cpp, so its generated moc code has to be included below the class.
QTEST_MAIN(FrmDateTest)
#include "FrmDateTest.moc"
