#include "PagedSqlModel.h"

#include "ColumnDictionary.h"

#include "db/DbConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <dlfcn.h>
#include <sqlite3.h>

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

// The window's events are processed at most this often while a statement runs: often enough for painting
// and a busy cursor, seldom enough to cost the statement nothing that counts.
constexpr qint64 kEventsEveryMs = 25;
// SQLite's virtual machine instructions between two looks at the clock.
constexpr int kInstructionsPerLook = 1000;

// Taken from the SQLite library the Qt driver loaded, as the database layer takes its functions: the
// handle and the call belong to one library, and the demo links no SQLite of its own.
decltype(&sqlite3_progress_handler) progressHandler()
{
    static const auto function = [] {
        void *library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
        return library ? reinterpret_cast<decltype(&sqlite3_progress_handler)>(
                             dlsym(library, "sqlite3_progress_handler"))
                       : nullptr;
    }();
    return function;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

const char kBusyText[] = "上一条语句尚未结束";

QString wrapped(const QString &statement)
{
    // The host's statement as a derived table, so that a count, an order and a limit apply to any of them.
    return QStringLiteral("select * from (") + statement + QStringLiteral(") as demo_rows");
}

} // namespace

/// The time one statement of the model runs: the model is busy, and on SQLite the window's own events are
/// processed meanwhile (the operator's input waits until the statement is done). Nothing reached from
/// them may run a statement on the connection, which SQLite forbids while one runs: the model answers
/// from what it holds then. The rows asked for and not held are painted again afterwards.
class PagedSqlModel::Running
{
public:
    Running(const PagedSqlModel &model, bool withEvents) : m_model(model)
    {
        m_model.m_busy = true;
        m_model.m_missedPage = false;
        if (withEvents && m_model.m_connection)
            m_handle = sqliteHandle(m_model.m_connection->database());
        m_install = progressHandler();
        if (m_handle && m_install) {
            m_clock.start();
            m_install(m_handle, kInstructionsPerLook, &Running::look, this);
        }
    }
    ~Running()
    {
        if (m_handle && m_install)
            m_install(m_handle, 0, nullptr, nullptr);
        m_model.m_busy = false;
        if (!m_model.m_missedPage)
            return;
        m_model.m_missedPage = false;
        auto *model = const_cast<PagedSqlModel *>(&m_model);
        QMetaObject::invokeMethod(
            model,
            [model] {
                if (model->m_rows > 0 && !model->m_columns.isEmpty())
                    emit model->dataChanged(
                        model->index(0, 0),
                        model->index(model->m_rows - 1, int(model->m_columns.size()) - 1));
            },
            Qt::QueuedConnection);
    }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    static int look(void *context)
    {
        auto *running = static_cast<Running *>(context);
        if (running->m_clock.elapsed() >= kEventsEveryMs) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            running->m_clock.restart();
        }
        return 0; // go on
    }

    const PagedSqlModel &m_model;
    sqlite3 *m_handle = nullptr;
    decltype(&sqlite3_progress_handler) m_install = nullptr;
    QElapsedTimer m_clock;
};

PagedSqlModel::PagedSqlModel(QObject *parent) : QAbstractTableModel(parent) {}

PagedSqlModel::~PagedSqlModel() = default;

bool PagedSqlModel::refuseWhileBusy() const
{
    if (!m_busy)
        return false;
    ++m_refused;
    return true;
}

void PagedSqlModel::clear()
{
    if (refuseWhileBusy())
        return;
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
    if (refuseWhileBusy()) {
        m_error = QString::fromUtf8(kBusyText);
        return false;
    }
    clear();
    // The statements run while the model is still empty for the views: they paint it so meanwhile.
    m_connection = std::move(connection);
    m_statement = statement;
    m_table = table;
    QStringList columns;
    QList<ColumnDictionary::Kind> kinds;
    QList<bool> storedAsText;
    QList<int> widest;
    int rows = 0;
    QString error;
    {
        const Running running(*this, true);
        QSqlQuery head(m_connection->database());
        head.setForwardOnly(true);
        if (!head.exec(wrapped(statement) + QStringLiteral(" limit 0"))) {
            error = m_connection->scrub(head.lastError().text());
        } else {
            const QSqlRecord record = head.record();
            for (int i = 0; i < record.count(); ++i) {
                const auto type = QMetaType::Type(record.field(i).metaType().id());
                ColumnDictionary::Kind kind = ColumnDictionary::kind(table, record.fieldName(i));
                if (kind == ColumnDictionary::Kind::Unknown)
                    kind = declaredKind(type);
                columns.append(record.fieldName(i));
                kinds.append(kind);
                storedAsText.append(kind == ColumnDictionary::Kind::Number && !isNumberType(type));
                widest.append(-1);
            }
            countRows(columns, kinds, &rows, &widest, &error);
        }
    }
    beginResetModel();
    if (error.isEmpty()) {
        m_columns = columns;
        m_kinds = kinds;
        m_storedAsText = storedAsText;
        m_widest = widest;
        m_rows = rows;
    } else {
        m_error = error;
        m_connection.reset();
    }
    endResetModel();
    return m_error.isEmpty();
}

