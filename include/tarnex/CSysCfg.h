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
    QString BaseMode;
    // [SQLSERVER]
    QString SealSource;
    QString LocalSource;
    QString YwSource;
    QString SQLSealBase;
    QString SQLYwBase;
    QString SQLLocalBase;
    QString ServerName;
    QString SealBase;
    QString YwBase;
    QString LocalBase;
    // [BANKPARAM]
    qint16 m_nIsLocalByWdh = 0;
    qint16 DepartIdLength = 0;
    QString Shdh;
    qint16 IFDOWNLOADPARAM = 0;
    qint16 IFDOWNLOADJKBZDEF = 0;
    qint16 IFDOWNLOADPZTYPE = 0;
    qint16 IFCENTRE = 0;
    QString DepartID;
    QString DQH;
    QString m_strAreaId;
    QString JKJWDH;
    qint16 MANAGEPARAM = 0;
    qint16 TotalAccNo = 0;
    qint16 TotalBankAccno = 0;
    qint16 TotalAccType = 0;
    qint16 TotalAccUse = 0;
    qint16 TotalAccState = 0;
    qint16 TotalCurrencyId = 0;
    QString ChequeNoLength;
    qint16 ChgSealDelay = 0;
    QString YjCardID;
    qint16 BankLevel = 0;
    qint16 IFDOWLOADWDDZ = 0;
    qint16 WDHLEN = 0;
    qint16 WDHMAXLEN = 0;
    qint16 WDHMINLEN = 0;
    // [SEALMODE]
    qint16 iSealMode = 0;
    qint16 HideChkMod = 0;
    // [XTCHX]
    qint16 IFQUERYCENTRE = 0;
    qint16 IFJCCENTRE = 0;
    qint16 IFSHOWTODAYZL = 0;
    qint16 SHOWWFH = 0;
    // [YWCHL]
    qint16 m_nIfGetZlFromCenter = 0;
    qint16 m_nAutoGenerateYjknumber = 0;
    qint16 m_nIfGetMaxYjknumberFromCenter = 0;
    qint16 m_nWdhBeginInAccno = 0;
    qint16 m_nInputWdh = 0;
    qint16 m_nIfWriteYjkLogToYwLog = 0;
    qint16 m_nYjkQysjEnable = 0;
    qint32 m_MaxBoundAccNum = 0;
    qint16 m_CommunityYjk = 0;
    qint16 IfAllowOtherManModifyAccInfo = 0;
    qint16 IsXtwh = 0;
    qint16 IsXtwh_Offline = 0;
    qint16 IFSETCALENDER = 0;
    qint16 IFLOCKHYLOGIN = 0;
    qint16 IFDownLoadYWLog = 0;
    qint16 IFQueryCentreLog = 0;
    QString SealDrive;
    qint16 IsNeedConfirm = 0;
    qint16 IsAdmPC = 0;
    QString UpdbPath;
    qint16 CheckYzh = 0;
    QString BackupPath;
    qint16 IsCentre = 0;
    qint16 PARAMETER = 0;
    qint16 ACCTRANSFER = 0;
    qint16 HYTREE = 0;
    QString AccNoFilePath;
    // [NETPARAM]
    qint16 HaveMainHost = 0;
    QString MainHostIP;
    QString PARAMETERIP;
    QString MainPort;
    QString HostIP;
    QString Port;
    QString LoginID;
    QString YwID;
    qint16 IsMaster = 0;
    qint16 LocalPcID = 0;
    qint16 IsSingle = 0;
    QString BatPort;
    QString ZhHost;
    // [BANKPARAM]
    qint16 PrintLines = 0;
    qint16 PrintFont = 0;
    // [NETPARAM]
    QString HOSTBASEMODE;
    QString HOSTSEALBASE;
    QString HOSTYWBASE;
    QString HOSTLOCALBASE;
    QString HOSTSERVER;
    // [ONLINEPARAM]
    QString OnlineHostIP;
    QString OnlinePort;
    // [CENTRE]
    qint16 m_nIfWriteInterfaceData = 0;
    QString RevPath;
    QString SendPath;
    QString UnpackPath;
    QString SavePath;
    qint16 IfdownloadAllYj = 0;
    qint16 m_nDownloadSealDelay = 0;
    // [AUTOTRAN]
    QString ClientUser;
    QString PassWord;
    QString rev_SrcFile;
    QString rev_DesFile;
    QString snd_SrcFile;
    QString snd_DesFile;
    QString snd_SrcLogFile;
    QString snd_DesLogFile;
    QString LogFilePath;
    // [HYADM]
    qint16 HydhLen = 0;
    qint16 HypwdLen = 0;
    qint32 TranPort = 0;
    bool IsFixedQx = false;
    bool IsRManHY = false;
    qint16 AuditHy = 0;
    qint16 SFZHLEN = 0;
    qint16 IFDOWNLOADALLHY = 0;
    qint16 ContrMimaCount = 0;
    bool ISControlMimaCount = false;
    bool IsBDMANAGEHY = false;
    qint16 HYOPMODE = 0;
    qint16 HYMANAGEMODE = 0;
    // [SBMK]
    qint16 m_nIfPrintYjkNo = 0;
    qint32 m_lPrintYjkNoFontSize = 0;
    qint32 m_lPrintYjkNoCurrentX = 0;
    qint32 m_lPrintYjkNoCurrentY = 0;
    // [YWSH]
    qint16 IfAllowOtherManModifyShFlag = 0;
    qint16 IfGetAccnoByF8 = 0;
    qint16 IfAllowManualPassedAudit = 0;
    qint16 IfBranchCheck = 0;
    qint16 WDFHENABLE = 0;
    qint16 IfShowOldYjk = 0;
    qint16 m_nIfShOldGz = 0;
    // [DOWNLOADFTP]
    QString DOWNURL;
    QString DOWNDIR;
    QString URLUserName;
    QString URLPassWord;
    // [UPLOADTOFTP]
    qint16 ZipFile = 0;
    QString FTPUserName;
    QString FTPPassWord;
    QString FTPUPLOADURL;
    QString UPLOADTIME;
    QString UPLOADFilePath;
    qint32 UploadPastDays = 0;
    // [GSMK]
    qint16 m_nYjkGsTerm = 0;
    QString GsSQBFILE;
    qint16 IFXF = 0;
    qint16 IFYJKGSJG = 0;
    qint16 IFPJGSJG = 0;
    qint16 IFZHDJJD = 0;
    qint16 MIMAGS = 0;
    QString XFSQBFILE;
    QString GSHostIP;
    QString GSPort;
    qint16 IFDownLoadGS = 0;
    // [SBMK]
    qint16 m_nChequeBatchNoLength = 0;
    QString m_nIfQueryBlacklist;
    QString m_strImageDesPath;
    QString m_strImageTempPath;
    qint16 m_nFormatMoney = 0;
    qint16 m_nDownloadAccInfoMode = 0;
    qint16 m_nGenerateSealSeriesNo = 0;
    qint16 m_nSealSeriesNoLen = 0;
    qint32 m_lPrintSeriesNoFontSize = 0;
    qint32 m_lPrintSeriesNoCurrentX = 0;
    qint32 m_lPrintSeriesNoCurrentY = 0;
    qint32 m_lPrintSeriesNoCurrentX_FirstSeal = 0;
    qint32 m_lPrintSeriesNoCurrentY_FirstSeal = 0;
    qint16 DelTmpDoubleSeal = 0;
    qint16 YYZCS = 0;
    qint16 YYRate = 0;
    qint16 m_nIfSendPjsblogToCenter = 0;
    qint16 m_nMoneyLen = 0;
    qint16 m_IfChequeLenMustEqualMaxLen = 0;
    qint16 m_CheckUsefulLife = 0;
    qint16 m_TotalCheckUsefulLifeKind = 0;
    qint16 m_nIfContinueByCheckUsefulLife = 0;
    qint16 m_IfQueryBlackListAndGs = 0;
    qint16 m_IfAllowPjReSeal = 0;
    qint16 m_DoubleSeal = 0;
    qint16 m_SetDoubleSealQuotaType = 0;
    double m_DoubleSealQuota = 0;
    qint16 m_nTotalSpecialDoubleSealQuota = 0;
    qint16 m_ZxDelay = 0;
    // [YJK]
    qint16 m_nIfAllowModiSameYjkno = 0;
    qint16 IfHintContinueDuplicateYjk = 0;
    qint16 YJKLEN = 0;
    qint16 YjkInputLen = 0;
    // [gzseal]
    qint16 m_GzEnable = 0;
    // [ssCenter]
    qint16 m_nCurdayManualSet = 0;
    // [agent]
    qint16 m_nIfClearLocalData = 0;
    qint16 m_nIfWriteHistoryZl = 0;
    // [JC]
    qint16 m_nJcManualSealEnable = 0;
    // Derived while loading, or never filled
    qint32 MaxAccNoLen = 0;
    QString CenSource;
    QString CenLogSource;
    QString ImageDrive;
    // [USER] and the profile sections
    qint16 Usermode = 0;
    qint16 m_UpperUserMode = 0;
    qint16 m_SubUserMode = 0;
    qint16 m_nFontSize = 0;
    qint32 m_nCurrentX = 0;
    qint32 m_nCurrentY = 0;
    QString m_veskHostIp;
    QString m_veskPort;
    qint16 m_nMaxSealCount = 0;
    qint16 m_nPrintReceiptFontSize = 0;
    qint16 m_nPrintReceiptCurrentX = 0;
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
