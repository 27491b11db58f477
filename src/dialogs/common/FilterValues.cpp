#include "dialogs/common/FilterValues.h"

#include "component/mdlTarnex.h"

namespace FilterValues {

QString operatorPattern(const QString &typed)
{
    const QString pattern = mdlTarnex::LiteralText(typed.trimmed());
    return pattern.isEmpty() ? QStringLiteral("%") : pattern;
}

} // namespace FilterValues
