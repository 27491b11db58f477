/*
 * Tests the keyboard walk between a dialog's controls and the number check that shows a message on
 * bad input. The focus tests build a small dialog, wait until it is active, set a starting focus
 * and then compare the object name of the focused control after each step. The number test runs
 * once per row of its data slot and checks both the answer and the message box.
 */
#include "base/publicfunction.h"
#include "support/ModalDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QtTest>

namespace {

// Creates a control whose TabIndex property gives its place in the walk and whose object name
// identifies it in the checks. The dialog must already have a layout, since the control is added
// to it without a null check; the dialog owns the control and deletes it.
template <class W> W *addControl(QDialog &dialog, const char *name, int tab)
{
    auto *w = new W(&dialog);
    w->setObjectName(QLatin1String(name));
    w->setProperty("TabIndex", tab);
    dialog.layout()->addWidget(w);
    return w;
}

// Gives the empty text when nothing in the dialog has the focus, so a lost focus shows up as a
// failed comparison and not as a null access.
QString focused(QDialog &dialog)
{
    return dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
}

} // namespace

class FocusAndNumberTest : public QObject
{
    Q_OBJECT

private slots:
    void nextAndPreviousFollowTabPositionsNotCreationOrder()
    {
        QDialog dialog;
        new QVBoxLayout(&dialog);
        // Created out of tab order on purpose: the walk sorts by TabIndex.
        addControl<QPushButton>(dialog, "BtnOk", 4);
        addControl<QLineEdit>(dialog, "first", 0);
        addControl<QLabel>(dialog, "label", 1);
        addControl<QComboBox>(dialog, "combo", 2);
        addControl<QCheckBox>(dialog, "check", 3);
        dialog.show();
        // Keyboard focus is only handed out in an active window, so the steps below must wait for
        // it.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));

        dialog.findChild<QLineEdit *>("first")->setFocus();
        publicfunction::FocusNextControl(&dialog);
        QCOMPARE(focused(dialog), QStringLiteral("combo")); // labels are never chosen
        publicfunction::FocusNextControl(&dialog);
        QCOMPARE(focused(dialog), QStringLiteral("BtnOk")); // check boxes are never chosen
        publicfunction::FocusNextControl(&dialog);
        // BtnOk has the highest TabIndex, 4, so a further step leaves the focus where it is; the
        // same holds for first at the other end.
        QCOMPARE(focused(dialog), QStringLiteral("BtnOk")); // no wrap-around
        publicfunction::FocusPrevControl(&dialog);
        QCOMPARE(focused(dialog), QStringLiteral("combo"));
        publicfunction::FocusPrevControl(&dialog);
        QCOMPARE(focused(dialog), QStringLiteral("first"));
        publicfunction::FocusPrevControl(&dialog);
        QCOMPARE(focused(dialog), QStringLiteral("first"));
    }

    void disabledAndHiddenFieldsAreSkipped()
    {
        QDialog dialog;
        new QVBoxLayout(&dialog);
        addControl<QLineEdit>(dialog, "a", 0);
        addControl<QLineEdit>(dialog, "disabled", 1)->setEnabled(false);
        // A control hidden explicitly before its dialog is shown stays hidden when the dialog
        // appears, so the order of these calls does not bring it back.
        addControl<QLineEdit>(dialog, "hidden", 2)->hide();
        addControl<QLineEdit>(dialog, "b", 3);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.findChild<QLineEdit *>("a")->setFocus();
        publicfunction::FocusNextControl(&dialog);
        QCOMPARE(focused(dialog), QStringLiteral("b"));
        publicfunction::FocusPrevControl(&dialog);
        QCOMPARE(focused(dialog), QStringLiteral("a"));
    }

    void equalTabPositionsFindTheFirstInControlOrder()
    {
        QDialog dialog;
        new QVBoxLayout(&dialog);
        addControl<QLineEdit>(dialog, "x", 1);
        addControl<QLineEdit>(dialog, "y", 1);
        addControl<QLineEdit>(dialog, "z", 2);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // From y the walk starts at x (the first with tab 1), so the next control is y itself.
        dialog.findChild<QLineEdit *>("y")->setFocus();
        publicfunction::FocusNextControl(&dialog);
        QCOMPARE(focused(dialog), QStringLiteral("y"));
        // The position is looked up by TabIndex again, which finds x once more, so the walk stays
        // on y and does not reach z.
        publicfunction::FocusNextControl(&dialog);
        QCOMPARE(focused(dialog), QStringLiteral("y"));
        // z is the only control with TabIndex 2, so its own position is found and the step back
        // lands on y, its direct neighbour.
        dialog.findChild<QLineEdit *>("z")->setFocus();
        publicfunction::FocusPrevControl(&dialog);
        QCOMPARE(focused(dialog), QStringLiteral("y"));
    }

    void checkNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("spaces-around") << QStringLiteral(" 12 ") << true;
        QTest::newRow("decimal-exponent") << QStringLiteral("-1.5e3") << true;
        QTest::newRow("leading-zeros") << QStringLiteral("0012") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("letters") << QStringLiteral("12a") << false;
        QTest::newRow("two-points") << QStringLiteral("1.2.3") << false;
    }

    void checkNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        ModalDriver::Message shown;
        // The answer has to be arranged before the call, because a modal box holds up checkNumber
        // until somebody closes it.
        if (!number)
            ModalDriver::answerNextMessage(QMessageBox::Ok, &shown);
        QCOMPARE(publicfunction::checkNumber(nullptr, text), number);
        QCOMPARE(shown.seen, !number);
        if (!number) {
            QCOMPARE(shown.text, QStringLiteral("输入非法字符，请输入正确的数字！"));
            QCOMPARE(shown.icon, QMessageBox::NoIcon);
            QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(shown.title,
                     QStringLiteral("Tarnex")); // no title of its own: the component's default title
        }
    }
};

// The test class is declared in a .cpp file, so the .moc include below is needed to supply its
// meta-object code, through which Qt Test finds the slots.
QTEST_MAIN(FocusAndNumberTest)
#include "FocusAndNumberTest.moc"
