/*
 * Turns the fields of a business-log query into a where clause for finishWith. The account,
 * seal-card, teller and type fields are converted to working values in controlLeft as they are
 * left, while dates and branch are evaluated only in submit. The seal-card number is the one field
 * that can be refused, and submit has it rechecked before anything else. load empties the working
 * values and makes the CHy object that the branch condition needs, so it has to run before submit.
 */
#include "dialogs/logs/frmYWLog.h"

#include "base/TextTrim.h"
#include "base/mdlTarnex.h"
#include "base/publicfunction.h"
#include "branch/CHy.h"
#include "dialogs/common/DateRangeCheck.h"
#include "dialogs/common/FilterValues.h"
#include "dialogs/common/ListFill.h"
#include "dialogs/common/LogFields.h"
#include "dialogs/common/MaskedEdit.h"

#include <tarnex/CSysCfg.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using FilterValues::percentIfEmpty;

// m_wdhLabel takes m_wdh as an argument, so the header has to keep m_wdh declared first: members
// are initialised in declaration order.
frmYWLog::frmYWLog(QWidget *parent)
    : QueryDialog(QStringLiteral("frmYWLog"), QStringLiteral("复合查询"), parent),
      m_wdh(control(new QLineEdit, "txtWdh", 0)), m_accNo(control(new QLineEdit, "TxtAccNo", 1)),
      m_yjkNumber(control(new QLineEdit, "TxtYJKNumber", 2)), m_hy(control(new QLineEdit, "TxtHy", 3)),
      m_start(control(new MaskedEdit(MaskedEdit::Mask::Date), "MaskBoxKs", 4)),
      m_end(control(new MaskedEdit(MaskedEdit::Mask::Date), "MaskBoxJs", 5)),
      m_opType(control(new QComboBox, "comOpType", 6)),
      m_ok(control(new QPushButton(QStringLiteral("确定")), "BtnOk", 7)),
      m_cancel(control(new QPushButton(QStringLiteral("取消")), "BtnCancel", 8)),
      m_sub(control(new QCheckBox(QStringLiteral("包含子机构")), "chkSub", 17)),
      m_wdhLabel(label("lblWDH", QStringLiteral("网点号:"), m_wdh))
{
    m_wdh->setMaxLength(20);
    m_yjkNumber->setMaxLength(8);
    m_start->setRewritesDate(true);
    m_end->setRewritesDate(true);
    m_opType->setEditable(true);
    // Starts hidden; load passes it to showBranchField together with the branch field, its label
    // and the user mode.
    m_sub->hide();

    QLabel *accLabel = label("Label2", 0, QStringLiteral("帐号特征:"), m_accNo);
    QLabel *yjkLabel = label("Label2", 2, QStringLiteral("印鉴卡号:"), m_yjkNumber);
    LogFields::layOut(*this,
                      {{m_wdhLabel, m_wdh, m_sub},
                       {accLabel, m_accNo},
                       {yjkLabel, m_yjkNumber},
                       {label("Label1", QStringLiteral("操作行员:"), m_hy), m_hy},
                       {label("lblStart", QStringLiteral("起始日期:"), m_start), m_start},
                       {label("lblEnd", QStringLiteral("截止日期:"), m_end), m_end},
                       {label("Label3", QStringLiteral("业务类型:"), m_opType), m_opType}},
                      {m_ok, m_cancel});

    connect(m_ok, &QPushButton::clicked, this, &frmYWLog::runSubmit);
    setCancelButton(m_cancel);

    const KeyMove N = KeyMove::Next, P = KeyMove::Prev, S = KeyMove::Swallow, Own = KeyMove::Pass;
    finishControls({{"txtWdh", N, N, P},
                    {"TxtAccNo", N, N, P},
                    {"TxtYJKNumber", N, N, P},
                    {"TxtHy", N, N, P},
                    {"MaskBoxKs", N, S, P},
                    {"MaskBoxJs", N, S, P},
                    {"comOpType", N, Own, Own}},
                   EscCloses);
}

// Defined here because the unique_ptr member needs the complete CHy to delete it, and the header
// only declares that class.
frmYWLog::~frmYWLog() = default;

void frmYWLog::setYwId(const QList<qint16> &ids)
{
    m_ywIds = ids;
}

void frmYWLog::setYwName(const QStringList &names)
{
    m_ywNames = names;
}

