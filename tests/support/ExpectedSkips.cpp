#include "support/ExpectedSkips.h"

namespace ExpectedSkips {

namespace {

struct Expected
{
    const char *program;
    const char *test;
    const char *why;
};

// Each entry names one case and the reason it cannot run on this platform; remove it once the reason is gone.
const Expected expected[] = {
    {"db_DbConnection", "Kinds/ServerKinds.silentServerGivesUpWithinSeconds/SYBASE",
     "FreeTDS's TDS 5.0 login has no time limit against a server that accepts and never answers"},
};

} // namespace

QString reason(const QString &program, const QString &test)
{
    for (const Expected &e : expected) {
        if (program == QLatin1String(e.program) && test == QLatin1String(e.test))
            return QString::fromUtf8(e.why);
    }
    return QString();
}

bool skipsFail()
{
    return qEnvironmentVariable("TARNEX_TEST_FAIL_ON_SKIP") == QLatin1String("1");
}

} // namespace ExpectedSkips
