#include "branch/CHy.h"

#include "base/mdlTarnex.h"
#include "base/publicfunction.h"
#include "branch/BranchTree.h"
#include "config/LoadedRecord.h"
#include "db/CallScope.h"
#include "db/DbConnection.h"
#include "db/DbLogin.h"
#include "db/DbQuery.h"

#include <tarnex/CSysCfg.h>

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QString Caption = QStringLiteral("系统提示");
// The teller administration window: while it is open the directory follows it to the host database.
const QString TellerAdministrationTitle = QStringLiteral("行员管理");

// Bound values a statement carries: under SQL Server's limit of 2100 and MariaDB's of 65535. SQLite could
// take 32766, but the Qt driver looks each bound value up by position in a list, which costs the square of
// their number; 500 a statement keeps that below the cost of the statement itself.
constexpr qsizetype ChunkOdbc = 2000;
constexpr qsizetype ChunkSqlite = 500;
constexpr qsizetype ChunkMariaDb = 10000;

// A level of more branches than this (or than a ten-thousandth of the table) costs more in level statements
// than one read of the whole table: without an index on MASTERNO each statement reads the whole table anyway.
// A branch near the leaves never gets there and costs what it always did.
constexpr qsizetype WholeTableLevel = 8;

// One failure is shown once in one wait of the operator: the record loaded before may have shown it.
void warn(QWidget *parent, const QString &text)
{
    if (db::CallScope::mayShow(text))
        publicfunction::ShowMessage(parent, QMessageBox::Warning, Caption, text);
}

bool tellerAdministrationOpen()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *w : windows) {
        if (w->isVisible() && w->windowTitle() == TellerAdministrationTitle)
            return true;
    }
    return false;
}

// A stored branch number is data: it keeps its characters. The list is part of a filter the host runs on its
// log database, so it is written for that database's kind (BASEMODE), wherever the branch table is. Every
// kind reads a doubled single quote as one. MySQL and MariaDB also read a backslash as an escape unless the
// session runs with NO_BACKSLASH_ESCAPES, and that session is the host's: no quoting of a backslash reads
// back alike in both modes. There a number holding a backslash is written as its UTF-8 bytes in hexadecimal
// under the utf8mb4 introducer, which holds neither quote nor backslash and reads as that number in either
// mode.
void appendListed(QString &list, QStringView wdh, bool backslashMayEscape)
{
    if (backslashMayEscape && wdh.contains(QLatin1Char('\\'))) {
        list += QLatin1String("_utf8mb4 X'") + QString::fromLatin1(wdh.toUtf8().toHex().toUpper()) +
                QLatin1String("',");
        return;
    }
    list += QLatin1Char('\'');
    if (wdh.contains(QLatin1Char('\''))) {
        for (const QChar c : wdh) {
            list += c;
            if (c == QLatin1Char('\''))
                list += c;
        }
    } else {
        list += wdh;
    }
    list += QLatin1String("',");
}

// Qt's MariaDB driver decodes text as QString::fromUtf8 does, which drops a leading byte-order mark (a stored
// EF BB BF 66 would read as f, another branch). On MariaDB and MySQL the numbers are read as their utf8mb4
// bytes instead and decoded here, the mark kept.
QString numberColumn(const char *column, bool asBytes)
{
    const QString name = QString::fromLatin1(column);
    return asBytes ? QStringLiteral("cast(convert(%1 using utf8mb4) as binary) as %1").arg(name) : name;
}

// The same for many numbers in turn, into a buffer of its own: a read of the whole table makes no string a
// number. What it gives holds until its next call.
class NumberReader
{
public:
    QStringView operator()(const QVariant &value)
    {
        if (value.typeId() != QMetaType::QByteArray) {
            m_text = value.toString();
            return m_text;
        }
        const QByteArray bytes = value.toByteArray();
        if (m_buffer.size() < bytes.size())
            m_buffer.resize(bytes.size());
        m_decoder.resetState();
        QChar *begin = m_buffer.data();
        const QChar *end = m_decoder.appendToBuffer(begin, bytes);
        return QStringView(begin, end - begin);
    }

private:
    QString m_text;
    QString m_buffer;
    // a leading byte-order mark is part of the number
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom};
};

