#pragma once

#include <tarnex/Object.h>

#include <QString>
#include <QStringList>

#include <memory>

/// The configuration record: every value of seal.ini as a typed public field, readable by name with
/// QObject::property. Each user creates its own record and fills it with GetParameter. No member throws: a
/// failure is left in the last error (tarnex::Object).
class TARNEX_EXPORT CSysCfg : public tarnex::Object
{
    Q_OBJECT
    Q_PROPERTY(QString BaseMode MEMBER BaseMode)
    Q_PROPERTY(QString SealSource MEMBER SealSource)
    Q_PROPERTY(QString LocalSource MEMBER LocalSource)
    Q_PROPERTY(QString YwSource MEMBER YwSource)
    Q_PROPERTY(QString SQLSealBase MEMBER SQLSealBase)
    Q_PROPERTY(QString SQLYwBase MEMBER SQLYwBase)
    Q_PROPERTY(QString SQLLocalBase MEMBER SQLLocalBase)
    Q_PROPERTY(QString ServerName MEMBER ServerName)
    Q_PROPERTY(QString SealBase MEMBER SealBase)
    Q_PROPERTY(QString YwBase MEMBER YwBase)
    Q_PROPERTY(QString LocalBase MEMBER LocalBase)
    Q_PROPERTY(qint16 m_nIsLocalByWdh MEMBER m_nIsLocalByWdh)
    Q_PROPERTY(qint16 DepartIdLength MEMBER DepartIdLength)
    Q_PROPERTY(QString Shdh MEMBER Shdh)
    Q_PROPERTY(qint16 IFDOWNLOADPARAM MEMBER IFDOWNLOADPARAM)
    Q_PROPERTY(qint16 IFDOWNLOADJKBZDEF MEMBER IFDOWNLOADJKBZDEF)
    Q_PROPERTY(qint16 IFDOWNLOADPZTYPE MEMBER IFDOWNLOADPZTYPE)
    Q_PROPERTY(qint16 IFCENTRE MEMBER IFCENTRE)
    Q_PROPERTY(QString DepartID MEMBER DepartID)
    Q_PROPERTY(QString DQH MEMBER DQH)
    Q_PROPERTY(QString m_strAreaId MEMBER m_strAreaId)
    Q_PROPERTY(QString JKJWDH MEMBER JKJWDH)
    Q_PROPERTY(qint16 MANAGEPARAM MEMBER MANAGEPARAM)
    Q_PROPERTY(qint16 TotalAccNo MEMBER TotalAccNo)
    Q_PROPERTY(qint16 TotalBankAccno MEMBER TotalBankAccno)
    Q_PROPERTY(qint16 TotalAccType MEMBER TotalAccType)
    Q_PROPERTY(qint16 TotalAccUse MEMBER TotalAccUse)
    Q_PROPERTY(qint16 TotalAccState MEMBER TotalAccState)
    Q_PROPERTY(qint16 TotalCurrencyId MEMBER TotalCurrencyId)
    Q_PROPERTY(QString ChequeNoLength MEMBER ChequeNoLength)
    Q_PROPERTY(qint16 ChgSealDelay MEMBER ChgSealDelay)
    Q_PROPERTY(QString YjCardID MEMBER YjCardID)
    Q_PROPERTY(qint16 BankLevel MEMBER BankLevel)
    Q_PROPERTY(qint16 IFDOWLOADWDDZ MEMBER IFDOWLOADWDDZ)
    Q_PROPERTY(qint16 WDHLEN MEMBER WDHLEN)
    Q_PROPERTY(qint16 WDHMAXLEN MEMBER WDHMAXLEN)
    Q_PROPERTY(qint16 WDHMINLEN MEMBER WDHMINLEN)
    Q_PROPERTY(qint16 iSealMode MEMBER iSealMode)
    Q_PROPERTY(qint16 HideChkMod MEMBER HideChkMod)
    Q_PROPERTY(qint16 IFQUERYCENTRE MEMBER IFQUERYCENTRE)
    Q_PROPERTY(qint16 IFJCCENTRE MEMBER IFJCCENTRE)
    Q_PROPERTY(qint16 IFSHOWTODAYZL MEMBER IFSHOWTODAYZL)
    Q_PROPERTY(qint16 SHOWWFH MEMBER SHOWWFH)
    Q_PROPERTY(qint16 m_nIfGetZlFromCenter MEMBER m_nIfGetZlFromCenter)
    Q_PROPERTY(qint16 m_nAutoGenerateYjknumber MEMBER m_nAutoGenerateYjknumber)
    Q_PROPERTY(qint16 m_nIfGetMaxYjknumberFromCenter MEMBER m_nIfGetMaxYjknumberFromCenter)
    Q_PROPERTY(qint16 m_nWdhBeginInAccno MEMBER m_nWdhBeginInAccno)
    Q_PROPERTY(qint16 m_nInputWdh MEMBER m_nInputWdh)
    Q_PROPERTY(qint16 m_nIfWriteYjkLogToYwLog MEMBER m_nIfWriteYjkLogToYwLog)
    Q_PROPERTY(qint16 m_nYjkQysjEnable MEMBER m_nYjkQysjEnable)
    Q_PROPERTY(qint32 m_MaxBoundAccNum MEMBER m_MaxBoundAccNum)
    Q_PROPERTY(qint16 m_CommunityYjk MEMBER m_CommunityYjk)
    Q_PROPERTY(qint16 IfAllowOtherManModifyAccInfo MEMBER IfAllowOtherManModifyAccInfo)
    Q_PROPERTY(qint16 IsXtwh MEMBER IsXtwh)
    Q_PROPERTY(qint16 IsXtwh_Offline MEMBER IsXtwh_Offline)
    Q_PROPERTY(qint16 IFSETCALENDER MEMBER IFSETCALENDER)
    Q_PROPERTY(qint16 IFLOCKHYLOGIN MEMBER IFLOCKHYLOGIN)
    Q_PROPERTY(qint16 IFDownLoadYWLog MEMBER IFDownLoadYWLog)
    Q_PROPERTY(qint16 IFQueryCentreLog MEMBER IFQueryCentreLog)
    Q_PROPERTY(QString SealDrive MEMBER SealDrive)
    Q_PROPERTY(qint16 IsNeedConfirm MEMBER IsNeedConfirm)
    Q_PROPERTY(qint16 IsAdmPC MEMBER IsAdmPC)
    Q_PROPERTY(QString UpdbPath MEMBER UpdbPath)
    Q_PROPERTY(qint16 CheckYzh MEMBER CheckYzh)
    Q_PROPERTY(QString BackupPath MEMBER BackupPath)
    Q_PROPERTY(qint16 IsCentre MEMBER IsCentre)
    Q_PROPERTY(qint16 PARAMETER MEMBER PARAMETER)
    Q_PROPERTY(qint16 ACCTRANSFER MEMBER ACCTRANSFER)
    Q_PROPERTY(qint16 HYTREE MEMBER HYTREE)
    Q_PROPERTY(QString AccNoFilePath MEMBER AccNoFilePath)
    Q_PROPERTY(qint16 HaveMainHost MEMBER HaveMainHost)
    Q_PROPERTY(QString MainHostIP MEMBER MainHostIP)
    Q_PROPERTY(QString PARAMETERIP MEMBER PARAMETERIP)
    Q_PROPERTY(QString MainPort MEMBER MainPort)
    Q_PROPERTY(QString HostIP MEMBER HostIP)
    Q_PROPERTY(QString Port MEMBER Port)
    Q_PROPERTY(QString LoginID MEMBER LoginID)
    Q_PROPERTY(QString YwID MEMBER YwID)
    Q_PROPERTY(qint16 IsMaster MEMBER IsMaster)
    Q_PROPERTY(qint16 LocalPcID MEMBER LocalPcID)
    Q_PROPERTY(qint16 IsSingle MEMBER IsSingle)
    Q_PROPERTY(QString BatPort MEMBER BatPort)
    Q_PROPERTY(QString ZhHost MEMBER ZhHost)
    Q_PROPERTY(qint16 PrintLines MEMBER PrintLines)
    Q_PROPERTY(qint16 PrintFont MEMBER PrintFont)
    Q_PROPERTY(QString HOSTBASEMODE MEMBER HOSTBASEMODE)
    Q_PROPERTY(QString HOSTSEALBASE MEMBER HOSTSEALBASE)
    Q_PROPERTY(QString HOSTYWBASE MEMBER HOSTYWBASE)
    Q_PROPERTY(QString HOSTLOCALBASE MEMBER HOSTLOCALBASE)
    Q_PROPERTY(QString HOSTSERVER MEMBER HOSTSERVER)
    Q_PROPERTY(QString OnlineHostIP MEMBER OnlineHostIP)
    Q_PROPERTY(QString OnlinePort MEMBER OnlinePort)
    Q_PROPERTY(qint16 m_nIfWriteInterfaceData MEMBER m_nIfWriteInterfaceData)
    Q_PROPERTY(QString RevPath MEMBER RevPath)
    Q_PROPERTY(QString SendPath MEMBER SendPath)
    Q_PROPERTY(QString UnpackPath MEMBER UnpackPath)
    Q_PROPERTY(QString SavePath MEMBER SavePath)
    Q_PROPERTY(qint16 IfdownloadAllYj MEMBER IfdownloadAllYj)
    Q_PROPERTY(qint16 m_nDownloadSealDelay MEMBER m_nDownloadSealDelay)
    Q_PROPERTY(QString ClientUser MEMBER ClientUser)
    Q_PROPERTY(QString PassWord MEMBER PassWord)
    Q_PROPERTY(QString rev_SrcFile MEMBER rev_SrcFile)
    Q_PROPERTY(QString rev_DesFile MEMBER rev_DesFile)
    Q_PROPERTY(QString snd_SrcFile MEMBER snd_SrcFile)
    Q_PROPERTY(QString snd_DesFile MEMBER snd_DesFile)
    Q_PROPERTY(QString snd_SrcLogFile MEMBER snd_SrcLogFile)
    Q_PROPERTY(QString snd_DesLogFile MEMBER snd_DesLogFile)
    Q_PROPERTY(QString LogFilePath MEMBER LogFilePath)
    Q_PROPERTY(qint16 HydhLen MEMBER HydhLen)
    Q_PROPERTY(qint16 HypwdLen MEMBER HypwdLen)
    Q_PROPERTY(qint32 TranPort MEMBER TranPort)
    Q_PROPERTY(bool IsFixedQx MEMBER IsFixedQx)
    Q_PROPERTY(bool IsRManHY MEMBER IsRManHY)
    Q_PROPERTY(qint16 AuditHy MEMBER AuditHy)
    Q_PROPERTY(qint16 SFZHLEN MEMBER SFZHLEN)
    Q_PROPERTY(qint16 IFDOWNLOADALLHY MEMBER IFDOWNLOADALLHY)
    Q_PROPERTY(qint16 ContrMimaCount MEMBER ContrMimaCount)
    Q_PROPERTY(bool ISControlMimaCount MEMBER ISControlMimaCount)
    Q_PROPERTY(bool IsBDMANAGEHY MEMBER IsBDMANAGEHY)
    Q_PROPERTY(qint16 HYOPMODE MEMBER HYOPMODE)
    Q_PROPERTY(qint16 HYMANAGEMODE MEMBER HYMANAGEMODE)
    Q_PROPERTY(qint16 m_nIfPrintYjkNo MEMBER m_nIfPrintYjkNo)
    Q_PROPERTY(qint32 m_lPrintYjkNoFontSize MEMBER m_lPrintYjkNoFontSize)
    Q_PROPERTY(qint32 m_lPrintYjkNoCurrentX MEMBER m_lPrintYjkNoCurrentX)
    Q_PROPERTY(qint32 m_lPrintYjkNoCurrentY MEMBER m_lPrintYjkNoCurrentY)
    Q_PROPERTY(qint16 IfAllowOtherManModifyShFlag MEMBER IfAllowOtherManModifyShFlag)
    Q_PROPERTY(qint16 IfGetAccnoByF8 MEMBER IfGetAccnoByF8)
    Q_PROPERTY(qint16 IfAllowManualPassedAudit MEMBER IfAllowManualPassedAudit)
    Q_PROPERTY(qint16 IfBranchCheck MEMBER IfBranchCheck)
    Q_PROPERTY(qint16 WDFHENABLE MEMBER WDFHENABLE)
    Q_PROPERTY(qint16 IfShowOldYjk MEMBER IfShowOldYjk)
    Q_PROPERTY(qint16 m_nIfShOldGz MEMBER m_nIfShOldGz)
    Q_PROPERTY(QString DOWNURL MEMBER DOWNURL)
    Q_PROPERTY(QString DOWNDIR MEMBER DOWNDIR)
    Q_PROPERTY(QString URLUserName MEMBER URLUserName)
    Q_PROPERTY(QString URLPassWord MEMBER URLPassWord)
    Q_PROPERTY(qint16 ZipFile MEMBER ZipFile)
    Q_PROPERTY(QString FTPUserName MEMBER FTPUserName)
    Q_PROPERTY(QString FTPPassWord MEMBER FTPPassWord)
    Q_PROPERTY(QString FTPUPLOADURL MEMBER FTPUPLOADURL)
    Q_PROPERTY(QString UPLOADTIME MEMBER UPLOADTIME)
    Q_PROPERTY(QString UPLOADFilePath MEMBER UPLOADFilePath)
    Q_PROPERTY(qint32 UploadPastDays MEMBER UploadPastDays)
    Q_PROPERTY(qint16 m_nYjkGsTerm MEMBER m_nYjkGsTerm)
    Q_PROPERTY(QString GsSQBFILE MEMBER GsSQBFILE)
    Q_PROPERTY(qint16 IFXF MEMBER IFXF)
    Q_PROPERTY(qint16 IFYJKGSJG MEMBER IFYJKGSJG)
    Q_PROPERTY(qint16 IFPJGSJG MEMBER IFPJGSJG)
    Q_PROPERTY(qint16 IFZHDJJD MEMBER IFZHDJJD)
    Q_PROPERTY(qint16 MIMAGS MEMBER MIMAGS)
    Q_PROPERTY(QString XFSQBFILE MEMBER XFSQBFILE)
    Q_PROPERTY(QString GSHostIP MEMBER GSHostIP)
    Q_PROPERTY(QString GSPort MEMBER GSPort)
    Q_PROPERTY(qint16 IFDownLoadGS MEMBER IFDownLoadGS)
    Q_PROPERTY(qint16 m_nChequeBatchNoLength MEMBER m_nChequeBatchNoLength)
    Q_PROPERTY(QString m_nIfQueryBlacklist MEMBER m_nIfQueryBlacklist)
    Q_PROPERTY(QString m_strImageDesPath MEMBER m_strImageDesPath)
    Q_PROPERTY(QString m_strImageTempPath MEMBER m_strImageTempPath)
    Q_PROPERTY(qint16 m_nFormatMoney MEMBER m_nFormatMoney)
    Q_PROPERTY(qint16 m_nDownloadAccInfoMode MEMBER m_nDownloadAccInfoMode)
    Q_PROPERTY(qint16 m_nGenerateSealSeriesNo MEMBER m_nGenerateSealSeriesNo)
    Q_PROPERTY(qint16 m_nSealSeriesNoLen MEMBER m_nSealSeriesNoLen)
    Q_PROPERTY(qint32 m_lPrintSeriesNoFontSize MEMBER m_lPrintSeriesNoFontSize)
    Q_PROPERTY(qint32 m_lPrintSeriesNoCurrentX MEMBER m_lPrintSeriesNoCurrentX)
    Q_PROPERTY(qint32 m_lPrintSeriesNoCurrentY MEMBER m_lPrintSeriesNoCurrentY)
    Q_PROPERTY(qint32 m_lPrintSeriesNoCurrentX_FirstSeal MEMBER m_lPrintSeriesNoCurrentX_FirstSeal)
    Q_PROPERTY(qint32 m_lPrintSeriesNoCurrentY_FirstSeal MEMBER m_lPrintSeriesNoCurrentY_FirstSeal)
    Q_PROPERTY(qint16 DelTmpDoubleSeal MEMBER DelTmpDoubleSeal)
    Q_PROPERTY(qint16 YYZCS MEMBER YYZCS)
    Q_PROPERTY(qint16 YYRate MEMBER YYRate)
    Q_PROPERTY(qint16 m_nIfSendPjsblogToCenter MEMBER m_nIfSendPjsblogToCenter)
    Q_PROPERTY(qint16 m_nMoneyLen MEMBER m_nMoneyLen)
    Q_PROPERTY(qint16 m_IfChequeLenMustEqualMaxLen MEMBER m_IfChequeLenMustEqualMaxLen)
    Q_PROPERTY(qint16 m_CheckUsefulLife MEMBER m_CheckUsefulLife)
    Q_PROPERTY(qint16 m_TotalCheckUsefulLifeKind MEMBER m_TotalCheckUsefulLifeKind)
    Q_PROPERTY(qint16 m_nIfContinueByCheckUsefulLife MEMBER m_nIfContinueByCheckUsefulLife)
    Q_PROPERTY(qint16 m_IfQueryBlackListAndGs MEMBER m_IfQueryBlackListAndGs)
    Q_PROPERTY(qint16 m_IfAllowPjReSeal MEMBER m_IfAllowPjReSeal)
    Q_PROPERTY(qint16 m_DoubleSeal MEMBER m_DoubleSeal)
    Q_PROPERTY(qint16 m_SetDoubleSealQuotaType MEMBER m_SetDoubleSealQuotaType)
    Q_PROPERTY(double m_DoubleSealQuota MEMBER m_DoubleSealQuota)
    Q_PROPERTY(qint16 m_nTotalSpecialDoubleSealQuota MEMBER m_nTotalSpecialDoubleSealQuota)
    Q_PROPERTY(qint16 m_ZxDelay MEMBER m_ZxDelay)
    Q_PROPERTY(qint16 m_nIfAllowModiSameYjkno MEMBER m_nIfAllowModiSameYjkno)
    Q_PROPERTY(qint16 IfHintContinueDuplicateYjk MEMBER IfHintContinueDuplicateYjk)
    Q_PROPERTY(qint16 YJKLEN MEMBER YJKLEN)
    Q_PROPERTY(qint16 YjkInputLen MEMBER YjkInputLen)
    Q_PROPERTY(qint16 m_GzEnable MEMBER m_GzEnable)
    Q_PROPERTY(qint16 m_nCurdayManualSet MEMBER m_nCurdayManualSet)
    Q_PROPERTY(qint16 m_nIfClearLocalData MEMBER m_nIfClearLocalData)
    Q_PROPERTY(qint16 m_nIfWriteHistoryZl MEMBER m_nIfWriteHistoryZl)
    Q_PROPERTY(qint16 m_nJcManualSealEnable MEMBER m_nJcManualSealEnable)
    Q_PROPERTY(qint32 MaxAccNoLen MEMBER MaxAccNoLen)
    Q_PROPERTY(QString CenSource MEMBER CenSource)
    Q_PROPERTY(QString CenLogSource MEMBER CenLogSource)
    Q_PROPERTY(QString ImageDrive MEMBER ImageDrive)
    Q_PROPERTY(qint16 Usermode MEMBER Usermode)
    Q_PROPERTY(qint16 m_UpperUserMode MEMBER m_UpperUserMode)
    Q_PROPERTY(qint16 m_SubUserMode MEMBER m_SubUserMode)
    Q_PROPERTY(qint16 m_nFontSize MEMBER m_nFontSize)
    Q_PROPERTY(qint32 m_nCurrentX MEMBER m_nCurrentX)
    Q_PROPERTY(qint32 m_nCurrentY MEMBER m_nCurrentY)
    Q_PROPERTY(QString m_veskHostIp MEMBER m_veskHostIp)
    Q_PROPERTY(QString m_veskPort MEMBER m_veskPort)
    Q_PROPERTY(qint16 m_nMaxSealCount MEMBER m_nMaxSealCount)
    Q_PROPERTY(qint16 m_nPrintReceiptFontSize MEMBER m_nPrintReceiptFontSize)
    Q_PROPERTY(qint16 m_nPrintReceiptCurrentX MEMBER m_nPrintReceiptCurrentX)
    Q_PROPERTY(qint16 m_nPrintReceiptCurrentY MEMBER m_nPrintReceiptCurrentY)

public:
    /// Chooses the configuration file (seal.ini beside the library, else the one CONVERT.INI names); loads
    /// nothing.
    explicit CSysCfg(QObject *parent = nullptr);
    /// Closes the record's own database connection, if it was ever opened.
    ~CSysCfg() override;

