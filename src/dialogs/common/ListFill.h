#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;

/// Filling a dialog's list from the caller's parallel identifier and description lists.
namespace ListFill {

/// Throws tarnex::Error(SubscriptOutOfRange) with source when an entry firstIndex to firstIndex + count - 1
/// is past either list (a count of 0 or less reads none).
void checkCount(const QList<qint16> &ids, const QStringList &names, qint32 count, const QString &source,
                qint32 firstIndex = 0);

/// Empties box, adds one empty entry when leadingEmpty, then entries firstIndex to firstIndex + count - 1
/// (description i with identifier i as item data), and leaves the box's text empty with no entry selected.
/// Throws tarnex::Error(SubscriptOutOfRange) with source before touching the box when an entry is past
/// either list.
void fill(QComboBox &box, const QList<qint16> &ids, const QStringList &names, qint32 count,
          const QString &source, bool leadingEmpty = true, qint32 firstIndex = 0);

} // namespace ListFill
