/*
 * Covers the log dialog opened by the code SJRZ, whose clause always holds a teller, a module name
 * and a date range, and a branch condition only when that field is shown. The operator types a
 * module number; the dialog looks it up in the ids and names given by the host, displays the name
 * and puts it into the clause. Each test builds its configuration from m_branches, hands over a
 * script with drive() or typeThenClick(), and then opens the dialog through show() or
 * showComplex(). SQLStr, the error values and whatever the script collected are compared
 * afterwards.
 */
#include "support/BranchTable.h"
#include "support/DialogDriver.h"
#include "support/TestConfig.h"

#include <tarnex/CTarnex.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QtTest>

using namespace DialogDriver;

namespace {

// Unlike an unused branch, an empty teller or module does not drop its condition but becomes '%'.
// The uneven blanks belong to the expected text.
const QString kNoInput = QStringLiteral(" where (Opcode Like '%'  ) And APPNAME  LIKE  '%'  "
                                        "And Opdate Between '1980-01-01' And '3000-01-01'");

// The clause of profiles other than 39 with one fragment value replaced.
QString clause(const QString &hy = QStringLiteral("%"), const QString &app = QStringLiteral("%"),
               const QString &start = QStringLiteral("1980-01-01"),
               const QString &end = QStringLiteral("3000-01-01"))
{
    // Joined with + because the fragments may contain percent signs: in a chain of arg() calls, an
    // inserted %1 would be taken for a place marker by the next call.
    return QStringLiteral(" where (Opcode Like '") + hy + QStringLiteral("'  ) And APPNAME  LIKE  '") + app +
           QStringLiteral("'  And Opdate Between '") + start + QStringLiteral("' And '") + end +
           QStringLiteral("'");
}

// Module 0 is the one a text without a leading digit finds.
const QList<qint16> kIds{0, 1, 2, 12};
// Runs parallel to kIds, matched by position and not by number: module 12 is the fourth id, so its
// name is the fourth here.
const QStringList kNames{QStringLiteral("其它"), QStringLiteral("验印"), QStringLiteral("行员管理"),
                         QStringLiteral("票据识别")};

// count says how many entries of both lists are used and must not exceed either of them;
// countPastTheListsFailsBeforeShowing passes 5, or one name for 4 ids, on purpose. The branch
// field stays hidden unless showWdh is set.
void show(CTarnex &t, bool showWdh = false, qint32 count = 4, const QStringList &names = kNames)
{
    t.showComplex(QStringLiteral("SJRZ"), kIds, names, {}, {}, count, 0, 4, 19, 8, showWdh);
}

} // namespace

class frmSJLogTest : public QObject
{
    Q_OBJECT

