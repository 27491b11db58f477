#pragma once

#include <QString>

/// The skips a test program may have on this platform. Under CTest every program runs with all it needs (the
/// MariaDB test server, SQLite, an unprivileged user to switch to), so any other skip is a check that did
/// not run, and it fails the program (TARNEX_TEST_FAIL_ON_SKIP=1, set by tests/CMakeLists.txt).
namespace ExpectedSkips {

/// Why test (GoogleTest's "Suite.Name") of program may skip here, or an empty text when it may not.
QString reason(const QString &program, const QString &test);

/// True when an unexpected skip fails the program.
bool skipsFail();

} // namespace ExpectedSkips
