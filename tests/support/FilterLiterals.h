#pragma once

#include <QString>
#include <QStringList>

/// Reads a filter text as a database reads it: its literals, and the statement's shape with a ? for each, so
/// that the same conditions can run as a bound-parameter statement.
namespace FilterLiterals {

/// How a database reads a quoted literal: a doubled quote is one quote on every kind; MariaDB and MySQL also
/// take a backslash as an escape unless the session runs with NO_BACKSLASH_ESCAPES.
enum class Reading
{
    QuotesOnly,
    BackslashEscapes,
};

struct Parsed
{
    QString shape;
    QStringList literals;
    /// False when a literal runs to the end of the text.
    bool closed = true;
};

/// The literals of sql and its shape. A quoted literal is read by reading's rules; MariaDB's hexadecimal
/// text literal, _utf8mb4 X'...', is its UTF-8 bytes (a leading byte-order mark kept) in either mode.
Parsed read(const QString &sql, Reading reading);

/// UTF-8 bytes as text, a leading byte-order mark kept as U+FEFF.
QString utf8(const QByteArray &bytes);

} // namespace FilterLiterals