    /// Reads one key; an empty or missing value gives the trimmed default. "SEAL.INI" (any case) stands for
    /// the configuration file; a name without a folder lives in the system folder.
    Q_INVOKABLE QString GetINIData(const QString &Section, const QString &Key, const QString &Default,
                                   const QString &FileName);
    /// Writes one key, changing no other byte of the file; failures are not reported.
    Q_INVOKABLE void SetIniData(const QString &Section, const QString &Key, const QString &Value,
                                const QString &FileName);
    /// Loads every field from seal.ini; false after a failure, which has been shown to the operator (and is
    /// left in the last error).
    Q_INVOKABLE bool GetParameter();

    /// [Brenlow] PreChequeNoLength, read once; a conversion failure is left in the last error.
    Q_INVOKABLE qint16 GetPreChequeNoLength();
    /// [BANKPARAM] PARAMHOSTIP, defaulting to HostIP at the time of the call; read until it is not empty.
    Q_INVOKABLE QString GetParamHostIp();
    /// [LogCen] IfWriteAutoManualResult, read once.
    Q_INVOKABLE qint16 GetIfWriteAutoManualResult();
    /// [HYADM] HyConfigEnable, read once.
    Q_INVOKABLE qint16 GetHyConfigEnable();
    /// [Atktran] DownloadFilePath ending in a folder separator, with %USERPROFILE% replaced; read until it is
    /// not empty.
    Q_INVOKABLE QString GetDownloadFilePath();
    /// [rzgl] PrintLogMode, read once (a value of -100 is read again on every call).
    Q_INVOKABLE qint16 GetPrintLogMode();
    /// [Ostrel] GsYjkPrintFontSize, read once (0 is read again).
    Q_INVOKABLE qint32 GetOstrelGsYjkPrintFontSize();
    /// [Ostrel] GsYjkPrintX, read once (0 is read again).
    Q_INVOKABLE qint32 GetOstrelGsYjkPrintX();
    /// [Ostrel] GsYjkPrintAccnoY, read once (0 is read again).
    Q_INVOKABLE qint32 GetOstrelGsYjkPrintAccnoY();
    /// [Ostrel] GsYjkPrintYjkY, read once (0 is read again).
    Q_INVOKABLE qint32 GetOstrelGsYjkPrintYjkY();
    /// [Ostrel] GsYjkPrintDateY, read once (0 is read again).
    Q_INVOKABLE qint32 GetOstrelGsYjkPrintDateY();
    /// [LOGIN] CURHY, read on every call.
    Q_INVOKABLE QString CurHy();

