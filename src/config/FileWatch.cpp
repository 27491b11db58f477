#include "config/FileWatch.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#if defined(Q_OS_LINUX)
#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#endif

namespace {

#if defined(Q_OS_LINUX)

// A look holds at most this long, for the changes no watch tells of.
constexpr qint64 LongestHoldMs = 1000;
// and within one load, at most this long
constexpr qint64 LongestInstantMs = 50;

constexpr uint32_t FolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t FileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

qint64 nowMs()
{
    timespec t = {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// File systems on which every change goes through this kernel, and so reaches its watches. A network
// share changed from another machine, or a file system in user space, tells nothing.
bool tellsOfEveryChange(const QByteArray &folder)
{
    struct statfs fs = {};
    if (::statfs(folder.constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC: // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

class Watches
{
public:
    Watches() = default;
    Watches(const Watches &) = delete;
    Watches &operator=(const Watches &) = delete;
    ~Watches()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool open()
    {
        if (m_fd >= 0)
            return true;
        if (m_unavailable)
            return false;
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0) {
            m_unavailable = true;
            return false;
        }
        m_since = nowMs();
        return true;
    }

    quint64 current()
    {
        if (m_fd < 0)
            return 0;
        // an instant that lasts (a message shown in the middle of a load) looks again
        if (m_instants > 0 && m_pinned && nowMs() - m_pinnedAt < LongestInstantMs)
            return m_number;
        m_pinned = m_instants > 0;
        m_pinnedAt = nowMs();
        drain();
        // what no watch tells of may have moved names on the way too: they are walked again
        if (nowMs() - m_since >= LongestHoldMs)
            renew(Change::Names);
        return m_number;
    }

    // A child process made by fork() shares the watch with its parent: what it read of it, the parent would
    // never be told. The child forgets it and watches on its own.
    void forgetInChild()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_unavailable = false;
        m_watches.clear();
        m_inodes.clear();
        renew(Change::Names);
    }

    void enterInstant() { ++m_instants; }
    void leaveInstant()
    {
        if (--m_instants == 0)
            m_pinned = false;
    }

    enum class Change
    {
        None,
        // a file's bytes or rights, a folder's rights: every look is made again, on the same ways
        Content,
        // a name on the way came, went or moved: the ways are walked again as well
        Names,
    };

    void renew(Change change)
    {
        ++m_number;
        m_since = nowMs();
        if (change == Change::Names)
            m_paths.clear();
    }

    quint64 watch(const QString &path)
    {
        if (!open())
            return 0;
        const quint64 number = current();
        const auto it = m_paths.constFind(path);
        if (it != m_paths.constEnd())
            return *it ? number : 0;
        const bool watched = walk(path);
        m_paths.insert(path, watched);
        return watched ? number : 0;
    }

private:
    struct Watch
    {
        bool folder = false;
        quint64 inode = 0;
        // for a folder, the names whose entries matter, in any letter case
        QStringList names;
    };

    static quint64 inodeKey(const struct stat &st) { return quint64(st.st_ino) ^ (quint64(st.st_dev) << 48); }

    void drain()
    {
        alignas(struct inotify_event) char buffer[4096];
        Change change = Change::None;
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            for (ssize_t at = 0; at + ssize_t(sizeof(struct inotify_event)) <= n;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
                at += ssize_t(sizeof(struct inotify_event) + event->len);
                change = std::max(change, matters(*event));
            }
        }
        if (change != Change::None)
            renew(change);
    }

    Change matters(const struct inotify_event &event)
    {
        if (event.mask & IN_Q_OVERFLOW)
            return Change::Names;
        const auto it = m_watches.find(event.wd);
        if (it == m_watches.end())
            return Change::None;
        if (event.mask & IN_IGNORED) {
            m_inodes.remove(it->inode);
            m_watches.erase(it);
            return Change::Names;
        }
        if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF))
            return Change::Names;
        if (!it->folder || event.len == 0)
            return Change::Content;
        const QString name = QFile::decodeName(event.name);
        for (const QString &wanted : std::as_const(it->names)) {
            if (wanted.compare(name, Qt::CaseInsensitive) == 0)
                return event.mask & IN_ATTRIB ? Change::Content : Change::Names;
        }
        return Change::None;
    }

    // A watch of what path names now, found or made: an inode watched before needs no call.
    bool add(const QByteArray &path, const struct stat &st, bool folder, const QString &name)
    {
        const quint64 inode = inodeKey(st);
        int wd = m_inodes.value(inode, -1);
        if (wd < 0) {
            if (folder && !tellsOfEveryChange(path))
                return false;
            const uint32_t mask = (folder ? FolderEvents | IN_ONLYDIR : FileEvents) | IN_DONT_FOLLOW;
            wd = inotify_add_watch(m_fd, path.constData(), mask);
            if (wd < 0)
                return false;
            m_inodes.insert(inode, wd);
            Watch &w = m_watches[wd];
            w.folder = folder;
            w.inode = inode;
        }
        Watch &w = m_watches[wd];
        if (w.folder != folder)
            return false;
        if (!name.isEmpty() && !w.names.contains(name, Qt::CaseInsensitive))
            w.names.append(name);
        return true;
    }

    // Each folder on the way is watched for the entry of the next name before that entry is looked at, so
    // that no change after the look goes untold. A link on the way is not followed: what it points to may
    // change without any watched entry changing.
    bool walk(const QString &path)
    {
        if (!QDir::isAbsolutePath(path))
            return false;
        const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString folder = QStringLiteral("/");
        struct stat st = {};
        if (::lstat("/", &st) != 0)
            return false;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QByteArray folderName = QFile::encodeName(folder);
            if (!add(folderName, st, true, parts[i]))
                return false;
            const QString child =
                folder.endsWith(QLatin1Char('/')) ? folder + parts[i] : folder + QLatin1Char('/') + parts[i];
            const QByteArray childName = QFile::encodeName(child);
            if (::lstat(childName.constData(), &st) != 0)
                return errno == ENOENT || errno == ENOTDIR; // told when it comes
            if (S_ISLNK(st.st_mode))
                return false;
            if (i + 1 == parts.size())
                return add(childName, st, S_ISDIR(st.st_mode), QString());
            if (!S_ISDIR(st.st_mode))
                return true; // no name below a file: told when the file goes
            folder = child;
        }
        // the root itself
        return add(QByteArrayLiteral("/"), st, true, QString());
    }

