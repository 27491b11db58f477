#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

/// A small SQLite file with the branch table WDDZ(WDH, MASTERNO), rows in the order given.
class BranchTable
{
public:
    /// Each row is (WDH, MASTERNO).
    explicit BranchTable(const QList<QPair<QString, QString>> &rows);
    BranchTable(const BranchTable &) = delete;
    BranchTable &operator=(const BranchTable &) = delete;

    /// Absolute path of the database file.
    QString path() const;
    /// seal.ini bytes for a profile code and a BankLevel with this file as the local database (see
    /// DialogDriver::sealIni).
    QByteArray sealIni(int usermode, int bankLevel = 0) const;

private:
    QTemporaryDir m_dir;
};
