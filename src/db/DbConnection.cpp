#include "db/DbConnection.h"

// Placeholder until the database layer is built: every open fails.
namespace db {

struct DbConnection::Private
{
    QString kind;
    QString folder;
};

DbConnection::DbConnection() : d(new Private) {}
DbConnection::~DbConnection()
{
    delete d;
}
void DbConnection::setDatabaseKind(const QString &kind)
{
    d->kind = kind;
}
QString DbConnection::databaseKind() const
{
    return d->kind;
}
void DbConnection::setBaseFolder(const QString &folder)
{
    d->folder = folder;
}
void DbConnection::open(const QString &, const QString &, const QString &, bool) {}
int DbConnection::errorCode() const
{
    return 1;
}
QString DbConnection::errorText() const
{
    return QStringLiteral("database layer not available");
}
void DbConnection::close() {}
bool DbConnection::isOpen() const
{
    return false;
}
QSqlDatabase DbConnection::database() const
{
    return QSqlDatabase();
}

} // namespace db
