/*
 * Turns the fields of a cheque-checking log query into a where clause for finishWith. Account,
 * teller and seal card become patterns in controlLeft; the two combo boxes hand over their text
 * through their activated signal or a key step; cheque numbers, dates and branch are read in
 * submit. The host sets the lists and their counts before filling the boxes, and the Show flags
 * before load, which also empties the working values and makes the CHy object used for the branch
 * condition.
 */
#include "dialogs/logs/frmYYLog.h"

#include "base/TextTrim.h"
#include "base/mdlTarnex.h"
#include "branch/CHy.h"
#include "dialogs/common/ChequeRange.h"
#include "dialogs/common/DateRangeCheck.h"
#include "dialogs/common/DialogMessage.h"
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

namespace {

// An end of the cheque range as typed, or empty when nothing but blanks is left once the text is safe.
QString typedChequeNo(const QLineEdit &field)
{
    // Blanks decide only whether the field counts as empty; they are not cut from a value that has
    // other characters. "  " gives an empty string, while " 12" comes back with its blank.
    const QString value = mdlTarnex::LiteralText(field.text());
    return TextTrim::trimSpaces(value).isEmpty() ? QString() : value;
}

} // namespace

// The label for the branch is built from m_wdh, so that member has to be initialised, and
// therefore declared, before m_wdhLabel.
frmYYLog::frmYYLog(QWidget *parent)
    : QueryDialog(QStringLiteral("frmYYLog"), QStringLiteral("复合查询"), parent),
      m_wdh(control(new QLineEdit, "txtWdh", 1)), m_accNo(control(new QLineEdit, "TxtAccNo", 2)),
      m_yjkNumber(control(new QLineEdit, "TxtYJKNumber", 3)), m_hy(control(new QLineEdit, "TxtHy", 4)),
      m_bzp(control(new QLineEdit, "TxtBZP", 5)), m_ezp(control(new QLineEdit, "TxtEZP", 6)),
      m_start(control(new MaskedEdit(MaskedEdit::Mask::Date), "MaskBoxKs", 7)),
      m_end(control(new MaskedEdit(MaskedEdit::Mask::Date), "MaskBoxJs", 8)),
      m_opType(control(new QComboBox, "cmbOpType", 9)), m_opResult(control(new QComboBox, "cmbOpResult", 10)),
      m_ok(control(new QPushButton(QStringLiteral("确定")), "BtnOk", 11)),
      m_cancel(control(new QPushButton(QStringLiteral("取消")), "BtnCancel", 12)),
      m_sub(control(new QCheckBox(QStringLiteral("包含子机构")), "chkSub", 23)),
      m_wdhLabel(label("lblWDH", QStringLiteral("网点号:"), m_wdh))
{
    m_wdh->setMaxLength(20);
    m_yjkNumber->setMaxLength(8);
    m_start->setRewritesDate(true);
    m_end->setRewritesDate(true);
    m_opType->setEditable(true);
    m_opResult->setEditable(true);
    m_sub->hide();

    LogFields::layOut(*this,
                      {{m_wdhLabel, m_wdh, m_sub},
                       {label("Label2", 0, QStringLiteral("帐号特征:"), m_accNo), m_accNo},
                       {label("Label2", 2, QStringLiteral("印鉴卡号:"), m_yjkNumber), m_yjkNumber},
                       {label("Label1", 0, QStringLiteral("操作行员:"), m_hy), m_hy},
                       {label("Label1", 1, QStringLiteral("起始支票号:"), m_bzp), m_bzp},
                       {label("Label1", 2, QStringLiteral("截止支票号:"), m_ezp), m_ezp},
                       {label("lblStart", QStringLiteral("起始日期:"), m_start), m_start},
                       {label("lblEnd", QStringLiteral("截止日期:"), m_end), m_end},
                       {label("Label3", QStringLiteral("验印方式:"), m_opType), m_opType},
                       {label("Label5", QStringLiteral("验印结果:"), m_opResult), m_opResult}},
                      {m_ok, m_cancel});

    // A choice from the list (mouse or arrow keys) is the box's value; typing alone is not.
    connect(m_opType, &QComboBox::activated, this, [this](int i) { m_opTypeText = m_opType->itemText(i); });
    connect(m_opResult, &QComboBox::activated, this,
            [this](int i) { m_opResultText = m_opResult->itemText(i); });
    connect(m_ok, &QPushButton::clicked, this, &frmYYLog::runSubmit);
    setCancelButton(m_cancel);

    const KeyMove N = KeyMove::Next, P = KeyMove::Prev, S = KeyMove::Swallow, Own = KeyMove::Pass;
    // Makes the key step of a combo box. It takes the text the box shows, so an entry that was
    // typed and not chosen also reaches the working value, and its true answer raises no
    // objection. Both pointers are captured by copy, because the parameters are gone by the time
    // the step runs; the box and the string belong to the dialog.
    const auto takeText = [](QComboBox *box, QString *value) {
        return [box, value] {
            *value = box->currentText();
            return true;
        };
    };
    // The cheque fields accept only letters and digits. The combo boxes leave their other keys to
    // the control, and each step is bound to its own working value, which must match the one its
    // activated handler sets.
    finishControls({{"txtWdh", N, S, S},
                    {"TxtAccNo", N, S, S},
                    {"TxtYJKNumber", N, S, S},
                    {"TxtHy", N, S, P, N},
                    {"TxtBZP", N, S, P, Own, {}, CharRule::LettersAndDigits},
                    {"TxtEZP", N, S, P, Own, {}, CharRule::LettersAndDigits},
                    {"MaskBoxKs", N, S, P},
                    {"MaskBoxJs", N, S, P},
                    {"cmbOpType", N, Own, Own, Own, takeText(m_opType, &m_opTypeText)},
                    {"cmbOpResult", N, Own, Own, Own, takeText(m_opResult, &m_opResultText)}},
                   EscClosesOnRelease); // this dialog closes when Esc is released, not on its press
}

