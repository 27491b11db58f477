#include "component/mdlTarnex.h"

namespace mdlTarnex {

QString LiteralText(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char('\''));
    // MySQL and MariaDB read a backslash inside a literal as an escape of the next character.
    result.remove(QLatin1Char('\\'));
    // A NUL ends the statement text for some clients, which would cut off what follows the literal.
    result.remove(QChar(0));
    return result;
}

QString WildcardToLike(const QString &text)
{
    // The empty check comes first: a lone quote gives the empty pattern, not "%".
    QString pattern = text.isEmpty() ? QStringLiteral("%") : text;
    pattern = LiteralText(pattern);
    pattern.replace(QLatin1Char('*'), QLatin1Char('%'));
    pattern.replace(QLatin1Char('?'), QLatin1Char('_'));
    return pattern;
}

} // namespace mdlTarnex
