#include "dialogs/common/QueryDialog.h"
#include "support/DialogDriver.h"
#include "support/TestConfig.h"

#include <tarnex/tarnex.h>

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
        ok->setDefault(true);
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, [this] {
            ++presses;
            finishWith(QStringLiteral(" where 1"));
        });
        finishControls({{"first", KeyMove::Next, KeyMove::Next, KeyMove::Prev},
                        {"list", KeyMove::Next, KeyMove::Pass, KeyMove::Pass}},
                       closeKeys);
    }

    int loads = 0;
    int presses = 0;
    QStringList left;

protected:
    void load() override { ++loads; }
    void controlLeft(QWidget *c) override { left << c->objectName(); }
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
            answerMessage(d, QMessageBox::Ok, [&] {
                QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("over"), QMessageBox::Ok,
                                d);
                box.exec();
            });
            focus(d, "second");
            press(d, Qt::Key_Escape);
        });
        f.showModal();
        QCOMPARE(f.left, QStringList({"first"}));
    }

    void lengthsLoadOnceAndRefuseNegatives()
    {
        Fixture f(QueryDialog::EscCloses);
        QCOMPARE(f.loads, 0);
        f.setMaxLength(QStringLiteral("first"), 0);
        QCOMPARE(f.loads, 1);
        QCOMPARE(f.findChild<QLineEdit *>(QStringLiteral("first"))->maxLength(), 32767);
        f.setMaxLength(QStringLiteral("second"), 3);
        QCOMPARE(f.findChild<QLineEdit *>(QStringLiteral("second"))->maxLength(), 3);
        try {
            f.setMaxLength(QStringLiteral("second"), -1);
            QFAIL("a negative length was taken");
        } catch (const tarnex::Error &e) {
            QCOMPARE(e.number(), int(tarnex::Error::InvalidPropertyValue));
            QCOMPARE(e.source(), QStringLiteral("Fixture.second"));
        }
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
};

QTEST_MAIN(QueryDialogTest)
#include "QueryDialogTest.moc"
