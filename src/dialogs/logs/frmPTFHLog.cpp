/*
 * Builds the where clause of a log query from account, card number, operator, branch and date
 * fields, and shows a hint for the field in use. controlLeft stores a pattern or condition as each
 * text field is left; submit joins the stored values with the checked date range and passes the
 * clause to finishWith. ShowWDH, ShowYJK and ShowOpCode steer both load, which hides or disables
 * fields, and submit, which drops their conditions, so they should be set before load and stay
 * unchanged until submit.
 */
#include "dialogs/logs/frmPTFHLog.h"

#include "base/TextTrim.h"
#include "base/mdlTarnex.h"
#include "base/publicfunction.h"
#include "dialogs/common/BranchPattern.h"
#include "dialogs/common/DateRangeCheck.h"
#include "dialogs/common/FilterValues.h"
#include "dialogs/common/LogFields.h"
#include "dialogs/common/MaskedEdit.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using FilterValues::percentIfEmpty;

namespace {

// The pattern that restricts nothing; submit compares against it to leave whole conditions out.
const QString kAny = QStringLiteral("%");

} // namespace

frmPTFHLog::frmPTFHLog(QWidget *parent)
    : QueryDialog(QStringLiteral("frmPTFHLog"), QStringLiteral("复合查询"), parent),
      m_wdh(control(new QLineEdit, "txtWdh", 0)), m_accNo(control(new QLineEdit, "TxtAccNo", 1)),
      m_yjkNumber(control(new QLineEdit, "TxtYJKNumber", 2)), m_hy(control(new QLineEdit, "TxtHy", 3)),
      m_start(control(new MaskedEdit(MaskedEdit::Mask::Date), "MaskBoxKs", 4)),
      m_end(control(new MaskedEdit(MaskedEdit::Mask::Date), "MaskBoxJs", 5)),
      m_ok(control(new QPushButton(QStringLiteral("确定")), "BtnOk", 6)),
      m_cancel(control(new QPushButton(QStringLiteral("取消")), "BtnCancel", 7)),
      m_wdhLabel(label("lblWDH", QStringLiteral("网点号:"), m_wdh)), m_info(label("lblInfo", QString()))
{
    m_wdh->setMaxLength(20);
    m_yjkNumber->setMaxLength(8);
    m_start->setRewritesDate(true);
    m_end->setRewritesDate(true);
    m_info->setWordWrap(true);

    auto *hints = new QGroupBox(QStringLiteral("提示信息："), this);
    hints->setObjectName(QStringLiteral("Frame2"));
    (new QVBoxLayout(hints))->addWidget(m_info);
    m_info->setMinimumHeight(fontMetrics().height() * 2);

    QVBoxLayout *layout =
        LogFields::layOut(*this,
                          {{m_wdhLabel, m_wdh},
                           {label("Label2", 0, QStringLiteral("帐号特征:"), m_accNo), m_accNo},
                           {label("Label2", 2, QStringLiteral("印鉴卡号:"), m_yjkNumber), m_yjkNumber},
                           {label("Label1", QStringLiteral("操作行员:"), m_hy), m_hy},
                           {label("lblStart", QStringLiteral("起始日期:"), m_start), m_start},
                           {label("lblEnd", QStringLiteral("截止日期:"), m_end), m_end}},
                          {m_ok, m_cancel});
    layout->insertWidget(1, hints);

    connect(m_ok, &QPushButton::clicked, this, &frmPTFHLog::runSubmit);
    setCancelButton(m_cancel);
    // focusChanged belongs to the application and also fires for other windows, so showHint has to
    // pick out its own fields. The handle is kept for the destructor.
    m_hintFollowsFocus =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { showHint(now); });

    const KeyMove N = KeyMove::Next, P = KeyMove::Prev, S = KeyMove::Swallow;
    // Esc closes from every field, as it does in the sister dialogs: an operator who knows Esc there would
    // otherwise find it doing nothing here.
    finishControls({{"txtWdh", N, N, P},
                    {"TxtAccNo", N, N, P},
                    {"TxtYJKNumber", N, N, P},
                    {"TxtHy", N, N, P},
                    {"MaskBoxKs", N, S, P},
                    {"MaskBoxJs", N, S, P}},
                   EscCloses);
}

// Having this object as context ends the connection only in QObject's destructor, which runs after
// QWidget's has deleted the child fields and m_info, so the handle is cut here first.
frmPTFHLog::~frmPTFHLog()
{
    // The fields give up the focus while they are destroyed, after this object has stopped being a dialog.
    disconnect(m_hintFollowsFocus);
}

