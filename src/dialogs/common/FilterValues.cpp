#include "dialogs/common/FilterValues.h"

#include "component/mdlTarnex.h"
#include "config/ValueConversion.h"

namespace FilterValues {

QString trimSpaces(const QString &typed)
{
    return ValueConversion::trimSpaces(typed);
}

QString operatorPattern(const QString &typed)
{
    const QString pattern = mdlTarnex::LiteralText(trimSpaces(typed));
    return pattern.isEmpty() ? QStringLiteral("%") : pattern;
}

} // namespace FilterValues
