#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

/// One writer's turn on an initialisation file, and the reads that never see a write half done.
///
/// Writers of a file take turns through a lock file beside it (".<name>.lock", made for the turn with the
/// file's owner and group, opened for writing, removed at the end of the turn); a file of several names is
/// also locked for writing itself, so that writers through names in other folders take turns as well.
/// A file of one name whose owner can be given is replaced: a temporary file beside it receives the bytes,
/// is flushed and renamed over it. Any other file is written where it stands, behind a rollback journal
/// (".<name>.journal": the old bytes, flushed before the file is touched, removed once the new bytes are
/// flushed); a journal that a writer left behind is played back by the next reader or writer that finds it.
/// Readers take no lock.
class IniWriter
{
public:
    /// The steps of a write, in their order, where the tests' fault layer may stop or fail it.
    enum class Step
    {
        Locked,           // the writers' turn is taken, nothing touched yet
        JournalWritten,   // the old bytes are in the journal and flushed
        FileHalfWritten,  // half of the new bytes are written in place
        FileWritten,      // every new byte is written in place and flushed
        JournalRemoved,   // the journal is gone: the write is done
        TemporaryWritten, // the new bytes are in the temporary file, not yet flushed
        Replaced,         // the temporary file is renamed over the file
    };
    /// Called at each step; a nonzero result fails the step with that errno. Null: no fault layer.
    using StepHook = int (*)(Step step);
    static void setStepHook(StepHook hook);

    enum class Read
    {
        Whole,
        Missing,
        Unreadable,
    };
    /// Reads the file at path as a write left it, old or new, never a mix: without a lock, again when a
    /// writer changed it during the read, from its journal while a write in place is under way.
    static Read read(const QString &path, QByteArray *bytes);

    explicit IniWriter(const QString &path);
    ~IniWriter();
    IniWriter(const IniWriter &) = delete;
    IniWriter &operator=(const IniWriter &) = delete;

    /// Takes the writers' turn, plays back a journal left behind, removes what dead writers left, and reads
    /// the file; false with the reason in why.
    bool begin(QString *why);
    bool exists() const { return m_exists; }
    /// The file's full path, links followed.
    const QString &path() const { return m_path; }
    /// The bytes the file holds (after begin()).
    const QByteArray &bytes() const { return m_bytes; }
    /// Whether the file may be written (after begin()): a read-only file stays as its owner left it.
    bool writable() const;
    /// Writes bytes into the file; on failure, false with the reason in why and the old bytes in place.
    bool commit(const QByteArray &bytes, QString *why);

private:
    bool findTarget(QString *why);
    bool lock(QString *why);
    void unlock();
    bool lockFile(QString *why);
    void removeStrays() const;
    bool overwrite(const QByteArray &bytes, QString *why);
    bool replace(const QByteArray &bytes, QString *why);
    QString sibling(const char *suffix) const;

    QString m_given;
    QString m_path;
    QString m_folder;
    QString m_lockPath; // of the turn taken
    bool m_exists = false;
    struct stat m_st = {};
    int m_waitMs = 5000; // for the writers' turn; a reader that plays a journal back does not wait
    int m_lockFd = -1;
    int m_fileFd =
        -1; // the file itself, open for reading and writing while a file of several names is locked
    QByteArray m_bytes;
};
