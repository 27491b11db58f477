/*
 * Runs the modal filter dialog opened with the code YJREQLOG and compares the where clause it
 * leaves in SQLStr() with exact text. Input is handed to drive() before showComplexEx() is called,
 * because that call blocks while the dialog is open and the lambda has to act on it meanwhile.
 * What the lambda sees is stored in locals captured by reference and checked after the call
 * returns. Tests about a missing result first run the dialog once with OK on the same CTarnex, so
 * an empty text afterwards proves that the old clause was cleared.
 */
#include "support/DialogDriver.h"
#include "support/TestConfig.h"

#include <tarnex/CTarnex.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QtTest>

using namespace DialogDriver;

namespace {

// With no input the branch condition and its parentheses are left out, and the two open dates
// become 1980-01-01 and 3000-01-01. The leading blank lets the clause be appended straight to a
// select statement.
const QString kNoInput = QStringLiteral(" where OPDATE >='1980-01-01' and OPDATE <='3000-01-01'");

} // namespace

class frmYjReqLogTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestConfig> m_config;

private slots:
    // Qt Test runs init() and cleanup() around each data row as well as each test function, so a
    // row gets its own configuration, in place before the row's CTarnex is built.
    void init() { m_config = std::make_unique<TestConfig>(sealIni(0)); }
    void cleanup() { m_config.reset(); }

    // Qt Test pairs this table with fieldsEnterTheClause() through the _data suffix. A branch text
    // adds the BranchNo/MasterNo pair and puts the dates in parentheses; without it the dates
    // stand alone.
    void fieldsEnterTheClause_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "" << kNoInput;
        // The outer blanks of " 0101 " go, then the text is used twice: with the prefix as
        // 'Bank0101' and bare as '0101'. The date 20091101 is rewritten as 2009-11-01.
        QTest::newRow("example")
            << " 0101 "
            << "20091101"
            << "20091113"
            << " where (BranchNo='Bank0101' or MasterNo='0101' ) and (OPDATE >='2009-11-01' "
               "and OPDATE <='2009-11-13')";
        // The two dates are independent: the start typed here is used while the empty end keeps
        // its default of 3000-01-01.
        QTest::newRow("dates-only") << ""
                                    << "20091101"
                                    << ""
                                    << " where OPDATE >='2009-11-01' and OPDATE <='3000-01-01'";
        QTest::newRow("branch-only")
            << "01"
            << ""
            << ""
            << " where (BranchNo='Bank01' or MasterNo='01' ) and (OPDATE >='1980-01-01' "
               "and OPDATE <='3000-01-01')";
        // A field holding only quotes is empty once they are gone.
        QTest::newRow("lone-quote-is-empty") << " ' "
                                             << ""
                                             << "" << kNoInput;
        QTest::newRow("quote-backslash")
            << "01' or '1'='1\\"
            << ""
            << ""
            << " where (BranchNo='Bank01 or 1=1' or MasterNo='01 or 1=1' ) and (OPDATE >='1980-01-01' and "
               "OPDATE <='3000-01-01')";
        // Only blanks are trimmed.
        QTest::newRow("ideographic-space-is-text")
            << "\u3000"
            << ""
            << ""
            << " where (BranchNo='Bank\u3000' or MasterNo='\u3000' ) and (OPDATE >='1980-01-01' and OPDATE "
               "<='3000-01-01')";
        // The branch is compared with = and not LIKE, so the * is expected to reach both literals
        // unchanged.
        QTest::newRow("no-wildcards")
            << "0*"
            << ""
            << ""
            << " where (BranchNo='Bank0*' or MasterNo='0*' ) and (OPDATE >='1980-01-01' "
               "and OPDATE <='3000-01-01')";
    }

    void fieldsEnterTheClause()
    {
        QFETCH(QString, branch);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, expected);
        CTarnex t;
        // The references captured here stay valid because the locals live until after
        // showComplexEx() has returned.
        drive([&](QWidget *d) {
            type(d, "txtWdh", branch);
            type(d, "txtStDate", start);
            type(d, "txtEndDate", end);
            click(d, "cmdOK");
        });
        t.showComplexEx(QStringLiteral("YJREQLOG"));
        QCOMPARE(t.SQLStr(), expected);
    }

    // The expected text joins the parts of the message box with | and ends with the name of the
    // field that has the focus once the box is answered. That field is the one the user has to
    // correct.
    void dateRefusals_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("shown");
        QTest::newRow("bad-start") << "2009"
                                   << ""
                                   << "Warning|提示信息|起始日期格式错误，请重新输入！|Ok|Ok|txtStDate";
        // Eight digits are not enough: 20090230 has the right length but names 30 February, so it
        // is refused like a malformed date.
        QTest::newRow("bad-end") << ""
                                 << "20090230"
                                 << "Warning|提示信息|截止日期格式错误，请重新输入！|Ok|Ok|txtEndDate";
        // Both dates are valid by themselves; the end lies one day before the start, and the focus
        // goes to the end date.
        QTest::newRow("end-before-start")
            << "20091114"
            << "20091113"
            << "Warning|提示信息|截止日期不能小于起始日期，请重新输入！|Ok|Ok|txtEndDate";
    }

    // After a refusal the dialog stays open; Cancel then leaves the empty text even after an earlier result.
    void dateRefusals()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, shown);
        CTarnex t;
        // This first run stores a clause, so the empty text at the end can come from Cancel and
        // not from a CTarnex that was never used.
        drive([&](QWidget *d) { click(d, "cmdOK"); });
        t.showComplexEx(QStringLiteral("YJREQLOG"));
        QCOMPARE(t.SQLStr(), kNoInput);
        QString seen;
        bool open = false;
        drive([&](QWidget *d) {
            type(d, "txtStDate", start);
            type(d, "txtEndDate", end);
            // The click is passed as a callable because it raises the message box, which has to be
            // answered while the click is still being handled.
            seen = answerMessage(d, QMessageBox::Ok, [&] { click(d, "cmdOK"); });
            // Focus and visibility are read before Cancel is clicked, since that click closes the
            // dialog.
            seen += "|" + focused(d);
            open = d->isVisible();
            click(d, "cmdCancel");
        });
        t.showComplexEx(QStringLiteral("YJREQLOG"));
        QCOMPARE(seen, shown);
        QVERIFY(open);
        // A null QString compares equal to an empty one, so this checks for missing text and not
        // for null.
        QCOMPARE(t.SQLStr(), QString());
    }

    // The dialog has no close key: Esc and the keypad * leave it open; Enter in the branch field goes to the
    // start date even when the field is empty.
    void keysAndNoCloseKey()
    {
        CTarnex t;
        QStringList trail;
        bool open = false;
        drive([&](QWidget *d) {
            trail << focused(d);
            trail << focusAfterPress(d, Qt::Key_Return); // txtWdh -> txtStDate
            trail << focusAfterPress(d, Qt::Key_Return); // -> txtEndDate
            trail << focusAfterPress(d, Qt::Key_Up);     // -> txtStDate
            trail << focusAfterPress(d, Qt::Key_Up);     // -> txtWdh
            // The focus is back in txtWdh here, which is why the keypad * turns up in the branch
            // condition checked below.
            press(d, Qt::Key_Escape);
            press(d, Qt::Key_Asterisk, Qt::KeypadModifier);
            open = d->isVisible();
            // The focus is moved by hand because the trail went back up to txtWdh; Enter in the
            // end date must then lead to cmdOK, where a second Enter confirms.
            focus(d, "txtEndDate");
            trail << focusAfterPress(d, Qt::Key_Return); // -> cmdOK
            press(d, Qt::Key_Return);
        });
        t.showComplexEx(QStringLiteral("yjreqlog"));
        QCOMPARE(trail, QStringList({"txtWdh", "txtStDate", "txtEndDate", "txtStDate", "txtWdh", "cmdOK"}));
        QVERIFY(open);
        // The keypad * was typed into the branch field.
        QCOMPARE(t.SQLStr(), QStringLiteral(" where (BranchNo='Bank*' or MasterNo='*' ) and (OPDATE "
                                            ">='1980-01-01' and OPDATE <='3000-01-01')"));
    }

    void closeBoxLeavesNoResult()
    {
        CTarnex t;
        drive([&](QWidget *d) { click(d, "cmdOK"); });
        t.showComplexEx(QStringLiteral("YJREQLOG"));
        drive([&](QWidget *d) {
            // With a branch typed, a close that counted as OK would leave a clause containing
            // Bank01, so the empty result tells the two apart.
            type(d, "txtWdh", QStringLiteral("01"));
            d->close();
        });
        t.showComplexEx(QStringLiteral("YJREQLOG"));
        QCOMPARE(t.SQLStr(), QString());
    }

    // The code is compared without letter case; another code changes nothing and the lengths are not used.
    void codeAndLengths()
    {
        CTarnex t;
        drive([&](QWidget *d) { click(d, "cmdOK"); });
        t.showComplexEx(QStringLiteral("YjReqLog"), -1, -1, -1);
        QCOMPARE(t.LastErrorNumber(), 0);
        QCOMPARE(t.SQLStr(), kNoInput);
        // No dialog may appear: a modal one would block these calls.
        t.showComplexEx(QStringLiteral("YJREQ"));
        // The leading blank is not trimmed from the code, so this is a different code. Neither
        // call sets an error, and the clause of the first run stays in place.
        t.showComplexEx(QStringLiteral(" YJREQLOG"));
        QCOMPARE(t.LastErrorNumber(), 0);
        QCOMPARE(t.SQLStr(), kNoInput);
    }

    void namesTabPositionsAndTexts()
    {
        CTarnex t;
        QStringList names, texts;
        QList<int> tabs;
        drive([&](QWidget *d) {
            names << d->objectName() << d->windowTitle();
            // The expected positions are 0, 1, 2, 4 and 5: the gap at 3 is part of what is
            // checked.
            for (const char *c : {"txtWdh", "txtStDate", "txtEndDate", "cmdOK", "cmdCancel"})
                tabs << control(d, c)->property("TabIndex").toInt();
            for (const char *c : {"Label2", "lblStart", "lblEnd"}) {
                auto *l = qobject_cast<QLabel *>(control(d, c));
                // A label without a buddy gives "text=" and fails the comparison below instead of
                // dereferencing a null pointer.
                texts << l->text() + "=" + (l->buddy() ? l->buddy()->objectName() : QString());
            }
            texts << qobject_cast<QPushButton *>(control(d, "cmdOK"))->text()
                  << qobject_cast<QPushButton *>(control(d, "cmdCancel"))->text()
                  << d->property("CurFilterStr").toString();
            click(d, "cmdCancel");
        });
        t.showComplexEx(QStringLiteral("YJREQLOG"));
        QCOMPARE(names, QStringList({"frmYjReqLog", "复合查询"}));
        QCOMPARE(tabs, QList<int>({0, 1, 2, 4, 5}));
        QCOMPARE(texts, QStringList({"网点代号:=txtWdh", "起始日期:=txtStDate", "截止日期:=txtEndDate",
                                     "确  定", "取  消", ""}));
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(frmYjReqLogTest)
#include "frmYjReqLogTest.moc"
