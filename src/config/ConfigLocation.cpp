#include "config/ConfigLocation.h"

#include "config/FileWatch.h"
#include "config/IniFile.h"
#include "db/CallScope.h"

#include <QDir>
#include <QFileInfo>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace ConfigLocation {

QString libraryFolder()
{
    // the library stays where it was loaded from for as long as it is loaded
    static const QString folder = [] {
#if defined(Q_OS_WIN)
        HMODULE module = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&libraryFolder), &module);
        wchar_t path[MAX_PATH] = {};
        const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
        return QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
#else
        Dl_info info{};
        if (dladdr(reinterpret_cast<void *>(&libraryFolder), &info) == 0 || !info.dli_fname)
            return QString();
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
#endif
    }();
    // without an answer from the loader, the current folder, whatever it is at the time
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

namespace {

QString lookForConfigFile(const QString &libraryFolder, quint64 *watched)
{
    // One look at the exact name tells both whether it is the file and whether another case is to be sought.
    const QString besideLibrary =
        IniFile::exactPath(QDir(libraryFolder).filePath(QStringLiteral("seal.ini")));
    const auto watch = [watched](const QString &path) {
        if (*watched != 0 && FileWatch::watch(path) != *watched)
            *watched = 0;
    };
    *watched = FileWatch::watch(besideLibrary);
    const QFileInfo exact(besideLibrary);
    if (exact.isFile())
        return exact.filePath();
    if (!exact.exists()) {
        const QString beside = IniFile::inOtherCase(exact.filePath());
        if (beside != exact.filePath() && QFileInfo(beside).isFile())
            return beside;
    }
    // the redirected path is taken as it stands, without testing that it exists
    const QString redirect = QStringLiteral("CONVERT.INI");
    watch(IniFile::exactPath(redirect));
    QString target = IniFile::read(redirect, QStringLiteral("SYSTEM"), QStringLiteral("INITCFG"))
                         .value_or(QString())
                         .trimmed();
    if (target.isEmpty())
        target = QStringLiteral("SEAL.INI");
    // a relative path names a file of the current folder, which may be another at the next look
    if (target.contains(QLatin1Char('/')) && QDir::isRelativePath(target))
        *watched = 0;
    watch(IniFile::exactPath(target));
    return IniFile::resolve(target);
}

// What the look finds holds for as long as no watched name changes, in the same system folder.
QString findConfigFile(const QString &libraryFolder)
{
    struct Kept
    {
        quint64 watched = 0;
        QString libraryFolder;
        QString systemFolder;
        QString file;
    };
    thread_local Kept kept;
    const QString systemFolder = IniFile::systemFolder();
    if (kept.watched != 0 && kept.watched == FileWatch::current() && kept.libraryFolder == libraryFolder &&
        kept.systemFolder == systemFolder)
        return kept.file;
    quint64 watched = 0;
    QString file = lookForConfigFile(libraryFolder, &watched);
    kept = Kept{watched, libraryFolder, systemFolder, file};
    return file;
}

} // namespace

QString configFileFor(const QString &libraryFolder)
{
    // The records of one wait of the operator (a dialog's and its branch directory's) find their file once:
    // each still loads it, and they load the same file. The next wait looks again.
    struct Found
    {
        quint64 wait = 0;
        QString libraryFolder;
        QString file;
    };
    thread_local Found found;
    const quint64 wait = db::CallScope::number();
    if (wait != 0 && found.wait == wait && found.libraryFolder == libraryFolder)
        return found.file;
    QString file = findConfigFile(libraryFolder);
    found = Found{wait, libraryFolder, file};
    return file;
}

QString userProfile()
{
    if (qEnvironmentVariableIsSet("USERPROFILE"))
        return qEnvironmentVariable("USERPROFILE");
    return QDir::homePath();
}

} // namespace ConfigLocation
