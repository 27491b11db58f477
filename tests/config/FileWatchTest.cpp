#include "config/FileWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A folder of the kind the watch trusts: the temporary folder where it is one, else shared memory (tmpfs), so
// that the cases hold on a machine whose temporary folder is on a network or a file system in user space.
QString watchableBase()
{
    static const QString base = [] {
        const QString tmp = QDir::tempPath();
        return FileWatch::watch(tmp) != 0 || !QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                   ? tmp
                   : QStringLiteral("/dev/shm");
    }();
    return base;
}

class WatchedDir : public QTemporaryDir
{
public:
    WatchedDir() : QTemporaryDir(watchableBase() + QStringLiteral("/tarnex-watch-XXXXXX")) {}
};

} // namespace

class FileWatchTest : public QObject
{
    Q_OBJECT

private slots:
    // What may change what a look at the name finds changes the number; what cannot, does not.
    void aChangeOnTheWayToTheNameIsTold_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("told");
        QTest::newRow("bytes-written") << "write" << true;
        QTest::newRow("rights-changed") << "chmod" << true;
        QTest::newRow("replaced-by-a-rename") << "rename-over" << true;
        QTest::newRow("removed") << "remove" << true;
        QTest::newRow("the-name-in-another-case-comes") << "other-case" << true;
        QTest::newRow("the-folder-renamed") << "move-folder" << true;
        QTest::newRow("the-folder-above-renamed") << "move-parent" << true;
        QTest::newRow("another-name-comes-beside-it") << "unrelated" << false;
        QTest::newRow("the-file-read") << "read" << false;
    }
    void aChangeOnTheWayToTheNameIsTold()
    {
        QFETCH(QString, change);
        QFETCH(bool, told);
        WatchedDir dir;
        QVERIFY(QDir(dir.path()).mkpath("a/b"));
        const QString folder = dir.filePath("a/b");
        const QString file = folder + "/seal.ini";
        writeBytes(file, "[s]\na=1\n");
        writeBytes(folder + "/other.ini", "x");
        const quint64 watched = FileWatch::watch(file);
        QVERIFY(watched != 0);
        QCOMPARE(FileWatch::current(), watched);
        QCOMPARE(FileWatch::watch(file), watched);

        if (change == "write") {
            writeBytes(file, "[s]\na=2\n");
        } else if (change == "chmod") {
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
        } else if (change == "rename-over") {
            writeBytes(folder + "/new.ini", "[s]\na=2\n");
            QVERIFY(::rename(QFile::encodeName(folder + "/new.ini"), QFile::encodeName(file)) == 0);
        } else if (change == "remove") {
            QVERIFY(QFile::remove(file));
        } else if (change == "other-case") {
            writeBytes(folder + "/SEAL.INI", "x");
        } else if (change == "move-folder") {
            QVERIFY(QDir(dir.path()).rename("a/b", "a/c"));
        } else if (change == "move-parent") {
            QVERIFY(QDir(dir.path()).rename("a", "z"));
        } else if (change == "unrelated") {
            writeBytes(folder + "/seal.ini.bak", "x");
            writeBytes(folder + "/other.ini", "y");
        } else if (change == "read") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("[s]\na=1\n"));
        }
        QCOMPARE(FileWatch::current() != watched, told);
    }

    // A name that is not there yet is told of when it comes, in a folder that does not exist yet either.
    void aMissingNameIsToldWhenItComes()
    {
        WatchedDir dir;
        const QString file = dir.filePath("later/seal.ini");
        const quint64 watched = FileWatch::watch(file);
        QVERIFY(watched != 0);
        QVERIFY(QDir(dir.path()).mkdir("later"));
        QVERIFY(FileWatch::current() != watched);
        const quint64 again = FileWatch::watch(file);
        QVERIFY(again != 0);
        writeBytes(file, "[s]\n");
        QVERIFY(FileWatch::current() != again);
    }

    // A change through another name of the same file reaches the watch of the file.
    void aWriteThroughAHardLinkIsTold()
    {
        WatchedDir dir;
        QVERIFY(QDir(dir.path()).mkpath("x"));
        QVERIFY(QDir(dir.path()).mkpath("y"));
        const QString file = dir.filePath("x/seal.ini");
        writeBytes(file, "[s]\na=1\n");
        QVERIFY(::link(QFile::encodeName(file), QFile::encodeName(dir.filePath("y/other"))) == 0);
        const quint64 watched = FileWatch::watch(file);
        QVERIFY(watched != 0);
        const int fd = ::open(QFile::encodeName(dir.filePath("y/other")).constData(), O_WRONLY);
        QVERIFY(fd >= 0);
        QCOMPARE(::pwrite(fd, "2", 1, 6), ssize_t(1));
        ::close(fd);
        QVERIFY(FileWatch::current() != watched);
    }

    // A child process made by fork() looks at the files on its own: what it does cannot take from its parent
    // the news of a change.
    void aChildProcessLeavesItsParentsWatchAlone()
    {
        WatchedDir dir;
        const QString file = dir.filePath("seal.ini");
        writeBytes(file, "[s]\na=1\n");
        const quint64 watched = FileWatch::watch(file);
        QVERIFY(watched != 0);
        const QByteArray name = QFile::encodeName(file);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const int fd = ::open(name.constData(), O_WRONLY);
            const bool written = fd >= 0 && ::pwrite(fd, "2", 1, 6) == 1 && ::close(fd) == 0;
            // the child's own look, which would read what the watch was told
            FileWatch::current();
            FileWatch::watch(QString::fromLocal8Bit(name));
            FileWatch::current();
            ::_exit(written ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(FileWatch::current() != watched);
    }

    // Where the watch cannot tell, it says so: a link on the way, whose target may change with no watched
    // entry changing, and a file system it cannot trust to tell.
    void whereNothingCanBeToldTheAnswerIsNone()
    {
        WatchedDir dir;
        QVERIFY(QDir(dir.path()).mkpath("real"));
        writeBytes(dir.filePath("real/seal.ini"), "[s]\n");
        QVERIFY(QFile::link(dir.filePath("real"), dir.filePath("link")));
        QCOMPARE(FileWatch::watch(dir.filePath("link/seal.ini")), quint64(0));
        QVERIFY(QFile::link(dir.filePath("real/seal.ini"), dir.filePath("real/alias.ini")));
        QCOMPARE(FileWatch::watch(dir.filePath("real/alias.ini")), quint64(0));
        QCOMPARE(FileWatch::watch(QStringLiteral("/proc/self/status")), quint64(0));
        QCOMPARE(FileWatch::watch(QStringLiteral("relative/seal.ini")), quint64(0));
        QVERIFY(FileWatch::watch(dir.filePath("real/seal.ini")) != 0);
    }

    // The looks of one load hold under one answer, unless the load writes or lasts.
    void anInstantGivesOneAnswer()
    {
        WatchedDir dir;
        const QString file = dir.filePath("seal.ini");
        writeBytes(file, "[s]\na=1\n");
        const quint64 watched = FileWatch::watch(file);
        QVERIFY(watched != 0);
        {
            const FileWatch::Instant instant;
            const quint64 now = FileWatch::current();
            writeBytes(file, "[s]\na=2\n");
            QCOMPARE(FileWatch::current(), now);
            FileWatch::invalidate();
            QVERIFY(FileWatch::current() != now);
        }
        const quint64 after = FileWatch::current();
        QVERIFY(after != watched);
        {
            const FileWatch::Instant instant;
            const quint64 now = FileWatch::current();
            QTest::qWait(80);
            writeBytes(file, "[s]\na=3\n");
            QVERIFY(FileWatch::current() != now);
        }
    }

    // Changes no watch tells of (a file system mounted on the way) are seen within a second.
    void aLookHoldsAtMostASecond()
    {
        WatchedDir dir;
        writeBytes(dir.filePath("seal.ini"), "[s]\n");
        const quint64 watched = FileWatch::watch(dir.filePath("seal.ini"));
        QVERIFY(watched != 0);
        QTest::qWait(1100);
        QVERIFY(FileWatch::current() != watched);
    }
};

QTEST_MAIN(FileWatchTest)
#include "FileWatchTest.moc"
