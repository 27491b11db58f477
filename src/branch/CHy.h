#pragma once

#include <QString>

#include <memory>

class CSysCfg;
class QWidget;

namespace db {
class DbConnection;
}

/// The branch directory over the branch table WDDZ: does a branch exist, and which branches belong to it.
class CHy
{
public:
    /// Loads its own configuration record and connects; a failed connection or an empty branch table is
    /// shown as a warning over messageParent, and the object stays usable.
    explicit CHy(QWidget *messageParent = nullptr);
    ~CHy();
    CHy(const CHy &) = delete;
    CHy &operator=(const CHy &) = delete;

    /// 1 when the branch exists, 0 when it does not, -1 when there is no answer.
    qint16 IsWdhExist(const QString &wdh);
    /// Appends the branch and every branch below it to sz_wdhs ('001','0011',); answers the last branch
    /// visited in quotes. Throws tarnex::Error when the database fails.
    QString GetBelongedWDHS(const QString &wdh);

    QString sz_wdhs;
    QString szErr;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
