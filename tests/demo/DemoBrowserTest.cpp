// The demo window as a log browser: column titles, reading on demand, sorting by a header, copying, the CSV
// and PDF exports, running a query again, the statistics chart, the status bar and the outcome lines.
#include "DemoDatabase.h"
#include "DemoSample.h"
#include "DemoWindow.h"
#include "HostQuery.h"
#include "PagedSqlModel.h"
#include "QtTranslations.h"
#include "QueryKind.h"
#include "ResultExport.h"
#include "StatisticsChart.h"

#include "db/DbConnection.h"
#include "support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QtTest/QtTest>

#include <map>
#include <memory>
#include <set>

namespace {

// Rows of the demo file read past the demo's own code, as texts.
QList<QStringList> readRows(const QString &file, const QString &sql)
{
    QList<QStringList> rows;
    DemoSample::read(file, sql, [&rows](const QSqlRecord &record) {
        QStringList row;
        for (int i = 0; i < record.count(); ++i)
            row.append(record.value(i).toString());
        rows.append(row);
    });
    return rows;
}

// The statistics statement in its form for the embedded database: the columns, joins and conditions of the
// default form, the percentage with two decimals and a per cent sign.
const char kStatisticsSqlite[] =
    "SELECT 1 AS id, HY.wdh, TotalPj.opcode, TotalPj.total, PassedPj.passed, TotalPj.total - PassedPj.passed "
    "AS NotPassed,  printf('%.2f', PassedPj.passed * 100.0 / TotalPj.total) || '%' AS percent, '1980-01-01' "
    "AS "
    "BeginDate, '3000-01-01' AS EndDate  FROM (SELECT COUNT(chequeno) AS total, opcode From pjsblog  WHERE "
    "opresult IN (0, 1, 4, 5) AND opdate BETWEEN '1980-01-01' AND '3000-01-01' GROUP BY opcode) TotalPj  "
    "INNER "
    "JOIN (SELECT COUNT(chequeno) AS passed, opcode From pjsblog  WHERE opresult IN (0, 4) AND opdate "
    "BETWEEN "
    "'1980-01-01' AND '3000-01-01' GROUP BY opcode) PassedPj ON TotalPj.opcode = PassedPj.opcode  INNER JOIN "
    "HY "
    "ON TotalPj.opcode = HY.HYDH";

QueryKind call(const char *member, const char *argument = nullptr)
{
    QStringList args{QLatin1String(member)};
    if (argument)
        args.append(QLatin1String(argument));
    return *QueryKind::fromArguments(args);
}

void clickOk(QWidget *dialog)
{
    auto *ok = dialog->findChild<QAbstractButton *>(QStringLiteral("BtnOk"));
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
}

void typeAndEnter(QWidget *dialog, const char *field, const QString &typed)
{
    auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(field));
    QVERIFY2(edit, field);
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
}

void clickHeader(QTableView *table, int section)
{
    QHeaderView *header = table->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

int columnNamed(const PagedSqlModel &model, const char *name)
{
    return int(model.columnNames().indexOf(QLatin1String(name)));
}

} // namespace

class DemoBrowserTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void columnsHaveTitlesAndRowsAreReadAsTheViewScrolls();
    void headerClickSortsAndCtrlCCopiesTheSelection();
    void exportsWriteEveryRowToCsvAndPdf();
    void stoppedExportLeavesNoFileAndFieldsAreQuotedWhereNeeded();
    void lastConditionsRunAgainAndEveryOutcomeIsReported();
    void statisticsShowTheirRowsAndAChartPerOperator();
    void statusBarKeepsTheFolderAfterTheMenu();
    void messageBoxButtonsReadChinese();

private:
    QTableView *table() const { return m_window->findChild<QTableView *>(QStringLiteral("rows")); }
    PagedSqlModel *model() const { return qobject_cast<PagedSqlModel *>(table()->model()); }
    QLabel *status() const { return m_window->findChild<QLabel *>(QStringLiteral("status")); }
    /// Every business log row: the YWRZ dialog confirmed without conditions.
    void showBusinessLog();

    QTemporaryDir m_dir;
    std::unique_ptr<DemoDatabase> m_demo;
    std::unique_ptr<DemoWindow> m_window;
};

void DemoBrowserTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    m_demo = DemoSample::prepare(m_dir.path(), &error);
    QVERIFY2(m_demo, qPrintable(error));
}

void DemoBrowserTest::init()
{
    m_window = std::make_unique<DemoWindow>(m_demo->folder());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void DemoBrowserTest::cleanup()
{
    m_window.reset();
}

void DemoBrowserTest::showBusinessLog()
{
    ModalDriver::onNextModal(clickOk);
    m_window->runQuery(call("showComplex", "YWRZ"));
    QVERIFY(ModalDriver::reactivate(m_window.get()));
    QCOMPARE(status()->text(), QStringLiteral("共 400 行"));
}

void DemoBrowserTest::columnsHaveTitlesAndRowsAreReadAsTheViewScrolls()
{
    showBusinessLog();
    PagedSqlModel *rows = model();
    QCOMPARE(rows->rowCount(), 400);
    const int accno = columnNamed(*rows, "ACCNO");
    QVERIFY(accno >= 0);
    QCOMPARE(rows->headerData(accno, Qt::Horizontal).toString(), QStringLiteral("帐号"));
    QCOMPARE(rows->headerData(accno, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("ACCNO"));
    QCOMPARE(rows->headerData(columnNamed(*rows, "Opdate"), Qt::Horizontal).toString(),
             QStringLiteral("日期"));
    // The last column takes the rest of the width; the others fit their contents.
    QVERIFY(table()->horizontalHeader()->stretchLastSection());
    QVERIFY(table()->columnWidth(accno) >=
            table()->fontMetrics().horizontalAdvance(QStringLiteral("6222000000000000000")));

    // One page is read for the first screen, the last page for the end; the middle is never read.
    QVERIFY2(rows->pagesRead() <= 1, qPrintable(QString::number(rows->pagesRead())));
    table()->scrollToBottom();
    QApplication::processEvents();
    QVERIFY2(rows->pagesRead() <= 2, qPrintable(QString::number(rows->pagesRead())));
    const QList<QStringList> last =
        readRows(m_demo->databasePath(), QStringLiteral("select ID from ywlog order by ID desc limit 1"));
    QCOMPARE(rows->index(399, columnNamed(*rows, "ID")).data().toString(), last.value(0).value(0));
}

void DemoBrowserTest::headerClickSortsAndCtrlCCopiesTheSelection()
{
    showBusinessLog();
    PagedSqlModel *rows = model();
    const int accno = columnNamed(*rows, "ACCNO");
    clickHeader(table(), accno);
    QCOMPARE(rows->sortColumn(), QStringLiteral("ACCNO"));
    QCOMPARE(rows->sortOrder(), Qt::AscendingOrder);
    const QList<QStringList> ascending = readRows(
        m_demo->databasePath(), QStringLiteral("select ID, ACCNO, OPTYPE from ywlog order by ACCNO, ID"));
    QCOMPARE(rows->index(0, accno).data().toString(), ascending.first().at(1));
    QCOMPARE(rows->index(399, accno).data().toString(), ascending.last().at(1));
    clickHeader(table(), accno);
    QCOMPARE(rows->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(rows->index(0, accno).data().toString(), ascending.last().at(1));

    // Sorted by the first column again: the order the rows were written in, which a hand-made table checks.
    clickHeader(table(), 0);
    clickHeader(table(), 0);
    QCOMPARE(rows->sortColumn(), QStringLiteral("ID"));
    QCOMPARE(rows->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(rows->index(0, 0).data().toString(), QStringLiteral("400"));

    // Two rows picked with the mouse, copied with Ctrl+C.
    table()->setFocus();
    const QRect first = table()->visualRect(rows->index(0, 0));
    const QRect third = table()->visualRect(rows->index(2, 0));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::ControlModifier, third.center());
    QApplication::clipboard()->clear();
    QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(u'\n');
    QCOMPARE(lines.size(), 4); // the titles, two rows and the end of the last line
    QVERIFY(lines.at(3).isEmpty());
    QCOMPARE(lines.at(0).split(u'\t').at(0), QStringLiteral("序号"));
    const QStringList fields = lines.at(1).split(u'\t');
    QCOMPARE(fields.size(), rows->columnCount());
    QCOMPARE(fields.at(0), QStringLiteral("400"));
    QCOMPARE(lines.at(2).split(u'\t').at(0), QStringLiteral("398"));
    // An account number is a text a spreadsheet keeps whole.
    QCOMPARE(fields.at(accno), QStringLiteral("=\"") + rows->index(0, accno).data().toString() + u'"');
}

void DemoBrowserTest::exportsWriteEveryRowToCsvAndPdf()
{
    showBusinessLog();
    const QString csv = QDir(m_dir.path()).filePath(QStringLiteral("rows.csv"));
    const QString pdf = QDir(m_dir.path()).filePath(QStringLiteral("rows.pdf"));
    for (const auto &[button, file] :
         {std::pair{"exportCsvButton", csv}, std::pair{"exportPdfButton", pdf}}) {
        auto *tool = m_window->findChild<QToolButton *>(QLatin1String(button));
        QVERIFY2(tool && tool->isEnabled(), button);
        ModalDriver::onNextModal([file = file](QWidget *dialog) {
            QTimer::singleShot(5000, dialog, &QWidget::close); // a failed step must not hold the test
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            QVERIFY(name && buttons);
            // Pasted rather than typed: typing a path opens the completer's list, which takes the Enter.
            name->setFocus();
            name->selectAll();
            QApplication::clipboard()->setText(file);
            QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(name->text(), file);
            QTest::mouseClick(buttons->buttons().first(), Qt::LeftButton);
        });
        QTest::mouseClick(tool, Qt::LeftButton);
        QVERIFY(ModalDriver::reactivate(m_window.get()));
        QVERIFY2(status()->text().contains(QStringLiteral("已导出到 ") + file), qPrintable(status()->text()));
    }

    QFile csvFile(csv);
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = csvFile.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 402); // the titles, 400 rows, the end of the last line
    QCOMPARE(lines.first().split(u',').mid(0, 3), (QStringList{"序号", "网点号", "帐号"}));
    const QList<QStringList> expected =
        readRows(m_demo->databasePath(),
                 QStringLiteral(
                     "select ID, wdh, ACCNO, YJKNUMBER, Opcode, OpName, OPTYPE, Opdate, Optime from ywlog"));
    // The number column as it stands, every other cell as a spreadsheet is to read it.
    auto asWritten = [](const QStringList &row) {
        QStringList cells;
        for (int i = 0; i < row.size(); ++i)
            cells.append(ResultExport::spreadsheetText(row.at(i), i == 0));
        return ResultExport::csvLine(cells).chopped(2);
    };
    QCOMPARE(lines.at(1), asWritten(expected.first()));
    QCOMPARE(lines.at(400), asWritten(expected.last()));

    QFile pdfFile(pdf);
    QVERIFY(pdfFile.open(QIODevice::ReadOnly));
    const QByteArray report = pdfFile.readAll();
    QVERIFY(report.startsWith("%PDF-"));
    // 400 rows do not fit on one landscape page.
    QVERIFY2(report.count("/Type /Page\n") + report.count("/Type /Page\r") + report.count("/Type /Page ") >=
                     3 ||
                 report.count("/Type /Page") - report.count("/Type /Pages") >= 3,
             "fewer than three pages");
}

void DemoBrowserTest::stoppedExportLeavesNoFileAndFieldsAreQuotedWhereNeeded()
{
    PagedSqlModel rows;
    QString error;
    std::unique_ptr<db::DbConnection> connection = HostQuery::open(&error);
    QVERIFY2(connection, qPrintable(error));
    QVERIFY(rows.setStatement(std::move(connection),
                              QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n "
                                             "where x < 1200) select x as ID, 'a,b \"c\"' as OpName from n"),
                              QStringLiteral("ywlog")));
    QCOMPARE(rows.rowCount(), 1200);
    for (const bool pdf : {false, true}) {
        const QString file =
            QDir(m_dir.path()).filePath(pdf ? QStringLiteral("stopped.pdf") : QStringLiteral("stopped.csv"));
        QList<int> told;
        const ResultExport::Progress stopAtThousand = [&told](int written) {
            told.append(written);
            return written < 1000;
        };
        const bool written = pdf ? ResultExport::writePdf(rows, QStringLiteral("q"), QStringLiteral("f"),
                                                          file, &error, stopAtThousand)
                                 : ResultExport::writeCsv(rows, file, &error, stopAtThousand);
        QVERIFY(!written);
        QCOMPARE(error, ResultExport::stoppedText());
        QCOMPARE(told, (QList<int>{500, 1000}));
        QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
    }

    const QString csv = QDir(m_dir.path()).filePath(QStringLiteral("quoted.csv"));
    QVERIFY(ResultExport::writeCsv(rows, csv, &error));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.at(0), QByteArray("\xEF\xBB\xBF序号,柜员姓名\r"));
    QCOMPARE(lines.at(1), QByteArray("1,\"a,b \"\"c\"\"\"\r"));
    QCOMPARE(lines.size(), 1202);
}

