#include <tarnex/CSysCfgDb.h>

#include "base/TextTrim.h"
#include "config/LoadFailure.h"
#include "config/LoadedRecord.h"
#include "config/ProfileTable.h"
#include "config/ValueConversion.h"
#include "db/CallScope.h"
#include "db/DbConnection.h"
#include "db/DbLogin.h"
#include "db/DbQuery.h"

#include <tarnex/CSysCfg.h>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <vector>

namespace {

void checkIndex(qint16 index)
{
    // Only a negative index is an error here; one past the end is left to Dictionary::at(), which
    // answers it with a null pointer.
    if (index < 0)
        throw tarnex::Error(tarnex::Error::SubscriptOutOfRange, QString(), QStringLiteral("下标越界"));
}

// The date a deadline text stands for: a date, possibly followed by a time.
QDate dateOf(const QString &text)
{
    // Cuts at the first blank and then at the first 'T', so "3024-05-06 10:00" and
    // "3024-05-06T10:00" both leave "3024-05-06".
    const QString day =
        TextTrim::trimSpaces(text).section(QLatin1Char(' '), 0, 0).section(QLatin1Char('T'), 0, 0);
    for (const char *format : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/MM/dd", "yyyy/M/d", "yyyyMMdd"}) {
        const QDate date = QDate::fromString(day, QLatin1String(format));
        if (date.isValid())
            return date;
    }
    // An invalid date tells the caller that no format matched; GetToday() turns it into a type
    // mismatch error.
    return QDate();
}

struct Pair
{
    QString id;
    QString name;
};

struct WordPair
{
    qint16 id = 0;
    QString name;
};

// A list as last loaded. The count decides what is visible: an empty result sets it to 0 but
// leaves the old items in place, so code that reads items must check the count as well.
template <class T> struct Dictionary
{
    qint16 count = 0;
    std::vector<T> items;

    const T *at(qint16 index) const
    {
        checkIndex(index);
        // With a count of 3, indexes 0 to 2 give an element and 3 gives null, which the getters
        // turn into an empty string or 0. The size check also covers a count that was set without
        // its items.
        return index < count && static_cast<size_t>(index) < items.size() ? &items[static_cast<size_t>(index)]
                                                                          : nullptr;
    }
};

// One dictionary read: the statement as it runs and how a row becomes an element.
template <class T> struct Reading
{
    const char *sql;
    Dictionary<T> *target;
    // Reads only the row the query stands on; read() does the moving.
    T (*row)(const db::DbQuery &);
};

Pair accState(const db::DbQuery &q)
{
    return {q.fieldValue(QStringLiteral("OtherAccStateId")),
            q.fieldValue(QStringLiteral("OtherAccstateName"))};
}
Pair currency(const db::DbQuery &q)
{
    return {q.fieldValue(QStringLiteral("OtherCurrencyId")),
            q.fieldValue(QStringLiteral("OtherCurrencyName"))};
}
Pair accType(const db::DbQuery &q)
{
    // The statement for this list selects only the name, so the id stays empty.
    return {QString(), q.fieldValue(QStringLiteral("OtherAccTypeName"))};
}
WordPair accStateWord(const db::DbQuery &q)
{
    return {ValueConversion::toNum16(q.fieldValue(QStringLiteral("OtherAccStateWordId"))),
            q.fieldValue(QStringLiteral("OtherAccStateWordName"))};
}
// Shared by the three lists that mode 61 loads, as their statements select the same two columns.
Pair description(const db::DbQuery &q)
{
    return {q.fieldValue(QStringLiteral("FieldValue")), q.fieldValue(QStringLiteral("ValueDescr"))};
}

template <class T> void read(const Reading<T> &reading, db::DbConnection &connection)
{
    db::DbQuery query;
    query.open(QString::fromUtf8(reading.sql), connection);
    const int rows = query.rowCount();
    if (rows > 32767)
        throw tarnex::Error(tarnex::Error::Overflow, QString(), QStringLiteral("溢出"));
    reading.target->count = static_cast<qint16>(rows);
    if (rows >= 1) {
        // the new count with its own elements from the start: a row that fails leaves it and the rows
        // after it empty, never rows of an earlier load behind the new count
        reading.target->items.assign(static_cast<size_t>(rows), T());
        for (size_t i = 0; i < static_cast<size_t>(rows); ++i) {
            reading.target->items[i] = reading.row(query);
            query.moveNext();
        }
    }
    query.close();
}

// Compares trimmed, upper-cased text on both sides, so " a" finds an id stored as "A ". The first
// match in load order wins, and an unknown value gives an empty string.
QString describe(const Dictionary<Pair> &dictionary, const QString &value)
{
    const QString wanted = TextTrim::trimSpaces(value).toUpper();
    for (qint16 i = 0; i < dictionary.count && static_cast<size_t>(i) < dictionary.items.size(); ++i) {
        const Pair &p = dictionary.items[static_cast<size_t>(i)];
        if (TextTrim::trimSpaces(p.id).toUpper() == wanted)
            return p.name;
    }
    return QString();
}

} // namespace

