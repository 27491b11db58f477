#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class DbConnection;
}

/// The demo host's own reads of its log database, through the component's database layer, as a host runs the
/// SELECT it builds around SQLStr. The database is the one seal.ini names (BASEMODE, SERVER, YWBASE).
class HostQuery
{
public:
    struct Result
    {
        QStringList columns;
        QList<QStringList> rows; // at most the row limit given to run()
        int rowCount = 0;        // every row of the result
        QString error;           // the database's text when the statement failed
        bool ok() const { return error.isEmpty(); }
    };

    /// A connection of its own to the log database; nothing, with *error, when it cannot be opened.
    static std::unique_ptr<db::DbConnection> open(QString *error);

    /// The columns of a table of the log database (empty when it cannot be read).
    static QStringList columnsOf(const QString &table);

    /// Runs sql and reads the given columns of at most rowLimit rows. Never throws.
    static Result run(const QString &sql, const QStringList &columns, int rowLimit = 2000);
};
