#include "ChineseFileSizes.h"

#include <QFileSystemModel>
#include <QLocale>

QVariant ChineseFileSizes::data(const QModelIndex &index, int role) const
{
    // The size column of a file; a folder's size stays empty.
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role == Qt::DisplayRole && index.column() == 1 && files) {
        const QModelIndex source = mapToSource(index);
        if (!files->isDir(source))
            return QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(files->size(source));
    }
    return QIdentityProxyModel::data(index, role);
}
