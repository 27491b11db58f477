#include "branch/CHy.h"

#include "component/mdlTarnex.h"
#include "component/publicfunction.h"
#include "db/DbConnection.h"
#include "db/DbLogin.h"
#include "db/DbQuery.h"

#include <tarnex/CSysCfg.h>

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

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

void warn(QWidget *parent, const QString &text)
{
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

// A stored branch number is data: it keeps its characters, doubled where the database's literal rules need
// it. MySQL and MariaDB read a backslash as an escape unless NO_BACKSLASH_ESCAPES is on; a doubled one reads
// as one backslash either way.
QString quoted(const QString &wdh, bool backslashEscapes)
{
    QString doubled = wdh;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    if (backslashEscapes)
        doubled.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return QLatin1Char('\'') + doubled + QLatin1String("',");
}

// A NUL ends the statement text for some clients and an unpaired surrogate swallows the next code unit on
// SQLite; no doubling makes such a value safe between quotes.
bool fitsInLiteral(const QString &wdh)
{
    const qsizetype n = wdh.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = wdh.at(i);
        if (c.unicode() == 0)
            return false;
        if (c.isHighSurrogate() && i + 1 < n && wdh.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return false;
    }
    return true;
}

QString matchKey(const QString &wdh)
{
    QString key = wdh.toCaseFolded();
    while (key.endsWith(QLatin1Char(' ')))
        key.chop(1);
    return key;
}

// A branch number as a log line can show it: control characters and what is no character as \uXXXX.
QByteArray printable(const QString &wdh)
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

} // namespace

struct CHy::Private
{
    std::unique_ptr<CSysCfg> config;
    db::DbConnection connection;
    qint16 hyOpMode = 0;
    bool connected = false;
    int queries = 0;

    bool connect(QString *error);
    void checkTable(QWidget *parent);
    qsizetype chunk() const;
    bool backslashEscapes() const;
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
                        login.user, login.password, true);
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

void CHy::Private::checkTable(QWidget *parent)
{
    // Only whether the table holds a row matters here; counting spares reading every branch.
    std::optional<QString> failure;
    bool empty = false;
    try {
        db::DbQuery query;
        ++queries;
        query.open(QStringLiteral("select count(*) as n from WDDZ"), connection, 3, 3, 0, 1);
        empty = query.fieldValue(QStringLiteral("n")).toLongLong() == 0;
    } catch (const tarnex::Error &e) {
        failure = e.description();
    }
    if (failure)
        warn(parent, QStringLiteral("读取网点对照表失败:") + *failure);
    else if (empty)
        warn(parent, QStringLiteral("网点对照表不能为空!"));
}

qsizetype CHy::Private::chunk() const
{
    const QString kind = connection.databaseKind().trimmed().toUpper();
    if (kind == QLatin1String("MYSQL"))
        return ChunkMariaDb;
    if (kind == QLatin1String("SQLITE") || kind == QLatin1String("ACCESS"))
        return ChunkSqlite;
    return ChunkOdbc;
}

bool CHy::Private::backslashEscapes() const
{
    return connection.databaseKind().trimmed().toUpper() == QLatin1String("MYSQL");
}

CHy::CHy(QWidget *messageParent) : d(std::make_unique<Private>())
{
    d->config = std::make_unique<CSysCfg>();
    d->config->GetParameter();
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
    try {
        db::DbQuery query;
        ++d->queries;
        query.open(QStringLiteral("select WDH from WDDZ where WDH = ?"), d->connection, 3, 3, 0, 1, {wdh});
        return query.rowCount() >= 1 ? 1 : 0;
    } catch (const tarnex::Error &e) {
        szErr = e.description();
    } catch (const std::exception &e) {
        szErr = QString::fromUtf8(e.what());
    }
    return -1;
}

QString CHy::GetBelongedWDHS(const QString &wdh)
{
    // Read one level of the tree at a time, all its branches in one statement (or a few), then list the
    // branches depth first: each branch followed at once by everything below it, siblings in the order the
    // database returned them. A branch seen before is neither listed nor expanded again, so a table that
    // is not a tree still ends.
    QHash<QString, QStringList> below;
    QSet<QString> seen{wdh};
    QStringList level{wdh};
    const qsizetype chunk = d->chunk();
    while (!level.isEmpty()) {
        QStringList next;
        for (qsizetype from = 0; from < level.size(); from += chunk) {
            const QStringList part = level.mid(from, chunk);
            QStringList marks;
            QVariantList values;
            // The database may match MASTERNO without regard to letter case or trailing blanks (its
            // collation); such a row still belongs to the branch it matched.
            QSet<QString> parents;
            QHash<QString, QString> parentByKey;
            for (const QString &parent : part) {
                parents.insert(parent);
                marks << QStringLiteral("?");
                values << parent;
                parentByKey.insert(matchKey(parent), parent);
            }
            db::DbQuery query;
            ++d->queries;
            query.open(QStringLiteral("select WDH, MASTERNO from WDDZ where MASTERNO in (") +
                           marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                       d->connection, 3, 3, 0, 1, values);
            for (; !query.isEOF(); query.moveNext()) {
                const QString child = query.fieldValue(QStringLiteral("WDH"));
                QString parent = query.fieldValue(QStringLiteral("MASTERNO"));
                if (!parents.contains(parent))
                    parent = parentByKey.value(matchKey(parent));
                if (parent.isNull() || seen.contains(child))
                    continue;
                seen.insert(child);
                below[parent].append(child);
                next.append(child);
            }
            query.close();
        }
        level = next;
    }

    // The first entry is what the operator typed: it goes into the list as every typed value does.
    const bool escapes = d->backslashEscapes();
    QString list = QLatin1Char('\'') + mdlTarnex::LiteralText(wdh) + QLatin1String("',");
    QString last = wdh;
    std::vector<QString> stack;
    const QStringList top = below.value(wdh);
    for (auto it = top.crbegin(); it != top.crend(); ++it)
        stack.push_back(*it);
    while (!stack.empty()) {
        const QString branch = stack.back();
        stack.pop_back();
        if (fitsInLiteral(branch)) {
            list += quoted(branch, escapes);
        } else {
            qWarning("tarnex: branch %s below %s left out of the branch list: its number holds a NUL or an "
                     "unpaired surrogate",
                     printable(branch).constData(), printable(wdh).constData());
        }
        last = branch;
        const QStringList children = below.value(branch);
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            stack.push_back(*it);
    }
    sz_wdhs += list;
    return QLatin1Char('\'') + last + QLatin1Char('\'');
}
