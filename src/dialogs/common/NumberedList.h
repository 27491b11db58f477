#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// A list the operator chooses from by typing an entry's number (modules, teller operation types): the legend
/// of its entries and the name of a typed number.
namespace NumberedList {

/// "1: A  2: B  " for entries 0 to count - 1. Throws tarnex::Error(SubscriptOutOfRange) with source when
/// count is past either list.
QString legend(const QList<qint16> &ids, const QStringList &names, qint32 count, const QString &source);

/// How a typed text gives its number.
enum class Reading
{
    /// Its leading number: blanks and a sign before the digits allowed (" 2", "+2", "-2"); 0 without digits.
    LeadingNumber,
    /// Its leading digits only: a text that does not begin with a digit reads as 0 (" 1", "+1", "-1" too).
    LeadingDigits,
};

/// The name of the first of entries 0 to count - 1 whose number the typed text gives, "输入错误！" when none
/// has it, the empty text for an empty field. The number is read from the text without its quotes and
/// backslashes, as reading says.
QString nameOf(const QString &typed, const QList<qint16> &ids, const QStringList &names, qint32 count,
               Reading reading = Reading::LeadingNumber);

} // namespace NumberedList