struct CSysCfgDb::Private
{
    db::DbConnection seal;
    db::DbConnection local;
    // Set in the constructor before any other use; connect() and GetParameter() dereference it
    // without a check.
    CSysCfg *record = nullptr;
    // Empty means the date has not been determined yet.
    QString GetTodayCache;

    // These four lists are filled only when GetParameter() runs in mode 58.
    Dictionary<Pair> accStates;
    Dictionary<Pair> currencies;
    Dictionary<Pair> accTypes;
    Dictionary<WordPair> accStateWords;
    // These three lists are filled only when GetParameter() runs in mode 61.
    Dictionary<Pair> currDescs;
    Dictionary<Pair> tcFlagDescs;
    Dictionary<Pair> sealPwdFDescs;

    void connect(db::DbConnection &connection, const QString &database, const char *source)
    {
        connection.setDatabaseKind(record->BaseMode);
        connection.setBaseFolder(QFileInfo(record->iniFile()).absolutePath());
        const db::DbLogin login = db::DbLogin::forConfigFile(record->iniFile());
        connection.open(QStringLiteral("Server=") + record->ServerName + QStringLiteral(";Database=") +
                            database,
                        login.user, login.password);
        if (connection.errorCode() != 0)
            throw tarnex::Error(tarnex::Error::Connection, QString::fromLatin1(source),
                                QStringLiteral("连接数据库") + record->ServerName +
                                    QStringLiteral(" 失败！") + connection.errorText());
    }
};

CSysCfgDb::CSysCfgDb(QObject *parent) : tarnex::Object(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("CSysCfgDb"));
    const db::CallScope wait;
    d->record = LoadedRecord::make(this).release(); // owned by this object
}

// Defined here because Private is complete only in this file, and unique_ptr needs the complete
// type to delete it.
CSysCfgDb::~CSysCfgDb() = default;

void CSysCfgDb::ConnectSealDb()
{
    d->connect(d->seal, d->record->SQLSealBase, "CSysCfgDb.ConnectSealDb()");
}

void CSysCfgDb::ConnectLocalDb()
{
    d->connect(d->local, d->record->SQLLocalBase, "CSysCfgDb.ConnectLocalDb()");
}

// Does not check for an error after closing, unlike DisConnectLocalDb().
void CSysCfgDb::DisConnectSealDb()
{
    d->seal.close();
}

// Throws when closing reports an error. In GetParameter() this makes the load count as failed even
// though the lists have already been filled.
void CSysCfgDb::DisConnectLocalDb()
{
    d->local.close();
    if (d->local.errorCode() != 0)
        throw tarnex::Error(tarnex::Error::Connection, QStringLiteral("CSysCfgDb.DisConnectLocalDb()"),
                            QStringLiteral("断开数据库") + d->record->ServerName + QStringLiteral(" 失败！") +
                                d->local.errorText());
}

QString CSysCfgDb::GetToday()
{
    const db::CallScope wait;
    return guarded("GetToday", QString(), [this] {
        if (!d->GetTodayCache.isEmpty())
            return d->GetTodayCache;
        ConnectSealDb();
        db::DbQuery query;
        query.open(QStringLiteral("select * from delcalender where curday='3000-01-01'"), d->seal);
        QString today;
        if (!query.isBOF() && !query.isEOF()) {
            const QString deadline = query.fieldValue(QStringLiteral("deadline"));
            const QDate date = dateOf(deadline);
            if (!date.isValid())
                throw tarnex::Error(tarnex::Error::TypeMismatch, QString(), QStringLiteral("类型不匹配"));
            today = TextTrim::trimSpaces(QString::number(date.year() - 1000) + deadline.mid(4, 6));
        } else {
            today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        }
        d->GetTodayCache = today;
        query.close();
        DisConnectSealDb();
        return today;
    });
}

// Hands out the same record that the connections read, so changes made through it affect later
// connects and the mode GetParameter() uses.
QObject *CSysCfgDb::GetObSysCfg()
{
    return guarded<QObject *>(nullptr, [this] { return static_cast<QObject *>(d->record); });
}

// Valid indexes run from 0 to this count minus 1; the count is 0 until a load in mode 58 finds
// rows.
qint16 CSysCfgDb::GetTotalAccState()
{
    return guarded<qint16>(0, [this] { return d->accStates.count; });
}

QString CSysCfgDb::GetAccStateId(qint16 Index)
{
    return guarded("GetAccStateId", QString(), [this, Index] {
        const Pair *p = d->accStates.at(Index);
        return p ? p->id : QString();
    });
}

