#pragma once

#include <QString>

/// The one trimming rule of the component, for seal.ini values and typed text alike.
namespace TextTrim {

/// The text without the spaces (U+0020 only) at its ends; tabs and other blanks stay, as the workstations'
/// Trim did.
QString trimSpaces(const QString &text);

} // namespace TextTrim
