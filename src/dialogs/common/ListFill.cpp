#include "dialogs/common/ListFill.h"

#include <tarnex/tarnex.h>

#include <QComboBox>

namespace ListFill {

void fill(QComboBox &box, const QList<qint16> &ids, const QStringList &names, qint32 count,
          const QString &source, bool leadingEmpty)
{
    if (count > ids.size() || count > names.size())
        throw tarnex::Error(tarnex::Error::SubscriptOutOfRange, source,
                            QStringLiteral("下标越界：列表只有 %1 项，数量却是 %2")
                                .arg(qMin(ids.size(), names.size()))
                                .arg(count));
    box.clear();
    if (leadingEmpty)
        box.addItem(QString());
    for (qint32 i = 0; i < count; ++i)
        box.addItem(names.at(i), int(ids.at(i)));
    box.setCurrentIndex(-1);
    if (box.isEditable())
        box.clearEditText();
}

} // namespace ListFill
