#include "db/DbQuery.h"

#include <tarnex/tarnex.h>

// Placeholder until the database layer is built: every query fails.
namespace db {

struct DbQuery::Private
{
};

DbQuery::DbQuery() : d(new Private) {}
DbQuery::~DbQuery()
{
    delete d;
}
void DbQuery::open(const QString &, DbConnection &, int, int, int, int, const QVariantList &)
{
    throw tarnex::Error(0, QStringLiteral("DbQuery.open()"), QStringLiteral("database layer not available"));
}
int DbQuery::rowCount() const
{
    return 0;
}
QString DbQuery::fieldValue(const QString &) const
{
    return QString();
}
void DbQuery::moveNext() {}
bool DbQuery::isBOF() const
{
    return true;
}
bool DbQuery::isEOF() const
{
    return true;
}
void DbQuery::close() {}

} // namespace db
