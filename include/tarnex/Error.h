#pragma once

#include <tarnex/export.h>

#include <QString>

#include <exception>
#include <string>

namespace tarnex {

/// The one error type the component raises: a number, a source ("Class.Operation()") and a description.
class TARNEX_EXPORT Error : public std::exception
{
public:
    /// Error numbers the component uses.
    enum Number : qint32
    {
        SubscriptOutOfRange = 9,    ///< an index or count past a list handed in
        FileAccess = 75,            ///< a file that could not be read or written
        InvalidPropertyValue = 380, ///< a value a field refuses (a negative maximum length)
        Connection = 2000,          ///< a database connection failed
    };

    /// An error of that number (0 for a failure without one), source and description.
    Error(qint32 number, QString source, QString description);

    /// The error number: one of Number, or another number the failure carried.
    qint32 number() const noexcept { return m_number; }
    /// "Class.Operation()" of the failed call; empty where the raiser leaves it to its caller.
    const QString &source() const noexcept { return m_source; }
    /// The text shown to the operator or the host.
    const QString &description() const noexcept { return m_description; }
    /// The description in UTF-8.
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    qint32 m_number;
    QString m_source;
    QString m_description;
    std::string m_what;
};

} // namespace tarnex