// Defined in this file, where CHy is complete, so that the unique_ptr holding it can delete it.
frmYYLog::~frmYYLog() = default;

// The names and identifiers arrive through separate setters that do not touch the box; fill it
// only once both lists and lOpCount are in place.
void frmYYLog::setOpStyle(const QStringList &names)
{
    m_opNames = names;
}

void frmYYLog::setOpId(const QList<qint16> &ids)
{
    m_opIds = ids;
}

void frmYYLog::setResName(const QStringList &names)
{
    m_resNames = names;
}

void frmYYLog::setResId(const QList<qint16> &ids)
{
    m_resIds = ids;
}

// Fills both boxes, so the type lists and the result lists, each with its own count, must all have
// been set.
void frmYYLog::showYyDes()
{
    showOpTypeDes();
    showOpResultDes();
}

void frmYYLog::showOpTypeDes()
{
    ListFill::fill(*m_opType, m_opIds, m_opNames, lOpCount, QStringLiteral("frmYYLog.showOpTypeDes()"), true);
}

void frmYYLog::showOpResultDes()
{
    ListFill::fill(*m_opResult, m_resIds, m_resNames, lResCount, QStringLiteral("frmYYLog.showOpResultDes()"),
                   true);
}

void frmYYLog::load()
{
    const CSysCfg &cfg = config();
    m_accPattern.clear();
    m_hyPattern.clear();
    m_yjkPattern.clear();
    m_opTypeText.clear();
    m_opResultText.clear();
    LogFields::showBranchField(*m_wdhLabel, *m_wdh, *m_sub, ShowWDH, cfg.Usermode);
    LogFields::enableWithGreyBackground(*m_yjkNumber, ShowYJK);
    m_hyDirectory = std::make_unique<CHy>(this);
}

