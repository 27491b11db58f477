/*
 * Checks the filter dialog opened with the code ZGSQRZ, which combines a code, a kind and two
 * dates into one where clause. clause() builds the expected text with defaults for whatever a test
 * leaves alone, and show() opens the dialog with a standard pair of lists. As show() blocks until
 * the dialog closes, the actions are registered with drive() or typeThenClick() beforehand and
 * their findings are compared afterwards. Much of the testing concerns the kind box, whose text
 * counts only after Enter or a choice from the list.
 */
#include "support/DialogDriver.h"
#include "support/TestConfig.h"

#include <tarnex/CTarnex.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QtTest>

using namespace DialogDriver;

namespace {

// The clause with one fragment value replaced.
QString clause(const QString &code = QStringLiteral("%"), const QString &kind = QStringLiteral("%"),
               const QString &start = QStringLiteral("1980-01-01"),
               const QString &end = QStringLiteral("3000-01-01"))
{
    // The double blanks are part of the expected text, since results are compared character by
    // character. clause("12") changes just the ZGCODE pattern and leaves '%' for the kind, which
    // matches any text, and the widest date range.
    return QStringLiteral(" where  ZGCODE  LIKE  '") + code + QStringLiteral("' And OPTYPE  LIKE  '") + kind +
           QStringLiteral("' And Opdate Between '") + start + QStringLiteral("' And '") + end +
           QStringLiteral("'");
}

// Entry 0 of the lists is never read.
const QList<qint16> kIds{0, 11, 12, 13};
// Runs parallel to kIds, so 冲正 belongs to 11 and o'k to 13. The text "unused" would show up in the
// box if entry 0 were read, and the quote in o'k tests the cleaning of a kind chosen from the
// list.
const QStringList kKinds{QStringLiteral("unused"), QStringLiteral("冲正"), QStringLiteral("挂失"),
                         QStringLiteral("o'k")};

// The default count of 3 goes with lists of four entries, because entry 0 is skipped and the
// entries 1 to 3 are shown. The remaining arguments are fixed, so tests vary just the count and
// the lists.
void show(CTarnex &t, qint32 count = 3, const QList<qint16> &ids = kIds, const QStringList &kinds = kKinds)
{
    t.showComplex(QStringLiteral("ZGSQRZ"), ids, kinds, {}, {}, count, 0, 4, 19, 8);
}

QComboBox *kindBox(QWidget *d)
{
    return qobject_cast<QComboBox *>(control(d, "ComSQLX"));
}

} // namespace

class frmZGSQLogTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestConfig> m_config;

