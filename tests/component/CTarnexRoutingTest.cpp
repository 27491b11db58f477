/*
 * Sends one table row at a time through a CTarnex member by name and checks the dialog that
 * opened, the error number and SQLStr together. Each row gets its own configuration and object; a
 * first call of YJREQLOG, confirmed with OK, gives SQLStr a known text, and the call under test
 * then runs while a ModalRecorder notes and closes what opens. A cancelled dialog empties SQLStr
 * and a call without a dialog keeps the known text, so that property tells the two outcomes apart.
 * The branch table is made once and shared by the rows.
 */
#include "support/BranchTable.h"
#include "support/DialogDriver.h"
#include "support/TestConfig.h"

#include <tarnex/CTarnex.h>
#include <tarnex/tarnex.h>

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QtTest/QtTest>

#include <memory>

namespace {

// The filter the call before each case leaves behind, so that a case that must leave SQLStr alone shows it.
const QString kEarlier = QStringLiteral(" where OPDATE >='1980-01-01' and OPDATE <='3000-01-01'");

// Notes and closes, with its close box, every modal window that opens while it lives; a call that should
// open nothing can therefore never block the test.
class ModalRecorder
{
public:
    ModalRecorder()
    {
        // The timer is a member, so the connection and its use of this end together with the
        // recorder.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal == m_last)
                return;
            // Remembering the widget keeps a dialog that is still up at the next tick from being
            // noted twice. The QPointer turns null when the dialog is deleted, so a later dialog
            // at the same address still counts as new.
            m_last = modal;
            m_seen << modal->objectName();
            modal->close();
        });
        // Polls every 5 ms. The ticks are delivered by the dialog's own event loop, which is why
        // they arrive while the member call is blocked.
        m_timer.start(5);
    }
    QStringList seen() const { return m_seen; }

private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
    QStringList m_seen;
};

// Gives the numbers 1 to n, so ids(3) is 1, 2, 3 and ids(0) is an empty list.
QList<qint16> ids(int n)
{
    QList<qint16> out;
    for (int i = 0; i < n; ++i)
        out << qint16(i + 1);
    return out;
}

// Built to the same length as ids(n), so that entry i of both lists belongs together; names(2) is
// 项目1, 项目2.
QStringList names(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("项目%1").arg(i + 1);
    return out;
}

} // namespace

// Every member and log type code as a host calls it, by name: which dialog opens, and nothing else changes
// (the lengths and counts a code's row does not use are never checked).
class CTarnexRoutingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<BranchTable> m_branches;

