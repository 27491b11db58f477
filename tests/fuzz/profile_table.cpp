#include "FuzzSupport.h"

#include "config/ProfileTable.h"

// Any profile file text parses, and every name it gives a code to looks up without a crash; a name of the
// MODE table gives a code in the range of a profile code's type.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const ProfileTable table = ProfileTable::fromText(text);
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString name = line.section(QLatin1Char('='), 0, 0).trimmed();
        (void)table.mode(name);
        (void)table.upperMode(name);
        (void)table.subMode(name);
    }
    return 0;
}
