#include "PagedSqlModel.h"

#include "ColumnDictionary.h"

#include "db/DbConnection.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Pages kept in memory: enough for a screen moving back and forth, small enough for any table.
constexpr int kCachedPages = 32;

bool isNumberType(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

ColumnDictionary::Kind declaredKind(QMetaType::Type type)
{
    if (isNumberType(type))
        return ColumnDictionary::Kind::Number;
    if (type == QMetaType::QDate || type == QMetaType::QDateTime)
        return ColumnDictionary::Kind::Date;
    if (type == QMetaType::QTime)
        return ColumnDictionary::Kind::Time;
    return ColumnDictionary::Kind::Text;
}

// A number held as text, as the database casts it for an order by.
QString asNumber(const QSqlDriver &driver, const QString &column)
{
    switch (driver.dbmsType()) {
    case QSqlDriver::SQLite:
        return QStringLiteral("cast(%1 as real)").arg(column);
    case QSqlDriver::MSSqlServer:
    case QSqlDriver::Sybase:
        return QStringLiteral("try_cast(replace(%1, '%', '') as float)").arg(column);
    default:
        return QStringLiteral("cast(%1 as decimal(38, 10))").arg(column);
    }
}

QString lengthOf(const QSqlDriver &driver, const QString &column)
{
    const bool len = driver.dbmsType() == QSqlDriver::MSSqlServer || driver.dbmsType() == QSqlDriver::Sybase;
    return (len ? QStringLiteral("len(%1)") : QStringLiteral("length(%1)")).arg(column);
}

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
    m_kinds.clear();
    m_storedAsText.clear();
    m_widest.clear();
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
    QSqlQuery head(m_connection->database());
    head.setForwardOnly(true);
    if (!head.exec(wrapped(statement) + QStringLiteral(" limit 0"))) {
        m_error = m_connection->scrub(head.lastError().text());
    } else {
        const QSqlRecord record = head.record();
        for (int i = 0; i < record.count(); ++i) {
            const auto type = QMetaType::Type(record.field(i).metaType().id());
            ColumnDictionary::Kind kind = ColumnDictionary::kind(table, record.fieldName(i));
            if (kind == ColumnDictionary::Kind::Unknown)
                kind = declaredKind(type);
            m_columns.append(record.fieldName(i));
            m_kinds.append(kind);
            m_storedAsText.append(kind == ColumnDictionary::Kind::Number && !isNumberType(type));
            m_widest.append(-1);
        }
        countRows();
    }
    if (!m_error.isEmpty()) {
        m_rows = 0;
        m_columns.clear();
        m_connection.reset();
    }
    endResetModel();
    return m_error.isEmpty();
}

void PagedSqlModel::countRows()
{
    // The longest value of each number column comes with the count, in the same pass over the rows: the
    // column is as wide as its widest value from the start, not only as the rows read so far.
    const QSqlDriver &driver = *m_connection->database().driver();
    QStringList aggregates{QStringLiteral("count(*)")};
    QList<int> numbers;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_kinds.at(i) != ColumnDictionary::Kind::Number)
            continue;
        numbers.append(i);
        aggregates.append(QStringLiteral("max(%1)").arg(
            lengthOf(driver, driver.escapeIdentifier(m_columns.at(i), QSqlDriver::FieldName))));
    }
    const QString from = QStringLiteral(" from (") + m_statement + QStringLiteral(") as demo_rows");
    QSqlQuery count(m_connection->database());
    count.setForwardOnly(true);
    if (count.exec(QStringLiteral("select ") + aggregates.join(QStringLiteral(", ")) + from) &&
        count.next()) {
        m_rows = count.value(0).toInt();
        for (int n = 0; n < numbers.size(); ++n)
            m_widest[numbers.at(n)] = count.value(n + 1).isNull() ? -1 : count.value(n + 1).toInt();
        return;
    }
    // A database that cannot measure a column still counts.
    if (!count.exec(QStringLiteral("select count(*)") + from) || !count.next()) {
        m_error = m_connection->scrub(count.lastError().text());
        return;
    }
    m_rows = count.value(0).toInt();
}

ColumnDictionary::Kind PagedSqlModel::columnKind(int column) const
{
    return m_kinds.value(column, ColumnDictionary::Kind::Text);
}

QString PagedSqlModel::widestText(int column) const
{
    switch (columnKind(column)) {
    case ColumnDictionary::Kind::Number:
        return m_widest.value(column) > 0 ? QString(m_widest.value(column), u'0') : QString();
    case ColumnDictionary::Kind::RowNumber:
        return QString(int(QString::number(m_rows).size()), u'0');
    case ColumnDictionary::Kind::Date:
        return QStringLiteral("0000-00-00");
    case ColumnDictionary::Kind::Time:
        return QStringLiteral("00:00:00");
    default:
        return QString();
    }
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
        const QSqlDriver &driver = *m_connection->database().driver();
        QString name = driver.escapeIdentifier(m_columns.at(m_sortColumn), QSqlDriver::FieldName);
        if (m_storedAsText.value(m_sortColumn))
            name = asNumber(driver, name);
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
    int number = 0;
    while (query.next()) {
        values.clear();
        ++number;
        for (int i = 0; i < m_columns.size(); ++i)
            values.append(m_kinds.at(i) == ColumnDictionary::Kind::RowNumber ? QString::number(number)
                                                                             : query.value(i).toString());
        if (!row(values))
            return true;
    }
    // A statement can fail between two rows (the database goes away, a value it cannot compute): the rows
    // read so far are not the result.
    if (query.lastError().isValid()) {
        m_error = m_connection->scrub(query.lastError().text());
        return false;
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
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return columnKind(index.column()) == ColumnDictionary::Kind::Number ||
                       columnKind(index.column()) == ColumnDictionary::Kind::RowNumber
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    if (columnKind(index.column()) == ColumnDictionary::Kind::RowNumber)
        return index.row() + 1;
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
    // The browser's own row numbers follow the rows whatever their order.
    if (!m_connection || column < 0 || column >= m_columns.size() ||
        m_kinds.at(column) == ColumnDictionary::Kind::RowNumber)
        return;
    beginResetModel();
    m_sortColumn = column;
    m_order = order;
    m_pages.clear();
    m_recent.clear();
    endResetModel();
}
