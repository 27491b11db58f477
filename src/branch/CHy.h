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
    /// Loads its own configuration record and connects; a failed connection, an empty branch table or a
    /// branch table that cannot be read is shown as a warning over messageParent, and the object stays
    /// usable.
    explicit CHy(QWidget *messageParent = nullptr);
    ~CHy();
    CHy(const CHy &) = delete;
    CHy &operator=(const CHy &) = delete;

    /// 1 when the branch exists, 0 when it does not, -1 when there is no answer (the database's text in
    /// szErr). Like every read of the directory it first opens again a connection that failed or broke, and
    /// tries a read that fails on an older connection once more on a fresh one.
    qint16 IsWdhExist(const QString &wdh);
    /// Appends the branch and every branch below it to sz_wdhs ('001','0011',), each branch followed at once
    /// by the branches below it and no branch twice even when the table is not a tree; answers the last
    /// branch visited in quotes. Throws tarnex::Error when the database fails, leaving sz_wdhs unchanged.
    QString GetBelongedWDHS(const QString &wdh);

    /// True when the directory's connection is open: the creation, or the last read, connected.
    bool isConnected() const;
    /// The number of statements the directory has sent to the database since it was created.
    int queryCount() const;

    QString sz_wdhs;
    QString szErr;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