    const BranchTable m_branches{QList<QPair<QString, QString>>{{"001", "000"}}};

private slots:
    // Each row types into one field only, so exactly one fragment of the clause differs from the
    // no-input form. usermode picks the profile written into the configuration.
    void typedFieldsEnterTheClause_data()
    {
        QTest::addColumn<int>("usermode");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << 0 << "TxtHy"
                                 << "" << kNoInput;
        QTest::newRow("teller") << 0 << "TxtHy"
                                << "0005" << clause("0005");
        // The outer blanks go, but * and ? are kept as typed, unlike the star of the branch field,
        // which turns into %.
        QTest::newRow("teller-trimmed-no-wildcards") << 0 << "TxtHy"
                                                     << " 0*? " << clause("0*?");
        // After trimming this is the same as an empty field, so the pattern falls back to '%'.
        QTest::newRow("teller-spaces-only") << 0 << "TxtHy"
                                            << "   " << clause();
        // Only blanks are trimmed: an ideographic space is typed text.
        QTest::newRow("teller-ideographic-space") << 0 << "TxtHy"
                                                  << "\u3000" << clause("\u3000");
        // The quote is removed before the field is tested for being empty. Tested the other way
        // round, the clause would hold Like '' and match only an empty teller.
        QTest::newRow("teller-lone-quote-is-empty") << 0 << "TxtHy"
                                                    << "'" << clause();
        // Quote and backslash are dropped, while the closing parenthesis stays as an ordinary
        // character inside the literal.
        QTest::newRow("teller-quote-backslash") << 0 << "TxtHy"
                                                << "a'\\)" << clause("a)");
        // Profile 39 compares the same text with the operator name as well. Both comparisons share
        // one pair of parentheses; without them And would bind tighter than or, and a match on
        // Opcode alone would escape the module and date conditions.
        QTest::newRow("teller-profile-39")
            << 39 << "TxtHy"
            << "0005"
            << " where (Opcode Like '0005' or OpName Like '0005'  ) And APPNAME  LIKE  '%'  "
               "And Opdate Between '1980-01-01' And '3000-01-01'";
        // The second comparison belongs to the profile and not to the input, so it is present even
        // with nothing typed.
        QTest::newRow("empty-profile-39")
            << 39 << "TxtHy"
            << ""
            << " where (Opcode Like '%' or OpName Like '%'  ) And APPNAME  LIKE  '%'  "
               "And Opdate Between '1980-01-01' And '3000-01-01'";
        // The clause receives the name that belongs to the number, not the number itself.
        QTest::newRow("module-by-number") << 0 << "TxtApp"
                                          << "2" << clause("%", "行员管理");
        // Reading stops at the first character that is not a digit, so 12x is 12. The lookup takes
        // the whole number: stopping after the 1 would give 验印.
        QTest::newRow("module-leading-digits") << 0 << "TxtApp"
                                               << "12x" << clause("%", "票据识别");
        // No leading digit counts as 0, and 0 is a real entry of kIds.
        QTest::newRow("module-zero-for-no-digit") << 0 << "TxtApp"
                                                  << "x" << clause("%", "其它");
        // 99 is not among the ids. The message shown in place of a name then also becomes the
        // module pattern of the clause.
        QTest::newRow("module-unknown") << 0 << "TxtApp"
                                        << "99" << clause("%", "输入错误！");
        // The field holds three characters, so 123 remains of this text, which is no known id
        // either.
        QTest::newRow("module-longer-than-three") << 0 << "TxtApp"
                                                  << "1234" << clause("%", "输入错误！");
        // The other end of the range keeps its default, so one date can be given without the
        // other.
        QTest::newRow("start-date") << 0 << "MaskBoxKs"
                                    << "20091113" << clause("%", "%", "2009-11-13");
        QTest::newRow("end-date") << 0 << "MaskBoxJs"
                                  << "20091113" << clause("%", "%", "1980-01-01", "2009-11-13");
    }

    void typedFieldsEnterTheClause()
    {
        QFETCH(int, usermode);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        TestConfig cfg(m_branches.sealIni(usermode));
        CTarnex t;
        // Hands over the script that fills the field and confirms, so it has to stand before
        // show().
        typeThenClick(field, typed);
        show(t);
        QCOMPARE(t.SQLStr(), expected);
    }

    // A module name handed in by the host never ends the literal either.
    void moduleNameLosesItsQuotes()
    {
        TestConfig cfg(m_branches.sealIni(0));
        CTarnex t;
        drive([&](QWidget *d) {
            type(d, "TxtApp", QStringLiteral("1"));
            click(d, "BtnOk");
        });
        t.showComplex(QStringLiteral("SJRZ"), {1}, {QStringLiteral("o'k\\")}, {}, {}, 1);
        QCOMPARE(t.SQLStr(), clause("%", "ok"));
    }

    void branchCondition_data()
    {
        QTest::addColumn<bool>("showWdh");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("expected");
        // Digits have no letter case, so both halves are the same; they are written twice all the
        // same.
        QTest::newRow("example")
            << true << "12*"
            << " where (Opcode Like '0005'  ) And APPNAME  LIKE  '%'  And Opdate Between "
               "'1980-01-01' And '3000-01-01'  and  ( wdh like '12%' or wdh like '12%')";
        // The blanks around ab* are trimmed and the star becomes %, once behind AB and once behind
        // ab.
        QTest::newRow("letters-both-cases")
            << true << " ab* " << clause("0005") + "  and  ( wdh like 'AB%' or wdh like 'ab%')";
        QTest::newRow("lone-star-no-condition") << true << "*" << clause("0005");
        // Nothing is left once the quotes are removed, so the whole condition is omitted, as for a
        // lone star.
        QTest::newRow("quotes-only-no-condition") << true << "''" << clause("0005");
        QTest::newRow("quote") << true << "a')--"
                               << clause("0005") + "  and  ( wdh like 'A)--' or wdh like 'a)--')";
        // The expected clause lacks the branch although the test puts text into the hidden field.
        QTest::newRow("hidden-field-ignored") << false << "12*" << clause("0005");
    }

