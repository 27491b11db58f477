#pragma once

#include <tarnex/Object.h>

#include <QString>

#include <memory>

class CSysCfg;

/// The database dictionaries class: the configuration record, the business date and the dictionaries read
/// from the database. No member throws: a failure is left in the last error (tarnex::Object).
class TARNEX_EXPORT CSysCfgDb : public tarnex::Object
{
    Q_OBJECT

public:
    /// Creates and loads its own configuration record (a load failure is shown, the object is created all
    /// the same); connects nothing yet.
    explicit CSysCfgDb(QObject *parent = nullptr);
    ~CSysCfgDb() override;

    /// The business date yyyy-mm-dd: the delcalender row of 3000-01-01 moved back 1000 years, else the
    /// workstation's date; fixed by the first success for the object's life. Error 2000 when the seal
    /// database cannot be reached (empty result then, and the next call tries again).
    Q_INVOKABLE QString GetToday();
    /// The object's configuration record (a CSysCfg, the same object on every call, owned by this object).
    Q_INVOKABLE QObject *GetObSysCfg();

    /// Account states of profile 58: their number, id and name at Index (empty past the last one; error 9
    /// for an Index below 0, as for every indexed getter).
    Q_INVOKABLE qint16 GetTotalAccState();
    /// The id of the account state at Index.
    Q_INVOKABLE QString GetAccStateId(qint16 Index);
    /// The name of the account state at Index.
    Q_INVOKABLE QString GetAccStateName(qint16 Index);
    /// Currencies of profile 58.
    Q_INVOKABLE qint16 GetTotalCurrencyId();
    /// The id of the currency at Index.
    Q_INVOKABLE QString GetCurrencyId(qint16 Index);
    /// The name of the currency at Index.
    Q_INVOKABLE QString GetCurrencyName(qint16 Index);
    /// Account types of profile 58.
    Q_INVOKABLE qint16 GetTotalAccType();
    /// The name of the account type at Index.
    Q_INVOKABLE QString GetAccTypeName(qint16 Index);
    /// Account state words of profile 58; the id past the last one is 0.
    Q_INVOKABLE qint16 GetTotalAccStateWord();
    /// The id of the account state word at Index (0 past the last one).
    Q_INVOKABLE qint16 GetAccStateWordId(qint16 Index);
    /// The name of the account state word at Index.
    Q_INVOKABLE QString GetAccStateWordName(qint16 Index);

    /// Reads the dictionaries of the record's profile (58: ref_ImportAcc, 61: P_FIELD_VAL_DEF, others none);
    /// false after a failure, which has been shown to the operator and is left in the last error.
    Q_INVOKABLE bool GetParameter();

    /// Descriptions of profile 61 by value (letter case and surrounding spaces ignored); empty when none.
    Q_INVOKABLE QString GetCurrDescById(const QString &strCurrId);
    /// The description of a cash-transfer flag value.
    Q_INVOKABLE QString GetTcFlagDescById(const QString &strTcFlagId);
    /// The description of a seal password flag value.
    Q_INVOKABLE QString GetSealPwdFDescById(const QString &strSealPwdFId);

private:
    void ConnectSealDb();
    void ConnectLocalDb();
    void DisConnectSealDb();
    void DisConnectLocalDb();

    struct Private;
    std::unique_ptr<Private> d;
};
