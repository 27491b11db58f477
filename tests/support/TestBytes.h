#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <cstddef>

/// The bytes of a literal that holds NULs, without its terminator.
template <std::size_t N> QByteArray literal(const char (&text)[N])
{
    return QByteArray(text, qsizetype(N - 1));
}

/// A text as a GBK workstation writes it.
inline QByteArray gbk(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}