    void branchCondition()
    {
        QFETCH(bool, showWdh);
        QFETCH(QString, branch);
        QFETCH(QString, expected);
        TestConfig cfg(m_branches.sealIni(0));
        CTarnex t;
        // Both start with the opposite of what is expected, so the comparisons fail if the script
        // never runs.
        bool visible = !showWdh, enabled = !showWdh;
        drive([&](QWidget *d) {
            visible = control(d, "txtWdh")->isVisible() && control(d, "lblWDH")->isVisible();
            enabled = control(d, "txtWdh")->isEnabled();
            if (showWdh) {
                type(d, "txtWdh", branch);
            } else { // a hidden field the operator cannot reach still holds text
                // setText puts the text in directly, which works on a hidden and disabled field.
                // The branch must be left out because of the switch and not merely because the
                // field is empty.
                lineEdit(d, "txtWdh")->setText(branch);
                focus(d, "txtWdh");
            }
            // The teller is filled in every row, which is why each expectation starts from the
            // clause for 0005.
            type(d, "TxtHy", QStringLiteral("0005"));
            click(d, "BtnOk");
        });
        show(t, showWdh);
        QCOMPARE(visible, showWdh);
        QCOMPARE(enabled, showWdh);
        QCOMPARE(t.SQLStr(), expected);
    }

    // The name follows every change of the number, however it got there, and the display never takes the
    // focus.
    void moduleNameFollowsEveryChange()
    {
        TestConfig cfg(m_branches.sealIni(0));
        CTarnex t;
        QStringList shown;
        QString legend;
        bool readOnly = false;
        // The least favourable value, replaced by the script: Qt::NoFocus after the run can only
        // have come from the display.
        Qt::FocusPolicy policy = Qt::StrongFocus;
        QString afterTab, afterEnter;
        drive([&](QWidget *d) {
            QLineEdit *app = lineEdit(d, "TxtApp");
            QLineEdit *name = lineEdit(d, "AppShow");
            readOnly = name->isReadOnly();
            policy = name->focusPolicy();
            legend = qobject_cast<QLabel *>(control(d, "Label5"))->text();
            focus(d, "TxtApp");
            // Sent key by key to the widget, so that the name can be read after each change: 1
            // gives 验印, and 12 gives 票据识别.
            QTest::keyClick(app, '1');
            shown << name->text();
            QTest::keyClick(app, '2');
            shown << name->text();
            QTest::keyClick(app, Qt::Key_Backspace);
            QTest::keyClick(app, Qt::Key_Backspace);
            // Two backspaces empty the field, and the name becomes empty too. That differs from a
            // text without digits, which shows module 0.
            shown << name->text();
            // Pasting changes the text without a digit key being pressed, so a lookup tied to key
            // presses would miss it.
            QApplication::clipboard()->setText(QStringLiteral("2"));
            QTest::keyClick(app, Qt::Key_V, Qt::ControlModifier);
            shown << name->text();
            // Cleared so that the dropped 9 is the whole text and does not join the pasted 2 to
            // form another number.
            app->clear();
            DialogDriver::drop(d, "TxtApp", QStringLiteral("9"));
            // The number is recorded with the name to show that the drop really reached the field;
            // the message alone would not tell which number was looked up.
            shown << app->text() + "=" + name->text();
            // A change made by code has to update the name as well. The last one, to 1, decides
            // the clause checked at the end.
            app->setText(QStringLiteral("x"));
            shown << name->text();
            app->setText(QStringLiteral("1"));
            // Neither Tab nor Enter lands in the display.
            press(d, Qt::Key_Tab);
            afterTab = focused(d);
            // Tab has moved the focus to the OK button, so it is set back to give Enter the same
            // starting point.
            focus(d, "TxtApp");
            press(d, Qt::Key_Return);
            afterEnter = focused(d);
            press(d, Qt::Key_Return); // Enter on the focused OK button
        });
        show(t);
        QCOMPARE(shown, QStringList({"验印", "票据识别", "", "行员管理", "9=输入错误！", "其它"}));
        // Built from the ids and names in the order of the lists. Each entry ends in two blanks,
        // the last one included.
        QCOMPARE(legend, QStringLiteral("0: 其它  1: 验印  2: 行员管理  12: 票据识别  "));
        QVERIFY(readOnly);
        QCOMPARE(policy, Qt::NoFocus);
        QCOMPARE(afterTab, QStringLiteral("BtnOk"));
        QCOMPARE(afterEnter, QStringLiteral("BtnOk"));
        QCOMPARE(t.SQLStr(), clause("%", "验印"));
    }