void DemoBrowserTest::lastConditionsRunAgainAndEveryOutcomeIsReported()
{
    QSignalSpy outcomes(m_window.get(), &DemoWindow::queryFinished);
    auto *rerun = m_window->findChild<QToolButton *>(QStringLiteral("rerunButton"));
    QVERIFY(rerun && !rerun->isEnabled());

    // Started from the window's button, as an operator does.
    auto *button = m_window->findChild<QAbstractButton *>(QStringLiteral("query_showAcc"));
    QVERIFY(button);
    ModalDriver::onNextModal([](QWidget *d) { typeAndEnter(d, "txtAcc", QStringLiteral("201*")); });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(ModalDriver::reactivate(m_window.get()));
    QCOMPARE(outcomes.size(), 1);
    const int found =
        int(readRows(m_demo->databasePath(), QStringLiteral("select ID from ywlog where ACCNO like '201%'"))
                .size());
    QCOMPARE(outcomes.at(0).at(0).toString(),
             QStringLiteral("showAcc 19: SQLStr=[ Where AccNo like '201%'] 共 %1 行").arg(found));

    // Cancelled: the window says so in Chinese; the remembered conditions stay.
    ModalDriver::onNextModal(
        [](QWidget *d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape); });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(ModalDriver::reactivate(m_window.get()));
    QCOMPARE(outcomes.size(), 2);
    QCOMPARE(outcomes.at(1).at(0).toString(), QStringLiteral("showAcc 19: SQLStr=[] 已取消"));
    QCOMPARE(m_window->rememberedFilter(call("showAcc", "19")), QStringLiteral(" Where AccNo like '201%'"));
    QVERIFY(!m_window->rememberedFilter(call("showDate")));

    QVERIFY(rerun->isEnabled());
    QTest::mouseClick(rerun, Qt::LeftButton);
    QCOMPARE(outcomes.size(), 3);
    QCOMPARE(outcomes.at(2).at(0).toString(),
             QStringLiteral("showAcc 19: SQLStr=[ Where AccNo like '201%'] 共 %1 行").arg(found));
    QCOMPARE(model()->rowCount(), found);
}

