#pragma once

#include <tarnex/tarnex.h>

#include <QString>

/// The configuration record: every value of seal.ini as a typed public field, readable by name with
/// QObject::property. Each user creates its own record and fills it with GetParameter.
class TARNEX_EXPORT CSysCfg : public tarnex::Object
{
    Q_OBJECT
    // Fields, readable by name. (The full key table adds the rest.)
    Q_PROPERTY(QString BaseMode MEMBER BaseMode)
    Q_PROPERTY(QString SQLSealBase MEMBER SQLSealBase)
    Q_PROPERTY(QString SQLLocalBase MEMBER SQLLocalBase)
    Q_PROPERTY(QString ServerName MEMBER ServerName)
    Q_PROPERTY(QString LocalBase MEMBER LocalBase)
    Q_PROPERTY(QString DepartID MEMBER DepartID)
    Q_PROPERTY(qint16 BankLevel MEMBER BankLevel)
    Q_PROPERTY(QString HOSTBASEMODE MEMBER HOSTBASEMODE)
    Q_PROPERTY(QString HOSTLOCALBASE MEMBER HOSTLOCALBASE)
    Q_PROPERTY(QString HOSTSERVER MEMBER HOSTSERVER)
    Q_PROPERTY(qint16 HYOPMODE MEMBER HYOPMODE)
    Q_PROPERTY(qint16 HYMANAGEMODE MEMBER HYMANAGEMODE)
    Q_PROPERTY(qint16 Usermode MEMBER Usermode)

public:
    /// Chooses the configuration file (seal.ini beside the library, else the one CONVERT.INI names).
    explicit CSysCfg(QObject *parent = nullptr);
    ~CSysCfg() override;

    /// Reads one key; an empty or missing value gives the trimmed default. "SEAL.INI" (any case) stands for
    /// the configuration file.
    Q_INVOKABLE QString GetINIData(const QString &Section, const QString &Key, const QString &Default,
                                   const QString &FileName);
    /// Writes one key; failures are not reported.
    Q_INVOKABLE void SetIniData(const QString &Section, const QString &Key, const QString &Value,
                                const QString &FileName);
    /// Loads every field from seal.ini; false after a failure, which has been shown to the operator.
    Q_INVOKABLE bool GetParameter();

    /// Full path of the configuration file chosen at construction.
    QString iniFile() const { return m_strIniFile; }

    QString BaseMode;
    QString SQLSealBase;
    QString SQLLocalBase;
    QString ServerName;
    QString LocalBase;
    QString DepartID;
    qint16 BankLevel = 0;
    QString HOSTBASEMODE;
    QString HOSTLOCALBASE;
    QString HOSTSERVER;
    qint16 HYOPMODE = 0;
    qint16 HYMANAGEMODE = 0;
    qint16 Usermode = 0;

private:
    QString m_strIniFile;
};