QString storedNumber(const QVariant &value)
{
    if (value.typeId() != QMetaType::QByteArray)
        return value.toString();
    const QByteArray bytes = value.toByteArray();
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

// A NUL ends the statement text for some clients and an unpaired surrogate swallows the next code unit on
// SQLite; no doubling makes such a value safe between quotes.
bool fitsInLiteral(QStringView wdh)
{
    return !wdh.contains(QChar(0)) && wdh.isValidUtf16();
}

QString matchKey(const QString &wdh)
{
    QString key = wdh.toCaseFolded();
    while (key.endsWith(QLatin1Char(' ')))
        key.chop(1);
    return key;
}

// A branch number as a log line can show it: control characters and what is no character as \uXXXX.
QByteArray printable(QStringView wdh)
{
    QString out;
    for (const QChar c : wdh) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.isSurrogate())
            out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out.toUtf8();
}

// True when no collation of a MariaDB or MySQL server can call two of these numbers equal: printable ASCII
// only (no ignorable control characters, no letters with accents or ligatures), and no two the same once
// letter case and trailing blanks are set aside. Exact matching then finds what the server's would.
bool looselyDistinct(const BranchTree &tree)
{
    const qsizetype count = tree.numberCount();
    const auto loose = [&tree](qsizetype i) {
        QStringView number = tree.numberAt(i);
        while (number.endsWith(QLatin1Char(' ')))
            number.chop(1);
        return number;
    };
    size_t size = 64;
    while (size < size_t(count) * 2)
        size *= 2;
    // each slot: a number's index and its hash, so that only numbers of equal hashes are compared
    std::vector<std::pair<int, size_t>> table(size, {-1, 0});
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView number = loose(i);
        size_t hash = 0;
        for (const QChar c : tree.numberAt(i)) {
            if (c.unicode() < 0x20 || c.unicode() > 0x7E)
                return false;
        }
        for (const QChar c : number)
            hash = hash * 131 + (c.unicode() >= 'A' && c.unicode() <= 'Z' ? c.unicode() + 32 : c.unicode());
        size_t slot = (hash ^ (hash >> 17)) & (size - 1);
        for (; table[slot].first >= 0; slot = (slot + 1) & (size - 1)) {
            if (table[slot].second == hash &&
                loose(table[slot].first).compare(number, Qt::CaseInsensitive) == 0)
                return false;
        }
        table[slot] = {int(i), hash};
    }
    return true;
}

} // namespace

struct CHy::Private
{
    std::unique_ptr<CSysCfg> config;
    db::DbConnection connection;
    qint16 hyOpMode = 0;
    bool connected = false;
    int queries = 0;
    qint64 tableRows = 0;
    // Whether a level may be taken from one read of the whole table, decided at the first such level.
    enum class WholeTable
    {
        Unknown,
        Never,
        Sqlite,
        MySql,
    } wholeTable = WholeTable::Unknown;

    bool connect(QString *error);
    template <class Read> auto reading(QString *szErr, Read &&read) -> decltype(read());
    void checkTable(QWidget *parent);
    qsizetype chunk() const;
    bool isSqlite() const;
    bool isMySql() const;
    bool readsWholeTable(const BranchTree &tree);
    bool sqliteComparesExactly();
    QString mySqlWeightedRead();
    QString mySqlByteRead();
    void expandByLevels(BranchTree &tree);
    bool expandThroughWholeTable(BranchTree &tree);
};

bool CHy::Private::connect(QString *error)
{
    try {
        QString server;
        QString kind;
        QString database;
        const bool host = (config->HYMANAGEMODE == 2 && tellerAdministrationOpen()) || hyOpMode == 1;
        if (host) {
            server = config->HOSTSERVER;
            kind = config->HOSTBASEMODE;
            database = config->HOSTLOCALBASE;
        } else {
            server = config->ServerName;
            kind = config->BaseMode;
            database = config->LocalBase;
        }
        connection.setDatabaseKind(kind);
        connection.setBaseFolder(QFileInfo(config->iniFile()).absolutePath());
        const db::DbLogin login = db::DbLogin::forConfigFile(config->iniFile());
        connection.open(QStringLiteral("DRIVER={SQL SERVER};Server=") + server +
                            QStringLiteral(";DATABASE=") + database,
                        login.user, login.password);
        if (connection.errorCode() == 0) {
            error->clear();
            return true;
        }
        *error = QStringLiteral("连接数据库") + server + QStringLiteral("失败:") + connection.errorText();
    } catch (const tarnex::Error &e) {
        *error = e.description();
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
    }
    return false;
}

