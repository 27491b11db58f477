#pragma once

#include <QString>

#include <optional>

class MaskedEdit;
class QWidget;

/// The start and end dates of a query, both in the "yyyy-mm-dd" form.
struct DateRange
{
    QString start;
    QString end;
};

/// The check every dialog with a start and an end date field runs on OK.
namespace DateRangeCheck {

/// The two dates (an empty start is "1980-01-01", an empty end "3000-01-01"); std::nullopt after a refusal,
/// whose message has been shown over dialog and which has put the focus into the field at fault.
std::optional<DateRange> run(QWidget *dialog, MaskedEdit &start, MaskedEdit &end);

} // namespace DateRangeCheck
