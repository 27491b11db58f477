#include "db/DbQuery.h"

#include "db/DbConnection.h"
#include "db/SqliteBoundText.h"

#include <tarnex/Error.h>

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <QVariant>

#include <vector>

namespace db {

namespace {

const QString Source = QStringLiteral("DbQuery.open()");

// Dates and times read as text the way the workstations have always shown them (no "T" between them).
QString asText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace

struct DbQuery::Private
{
    QStringList columns;
    std::vector<QStringList> rows;
    qsizetype current = 0;
    bool opened = false;
};

DbQuery::DbQuery() : d(new Private) {}

DbQuery::~DbQuery()
{
    delete d;
}

namespace {

void requireOpen(const DbConnection &connection)
{
    if (!connection.isOpen())
        throw tarnex::Error(3709, Source, QStringLiteral("the connection is not open"));
}

// Runs sql on a forward-only query; throws with the database's text when it fails.
void execute(QSqlQuery &query, const QString &sql, DbConnection &connection, const QVariantList &values)
{
    query.setForwardOnly(true);
    bool ok = false;
    if (values.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        if (ok) {
            const bool sqlite = connection.database().driverName() == QLatin1String("QSQLITE");
            for (const QVariant &value : values)
                query.addBindValue(sqlite ? SqliteBoundText::bindable(value) : value);
            ok = query.exec();
        }
    }
    if (!ok) {
        const QSqlError error = query.lastError();
        bool numeric = false;
        const int native = error.nativeErrorCode().toInt(&numeric);
        throw tarnex::Error(numeric && native != 0 ? native : 1, Source, connection.scrub(error.text()));
    }
}

// A read that stopped before its last row fails as a whole.
void checkEnd(const QSqlQuery &query, const DbConnection &connection)
{
    if (query.lastError().isValid())
        throw tarnex::Error(1, Source, connection.scrub(query.lastError().text()));
}

} // namespace

void DbQuery::open(const QString &sql, DbConnection &connection, int cursorType, int lockType,
                   int cursorLocation, int options, const QVariantList &values)
{
    // Every caller wants a static, read-only result with its row count known at once; the four numbers
    // ask for exactly that and change nothing here.
    Q_UNUSED(cursorType)
    Q_UNUSED(lockType)
    Q_UNUSED(cursorLocation)
    Q_UNUSED(options)
    close();
    requireOpen(connection);
    Private fresh;
    {
        QSqlQuery query(connection.database());
        execute(query, sql, connection, values);
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            fresh.columns << record.fieldName(i);
        while (query.next()) {
            QStringList row;
            row.reserve(record.count());
            for (int i = 0; i < record.count(); ++i)
                row << asText(query.value(i));
            fresh.rows.push_back(std::move(row));
        }
        checkEnd(query, connection);
    }
    fresh.opened = true;
    *d = std::move(fresh);
}

void DbQuery::forEachRow(const QString &sql, DbConnection &connection, const QVariantList &values,
                         const std::function<void(const QSqlQuery &row)> &row)
{
    requireOpen(connection);
    QSqlQuery query(connection.database());
    execute(query, sql, connection, values);
    while (query.next())
        row(query);
    checkEnd(query, connection);
}

int DbQuery::rowCount() const
{
    return static_cast<int>(d->rows.size());
}

QString DbQuery::fieldValue(const QString &column) const
{
    qsizetype index = -1;
    for (qsizetype i = 0; i < d->columns.size(); ++i) {
        if (d->columns.at(i).compare(column, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    }
    if (index < 0)
        throw tarnex::Error(3265, QStringLiteral("DbQuery.fieldValue()"),
                            QStringLiteral("the result has no column \"%1\"").arg(column));
    if (isEOF())
        throw tarnex::Error(3021, QStringLiteral("DbQuery.fieldValue()"),
                            QStringLiteral("there is no current row"));
    return d->rows[static_cast<size_t>(d->current)].at(index);
}

void DbQuery::moveNext()
{
    if (d->current < static_cast<qsizetype>(d->rows.size()))
        ++d->current;
}

bool DbQuery::isBOF() const
{
    return d->rows.empty();
}

bool DbQuery::isEOF() const
{
    return d->current >= static_cast<qsizetype>(d->rows.size());
}

void DbQuery::close()
{
    *d = Private();
}

} // namespace db
