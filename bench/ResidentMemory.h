#pragma once

// What the memory benchmarks share: the resident size of this process and its peak, from /proc/self.
#include <QByteArray>
#include <QFile>

#include <cstring>

namespace ResidentMemory {

/// A field of /proc/self/status in KiB: "VmRSS:" the resident size now, "VmHWM:" its peak since the last
/// restartPeak(); -1 where the file or the field is missing.
inline long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

/// Restarts the peak resident size, so that the next "VmHWM:" is the peak of what comes after.
inline void restartPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace ResidentMemory
