#include "FuzzSupport.h"

#include "base/TextTrim.h"
#include "base/publicfunction.h"

#include <QRegularExpression>

#include <cmath>

// The number check answers for every text without crashing; a text it accepts reads as a number.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString in = size % 2 ? QString::fromUtf8(fuzz::bytes(data, size)) : fuzz::units(data, size);
    if (publicfunction::checkNumber(nullptr, in)) {
        const QString core = TextTrim::trimSpaces(in);
        bool ok = false;
        core.toDouble(&ok);
        // toDouble refuses an exponent past the range of a double; such a text is still a number.
        static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9.]+([eE][+-]?[0-9]+)?$"));
        if (!ok && !digits.match(core).hasMatch())
            fuzz::fail("accepted text is no number", in);
        if (core.isEmpty())
            fuzz::fail("empty text accepted");
    }
    return 0;
}
