#include "config/ProfileTable.h"

#include "config/ConfigLocation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

enum class Table
{
    None,
    Mode,
    UpperMode,
    SubMode,
};

void addFirst(QHash<QString, qint16> &table, const QString &name, qint16 code)
{
    if (!table.contains(name))
        table.insert(name, code);
}

} // namespace

QString ProfileTable::fileName()
{
    return QStringLiteral("tarnex-profiles.txt");
}

ProfileTable ProfileTable::builtIn()
{
    ProfileTable t;
    addFirst(t.m_mode, QStringLiteral("普通银行"), 0);
    for (qint16 code = 1; code <= 6; ++code)
        addFirst(t.m_mode, QStringLiteral("银行%1").arg(code), code);
    addFirst(t.m_mode, QStringLiteral("日志输出"), 26);
    addFirst(t.m_mode, QStringLiteral("Ostrel"), 45);
    addFirst(t.m_mode, QStringLiteral("Brenlow"), 50);
    for (qint16 code = 7; code <= 65; ++code) {
        if (code != 21 && code != 26 && code != 45 && code != 50)
            addFirst(t.m_mode, QStringLiteral("PROFILE%1").arg(code), code);
    }
    addFirst(t.m_upperMode, QStringLiteral("普通网点"), 0);
    addFirst(t.m_upperMode, QStringLiteral("UPPERMODE1"), 1);
    addFirst(t.m_subMode, QStringLiteral("普通网点"), 0);
    addFirst(t.m_subMode, QStringLiteral("信贷建库机"), 1);
    for (qint16 code = 2; code <= 4; ++code)
        addFirst(t.m_subMode, QStringLiteral("SUBMODE%1").arg(code), code);
    return t;
}

ProfileTable ProfileTable::fromText(const QString &text)
{
    ProfileTable t;
    Table table = Table::None;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            table = name.compare(QLatin1String("MODE"), Qt::CaseInsensitive) == 0        ? Table::Mode
                    : name.compare(QLatin1String("UpperMode"), Qt::CaseInsensitive) == 0 ? Table::UpperMode
                    : name.compare(QLatin1String("SubMode"), Qt::CaseInsensitive) == 0   ? Table::SubMode
                                                                                         : Table::None;
            continue;
        }
        // the code follows the last '=', so a name may hold one
        const qsizetype eq = line.lastIndexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        bool ok = false;
        const int code = line.mid(eq + 1).trimmed().toInt(&ok);
        const QString name = line.left(eq).trimmed();
        if (!ok || code < 0 || code > 32767 || name.isEmpty())
            continue;
        switch (table) {
        case Table::Mode:
            addFirst(t.m_mode, name, static_cast<qint16>(code));
            break;
        case Table::UpperMode:
            addFirst(t.m_upperMode, name, static_cast<qint16>(code));
            break;
        case Table::SubMode:
            addFirst(t.m_subMode, name, static_cast<qint16>(code));
            break;
        case Table::None:
            break;
        }
    }
    return t;
}

QString ProfileTable::installedPath()
{
    QStringList candidates;
    const QString setting = qEnvironmentVariable("TARNEX_PROFILES");
    if (!setting.isEmpty())
        candidates << setting;
    candidates << QDir(ConfigLocation::libraryFolder()).filePath(fileName());
#if defined(TARNEX_DATA_DIR)
    candidates << QDir(QStringLiteral(TARNEX_DATA_DIR)).filePath(fileName());
#endif
#if defined(TARNEX_SOURCE_DATA_DIR)
    candidates << QDir(QStringLiteral(TARNEX_SOURCE_DATA_DIR)).filePath(fileName());
#endif
    for (const QString &path : candidates) {
        const QFileInfo info(path);
        if (info.isFile() && info.isReadable())
            return info.absoluteFilePath();
    }
    return QString();
}

ProfileTable ProfileTable::installed()
{
    // a record reads the table on every load; the file is only parsed again when it changes
    struct Cache
    {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        ProfileTable table = ProfileTable::builtIn();
    };
    static Cache cache;
    const QString path = installedPath();
    if (path.isEmpty()) {
        if (!cache.path.isEmpty())
            cache = Cache{};
        return cache.table;
    }
    const QFileInfo info(path);
    if (path == cache.path && info.lastModified() == cache.modified && info.size() == cache.size)
        return cache.table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return builtIn();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    cache = Cache{path, info.lastModified(), info.size(), fromText(utf8.decode(file.readAll()))};
    return cache.table;
}

std::optional<qint16> ProfileTable::find(const QHash<QString, qint16> &table, const QString &name)
{
    const auto it = table.constFind(name);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}
