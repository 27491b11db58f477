#pragma once

#include <QSqlDatabase>
#include <QString>

namespace db {

/// One database connection of the component, with its own Qt SQL connection under a unique name that is
/// removed when the object goes. Kinds: "SQLITE" and "ACCESS" (an SQLite file, opened read-only), "MYSQL",
/// "SQLSERVER" and kinds beginning "SYBASE" (ODBC through FreeTDS), letter case ignored.
class DbConnection
{
public:
    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    /// The database kind used by the next open.
    void setDatabaseKind(const QString &kind);
    QString databaseKind() const;

    /// The folder a relative SQLite file name resolves against (the folder of the configuration file).
    void setBaseFolder(const QString &folder);

    /// Opens with "Server=...;Database=..." or "DRIVER={SQL SERVER};Server=...;DATABASE=..."; afterwards
    /// errorCode() tells the outcome. Never throws.
    void open(const QString &connectionText, const QString &user, const QString &password, bool flag);
    /// 0 after a successful open or close, otherwise not 0.
    int errorCode() const;
    /// What went wrong, never containing the password.
    QString errorText() const;
    void close();
    bool isOpen() const;

    /// The text with the password of the last open masked, for error texts built from driver messages.
    QString scrub(const QString &text) const;

    /// The Qt SQL connection, for DbQuery.
    QSqlDatabase database() const;

private:
    struct Private;
    Private *d;
};

} // namespace db