    /// A copy of the account-number patterns (empty before the first load).
    Q_INVOKABLE QStringList GetAccNoType();
    /// The account-number pattern at Index, empty past the last one; error 9 for an Index below 0.
    Q_INVOKABLE QString GetAccNo(qint16 Index);
    /// The length in characters of the pattern at Index, -1 past the last one; error 9 below 0.
    Q_INVOKABLE qint16 GetAccNoLen(qint16 Index);
    /// The bank account-number pattern at Index, empty past the last one; error 9 below 0.
    Q_INVOKABLE QString GetBankAccNo(qint16 Index);
    /// The account type at Index, empty past the last one; error 9 below 0.
    Q_INVOKABLE QString GetAccType(qint16 Index);
    /// The account use at Index, empty past the last one; error 9 below 0.
    Q_INVOKABLE QString GetAccUse(qint16 Index);
    /// The account state at Index, empty past the last one; error 9 below 0.
    Q_INVOKABLE QString GetAccState(qint16 Index);
    /// The currency identifier at Index, empty past the last one; error 9 below 0.
    Q_INVOKABLE QString GetCurrencyId(qint16 Index);
    /// The cheque useful-life kind at Index, 0 past the last one; error 9 below 0.
    Q_INVOKABLE qint16 GetCheckUsefulLifeKinds(qint16 Index);
    /// The double-seal quota of a voucher type: its first special listing, else m_DoubleSealQuota.
    Q_INVOKABLE double GetDoubleSealQuotaByPztype(const qint16 &Pztype);
    /// "ACCNO like '...' or ..." over every account-number pattern, with ? as _ and * as %; fails (error 5)
    /// on a record that holds no pattern.
    Q_INVOKABLE QString GetLocalQueryString();