    int m_fd = -1;
    bool m_unavailable = false;
    int m_instants = 0;
    // within an instant, the number has been taken
    bool m_pinned = false;
    qint64 m_pinnedAt = 0;
    quint64 m_number = 1;
    qint64 m_since = 0;
    QHash<int, Watch> m_watches;
    QHash<quint64, int> m_inodes;
    // the paths watched under the current number, and whether they could be
    QHash<QString, bool> m_paths;
};

Watches &watches();

void forgetInChild()
{
    watches().forgetInChild();
}

Watches &watches()
{
    static const int forgottenInChildren = pthread_atfork(nullptr, nullptr, &forgetInChild);
    Q_UNUSED(forgottenInChildren);
    thread_local Watches w;
    return w;
}

#endif

} // namespace

quint64 FileWatch::watch(const QString &path)
{
#if defined(Q_OS_LINUX)
    return watches().watch(path);
#else
    Q_UNUSED(path);
    return 0;
#endif
}

quint64 FileWatch::current()
{
#if defined(Q_OS_LINUX)
    return watches().current();
#else
    return 0;
#endif
}

void FileWatch::invalidate()
{
#if defined(Q_OS_LINUX)
    watches().renew(Watches::Change::Content);
#endif
}

FileWatch::Instant::Instant()
{
#if defined(Q_OS_LINUX)
    watches().enterInstant();
#endif
}

FileWatch::Instant::~Instant()
{
#if defined(Q_OS_LINUX)
    watches().leaveInstant();
#endif
}
