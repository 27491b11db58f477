#pragma once

#include "support/MariaDbServer.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

namespace db {
class DbConnection;
}

/// A scratch database for one test on one backend: an SQLite file in a temporary folder, or a fresh
/// database on the MariaDB test server (dropped again by the destructor). The test fills it through a
/// read-write connection of its own; the component reads it through seal.ini.
class TestDatabase
{
public:
    enum Backend
    {
        Sqlite,
        MariaDb,
    };

    /// name tells the databases of one test program apart; the program's name keeps programs apart.
    TestDatabase(Backend backend, const QString &name);
    /// A fresh MariaDB database on server (a private one the test started), which must outlive this object.
    TestDatabase(const MariaDbServer &server, const QString &name);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    /// False when the backend is not there; skipReason() says why. Where the backend must be there (SQLite
    /// always; MariaDB whenever the test server's settings are given, as CTest always gives them) the
    /// constructor has already failed the test, so a caller's GTEST_SKIP cannot pass it; only a program run
    /// by hand without the server skips its MariaDB cases.
    bool ok() const { return m_ok; }
    QString skipReason() const { return m_skipReason; }
    /// True when a backend that cannot be reached fails the test rather than skipping it.
    bool required() const;

    Backend backend() const { return m_backend; }
    /// The database kind as BASEMODE gives it: "SQLITE" or "MYSQL".
    QString baseMode() const;
    /// The server as SERVER gives it ("127.0.0.1:port"; a placeholder for SQLite, which ignores it).
    QString server() const;
    /// The database as LOCALBASE and SEALBASE give it (an absolute file path for SQLite).
    QString databaseName() const;
    /// The connection text "Server=...;Database=..." for this database.
    QString connectionText() const;
    /// seal.ini lines of [DATABASESET] and [SQLSERVER] that point every connection at this database.
    QByteArray sealIni(const QByteArray &more = QByteArray()) const;

    /// Runs one statement on the test's own connection; false (with a GoogleTest failure) when it fails.
    /// Bound texts are stored as they are given, a leading U+FEFF included.
    bool exec(const QString &sql, const QVariantList &values = {});
    /// Inserts rows in one transaction, one bound statement a row.
    bool insertRows(const QString &table, const QStringList &columns, const QList<QVariantList> &rows);
    /// The test's own read-write connection.
    QSqlDatabase admin() const;

    /// Opens a connection of the component's database layer on this database, with the test login; its
    /// errorCode() tells the outcome.
    void openComponentConnection(db::DbConnection &connection) const;
    /// The values of one column of every row sql gives on a component connection, in order.
    static QStringList column(db::DbConnection &connection, const QString &sql, const QString &name,
                              const QVariantList &values = {});

    /// A text the LIKE pattern matches: its wildcards % and _ as the ordinary letters Z and Y.
    static QString textMatching(QString pattern);

    /// The MariaDB server used (nullptr for SQLite).
    const MariaDbServer *mariaDb() const { return m_server; }

    /// A GoogleTest parameter name: "Sqlite" or "MariaDb".
    static const char *name(Backend backend);

private:
    void unavailable(const QString &why);
    QVariant bindable(const QVariant &value) const;
    void createOn(const MariaDbServer &server, const QString &name);

    Backend m_backend;
    bool m_ok = false;
    QString m_skipReason;
    QTemporaryDir m_dir;
    std::unique_ptr<MariaDbServer> m_sharedServer;
    const MariaDbServer *m_server = nullptr;
    QString m_database;
    QString m_connection;
};
