// What every log dialog with a branch field does alike, dialog by dialog: the no-condition rules of the
// profile and level, the date refusal, the refused branch (where the branch expands) and Esc leave no result.
#include "support/BranchTable.h"
#include "support/DialogDriver.h"
#include "support/TestConfig.h"

#include <tarnex/CTarnex.h>

#include <QCheckBox>
#include <QtTest/QtTest>

#include <memory>

using namespace DialogDriver;

class LogDialogsSharedTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<BranchTable> m_branches;

    QByteArray ini(int usermode, int bankLevel = 0) const
    {
        return sealIni(usermode, bankLevel, m_branches->path());
    }

    // Teller length 4, account length 19, cheque length 4, the branch and seal-card fields on.
    static void show(CTarnex &t, const QString &code)
    {
        t.showComplex(code, {1, 2}, {QStringLiteral("甲"), QStringLiteral("乙")}, {1, 2},
                      {QStringLiteral("丙"), QStringLiteral("丁")}, 2, 2, 4, 19, 4, true, true);
    }

    // withBranchExpansion: only the dialogs whose branch field can include the sub-organisations.
    static void addDialogs(bool withBranchExpansion = false)
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("noInput");
        QTest::newRow("YWRZ") << "YWRZ"
                              << " where  ACCNO  LIKE  '%'  and (Opcode Like '%')  And  OPTYPE  LIKE  '%'   "
                                 "And Opdate Between '1980-01-01' And '3000-01-01'";
        QTest::newRow("YYRZ")
            << "YYRZ"
            << " where Opcode Like '%' And ACCNO  LIKE  '%' And Opdate Between '1980-01-01' "
               "And '3000-01-01' and chequeno between '0000' and 'zzzz'";
        QTest::newRow("HYRZ") << "HYRZ"
                              << " where (Opcode Like '%')    And OPTYPE  LIKE  '%' And Opdate Between "
                                 "'1980-01-01' And '3000-01-01'";
        if (withBranchExpansion)
            return;
        QTest::newRow("SJRZ") << "SJRZ"
                              << " where (Opcode Like '%'  ) And APPNAME  LIKE  '%'  And Opdate Between "
                                 "'1980-01-01' And '3000-01-01'";
    }

private slots:
    void initTestCase()
    {
        m_branches = std::make_unique<BranchTable>(
            QList<QPair<QString, QString>>{{"000", ""}, {"001", "000"}, {"0011", "001"}});
    }

    void noConditionByProfileAndLevel_data() { addDialogs(); }

    void noConditionByProfileAndLevel()
    {
        QFETCH(QString, code);
        QFETCH(QString, noInput);
        {
            // Profile 54 refuses whatever the level says.
            TestConfig cfg(ini(54, 2));
            CTarnex t;
            QString refused;
            bool open = false;
            drive([&](QWidget *d) {
                refused = answerMessage(d, QMessageBox::Ok, [&] { click(d, "BtnOk"); });
                open = d->isVisible();
                click(d, "BtnCancel");
            });
            show(t, code);
            QCOMPARE(refused, QStringLiteral("Information|提示信息|请输入查询条件!|Ok|Ok"));
            QVERIFY(open);
            QCOMPARE(t.SQLStr(), QString());
        }
        {
            TestConfig cfg(ini(0, 2));
            CTarnex t;
            QString asked;
            bool open = false;
            drive([&](QWidget *d) {
                asked = answerMessage(d, QMessageBox::No, [&] { click(d, "BtnOk"); });
                open = d->isVisible();
                answerMessage(d, QMessageBox::Yes, [&] { click(d, "BtnOk"); });
            });
            show(t, code);
            QCOMPARE(asked,
                     QStringLiteral("Question|提示信息|未输入任何查询条件，查询可能需要很长时间，是否继续？|"
                                    "Yes|No|No"));
            QVERIFY(open);
            QCOMPARE(t.SQLStr(), noInput);
        }
    }

    void dateRefusalStopsBeforeAnythingIsBuilt_data() { addDialogs(); }

    void dateRefusalStopsBeforeAnythingIsBuilt()
    {
        QFETCH(QString, code);
        TestConfig cfg(ini(0));
        CTarnex t;
        QStringList shown, focusAfter;
        drive([&](QWidget *d) {
            type(d, "MaskBoxKs", QStringLiteral("20090230"));
            shown << answerMessage(d, QMessageBox::Ok, [&] { click(d, "BtnOk"); });
            focusAfter << focused(d);
            type(d, "MaskBoxKs", QStringLiteral("20091113"));
            type(d, "MaskBoxJs", QStringLiteral("20091112"));
            shown << answerMessage(d, QMessageBox::Ok, [&] { click(d, "BtnOk"); });
            focusAfter << focused(d);
            click(d, "BtnCancel");
        });
        show(t, code);
        QCOMPARE(shown, QStringList({"Warning|提示信息|起始日期格式错误，请重新输入！|Ok|Ok",
                                     "Warning|提示信息|截止日期不能小于起始日期，请重新输入！|Ok|Ok"}));
        QCOMPARE(focusAfter, QStringList({"MaskBoxKs", "MaskBoxJs"}));
        QCOMPARE(t.SQLStr(), QString());
    }

    // The partial clause of a refused OK is never kept: Cancel afterwards gives the empty text.
    void refusedBranchThenCancelLeavesNothing_data() { addDialogs(true); }

    void refusedBranchThenCancelLeavesNothing()
    {
        QFETCH(QString, code);
        TestConfig cfg(ini(65));
        CTarnex t;
        QString shown, focusAfter;
        drive([&](QWidget *d) {
            type(d, "txtWdh", QStringLiteral("999"));
            qobject_cast<QCheckBox *>(control(d, "chkSub"))->setChecked(true);
            shown = answerMessage(d, QMessageBox::Ok, [&] { click(d, "BtnOk"); });
            focusAfter = focused(d);
            click(d, "BtnCancel");
        });
        show(t, code);
        QCOMPARE(shown, QStringLiteral("Warning|提示信息|输入的网点号不存在，请重新输入！|Ok|Ok"));
        QCOMPARE(focusAfter, QStringLiteral("txtWdh"));
        QCOMPARE(t.SQLStr(), QString());
    }

    // After a successful call, Esc from any control closes the next dialog without a result.
    void escClosesFromAnyControl_data() { addDialogs(); }

    void escClosesFromAnyControl()
    {
        QFETCH(QString, code);
        QFETCH(QString, noInput);
        TestConfig cfg(ini(0));
        CTarnex t;
        for (const char *field : {"txtWdh", "TxtHy", "MaskBoxJs", "BtnOk", "BtnCancel"}) {
            drive([&](QWidget *d) { click(d, "BtnOk"); });
            show(t, code);
            QCOMPARE(t.SQLStr(), noInput);
            drive([&](QWidget *d) {
                type(d, "TxtHy", QStringLiteral("1"));
                focus(d, field);
                press(d, Qt::Key_Escape);
            });
            show(t, code);
            QVERIFY2(t.SQLStr().isEmpty(), field);
        }
    }
};

QTEST_MAIN(LogDialogsSharedTest)
#include "LogDialogsSharedTest.moc"
