/*
 * Checks the shared keyboard, focus, length and closing behaviour of QueryDialog through two small
 * dialogs built here for the purpose. Fixture carries plain move rules and counters, while
 * RulesFixture adds an Enter condition, a character rule, a field that can refuse to be left and a
 * submit step that can throw. The interactive tests hand a lambda to drive() before calling
 * showModal(), which blocks until the lambda's input has closed the dialog. What is only true
 * while the dialog is open is therefore copied into locals inside the lambda and compared after
 * showModal() returns. The dialogs live on the stack, so their counters, filter text and child
 * widgets can still be read then.
 */
#include "dialogs/common/QueryDialog.h"
#include "dialogs/common/DialogMessage.h"
#include "support/DialogDriver.h"
#include "support/TestConfig.h"

#include <tarnex/tarnex.h>

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QtTest>

using namespace DialogDriver;

namespace {

// A dialog with the shared behaviour only: two fields, a list, a button that would be Qt's default.
class Fixture : public QueryDialog
{
public:
    // The closing keys come from the test, so one set of controls serves the dialogs closed by
    // Escape, by the keypad * or by neither.
    explicit Fixture(int closeKeys) : QueryDialog(QStringLiteral("Fixture"), QStringLiteral("fixture"))
    {
        auto *layout = new QVBoxLayout(this);
        // Created out of tab order on purpose.
        layout->addWidget(control(new QLineEdit, "second", 1));
        layout->addWidget(control(new QLineEdit, "first", 0));
        auto *list = control(new QComboBox, "list", 2);
        list->setEditable(true);
        list->addItems({QStringLiteral("a"), QStringLiteral("b")});
        layout->addWidget(list);
        auto *ok = control(new QPushButton(QStringLiteral("OK")), "ok", 3);
        // Set before finishControls(), so objectNameIsTheClassAndAutoDefaultIsOff can show that a
        // default button asked for here is no longer one once the dialog is built.
        ok->setDefault(true);
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, [this] {
            ++presses;
            finishWith(QStringLiteral(" where 1"));
        });
        // "second" and "ok" have no row: "second" is the field with no Enter rule that
        // enterInFieldNeverPressesDefaultButton needs. Giving it a row would empty that test of
        // its meaning.
        finishControls({{"first", KeyMove::Next, KeyMove::Next, KeyMove::Prev},
                        {"list", KeyMove::Next, KeyMove::Pass, KeyMove::Pass}},
                       closeKeys);
    }

    // Stays 0 through construction; the first setMaxLength() raises it to 1 and later calls leave
    // it there.
    int loads = 0;
    int presses = 0;
    // Object names in the order controlLeft() was called, so a control reported twice shows up
    // twice.
    QStringList left;

protected:
    void load() override { ++loads; }
    bool controlLeft(QWidget *c) override
    {
        left << c->objectName();
        return true;
    }
};

// A dialog with the per-control rules: an Enter step, a keypad * that moves on, a letters-and-digits field,
// a field that refuses to be left with "bad" in it, and an OK step that may fail.
class RulesFixture : public QueryDialog
{
public:
    RulesFixture() : QueryDialog(QStringLiteral("RulesFixture"), QStringLiteral("rules"))
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(control(new QLineEdit, "code", 0));
        // Kept as a pointer because controlLeft() recognises the field by identity and submit()
        // passes it to recheckFields().
        m_checked = control(new QLineEdit, "checked", 1);
        layout->addWidget(m_checked);
        auto *list = control(new QComboBox, "list", 2);
        list->setEditable(true);
        list->addItems({QStringLiteral("a"), QStringLiteral("b")});
        layout->addWidget(list);
        auto *ok = control(new QPushButton(QStringLiteral("OK")), "ok", 3);
        layout->addWidget(ok);
        // Connected to runSubmit rather than to submit() itself: submit() may throw, and
        // failureInsideOkIsAMessageAndTheDialogStaysOpen expects that error to end as a message
        // box instead of leaving the slot.
        connect(ok, &QPushButton::clicked, this, &RulesFixture::runSubmit);
        auto *code = findChild<QLineEdit *>(QStringLiteral("code"));
        // The "code" row goes further than the others: a fourth move for the keypad *, a step that
        // lets Enter move on only when the field holds text, and the character rule. "checked"
        // names no keypad * move, so there the key falls to KeypadStarCloses.
        finishControls({{"code", KeyMove::Next, KeyMove::Next, KeyMove::Prev, KeyMove::Next,
                         [code] { return !code->text().isEmpty(); }, CharRule::LettersAndDigits},
                        {"checked", KeyMove::Next, KeyMove::Next, KeyMove::Prev},
                        {"list", KeyMove::Next, KeyMove::Pass, KeyMove::Pass}},
                       EscCloses | KeypadStarCloses);
    }

    int presses = 0;
    bool failInOk = false;