QString CSysCfgDb::GetAccStateName(qint16 Index)
{
    return guarded("GetAccStateName", QString(), [this, Index] {
        const Pair *p = d->accStates.at(Index);
        return p ? p->name : QString();
    });
}

qint16 CSysCfgDb::GetTotalCurrencyId()
{
    return guarded<qint16>(0, [this] { return d->currencies.count; });
}

QString CSysCfgDb::GetCurrencyId(qint16 Index)
{
    return guarded("GetCurrencyId", QString(), [this, Index] {
        const Pair *p = d->currencies.at(Index);
        return p ? p->id : QString();
    });
}

QString CSysCfgDb::GetCurrencyName(qint16 Index)
{
    return guarded("GetCurrencyName", QString(), [this, Index] {
        const Pair *p = d->currencies.at(Index);
        return p ? p->name : QString();
    });
}

qint16 CSysCfgDb::GetTotalAccType()
{
    return guarded<qint16>(0, [this] { return d->accTypes.count; });
}

QString CSysCfgDb::GetAccTypeName(qint16 Index)
{
    return guarded("GetAccTypeName", QString(), [this, Index] {
        const Pair *p = d->accTypes.at(Index);
        return p ? p->name : QString();
    });
}

qint16 CSysCfgDb::GetTotalAccStateWord()
{
    return guarded<qint16>(0, [this] { return d->accStateWords.count; });
}

// Gives 0 for an index past the end. The load statement leaves out rows whose id is 0, so 0 can be
// told apart from a stored id.
qint16 CSysCfgDb::GetAccStateWordId(qint16 Index)
{
    return guarded<qint16>("GetAccStateWordId", 0, [this, Index] {
        const WordPair *p = d->accStateWords.at(Index);
        return p ? p->id : qint16(0);
    });
}

QString CSysCfgDb::GetAccStateWordName(qint16 Index)
{
    return guarded("GetAccStateWordName", QString(), [this, Index] {
        const WordPair *p = d->accStateWords.at(Index);
        return p ? p->name : QString();
    });
}

bool CSysCfgDb::GetParameter()
{
    const db::CallScope wait;
    return guarded("GetParameter", false, [this] {
        return LoadFailure::shownOnFailure(QStringLiteral("从数据库读取系统参数错误！"), [this] {
            const qint16 mode = d->record->Usermode;
            if (mode == Profile::ImportedAccounts) {
                ConnectLocalDb();
                read<Pair>({"select OtherAccStateId,OtherAccStateName from ref_ImportAcc where "
                            "OtherAccStateId<>'' order by RefId",
                            &d->accStates, accState},
                           d->local);
                read<Pair>({"select OtherCurrencyId,OtherCurrencyName from ref_ImportAcc where "
                            "OtherCurrencyId<>'' order by RefId",
                            &d->currencies, currency},
                           d->local);
                read<Pair>({"select OtherAccTypeName from ref_ImportAcc where "
                            "OtherAccTypeName<>'' order by RefId",
                            &d->accTypes, accType},
                           d->local);
                read<WordPair>({"select OtherAccStateWordId,OtherAccStateWordName from "
                                "ref_ImportAcc where OtherAccStateWordId<>0 order by refId",
                                &d->accStateWords, accStateWord},
                               d->local);
                DisConnectLocalDb();
            } else if (mode == Profile::FieldValueTable) {
                ConnectLocalDb();
                read<Pair>({"select FieldValue,ValueDescr from P_FIELD_VAL_DEF where "
                            "FieldName='Curr' order by FieldValue ",
                            &d->currDescs, description},
                           d->local);
                read<Pair>({"select FieldValue,ValueDescr from P_FIELD_VAL_DEF where "
                            "FieldName='TcFlag' order by FieldValue",
                            &d->tcFlagDescs, description},
                           d->local);
                read<Pair>({"select FieldValue,ValueDescr from P_FIELD_VAL_DEF where "
                            "FieldName='SealPwdF' order by FieldValue",
                            &d->sealPwdFDescs, description},
                           d->local);
                DisConnectLocalDb();
            }
            return true;
        });
    });
}

// Empty for any code until a load in mode 61 has filled the list; the same holds for the two
// lookups below.
QString CSysCfgDb::GetCurrDescById(const QString &strCurrId)
{
    return guarded(QString(), [&] { return describe(d->currDescs, strCurrId); });
}

QString CSysCfgDb::GetTcFlagDescById(const QString &strTcFlagId)
{
    return guarded(QString(), [&] { return describe(d->tcFlagDescs, strTcFlagId); });
}

QString CSysCfgDb::GetSealPwdFDescById(const QString &strSealPwdFId)
{
    return guarded(QString(), [&] { return describe(d->sealPwdFDescs, strSealPwdFId); });
}