// Every read of the directory goes through here. A connection that failed to open, or broke, is opened
// again first; a read that fails on a connection opened before (the server may have been restarted since,
// and the old connection is gone) is tried once more on a fresh one, unless the server kept the operator
// waiting, which the wait then remembers. A connection that fails is closed, so the next use opens it again.
template <class Read> auto CHy::Private::reading(QString *szErr, Read &&read) -> decltype(read())
{
    const auto reconnect = [&] {
        QString why;
        connected = connect(&why);
        if (!connected) {
            *szErr = why;
            throw tarnex::Error(tarnex::Error::Connection, QStringLiteral("CHy.Connect()"), why);
        }
    };
    const auto attempt = [&] {
        try {
            return read();
        } catch (const tarnex::Error &) {
            connection.close();
            connected = false;
            throw;
        }
    };
    const bool fresh = !connection.isOpen();
    if (fresh)
        reconnect();
    try {
        return attempt();
    } catch (const tarnex::Error &) {
        if (fresh || connection.knownFailure())
            throw;
    }
    reconnect();
    return attempt();
}

void CHy::Private::checkTable(QWidget *parent)
{
    // Only whether the table holds a row matters here; counting spares reading every branch.
    std::optional<QString> failure;
    bool empty = false;
    try {
        db::DbQuery query;
        ++queries;
        query.open(QStringLiteral("select count(*) as n from WDDZ"), connection);
        tableRows = query.fieldValue(QStringLiteral("n")).toLongLong();
        empty = tableRows == 0;
    } catch (const tarnex::Error &e) {
        failure = e.description();
    }
    if (failure)
        warn(parent, QStringLiteral("读取网点对照表失败:") + *failure);
    else if (empty)
        warn(parent, QStringLiteral("网点对照表不能为空!"));
}

bool CHy::Private::isSqlite() const
{
    const QString kind = connection.databaseKind().trimmed().toUpper();
    return kind == QLatin1String("SQLITE") || kind == QLatin1String("ACCESS");
}

bool CHy::Private::isMySql() const
{
    return connection.databaseKind().trimmed().toUpper() == QLatin1String("MYSQL");
}

qsizetype CHy::Private::chunk() const
{
    if (isMySql())
        return ChunkMariaDb;
    if (isSqlite())
        return ChunkSqlite;
    return ChunkOdbc;
}

bool CHy::Private::readsWholeTable(const BranchTree &tree)
{
    if (tree.levelSize() <= std::max<qint64>(WholeTableLevel, tableRows / 10000))
        return false;
    if (wholeTable == WholeTable::Unknown) {
        if (isSqlite())
            wholeTable = sqliteComparesExactly() ? WholeTable::Sqlite : WholeTable::Never;
        else
            wholeTable = isMySql() ? WholeTable::MySql : WholeTable::Never;
    }
    return wholeTable != WholeTable::Never;
}

bool CHy::Private::sqliteComparesExactly()
{
    // SQLite compares character for character only text columns without a collation of their own: numbers
    // in a column of numeric affinity, or a NOCASE column, match otherwise, and such a table keeps the
    // level statements.
    db::DbQuery table;
    ++queries;
    table.open(QStringLiteral("select sql from sqlite_master where type = 'table' and name = 'WDDZ' "
                              "collate nocase"),
               connection);
    if (table.isEOF() ||
        table.fieldValue(QStringLiteral("sql")).contains(QLatin1String("collate"), Qt::CaseInsensitive))
        return false;
    db::DbQuery columns;
    ++queries;
    columns.open(QStringLiteral("pragma table_info(WDDZ)"), connection);
    int textColumns = 0;
    for (; !columns.isEOF(); columns.moveNext()) {
        const QString name = columns.fieldValue(QStringLiteral("name"));
        const QString type = columns.fieldValue(QStringLiteral("type")).toUpper();
        // SQLite's affinity rules: INT first, then CHAR, CLOB or TEXT
        const bool text = !type.contains(QLatin1String("INT")) &&
                          (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
                           type.contains(QLatin1String("TEXT")));
        if (text && (name.compare(QLatin1String("WDH"), Qt::CaseInsensitive) == 0 ||
                     name.compare(QLatin1String("MASTERNO"), Qt::CaseInsensitive) == 0))
            ++textColumns;
    }
    return textColumns == 2;
}