bool frmPTFHLog::checkNumber(const QString &text)
{
    return publicfunction::checkNumber(this, text);
}

void frmPTFHLog::load()
{
    // The branch field disappears when it is not wanted, while the card and operator fields below
    // are switched through enableWithGreyBackground and are not hidden here.
    m_wdhLabel->setVisible(ShowWDH);
    m_wdh->setVisible(ShowWDH);
    m_wdh->setEnabled(ShowWDH);
    LogFields::enableWithGreyBackground(*m_yjkNumber, ShowYJK);
    LogFields::enableWithGreyBackground(*m_hy, ShowOpCode);
    config();
    // Emptied values impose no condition until their fields are left again.
    m_accPattern.clear();
    m_hyValue.clear();
    m_wdhCondition.clear();
    m_yjkPattern.clear();
}

void frmPTFHLog::showHint(QWidget *now)
{
    // The hint stays until a field with a hint of its own gains the focus.
    const struct
    {
        QWidget *field;
        const char *hint;
    } hints[] = {
        {m_wdh, "请输入网点号特征，？代表任意一位数字，* 代表多个数字 "},
        {m_accNo, "请输入帐号特征，？代表任意一位数字，* 代表多个数字 "},
        {m_yjkNumber, "请输入印鉴卡号特征，？代表任意一位数字，* 代表多个数字"},
        {m_start, "请输入所要查询操作的开始日期 "},
        {m_end, "请输入所要查询操作的结束日期 "},
    };
    // now is null when the focus leaves the application; it then equals none of the fields and the
    // text stays. TxtHy has no row, so entering it keeps the previous hint.
    for (const auto &h : hints)
        if (now == h.field)
            m_info->setText(QString::fromUtf8(h.hint));
}

// Never refuses to let the focus go. The two date fields are not taken here, because submit reads
// them through DateRangeCheck.
bool frmPTFHLog::controlLeft(QWidget *control)
{
    if (control == m_accNo) {
        m_accPattern = mdlTarnex::WildcardToLike(TextTrim::trimSpaces(m_accNo->text()));
    } else if (control == m_yjkNumber) {
        m_yjkPattern = mdlTarnex::WildcardToLike(TextTrim::trimSpaces(m_yjkNumber->text()));
    } else if (control == m_hy) {
        m_hyValue = FilterValues::operatorPattern(m_hy->text());
    } else if (control == m_wdh) {
        // Unlike the other stored values this is a complete condition, not a pattern, and submit
        // appends it without adding a column or LIKE.
        m_wdhCondition = BranchPattern::logCondition(m_wdh->text());
    }
    return true;
}

void frmPTFHLog::submit()
{
    // The dates are checked before anything is joined; without a range the query is not finished.
    const std::optional<DateRange> range = DateRangeCheck::run(this, *m_start, *m_end);
    if (!range)
        return;
    // For the branch, "%" is only a mark for "no condition". It would not be valid SQL on its own,
    // so the test against kAny below has to keep it out of the clause.
    const QString wdh = percentIfEmpty(m_wdhCondition);
    const QString yjk = percentIfEmpty(m_yjkPattern);
    const QString hy = percentIfEmpty(m_hyValue);

    // The account and date conditions are present in every query, which lets each later part start
    // with "and". Between includes both end dates.
    QString clause = QStringLiteral(" where  ACCNO  LIKE  '") + percentIfEmpty(m_accPattern) +
                     QStringLiteral("'  and Opdate Between '") + range->start + QStringLiteral("' And '") +
                     range->end + QLatin1Char('\'');
    // Leaving the condition out is not the same as Like '%', which would drop rows whose Opcode is
    // null. With ShowOpCode set and no operator taken, hy is "%" and the clause goes on without
    // it.
    if (ShowOpCode && hy != kAny)
        clause += QStringLiteral("  and (Opcode Like '") + hy + QStringLiteral("')");
    if (ShowWDH && wdh != kAny)
        clause += QStringLiteral(" and ") + wdh;
    // The flag is tested as well as the pattern, so a value taken earlier cannot narrow the query
    // once the field is switched off.
    if (ShowYJK && yjk != kAny)
        clause += QStringLiteral(" And YJKNUMBER like '") + yjk + QStringLiteral("'  ");
    finishWith(clause);
}
