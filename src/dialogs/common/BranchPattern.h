#pragma once

#include <QLatin1String>
#include <QString>

/// A typed branch pattern matched in upper and in lower case, as the dialogs without a branch directory
/// lookup compare it.
namespace BranchPattern {

/// open + the pattern in upper case + orLike + the pattern in lower case + "')"; each dialog spells the two
/// comparisons its own way (" where  ( WDH LIKE '" and "' or  WDH LIKE '" for the branch dialog).
QString bothCases(const QString &pattern, QLatin1String open, QLatin1String orLike);

/// A log dialog's branch condition from its branch field: "( wdh like 'AB%' or wdh like 'ab%')" for ab*,
/// "%" when the field matches every branch (nothing but spaces or quotes, a lone *). Spaces (U+0020) around
/// the text are dropped, single quotes and backslashes too. The dialog appends it with its own joining text.
QString logCondition(const QString &typed);

} // namespace BranchPattern
