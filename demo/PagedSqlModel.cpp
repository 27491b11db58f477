#include "PagedSqlModel.h"

#include "ColumnDictionary.h"

#include "db/DbConnection.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Pages kept in memory: enough for a screen moving back and forth, small enough for any table.
constexpr int kCachedPages = 32;

QString wrapped(const QString &statement)
{
    // The host's statement as a derived table, so that a count, an order and a limit apply to any of them.
    return QStringLiteral("select * from (") + statement + QStringLiteral(") as demo_rows");
}

} // namespace

PagedSqlModel::PagedSqlModel(QObject *parent) : QAbstractTableModel(parent) {}

PagedSqlModel::~PagedSqlModel() = default;

void PagedSqlModel::clear()
{
    beginResetModel();
    m_pages.clear();
    m_recent.clear();
    m_columns.clear();
    m_rows = 0;
    m_sortColumn = -1;
    m_order = Qt::AscendingOrder;
    m_statement.clear();
    m_table.clear();
    m_error.clear();
    m_pagesRead = 0;
    m_connection.reset();
    endResetModel();
}

bool PagedSqlModel::setStatement(std::unique_ptr<db::DbConnection> connection, const QString &statement,
                                 const QString &table)
{
    clear();
    beginResetModel();
    m_connection = std::move(connection);
    m_statement = statement;
    m_table = table;
    QSqlQuery count(m_connection->database());
    count.setForwardOnly(true);
    QSqlQuery head(m_connection->database());
    head.setForwardOnly(true);
    if (!count.exec(QStringLiteral("select count(*) from (") + statement +
                    QStringLiteral(") as demo_rows")) ||
        !count.next()) {
        m_error = m_connection->scrub(count.lastError().text());
    } else if (!head.exec(wrapped(statement) + QStringLiteral(" limit 0"))) {
        m_error = m_connection->scrub(head.lastError().text());
    } else {
        m_rows = count.value(0).toInt();
        const QSqlRecord record = head.record();
        for (int i = 0; i < record.count(); ++i)
            m_columns.append(record.fieldName(i));
    }
    if (!m_error.isEmpty()) {
        m_rows = 0;
        m_columns.clear();
        m_connection.reset();
    }
    endResetModel();
    return m_error.isEmpty();
}

QString PagedSqlModel::columnTitle(int column) const
{
    return ColumnDictionary::title(m_table, m_columns.value(column));
}

QString PagedSqlModel::sortColumn() const
{
    return m_columns.value(m_sortColumn);
}

QString PagedSqlModel::orderedStatement() const
{
    QString sql = wrapped(m_statement);
    if (m_sortColumn >= 0 && m_sortColumn < m_columns.size()) {
        const QString name = m_connection->database().driver()->escapeIdentifier(m_columns.at(m_sortColumn),
                                                                                 QSqlDriver::FieldName);
        sql += QStringLiteral(" order by ") + name +
               (m_order == Qt::AscendingOrder ? QStringLiteral(" asc") : QStringLiteral(" desc"));
    }
    return sql;
}

const QList<QVariantList> *PagedSqlModel::page(int number) const
{
    auto found = m_pages.find(number);
    if (found != m_pages.end()) {
        m_recent.removeOne(number);
        m_recent.append(number);
        return &found.value();
    }
    if (!m_connection)
        return nullptr;
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    QList<QVariantList> rows;
    if (query.exec(orderedStatement() +
                   QStringLiteral(" limit %1 offset %2").arg(kPageRows).arg(qint64(number) * kPageRows))) {
        while (query.next()) {
            QVariantList row;
            row.reserve(m_columns.size());
            for (int i = 0; i < m_columns.size(); ++i)
                row.append(query.value(i));
            rows.append(row);
        }
    }
    ++m_pagesRead;
    if (m_recent.size() >= kCachedPages)
        m_pages.remove(m_recent.takeFirst());
    m_recent.append(number);
    return &m_pages.insert(number, rows).value();
}

bool PagedSqlModel::forEachRow(const std::function<bool(const QStringList &row)> &row) const
{
    if (!m_connection)
        return m_error.isEmpty();
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    if (!query.exec(orderedStatement())) {
        m_error = m_connection->scrub(query.lastError().text());
        return false;
    }
    QStringList values;
    while (query.next()) {
        values.clear();
        for (int i = 0; i < m_columns.size(); ++i)
            values.append(query.value(i).toString());
        if (!row(values))
            break;
    }
    return true;
}

int PagedSqlModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int PagedSqlModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant PagedSqlModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const QList<QVariantList> *rows = page(index.row() / kPageRows);
    if (!rows)
        return QVariant();
    const int at = index.row() % kPageRows;
    if (at >= rows->size())
        return QVariant();
    return rows->at(at).value(index.column());
}

QVariant PagedSqlModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columnTitle(section);
    if (role == Qt::ToolTipRole)
        return m_columns.value(section);
    return QVariant();
}

void PagedSqlModel::sort(int column, Qt::SortOrder order)
{
    if (!m_connection || column < 0 || column >= m_columns.size())
        return;
    beginResetModel();
    m_sortColumn = column;
    m_order = order;
    m_pages.clear();
    m_recent.clear();
    endResetModel();
}
