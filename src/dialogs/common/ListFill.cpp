#include "dialogs/common/ListFill.h"

#include <tarnex/Error.h>

#include <QComboBox>

namespace ListFill {

namespace {

// In 64 bits: a count near the largest Long must not wrap round to a small end.
qint64 endOf(qint32 count, qint32 firstIndex)
{
    return qint64(firstIndex) + qMax<qint64>(count, 0);
}

} // namespace

void checkCount(const QList<qint16> &ids, const QStringList &names, qint32 count, const QString &source,
                qint32 firstIndex)
{
    // A count of 0 or less reads nothing, so it needs no entry, not even the unused ones before firstIndex.
    if (count <= 0 && firstIndex >= 0)
        return;
    const qint64 end = endOf(count, firstIndex);
    if (firstIndex < 0 || end > ids.size() || end > names.size())
        throw tarnex::Error(tarnex::Error::SubscriptOutOfRange, source,
                            QStringLiteral("下标越界：列表只有 %1 项，数量却是 %2")
                                .arg(qMin(ids.size(), names.size()))
                                .arg(end));
}

void fill(QComboBox &box, const QList<qint16> &ids, const QStringList &names, qint32 count,
          const QString &source, bool leadingEmpty, qint32 firstIndex)
{
    checkCount(ids, names, count, source, firstIndex);
    const qint64 end = endOf(count, firstIndex);
    box.clear();
    if (leadingEmpty)
        box.addItem(QString());
    for (qint32 i = firstIndex; i < end; ++i)
        box.addItem(names.at(i), int(ids.at(i)));
    box.setCurrentIndex(-1);
    if (box.isEditable())
        box.clearEditText();
}

} // namespace ListFill
