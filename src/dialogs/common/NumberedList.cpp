#include "dialogs/common/NumberedList.h"

#include "base/mdlTarnex.h"
#include "dialogs/common/ListFill.h"

namespace NumberedList {

namespace {

int leadingNumber(const QString &text, Reading reading)
{
    qsizetype i = 0;
    bool negative = false;
    if (reading == Reading::LeadingNumber) {
        while (i < text.size() && text.at(i) == QLatin1Char(' '))
            ++i;
        negative = i < text.size() && text.at(i) == QLatin1Char('-');
        if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
            ++i;
    }
    int value = 0;
    // The number fields hold at most three characters; the cap keeps a longer text from overflowing.
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        value = qMin(value * 10 + (text.at(i).unicode() - '0'), 1000000);
    return negative ? -value : value;
}

} // namespace

QString legend(const QList<qint16> &ids, const QStringList &names, qint32 count, const QString &source)
{
    ListFill::checkCount(ids, names, count, source);
    QString text;
    for (qint32 i = 0; i < count; ++i)
        text += QString::number(ids.at(i)) + QStringLiteral(": ") + names.at(i) + QStringLiteral("  ");
    return text;
}

QString nameOf(const QString &typed, const QList<qint16> &ids, const QStringList &names, qint32 count,
               Reading reading)
{
    // The number is typed text like any other: its quotes and backslashes go before it is read or tested.
    const QString code = mdlTarnex::LiteralText(typed);
    if (code.isEmpty())
        return QString();
    const int value = leadingNumber(code, reading);
    for (qint32 i = 0; i < count && i < ids.size() && i < names.size(); ++i)
        if (ids.at(i) == value)
            return names.at(i);
    return QStringLiteral("输入错误！");
}

} // namespace NumberedList