    // The number is read from the leading digits only: a text that does not begin with a digit is module 0,
    // so a blank or a sign before a number never finds module 1 or -1.
    void moduleNumberFromTheLeadingDigits_data()
    {
        // In contrast to the teller and branch fields, the module text is not trimmed: with a
        // blank in front, 1 is no longer a leading digit.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("module");
        QTest::newRow("digit") << "1"
                               << "one";
        QTest::newRow("digit-then-letter") << "1x"
                                           << "one";
        QTest::newRow("blank-first") << " 1"
                                     << "zero";
        QTest::newRow("plus-first") << "+1"
                                    << "zero";
        QTest::newRow("minus-first") << "-1"
                                     << "zero";
        QTest::newRow("letter-first") << "x1"
                                      << "zero";
    }

    void moduleNumberFromTheLeadingDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, module);
        TestConfig cfg(m_branches.sealIni(0));
        CTarnex t;
        QString shown;
        drive([&](QWidget *d) {
            type(d, "TxtApp", typed);
            // Read before OK closes the dialog, so that the displayed name and the one in the
            // clause are checked separately.
            shown = lineEdit(d, "AppShow")->text();
            click(d, "BtnOk");
        });
        // -1 is a listed id with a name of its own. If the sign were read as part of the number,
        // the result would be minus and not zero.
        t.showComplex(QStringLiteral("SJRZ"), {0, 1, -1}, {"zero", "one", "minus"}, {}, {}, 3);
        QCOMPARE(shown, module);
        QCOMPARE(t.SQLStr(), clause("%", module));
    }

    // The profile and level rules are the shared ones (LogDialogsSharedTest); a module number is a condition.
    void moduleNumberIsACondition()
    {
        // Under profile 54 with a second argument of 2, a module number with no other input is
        // enough for OK to deliver a clause.
        TestConfig cfg(m_branches.sealIni(54, 2));
        CTarnex t;
        drive([&](QWidget *d) {
            type(d, "TxtApp", QStringLiteral("1"));
            click(d, "BtnOk");
        });
        show(t);
        QCOMPARE(t.SQLStr(), clause("%", "验印"));
    }

    // Enter, Down and Up as the key table gives them; the keypad * is typing here, never a close key.
    void keysMoveAndKeypadStarDoesNotClose()
    {
        TestConfig cfg(m_branches.sealIni(0));
        CTarnex t;
        QStringList trail;
        bool open = false;
        drive([&](QWidget *d) {
            trail << focused(d);
            trail << focusAfterPress(d, Qt::Key_Return); // txtWdh -> TxtHy
            // This star goes into the teller and the later one into the module number. The final
            // clause shows both: the teller is '*', and the module, having no digit, is number 0.
            press(d, Qt::Key_Asterisk, Qt::KeypadModifier);
            trail << focusAfterPress(d, Qt::Key_Down);   // -> MaskBoxKs
            trail << focusAfterPress(d, Qt::Key_Return); // -> MaskBoxJs
            trail << focusAfterPress(d, Qt::Key_Up);     // -> MaskBoxKs
            trail << focusAfterPress(d, Qt::Key_Return);
            trail << focusAfterPress(d, Qt::Key_Return); // -> TxtApp
            press(d, Qt::Key_Asterisk, Qt::KeypadModifier);
            trail << focusAfterPress(d, Qt::Key_Up); // -> MaskBoxJs
            // Up has just left the module field for the end date, so the focus is put back before
            // Down is tried from there.
            focus(d, "TxtApp");
            trail << focusAfterPress(d, Qt::Key_Down); // -> BtnOk
            // Taken after both stars and before the final Enter, so it tells whether one of them
            // closed the dialog.
            open = d->isVisible();
            press(d, Qt::Key_Return);
        });
        // The branch field has to be shown here, because the walk starts in it.
        show(t, true);
        QCOMPARE(trail, QStringList({"txtWdh", "TxtHy", "MaskBoxKs", "MaskBoxJs", "MaskBoxKs", "MaskBoxJs",
                                     "TxtApp", "MaskBoxJs", "BtnOk"}));
        QVERIFY(open);
        QCOMPARE(t.SQLStr(), clause("*", "其它"));
    }

    void escAndCancelCloseWithoutResult_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("cancel");
        // Esc from the other controls: LogDialogsSharedTest.
        QTest::newRow("esc-in-module-number") << "TxtApp" << false;
        QTest::newRow("cancel-button") << "TxtHy" << true;
    }

    void escAndCancelCloseWithoutResult()
    {
        QFETCH(QString, field);
        QFETCH(bool, cancel);
        TestConfig cfg(m_branches.sealIni(0));
        CTarnex t;
        // The first run leaves a clause in SQLStr. Only then does the empty string at the end show
        // that closing without OK clears the result, since a new object could be empty from the
        // start.
        drive([&](QWidget *d) { click(d, "BtnOk"); });
        show(t);
        QCOMPARE(t.SQLStr(), kNoInput);
        drive([&](QWidget *d) {
            // Text is waiting in the teller field, so a dialog that took over its input on closing
            // would be noticed.
            type(d, "TxtHy", QStringLiteral("1"));
            focus(d, field.toLatin1().constData());
            if (cancel)
                click(d, "BtnCancel");
            else
                press(d, Qt::Key_Escape);
        });
        show(t);
        QCOMPARE(t.SQLStr(), QString());
    }

    void countPastTheListsFailsBeforeShowing()
    {
        TestConfig cfg(m_branches.sealIni(0));
        CTarnex t;
        // Gives SQLStr a known value for the last check. This script serves the first call only;
        // the failing calls after it have none.
        drive([&](QWidget *d) { click(d, "BtnOk"); });
        show(t);
        // No dialog may appear: a modal one would block these calls.
        show(t, false, 5);
        // The count of 5 exceeds the four ids and names. The source names the routine that lists
        // the modules, not a field.
        QCOMPARE(t.LastErrorNumber(), int(tarnex::Error::SubscriptOutOfRange));
        QCOMPARE(t.LastErrorSource(), QStringLiteral("frmSJLog.showAppDes()"));
        // Here the ids suffice and the names do not, so both lists have to be checked against the
        // count.
        show(t, false, 4, {QStringLiteral("only one")});
        QCOMPARE(t.LastErrorNumber(), int(tarnex::Error::SubscriptOutOfRange));
        // With a count of 0 the empty lists are in order, which leaves the teller length of -1 as
        // the reason for the refusal.
        t.showComplex(QStringLiteral("SJRZ"), {}, {}, {}, {}, 0, 0, -1);
        QCOMPARE(t.LastErrorNumber(), int(tarnex::Error::InvalidPropertyValue));
        QCOMPARE(t.LastErrorSource(), QStringLiteral("frmSJLog.TxtHy"));
        // A call that fails keeps the earlier clause, whereas Esc and Cancel clear it.
        QCOMPARE(t.SQLStr(), kNoInput);
    }

    void namesTabPositionsAndTexts()
    {
        TestConfig cfg(m_branches.sealIni(0));
        CTarnex t;
        QStringList names, texts;
        QList<int> tabs, lengths;
        drive([&](QWidget *d) {
            names << d->objectName() << d->windowTitle();
            // The last two positions, 11 and 12, belong to the list of modules and the name
            // display, so the numbers are not consecutive.
            for (const char *c : {"txtWdh", "TxtHy", "MaskBoxKs", "MaskBoxJs", "TxtApp", "BtnOk", "BtnCancel",
                                  "Label5", "AppShow"})
                tabs << control(d, c)->property("TabIndex").toInt();
            for (const char *c : {"lblWDH", "Label1", "lblStart", "lblEnd", "Label3"}) {
                auto *l = qobject_cast<QLabel *>(control(d, c));
                // The field a label is tied to is written behind the equals sign; a label without
                // one would leave that part empty instead of dereferencing a null pointer.
                texts << l->text() + "=" + (l->buddy() ? l->buddy()->objectName() : QString());
            }
            texts << QString::number(control(d, "Label1")->property("Index").toInt())
                  << qobject_cast<QPushButton *>(control(d, "BtnOk"))->text()
                  << qobject_cast<QPushButton *>(control(d, "BtnCancel"))->text();
            for (const char *c : {"txtWdh", "TxtHy", "TxtApp"})
                lengths << lineEdit(d, c)->maxLength();
            press(d, Qt::Key_Escape);
        });
        show(t, true);
        QCOMPARE(names, QStringList({"frmSJLog", "复合查询"}));
        QCOMPARE(tabs, QList<int>({0, 1, 2, 3, 4, 5, 6, 11, 12}));
        QCOMPARE(texts, QStringList({" 网点号:=txtWdh", "登录行员:=TxtHy", "起始日期:=MaskBoxKs",
                                     "截止日期:=MaskBoxJs", "模块名称:=TxtApp", "0", "确定", "取消"}));
        // 4 is the teller length passed by show(), while 20 and 3 are fixed by the dialog.
        QCOMPARE(lengths, QList<int>({20, 4, 3}));
    }
};

// Creates the application object before the tests run; the widgets and the clipboard used above
// depend on it.
QTEST_MAIN(frmSJLogTest)
#include "frmSJLogTest.moc"