    /// Full path of the configuration file chosen at construction.
    QString iniFile() const { return m_strIniFile; }

    // [DATABASESET]
    /// [DATABASESET] BASEMODE, as read; "ACCESS" when missing or empty.
    QString BaseMode;
    // [SQLSERVER]
    /// [SQLSERVER] SEALSOURCE, as read; "SEALSET" when missing or empty.
    QString SealSource;
    /// [SQLSERVER] LOCALSOURCE, as read; "LOCALSET" when missing or empty.
    QString LocalSource;
    /// [SQLSERVER] YWSOURCE, as read; "YWSET" when missing or empty.
    QString YwSource;
    /// [SQLSERVER] SEALBASE, as read; "SEAL" when missing or empty.
    QString SQLSealBase;
    /// [SQLSERVER] YWBASE, as read; "YW" when missing or empty.
    QString SQLYwBase;
    /// [SQLSERVER] LOCALBASE, as read; "LOCAL" when missing or empty.
    QString SQLLocalBase;
    /// [SQLSERVER] SERVER, as read; "SealServer" when missing or empty.
    QString ServerName;
    /// A copy of SQLSealBase: the seal database name.
    QString SealBase;
    /// A copy of SQLYwBase: the business database name.
    QString YwBase;
    /// A copy of SQLLocalBase: the local database name, where the branch directory reads.
    QString LocalBase;
    // [BANKPARAM]
    /// [BANKPARAM] IsLocalByWdh, its leading number, rounded; 0 when missing or empty.
    qint16 m_nIsLocalByWdh = 0;
    /// [BANKPARAM] DepartIdLength, its leading number, rounded; 8 when missing or empty.
    qint16 DepartIdLength = 0;
    /// [BANKPARAM] SHDH, as read; empty when missing.
    QString Shdh;
    /// [BANKPARAM] IFDOWNLOADPARAM, its leading number, rounded; 0 when missing or empty.
    qint16 IFDOWNLOADPARAM = 0;
    /// [BANKPARAM] IFDOWNLOADJKBZDEF, its leading number, rounded; 0 when missing or empty.
    qint16 IFDOWNLOADJKBZDEF = 0;
    /// [BANKPARAM] IFDOWNLOADPZTYPE, its leading number, rounded; 0 when missing or empty.
    qint16 IFDOWNLOADPZTYPE = 0;
    /// [BANKPARAM] IFCENTRE, its leading number, rounded; 0 when missing or empty.
    qint16 IFCENTRE = 0;
    /// [BANKPARAM] DEPARTID, as read; "1" when missing or empty.
    QString DepartID;
    /// [BANKPARAM] DQH, as read; "1" when missing or empty.
    QString DQH;
    /// [BANKPARAM] AreaId, as read; "000" when missing or empty.
    QString m_strAreaId;
    /// [BANKPARAM] JKJWDH, as read; empty when missing.
    QString JKJWDH;
    /// [BANKPARAM] MANAGEPARAM, its leading number, rounded; 0 when missing or empty.
    qint16 MANAGEPARAM = 0;
    /// [BANKPARAM] TOTALACCNO, the whole value as a number; 1 when missing or empty; 0 becomes 1, written
    /// back to the file.
    qint16 TotalAccNo = 0;
    /// [BANKPARAM] TOTALBANKACCNO, the whole value as a number; -1 when missing or empty, and then the bank
    /// patterns are the account-number patterns.
    qint16 TotalBankAccno = 0;
    /// [BANKPARAM] TOTALACCTYPE, the whole value as a number; 4 when missing or empty.
    qint16 TotalAccType = 0;
    /// [BANKPARAM] TotalAccUse, the whole value as a number; 0 when missing or empty.
    qint16 TotalAccUse = 0;
    /// [BANKPARAM] TotalAccState, the whole value as a number; 0 when missing or empty.
    qint16 TotalAccState = 0;
    /// [BANKPARAM] TotalCurrencyId, the whole value as a number; 0 when missing or empty.
    qint16 TotalCurrencyId = 0;
    /// [BANKPARAM] CHEQUENOLENGTH, as read; "4" when missing or empty.
    QString ChequeNoLength;
    /// [BANKPARAM] CHGSEALDELAY, the whole value as a number; 10 when missing or empty.
    qint16 ChgSealDelay = 0;
    /// [BANKPARAM] YJCARDID, as read; "8" when missing or empty.
    QString YjCardID;
    /// [BANKPARAM] BankLevel, its leading number, rounded; 0 when missing or empty.
    qint16 BankLevel = 0;
    /// [BANKPARAM] IFDOWLOADWDDZ, its leading number, rounded; 0 when missing or empty.
    qint16 IFDOWLOADWDDZ = 0;
    /// [BANKPARAM] WDHLEN, its leading number, rounded; 6 when missing or empty.
    qint16 WDHLEN = 0;
    /// [BANKPARAM] WDHMAXLEN, its leading number, rounded; the value of WDHLEN when missing or empty.
    qint16 WDHMAXLEN = 0;
    /// [BANKPARAM] WDHMINLEN, its leading number, rounded; the value of WDHLEN when missing or empty.
    qint16 WDHMINLEN = 0;
    // [SEALMODE]
    /// [SEALMODE] IFONLINE, its leading number, rounded; 0 when missing or empty.
    qint16 iSealMode = 0;
    /// [SEALMODE] HideChkMod, its leading number, rounded; 0 when missing or empty.
    qint16 HideChkMod = 0;
    // [XTCHX]
    /// [XTCHX] IFQUERYCENTRE, its leading number, rounded; 0 when missing or empty.
    qint16 IFQUERYCENTRE = 0;
    /// [XTCHX] IFJCCENTRE, its leading number, rounded; 0 when missing or empty.
    qint16 IFJCCENTRE = 0;
    /// [XTCHX] IFSHOWTODAYZL, its leading number, rounded; the value of IFQUERYCENTRE when missing or empty.
    qint16 IFSHOWTODAYZL = 0;
    /// [XTCHX] SHOWWFH, its leading number, rounded; 0 when missing or empty.
    qint16 SHOWWFH = 0;
    // [YWCHL]
    /// [YWCHL] IfGetZlFromCenter, its leading number, rounded; 0 when missing or empty.
    qint16 m_nIfGetZlFromCenter = 0;
    /// [YWCHL] AutoGenerateYjknumber, its leading number, rounded; 0 when missing or empty.
    qint16 m_nAutoGenerateYjknumber = 0;
    /// [YWCHL] IfGetMaxYjknumberFromCenter, its leading number, rounded; 0 when missing or empty.
    qint16 m_nIfGetMaxYjknumberFromCenter = 0;
    /// [YWCHL] WdhBeginInAccno, its leading number, rounded; 1 when missing or empty.
    qint16 m_nWdhBeginInAccno = 0;
    /// [YWCHL] InputWdh, its leading number, rounded; 0 when missing or empty.
    qint16 m_nInputWdh = 0;
    /// [YWCHL] IfWriteYjkLogToYwLog, its leading number, rounded; 0 when missing or empty.
    qint16 m_nIfWriteYjkLogToYwLog = 0;
    /// [YWCHL] YjkQysjEnable, its leading number, rounded; 0 when missing or empty.
    qint16 m_nYjkQysjEnable = 0;
    /// [YWCHL] MaxBoundAccNum, its leading number, rounded; 100 when missing or empty.
    qint32 m_MaxBoundAccNum = 0;
    /// [YWCHL] CommunityYjk, its leading number, rounded; 0 when missing or empty.
    qint16 m_CommunityYjk = 0;
    /// [YWCHL] IfAllowOtherManModifyAccInfo, its leading number, rounded; 0 when missing or empty.
    qint16 IfAllowOtherManModifyAccInfo = 0;
    /// [YWCHL] XTWH, its leading number, rounded; 0 when missing or empty.
    qint16 IsXtwh = 0;
    /// [YWCHL] XTWH_OFFLINE, its leading number, rounded; 0 when missing or empty.
    qint16 IsXtwh_Offline = 0;
    /// [YWCHL] IFSETCALENDER, its leading number, rounded; 0 when missing or empty.
    qint16 IFSETCALENDER = 0;
    /// [YWCHL] IFLOCKHYLOGIN, its leading number, rounded; 0 when missing or empty.
    qint16 IFLOCKHYLOGIN = 0;
    /// [YWCHL] IFDownLoadYWLog, its leading number, rounded; 0 when missing or empty.
    qint16 IFDownLoadYWLog = 0;
    /// [YWCHL] IFQueryCentreLog, its leading number, rounded; 0 when missing or empty.
    qint16 IFQueryCentreLog = 0;
    /// [YWCHL] SEALDRIVE, as read; "C:" when missing or empty.
    QString SealDrive;
    /// [YWCHL] NEEDCONFIRM, the whole value as a number; 1 when missing or empty.
    qint16 IsNeedConfirm = 0;
    /// [YWCHL] ADMPC, the whole value as a number; 0 when missing or empty.
    qint16 IsAdmPC = 0;
    /// [YWCHL] UPDBPATH, as read; "C:\SEAL\STORE" when missing or empty.
    QString UpdbPath;
    /// [YWCHL] CHECKYZH, the whole value as a number; 0 when missing or empty.
    qint16 CheckYzh = 0;
    /// [YWCHL] BACKUPPATH, as read; "c:\backup" when missing or empty.
    QString BackupPath;
    /// [YWCHL] ISCENTRE, its leading number, rounded; 0 when missing or empty.
    qint16 IsCentre = 0;
    /// [YWCHL] PARAMETER, its leading number, rounded; 0 when missing or empty.
    qint16 PARAMETER = 0;
    /// [YWCHL] ACCTRANSFER, its leading number, rounded; 0 when missing or empty.
    qint16 ACCTRANSFER = 0;
    /// [YWCHL] HYTREE, its leading number, rounded; 0 when missing or empty.
    qint16 HYTREE = 0;
    /// [YWCHL] AccNoFilePath, as read; "c:\korvane\accno.txt" when missing or empty.
    QString AccNoFilePath;
    // [NETPARAM]
    /// [NETPARAM] HAVEMAINHOST, the whole value as a number; 0 when missing or empty.
    qint16 HaveMainHost = 0;
    /// [NETPARAM] MAINHOST, as read; empty when missing.
    QString MainHostIP;
    /// [NETPARAM] PARAMETERIP, as read; empty when missing.
    QString PARAMETERIP;
    /// [NETPARAM] MAINPORT, as read; "1600" when missing or empty.
    QString MainPort;
    /// [NETPARAM] HOST, as read; empty when missing.
    QString HostIP;
    /// [NETPARAM] PORT, as read; "1600" when missing or empty.
    QString Port;
    /// [NETPARAM] LOGINID, as read; empty when missing.
    QString LoginID;
    /// [NETPARAM] TRANSID, as read; empty when missing.
    QString YwID;
    /// [NETPARAM] MASTER, its leading number, rounded; 0 when missing or empty.
    qint16 IsMaster = 0;
    /// [NETPARAM] PCNO, its leading number, rounded; 1 when missing or empty.
    qint16 LocalPcID = 0;
    /// [NETPARAM] IsSingle, its leading number, rounded; 0 when missing or empty.
    qint16 IsSingle = 0;
    /// [NETPARAM] BATPORT, as read; "1900" when missing or empty.
    QString BatPort;
    /// [NETPARAM] ZHHOST, as read; empty when missing.
    QString ZhHost;
    // [BANKPARAM]
    /// [BANKPARAM] PRINTLINES, the whole value as a number; 60 when missing or empty.
    qint16 PrintLines = 0;
    /// [BANKPARAM] PRINTFONT, the whole value as a number; 10 when missing or empty.
    qint16 PrintFont = 0;
    // [NETPARAM]
    /// [NETPARAM] HOSTBASEMODE, as read; the value of BaseMode when missing or empty.
    QString HOSTBASEMODE;
    /// [NETPARAM] HOSTSEALBASE, as read; the value of SQLSealBase when missing or empty.
    QString HOSTSEALBASE;
    /// [NETPARAM] HOSTYWBASE, as read; the value of SQLYwBase when missing or empty.
    QString HOSTYWBASE;
    /// [NETPARAM] HOSTLOCALBASE, as read; the value of SQLLocalBase when missing or empty.
    QString HOSTLOCALBASE;
    /// [NETPARAM] HOSTSERVER, as read; the value of HostIP when missing or empty.
    QString HOSTSERVER;
    // [ONLINEPARAM]
    /// [ONLINEPARAM] HOST, as read; empty when missing.
    QString OnlineHostIP;
    /// [ONLINEPARAM] PORT, as read; "1600" when missing or empty.
    QString OnlinePort;
    // [CENTRE]
    /// [CENTRE] IfWriteInterFaceData, its leading number, rounded; 0 when missing or empty.
    qint16 m_nIfWriteInterfaceData = 0;
    /// [CENTRE] RECEIVEPATH, as read; "C:\RECEIVE" when missing or empty.
    QString RevPath;
    /// [CENTRE] SENDPATH, as read; "C:\SEND" when missing or empty.
    QString SendPath;
    /// [CENTRE] UNPACKPATH, as read; "C:\UNPACK" when missing or empty.
    QString UnpackPath;
    /// [CENTRE] SAVEPATH, as read; "C:\SAVE" when missing or empty.
    QString SavePath;
    /// [CENTRE] IfDownloadAllYj, its leading number, rounded; 0 when missing or empty.
    qint16 IfdownloadAllYj = 0;
    /// [CENTRE] DownloadSealDelay, its leading number, rounded; 0 when missing or empty.
    qint16 m_nDownloadSealDelay = 0;
    // [AUTOTRAN]
    /// [AUTOTRAN] USER, as read; empty when missing.
    QString ClientUser;
    /// [AUTOTRAN] PASSWORD, as read; empty when missing.
    QString PassWord;
    /// [AUTOTRAN] REV_SRCFILE, as read; empty when missing.
    QString rev_SrcFile;
    /// [AUTOTRAN] REV_DESFILE, as read; empty when missing.
    QString rev_DesFile;
    /// [AUTOTRAN] SND_SRCFILE, as read; empty when missing.
    QString snd_SrcFile;
    /// [AUTOTRAN] SND_DESFILE, as read; empty when missing.
    QString snd_DesFile;
    /// [AUTOTRAN] SND_LOGSRCFILE, as read; empty when missing.
    QString snd_SrcLogFile;
    /// [AUTOTRAN] SND_LOGDESFILE, as read; empty when missing.
    QString snd_DesLogFile;
    /// [AUTOTRAN] LOGFILEPATH, as read; empty when missing.
    QString LogFilePath;
    // [HYADM]
    /// [HYADM] HYDHLEN, the whole value as a number; 4 when missing or empty.
    qint16 HydhLen = 0;
    /// [HYADM] HYPWDLEN, the whole value as a number; 6 when missing or empty.
    qint16 HypwdLen = 0;
    /// [HYADM] TRANPORT, its leading number, rounded; 1700 when missing or empty.
    qint32 TranPort = 0;
    /// [HYADM] FIXEDQX, true for any leading number but 0; false when missing or empty.
    bool IsFixedQx = false;
    /// [HYADM] RMANHY, true for any leading number but 0; false when missing or empty.
    bool IsRManHY = false;
    /// [HYADM] AUDITHY, its leading number, rounded; 0 when missing or empty.
    qint16 AuditHy = 0;
    /// [HYADM] SFZHLEN, its leading number, rounded; 18 when missing or empty.
    qint16 SFZHLEN = 0;
    /// [HYADM] IFDOWNLOADALLHY, its leading number, rounded; 0 when missing or empty.
    qint16 IFDOWNLOADALLHY = 0;
    /// [HYADM] CONTRMIMACOUNT, its leading number, rounded; 3 when missing or empty.
    qint16 ContrMimaCount = 0;
    /// [HYADM] ISCONTRMIMACOUNT, true for any leading number but 0; false when missing or empty.
    bool ISControlMimaCount = false;
    /// [HYADM] BDMANAGEHY, true for any leading number but 0; false when missing or empty.
    bool IsBDMANAGEHY = false;
    /// [HYADM] HYOPMODE, its leading number, rounded; 0 when missing or empty.
    qint16 HYOPMODE = 0;
    /// [HYADM] HYMANAGEMODE, its leading number, rounded; 0 when missing or empty.
    qint16 HYMANAGEMODE = 0;
    // [SBMK]
    /// [SBMK] IfPrintYjkNo, its leading number, rounded; 0 when missing or empty.
    qint16 m_nIfPrintYjkNo = 0;
    /// [SBMK] PrintYjkNoFontSize, its leading number, rounded; 12 when missing or empty; read only when
    /// m_nIfPrintYjkNo >= 1.
    qint32 m_lPrintYjkNoFontSize = 0;
    /// [SBMK] PrintYjkNoCurrentX, its leading number, rounded; 100 when missing or empty; read only when
    /// m_nIfPrintYjkNo >= 1.
    qint32 m_lPrintYjkNoCurrentX = 0;
    /// [SBMK] PrintYjkNoCurrenty, its leading number, rounded; 100 when missing or empty; read only when
    /// m_nIfPrintYjkNo >= 1.
    qint32 m_lPrintYjkNoCurrentY = 0;
    // [YWSH]
    /// [YWSH] IfAllowOtherManModifyShFlag, its leading number, rounded; 0 when missing or empty.
    qint16 IfAllowOtherManModifyShFlag = 0;
    /// [YWSH] IfGetAccnoByF8, its leading number, rounded; 1 when missing or empty.
    qint16 IfGetAccnoByF8 = 0;
    /// [YWSH] IfAllowManualPassedAudit, its leading number, rounded; 0 when missing or empty.
    qint16 IfAllowManualPassedAudit = 0;
    /// [YWSH] IfBranchCheck, the whole value as a number; 0 when missing or empty.
    qint16 IfBranchCheck = 0;
    /// [YWSH] WDFHENABLE, its leading number, rounded; 0 when missing or empty.
    qint16 WDFHENABLE = 0;
    /// [YWSH] IfShowOldYjk, its leading number, rounded; 0 when missing or empty.
    qint16 IfShowOldYjk = 0;
    /// [YWSH] IfShOldGz, its leading number, rounded; 1 when missing or empty.
    qint16 m_nIfShOldGz = 0;
    // [DOWNLOADFTP]
    /// [DOWNLOADFTP] DOWNURL, as read; empty when missing.
    QString DOWNURL;
    /// [DOWNLOADFTP] DOWNDIR, as read; empty when missing.
    QString DOWNDIR;
    /// [DOWNLOADFTP] UserName, as read; empty when missing.
    QString URLUserName;
    /// [DOWNLOADFTP] PassWord, as read; empty when missing.
    QString URLPassWord;
    // [UPLOADTOFTP]
    /// [UPLOADTOFTP] ZIPFILE, its leading number, rounded; 0 when missing or empty.
    qint16 ZipFile = 0;
    /// [UPLOADTOFTP] FTPUserName, as read; empty when missing.
    QString FTPUserName;
    /// [UPLOADTOFTP] FTPPassWord, as read; empty when missing.
    QString FTPPassWord;
    /// [UPLOADTOFTP] FTPUPLOADURL, as read; empty when missing.
    QString FTPUPLOADURL;
    /// [UPLOADTOFTP] UPLOADTIME, as read; "20:00" when missing or empty.
    QString UPLOADTIME;
    /// [UPLOADTOFTP] UPLOADFilePath, as read; "c:\korvane\UploadLogToFTP" when missing or empty.
    QString UPLOADFilePath;
    /// [UPLOADTOFTP] UploadPastDays, its leading number, rounded; 0 when missing or empty.
    qint32 UploadPastDays = 0;
    // [GSMK]
    /// [GSMK] YjkGsTerm, its leading number, rounded; 3 when missing or empty.
    qint16 m_nYjkGsTerm = 0;
    /// [GSMK] GSSQBFILE, as read; "C:\KORVANE\bin\Excels\GS.xls" when missing or empty.
    QString GsSQBFILE;
    /// [GSMK] IFXF, its leading number, rounded; 0 when missing or empty.
    qint16 IFXF = 0;
    /// [GSMK] IFYJKGSJG, its leading number, rounded; 0 when missing or empty.
    qint16 IFYJKGSJG = 0;
    /// [GSMK] IFPJGSJG, its leading number, rounded; 0 when missing or empty.
    qint16 IFPJGSJG = 0;
    /// [GSMK] IFZHDJJD, its leading number, rounded; 0 when missing or empty.
    qint16 IFZHDJJD = 0;
    /// [GSMK] MIMAGS, its leading number, rounded; 0 when missing or empty.
    qint16 MIMAGS = 0;
    /// [GSMK] XFSQBFILE, as read; "C:\KORVANE\bin\Excels\XF.xls" when missing or empty.
    QString XFSQBFILE;
    /// [GSMK] GSHOST, as read; the value of HostIP when missing or empty.
    QString GSHostIP;
    /// [GSMK] GSPORT, as read; "8080" when missing or empty.
    QString GSPort;
    /// [GSMK] IFDOWNLOADGS, the whole value as a number; 0 when missing or empty.
    qint16 IFDownLoadGS = 0;
    // [SBMK]
    /// [SBMK] ChequeBatchNoLength, its leading number, rounded; 1 when missing or empty.
    qint16 m_nChequeBatchNoLength = 0;
    /// [SBMK] IfQueryBlacklist, its leading number written as text; 0 when missing or empty.
    QString m_nIfQueryBlacklist;
    /// [SBMK] ImageDesPath, as read; "c:\korvane\bin\image" when missing or empty.
    QString m_strImageDesPath;
    /// [SBMK] ImageTempPath, as read; "c:\korvane\bin\TempPath" when missing or empty.
    QString m_strImageTempPath;
    /// [SBMK] FormatMoney, its leading number, rounded; 0 when missing or empty.
    qint16 m_nFormatMoney = 0;
    /// [SBMK] DownloadAccInfoMode, its leading number, rounded; 0 when missing or empty.
    qint16 m_nDownloadAccInfoMode = 0;
    /// [SBMK] GenerateSealSeriesNo, its leading number, rounded; 0 when missing or empty.
    qint16 m_nGenerateSealSeriesNo = 0;
    /// [SBMK] SealSeriesNoLen, its leading number, rounded; 10 when missing or empty; read only when
    /// m_nGenerateSealSeriesNo >= 1.
    qint16 m_nSealSeriesNoLen = 0;
    /// [SBMK] PrintSeriesNoFontSize, its leading number, rounded; 12 when missing or empty; read only when
    /// m_nGenerateSealSeriesNo >= 1.
    qint32 m_lPrintSeriesNoFontSize = 0;
    /// [SBMK] PrintSeriesNoCurrentX, its leading number, rounded; 100 when missing or empty; read only when
    /// m_nGenerateSealSeriesNo >= 1.
    qint32 m_lPrintSeriesNoCurrentX = 0;
    /// [SBMK] PrintSeriesNoCurrenty, its leading number, rounded; 100 when missing or empty; read only when
    /// m_nGenerateSealSeriesNo >= 1.
    qint32 m_lPrintSeriesNoCurrentY = 0;
    /// [SBMK] PrintSeriesNoCurrentX_FirstSeal, its leading number, rounded; 100 when missing or empty; read
    /// only when m_nGenerateSealSeriesNo >= 1.
    qint32 m_lPrintSeriesNoCurrentX_FirstSeal = 0;
    /// [SBMK] PrintSeriesNoCurrenty_FirstSeal, its leading number, rounded; 50 when missing or empty; read
    /// only when m_nGenerateSealSeriesNo >= 1.
    qint32 m_lPrintSeriesNoCurrentY_FirstSeal = 0;
    /// [SBMK] DelTmpDoubleSeal, its leading number, rounded; 1 when missing or empty.
    qint16 DelTmpDoubleSeal = 0;
    /// [SBMK] YYZCS, its leading number, rounded; 1000 when missing or empty.
    qint16 YYZCS = 0;
    /// [SBMK] YYRate, its leading number, rounded; 100 when missing or empty.
    qint16 YYRate = 0;
    /// [SBMK] IfSendPjsblogToCenter, its leading number, rounded; 0 when missing or empty.
    qint16 m_nIfSendPjsblogToCenter = 0;
    /// [SBMK] MoneyLen, its leading number, rounded; 10 when missing or empty.
    qint16 m_nMoneyLen = 0;
    /// [SBMK] IfChequeLenMustEqualMaxLen, its leading number, rounded; 1 when missing or empty.
    qint16 m_IfChequeLenMustEqualMaxLen = 0;
    /// [SBMK] CheckUsefulLife, its leading number, rounded; 10 when missing or empty.
    qint16 m_CheckUsefulLife = 0;
    /// [SBMK] TotalCheckUsefulLifeKind, the whole value as a number; 1 when missing or empty.
    qint16 m_TotalCheckUsefulLifeKind = 0;
    /// [SBMK] IfContinueByCheckUsefulLife, its leading number, rounded; 0 when missing or empty.
    qint16 m_nIfContinueByCheckUsefulLife = 0;
    /// [SBMK] IfQueryBlackListAndGs, its leading number, rounded; 0 when missing or empty.
    qint16 m_IfQueryBlackListAndGs = 0;
    /// [SBMK] IfAllowPjReSeal, its leading number, rounded; 1 when missing or empty.
    qint16 m_IfAllowPjReSeal = 0;
    /// [SBMK] DoubleSeal, its leading number, rounded; 0 when missing or empty.
    qint16 m_DoubleSeal = 0;
    /// [SBMK] SetDoubleSealQuotaType, its leading number, rounded; 1 when missing or empty.
    qint16 m_SetDoubleSealQuotaType = 0;
    /// [SBMK] DoubleSealQuota, its leading number; -1 when missing or empty, and then the value of the
    /// database's parameter table; read only when m_DoubleSeal >= 1 and m_SetDoubleSealQuotaType is 1.
    double m_DoubleSealQuota = 0;
    /// [SBMK] TotalSpecialDoubleSealQuota, its leading number, rounded; 0 when missing or empty; read only
    /// when m_DoubleSeal >= 1 and m_SetDoubleSealQuotaType is 1.
    qint16 m_nTotalSpecialDoubleSealQuota = 0;
    /// [SBMK] ZxDelay, its leading number, rounded; 0 when missing or empty.
    qint16 m_ZxDelay = 0;
    // [YJK]
    /// [YJK] IfAllowModiSameYjkno, its leading number, rounded; 0 when missing or empty.
    qint16 m_nIfAllowModiSameYjkno = 0;
    /// [YJK] IfHintContinueDuplicateYjk, its leading number, rounded; 0 when missing or empty.
    qint16 IfHintContinueDuplicateYjk = 0;
    /// [YJK] YJKLENGTH, its leading number, rounded; 8 when missing or empty.
    qint16 YJKLEN = 0;
    /// [YJK] YjkInputLength, its leading number, rounded; the value of YJKLEN when missing or empty.
    qint16 YjkInputLen = 0;
    // [gzseal]
    /// [gzseal] gzenable, its leading number, rounded; 0 when missing or empty.
    qint16 m_GzEnable = 0;
    // [ssCenter]
    /// [ssCenter] CurdayManualSet, its leading number, rounded; 0 when missing or empty.
    qint16 m_nCurdayManualSet = 0;
    // [agent]
    /// [agent] IfClearLocalData, its leading number, rounded; 0 when missing or empty.
    qint16 m_nIfClearLocalData = 0;
    /// [agent] IfWriteHistoryZl, its leading number, rounded; 0 when missing or empty.
    qint16 m_nIfWriteHistoryZl = 0;
    // [JC]
    /// [JC] JcManualSealEnable, its leading number, rounded; 0 when missing or empty.
    qint16 m_nJcManualSealEnable = 0;
    // Derived while loading, or never filled
    /// The longest account-number pattern in characters; 0 when there is none.
    qint32 MaxAccNoLen = 0;
    /// Never filled: always empty.
    QString CenSource;
    /// Never filled: always empty.
    QString CenLogSource;
    /// Never filled: always empty.
    QString ImageDrive;
    // [USER] and the profile sections
    /// The bank profile code of [USER] MODE, 0 to 65; 0 for the ordinary profile and for an unknown name.
    qint16 Usermode = 0;
    /// The office level of [USER] UpperMode, 0 or 1; unchanged for an unknown name.
    qint16 m_UpperUserMode = 0;
    /// The kind of workstation of [USER] SubMode, 0 to 4; unchanged for an unknown name.
    qint16 m_SubUserMode = 0;
    /// [profile 47] FontSize, its leading number, rounded; 12 when missing or empty.
    qint16 m_nFontSize = 0;
    /// [profile 47] CurrentX, its leading number, rounded; 100 when missing or empty.
    qint32 m_nCurrentX = 0;
    /// [profile 47] CurrentY, its leading number, rounded; 100 when missing or empty.
    qint32 m_nCurrentY = 0;
    /// [profile 51] HostIp, as read; "localhost" when missing or empty.
    QString m_veskHostIp;
    /// [profile 51] Port, as read; "2000" when missing or empty.
    QString m_veskPort;
    /// [profile 58] MaxSealCount, its leading number, rounded; 20 when missing or empty.
    qint16 m_nMaxSealCount = 0;
    /// [profile 62] PrintReceiptFontSize, its leading number, rounded; 12 when missing or empty.
    qint16 m_nPrintReceiptFontSize = 0;
    /// [profile 62] PrintReceiptCurrentX, its leading number, rounded; 100 when missing or empty.
    qint16 m_nPrintReceiptCurrentX = 0;
    /// [profile 62] PrintReceiptCurrentY, its leading number, rounded; 100 when missing or empty.
    qint16 m_nPrintReceiptCurrentY = 0;

private:
    struct Private;

    void ConnectDb();
    QString GetParamFromDb(const QString &Section, const QString &Key, const QString &Default);
    QString iniPath(const QString &FileName) const;
    QString readIni(const QString &Section, const QString &Key, const QString &Default,
                    const QString &FileName) const;
    QString readSeal(const char *section, const char *key, const QString &Default) const;

    QString m_strIniFile;
    QString m_strUserProfile;
    std::unique_ptr<Private> d;
};