protected:
    // Returning true lets the focus go. Only "checked" holding exactly "bad" is refused, and the
    // message is shown before the refusal is returned.
    bool controlLeft(QWidget *c) override
    {
        if (c != m_checked || m_checked->text() != QLatin1String("bad"))
            return true;
        DialogMessage::information(this, QStringLiteral("bad"));
        return false;
    }
    void submit() override
    {
        // A field that was changed without losing the focus has not been through controlLeft(), so
        // it is checked here before anything is counted or finished.
        if (!recheckFields({m_checked}))
            return;
        // Counted after the recheck but before the possible throw: a refused field leaves presses
        // unchanged, while a failing submit still adds one.
        ++presses;
        if (failInOk)
            throw tarnex::Error(2000, QStringLiteral("RulesFixture.submit()"), QStringLiteral("连接失败"));
        finishWith(QStringLiteral(" where 1"));
    }

private:
    QLineEdit *m_checked;
};

} // namespace

class QueryDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initialFocusAndTabChainFollowTabPositions()
    {
        Fixture f(QueryDialog::EscCloses);
        QStringList trail;
        drive([&](QWidget *d) {
            trail << focused(d);
            press(d, Qt::Key_Tab);
            trail << focused(d);
            press(d, Qt::Key_Escape);
        });
        f.showModal();
        QCOMPARE(trail, QStringList({"first", "second"}));
    }

    // Enter in a field with no Enter rule does nothing at all; Qt's default button never fires on its own.
    void enterInFieldNeverPressesDefaultButton()
    {
        Fixture f(QueryDialog::EscCloses);
        bool open = false;
        drive([&](QWidget *d) {
            focus(d, "second");
            press(d, Qt::Key_Return);
            press(d, Qt::Key_Enter, Qt::KeypadModifier);
            // Read before Escape is pressed, since visibility and focus say nothing about the two
            // Enter keys once the dialog has closed.
            open = d->isVisible() && focused(d) == QLatin1String("second");
            press(d, Qt::Key_Escape);
        });
        f.showModal();
        QVERIFY(open);
        QCOMPARE(f.presses, 0);
        QCOMPARE(f.filterText(), QString());
    }

    void enterOnFocusedButtonPressesIt()
    {
        Fixture f(QueryDialog::EscCloses);
        // No closing key is needed: the button's handler calls finishWith(), which ends
        // showModal() and sets the filter text.
        drive([&](QWidget *d) {
            focus(d, "ok");
            press(d, Qt::Key_Return);
        });
        f.showModal();
        QCOMPARE(f.presses, 1);
        QCOMPARE(f.filterText(), QStringLiteral(" where 1"));
    }

    void enterInEditableListMovesOnAndAddsNoEntry()
    {
        Fixture f(QueryDialog::EscCloses);
        QString after;
        drive([&](QWidget *d) {
            type(d, "list", QStringLiteral("typed"));
            press(d, Qt::Key_Return);
            after = focused(d);
            press(d, Qt::Key_Escape);
        });
        f.showModal();
        QCOMPARE(after, QStringLiteral("ok"));
        // An editable QComboBox by default appends typed text as a new entry on Return. The count
        // staying at the two entries from the constructor shows that Enter moved the focus without
        // doing so.
        QCOMPARE(f.findChild<QComboBox *>(QStringLiteral("list"))->count(), 2);
        QCOMPARE(f.presses, 0);
    }

    void escClosesOnlyWhereTheDialogSaysSo()
    {
        Fixture keeps(QueryDialog::NoCloseKey);
        bool open = false;
        drive([&](QWidget *d) {
            press(d, Qt::Key_Escape);
            press(d, Qt::Key_Asterisk, Qt::KeypadModifier);
            open = d->isVisible();
            // With NoCloseKey neither key above ends the dialog, so it is closed directly;
            // otherwise showModal() would not return.
            d->close();
        });
        keeps.showModal();
        QVERIFY(open);

        Fixture closes(QueryDialog::KeypadStarCloses);
        QString typed;
        drive([&](QWidget *d) {
            // The main keyboard's * is typing, the keypad's closes.
            press(d, Qt::Key_Asterisk);
            typed = qobject_cast<QLineEdit *>(control(d, "first"))->text();
            press(d, Qt::Key_Asterisk, Qt::KeypadModifier);
        });
        closes.showModal();
        QCOMPARE(typed, QStringLiteral("*"));
        QVERIFY(!closes.isVisible());
        QCOMPARE(closes.filterText(), QString());
    }

    // A message box over the dialog takes the focus from the window, not from one control to another.
    void focusLeavingTheWindowIsNoFieldLeft()
    {
        Fixture f(QueryDialog::EscCloses);
        drive([&](QWidget *d) {
            focus(d, "first");
            // exec() blocks, so it is passed as a callback and the box is answered while it is up.
            answerMessage(d, QMessageBox::Ok, [&] {
                QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("over"), QMessageBox::Ok,
                                d);
                box.exec();
            });
            focus(d, "second");
            press(d, Qt::Key_Escape);
        });
        f.showModal();
        // One entry, from the move to "second". Had the box counted as leaving, "first" would
        // appear twice; had closing by Escape counted, "second" would follow it.
        QCOMPARE(f.left, QStringList({"first"}));
    }

    void lengthsLoadOnceAndRefuseNegatives()
    {
        Fixture f(QueryDialog::EscCloses);
        QCOMPARE(f.loads, 0);
        f.setMaxLength(QStringLiteral("first"), 0);
        QCOMPARE(f.loads, 1);
        // A length of 0 means no limit of its own: the field keeps 32767, QLineEdit's default
        // maximum.
        QCOMPARE(f.findChild<QLineEdit *>(QStringLiteral("first"))->maxLength(), 32767);
        f.setMaxLength(QStringLiteral("second"), 3);
        QCOMPARE(f.findChild<QLineEdit *>(QStringLiteral("second"))->maxLength(), 3);
        try {
            f.setMaxLength(QStringLiteral("second"), -1);
            QFAIL("a negative length was taken");
        } catch (const tarnex::Error &e) {
            // The cast gives both sides the same type, which QCOMPARE needs to compare an
            // enumerator with an int.
            QCOMPARE(e.number(), int(tarnex::Error::InvalidPropertyValue));
            QCOMPARE(e.source(), QStringLiteral("Fixture.second"));
        }
        // The refused call must leave the earlier limit of 3 in place, not a half-applied one.
        QCOMPARE(f.findChild<QLineEdit *>(QStringLiteral("second"))->maxLength(), 3);
        QCOMPARE(f.loads, 1);
    }

    void objectNameIsTheClassAndAutoDefaultIsOff()
    {
        Fixture f(QueryDialog::EscCloses);
        QCOMPARE(f.objectName(), QStringLiteral("Fixture"));
        auto *ok = f.findChild<QPushButton *>(QStringLiteral("ok"));
        QVERIFY(!ok->isDefault());
        QVERIFY(!ok->autoDefault());
        QCOMPARE(ok->property("TabIndex").toInt(), 3);
    }

    void enterStepDecidesWhetherEnterMovesOn()
    {
        RulesFixture f;
        QStringList trail;
        drive([&](QWidget *d) {
            focus(d, "code");
            // "code" is still empty, so its step returns false and the focus stays. After "a" is
            // typed the same key moves on to "checked".
            press(d, Qt::Key_Return);
            trail << focused(d);
            type(d, "code", QStringLiteral("a"));
            press(d, Qt::Key_Return);
            trail << focused(d);
            press(d, Qt::Key_Escape);
        });
        f.showModal();
        QCOMPARE(trail, QStringList({"code", "checked"}));
    }

    // Where a control's rule gives the keypad * a move, it moves; elsewhere the dialog's close rule holds.
    void keypadStarFollowsTheControlsRuleFirst()
    {
        RulesFixture f;
        QString after;
        bool closed = false;
        drive([&](QWidget *d) {
            type(d, "code", QStringLiteral("a"));
            press(d, Qt::Key_Asterisk, Qt::KeypadModifier);
            after = focused(d);
            // The focus is now in "checked", whose row has no keypad * move, so the same key
            // closes the dialog this time.
            press(d, Qt::Key_Asterisk, Qt::KeypadModifier);
            closed = !d->isVisible();
        });
        f.showModal();
        QCOMPARE(after, QStringLiteral("checked"));
        QVERIFY(closed);
        // Still "a": the * that moved the focus was not typed into the field as well.
        QCOMPARE(qobject_cast<QLineEdit *>(control(&f, "code"))->text(), QStringLiteral("a"));
    }

    void lettersAndDigitsRuleHoldsForEveryWayInAndEditingKeysWork()
    {
        RulesFixture f;
        QStringList seen;
        drive([&](QWidget *d) {
            auto *code = qobject_cast<QLineEdit *>(control(d, "code"));
            // Typing keeps "a1b9"; the paste below adds "xy2z" out of "x'y 2\z". Delete at the
            // start and Backspace at the end then leave "1b9xy2", so the filter must not swallow
            // editing keys.
            type(d, "code", QStringLiteral("a-1 b*'9"));
            seen << code->text();
            QGuiApplication::clipboard()->setText(QStringLiteral("x'y 2\\z"));
            press(d, Qt::Key_V, Qt::ControlModifier);
            seen << code->text();
            press(d, Qt::Key_Home);
            press(d, Qt::Key_Delete);
            press(d, Qt::Key_End);
            press(d, Qt::Key_Backspace);
            seen << code->text();
            // insert() sends no key event, so a filter on key presses alone would let this
            // through. Only the Q is kept, which shows that Chinese characters do not count as
            // letters here.
            code->insert(QStringLiteral("中文Q"));
            seen << code->text();
            press(d, Qt::Key_Escape);
        });
        f.showModal();
        QCOMPARE(seen, QStringList({"a1b9", "a1b9xy2z", "1b9xy2", "1b9xy2Q"}));
    }

    // A refusal on leaving a field, caused by a click on OK, cancels that click: the message shows, the focus
    // goes back to the field, and OK does not run.
    void refusedLeaveCancelsTheClickThatCausedIt()
    {
        RulesFixture f;
        QString message, back;
        // Starts at -1 so that a lambda which did not get this far cannot pass for the expected 0.
        int pressesAfterRefusal = -1;
        drive([&](QWidget *d) {
            type(d, "checked", QStringLiteral("bad"));
            message = answerMessage(d, QMessageBox::Ok, [&] { click(d, "ok"); });
            pressesAfterRefusal = f.presses;
            // Retries while events are processed, because the focus may come back to the field
            // only after the click has been dealt with.
            QTRY_COMPARE(focused(d), QStringLiteral("checked"));
            back = focused(d);
            type(d, "checked", QStringLiteral("good"));
            click(d, "ok");
        });
        f.showModal();
        QCOMPARE(message, QStringLiteral("Information|提示信息|bad|Ok|Ok"));
        QCOMPARE(pressesAfterRefusal, 0);
        QCOMPARE(back, QStringLiteral("checked"));
        QCOMPARE(f.presses, 1);
        QCOMPARE(f.filterText(), QStringLiteral(" where 1"));
    }

    // A field changed without being left is checked again at OK.
    void okRechecksFieldsThatValidateOnLeaving()
    {
        RulesFixture f;
        QString message, after;
        drive([&](QWidget *d) {
            focus(d, "ok");
            // setText() changes the field while the focus is on OK, so no leaving takes place and
            // only the recheck in submit() can catch "bad".
            qobject_cast<QLineEdit *>(control(d, "checked"))->setText(QStringLiteral("bad"));
            message = answerMessage(d, QMessageBox::Ok, [&] { press(d, Qt::Key_Return); });
            after = focused(d);
            press(d, Qt::Key_Escape);
        });
        f.showModal();
        QCOMPARE(message, QStringLiteral("Information|提示信息|bad|Ok|Ok"));
        QCOMPARE(after, QStringLiteral("checked"));
        QCOMPARE(f.presses, 0);
    }

    void editingAChosenEntryLeavesNoEntryChosen()
    {
        RulesFixture f;
        // -2 marks "not read yet", since -1 is QComboBox's own value for no entry chosen and is
        // the result expected after the edit.
        int chosen = -2, afterEdit = -2;
        QString text;
        drive([&](QWidget *d) {
            auto *list = qobject_cast<QComboBox *>(control(d, "list"));
            focus(d, "list");
            list->setCurrentIndex(0);
            press(d, Qt::Key_Down);
            chosen = list->currentIndex();
            // Puts the cursor behind "b", so that the typed z gives "bz".
            press(d, Qt::Key_End);
            QTest::keyClick(d->focusWidget(), 'z');
            afterEdit = list->currentIndex();
            text = list->currentText();
            press(d, Qt::Key_Escape);
        });
        f.showModal();
        QCOMPARE(chosen, 1);
        // QComboBox by itself keeps the current index while its text is edited, so -1 has to come
        // from the dialog. Setting the index to -1 also replaces the text of an editable list,
        // which is why "bz" is checked too.
        QCOMPARE(afterEdit, -1);
        QCOMPARE(text, QStringLiteral("bz"));
    }

    void failureInsideOkIsAMessageAndTheDialogStaysOpen()
    {
        RulesFixture f;
        f.failInOk = true;
        QString message;
        bool open = false;
        drive([&](QWidget *d) {
            // "checked" is empty, so the recheck passes and submit() reaches the throw.
            // finishWith() is skipped, which leaves the filter text empty and the dialog open
            // until Escape.
            message = answerMessage(d, QMessageBox::Ok, [&] { click(d, "ok"); });
            open = d->isVisible();
            press(d, Qt::Key_Escape);
        });
        f.showModal();
        QCOMPARE(message, QStringLiteral("Warning|提示信息|连接失败|Ok|Ok"));
        QVERIFY(open);
        QCOMPARE(f.filterText(), QString());
    }
};

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here, after the class.
QTEST_MAIN(QueryDialogTest)
#include "QueryDialogTest.moc"
