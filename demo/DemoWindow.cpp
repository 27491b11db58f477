#include "DemoWindow.h"

#include "HostQuery.h"
#include "PagedSqlModel.h"
#include "ReportPreview.h"
#include "ResultColumns.h"
#include "ResultExport.h"
#include "StatisticsChart.h"

#include "db/DbConnection.h"

#include <tarnex/CSysCfg.h>
#include <tarnex/CTarnex.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

struct Profile
{
    const char *caption;
    const char *mode; // [USER] MODE
};

// The bank profiles whose dialogs differ, selectable while the demo runs.
const Profile kProfiles[] = {
    {"普通银行 (0)", "普通银行"},         {"票据流水号查询 (38)", "PROFILE38"},
    {"行员代码或姓名 (39)", "PROFILE39"}, {"必须输入条件 (54)", "PROFILE54"},
    {"包含子机构 (65)", "PROFILE65"},
};

QPlainTextEdit *readOnlyText(int lines, QWidget *parent)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    const QFontMetrics fm(edit->font());
    edit->setFixedHeight(fm.lineSpacing() * lines + 2 * edit->frameWidth() + 8);
    return edit;
}

// The dictionary a result's column titles come from.
QString dictionaryOf(const QueryKind &kind)
{
    return kind.isStatistics() ? QStringLiteral("SEALRESULTSTAT") : kind.table;
}

} // namespace