private slots:
    // The configuration is renewed for each data row, so nothing written for one row is carried
    // into the next.
    void init() { m_config = std::make_unique<TestConfig>(sealIni(0)); }
    void cleanup() { m_config.reset(); }

    // A row fills a single field, so the other fragments of the expected clause must keep their
    // defaults. This shows that a field affects its own condition and no other.
    void typedFieldsEnterTheClause_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << "TxtCha"
                                 << "" << clause();
        QTest::newRow("example") << "TxtCha"
                                 << "0012"
                                 << " where  ZGCODE  LIKE  '0012' And OPTYPE  LIKE  '%' And Opdate Between "
                                    "'1980-01-01' And '3000-01-01'";
        // The code is matched with LIKE, yet * and ? are not translated into % and _; they enter
        // the pattern as typed.
        QTest::newRow("code-wildcards-as-typed") << "TxtCha"
                                                 << "00*?" << clause("00*?");
        // Blanks are trimmed before the test for emptiness, so a field of blanks gives % and not a
        // pattern of three blanks.
        QTest::newRow("code-blanks-only") << "TxtCha"
                                          << "   " << clause();
        QTest::newRow("code-trimmed") << "TxtCha"
                                      << " 12 " << clause("12");
        // Emptiness is also judged after the quote is gone: "'" becomes "" and therefore %.
        // Otherwise the pattern would be '' and match only empty codes.
        QTest::newRow("code-lone-quote-is-empty") << "TxtCha"
                                                  << "'" << clause();
        // The backslash and the quote are dropped while the two dashes stay, as they are plain
        // text inside the literal.
        QTest::newRow("code-quote-backslash") << "TxtCha"
                                              << "\\'--" << clause("--");
        QTest::newRow("start-date") << "MaskBoxKs"
                                    << "20091113" << clause("%", "%", "2009-11-13");
        QTest::newRow("end-date") << "MaskBoxJs"
                                  << "20091113" << clause("%", "%", "1980-01-01", "2009-11-13");
        // Typed into the box without Enter: no kind, even when the text is an entry's.
        QTest::newRow("kind-typed-without-enter") << "ComSQLX"
                                                  << "冲" << clause();
        QTest::newRow("entry-typed-without-enter") << "ComSQLX"
                                                   << "冲正" << clause();
    }

    void typedFieldsEnterTheClause()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        CTarnex t;
        // Registers the input and the click on Command1 in one step; like drive(), it has to come
        // before show().
        typeThenClick(field, typed, "Command1");
        show(t);
        QCOMPARE(t.SQLStr(), expected);
    }

    // The kind is what Enter takes from the box or what a choice from the list sets; typing afterwards
    // without Enter changes nothing.
    void kindTakesEnterOrAChoice_data()
    {
        QTest::addColumn<QString>("typed");
        // Number of Down presses. The box starts without a selection, so the first press reaches
        // the empty top entry and n presses reach index n - 1: two give 冲正, three 挂失 and four o'k.
        QTest::addColumn<int>("downs");
        QTest::addColumn<bool>("enter");
        // Text typed over the earlier kind. A trailing + is a marker for pressing Enter afterwards
        // and is not typed itself.
        QTest::addColumn<QString>("typedAfter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("typed-enter") << "新的" << 0 << true << "" << clause("%", "新的");
        QTest::newRow("typed-enter-quote") << "x' or 'y" << 0 << true << "" << clause("%", "x or y");
        QTest::newRow("typed-enter-backslash") << "x\\" << 0 << true << "" << clause("%", "x");
        QTest::newRow("empty-top-entry") << "" << 1 << false << "" << clause();
        QTest::newRow("first-kind") << "" << 2 << false << "" << clause("%", "冲正");
        // The entry is shown as o'k but enters the clause as ok, so a chosen kind is cleaned just
        // like a typed one.
        QTest::newRow("kind-with-quote") << "" << 4 << false << "" << clause("%", "ok");
        // Three presses choose 挂失; the text typed over it is ignored because no Enter follows. The
        // next row adds Enter and the typed text wins.
        QTest::newRow("chosen-then-typed-over") << "" << 3 << false << "别的" << clause("%", "挂失");
        QTest::newRow("chosen-then-typed-enter") << "" << 3 << false << "别的+" << clause("%", "别的");
    }

    // The steps run in a fixed order: type or focus, Down presses, Enter, typing over, and finally
    // the click on Command1. A row switches on the steps it needs.
    void kindTakesEnterOrAChoice()
    {
        QFETCH(QString, typed);
        QFETCH(int, downs);
        QFETCH(bool, enter);
        QFETCH(QString, typedAfter);
        QFETCH(QString, expected);
        CTarnex t;
        QString afterEnter;
        int entries = 0;
        drive([&](QWidget *d) {
            if (!typed.isEmpty())
                type(d, "ComSQLX", typed);
            else
                focus(d, "ComSQLX");
            for (int i = 0; i < downs; ++i)
                press(d, Qt::Key_Down);
            if (enter) {
                press(d, Qt::Key_Return);
                afterEnter = focused(d);
            }
            if (typedAfter.endsWith(QLatin1Char('+'))) {
                type(d, "ComSQLX", typedAfter.chopped(1));
                press(d, Qt::Key_Return);
            } else if (!typedAfter.isEmpty()) {
                type(d, "ComSQLX", typedAfter);
            }
            // Counted while the dialog is still open; the four entries are the empty one on top
            // and the three kinds.
            entries = kindBox(d)->count();
            click(d, "Command1");
        });
        show(t);
        if (enter)
            QCOMPARE(afterEnter, QStringLiteral("Command1"));
        QCOMPARE(entries, 4); // Enter never adds the typed text to the list
        QCOMPARE(t.SQLStr(), expected);
    }

    void kindChosenWithTheMouse()
    {
        CTarnex t;
        drive([&](QWidget *d) {
            QComboBox *box = kindBox(d);
            // The arrow at the right end opens the list.
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier,
                              QPoint(box->width() - 4, box->height() / 2));
            // The list is a popup with its own view, so the test waits for it to be shown before
            // asking for the position of an item.
            QAbstractItemView *view = box->view();
            QTRY_VERIFY(view->isVisible());
            // The list ignores a release that follows its opening too closely, as a click-through.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            // Row 2 is 挂失, because the empty entry takes row 0 and 冲正 row 1. The rectangle is in
            // viewport coordinates, so the click goes to the viewport.
            const QRect item = view->visualRect(view->model()->index(2, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
            QTRY_VERIFY(!view->isVisible());
            // Done once the list is hidden, so that the next click is meant for the dialog again
            // and not for the popup.
            ModalDriver::reactivate(d);
            click(d, "Command1");
        });
        show(t);
        QCOMPARE(t.SQLStr(), clause("%", "挂失"));
    }

    void listIsReadFromIndexOne()
    {
        CTarnex t;
        QStringList entries;
        drive([&](QWidget *d) {
            QComboBox *box = kindBox(d);
            // Text and item data are joined, so one comparison covers the order of the entries and
            // the id attached to each; the top entry has neither.
            for (int i = 0; i < box->count(); ++i)
                entries << box->itemText(i) + "=" + box->itemData(i).toString();
            // Index and current text in one string: "-1" means that nothing is selected and the
            // edit field is empty.
            entries << QString::number(box->currentIndex()) + box->currentText();
            press(d, Qt::Key_Escape);
        });
        show(t);
        QCOMPARE(entries, QStringList({"=", "冲正=11", "挂失=12", "o'k=13", "-1"}));
    }

    // Both lists need an entry past the count, since entry 0 is not read; nothing shows before the error.
    void countNeedsOneEntryMoreThanItSays_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("ids");
        QTest::addColumn<int>("kinds");
        // With a count of 4 the entries 1 to 4 are needed, but a list of four ends at index 3. The
        // other rows keep the count at 3 and shorten one list at a time, so both lengths must be
        // checked.
        QTest::newRow("count-equals-lists") << 4 << 4 << 4;
        QTest::newRow("short-id-list") << 3 << 3 << 4;
        QTest::newRow("short-kind-list") << 3 << 4 << 3;
    }

    void countNeedsOneEntryMoreThanItSays()
    {
        QFETCH(int, count);
        QFETCH(int, ids);
        QFETCH(int, kinds);
        CTarnex t;
        // A normal run first stores a clause; the refused call must leave it untouched, unlike
        // Cancel, which empties it.
        drive([&](QWidget *d) { click(d, "Command1"); });
        show(t);
        QCOMPARE(t.SQLStr(), clause());
        // No dialog may appear: a modal one would block this call.
        show(t, count, kIds.mid(0, ids), kKinds.mid(0, kinds));
        QCOMPARE(t.LastErrorNumber(), int(tarnex::Error::SubscriptOutOfRange));
        QCOMPARE(t.LastErrorSource(), QStringLiteral("frmZGSQLog.showZgsqDes()"));
        QCOMPARE(t.SQLStr(), clause());
    }

    // The date check is the shared one; here its fields, its buttons and where the focus goes.
    void dateRefusalKeepsTheDialogOpen()
    {
        CTarnex t;
        QString shown, focusedAfter;
        drive([&](QWidget *d) {
            type(d, "MaskBoxKs", QStringLiteral("20091113"));
            type(d, "MaskBoxJs", QStringLiteral("20091112"));
            // The message box is answered from within the click that raises it; after that the
            // dialog must still be there to report its focus and to take the click on Command2.
            shown = answerMessage(d, QMessageBox::Ok, [&] { click(d, "Command1"); });
            focusedAfter = focused(d);
            click(d, "Command2");
        });
        show(t);
        QCOMPARE(shown, QStringLiteral("Warning|提示信息|截止日期不能小于起始日期，请重新输入！|Ok|Ok"));
        QCOMPARE(focusedAfter, QStringLiteral("MaskBoxJs"));
        QCOMPARE(t.SQLStr(), QString());
    }

    void keysMoveAsTheTableSays()
    {
        CTarnex t;
        QStringList trail;
        drive([&](QWidget *d) {
            trail << focused(d);
            trail << focusAfterPress(d, Qt::Key_Down);   // TxtCha -> MaskBoxKs
            trail << focusAfterPress(d, Qt::Key_Return); // -> MaskBoxJs
            trail << focusAfterPress(d, Qt::Key_Up);     // -> MaskBoxKs
            // The step to MaskBoxJs is repeated because Up had gone back to MaskBoxKs; the trail
            // then runs on through the kind box to the button.
            trail << focusAfterPress(d, Qt::Key_Return);
            trail << focusAfterPress(d, Qt::Key_Return); // -> ComSQLX
            trail << focusAfterPress(d, Qt::Key_Return); // -> Command1
            // Enter on the focused Command1 confirms the dialog, and moving through the fields
            // alone must not have changed the clause.
            press(d, Qt::Key_Return);
        });
        show(t);
        QCOMPARE(trail, QStringList({"TxtCha", "MaskBoxKs", "MaskBoxJs", "MaskBoxKs", "MaskBoxJs", "ComSQLX",
                                     "Command1"}));
        QCOMPARE(t.SQLStr(), clause());
    }

    void closeKeysAndCancelLeaveNoResult_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("how"); // 0 Esc, 1 keypad *, 2 Cancel
        // The close keys are tried in a text field, a date field, the combo box and a button,
        // since a widget with the focus may handle a key itself before the dialog sees it.
        for (const char *f : {"TxtCha", "MaskBoxKs", "ComSQLX", "Command1"}) {
            QTest::newRow(QByteArray("esc-") + f) << f << 0;
            QTest::newRow(QByteArray("keypad-star-") + f) << f << 1;
        }
        QTest::newRow("cancel") << "TxtCha" << 2;
    }

    void closeKeysAndCancelLeaveNoResult()
    {
        QFETCH(QString, field);
        QFETCH(int, how);
        CTarnex t;
        drive([&](QWidget *d) { click(d, "Command1"); });
        show(t);
        QCOMPARE(t.SQLStr(), clause());
        drive([&](QWidget *d) {
            // With a code typed, closing by mistake as if confirmed would give clause("1") instead
            // of the empty text.
            type(d, "TxtCha", QStringLiteral("1"));
            focus(d, field.toLatin1().constData());
            if (how == 0)
                press(d, Qt::Key_Escape);
            else if (how == 1)
                press(d, Qt::Key_Asterisk, Qt::KeypadModifier);
            else
                click(d, "Command2");
        });
        show(t);
        QCOMPARE(t.SQLStr(), QString());
    }

    // The main keyboard's * is typed text.
    void mainKeyboardStarIsTyped()
    {
        CTarnex t;
        drive([&](QWidget *d) {
            type(d, "TxtCha", QStringLiteral("1*"));
            click(d, "Command1");
        });
        show(t);
        QCOMPARE(t.SQLStr(), clause("1*"));
    }

    void namesTabPositionsAndTexts()
    {
        CTarnex t;
        QStringList names, texts;
        QList<int> tabs;
        int chaMax = 0;
        drive([&](QWidget *d) {
            names << d->objectName() << d->windowTitle();
            for (const char *c : {"TxtCha", "MaskBoxKs", "MaskBoxJs", "ComSQLX", "Command1", "Command2"})
                tabs << control(d, c)->property("TabIndex").toInt();
            // Each label is recorded together with its buddy, the control that its shortcut would
            // focus, so a label tied to the wrong field is noticed.
            for (const char *c : {"Label2", "lblStart", "lblEnd", "Label1"}) {
                auto *l = qobject_cast<QLabel *>(control(d, c));
                texts << l->text() + "=" + (l->buddy() ? l->buddy()->objectName() : QString());
            }
            texts << QString::number(control(d, "Label1")->property("Index").toInt())
                  << qobject_cast<QPushButton *>(control(d, "Command1"))->text()
                  << qobject_cast<QPushButton *>(control(d, "Command2"))->text();
            // Read inside the lambda because the control belongs to the open dialog; just the
            // plain integer is needed after it closes.
            chaMax = lineEdit(d, "TxtCha")->maxLength();
            press(d, Qt::Key_Escape);
        });
        show(t);
        QCOMPARE(names, QStringList({"frmZGSQLog", "复合查询"}));
        QCOMPARE(tabs, QList<int>({1, 2, 3, 4, 5, 6}));
        QCOMPARE(texts, QStringList({"主管代码:=TxtCha", "起始日期:=MaskBoxKs", "截止日期:=MaskBoxJs",
                                     "操作内容:=ComSQLX", "1", "确  定", "取  消"}));
        QCOMPARE(chaMax, 4);
    }
};

// Generates main() for this one class, so the file builds into a test program of its own.
QTEST_MAIN(frmZGSQLogTest)
#include "frmZGSQLogTest.moc"
