#pragma once

#include <QChar>
#include <QString>

/// A range of cheque numbers typed into a start and an end field, with the bounds an empty end takes.
namespace ChequeRange {

/// The two ends of a range; an empty end sets no bound.
struct Ends
{
    QString begin;
    QString end;
};

/// The longest bound: as long as a text field can be.
constexpr qint32 kLongestBound = 32767;

/// fill repeated length times (at most kLongestBound); empty for a length of 0 or less, which means the
/// field has no limit and an empty end then sets no bound.
QString bound(QChar fill, qint32 length);

/// The ends of the range: a typed end as given, an empty one its bound, "0" repeated length times for the
/// begin and high repeated length times for the end (both empty when length is 0).
Ends take(const QString &typedBegin, const QString &typedEnd, qint32 length, QChar high);

/// column compared with the ends: "column between 'b' and 'e'" when both are set, "column >= 'b'" or
/// "column <= 'e'" when one is, the empty text when neither is. The ends must already be safe literal text.
QString comparison(const QString &column, const Ends &ends);

} // namespace ChequeRange
