#include "db/DbLogin.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtGlobal>

namespace db {

DbLogin DbLogin::forConfigFile(const QString &iniFile)
{
    DbLogin login;
    if (qEnvironmentVariableIsSet("TARNEX_DB_USER") || qEnvironmentVariableIsSet("TARNEX_DB_PASSWORD")) {
        login.user = qEnvironmentVariable("TARNEX_DB_USER");
        login.password = qEnvironmentVariable("TARNEX_DB_PASSWORD");
        return login;
    }
    const QString file = QFileInfo(iniFile).absoluteDir().filePath(QStringLiteral("dblogin.ini"));
    const QFileInfo info(file);
    if (!info.isFile())
        return login;
#ifndef Q_OS_WIN
    // A password file others can read is a password known to them; refuse it the way libpq refuses .pgpass.
    const QFile::Permissions open = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (info.permissions() & open) {
        qWarning("tarnex: ignoring the database login file %s: group or others can access it; "
                 "restrict it with chmod 600",
                 qPrintable(file));
        return login;
    }
#endif
    QSettings settings(file, QSettings::IniFormat);
    login.user = settings.value(QStringLiteral("LOGIN/USER")).toString().trimmed();
    login.password = settings.value(QStringLiteral("LOGIN/PASSWORD")).toString();
    return login;
}

} // namespace db
