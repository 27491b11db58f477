#include "config/IniWriter.h"

#include <QAtomicInteger>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// How long a reader goes on reading again a file that writers keep changing under it.
constexpr int ReadRetryMs = 5000;

// The bytes of the file itself that carry its locks (far beyond any content; a lock needs no byte there):
// writers through every name take turns on the first, a write in place holds the second while it writes.
constexpr off_t TurnByte = off_t(1) << 62;
constexpr off_t WritingByte = TurnByte + 1;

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

bool readAll(int fd, QByteArray *bytes)
{
    bytes->clear();
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes->reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes->append(buffer, n);
    }
}

bool syncFolder(const QString &folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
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

// An exclusive lock on one byte of a file, through a descriptor open for writing (OFD locks: they belong
// to the descriptor, not the process, and go with it). The wait has a limit for a holder that does not
// change the file, not for one that waits behind many writers: each write that ends starts it afresh.
bool lockByte(int fd, off_t byte, int waitMs)
{
    struct flock fl = oneByte(F_WRLCK, byte);
    QElapsedTimer waited;
    waited.start();
    struct stat last = {};
    ::fstat(fd, &last);
    for (useconds_t pause = 50;; pause = qMin<useconds_t>(2 * pause, 1000)) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return false;
        struct stat now = {};
        if (::fstat(fd, &now) == 0 &&
            (now.st_ctim.tv_sec != last.st_ctim.tv_sec || now.st_ctim.tv_nsec != last.st_ctim.tv_nsec ||
             now.st_size != last.st_size)) {
            last = now;
            waited.restart();
        }
        if (waited.elapsed() >= waitMs) {
            errno = EWOULDBLOCK;
            return false;
        }
        ::usleep(pause);
    }
}