QString CHy::Private::mySqlWeightedRead()
{
    // The server compares MASTERNO by its collation (letter case, accents, trailing blanks); its weight
    // strings are equal exactly where that comparison is, so they match the rows in memory. Both columns
    // must share the collation, whose trailing-blank rule decides whether blanks are cut first.
    db::DbQuery probe;
    ++queries;
    probe.open(
        QStringLiteral("select collation(WDH) as c, collation(MASTERNO) as m, WDH = concat(WDH, ' ') as p "
                       "from WDDZ where WDH is not null limit 1"),
        connection);
    if (probe.isEOF() || probe.fieldValue(QStringLiteral("c")) != probe.fieldValue(QStringLiteral("m")))
        return QString();
    const bool padSpace = probe.fieldValue(QStringLiteral("p")) == QLatin1String("1");
    const QString weigh =
        padSpace ? QStringLiteral("weight_string(rtrim(%1))") : QStringLiteral("weight_string(%1)");
    return QStringLiteral("select ") + numberColumn("WDH", true) + QStringLiteral(", ") +
           weigh.arg(QLatin1String("WDH")) + QStringLiteral(", ") + weigh.arg(QLatin1String("MASTERNO")) +
           QStringLiteral(" from WDDZ");
}

QString CHy::Private::mySqlByteRead()
{
    // Numbers are read as UTF-8 bytes, so that a leading byte-order mark stays part of a number. Columns that
    // hold utf8mb4, on a connection that receives utf8mb4, are sent as stored: a binary collation only marks
    // them as bytes for the driver, and the read costs what a plain one does. Any other column is converted
    // on the server, which costs a quarter more on a large table.
    db::DbQuery probe;
    ++queries;
    probe.open(
        QStringLiteral("select charset(WDH) as c, charset(MASTERNO) as m, @@character_set_results as r "
                       "from WDDZ limit 1"),
        connection);
    const QLatin1String utf8mb4("utf8mb4");
    const bool asStored = !probe.isEOF() && probe.fieldValue(QStringLiteral("c")) == utf8mb4 &&
                          probe.fieldValue(QStringLiteral("m")) == utf8mb4 &&
                          probe.fieldValue(QStringLiteral("r")) == utf8mb4;
    const auto column = [asStored](const char *name) {
        return asStored ? QStringLiteral("%1 collate utf8mb4_bin as %1").arg(QLatin1String(name))
                        : numberColumn(name, true);
    };
    return QStringLiteral("select ") + column("WDH") + QStringLiteral(", ") + column("MASTERNO") +
           QStringLiteral(" from WDDZ");
}

bool CHy::Private::expandThroughWholeTable(BranchTree &tree)
{
    tree.reserveRows(tableRows);
    NumberReader childNumber;
    NumberReader parentNumber;
    const QString read = isMySql() ? mySqlByteRead() : QStringLiteral("select WDH, MASTERNO from WDDZ");
    ++queries;
    db::DbQuery::forEachRow(read, connection, {}, [&](const QSqlQuery &row) {
        const QStringView child = childNumber(row.value(0));
        const QVariant parent = row.value(1);
        tree.addRow(child, child, parentNumber(parent), parent.isNull());
    });
    if (wholeTable == WholeTable::MySql && !looselyDistinct(tree)) {
        // Numbers the collation may call equal: the server's weight strings match them instead. A weight
        // string is bytes; as characters behind a mark no branch number carries, it never meets a number.
        const QString read = mySqlWeightedRead();
        if (read.isEmpty()) {
            wholeTable = WholeTable::Never;
            tree.dropRows();
            return false;
        }
        tree.dropRows();
        QString weight;
        const auto key = [&weight](const QVariant &value) -> const QString & {
            const QByteArray bytes = value.toByteArray();
            weight.resize(bytes.size() + 1);
            weight[0] = QChar(0xFFFF);
            for (qsizetype i = 0; i < bytes.size(); ++i)
                weight[i + 1] = QChar(uchar(bytes[i]));
            return weight;
        };
        ++queries;
        db::DbQuery::forEachRow(read, connection, {}, [&](const QSqlQuery &row) {
            const QString childKey = key(row.value(1));
            const QVariant parent = row.value(2);
            tree.addRow(storedNumber(row.value(0)), childKey, key(parent), parent.isNull());
        });
    }
    tree.expandRows();
    return true;
}

