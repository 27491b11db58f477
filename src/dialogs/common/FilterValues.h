#pragma once

#include <QString>

/// Working values the dialogs take from typed text.
namespace FilterValues {

/// An operator (teller) field's pattern: trimmed, quotes dropped, "%" when nothing is left; no wildcards.
QString operatorPattern(const QString &typed);

} // namespace FilterValues
