#pragma once

#include <QString>
#include <QtGlobal>

/// Tells at the cost of one system call that no name it watches has changed: a file's bytes, rights or
/// identity at its name, a folder's entries of a given name (in any letter case), or a folder on the way to
/// them. What a look at a name finds after watch() gave a number holds for as long as current() gives the
/// same number. Where it cannot tell (no watch to be had, a link on the way, a file system that may change
/// without telling, such as a network share), watch() gives 0 and the caller looks again each time.
///
/// Each thread keeps its own watch; nothing is shared between threads.
class FileWatch
{
public:
    /// Watches path (absolute) and every folder on its way as they are now; a name that does not exist is
    /// watched for from the deepest folder that does. Gives the number a look made after this call holds
    /// under, or 0.
    static quint64 watch(const QString &path);
    /// The number looks hold under now, never 0 once something is watched: it changes when a watched name
    /// may have changed, and at least once a second, so that a change no watch tells of (a file system
    /// mounted over a folder on the way, a write through a mapping of the file) is seen within a second.
    static quint64 current();
    /// Forgets every look: the next current() gives a new number.
    static void invalidate();

    /// While one lives in a thread, current() gives that thread the number the first of them took: the
    /// looks of one load of a record hold under one answer of the watch. It lives no longer than the load.
    class Instant
    {
    public:
        Instant();
        ~Instant();
        Instant(const Instant &) = delete;
        Instant &operator=(const Instant &) = delete;
    };
};