// The seal card is treated as a pattern here and is not tested for being a number, so no field is
// refused and submit needs no recheck. The combo boxes are absent because their values arrive
// through the handlers set up in the constructor.
bool frmYYLog::controlLeft(QWidget *control)
{
    if (control == m_accNo)
        m_accPattern = mdlTarnex::WildcardToLike(TextTrim::trimSpaces(m_accNo->text()));
    else if (control == m_hy)
        m_hyPattern = FilterValues::operatorPattern(m_hy->text());
    else if (control == m_yjkNumber)
        m_yjkPattern = mdlTarnex::WildcardToLike(m_yjkNumber->text());
    return true;
}

void frmYYLog::submit()
{
    const auto blank = [](const QLineEdit *field) { return TextTrim::trimSpaces(field->text()).isEmpty(); };
    // An index of -1 is Qt's sign that no entry is selected. The question comes before the range
    // checks, so declining it shows no further message.
    const bool noCondition = blank(m_wdh) && blank(m_accNo) && blank(m_yjkNumber) && blank(m_hy) &&
                             blank(m_bzp) && blank(m_ezp) && m_start->isEmptyMask() && m_end->isEmptyMask() &&
                             m_opType->currentIndex() == -1 && m_opResult->currentIndex() == -1;
    if (noCondition && !confirmNoCondition())
        return;

    // The field's own length limit goes into the range, so changing the limit of TxtBZP also
    // affects how the ends are built.
    const ChequeRange::Ends cheques = ChequeRange::take(typedChequeNo(*m_bzp), typedChequeNo(*m_ezp),
                                                        givenMaxLength(*m_bzp), QLatin1Char('z'));
    // Without a limit an empty end sets no bound, and there is no order to check.
    if (!cheques.begin.isEmpty() && !cheques.end.isEmpty() && cheques.end < cheques.begin) {
        DialogMessage::warning(this, QStringLiteral("截止支票号不能小于起始支票号，请重新输入！"));
        m_ezp->setFocus();
        return;
    }
    const std::optional<DateRange> range = DateRangeCheck::run(this, *m_start, *m_end);
    if (!range)
        return;

    // An empty value becomes "%", which the tests further down read as no condition. The two combo
    // texts are cleaned first, so one of which nothing remains also counts as empty.
    const QString yjk = percentIfEmpty(m_yjkPattern);
    const QString opType = percentIfEmpty(mdlTarnex::LiteralText(m_opTypeText));
    const QString opResult = percentIfEmpty(mdlTarnex::LiteralText(m_opResultText));
    // Teller, account and dates are written in every case; the remaining conditions are appended
    // only when set, so each brings its own "and".
    QString clause = QStringLiteral(" where Opcode Like '") + percentIfEmpty(m_hyPattern) +
                     QStringLiteral("' And ACCNO  LIKE  '") + percentIfEmpty(m_accPattern) +
                     QStringLiteral("' And Opdate Between '") + range->start + QStringLiteral("' And '") +
                     range->end + QLatin1Char('\'');
    // An empty comparison means that neither end sets a bound; the "and" must then be left out
    // too, or the clause would end in a dangling connective.
    if (const QString chequeNo = ChequeRange::comparison(QStringLiteral("chequeno"), cheques);
        !chequeNo.isEmpty())
        clause += QStringLiteral(" and ") + chequeNo;

    const std::optional<QString> branch =
        LogFields::branchCondition(this, ShowWDH, *m_wdh, *m_sub, *m_hyDirectory);
    // No condition could be formed, so the dialog stays without a result; an optional holding text
    // is appended unchanged.
    if (!branch)
        return;
    clause += *branch;
    if (ShowYJK && yjk != QLatin1String("%"))
        clause += QStringLiteral(" and ( YJKNumber like '") + yjk + QStringLiteral("') ");
    // Type and result are compared with "=", not LIKE, so "%" has to be kept out: it would be
    // looked for as a literal percent sign and not match everything.
    if (opType != QLatin1String("%"))
        clause += QStringLiteral(" and ( OPTYPE = '") + opType + QStringLiteral("') ");
    if (opResult != QLatin1String("%"))
        clause += QStringLiteral(" and Result='") + opResult + QLatin1Char('\'');
    finishWith(clause);
}
