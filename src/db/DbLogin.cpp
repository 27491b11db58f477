#include "db/DbLogin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

namespace db {

namespace {

// The login file is a small INI file; it is parsed here rather than with QSettings, which would turn a
// password containing a comma into a list.
DbLogin parseLoginFile(const QByteArray &bytes)
{
    DbLogin login;
    bool inLogin = false;
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inLogin =
                line.mid(1, line.size() - 2).trimmed().compare(QLatin1String("LOGIN"), Qt::CaseInsensitive) ==
                0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inLogin || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key.compare(QLatin1String("USER"), Qt::CaseInsensitive) == 0)
            login.user = value;
        else if (key.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0)
            login.password = value;
    }
    return login;
}

} // namespace

DbLogin DbLogin::forConfigFile(const QString &iniFile)
{
    if (qEnvironmentVariableIsSet("TARNEX_DB_USER") || qEnvironmentVariableIsSet("TARNEX_DB_PASSWORD")) {
        DbLogin login;
        login.user = qEnvironmentVariable("TARNEX_DB_USER");
        login.password = qEnvironmentVariable("TARNEX_DB_PASSWORD");
        return login;
    }
    const QString path = QFileInfo(iniFile).absoluteDir().filePath(QStringLiteral("dblogin.ini"));
    const QFileInfo info(path);
    if (!info.isFile())
        return DbLogin();
#ifndef Q_OS_WIN
    // A password file others can read is a password known to them; refuse it the way libpq refuses a
    // .pgpass that is open to group or others.
    const QFile::Permissions shared = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (info.permissions() & shared) {
        qWarning("tarnex: ignoring the database login file %s because group or others can access it; "
                 "restrict it with chmod 600",
                 qPrintable(QDir::toNativeSeparators(path)));
        return DbLogin();
    }
#endif
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return DbLogin();
    return parseLoginFile(file.readAll());
}

} // namespace db
