#include "DemoWindow.h"

#include "HostQuery.h"

#include <tarnex/CSysCfg.h>
#include <tarnex/CTarnex.h>

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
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
    m_model = new QStandardItemModel(this);
    m_table = new QTableView(central);
    m_table->setObjectName(QStringLiteral("rows"));
    m_table->setModel(m_model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    right->addWidget(m_table, 1);
    columns->addLayout(right, 1);
    setCentralWidget(central);

    QToolBar *bar = addToolBar(QStringLiteral("设置"));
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

    statusBar()->showMessage(QStringLiteral("演示目录: ") + folder);
    setStatus(QStringLiteral("请选择一种查询"), false);
    resize(1180, 720);
}

DemoWindow::~DemoWindow() = default;

void DemoWindow::runQuery(const QueryKind &kind)
{
    m_call->setText(kind.callText());
    // Nothing of the previous query stays under the dialog of this one.
    m_sqlStr->clear();
    m_statement->clear();
    m_model->clear();
    setStatus(QStringLiteral("查询对话框已打开…"), false);
    kind.invoke(*m_tarnex);
    showOutcome(kind);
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
    m_model->clear();
    if (const auto &error = m_tarnex->lastError()) {
        m_statement->clear();
        setStatus(QStringLiteral("错误 %1 (%2): %3")
                      .arg(error->number())
                      .arg(error->source(), error->description()),
                  true);
        return;
    }
    if (kind.member == QueryKind::Member::showComplex && kind.code == QLatin1String("YZXCLRZ")) {
        m_statement->clear();
        setStatus(QStringLiteral("YZXCLRZ 不打开查询对话框, SQLStr 保持上一次的值"), false);
        return;
    }
    if (filter.isEmpty()) {
        m_statement->clear();
        setStatus(QStringLiteral("cancelled"), false);
        return;
    }
    showRows(kind, kind.statement(filter));
}

void DemoWindow::showRows(const QueryKind &kind, const QString &statement)
{
    m_statement->setPlainText(statement);
    const HostQuery::Result result = HostQuery::run(statement, kind.columns());
    if (!result.ok()) {
        setStatus(QStringLiteral("数据库错误: ") + result.error, true);
        return;
    }
    m_model->setHorizontalHeaderLabels(result.columns);
    for (const QStringList &row : result.rows) {
        QList<QStandardItem *> items;
        for (const QString &value : row)
            items.append(new QStandardItem(value));
        m_model->appendRow(items);
    }
    m_table->resizeColumnsToContents();
    QString text = QStringLiteral("共 %1 行").arg(result.rowCount);
    if (result.rows.size() < result.rowCount)
        text += QStringLiteral(" (显示前 %1 行)").arg(result.rows.size());
    setStatus(text, false);
}

void DemoWindow::setStatus(const QString &text, bool failure)
{
    m_status->setText(text);
    m_status->setStyleSheet(failure ? QStringLiteral("color: #b00020;") : QString());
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
