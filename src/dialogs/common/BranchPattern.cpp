#include "dialogs/common/BranchPattern.h"

#include "base/TextTrim.h"
#include "base/mdlTarnex.h"

namespace BranchPattern {

QString bothCases(const QString &pattern, QLatin1String open, QLatin1String orLike)
{
    return open + pattern.toUpper() + orLike + pattern.toLower() + QLatin1String("')");
}

QString logCondition(const QString &typed)
{
    // The quotes go before the empty test: a field holding only quotes sets no condition, rather than one
    // that matches no branch.
    const QString pattern = mdlTarnex::WildcardToLike(mdlTarnex::LiteralText(TextTrim::trimSpaces(typed)));
    if (pattern == QLatin1String("%"))
        return pattern;
    return bothCases(pattern, QLatin1String("( wdh like '"), QLatin1String("' or wdh like '"));
}

} // namespace BranchPattern