void DemoBrowserTest::statisticsShowTheirRowsAndAChartPerOperator()
{
    const QueryKind statistics = call("showComplex", "SEALRESULTSTAT");
    m_window->showFilter(statistics, QString::fromUtf8(kStatisticsSqlite));
    QVERIFY2(status()->text().startsWith(QStringLiteral("共 ")), qPrintable(status()->text()));

    // Per operator, read past the statement: all recognised cheques and the passed ones.
    std::map<QString, std::pair<int, int>> expected; // opcode -> total, passed
    for (const QStringList &r :
         readRows(m_demo->databasePath(), QStringLiteral("select p.opcode, p.opresult from pjsblog p "
                                                         "join HY on HY.HYDH = p.opcode"))) {
        const int result = r.at(1).toInt();
        if (result == 0 || result == 1 || result == 4 || result == 5)
            ++expected[r.at(0)].first;
        if (result == 0 || result == 4)
            ++expected[r.at(0)].second;
    }
    for (auto it = expected.begin(); it != expected.end();)
        it = it->second.second == 0 ? expected.erase(it) : std::next(it);

    PagedSqlModel *rows = model();
    QCOMPARE(rows->rowCount(), int(expected.size()));
    QCOMPARE(rows->headerData(columnNamed(*rows, "percent"), Qt::Horizontal).toString(),
             QStringLiteral("通过率"));
    auto *chart = m_window->findChild<StatisticsChart *>();
    QVERIFY(chart && chart->isVisible());
    QCOMPARE(chart->categories().size(), rows->rowCount());
    std::set<QString> percentages;
    for (int r = 0; r < rows->rowCount(); ++r) {
        const QString opcode = rows->index(r, columnNamed(*rows, "opcode")).data().toString();
        const auto [total, passed] = expected.at(opcode);
        const QString percent = QString::number(passed * 100.0 / total, 'f', 2) + u'%';
        QCOMPARE(rows->index(r, columnNamed(*rows, "percent")).data().toString(), percent);
        QCOMPARE(chart->categories().at(r), opcode + QStringLiteral(" (") + percent + u')');
        QCOMPARE(chart->passed().at(r), qreal(passed));
        QCOMPARE(chart->notPassed().at(r), qreal(total - passed));
        percentages.insert(percent);
    }
    // The sample rows give a chart worth looking at: several operators, different rates.
    QVERIFY2(rows->rowCount() >= 5 && percentages.size() >= 4,
             qPrintable(QString::number(percentages.size())));

    // Another query hides the chart again.
    ModalDriver::onNextModal(clickOk);
    m_window->runQuery(call("showComplex", "YWRZ"));
    QVERIFY(ModalDriver::reactivate(m_window.get()));
    QVERIFY(!chart->isVisible());
}

