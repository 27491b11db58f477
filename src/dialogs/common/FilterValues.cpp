#include "dialogs/common/FilterValues.h"

#include "base/mdlTarnex.h"
#include "config/ValueConversion.h"

namespace FilterValues {

QString trimSpaces(const QString &typed)
{
    return ValueConversion::trimSpaces(typed);
}

QString percentIfEmpty(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("%") : value;
}

QString operatorPattern(const QString &typed)
{
    return percentIfEmpty(mdlTarnex::LiteralText(trimSpaces(typed)));
}

} // namespace FilterValues
