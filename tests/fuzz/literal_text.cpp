#include "FuzzSupport.h"

#include "base/mdlTarnex.h"

// Whatever the operator's text holds, what the routines give can stand between single quotes on every
// database kind: no quote, no backslash, no NUL, no unpaired surrogate; valid pairs and everything else
// stay in their order.
namespace {

void checkLiteral(const QString &in, const QString &out)
{
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\') || c.unicode() == 0)
            fuzz::fail("quote, backslash or NUL kept", out);
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            fuzz::fail("unpaired surrogate kept", out);
    }
    if (out.size() > in.size() + 1)
        fuzz::fail("text grew", out);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString in = fuzz::units(data, size);
    const QString literal = mdlTarnex::LiteralText(in);
    checkLiteral(in, literal);
    if (mdlTarnex::LiteralText(literal) != literal)
        fuzz::fail("literal text not stable", literal);
    const QString pattern = mdlTarnex::WildcardToLike(in);
    checkLiteral(in, pattern);
    if (pattern.contains(QLatin1Char('*')) || pattern.contains(QLatin1Char('?')))
        fuzz::fail("wildcard left unconverted", pattern);
    if (in.isEmpty() && pattern != QLatin1String("%"))
        fuzz::fail("empty text is no match-all", pattern);
    return 0;
}
