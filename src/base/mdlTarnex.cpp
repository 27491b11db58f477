#include "base/mdlTarnex.h"

namespace mdlTarnex {

QString LiteralText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // MySQL and MariaDB read a backslash inside a literal as an escape of the next character; a NUL
        // ends the statement text for some clients, which would cut off what follows the literal.
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\') || c.unicode() == 0)
            continue;
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
            continue;
        }
        // An unpaired surrogate is no character: SQLite joins it with the next code unit, which may be the
        // closing quote.
        if (c.isSurrogate())
            continue;
        result += c;
    }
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