void unlockByte(int fd, off_t byte)
{
    struct flock fl = oneByte(F_UNLCK, byte);
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

// Whether a writer holds the byte (a reader only asks; it takes nothing).
bool byteLocked(int fd, off_t byte)
{
    struct flock fl = oneByte(F_RDLCK, byte);
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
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

// The old bytes a whole journal of the file st holds, or nothing.
std::optional<QByteArray> journalled(const QString &journal, const struct stat &st)
{
    const int fd = ::open(encoded(journal).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    struct stat js = {};
    const bool read = ::fstat(fd, &js) == 0 && S_ISREG(js.st_mode) && readAll(fd, &bytes);
    ::close(fd);
    if (!read || bytes.size() < HeaderSize || !bytes.startsWith(QByteArrayView(JournalMagic, MagicSize)) ||
        numberAt(bytes, MagicSize) != quint64(st.st_dev) ||
        numberAt(bytes, MagicSize + 8) != quint64(st.st_ino) ||
        numberAt(bytes, MagicSize + 16) != quint64(bytes.size() - HeaderSize) ||
        numberAt(bytes, MagicSize + 24) !=
            checksum(bytes.constData() + HeaderSize, bytes.size() - HeaderSize))
        return std::nullopt;
    return bytes.mid(HeaderSize);
}

// Puts old back into the open file fd, whole and flushed.
bool restore(int fd, const QByteArray &old)
{
    return writeAt(fd, old.constData(), old.size(), 0) && ::ftruncate(fd, off_t(old.size())) == 0 &&
           ::fsync(fd) == 0;
}

QString besideFile(const QString &path, const char *suffix)
{
    const QFileInfo info(path);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1String(suffix));
}

bool sameState(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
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

} // namespace

void IniWriter::setStepHook(StepHook hook)
{
    stepHook = hook;
}

IniWriter::Read IniWriter::read(const QString &path, QByteArray *bytes)
{
    bytes->clear();
    const QFileInfo info(path);
    if (!info.exists())
        return info.isSymLink() ? Read::Unreadable : Read::Missing;
    // only regular files: a FIFO or a device would block or never end
    if (!info.isFile())
        return Read::Unreadable;
    const QString real = info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QString journal = besideFile(real, ".journal");
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int fd = ::open(encoded(real).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return Read::Unreadable;
        struct stat before = {};
        struct stat after = {};
        // A write in place changes the file's change time (to the nanosecond once it has been looked at),
        // and a writer through another name holds the writing byte: either means a mix may have been read.
        const bool busy = byteLocked(fd, WritingByte);
        const bool whole = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode) && readAll(fd, bytes) &&
                           ::fstat(fd, &after) == 0;
        const bool changed = whole && (busy || !sameState(before, after) || byteLocked(fd, WritingByte));
        ::close(fd);
        if (!whole)
            return Read::Unreadable;
        // a journal beside it: a write in place is under way, or was cut off; the old bytes are whole there,
        // and need no second read
        if (::access(encoded(journal).constData(), F_OK) == 0) {
            if (std::optional<QByteArray> old = journalled(journal, after)) {
                *bytes = *old;
                // whoever may write the file plays it back, unless a writer is at work
                IniWriter writer(real);
                writer.m_waitMs = 0;
                QString why;
                writer.begin(&why);
                return Read::Whole;
            }
        }
        if (changed && waited.elapsed() < ReadRetryMs) {
            ::usleep(500);
            continue;
        }
        if (changed)
            qWarning("tarnex: %s kept changing while it was read; read as it stands", qPrintable(path));
        return Read::Whole;
    }
}

IniWriter::IniWriter(const QString &path) : m_given(path) {}

IniWriter::~IniWriter()
{
    unlock();
}

QString IniWriter::sibling(const char *suffix) const
{
    return besideFile(m_path, suffix);
}

bool IniWriter::findTarget(QString *why)
{
    const QFileInfo info(m_given);
    m_path = QDir::cleanPath(info.absoluteFilePath());
    if (info.isSymLink()) {
        // the link stays a link; the file it names is what changes
        m_path = info.canonicalFilePath();
        if (m_path.isEmpty()) {
            *why = QStringLiteral("it is a link to %1, which does not exist").arg(info.symLinkTarget());
            return false;
        }
    }
    m_folder = QFileInfo(m_path).absolutePath();
    m_exists = false;
    if (::stat(encoded(m_path).constData(), &m_st) == 0) {
        m_exists = true;
        if (S_ISDIR(m_st.st_mode)) {
            *why = QStringLiteral("it is a folder");
            return false;
        }
        if (!S_ISREG(m_st.st_mode)) {
            *why = QStringLiteral("it is not a regular file");
            return false;
        }
    } else if (errno != ENOENT) {
        *why = systemError(errno);
        return false;
    }
    return true;
}

bool IniWriter::lockFile(QString *why)
{
    // Only those who may write the file may open its lock file: it has the file's write permissions and
    // no others (readable by none but root), its owner and group where they can be given.
    const mode_t mode = m_exists ? (m_st.st_mode & 0222) : 0222;
    m_lockPath = sibling(".lock");
    const QByteArray name = encoded(m_lockPath);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        bool created = true;
        int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST) {
            created = false;
            fd = ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT && waited.elapsed() < m_waitMs)
                continue; // its writer has just removed it
        }
        if (fd < 0) {
            if (errno == ENOENT)
                *why = QStringLiteral("the folder %1 does not exist").arg(m_folder);
            else if (created)
                *why = QStringLiteral("no temporary file can be made in %1: %2")
                           .arg(m_folder, systemError(errno));
            else
                *why = QStringLiteral("its lock file %1 cannot be opened for writing: %2")
                           .arg(QFile::decodeName(name), systemError(errno));
            return false;
        }
        if (created) {
            if (m_exists && ::fchown(fd, m_st.st_uid, m_st.st_gid) != 0) {
                [[maybe_unused]] const int groupOnly = ::fchown(fd, uid_t(-1), m_st.st_gid);
            }
            ::fchmod(fd, mode);
        }
        // a lock file whose owner may not write the file was put there by someone else (a shared folder
        // lets anyone make files): it is no writer's, and goes
        struct stat found = {};
        if (!created && m_exists && ::fstat(fd, &found) == 0 && !mayWrite(found.st_uid, found.st_gid, m_st)) {
            ::close(fd);
            if (::unlink(name.constData()) == 0)
                continue;
            *why = QStringLiteral(
                       "its lock file %1 belongs to a user who may not write it, and cannot be removed: %2")
                       .arg(QFile::decodeName(name), systemError(errno));
            return false;
        }
        // The wait has a limit for a writer that hangs in its turn, not for one that waits long behind many
        // short turns: each turn ends by removing its lock file, and a new one starts the wait afresh.
        bool locked = false;
        bool turnOver = false;
        struct stat mine = {};
        ::fstat(fd, &mine);
        for (useconds_t pause = 50;; pause = qMin<useconds_t>(2 * pause, 1000)) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                locked = true;
                break;
            }
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() >= m_waitMs)
                break;
            struct stat now = {};
            if (::lstat(name.constData(), &now) != 0 || now.st_ino != mine.st_ino ||
                now.st_dev != mine.st_dev) {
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
            *why = QStringLiteral("another writer holds its lock file %1").arg(QFile::decodeName(name));
            return false;
        }
        // the lock counts only while the lock file is still the one at its name
        struct stat held = {};
        struct stat named = {};
        if (::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_lockFd = fd;
            return true;
        }
        ::close(fd);
    }
}

