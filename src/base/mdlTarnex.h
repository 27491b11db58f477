#pragma once

#include <QString>

/// Turning operator input into text that may stand inside a quoted SQL literal.
namespace mdlTarnex {

/// An operator pattern with * and ? turned into a LIKE pattern: empty gives "%", quotes, backslashes, NUL
/// and unpaired surrogates are dropped as in LiteralText, every * becomes % and every ? becomes _.
QString WildcardToLike(const QString &text);

/// Typed text as it may stand between single quotes: every single quote, backslash, NUL and unpaired
/// surrogate dropped (paired surrogates stay), so that it can never end, escape, extend or cut short the
/// literal on any database kind.
QString LiteralText(const QString &text);

} // namespace mdlTarnex
