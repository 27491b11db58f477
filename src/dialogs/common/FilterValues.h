#pragma once

#include <QString>

/// Working values the dialogs take from typed text.
namespace FilterValues {

/// A working value as it enters a LIKE comparison: "%" (match all) when nothing is left of it.
QString percentIfEmpty(const QString &value);

/// An operator (teller) field's pattern: spaces trimmed, quotes dropped, "%" when nothing is left; no
/// wildcards.
QString operatorPattern(const QString &typed);

} // namespace FilterValues
