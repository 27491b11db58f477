#include "config/IniWriter.h"

#include "config/FileWatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

IniWriter::StepHook stepHook = nullptr;

// What the fault layer makes of a step: 0 to go on, or the errno the step fails with.
int at(IniWriter::Step step)
{
    return stepHook ? stepHook(step) : 0;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString userName(uid_t uid)
{
    const passwd *user = ::getpwuid(uid);
    return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid);
}

// How long a reader goes on reading again a file that writers keep changing under it.
constexpr int ReadRetryMs = 5000;

// The bytes of the file itself that carry its locks (far beyond any content; a lock needs no byte there):
// writers through every name take turns on the first, a write in place holds the second while it writes.
constexpr off_t TurnByte = off_t(1) << 62;
constexpr off_t WritingByte = TurnByte + 1;

// The extended attribute that names the journal of a write in place for the time of the write. Only those
// who may write the file may set it.
constexpr char MarkName[] = "user.tarnex.journal";

constexpr int OpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool writeAt(int fd, const char *data, qsizetype size, off_t offset)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size_t(size - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

// Reads the whole file from its start. known: its size from a stat just taken (-1: none). A read one byte
// longer than that, coming back short, says where the end is without another call; a file that grew
// meanwhile is read on to its new end.
bool readAll(int fd, QByteArray *bytes, off_t known = -1)
{
    if (known < 0) {
        struct stat st = {};
        known = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    }
    qsizetype have = 0;
    bytes->resize(qsizetype(known) + 1);
    for (;;) {
        if (have == bytes->size())
            bytes->resize(have + 65536);
        const ssize_t n = ::pread(fd, bytes->data() + have, size_t(bytes->size() - have), off_t(have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            bytes->clear();
            return false;
        }
        have += n;
        if (n == 0 || (have < bytes->size() && have >= known))
            break;
    }
    bytes->resize(have);
    return true;
}

bool syncFolder(int dirFd)
{
    return ::fsync(dirFd) == 0;
}

// An OFD lock record of one byte of a file.
struct flock oneByte(short type, off_t byte)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    return fl;
}

bool setLock(int fd, short type, off_t byte)
{
    struct flock fl = oneByte(type, byte);
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

void unlockByte(int fd, off_t byte)
{
    setLock(fd, F_UNLCK, byte);
}

// The kind of lock another holds on the byte, F_UNLCK for none.
short heldOn(int fd, off_t byte, short wanted)
{
    struct flock fl = oneByte(wanted, byte);
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 ? fl.l_type : short(F_UNLCK);
}

// Whether a writer holds the byte (a reader only asks; it takes nothing).
bool byteLocked(int fd, off_t byte)
{
    return heldOn(fd, byte, F_RDLCK) != F_UNLCK;
}

// The rollback journal: a header naming the file (device, inode) and the old bytes' size and checksum,
// then the old bytes. Only a journal whole to its last byte counts; anything else was never finished, and
// the file was not touched.
constexpr char JournalMagic[] = "tarnex-journal1\n";
constexpr qsizetype MagicSize = sizeof JournalMagic - 1;
constexpr qsizetype HeaderSize = MagicSize + 4 * 8;

quint64 checksum(const char *data, qsizetype size)
{
    quint64 h = 14695981039346656037ull; // FNV-1a
    for (qsizetype i = 0; i < size; ++i) {
        h ^= static_cast<uchar>(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

void putNumber(QByteArray *out, quint64 n)
{
    for (int i = 0; i < 8; ++i)
        out->append(static_cast<char>((n >> (8 * i)) & 0xFF));
}

quint64 numberAt(const QByteArray &in, qsizetype pos)
{
    quint64 n = 0;
    for (int i = 7; i >= 0; --i)
        n = (n << 8) | static_cast<uchar>(in[pos + i]);
    return n;
}

QByteArray journalHeader(const struct stat &st, const QByteArray &old)
{
    QByteArray header(JournalMagic, MagicSize);
    putNumber(&header, quint64(st.st_dev));
    putNumber(&header, quint64(st.st_ino));
    putNumber(&header, quint64(old.size()));
    putNumber(&header, checksum(old.constData(), old.size()));
    return header;
}

// Whether the user uid (of group gid) may write a file of st.
bool mayWrite(uid_t uid, gid_t gid, const struct stat &st)
{
    if (uid == 0)
        return true;
    if (uid == st.st_uid)
        return st.st_mode & S_IWUSR;
    if (gid == st.st_gid && (st.st_mode & S_IWGRP))
        return true;
    return st.st_mode & S_IWOTH;
}

// Why a file found at a journal's name is not one the writers of the file st left, or empty when it is: a
// regular file, not a link, of the file's owner, root or another who may write the file, no more open
// than the file.
QString untrustedJournal(const struct stat &js, const struct stat &st)
{
    if (S_ISLNK(js.st_mode))
        return QStringLiteral("it is a link");
    if (!S_ISREG(js.st_mode))
        return QStringLiteral("it is not a regular file");
    if (js.st_uid != st.st_uid && js.st_uid != 0 && !mayWrite(js.st_uid, js.st_gid, st))
        return QStringLiteral("it belongs to %1, who may not write the file").arg(userName(js.st_uid));
    if ((js.st_mode & 0777) & ~(st.st_mode & 0777))
        return QStringLiteral("it is more open than the file");
    return QString();
}

// What a journal at path says about the file st.
struct Journal
{
    bool found = false;            // a file stands at the name
    QString untrusted;             // why it is not the writers'
    std::optional<QByteArray> old; // the old bytes of a whole journal of this file
};

Journal journalAt(const QByteArray &path, const struct stat &st)
{
    Journal journal;
    const int fd = ::open(path.constData(), O_RDONLY | OpenFlags);
    if (fd < 0) {
        struct stat ls = {};
        if (::lstat(path.constData(), &ls) == 0) {
            journal.found = true;
            journal.untrusted = untrustedJournal(ls, st);
            if (journal.untrusted.isEmpty())
                journal.untrusted = QStringLiteral("it cannot be read: %1").arg(systemError(EACCES));
        }
        return journal;
    }
    journal.found = true;
    struct stat js = {};
    QByteArray bytes;
    if (::fstat(fd, &js) != 0)
        journal.untrusted = systemError(errno);
    else
        journal.untrusted = untrustedJournal(js, st);
    const bool read = journal.untrusted.isEmpty() && readAll(fd, &bytes, js.st_size);
    ::close(fd);
    if (read && bytes.size() >= HeaderSize && bytes.startsWith(QByteArrayView(JournalMagic, MagicSize)) &&
        numberAt(bytes, MagicSize) == quint64(st.st_dev) &&
        numberAt(bytes, MagicSize + 8) == quint64(st.st_ino) &&
        numberAt(bytes, MagicSize + 16) == quint64(bytes.size() - HeaderSize) &&
        numberAt(bytes, MagicSize + 24) ==
            checksum(bytes.constData() + HeaderSize, bytes.size() - HeaderSize))
        journal.old = bytes.mid(HeaderSize);
    return journal;
}

// The journal of the write in place under way on the open file fd (of st, named name in folder), or left
// by a writer cut off: the one the file's mark names; where the file system keeps no marks, the one at the
// name beside it. A file at that name that no write of the file's writers left is never played back, and
// the log says so. marked: the file carries a mark.
struct Found
{
    QByteArray path; // of the journal that counts
    Journal journal;
    bool marked = false;
    bool marks = true; // the file system keeps marks
};

Found findJournal(int fd, const struct stat &st, const QString &folder, const QByteArray &name)
{
    Found found;
    const QByteArray fixed = encoded(QDir(folder).filePath(QFile::decodeName("." + name + ".journal")));
    char mark[4096];
    const ssize_t n = ::fgetxattr(fd, MarkName, mark, sizeof mark);
    if (n < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP))
        found.marks = false;
    if (n >= 0) {
        found.marked = true;
        found.path = QByteArray(mark, n);
    } else if (!found.marks) {
        found.path = fixed;
    }
    if (!found.path.isEmpty()) {
        found.journal = journalAt(found.path, st);
        if (found.journal.found && !found.journal.untrusted.isEmpty())
            qWarning("tarnex: %s is not played back over %s: %s", found.path.constData(),
                     qPrintable(QFile::decodeName(name)), qPrintable(found.journal.untrusted));
        else if (found.marked && !found.journal.old)
            qWarning("tarnex: the journal %s that %s names is missing or not whole; it is not played back",
                     found.path.constData(), qPrintable(QFile::decodeName(name)));
        if (!found.journal.untrusted.isEmpty())
            found.journal.old.reset();
    }
    if (found.marks && found.path != fixed) {
        // no write of the file's writers leaves a journal at that name while marks are kept
        struct stat ls = {};
        if (::lstat(fixed.constData(), &ls) == 0) {
            const QString why = untrustedJournal(ls, st);
            if (!why.isEmpty())
                qWarning("tarnex: %s is not a journal of %s's writers (%s); it is ignored", fixed.constData(),
                         qPrintable(QFile::decodeName(name)), qPrintable(why));
        }
    }
    return found;
}

// Puts old back into the open file fd, whole and flushed.
bool restore(int fd, const QByteArray &old)
{
    return writeAt(fd, old.constData(), old.size(), 0) && ::ftruncate(fd, off_t(old.size())) == 0 &&
           ::fsync(fd) == 0;
}

bool sameState(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Whether a second has passed since the file's last change: a change from now on gets other times, even
// from a file system whose clock moves in ticks.
bool settled(const struct stat &st)
{
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return st.st_ctim.tv_sec + 1 < now.tv_sec && st.st_mtim.tv_sec + 1 < now.tv_sec;
}

// A link is followed as the kernel's protected links follow one in a folder anyone may write: when it
// belongs to the user who follows it, or to root (whose folders and links no one else can make).
bool followable(const struct stat &link)
{
    return link.st_uid == ::geteuid() || link.st_uid == 0;
}

// The file at given, opened once: its folder's descriptor and its own, links followed only where they may
// be. Missing: nothing at the name (and no link to nothing).
enum class Opened
{
    Open,
    Missing,
    Refused,
};

struct Target
{
    int dirFd = -1;
    int fd = -1;
    QString folder;
    QByteArray name;
    bool writable = false;
    struct stat st = {};
};

Opened openOnce(const QString &given, bool forWriting, Target *t, QString *why)
{
    QString path = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
    bool throughLink = false;
    for (int hop = 0; hop < 16; ++hop) {
        const QFileInfo info(path);
        t->folder = info.absolutePath();
        t->name = encoded(info.fileName());
        // a reader opens the file by its path, which resolves the folder as its descriptor would; a writer
        // keeps the folder's descriptor for every later step
        const QByteArray whole = forWriting ? QByteArray() : encoded(path);
        const char *name = forWriting ? t->name.constData() : whole.constData();
        if (forWriting)
            t->dirFd = ::open(encoded(t->folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (forWriting && t->dirFd < 0) {
            const int error = errno;
            *why =
                error == ENOENT || error == ENOTDIR
                    ? QStringLiteral("the folder %1 does not exist").arg(t->folder)
                    : QStringLiteral("its folder %1 cannot be opened: %2").arg(t->folder, systemError(error));
            return error == ENOENT && !throughLink ? Opened::Missing : Opened::Refused;
        }
        const int folderFd = forWriting ? t->dirFd : AT_FDCWD;
        t->writable = forWriting;
        t->fd = forWriting ? ::openat(folderFd, name, O_RDWR | OpenFlags) : -1;
        if (!forWriting || (t->fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS ||
                                          errno == EISDIR || errno == ETXTBSY))) {
            t->writable = false;
            t->fd = ::openat(folderFd, name, O_RDONLY | OpenFlags);
        }
        if (t->fd >= 0)
            break;
        const int error = errno;
        struct stat ls = {};
        if (error == ELOOP && ::fstatat(folderFd, name, &ls, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(ls.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlinkat(folderFd, name, target, sizeof target - 1);
            const QString to = n > 0 ? QFile::decodeName(QByteArray(target, n)) : QString();
            if (!followable(ls)) {
                *why =
                    QStringLiteral("it is a link to %1 that belongs to %2; a link is followed only when it "
                                   "belongs to the user who follows it (%3) or to root")
                        .arg(to, userName(ls.st_uid), userName(::geteuid()));
                qWarning("tarnex: %s is not followed: %s", qPrintable(path), qPrintable(*why));
                return Opened::Refused;
            }
            if (t->dirFd >= 0)
                ::close(t->dirFd);
            t->dirFd = -1;
            path = QDir::cleanPath(QDir(t->folder).absoluteFilePath(to));
            throughLink = true;
            continue;
        }
        if (error == ENOENT) {
            if (throughLink) {
                *why = QStringLiteral("it is a link to %1, which does not exist").arg(path);
                return Opened::Refused;
            }
            return Opened::Missing;
        }
        *why = error == EACCES ? QStringLiteral("it cannot be read: %1").arg(systemError(error))
                               : systemError(error);
        return Opened::Refused;
    }
    if (t->fd < 0) {
        *why = systemError(ELOOP);
        return Opened::Refused;
    }
    if (::fstat(t->fd, &t->st) != 0) {
        *why = systemError(errno);
        return Opened::Refused;
    }
    if (S_ISDIR(t->st.st_mode)) {
        *why = QStringLiteral("it is a folder");
        return Opened::Refused;
    }
    // only regular files: a FIFO or a device would block or never end
    if (!S_ISREG(t->st.st_mode)) {
        *why = QStringLiteral("it is not a regular file");
        return Opened::Refused;
    }
    return Opened::Open;
}

void closeTarget(Target *t)
{
    if (t->fd >= 0)
        ::close(t->fd);
    if (t->dirFd >= 0)
        ::close(t->dirFd);
    t->fd = -1;
    t->dirFd = -1;
}

QByteArray uniqueSuffix()
{
    return QByteArray::number(::getpid()) + '-' +
           QByteArray::number(QRandomGenerator::system()->generate64(), 36);
}

} // namespace

void IniWriter::setStepHook(StepHook hook)
{
    stepHook = hook;
}

IniWriter::Read IniWriter::read(const QString &path, QByteArray *bytes, const State *known, State *state)
{
    bytes->clear();
    if (state)
        *state = State();
    // The file at the name, looked at without opening it, in the state a settled read found it in holds what
    // that read found. A change of its rights, another file or a link at the name gives another state, and
    // is opened and read as before.
    if (known && known->lasting) {
        struct stat now = {};
        const QByteArray name = encoded(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
        if (::lstat(name.constData(), &now) == 0 && S_ISREG(now.st_mode) && sameState(now, known->st)) {
            if (state)
                *state = *known;
            return Read::Unchanged;
        }
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        Target t;
        QString why;
        const Opened opened = openOnce(path, false, &t, &why);
        if (opened != Opened::Open) {
            closeTarget(&t);
            return opened == Opened::Missing ? Read::Missing : Read::Unreadable;
        }
        // A write in place changes the file's change time (to the nanosecond once it has been looked at),
        // and a writer through another name holds the writing byte: either means a mix may have been read.
        // The state the file was opened in is the one before the read.
        const struct stat &before = t.st;
        // Marking the file for a write in place, or any byte it changes, gives it other times, and times that
        // had settled change even on a coarse clock: a file in the state a settled read found it in holds
        // what it held (a writer at work has changed nothing yet).
        if (known && known->lasting && sameState(before, known->st)) {
            closeTarget(&t);
            if (state)
                *state = *known;
            return Read::Unchanged;
        }
        const bool busy = byteLocked(t.fd, WritingByte);
        struct stat after = {};
        const bool whole = readAll(t.fd, bytes, before.st_size) && ::fstat(t.fd, &after) == 0;
        const bool changed = whole && (busy || !sameState(before, after) || byteLocked(t.fd, WritingByte));
        // a journal: a write in place is under way, or was cut off; the old bytes are whole there, and need
        // no second read
        const Found found = whole ? findJournal(t.fd, after, t.folder, t.name) : Found();
        const QString real = QDir(t.folder).filePath(QFile::decodeName(t.name));
        closeTarget(&t);
        if (!whole)
            return Read::Unreadable;
        if (found.journal.old) {
            *bytes = *found.journal.old;
            // whoever may write the file plays it back, unless a writer is at work
            IniWriter writer(real);
            writer.m_waitMs = 0;
            writer.begin(&why);
            return Read::Whole;
        }
        if (changed && waited.elapsed() < ReadRetryMs) {
            ::usleep(500);
            continue;
        }
        if (changed)
            qWarning("tarnex: %s kept changing while it was read; read as it stands", qPrintable(path));
        else if (state && !found.marked && !found.journal.found)
            *state = State{after, settled(after)};
        return Read::Whole;
    }
}

IniWriter::IniWriter(const QString &path) : m_given(path) {}

IniWriter::~IniWriter()
{
    close();
}

QByteArray IniWriter::sibling(const char *suffix) const
{
    return '.' + m_name + suffix;
}

bool IniWriter::open(QString *why)
{
    close();
    Target t;
    const Opened opened = openOnce(m_given, true, &t, why);
    m_dirFd = t.dirFd;
    m_fd = t.fd;
    m_folder = t.folder;
    m_name = t.name;
    m_path = QDir(m_folder).filePath(QFile::decodeName(m_name));
    m_writable = t.writable;
    m_st = t.st;
    m_exists = opened == Opened::Open;
    if (opened == Opened::Missing && m_dirFd < 0)
        return false; // its folder does not exist
    if (opened == Opened::Refused)
        return false;
    m_marks = true;
    if (m_exists) {
        char probe = 0;
        m_marks = ::fgetxattr(m_fd, MarkName, &probe, 0) >= 0 || (errno != ENOTSUP && errno != EOPNOTSUPP);
    }
    return true;
}

void IniWriter::close()
{
    if (m_lockFd >= 0) {
        // the lock file goes, unless another has already put one of its own at the name
        struct stat held = {};
        struct stat named = {};
        const QByteArray name = sibling(".lock");
        if (::fstat(m_lockFd, &held) == 0 &&
            ::fstatat(m_dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev)
            ::unlinkat(m_dirFd, name.constData(), 0);
        ::close(m_lockFd);
        m_lockFd = -1;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_dirFd >= 0)
        ::close(m_dirFd);
    m_fd = -1;
    m_dirFd = -1;
}

bool IniWriter::stillNamed() const
{
    struct stat named = {};
    return ::fstatat(m_dirFd, m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == m_st.st_dev && named.st_ino == m_st.st_ino;
}

bool IniWriter::takeTurn(QString *why)
{
    // The wait has a limit for a writer that hangs in its turn, not for one that waits long behind many
    // short turns: a turn that ends changes the file or puts a new one at its name, and starts it afresh.
    QElapsedTimer waited;
    waited.start();
    struct stat last = m_st;
    enum Next
    {
        Again,
        Done,
        Failed,
    };
    // the writer before replaced the file: the turn is on the new one (a new file, or one this writer may
    // not write, needs none)
    const auto onNewFile = [&] {
        if (!open(why))
            return Failed;
        if (!m_exists || !m_writable)
            return Done;
        last = m_st;
        waited.restart();
        return Again;
    };
    for (useconds_t pause = 50;; pause = qMin<useconds_t>(2 * pause, 1000)) {
        bool held = setLock(m_fd, F_WRLCK, TurnByte);
        if (!held && errno != EAGAIN && errno != EACCES && errno != EINTR) {
            *why = systemError(errno);
            return false;
        }
        // Writers never hold a read lock there but in this step: a reader holds one (anyone who may read
        // the file may). Then the turn goes through the lock file, and a read lock of the writer's own keeps
        // writers out of the file's own lock meanwhile.
        if (!held && heldOn(m_fd, TurnByte, F_WRLCK) == F_RDLCK && setLock(m_fd, F_RDLCK, TurnByte)) {
            if (!lockFile(why))
                return false;
            held = true;
        }
        if (held && stillNamed())
            return true;
        if (held || !stillNamed()) {
            const Next next = onNewFile();
            if (next != Again)
                return next == Done;
            continue;
        }
        struct stat now = {};
        if (::fstat(m_fd, &now) == 0 &&
            (now.st_ctim.tv_sec != last.st_ctim.tv_sec || now.st_ctim.tv_nsec != last.st_ctim.tv_nsec ||
             now.st_size != last.st_size)) {
            last = now;
            waited.restart();
        }
        if (waited.elapsed() >= m_waitMs) {
            *why = QStringLiteral("another writer holds the lock on it");
            return false;
        }
        ::usleep(pause);
    }
}

bool IniWriter::lockFile(QString *why)
{
    // Only those who may write the file may open its lock file: it has the file's write permissions and
    // no others, its owner and group where they can be given. Whatever else stands at its name (a file of
    // one who may not write the file, a FIFO, a link) was put there by another user, and goes.
    const mode_t mode = m_st.st_mode & 0222;
    const QByteArray name = sibling(".lock");
    const QString shown = QDir(m_folder).filePath(QFile::decodeName(name));
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        bool created = true;
        int fd = ::openat(m_dirFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | OpenFlags, mode);
        if (fd < 0 && errno == EEXIST) {
            created = false;
            fd = ::openat(m_dirFd, name.constData(), O_WRONLY | OpenFlags);
            if (fd < 0 && errno == ENOENT && waited.elapsed() < m_waitMs)
                continue; // its writer has just removed it
        }
        const int error = errno;
        struct stat found = {};
        const bool foreign = fd < 0 ? error == ELOOP || error == ENXIO || error == EACCES || error == EISDIR
                                    : ::fstat(fd, &found) != 0 || !S_ISREG(found.st_mode) ||
                                          (!created && !mayWrite(found.st_uid, found.st_gid, m_st));
        if (foreign) {
            if (fd >= 0)
                ::close(fd);
            if (::unlinkat(m_dirFd, name.constData(), 0) == 0)
                continue;
            *why =
                QStringLiteral("its lock file %1 was put there by a user who may not write it, and cannot be "
                               "removed: %2")
                    .arg(shown, systemError(errno));
            return false;
        }
        if (fd < 0) {
            *why = QStringLiteral("no lock file can be made in %1: %2").arg(m_folder, systemError(error));
            return false;
        }
        if (created) {
            if (::fchown(fd, m_st.st_uid, m_st.st_gid) != 0) {
                [[maybe_unused]] const int groupOnly = ::fchown(fd, uid_t(-1), m_st.st_gid);
            }
            ::fchmod(fd, mode);
        }
        bool locked = false;
        bool turnOver = false;
        for (useconds_t pause = 50;; pause = qMin<useconds_t>(2 * pause, 1000)) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                locked = true;
                break;
            }
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() >= m_waitMs)
                break;
            struct stat now = {};
            if (::fstatat(m_dirFd, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
                now.st_ino != found.st_ino || now.st_dev != found.st_dev) {
                turnOver = true;
                break;
            }
            ::usleep(pause);
        }
        if (turnOver) {
            ::close(fd);
            waited.restart();
            continue;
        }
        if (!locked) {
            ::close(fd);
            *why = QStringLiteral("another writer holds its lock file %1").arg(shown);
            return false;
        }
        // the lock counts only while the lock file is still the one at its name
        struct stat named = {};
        if (::fstatat(m_dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            found.st_dev == named.st_dev && found.st_ino == named.st_ino) {
            m_lockFd = fd;
            return true;
        }
        ::close(fd);
    }
}

namespace {

// The folders whose names this process last left without a stray of the file named, as it found them then:
// no name comes or goes without changing the folder's times (each a new one once they have been looked at,
// on a kernel with fine-grained change times), so a folder found so again holds none now.
struct CleanFolder
{
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified = {};
    timespec changed = {};
    QByteArray name;
};

bool sameFolderState(const CleanFolder &c, const struct stat &st, const QByteArray &name)
{
    return c.device == st.st_dev && c.inode == st.st_ino && c.modified.tv_sec == st.st_mtim.tv_sec &&
           c.modified.tv_nsec == st.st_mtim.tv_nsec && c.changed.tv_sec == st.st_ctim.tv_sec &&
           c.changed.tv_nsec == st.st_ctim.tv_nsec && c.name == name;
}

std::mutex cleanFoldersLock;
std::vector<CleanFolder> cleanFolders;

} // namespace

bool IniWriter::folderClean() const
{
    struct stat st = {};
    if (::fstat(m_dirFd, &st) != 0)
        return false;
    const std::lock_guard<std::mutex> guard(cleanFoldersLock);
    return std::any_of(cleanFolders.begin(), cleanFolders.end(),
                       [&](const CleanFolder &c) { return sameFolderState(c, st, m_name); });
}

void IniWriter::leftClean() const
{
    // a turn through the lock file ends with its removal, a change of the folder still to come
    struct stat st = {};
    if (m_lockFd >= 0 || ::fstat(m_dirFd, &st) != 0)
        return;
    constexpr size_t Most = 8;
    const std::lock_guard<std::mutex> guard(cleanFoldersLock);
    const auto same = [&](const CleanFolder &c) {
        return c.device == st.st_dev && c.inode == st.st_ino && c.name == m_name;
    };
    cleanFolders.erase(std::remove_if(cleanFolders.begin(), cleanFolders.end(), same), cleanFolders.end());
    if (cleanFolders.size() == Most)
        cleanFolders.erase(cleanFolders.begin());
    cleanFolders.push_back(CleanFolder{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, m_name});
}

void IniWriter::removeStrays() const
{
    // Every writer of the file makes its temporary files and journals during its turn: those found now
    // (the journal that counts is played back first) are of writers that died. A folder as this process's
    // last turn on the file left it, without any, has none.
    if (folderClean())
        return;
    const QByteArray prefix = sibling(".");
    const int dirFd = ::dup(m_dirFd);
    DIR *dir = dirFd >= 0 ? ::fdopendir(dirFd) : nullptr;
    if (!dir) {
        if (dirFd >= 0)
            ::close(dirFd);
        return;
    }
    ::rewinddir(dir);
    QList<QByteArray> strays;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray n(entry->d_name);
        for (const char *suffix : {".tmp", ".journal"}) {
            if (n.size() > prefix.size() + qsizetype(std::strlen(suffix)) && n.startsWith(prefix) &&
                n.endsWith(suffix))
                strays.append(n);
        }
    }
    ::closedir(dir);
    // while the file's own lock is held no writer is in a turn through the lock file: one found is a dead
    // writer's
    if (m_lockFd < 0)
        strays.append(sibling(".lock"));
    for (const QByteArray &n : strays)
        ::unlinkat(m_dirFd, n.constData(), 0);
}

bool IniWriter::settleJournal(QString *why)
{
    // a writer was cut off: its journal holds the old bytes whole, or it never got to touch the file
    const Found found = findJournal(m_fd, m_st, m_folder, m_name);
    if (found.journal.old && !restore(m_fd, *found.journal.old)) {
        *why = QStringLiteral("its journal %1 cannot be played back: %2")
                   .arg(QFile::decodeName(found.path), systemError(errno));
        return false;
    }
    if (found.marked) {
        ::fremovexattr(m_fd, MarkName);
        ::fsync(m_fd);
    }
    bool removed = false;
    if (found.journal.found && found.journal.untrusted.isEmpty())
        removed = ::unlink(found.path.constData()) == 0;
    // a journal at the name beside the file that no one plays back: stale, or another user's (which goes
    // where it may, and where the file system keeps no marks stands in the way of a write in place)
    removed = ::unlinkat(m_dirFd, sibling(".journal").constData(), 0) == 0 || removed;
    // only a folder that lost a name has anything to flush
    if (removed || found.journal.old || found.marked)
        syncFolder(m_dirFd);
    if (::fstat(m_fd, &m_st) != 0) {
        *why = systemError(errno);
        return false;
    }
    return true;
}

bool IniWriter::begin(QString *why)
{
    m_raced = false;
    m_bytes.clear();
    if (!open(why))
        return false;
    if (m_exists && m_writable && !takeTurn(why))
        return false;
    if (const int injected = m_writable || !m_exists ? at(Step::Locked) : 0) {
        *why = systemError(injected);
        return false;
    }
    if (!m_exists)
        return true;
    if (m_writable) {
        if (!settleJournal(why))
            return false;
        removeStrays();
    }
    if (!readAll(m_fd, &m_bytes, m_st.st_size)) {
        *why = QStringLiteral("it cannot be read: %1").arg(systemError(errno));
        return false;
    }
    return true;
}

bool IniWriter::commit(const QByteArray &bytes, QString *why)
{
    // what this thread looked at before may be other now, in the load at work too
    struct Forget
    {
        ~Forget() { FileWatch::invalidate(); }
    } forget;
    if (m_dirFd < 0) {
        *why = QStringLiteral("it was not opened");
        return false;
    }
    if (m_exists && !m_writable) {
        *why = QStringLiteral("it may not be written: %1").arg(systemError(EACCES));
        return false;
    }
    const bool done = !m_exists           ? create(bytes, why)
                      : m_st.st_nlink > 1 ? overwrite(bytes, why)
                                          : replace(bytes, why);
    if (done)
        m_bytes = bytes;
    return done;
}

int IniWriter::makeTemporary(mode_t mode, QByteArray *name, QString *why) const
{
    // made for this write alone, under a name no one can guess, never through a link
    *name = sibling(".") + uniqueSuffix() + ".tmp";
    const int fd = ::openat(m_dirFd, name->constData(), O_WRONLY | O_CREAT | O_EXCL | OpenFlags, mode);
    if (fd < 0)
        *why = QStringLiteral("no temporary file can be made in %1: %2").arg(m_folder, systemError(errno));
    return fd;
}

bool IniWriter::discard(const QByteArray &temporary, int error, QString *why) const
{
    *why = systemError(error);
    ::unlinkat(m_dirFd, temporary.constData(), 0);
    return false;
}

namespace {

// Puts bytes into the temporary file fd, flushed, and closes it: 0, or the errno of the step that failed.
int filled(int fd, const QByteArray &bytes)
{
    int error = writeAt(fd, bytes.constData(), bytes.size(), 0) ? 0 : errno;
    if (!error)
        error = at(IniWriter::Step::TemporaryWritten);
    if (!error && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    return error;
}

} // namespace

bool IniWriter::create(const QByteArray &bytes, QString *why)
{
    // A new file needs no turn: it takes its name only where no other has taken it meanwhile.
    QByteArray temporary;
    const int fd = makeTemporary(0666, &temporary, why);
    if (fd < 0)
        return false;
    const auto giveUp = [&](int error) { return discard(temporary, error, why); };
    if (const int error = filled(fd, bytes))
        return giveUp(error);
    int placed = ::renameat2(m_dirFd, temporary.constData(), m_dirFd, m_name.constData(), RENAME_NOREPLACE);
    if (placed != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // a file system without the flag: a second name, taken only where none stands
        placed = ::linkat(m_dirFd, temporary.constData(), m_dirFd, m_name.constData(), 0);
        const int error = errno;
        ::unlinkat(m_dirFd, temporary.constData(), 0);
        errno = error;
    }
    if (placed != 0) {
        const int error = errno;
        m_raced = error == EEXIST || error == ENOENT;
        giveUp(error);
        if (m_raced)
            *why = QStringLiteral("another writer made it meanwhile");
        return false;
    }
    syncFolder(m_dirFd);
    at(Step::Replaced);
    return true;
}

bool IniWriter::overwrite(const QByteArray &bytes, QString *why)
{
    const QByteArray old = m_bytes;
    const auto failed = [&](int error) {
        *why = systemError(error);
        return false;
    };
    // A reader through another name finds the journal through the file's mark; without marks only the one
    // name beside which the journal stands would, and a reader through another would see the write half done.
    if (!m_marks && m_st.st_nlink > 1) {
        *why = QStringLiteral("it has %1 names, which may stand in more than one folder, and its file system "
                              "keeps no extended attributes to mark a write under way for all of them; it is "
                              "written in place only where it has one name")
                   .arg(m_st.st_nlink);
        return false;
    }
    const QByteArray journal = m_marks ? sibling(".") + uniqueSuffix() + ".journal" : sibling(".journal");
    const QByteArray journalPath = encoded(QDir(m_folder).filePath(QFile::decodeName(journal)));
    const auto dropJournal = [&] {
        if (m_marks) {
            ::fremovexattr(m_fd, MarkName);
            ::fsync(m_fd);
        }
        ::unlinkat(m_dirFd, journal.constData(), 0);
        syncFolder(m_dirFd);
    };

    // 1. the journal: the old bytes, whole and flushed, before a byte of the file changes; made for this
    // write alone, open to none but its writer until it is whole, then as open as the file
    {
        const int fd = ::openat(m_dirFd, journal.constData(), O_WRONLY | O_CREAT | O_EXCL | OpenFlags, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                *why = QStringLiteral("a file that is not its journal stands at its journal's name %1")
                           .arg(QFile::decodeName(journalPath));
            else
                *why = QStringLiteral("no journal can be made in %1: %2").arg(m_folder, systemError(errno));
            return false;
        }
        if (::fchown(fd, m_st.st_uid, m_st.st_gid) != 0) {
            [[maybe_unused]] const int groupOnly = ::fchown(fd, uid_t(-1), m_st.st_gid);
        }
        const QByteArray header = journalHeader(m_st, old);
        int error = 0;
        if (!writeAt(fd, header.constData(), header.size(), 0) ||
            !writeAt(fd, old.constData(), old.size(), off_t(header.size())) || ::fsync(fd) != 0 ||
            ::fchmod(fd, m_st.st_mode & 0666) != 0)
            error = errno;
        ::close(fd);
        if (!error && !syncFolder(m_dirFd))
            error = errno;
        // the mark names the journal for readers and writers through every name
        if (!error && m_marks &&
            (::fsetxattr(m_fd, MarkName, journalPath.constData(), size_t(journalPath.size()), 0) != 0 ||
             ::fsync(m_fd) != 0))
            error = errno;
        if (!error)
            error = at(Step::JournalWritten);
        if (error) {
            dropJournal();
            return failed(error);
        }
    }

    // 2. the file, where it stands; readers through other names see the writing byte held meanwhile
    setLock(m_fd, F_WRLCK, WritingByte);
    int error = 0;
    // the room the new bytes need is taken first: a full disk fails here, before a byte changes
    if (bytes.size() > old.size() && ::fallocate(m_fd, 0, 0, off_t(bytes.size())) != 0 && errno != EOPNOTSUPP)
        error = errno;
    const qsizetype half = bytes.size() / 2;
    if (!error && !writeAt(m_fd, bytes.constData(), half, 0))
        error = errno;
    if (!error)
        error = at(Step::FileHalfWritten);
    if (!error && (!writeAt(m_fd, bytes.constData() + half, bytes.size() - half, off_t(half)) ||
                   ::ftruncate(m_fd, off_t(bytes.size())) != 0 || ::fsync(m_fd) != 0))
        error = errno;
    if (!error)
        error = at(Step::FileWritten);
    if (error) {
        // the old bytes go back; should that fail too, the journal and the mark stay for the next reader or
        // writer
        if (restore(m_fd, old))
            dropJournal();
        unlockByte(m_fd, WritingByte);
        return failed(error);
    }

    // 3. the mark goes (the write is done), then the journal
    if (m_marks) {
        ::fremovexattr(m_fd, MarkName);
        ::fsync(m_fd);
    }
    unlockByte(m_fd, WritingByte);
    at(Step::Unmarked);
    ::unlinkat(m_dirFd, journal.constData(), 0);
    syncFolder(m_dirFd);
    leftClean();
    at(Step::JournalRemoved);
    return true;
}

bool IniWriter::replace(const QByteArray &bytes, QString *why)
{
    // The temporary file is open to none but its writer until it has the file's owner, group and mode,
    // before it receives a byte.
    QByteArray temporary;
    const int fd = makeTemporary(0600, &temporary, why);
    if (fd < 0)
        return false;
    const auto giveUp = [&](int error) { return discard(temporary, error, why); };
    // where the owner cannot be given (a writer who is not root), the file is written where it stands
    const mode_t mode = m_st.st_mode & 07777;
    struct stat now = {};
    const bool kept = ::fchown(fd, m_st.st_uid, m_st.st_gid) == 0 && ::fchmod(fd, mode) == 0 &&
                      ::fstat(fd, &now) == 0 && now.st_uid == m_st.st_uid && now.st_gid == m_st.st_gid &&
                      (now.st_mode & 07777) == mode;
    if (!kept) {
        ::close(fd);
        ::unlinkat(m_dirFd, temporary.constData(), 0);
        return overwrite(bytes, why);
    }
    if (const int error = filled(fd, bytes))
        return giveUp(error);
    // the name must still be the file that was read: whoever may write the folder may have put another
    // there, and the new bytes are not for it
    if (!stillNamed()) {
        giveUp(EAGAIN);
        *why = QStringLiteral("it was moved or replaced while it was written");
        return false;
    }
    if (::renameat(m_dirFd, temporary.constData(), m_dirFd, m_name.constData()) != 0)
        return giveUp(errno);
    syncFolder(m_dirFd);
    leftClean();
    at(Step::Replaced);
    return true;
}
