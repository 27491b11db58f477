#pragma once

#include <QIdentityProxyModel>

/// The file dialog's entries with their sizes written as a Chinese desktop writes them ("12 字节",
/// "1.5 MB"): Qt's file list writes them in the system's language whatever translation is installed.
class ChineseFileSizes : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