DemoWindow::DemoWindow(const QString &folder, QWidget *parent)
    : QMainWindow(parent), m_tarnex(std::make_unique<CTarnex>())
{
    setObjectName(QStringLiteral("DemoWindow"));
    setWindowTitle(QStringLiteral("Tarnex 日志查询演示"));

    auto *central = new QWidget(this);
    auto *columns = new QHBoxLayout(central);

    auto *buttons = new QVBoxLayout;
    auto *simple = new QGroupBox(QStringLiteral("单项查询"), central);
    auto *simpleLayout = new QVBoxLayout(simple);
    auto *logs = new QGroupBox(QStringLiteral("日志查询"), central);
    auto *logsLayout = new QVBoxLayout(logs);
    QMenu *menu = menuBar()->addMenu(QStringLiteral("查询(&Q)"));
    for (const QueryKind &kind : QueryKind::all()) {
        const bool isSimple = kind.isSimple() || kind.member == QueryKind::Member::showDate;
        auto *button = new QPushButton(kind.caption, isSimple ? simple : logs);
        button->setObjectName(QStringLiteral("query_") + kind.memberName() + kind.code);
        button->setToolTip(kind.callText());
        button->setAutoDefault(false);
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("印鉴卡申请日志")) +
                                40);
        (isSimple ? simpleLayout : logsLayout)->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, kind] { runQuery(kind); });
        if (kind.member == QueryKind::Member::showComplex && kind.code == QLatin1String("YWRZ"))
            menu->addSeparator();
        menu->addAction(kind.caption + QLatin1Char('\t') + kind.callText(), this,
                        [this, kind] { runQuery(kind); });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("退出(&X)"), this, &QWidget::close);
    buttons->addWidget(simple);
    buttons->addWidget(logs);
    buttons->addStretch();
    columns->addLayout(buttons);

    auto *right = new QVBoxLayout;
    auto *form = new QFormLayout;
    m_call = new QLabel(central);
    m_call->setObjectName(QStringLiteral("call"));
    m_sqlStr = readOnlyText(2, central);
    m_sqlStr->setObjectName(QStringLiteral("sqlStr"));
    m_statement = readOnlyText(3, central);
    m_statement->setObjectName(QStringLiteral("statement"));
    m_status = new QLabel(central);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setWordWrap(true);
    form->addRow(QStringLiteral("调用:"), m_call);
    form->addRow(QStringLiteral("SQLStr:"), m_sqlStr);
    form->addRow(QStringLiteral("查询语句:"), m_statement);
    form->addRow(QStringLiteral("结果:"), m_status);
    right->addLayout(form);

    auto *split = new QSplitter(Qt::Horizontal, central);
    m_model = new PagedSqlModel(this);
    m_table = new QTableView(split);
    m_table->setObjectName(QStringLiteral("rows"));
    m_table->setModel(m_model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Columns fit the rows of the first page: more would read pages nobody looks at.
    m_table->horizontalHeader()->setResizeContentsPrecision(PagedSqlModel::kPageRows - 1);
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->setSortingEnabled(true);
    auto *copy = new QAction(QStringLiteral("复制"), m_table);
    copy->setObjectName(QStringLiteral("copy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, [this] { copySelection(true); });
    m_table->addAction(copy);
    auto *copyBare = new QAction(QStringLiteral("复制 (不含标题)"), m_table);
    copyBare->setObjectName(QStringLiteral("copyWithoutTitles"));
    copyBare->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copyBare->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copyBare, &QAction::triggered, this, [this] { copySelection(false); });
    m_table->addAction(copyBare);
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_chart = new StatisticsChart(split);
    m_chart->hide();
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    right->addWidget(split, 1);
    columns->addLayout(right, 1);
    setCentralWidget(central);

    QToolBar *bar = addToolBar(QStringLiteral("设置"));
    bar->setObjectName(QStringLiteral("tools"));
    bar->setMovable(false);
    bar->addWidget(new QLabel(QStringLiteral(" 银行类型: "), bar));
    m_profile = new QComboBox(bar);
    m_profile->setObjectName(QStringLiteral("profile"));
    for (const Profile &p : kProfiles)
        m_profile->addItem(QString::fromUtf8(p.caption), QString::fromUtf8(p.mode));
    const int current = m_profile->findData(
        m_tarnex->config().GetINIData(QStringLiteral("USER"), QStringLiteral("MODE"),
                                      QStringLiteral("普通银行"), QStringLiteral("SEAL.INI")));
    m_profile->setCurrentIndex(current < 0 ? 0 : current);
    connect(m_profile, &QComboBox::activated, this, &DemoWindow::changeProfile);
    bar->addWidget(m_profile);
    bar->addSeparator();
    m_rerun = bar->addAction(QStringLiteral("重新执行"), this, &DemoWindow::rerun);
    m_rerun->setObjectName(QStringLiteral("rerun"));
    m_rerun->setToolTip(QStringLiteral("不打开对话框, 用这种查询上一次的条件再查一次"));
    m_csv = bar->addAction(QStringLiteral("导出 CSV"), this, [this] { chooseExport(false); });
    m_csv->setObjectName(QStringLiteral("exportCsv"));
    m_pdf = bar->addAction(QStringLiteral("导出 PDF 报表"), this, [this] { chooseExport(true); });
    m_pdf->setObjectName(QStringLiteral("exportPdf"));
    m_print = bar->addAction(QStringLiteral("打印预览"), this, &DemoWindow::printPreview);
    m_print->setObjectName(QStringLiteral("print"));
    for (QAction *a : {m_rerun, m_csv, m_pdf, m_print})
        bar->widgetForAction(a)->setObjectName(a->objectName() + QStringLiteral("Button"));

    // A widget of the status bar, not a temporary message: the status tips of the menu's entries would
    // clear a message for good.
    m_folder = new QLabel(QStringLiteral("演示目录: ") + folder, this);
    m_folder->setObjectName(QStringLiteral("folder"));
    statusBar()->addWidget(m_folder, 1);
    setStatus(QStringLiteral("请选择一种查询"), false);
    updateActions();
    resize(1280, 760);
}

DemoWindow::~DemoWindow() = default;

void DemoWindow::runQuery(const QueryKind &kind)
{
    m_current = kind;
    m_call->setText(kind.callText());
    // Nothing of the previous query stays under the dialog of this one.
    m_sqlStr->clear();
    m_statement->clear();
    m_model->clear();
    m_chart->clear();
    m_chart->hide();
    updateActions();
    setStatus(QStringLiteral("查询对话框已打开…"), false);
    kind.invoke(*m_tarnex);
    showOutcome(kind);
    finish(kind);
}

void DemoWindow::rerun()
{
    if (!m_current)
        return;
    const std::optional<QString> filter = rememberedFilter(*m_current);
    if (!filter)
        return;
    m_call->setText(m_current->callText() + QStringLiteral(" (重新执行)"));
    showFilter(*m_current, *filter);
    finish(*m_current);
}

void DemoWindow::finish(const QueryKind &kind)
{
    updateActions();
    emit queryFinished(kind.callText() + QStringLiteral(": SQLStr=[") + lastFilter() + QStringLiteral("] ") +
                       lastOutcome());
}

std::optional<QString> DemoWindow::rememberedFilter(const QueryKind &kind) const
{
    const auto found = m_remembered.find(kind.callText());
    if (found == m_remembered.end())
        return std::nullopt;
    return found.value();
}

QString DemoWindow::lastFilter() const
{
    return m_sqlStr->toPlainText();
}

QString DemoWindow::lastOutcome() const
{
    return m_status->text();
}

void DemoWindow::showOutcome(const QueryKind &kind)
{
    const QString filter = m_tarnex->SQLStr();
    m_sqlStr->setPlainText(filter);
    if (const auto &error = m_tarnex->lastError()) {
        setStatus(QStringLiteral("错误 %1 (%2): %3")
                      .arg(error->number())
                      .arg(error->source(), error->description()),
                  true);
        return;
    }
    if (kind.member == QueryKind::Member::showComplex && kind.code == QLatin1String("YZXCLRZ")) {
        setStatus(QStringLiteral("这种日志不打开查询对话框, SQLStr 保持上一次的值"), false);
        return;
    }
    if (filter.isEmpty()) {
        setStatus(QStringLiteral("已取消"), false);
        return;
    }
    m_remembered.insert(kind.callText(), filter);
    showFilter(kind, filter);
}

void DemoWindow::showFilter(const QueryKind &kind, const QString &filter)
{
    m_current = kind; // the report names the log shown
    m_sqlStr->setPlainText(filter);
    showRows(kind, kind.statement(filter));
}

void DemoWindow::showRows(const QueryKind &kind, const QString &statement)
{
    m_statement->setPlainText(statement);
    m_chart->clear();
    m_chart->hide();
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    QString error;
    std::unique_ptr<db::DbConnection> connection = HostQuery::open(&error);
    if (!connection || !m_model->setStatement(std::move(connection), statement, dictionaryOf(kind))) {
        setStatus(QStringLiteral("数据库错误: ") + (error.isEmpty() ? m_model->error() : error), true);
        updateActions();
        return;
    }
    ResultColumns::fit(*m_table, *m_model);
    if (kind.isStatistics()) {
        m_chart->setRows(*m_model, m_model->columnNames());
        m_chart->show();
    }
    setStatus(QStringLiteral("共 %1 行").arg(m_model->rowCount()), false);
    updateActions();
}

void DemoWindow::setStatus(const QString &text, bool failure)
{
    m_status->setText(text);
    m_status->setStyleSheet(failure ? QStringLiteral("color: #b00020;") : QString());
}

void DemoWindow::updateActions()
{
    m_rerun->setEnabled(m_current && rememberedFilter(*m_current).has_value());
    const bool rows = m_model->columnCount() > 0;
    m_csv->setEnabled(rows);
    m_pdf->setEnabled(rows);
    m_print->setEnabled(rows);
}

void DemoWindow::copySelection(bool withTitles)
{
    const QModelIndexList selection = m_table->selectionModel()->selectedIndexes();
    if (selection.isEmpty())
        return;
    QApplication::clipboard()->setText(ResultExport::selectionAsTsv(*m_model, selection, withTitles));
}

ResultExport::Heading DemoWindow::reportHeading() const
{
    ResultExport::Heading heading = ResultExport::headingFor(
        *m_model, m_current ? m_current->caption : QString(), m_call->text(), lastFilter());
    if (!m_chart->isHidden()) // shown with the statistics, also in a window not on the screen
        heading.chart = [chart = m_chart](QPainter &painter, const QRectF &target) {
            chart->render(painter, target);
        };
    return heading;
}

void DemoWindow::printPreview()
{
    if (m_model->columnCount() > 0)
        ReportPreview::exec(this, *m_model, reportHeading());
}

bool DemoWindow::exportCsv(const QString &file)
{
    return exportTo(file, [this, &file](QString *error, const ResultExport::Progress &progress) {
        return ResultExport::writeCsv(*m_model, file, error, progress);
    });
}

bool DemoWindow::exportPdf(const QString &file)
{
    return exportTo(file, [this, &file](QString *error, const ResultExport::Progress &progress) {
        return ResultExport::writePdf(*m_model, reportHeading(), file, error, progress);
    });
}

bool DemoWindow::exportTo(const QString &file,
                          const std::function<bool(QString *, const ResultExport::Progress &)> &write)
{
    // A log of millions of rows takes a while: the window shows how far it got and can stop it.
    QProgressDialog progress(QStringLiteral("正在导出到 %1 …").arg(file), QStringLiteral("取消"), 0,
                             m_model->rowCount(), this);
    progress.setObjectName(QStringLiteral("exportProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setValue(0);
    QString error;
    const bool ok = write(&error, [&progress](int rows) {
        progress.setValue(rows);
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.reset();
    if (!ok) {
        setStatus(error == ResultExport::stoppedText() ? error : QStringLiteral("导出失败: ") + error,
                  error != ResultExport::stoppedText());
        return false;
    }
    setStatus(QStringLiteral("共 %1 行, 已导出到 %2").arg(m_model->rowCount()).arg(file), false);
    return true;
}

void DemoWindow::chooseExport(bool pdf)
{
    // Qt's own file dialog: the same on every desktop, and one a test can answer.
    QFileDialog dialog(this, pdf ? QStringLiteral("导出 PDF 报表") : QStringLiteral("导出 CSV"));
    dialog.setObjectName(QStringLiteral("exportDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("CSV (*.csv)"));
    dialog.setDefaultSuffix(pdf ? QStringLiteral("pdf") : QStringLiteral("csv"));
    if (m_current)
        dialog.selectFile(m_current->callText().replace(u' ', u'-'));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    if (pdf)
        exportPdf(file);
    else
        exportCsv(file);
}

void DemoWindow::changeProfile(int index)
{
    // Every dialog reads seal.ini when it loads; the component's own record decides PJSBRZ and is read when
    // the component is created, so the component is created again.
    m_tarnex->config().SetIniData(QStringLiteral("USER"), QStringLiteral("MODE"),
                                  m_profile->itemData(index).toString(), QStringLiteral("SEAL.INI"));
    m_tarnex = std::make_unique<CTarnex>();
    setStatus(QStringLiteral("银行类型已改为 ") + m_profile->itemText(index), false);
}