void DemoBrowserTest::statusBarKeepsTheFolderAfterTheMenu()
{
    auto *folder = m_window->statusBar()->findChild<QLabel *>(QStringLiteral("folder"));
    QVERIFY(folder);
    QCOMPARE(folder->text(), QStringLiteral("演示目录: ") + m_demo->folder());
    QMenu *menu = m_window->menuBar()->actions().first()->menu();
    QVERIFY(menu);
    // Opened with the mouse, moved over its entries (each sends its status tip), closed with Esc.
    const QRect title = m_window->menuBar()->actionGeometry(m_window->menuBar()->actions().first());
    QTest::mouseClick(m_window->menuBar(), Qt::LeftButton, Qt::NoModifier, title.center());
    QTRY_VERIFY(menu->isVisible());
    for (QAction *a : menu->actions().mid(0, 4))
        if (!a->isSeparator())
            QTest::mouseMove(menu, menu->actionGeometry(a).center());
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    QVERIFY(folder->isVisible());
    QCOMPARE(folder->text(), QStringLiteral("演示目录: ") + m_demo->folder());
}

void DemoBrowserTest::messageBoxButtonsReadChinese()
{
    QVERIFY2(QtTranslations::install(*QCoreApplication::instance()), "qt6-translations-l10n is missing");
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示信息"), QStringLiteral("是否继续？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    QVERIFY(box.button(QMessageBox::Ok)->text().startsWith(QStringLiteral("确定")));
    QVERIFY(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")));
    QVERIFY(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("否")));
    QVERIFY(box.button(QMessageBox::Cancel)->text().startsWith(QStringLiteral("取消")));
}

QTEST_MAIN(DemoBrowserTest)
#include "DemoBrowserTest.moc"