private slots:
    void initTestCase()
    {
        // Only the table is shared; the configuration depends on the usermode of the row and is
        // made in the test itself.
        m_branches = std::make_unique<BranchTable>(QList<QPair<QString, QString>>{{"001", "000"}});
    }

    void everyMemberAndCodeOpensItsDialog_data()
    {
        // The order of the columns is the order of the << values in every row, and their types
        // must match the QFETCH lines exactly.
        QTest::addColumn<int>("usermode");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("lengths"); // clerk, account, cheque (one for the one-field members)
        QTest::addColumn<QList<int>>("lists");   // entries of list A, count A, entries of list B, count B
        QTest::addColumn<QString>("dialog");     // empty: no dialog opens
        QTest::addColumn<int>("error");

        const QList<int> none{0, 0, 0, 0};
        const QList<int> fine{4, 19, 8};
        // Stored as int because the error column is an int column.
        const int E380 = tarnex::Error::InvalidPropertyValue, E9 = tarnex::Error::SubscriptOutOfRange;
        // Returns a reference because the << operators fill the row object that Qt Test keeps.
        auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };

        row("showClerk") << 0 << "showClerk"
                         << "" << QList<int>{4} << none << "frmClerk" << 0;
        // A negative length is refused before anything shows, hence no dialog together with E380.
        // Zero is fine, as the next row shows.
        row("showClerk-negative") << 0 << "showClerk"
                                  << "" << QList<int>{-1} << none << "" << E380;
        row("showAcc") << 0 << "showAcc"
                       << "" << QList<int>{0} << none << "frmAcc" << 0;
        row("showBranch") << 0 << "showBranch"
                          << "" << QList<int>{6} << none << "frmWdh" << 0;
        row("ShowYJK") << 0 << "ShowYJK"
                       << "" << QList<int>{8} << none << "FrmYJK" << 0;
        // The empty list of lengths makes the test call the member without arguments.
        row("showDate") << 0 << "showDate"
                        << "" << QList<int>{} << none << "FrmDate" << 0;

        row("YWRZ") << 0 << "showComplex"
                    << "YWRZ" << fine << QList<int>{2, 2, 0, 0} << "frmYWLog" << 0;
        row("YWRZ-cheque-unused") << 0 << "showComplex"
                                  << "YWRZ" << QList<int>{4, 19, -1} << none << "frmYWLog" << 0;
        // Count A says 2 but list A has one entry, so reading the second is out of range.
        row("YWRZ-count-past-list") << 0 << "showComplex"
                                    << "YWRZ" << fine << QList<int>{1, 2, 0, 0} << "" << E9;
        // Count B is 5 with an empty list B, yet there is no error, because YWRZ does not look at
        // list B.
        row("YWRZ-list-B-unused") << 0 << "showComplex"
                                  << "YWRZ" << fine << QList<int>{0, 0, 0, 5} << "frmYWLog" << 0;
        row("YYRZ") << 0 << "showComplex"
                    << "YYRZ" << fine << QList<int>{2, 2, 1, 1} << "frmYYLog" << 0;
        // YYRZ does use the cheque length, so the -1 that YWRZ ignored is an error here.
        row("YYRZ-cheque-negative") << 0 << "showComplex"
                                    << "YYRZ" << QList<int>{4, 19, -1} << none << "" << E380;
        row("YYRZ-count-B-past-list") << 0 << "showComplex"
                                      << "YYRZ" << fine << QList<int>{0, 0, 0, 1} << "" << E9;
        row("HYRZ") << 0 << "showComplex"
                    << "HYRZ" << fine << QList<int>{2, 2, 0, 0} << "frmHYLog" << 0;
        // Only the clerk length and list A matter to HYRZ: two negative lengths and a count B past
        // its list pass, while the next row fails on the clerk length alone.
        row("HYRZ-account-and-cheque-unused")
            << 0 << "showComplex"
            << "HYRZ" << QList<int>{4, -1, -1} << QList<int>{0, 0, 0, 3} << "frmHYLog" << 0;
        row("HYRZ-clerk-negative") << 0 << "showComplex"
                                   << "HYRZ" << QList<int>{-1, 19, 8} << none << "" << E380;
        row("SJRZ") << 0 << "showComplex"
                    << "SJRZ" << fine << QList<int>{2, 2, 0, 0} << "frmSJLog" << 0;
        row("SJRZ-account-cheque-list-B-unused")
            << 0 << "showComplex"
            << "SJRZ" << QList<int>{4, -1, -1} << QList<int>{0, 0, 0, 3} << "frmSJLog" << 0;
        row("SJRZ-clerk-negative") << 0 << "showComplex"
                                   << "SJRZ" << QList<int>{-1, 0, 0} << none << "" << E380;
        row("SJRZ-count-past-list") << 0 << "showComplex"
                                    << "SJRZ" << fine << QList<int>{2, 3, 0, 0} << "" << E9;
        // Every length is negative and both counts exceed their empty lists, still without an
        // error: the code returns before any check.
        row("YZXCLRZ") << 0 << "showComplex"
                       << "YZXCLRZ" << QList<int>{-1, -1, -1} << QList<int>{0, 9, 0, 9} << "" << 0;
        // Three entries for a count of 2, because this dialog reads indexes 1 to count and skips
        // index 0. With only two entries, as in ZGSQRZ-index-0-unused, index 2 is past the end and
        // gives E9.
        row("ZGSQRZ") << 0 << "showComplex"
                      << "ZGSQRZ" << fine << QList<int>{3, 2, 0, 0} << "frmZGSQLog" << 0;
        // With a count of 0 no entry is read, so the empty list is accepted.
        row("ZGSQRZ-defaults") << 0 << "showComplex"
                               << "ZGSQRZ" << QList<int>{0, 0, 0} << none << "frmZGSQLog" << 0;
        row("ZGSQRZ-account-cheque-list-B-unused")
            << 0 << "showComplex"
            << "ZGSQRZ" << QList<int>{4, -1, -1} << QList<int>{0, 0, 0, 3} << "frmZGSQLog" << 0;
        row("ZGSQRZ-clerk-negative") << 0 << "showComplex"
                                     << "ZGSQRZ" << QList<int>{-1, 0, 0} << none << "" << E380;
        row("ZGSQRZ-index-0-unused") << 0 << "showComplex"
                                     << "ZGSQRZ" << fine << QList<int>{2, 2, 0, 0} << "" << E9;
        row("ZPGLRZ") << 0 << "showComplex"
                      << "ZPGLRZ" << fine << QList<int>{2, 2, 0, 0} << "frmZPGLLog" << 0;
        // The lists are the valid ones of the row above, so the error can only come from the
        // cheque length.
        row("ZPGLRZ-cheque-negative")
            << 0 << "showComplex"
            << "ZPGLRZ" << QList<int>{4, 19, -1} << QList<int>{2, 2, 0, 0} << "" << E380;
        row("PJSBRZ") << 0 << "showComplex"
                      << "PJSBRZ" << fine << QList<int>{2, 2, 1, 1} << "frmPJSBLog" << 0;
        // List A is in order and count B asks for 2 of 1 entries, which shows that PJSBRZ checks
        // list B as well.
        row("PJSBRZ-count-B-past-list") << 0 << "showComplex"
                                        << "PJSBRZ" << fine << QList<int>{2, 2, 1, 2} << "" << E9;
        // Under usermode 38 the same code opens another dialog that uses the account length alone:
        // the clerk and cheque lengths of -1 and the counts of 4 over empty lists go unnoticed.
        // The next row makes the account length negative and gets E380.
        row("PJSBRZ-profile-38") << 38 << "showComplex"
                                 << "PJSBRZ" << QList<int>{-1, 12, -1} << QList<int>{0, 4, 0, 4}
                                 << "frmChequeSeriesNo" << 0;
        row("PJSBRZ-profile-38-account-negative") << 38 << "showComplex"
                                                  << "PJSBRZ" << QList<int>{4, -1, 8} << none << "" << E380;
        row("SEALRESULTSTAT") << 0 << "showComplex"
                              << "SEALRESULTSTAT" << QList<int>{4, -1, -1} << QList<int>{0, 3, 0, 3}
                              << "frmSealResultStat" << 0;
        row("SEALRESULTSTAT-clerk-negative")
            << 0 << "showComplex"
            << "SEALRESULTSTAT" << QList<int>{-1, 0, 0} << none << "" << E380;
        // The dialog for other codes ignores the cheque length and both lists, but it does check
        // the account length, as other-code-account-negative shows.
        row("other-code") << 0 << "showComplex"
                          << "PTFHRZ" << QList<int>{4, 19, -1} << QList<int>{0, 3, 0, 3} << "frmPTFHLog" << 0;
        row("wrong-case-is-other") << 0 << "showComplex"
                                   << "yWRZ" << fine << none << "frmPTFHLog" << 0;
        row("empty-code-is-other") << 0 << "showComplex"
                                   << "" << fine << none << "frmPTFHLog" << 0;
        // The blank at the end is not trimmed, so this is not SJRZ.
        row("padded-code-is-other") << 0 << "showComplex"
                                    << "SJRZ " << fine << none << "frmPTFHLog" << 0;
        row("other-code-account-negative") << 0 << "showComplex"
                                           << "PTFHRZ" << QList<int>{4, -1, 0} << none << "" << E380;

        // showComplexEx raises no error for negative lengths, even when its dialog opens.
        row("YJREQLOG") << 0 << "showComplexEx"
                        << "YJREQLOG" << QList<int>{-1, -1, -1} << none << "frmYjReqLog" << 0;
        row("yjreqlog") << 0 << "showComplexEx"
                        << "yjreqlog" << QList<int>{4, 19, 4} << none << "frmYjReqLog" << 0;
        row("YJREQ") << 0 << "showComplexEx"
                     << "YJREQ" << QList<int>{4, 19, 4} << none << "" << 0;
        // A code that showComplex knows means nothing to showComplexEx, which returns without a
        // dialog or an error.
        row("Ex-YWRZ") << 0 << "showComplexEx"
                       << "YWRZ" << QList<int>{-1, -1, -1} << none << "" << 0;
    }

    void everyMemberAndCodeOpensItsDialog()
    {
        QFETCH(int, usermode);
        QFETCH(QString, member);
        QFETCH(QString, code);
        QFETCH(QList<int>, lengths);
        QFETCH(QList<int>, lists);
        QFETCH(QString, dialog);
        QFETCH(int, error);
        // Made before the component object and kept until the end of the case, so that the whole
        // case runs under the usermode of its row.
        TestConfig cfg(DialogDriver::sealIni(usermode, 0, m_branches->path()));
        std::unique_ptr<QObject> t(tarnex::createObject(QStringLiteral("CTarnex")));

        // The handler must be armed before the call. Confirming with cmdOK is what stores a
        // filter; the comparison with kEarlier makes sure of that starting text before the real
        // call.
        DialogDriver::drive([](QWidget *d) { DialogDriver::click(d, "cmdOK"); });
        QVERIFY(QMetaObject::invokeMethod(t.get(), "showComplexEx", Q_ARG(QString, "YJREQLOG")));
        QCOMPARE(t->property("SQLStr").toString(), kEarlier);

        // Kept in a variable because constData points into it during the calls below.
        const QByteArray name = member.toLatin1();
        bool called = false;
        QStringList opened;
        {
            // The recorder lives only in this block: it starts after the preparing call, whose
            // dialog it must not close, and its timer stops before the checks.
            ModalRecorder recorder;
            if (member == QLatin1String("showComplex"))
                called = QMetaObject::invokeMethod(
                    t.get(), "showComplex", Q_ARG(QString, code), Q_ARG(QList<qint16>, ids(lists[0])),
                    Q_ARG(QStringList, names(lists[0])), Q_ARG(QList<qint16>, ids(lists[2])),
                    Q_ARG(QStringList, names(lists[2])), Q_ARG(qint32, lists[1]), Q_ARG(qint32, lists[3]),
                    Q_ARG(qint32, lengths[0]), Q_ARG(qint32, lengths[1]), Q_ARG(qint32, lengths[2]));
            else if (member == QLatin1String("showComplexEx"))
                called = QMetaObject::invokeMethod(t.get(), "showComplexEx", Q_ARG(QString, code),
                                                   Q_ARG(qint32, lengths[0]), Q_ARG(qint32, lengths[1]),
                                                   Q_ARG(qint32, lengths[2]));
            else if (lengths.isEmpty())
                called = QMetaObject::invokeMethod(t.get(), name.constData());
            else
                called = QMetaObject::invokeMethod(t.get(), name.constData(), Q_ARG(qint32, lengths[0]));
            // Copied out before the recorder goes at the end of the block.
            opened = recorder.seen();
        }
        // False means that no method with this name and these argument types was found; an error
        // inside the member shows in LastErrorNumber instead.
        QVERIFY(called);
        // The whole list is compared, so a second dialog after the expected one fails too.
        QCOMPARE(opened, dialog.isEmpty() ? QStringList() : QStringList{dialog});
        QCOMPARE(t->property("LastErrorNumber").toInt(), error);
        // A dialog that closed without OK leaves the empty text; no dialog leaves the earlier filter.
        QCOMPARE(t->property("SQLStr").toString(), dialog.isEmpty() ? kEarlier : QString());
        // The recorder sees modal windows only; a window left open without being modal is caught
        // here.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }
};

// The generated main runs the data function once and then the test once for each of its rows.
QTEST_MAIN(CTarnexRoutingTest)
#include "CTarnexRoutingTest.moc"
