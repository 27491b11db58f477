#include "support/ExpectedSkips.h"

#include <vector>

namespace ExpectedSkips {

namespace {

struct Expected
{
    const char *program;
    const char *test;
    const char *why;
};

// Each entry names one case and the reason it cannot run on this platform; remove it once the reason is gone.
// There is none at present.
const std::vector<Expected> expected;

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
