#pragma once

// What the demo's benchmarks share: their command line, settings of their own and the printed medians.
#include <QDir>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace DemoBench {

/// The rows and the demo folder of the command line ([ROWS [FOLDER]]); without a folder, temporary's. The
/// demo's settings go below temporary too, so a run never writes the user's own.
struct Arguments
{
    int rows = 1000000;
    QString folder;
};

inline Arguments arguments(const QStringList &args, const QTemporaryDir &temporary)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QDir(temporary.path()).filePath("settings"));
    Arguments a;
    if (args.size() > 1)
        a.rows = args.at(1).toInt();
    a.folder = args.size() > 2 ? args.at(2) : temporary.path();
    return a;
}

/// One line: what was measured, the median and the worst of ms.
inline void report(const char *what, std::vector<double> ms, int width = 44)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-*s median %8.1f ms   worst %8.1f ms\n", width, what, ms[ms.size() / 2], ms.back());
}

} // namespace DemoBench