bool PagedSqlModel::countRows(const QStringList &columns, const QList<ColumnDictionary::Kind> &kinds,
                              int *rows, QList<int> *widest, QString *error) const
{
    // The longest value of each number column comes with the count, in the same pass over the rows: the
    // column is as wide as its widest value from the start, not only as the rows read so far.
    const QSqlDriver &driver = *m_connection->database().driver();
    QStringList aggregates{QStringLiteral("count(*)")};
    QList<int> numbers;
    for (int i = 0; i < columns.size(); ++i) {
        if (kinds.at(i) != ColumnDictionary::Kind::Number)
            continue;
        numbers.append(i);
        aggregates.append(QStringLiteral("max(%1)").arg(
            lengthOf(driver, driver.escapeIdentifier(columns.at(i), QSqlDriver::FieldName))));
    }
    const QString from = QStringLiteral(" from (") + m_statement + QStringLiteral(") as demo_rows");
    QSqlQuery count(m_connection->database());
    count.setForwardOnly(true);
    if (count.exec(QStringLiteral("select ") + aggregates.join(QStringLiteral(", ")) + from) &&
        count.next()) {
        *rows = count.value(0).toInt();
        for (int n = 0; n < numbers.size(); ++n)
            (*widest)[numbers.at(n)] = count.value(n + 1).isNull() ? -1 : count.value(n + 1).toInt();
        return true;
    }
    // A database that cannot measure a column still counts.
    if (!count.exec(QStringLiteral("select count(*)") + from) || !count.next()) {
        *error = m_connection->scrub(count.lastError().text());
        return false;
    }
    *rows = count.value(0).toInt();
    return true;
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

bool PagedSqlModel::keepsWindowPainting() const
{
    return m_connection && progressHandler() && sqliteHandle(m_connection->database());
}

void PagedSqlModel::readRows(int first, int last)
{
    if (m_rows == 0 || !m_connection)
        return;
    first = qBound(0, first, m_rows - 1);
    last = qBound(first, last, m_rows - 1);
    int from = first / kPageRows;
    int to = last / kPageRows;
    while (from <= to && m_pages.contains(from))
        ++from;
    while (to >= from && m_pages.contains(to))
        --to;
    if (from > to)
        return;
    // A screen of rows spans a few pages; more would push out the pages it needs.
    readPages(from, qMin(to, from + kCachedPages / 2 - 1), true);
}

const QList<QVariantList> *PagedSqlModel::page(int number) const
{
    auto found = m_pages.find(number);
    if (found == m_pages.end()) {
        if (!m_connection)
            return nullptr;
        // Asked for while a statement runs (a paint meanwhile): empty now, painted again when it is done.
        if (refuseWhileBusy()) {
            m_missedPage = true;
            return nullptr;
        }
        readPages(number, number, false);
        found = m_pages.find(number);
        if (found == m_pages.end())
            return nullptr;
    }
    m_recent.removeOne(number);
    m_recent.append(number);
    return &found.value();
}

void PagedSqlModel::readPages(int first, int last, bool withEvents) const
{
    QList<QList<QVariantList>> pages(last - first + 1);
    {
        const Running running(*this, withEvents);
        QSqlQuery query(m_connection->database());
        query.setForwardOnly(true);
        // One statement for every page asked for: each one of a new order costs the sort again.
        if (query.exec(orderedStatement() + QStringLiteral(" limit %1 offset %2")
                                                .arg(qint64(pages.size()) * kPageRows)
                                                .arg(qint64(first) * kPageRows))) {
            qint64 read = 0;
            while (query.next()) {
                QVariantList row;
                row.reserve(m_columns.size());
                for (int i = 0; i < m_columns.size(); ++i)
                    row.append(query.value(i));
                pages[qMin(qsizetype(read++ / kPageRows), pages.size() - 1)].append(row);
            }
        }
    }
    ++m_pagesRead;
    for (int i = 0; i < pages.size(); ++i) {
        const int number = first + i;
        if (!m_pages.contains(number)) {
            if (m_recent.size() >= kCachedPages)
                m_pages.remove(m_recent.takeFirst());
            m_recent.append(number);
        }
        m_pages.insert(number, pages.at(i));
    }
}

bool PagedSqlModel::forEachRow(const std::function<bool(const QStringList &row)> &row) const
{
    if (!m_connection)
        return m_error.isEmpty();
    if (refuseWhileBusy()) {
        m_error = QString::fromUtf8(kBusyText);
        return false;
    }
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
        m_kinds.at(column) == ColumnDictionary::Kind::RowNumber || refuseWhileBusy())
        return;
    // In that order already: the view asks again after its header told of the new order (sortByColumn),
    // and the rows read for the screen meanwhile stay.
    if (column == m_sortColumn && order == m_order)
        return;
    beginResetModel();
    m_sortColumn = column;
    m_order = order;
    m_pages.clear();
    m_recent.clear();
    endResetModel();
}