void CHy::Private::expandByLevels(BranchTree &tree)
{
    const qsizetype size = chunk();
    do {
        if (readsWholeTable(tree) && expandThroughWholeTable(tree))
            return;
        for (int from = tree.levelBegin(); from < tree.levelEnd(); from += int(size)) {
            const int to = int(std::min<qsizetype>(tree.levelEnd(), from + size));
            QStringList marks;
            QVariantList values;
            // The database may match MASTERNO without regard to letter case or trailing blanks (its
            // collation); such a row still belongs to the branch it matched.
            QHash<QString, int> parentByKey;
            for (int node = from; node < to; ++node) {
                const QString parent = tree.number(node).toString();
                marks << QStringLiteral("?");
                values << parent;
                // of two branches the collation calls equal, the first takes the row, as it would had each
                // been read by itself in this order
                if (!parentByKey.contains(matchKey(parent)))
                    parentByKey.insert(matchKey(parent), node);
            }
            ++queries;
            const bool bytes = isMySql();
            db::DbQuery::forEachRow(QStringLiteral("select ") + numberColumn("WDH", bytes) +
                                        QStringLiteral(", ") + numberColumn("MASTERNO", bytes) +
                                        QStringLiteral(" from WDDZ where MASTERNO in (") +
                                        marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                    connection, values, [&](const QSqlQuery &row) {
                                        const QString master = storedNumber(row.value(1));
                                        int parent = tree.levelNode(master);
                                        if (parent < from || parent >= to)
                                            parent = parentByKey.value(matchKey(master), -1);
                                        if (parent >= 0)
                                            tree.add(parent, storedNumber(row.value(0)));
                                    });
        }
    } while (tree.nextLevel());
}

CHy::CHy(QWidget *messageParent) : d(std::make_unique<Private>())
{
    const db::CallScope wait;
    d->config = LoadedRecord::make();
    d->hyOpMode = d->config->HYOPMODE;
    d->connected = d->connect(&szErr);
    if (!d->connected) {
        warn(messageParent, szErr);
        return;
    }
    d->checkTable(messageParent);
}

CHy::~CHy() = default;

bool CHy::isConnected() const
{
    return d->connected;
}

int CHy::queryCount() const
{
    return d->queries;
}

qint16 CHy::IsWdhExist(const QString &wdh)
{
    const db::CallScope wait;
    try {
        return d->reading(&szErr, [&]() -> qint16 {
            db::DbQuery query;
            ++d->queries;
            query.open(QStringLiteral("select WDH from WDDZ where WDH = ?"), d->connection, {wdh});
            return query.rowCount() >= 1 ? 1 : 0;
        });
    } catch (const tarnex::Error &e) {
        szErr = e.description();
    } catch (const std::exception &e) {
        szErr = QString::fromUtf8(e.what());
    }
    return -1;
}

QString CHy::GetBelongedWDHS(const QString &wdh)
{
    const db::CallScope wait;
    // Find every branch below, each once: a branch seen before is neither listed nor expanded again, so a
    // table that is not a tree still ends. Then list them depth first: each branch followed at once by
    // everything below it, siblings in the order the database returned them.
    std::optional<BranchTree> found;
    d->reading(&szErr, [&] {
        found.emplace(wdh);
        d->expandByLevels(*found);
    });
    const BranchTree &tree = *found;

    // The first entry is what the operator typed: it goes into the list as every typed value does. The list
    // is read by the log database, whose kind is BASEMODE, not by the branch table's.
    const bool backslashMayEscape = d->config->BaseMode.trimmed().toUpper() == QLatin1String("MYSQL");
    QString list;
    list.reserve(tree.numberLength() + 3 * tree.size());
    list += QLatin1Char('\'') + mdlTarnex::LiteralText(wdh) + QLatin1String("',");
    QStringView last = wdh;
    bool root = true;
    tree.depthFirst([&](QStringView number) {
        if (std::exchange(root, false))
            return;
        if (fitsInLiteral(number)) {
            appendListed(list, number, backslashMayEscape);
        } else {
            qWarning("tarnex: branch %s below %s left out of the branch list: its number holds a NUL or an "
                     "unpaired surrogate",
                     printable(number).constData(), printable(wdh).constData());
        }
        last = number;
    });
    sz_wdhs += list;
    return QLatin1Char('\'') + last.toString() + QLatin1Char('\'');
}