// Call this after both setters and after setting lYwCount; the setters only store their lists and
// leave the box as it was.
void frmYWLog::showYwDes()
{
    ListFill::fill(*m_opType, m_ywIds, m_ywNames, lYwCount, QStringLiteral("frmYWLog.showYwDes()"));
}

bool frmYWLog::checkNumber(const QString &text)
{
    return publicfunction::checkNumber(this, text);
}

// ShowWDH and ShowYJK have to be set before this runs, since the fields are arranged by them here.
void frmYWLog::load()
{
    const CSysCfg &cfg = config();
    LogFields::showBranchField(*m_wdhLabel, *m_wdh, *m_sub, ShowWDH, cfg.Usermode);
    LogFields::enableWithGreyBackground(*m_yjkNumber, ShowYJK);

    m_accPattern.clear();
    m_yjkValue.clear();
    m_hyPattern.clear();
    m_opTypeText.clear();
    m_hyDirectory = std::make_unique<CHy>(this);
}

// The account and teller become LIKE patterns, whereas the type is taken as literal text from
// whatever the editable box shows, listed or typed. False is answered only for a seal-card text
// that is not a number.
bool frmYWLog::controlLeft(QWidget *control)
{
    if (control == m_accNo) {
        m_accPattern = mdlTarnex::WildcardToLike(TextTrim::trimSpaces(m_accNo->text()));
    } else if (control == m_hy) {
        m_hyPattern = FilterValues::operatorPattern(m_hy->text());
    } else if (control == m_opType) {
        m_opTypeText = mdlTarnex::LiteralText(m_opType->currentText());
    } else if (control == m_yjkNumber) {
        const QString typed = TextTrim::trimSpaces(m_yjkNumber->text());
        // The empty test comes first, so leaving the field blank brings up no refusal. " 123 " is
        // kept as "123"; "1x" is refused, and both the field and its value are emptied.
        if (typed.isEmpty() || checkNumber(typed)) {
            m_yjkValue = typed;
            return true;
        }
        // A refused number leaves no seal-card value behind: the emptied field must not keep filtering on
        // the number typed before it.
        m_yjkValue.clear();
        m_yjkNumber->clear();
        return false;
    }
    return true;
}

void frmYWLog::submit()
{
    // Only this field is named because only its branch in controlLeft can answer false.
    if (!recheckFields({m_yjkNumber}))
        return;
    using TextTrim::trimSpaces;
    const bool noCondition = trimSpaces(m_wdh->text()).isEmpty() && trimSpaces(m_accNo->text()).isEmpty() &&
                             trimSpaces(m_yjkNumber->text()).isEmpty() &&
                             trimSpaces(m_hy->text()).isEmpty() && m_start->isEmptyMask() &&
                             m_end->isEmptyMask() && m_opType->currentIndex() == -1;
    if (noCondition && !confirmNoCondition())
        return;
    const std::optional<DateRange> range = DateRangeCheck::run(this, *m_start, *m_end);
    if (!range)
        return;

    const QString yjk = percentIfEmpty(m_yjkValue);
    // Conditions left open are written with "%", so the clause keeps one fixed shape: without any
    // input it holds ACCNO LIKE '%', Opcode Like '%' and OPTYPE LIKE '%' with the date range. The
    // branch and seal-card conditions are added only when they apply.
    QString clause = QStringLiteral(" where  ACCNO  LIKE  '") + percentIfEmpty(m_accPattern) +
                     QStringLiteral("'  and (Opcode Like '") + percentIfEmpty(m_hyPattern) +
                     QStringLiteral("')  And  OPTYPE  LIKE  '") + percentIfEmpty(m_opTypeText) +
                     QStringLiteral("'   And Opdate Between '") + range->start + QStringLiteral("' And '") +
                     range->end + QLatin1Char('\'');

    // An empty optional ends the submit with no result. Otherwise the text is appended as it
    // stands, with no connective added here.
    const std::optional<QString> branch =
        LogFields::branchCondition(this, ShowWDH, *m_wdh, *m_sub, *m_hyDirectory);
    if (!branch)
        return;
    clause += *branch;
    // "%" marks an empty field, so the column is left out altogether. The number 123 gives
    // YJKNUMBER like '123', which without wildcards matches that number alone.
    if (ShowYJK && yjk != QLatin1String("%"))
        clause += QStringLiteral(" And YJKNUMBER like '") + mdlTarnex::LiteralText(yjk) + QLatin1Char('\'');
    finishWith(clause);
}
