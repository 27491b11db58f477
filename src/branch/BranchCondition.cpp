#include "branch/BranchCondition.h"

#include "branch/CHy.h"
#include "component/mdlTarnex.h"

// Placeholder until the branch rule is built: only the pattern form.
namespace BranchCondition {

std::optional<QString> build(bool showWdh, const QString &wdhText, bool includeSub, CHy &directory,
                             QWidget *parent)
{
    Q_UNUSED(includeSub)
    Q_UNUSED(directory)
    Q_UNUSED(parent)
    if (!showWdh)
        return QString();
    const QString pattern = mdlTarnex::WildcardToLike(wdhText.trimmed());
    if (pattern == QLatin1String("%"))
        return QString();
    return QStringLiteral(" and  ( wdh like '") + pattern + QStringLiteral("')");
}

} // namespace BranchCondition