bool IniWriter::lock(QString *why)
{
    if (!lockFile(why))
        return false;
    // what stands at the path is looked at again once the turn is taken: another writer may have just
    // created or replaced the file
    if (!findTarget(why))
        return false;
    if (m_exists && m_st.st_nlink > 1) {
        // the names of a file of several names may live in several folders: the file's own lock byte
        // makes writers through all of them take turns
        m_fileFd = ::open(encoded(m_path).constData(), O_RDWR | O_CLOEXEC);
        if (m_fileFd >= 0 && !lockByte(m_fileFd, TurnByte, m_waitMs)) {
            *why = QStringLiteral("another writer holds the lock on it");
            return false;
        }
    }
    return true;
}

void IniWriter::unlock()
{
    if (m_fileFd >= 0) {
        ::close(m_fileFd);
        m_fileFd = -1;
    }
    if (m_lockFd >= 0) {
        ::unlink(encoded(m_lockPath).constData());
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

void IniWriter::removeStrays() const
{
    // Every writer of the file makes its temporary files during its turn: those found now are of writers
    // that died.
    const QByteArray prefix = encoded(QLatin1Char('.') + QFileInfo(m_path).fileName() + QLatin1Char('.'));
    DIR *dir = ::opendir(encoded(m_folder).constData());
    if (!dir)
        return;
    QList<QByteArray> strays;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray n(entry->d_name);
        if (n.startsWith(prefix) && n.endsWith(".tmp"))
            strays.append(n);
    }
    ::closedir(dir);
    for (const QByteArray &n : strays)
        ::unlink(encoded(QDir(m_folder).filePath(QFile::decodeName(n))).constData());
}

bool IniWriter::begin(QString *why)
{
    if (!findTarget(why) || !lock(why))
        return false;
    if (const int injected = at(Step::Locked)) {
        *why = systemError(injected);
        return false;
    }
    removeStrays();
    const QString journal = sibling(".journal");
    if (::access(encoded(journal).constData(), F_OK) == 0) {
        // a writer was cut off: its journal holds the old bytes whole, or it never got to touch the file
        if (m_exists) {
            if (const std::optional<QByteArray> old = journalled(journal, m_st)) {
                const int fd = ::open(encoded(m_path).constData(), O_WRONLY | O_CLOEXEC);
                const bool restored = fd >= 0 && restore(fd, *old);
                if (fd >= 0)
                    ::close(fd);
                if (!restored) {
                    *why = QStringLiteral("its journal %1 cannot be played back: %2")
                               .arg(journal, systemError(errno));
                    return false;
                }
            }
        }
        ::unlink(encoded(journal).constData());
        syncFolder(m_folder);
        findTarget(why);
    }
    m_bytes.clear();
    if (m_exists) {
        const int fd = ::open(encoded(m_path).constData(), O_RDONLY | O_CLOEXEC);
        const bool read = fd >= 0 && readAll(fd, &m_bytes);
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        if (!read) {
            *why = QStringLiteral("it cannot be read: %1").arg(systemError(error));
            return false;
        }
    }
    return true;
}

bool IniWriter::writable() const
{
    return !m_exists || ::access(encoded(m_path).constData(), W_OK) == 0;
}

bool IniWriter::commit(const QByteArray &bytes, QString *why)
{
    if (m_lockFd < 0) {
        *why = QStringLiteral("no writer's turn was taken");
        return false;
    }
    const bool done = m_exists && m_st.st_nlink > 1 ? overwrite(bytes, why) : replace(bytes, why);
    if (done)
        m_bytes = bytes;
    return done;
}

bool IniWriter::overwrite(const QByteArray &bytes, QString *why)
{
    const QByteArray old = m_bytes;
    const QByteArray journal = encoded(sibling(".journal"));
    const auto failed = [&](int error) {
        *why = systemError(error);
        return false;
    };

    // 1. the journal: the old bytes, whole and flushed, before a byte of the file changes
    {
        const mode_t mode = m_st.st_mode & 0666;
        const int fd =
            ::open(journal.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0)
            return failed(errno);
        if (::fchown(fd, m_st.st_uid, m_st.st_gid) != 0) {
            [[maybe_unused]] const int groupOnly = ::fchown(fd, uid_t(-1), m_st.st_gid);
        }
        ::fchmod(fd, mode);
        const QByteArray header = journalHeader(m_st, old);
        int error = 0;
        if (!writeAt(fd, header.constData(), header.size(), 0) ||
            !writeAt(fd, old.constData(), old.size(), off_t(header.size())) || ::fsync(fd) != 0)
            error = errno;
        ::close(fd);
        if (!error && !syncFolder(m_folder))
            error = errno;
        if (!error)
            error = at(Step::JournalWritten);
        if (error) {
            ::unlink(journal.constData());
            return failed(error);
        }
    }

    // 2. the file, where it stands; readers through other names see the writing byte held meanwhile
    const int fd = m_fileFd >= 0 ? m_fileFd : ::open(encoded(m_path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        ::unlink(journal.constData());
        return failed(error);
    }
    const auto closeFile = [&] {
        unlockByte(fd, WritingByte);
        if (fd != m_fileFd)
            ::close(fd);
    };
    lockByte(fd, WritingByte, 0);
    int error = 0;
    // the room the new bytes need is taken first: a full disk fails here, before a byte changes
    if (bytes.size() > old.size() && ::fallocate(fd, 0, 0, off_t(bytes.size())) != 0 && errno != EOPNOTSUPP)
        error = errno;
    const qsizetype half = bytes.size() / 2;
    if (!error && !writeAt(fd, bytes.constData(), half, 0))
        error = errno;
    if (!error)
        error = at(Step::FileHalfWritten);
    if (!error && (!writeAt(fd, bytes.constData() + half, bytes.size() - half, off_t(half)) ||
                   ::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0))
        error = errno;
    if (!error)
        error = at(Step::FileWritten);
    if (error) {
        // the old bytes go back; should that fail too, the journal stays for the next reader or writer
        if (restore(fd, old)) {
            ::unlink(journal.constData());
            syncFolder(m_folder);
        }
        closeFile();
        return failed(error);
    }
    closeFile();

    // 3. the journal goes: the write is done
    ::unlink(journal.constData());
    syncFolder(m_folder);
    at(Step::JournalRemoved);
    return true;
}

bool IniWriter::replace(const QByteArray &bytes, QString *why)
{
    static QAtomicInteger<quint32> counter;
    const QString name = QFileInfo(m_path).fileName();
    QString temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = QDir(m_folder).filePath(
            QStringLiteral(".%1.%2-%3.tmp").arg(name).arg(::getpid()).arg(counter.fetchAndAddRelaxed(1)));
        fd = ::open(encoded(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        *why = QStringLiteral("no temporary file can be made in %1: %2").arg(m_folder, systemError(errno));
        return false;
    }
    const QByteArray temporaryName = encoded(temporary);
    const auto giveUp = [&](int error) {
        *why = systemError(error);
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporaryName.constData());
        return false;
    };
    if (m_exists) {
        // the temporary file takes the old one's owner, group and mode before it receives a byte; where the
        // owner cannot be given (a writer who is not root), the file is written where it stands
        const mode_t mode = m_st.st_mode & 07777;
        struct stat now = {};
        const bool kept = ::fchown(fd, m_st.st_uid, m_st.st_gid) == 0 && ::fchmod(fd, mode) == 0 &&
                          ::fstat(fd, &now) == 0 && now.st_uid == m_st.st_uid && now.st_gid == m_st.st_gid &&
                          (now.st_mode & 07777) == mode;
        if (!kept) {
            ::close(fd);
            ::unlink(temporaryName.constData());
            return overwrite(bytes, why);
        }
    }
    if (!writeAt(fd, bytes.constData(), bytes.size(), 0))
        return giveUp(errno);
    if (const int injected = at(Step::TemporaryWritten))
        return giveUp(injected);
    if (::fsync(fd) != 0)
        return giveUp(errno);
    ::close(fd);
    fd = -1;
    if (::rename(temporaryName.constData(), encoded(m_path).constData()) != 0)
        return giveUp(errno);
    syncFolder(m_folder);
    at(Step::Replaced);
    return true;
}
