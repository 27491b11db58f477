/*
 * Builds the text and GBK bytes of a sample ini file from two tables, and keeps beside the table
 * rows the typed values a reader should get back. fieldKeys() holds one row per key with its
 * expected value, and otherLines() holds ready-made lines without one. text() feeds first one
 * table and then the other into per-section blocks and joins them, and gbkBytes() encodes that
 * result. The tables are built once and shared read-only, while text() and gbkBytes() do their
 * work again on each call, so a caller that needs the bytes repeatedly should keep them.
 */
#pragma once

// A complete seal.ini as a Chinese workstation keeps it: GBK, CRLF, comments and blank lines, every key
// GetParameter reads with a value of its own (none equal to its default), so a field read from the wrong key
// or converted the wrong way shows. Shared by the configuration tests and the load benchmark.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <QVariant>

namespace CompleteSealIni {

// One row of the table: where a value stands in the file and what it should become in the record.
// It is a plain aggregate filled by position, so the order of the members is part of the table's
// format; swapping two of the four strings would still compile and silently change the meaning of
// every row. A row that leaves off its last entry also compiles, and then carries an invalid
// QVariant as its expectation.
struct Key
{
    // The four pointers refer to string literals, which live as long as the program, so a Key owns
    // nothing here and can be copied freely. text() decodes section, key and value with fromUtf8,
    // so the literals must be compiled as UTF-8 or the Chinese values come out garbled. The
    // section's case matters when grouping: gzseal and GZSEAL would become two blocks.
    const char *section;
    // A key is unique only together with its section. HOST stands in NETPARAM with t77-host and in
    // ONLINEPARAM with t93-host, and PORT is repeated the same way, so a lookup that ignores the
    // section gives a visibly wrong value.
    const char *key;
    // Written after the equals sign without quoting or escaping, so a line break inside a value
    // would split the line in the file. Backslashes are doubled only for the C++ literal: the
    // XFSQBFILE row puts single backslashes in the file.
    const char *value;    // as it stands in the file
    // Listed on its own because it can't be derived from the key: IFONLINE goes with iSealMode,
    // TRANSID with YwID, and PrintYjkNoCurrenty with a name ending in a capital Y.
    const char *property; // the record's field
    // Holds the type as well as the value, which is why the rows wrap their numbers in qint16 or
    // qint32 before fromValue; a bare literal such as 109 would be stored as int. It need not look
    // like the value's text: FIXEDQX is 1 in the file and true here, and IfQueryBlacklist is 1.0
    // in the file and the string 1 here.
    QVariant expected;
};

/// Every key of the key table that fills a field directly, in reading order.
inline const QList<Key> &fieldKeys()
{
    // The qint32 rows hold numbers above 32767, so a 16-bit read can't pass: 70053 cut to 16 bits
    // is 70053 - 65536 = 4517. DQH is text, so 021 must keep its leading zero. TOTALACCNO,
    // TOTALACCTYPE and the other totals are real counts and must match the indexed entries in
    // otherLines(): TOTALACCNO is 2, with ACCNOTYPE(0) and ACCNOTYPE(1) there. The trailing row
    // numbers skip the places of those lists, as in 21 to 23 and 185 to 188. Changing a total
    // means changing its list too.
    static const QList<Key> keys = {
        {"DATABASESET", "BASEMODE", "SQLSERVER", "BaseMode",
         QVariant::fromValue(QStringLiteral("SQLSERVER"))}, // 1
        {"SQLSERVER", "SEALSOURCE", "t2-sealsource", "SealSource",
         QVariant::fromValue(QStringLiteral("t2-sealsource"))}, // 2
        {"SQLSERVER", "LOCALSOURCE", "t3-localsource", "LocalSource",
         QVariant::fromValue(QStringLiteral("t3-localsource"))}, // 3
        {"SQLSERVER", "YWSOURCE", "t4-ywsource", "YwSource",
         QVariant::fromValue(QStringLiteral("t4-ywsource"))}, // 4
        {"SQLSERVER", "SEALBASE", "t5-sealbase", "SQLSealBase",
         QVariant::fromValue(QStringLiteral("t5-sealbase"))}, // 5
        {"SQLSERVER", "YWBASE", "t6-ywbase", "SQLYwBase",
         QVariant::fromValue(QStringLiteral("t6-ywbase"))}, // 6
        {"SQLSERVER", "LOCALBASE", "t7-localbase", "SQLLocalBase",
         QVariant::fromValue(QStringLiteral("t7-localbase"))}, // 7
        {"SQLSERVER", "SERVER", "t8-server", "ServerName",
         QVariant::fromValue(QStringLiteral("t8-server"))},                                           // 8
        {"BANKPARAM", "IsLocalByWdh", "109", "m_nIsLocalByWdh", QVariant::fromValue(qint16(109))},    // 9
        {"BANKPARAM", "DepartIdLength", "110", "DepartIdLength", QVariant::fromValue(qint16(110))},   // 10
        {"BANKPARAM", "SHDH", "上海分行", "Shdh", QVariant::fromValue(QStringLiteral("上海分行"))},   // 11
        {"BANKPARAM", "IFDOWNLOADPARAM", "112", "IFDOWNLOADPARAM", QVariant::fromValue(qint16(112))}, // 12
        {"BANKPARAM", "IFDOWNLOADJKBZDEF", "113", "IFDOWNLOADJKBZDEF",
         QVariant::fromValue(qint16(113))},                                                             // 13
        {"BANKPARAM", "IFDOWNLOADPZTYPE", "114", "IFDOWNLOADPZTYPE", QVariant::fromValue(qint16(114))}, // 14
        {"BANKPARAM", "IFCENTRE", "115", "IFCENTRE", QVariant::fromValue(qint16(115))},                 // 15
        {"BANKPARAM", "DEPARTID", "310001", "DepartID", QVariant::fromValue(QStringLiteral("310001"))}, // 16
        {"BANKPARAM", "DQH", "021", "DQH", QVariant::fromValue(QStringLiteral("021"))},                 // 17
        {"BANKPARAM", "AreaId", "华东", "m_strAreaId", QVariant::fromValue(QStringLiteral("华东"))},    // 18
        {"BANKPARAM", "JKJWDH", "t19-jkjwdh", "JKJWDH",
         QVariant::fromValue(QStringLiteral("t19-jkjwdh"))},                                      // 19
        {"BANKPARAM", "MANAGEPARAM", "120", "MANAGEPARAM", QVariant::fromValue(qint16(120))},     // 20
        {"BANKPARAM", "TOTALACCNO", "2", "TotalAccNo", QVariant::fromValue(qint16(2))},           // 21
        {"BANKPARAM", "TOTALBANKACCNO", "1", "TotalBankAccno", QVariant::fromValue(qint16(1))},   // 23
        {"BANKPARAM", "TOTALACCTYPE", "2", "TotalAccType", QVariant::fromValue(qint16(2))},       // 25
        {"BANKPARAM", "TotalAccUse", "1", "TotalAccUse", QVariant::fromValue(qint16(1))},         // 27
        {"BANKPARAM", "TotalAccState", "2", "TotalAccState", QVariant::fromValue(qint16(2))},     // 29
        {"BANKPARAM", "TotalCurrencyId", "1", "TotalCurrencyId", QVariant::fromValue(qint16(1))}, // 31
        {"BANKPARAM", "CHEQUENOLENGTH", "t33-chequenolength", "ChequeNoLength",
         QVariant::fromValue(QStringLiteral("t33-chequenolength"))},                            // 33
        {"BANKPARAM", "CHGSEALDELAY", "234", "ChgSealDelay", QVariant::fromValue(qint16(234))}, // 34
        {"BANKPARAM", "YJCARDID", "t35-yjcardid", "YjCardID",
         QVariant::fromValue(QStringLiteral("t35-yjcardid"))},                                           // 35
        {"BANKPARAM", "BankLevel", "2", "BankLevel", QVariant::fromValue(qint16(2))},                    // 36
        {"BANKPARAM", "IFDOWLOADWDDZ", "137", "IFDOWLOADWDDZ", QVariant::fromValue(qint16(137))},        // 37
        {"BANKPARAM", "WDHLEN", "138", "WDHLEN", QVariant::fromValue(qint16(138))},                      // 38
        {"BANKPARAM", "WDHMAXLEN", "139", "WDHMAXLEN", QVariant::fromValue(qint16(139))},                // 39
        {"BANKPARAM", "WDHMINLEN", "140", "WDHMINLEN", QVariant::fromValue(qint16(140))},                // 40
        {"SEALMODE", "IFONLINE", "141", "iSealMode", QVariant::fromValue(qint16(141))},                  // 41
        {"SEALMODE", "HideChkMod", "142", "HideChkMod", QVariant::fromValue(qint16(142))},               // 42
        {"XTCHX", "IFQUERYCENTRE", "143", "IFQUERYCENTRE", QVariant::fromValue(qint16(143))},            // 43
        {"XTCHX", "IFJCCENTRE", "144", "IFJCCENTRE", QVariant::fromValue(qint16(144))},                  // 44
        {"XTCHX", "SHOWWFH", "145", "SHOWWFH", QVariant::fromValue(qint16(145))},                        // 45
        {"YWCHL", "IfGetZlFromCenter", "146", "m_nIfGetZlFromCenter", QVariant::fromValue(qint16(146))}, // 46
        {"YWCHL", "AutoGenerateYjknumber", "147", "m_nAutoGenerateYjknumber",
         QVariant::fromValue(qint16(147))}, // 47
        {"YWCHL", "IfGetMaxYjknumberFromCenter", "148", "m_nIfGetMaxYjknumberFromCenter",
         QVariant::fromValue(qint16(148))},                                                          // 48
        {"YWCHL", "WdhBeginInAccno", "149", "m_nWdhBeginInAccno", QVariant::fromValue(qint16(149))}, // 49
        {"YWCHL", "InputWdh", "150", "m_nInputWdh", QVariant::fromValue(qint16(150))},               // 50
        {"YWCHL", "IfWriteYjkLogToYwLog", "151", "m_nIfWriteYjkLogToYwLog",
         QVariant::fromValue(qint16(151))},                                                           // 51
        {"YWCHL", "YjkQysjEnable", "152", "m_nYjkQysjEnable", QVariant::fromValue(qint16(152))},      // 52
        {"YWCHL", "MaxBoundAccNum", "70053", "m_MaxBoundAccNum", QVariant::fromValue(qint32(70053))}, // 53
        {"YWCHL", "CommunityYjk", "154", "m_CommunityYjk", QVariant::fromValue(qint16(154))},         // 54
        {"YWCHL", "IfAllowOtherManModifyAccInfo", "155", "IfAllowOtherManModifyAccInfo",
         QVariant::fromValue(qint16(155))},                                                         // 55
        {"YWCHL", "XTWH", "156", "IsXtwh", QVariant::fromValue(qint16(156))},                       // 56
        {"YWCHL", "XTWH_OFFLINE", "157", "IsXtwh_Offline", QVariant::fromValue(qint16(157))},       // 57
        {"YWCHL", "IFSETCALENDER", "158", "IFSETCALENDER", QVariant::fromValue(qint16(158))},       // 58
        {"YWCHL", "IFLOCKHYLOGIN", "159", "IFLOCKHYLOGIN", QVariant::fromValue(qint16(159))},       // 59
        {"YWCHL", "IFDownLoadYWLog", "160", "IFDownLoadYWLog", QVariant::fromValue(qint16(160))},   // 60
        {"YWCHL", "IFQueryCentreLog", "161", "IFQueryCentreLog", QVariant::fromValue(qint16(161))}, // 61
        {"YWCHL", "SEALDRIVE", "D:", "SealDrive", QVariant::fromValue(QStringLiteral("D:"))},       // 62
        {"YWCHL", "NEEDCONFIRM", "263", "IsNeedConfirm", QVariant::fromValue(qint16(263))},         // 63
        {"YWCHL", "ADMPC", "264", "IsAdmPC", QVariant::fromValue(qint16(264))},                     // 64
        {"YWCHL", "UPDBPATH", "t65-updbpath", "UpdbPath",
         QVariant::fromValue(QStringLiteral("t65-updbpath"))},                      // 65
        {"YWCHL", "CHECKYZH", "266", "CheckYzh", QVariant::fromValue(qint16(266))}, // 66
        {"YWCHL", "BACKUPPATH", "t67-backuppath", "BackupPath",
         QVariant::fromValue(QStringLiteral("t67-backuppath"))},                          // 67
        {"YWCHL", "ISCENTRE", "168", "IsCentre", QVariant::fromValue(qint16(168))},       // 68
        {"YWCHL", "PARAMETER", "169", "PARAMETER", QVariant::fromValue(qint16(169))},     // 69
        {"YWCHL", "ACCTRANSFER", "170", "ACCTRANSFER", QVariant::fromValue(qint16(170))}, // 70
        {"YWCHL", "HYTREE", "171", "HYTREE", QVariant::fromValue(qint16(171))},           // 71
        {"YWCHL", "AccNoFilePath", "t72-accnofilepath", "AccNoFilePath",
         QVariant::fromValue(QStringLiteral("t72-accnofilepath"))},                            // 72
        {"NETPARAM", "HAVEMAINHOST", "273", "HaveMainHost", QVariant::fromValue(qint16(273))}, // 73
        {"NETPARAM", "MAINHOST", "t74-mainhost", "MainHostIP",
         QVariant::fromValue(QStringLiteral("t74-mainhost"))}, // 74
        {"NETPARAM", "PARAMETERIP", "t75-parameterip", "PARAMETERIP",
         QVariant::fromValue(QStringLiteral("t75-parameterip"))}, // 75
        {"NETPARAM", "MAINPORT", "t76-mainport", "MainPort",
         QVariant::fromValue(QStringLiteral("t76-mainport"))},                                           // 76
        {"NETPARAM", "HOST", "t77-host", "HostIP", QVariant::fromValue(QStringLiteral("t77-host"))},     // 77
        {"NETPARAM", "PORT", "t78-port", "Port", QVariant::fromValue(QStringLiteral("t78-port"))},       // 78
        {"NETPARAM", "LOGINID", "柜员登录", "LoginID", QVariant::fromValue(QStringLiteral("柜员登录"))}, // 79
        {"NETPARAM", "TRANSID", "t80-transid", "YwID",
         QVariant::fromValue(QStringLiteral("t80-transid"))},                          // 80
        {"NETPARAM", "MASTER", "181", "IsMaster", QVariant::fromValue(qint16(181))},   // 81
        {"NETPARAM", "PCNO", "182", "LocalPcID", QVariant::fromValue(qint16(182))},    // 82
        {"NETPARAM", "IsSingle", "183", "IsSingle", QVariant::fromValue(qint16(183))}, // 83
        {"NETPARAM", "BATPORT", "t84-batport", "BatPort",
         QVariant::fromValue(QStringLiteral("t84-batport"))}, // 84
        {"NETPARAM", "ZHHOST", "t85-zhhost", "ZhHost",
         QVariant::fromValue(QStringLiteral("t85-zhhost"))},                                // 85
        {"BANKPARAM", "PRINTLINES", "286", "PrintLines", QVariant::fromValue(qint16(286))}, // 86
        {"BANKPARAM", "PRINTFONT", "287", "PrintFont", QVariant::fromValue(qint16(287))},   // 87
        {"NETPARAM", "HOSTBASEMODE", "t88-hostbasemode", "HOSTBASEMODE",
         QVariant::fromValue(QStringLiteral("t88-hostbasemode"))}, // 88
        {"NETPARAM", "HOSTSEALBASE", "t89-hostsealbase", "HOSTSEALBASE",
         QVariant::fromValue(QStringLiteral("t89-hostsealbase"))}, // 89
        {"NETPARAM", "HOSTYWBASE", "t90-hostywbase", "HOSTYWBASE",
         QVariant::fromValue(QStringLiteral("t90-hostywbase"))}, // 90
        {"NETPARAM", "HOSTLOCALBASE", "t91-hostlocalbase", "HOSTLOCALBASE",
         QVariant::fromValue(QStringLiteral("t91-hostlocalbase"))}, // 91
        {"NETPARAM", "HOSTSERVER", "t92-hostserver", "HOSTSERVER",
         QVariant::fromValue(QStringLiteral("t92-hostserver"))}, // 92
        {"ONLINEPARAM", "HOST", "t93-host", "OnlineHostIP",
         QVariant::fromValue(QStringLiteral("t93-host"))}, // 93
        {"ONLINEPARAM", "PORT", "t94-port", "OnlinePort",
         QVariant::fromValue(QStringLiteral("t94-port"))}, // 94
        {"CENTRE", "IfWriteInterFaceData", "195", "m_nIfWriteInterfaceData",
         QVariant::fromValue(qint16(195))}, // 95
        {"CENTRE", "RECEIVEPATH", "t96-receivepath", "RevPath",
         QVariant::fromValue(QStringLiteral("t96-receivepath"))}, // 96
        {"CENTRE", "SENDPATH", "t97-sendpath", "SendPath",
         QVariant::fromValue(QStringLiteral("t97-sendpath"))}, // 97
        {"CENTRE", "UNPACKPATH", "t98-unpackpath", "UnpackPath",
         QVariant::fromValue(QStringLiteral("t98-unpackpath"))}, // 98
        {"CENTRE", "SAVEPATH", "t99-savepath", "SavePath",
         QVariant::fromValue(QStringLiteral("t99-savepath"))},                                     // 99
        {"CENTRE", "IfDownloadAllYj", "200", "IfdownloadAllYj", QVariant::fromValue(qint16(200))}, // 100
        {"CENTRE", "DownloadSealDelay", "201", "m_nDownloadSealDelay",
         QVariant::fromValue(qint16(201))}, // 101
        {"AUTOTRAN", "USER", "t102-user", "ClientUser",
         QVariant::fromValue(QStringLiteral("t102-user"))}, // 102
        {"AUTOTRAN", "PASSWORD", "t103-password", "PassWord",
         QVariant::fromValue(QStringLiteral("t103-password"))}, // 103
        {"AUTOTRAN", "REV_SRCFILE", "t104-rev_srcfile", "rev_SrcFile",
         QVariant::fromValue(QStringLiteral("t104-rev_srcfile"))}, // 104
        {"AUTOTRAN", "REV_DESFILE", "t105-rev_desfile", "rev_DesFile",
         QVariant::fromValue(QStringLiteral("t105-rev_desfile"))}, // 105
        {"AUTOTRAN", "SND_SRCFILE", "t106-snd_srcfile", "snd_SrcFile",
         QVariant::fromValue(QStringLiteral("t106-snd_srcfile"))}, // 106
        {"AUTOTRAN", "SND_DESFILE", "t107-snd_desfile", "snd_DesFile",
         QVariant::fromValue(QStringLiteral("t107-snd_desfile"))}, // 107
        {"AUTOTRAN", "SND_LOGSRCFILE", "t108-snd_logsrcfile", "snd_SrcLogFile",
         QVariant::fromValue(QStringLiteral("t108-snd_logsrcfile"))}, // 108
        {"AUTOTRAN", "SND_LOGDESFILE", "t109-snd_logdesfile", "snd_DesLogFile",
         QVariant::fromValue(QStringLiteral("t109-snd_logdesfile"))}, // 109
        {"AUTOTRAN", "LOGFILEPATH", "t110-logfilepath", "LogFilePath",
         QVariant::fromValue(QStringLiteral("t110-logfilepath"))},                                // 110
        {"HYADM", "HYDHLEN", "311", "HydhLen", QVariant::fromValue(qint16(311))},                 // 111
        {"HYADM", "HYPWDLEN", "312", "HypwdLen", QVariant::fromValue(qint16(312))},               // 112
        {"HYADM", "TRANPORT", "70113", "TranPort", QVariant::fromValue(qint32(70113))},           // 113
        {"HYADM", "FIXEDQX", "1", "IsFixedQx", QVariant::fromValue(true)},                        // 114
        {"HYADM", "RMANHY", "1", "IsRManHY", QVariant::fromValue(true)},                          // 115
        {"HYADM", "AUDITHY", "216", "AuditHy", QVariant::fromValue(qint16(216))},                 // 116
        {"HYADM", "SFZHLEN", "217", "SFZHLEN", QVariant::fromValue(qint16(217))},                 // 117
        {"HYADM", "IFDOWNLOADALLHY", "218", "IFDOWNLOADALLHY", QVariant::fromValue(qint16(218))}, // 118
        {"HYADM", "CONTRMIMACOUNT", "219", "ContrMimaCount", QVariant::fromValue(qint16(219))},   // 119
        {"HYADM", "ISCONTRMIMACOUNT", "1", "ISControlMimaCount", QVariant::fromValue(true)},      // 120
        {"HYADM", "BDMANAGEHY", "1", "IsBDMANAGEHY", QVariant::fromValue(true)},                  // 121
        {"HYADM", "HYOPMODE", "222", "HYOPMODE", QVariant::fromValue(qint16(222))},               // 122
        {"HYADM", "HYMANAGEMODE", "223", "HYMANAGEMODE", QVariant::fromValue(qint16(223))},       // 123
        {"SBMK", "IfPrintYjkNo", "1", "m_nIfPrintYjkNo", QVariant::fromValue(qint16(1))},         // 124
        {"SBMK", "PrintYjkNoFontSize", "70125", "m_lPrintYjkNoFontSize",
         QVariant::fromValue(qint32(70125))}, // 125
        {"SBMK", "PrintYjkNoCurrentX", "70126", "m_lPrintYjkNoCurrentX",
         QVariant::fromValue(qint32(70126))}, // 126
        {"SBMK", "PrintYjkNoCurrenty", "70127", "m_lPrintYjkNoCurrentY",
         QVariant::fromValue(qint32(70127))}, // 127
        {"YWSH", "IfAllowOtherManModifyShFlag", "228", "IfAllowOtherManModifyShFlag",
         QVariant::fromValue(qint16(228))},                                                    // 128
        {"YWSH", "IfGetAccnoByF8", "229", "IfGetAccnoByF8", QVariant::fromValue(qint16(229))}, // 129
        {"YWSH", "IfAllowManualPassedAudit", "230", "IfAllowManualPassedAudit",
         QVariant::fromValue(qint16(230))},                                                  // 130
        {"YWSH", "IfBranchCheck", "331", "IfBranchCheck", QVariant::fromValue(qint16(331))}, // 131
        {"YWSH", "WDFHENABLE", "232", "WDFHENABLE", QVariant::fromValue(qint16(232))},       // 132
        {"YWSH", "IfShowOldYjk", "233", "IfShowOldYjk", QVariant::fromValue(qint16(233))},   // 133
        {"YWSH", "IfShOldGz", "234", "m_nIfShOldGz", QVariant::fromValue(qint16(234))},      // 134
        {"DOWNLOADFTP", "DOWNURL", "t135-downurl", "DOWNURL",
         QVariant::fromValue(QStringLiteral("t135-downurl"))}, // 135
        {"DOWNLOADFTP", "DOWNDIR", "t136-downdir", "DOWNDIR",
         QVariant::fromValue(QStringLiteral("t136-downdir"))}, // 136
        {"DOWNLOADFTP", "UserName", "t137-username", "URLUserName",
         QVariant::fromValue(QStringLiteral("t137-username"))}, // 137
        {"DOWNLOADFTP", "PassWord", "t138-password", "URLPassWord",
         QVariant::fromValue(QStringLiteral("t138-password"))},                         // 138
        {"UPLOADTOFTP", "ZIPFILE", "239", "ZipFile", QVariant::fromValue(qint16(239))}, // 139
        {"UPLOADTOFTP", "FTPUserName", "t140-ftpusername", "FTPUserName",
         QVariant::fromValue(QStringLiteral("t140-ftpusername"))}, // 140
        {"UPLOADTOFTP", "FTPPassWord", "t141-ftppassword", "FTPPassWord",
         QVariant::fromValue(QStringLiteral("t141-ftppassword"))}, // 141
        {"UPLOADTOFTP", "FTPUPLOADURL", "t142-ftpuploadurl", "FTPUPLOADURL",
         QVariant::fromValue(QStringLiteral("t142-ftpuploadurl"))}, // 142
        {"UPLOADTOFTP", "UPLOADTIME", "t143-uploadtime", "UPLOADTIME",
         QVariant::fromValue(QStringLiteral("t143-uploadtime"))}, // 143
        {"UPLOADTOFTP", "UPLOADFilePath", "t144-uploadfilepath", "UPLOADFilePath",
         QVariant::fromValue(QStringLiteral("t144-uploadfilepath"))}, // 144
        {"UPLOADTOFTP", "UploadPastDays", "70145", "UploadPastDays",
         QVariant::fromValue(qint32(70145))},                                           // 145
        {"GSMK", "YjkGsTerm", "246", "m_nYjkGsTerm", QVariant::fromValue(qint16(246))}, // 146
        {"GSMK", "GSSQBFILE", "t147-gssqbfile", "GsSQBFILE",
         QVariant::fromValue(QStringLiteral("t147-gssqbfile"))},                     // 147
        {"GSMK", "IFXF", "248", "IFXF", QVariant::fromValue(qint16(248))},           // 148
        {"GSMK", "IFYJKGSJG", "249", "IFYJKGSJG", QVariant::fromValue(qint16(249))}, // 149
        {"GSMK", "IFPJGSJG", "250", "IFPJGSJG", QVariant::fromValue(qint16(250))},   // 150
        {"GSMK", "IFZHDJJD", "251", "IFZHDJJD", QVariant::fromValue(qint16(251))},   // 151
        {"GSMK", "MIMAGS", "252", "MIMAGS", QVariant::fromValue(qint16(252))},       // 152
        {"GSMK", "XFSQBFILE", "C:\\样表\\XF.xls", "XFSQBFILE",
         QVariant::fromValue(QStringLiteral("C:\\样表\\XF.xls"))}, // 153
        {"GSMK", "GSHOST", "t154-gshost", "GSHostIP",
         QVariant::fromValue(QStringLiteral("t154-gshost"))}, // 154
        {"GSMK", "GSPORT", "t155-gsport", "GSPort",
         QVariant::fromValue(QStringLiteral("t155-gsport"))},                              // 155
        {"GSMK", "IFDOWNLOADGS", "356", "IFDownLoadGS", QVariant::fromValue(qint16(356))}, // 156
        {"SBMK", "ChequeBatchNoLength", "257", "m_nChequeBatchNoLength",
         QVariant::fromValue(qint16(257))}, // 157
        {"SBMK", "IfQueryBlacklist", "1.0", "m_nIfQueryBlacklist",
         QVariant::fromValue(QStringLiteral("1"))}, // 158
        {"SBMK", "ImageDesPath", "t159-imagedespath", "m_strImageDesPath",
         QVariant::fromValue(QStringLiteral("t159-imagedespath"))}, // 159
        {"SBMK", "ImageTempPath", "t160-imagetemppath", "m_strImageTempPath",
         QVariant::fromValue(QStringLiteral("t160-imagetemppath"))},                        // 160
        {"SBMK", "FormatMoney", "261", "m_nFormatMoney", QVariant::fromValue(qint16(261))}, // 161
        {"SBMK", "DownloadAccInfoMode", "262", "m_nDownloadAccInfoMode",
         QVariant::fromValue(qint16(262))}, // 162
        {"SBMK", "GenerateSealSeriesNo", "1", "m_nGenerateSealSeriesNo",
         QVariant::fromValue(qint16(1))},                                                           // 163
        {"SBMK", "SealSeriesNoLen", "264", "m_nSealSeriesNoLen", QVariant::fromValue(qint16(264))}, // 164
        {"SBMK", "PrintSeriesNoFontSize", "70165", "m_lPrintSeriesNoFontSize",
         QVariant::fromValue(qint32(70165))}, // 165
        {"SBMK", "PrintSeriesNoCurrentX", "70166", "m_lPrintSeriesNoCurrentX",
         QVariant::fromValue(qint32(70166))}, // 166
        {"SBMK", "PrintSeriesNoCurrenty", "70167", "m_lPrintSeriesNoCurrentY",
         QVariant::fromValue(qint32(70167))}, // 167
        {"SBMK", "PrintSeriesNoCurrentX_FirstSeal", "70168", "m_lPrintSeriesNoCurrentX_FirstSeal",
         QVariant::fromValue(qint32(70168))}, // 168
        {"SBMK", "PrintSeriesNoCurrenty_FirstSeal", "70169", "m_lPrintSeriesNoCurrentY_FirstSeal",
         QVariant::fromValue(qint32(70169))},                                                      // 169
        {"SBMK", "DelTmpDoubleSeal", "270", "DelTmpDoubleSeal", QVariant::fromValue(qint16(270))}, // 170
        {"SBMK", "YYZCS", "271", "YYZCS", QVariant::fromValue(qint16(271))},                       // 171
        {"SBMK", "YYRate", "272", "YYRate", QVariant::fromValue(qint16(272))},                     // 172
        {"SBMK", "IfSendPjsblogToCenter", "273", "m_nIfSendPjsblogToCenter",
         QVariant::fromValue(qint16(273))},                                           // 173
        {"SBMK", "MoneyLen", "274", "m_nMoneyLen", QVariant::fromValue(qint16(274))}, // 174
        {"SBMK", "IfChequeLenMustEqualMaxLen", "275", "m_IfChequeLenMustEqualMaxLen",
         QVariant::fromValue(qint16(275))},                                                        // 175
        {"SBMK", "CheckUsefulLife", "276", "m_CheckUsefulLife", QVariant::fromValue(qint16(276))}, // 176
        {"SBMK", "TotalCheckUsefulLifeKind", "2", "m_TotalCheckUsefulLifeKind",
         QVariant::fromValue(qint16(2))}, // 177
        {"SBMK", "IfContinueByCheckUsefulLife", "279", "m_nIfContinueByCheckUsefulLife",
         QVariant::fromValue(qint16(279))}, // 179
        {"SBMK", "IfQueryBlackListAndGs", "280", "m_IfQueryBlackListAndGs",
         QVariant::fromValue(qint16(280))},                                                        // 180
        {"SBMK", "IfAllowPjReSeal", "281", "m_IfAllowPjReSeal", QVariant::fromValue(qint16(281))}, // 181
        {"SBMK", "DoubleSeal", "1", "m_DoubleSeal", QVariant::fromValue(qint16(1))},               // 182
        {"SBMK", "SetDoubleSealQuotaType", "1", "m_SetDoubleSealQuotaType",
         QVariant::fromValue(qint16(1))},                                                    // 183
        {"SBMK", "DoubleSealQuota", "0.75", "m_DoubleSealQuota", QVariant::fromValue(0.75)}, // 184
        {"SBMK", "TotalSpecialDoubleSealQuota", "2", "m_nTotalSpecialDoubleSealQuota",
         QVariant::fromValue(qint16(2))},                                          // 185
        {"SBMK", "ZxDelay", "288", "m_ZxDelay", QVariant::fromValue(qint16(288))}, // 188
        {"YJK", "IfAllowModiSameYjkno", "289", "m_nIfAllowModiSameYjkno",
         QVariant::fromValue(qint16(289))}, // 189
        {"YJK", "IfHintContinueDuplicateYjk", "290", "IfHintContinueDuplicateYjk",
         QVariant::fromValue(qint16(290))},                                                             // 190
        {"YJK", "YJKLENGTH", "291", "YJKLEN", QVariant::fromValue(qint16(291))},                        // 191
        {"YJK", "YjkInputLength", "292", "YjkInputLen", QVariant::fromValue(qint16(292))},              // 192
        {"gzseal", "gzenable", "293", "m_GzEnable", QVariant::fromValue(qint16(293))},                  // 193
        {"ssCenter", "CurdayManualSet", "294", "m_nCurdayManualSet", QVariant::fromValue(qint16(294))}, // 194
        {"agent", "IfClearLocalData", "295", "m_nIfClearLocalData", QVariant::fromValue(qint16(295))},  // 195
        {"agent", "IfWriteHistoryZl", "296", "m_nIfWriteHistoryZl", QVariant::fromValue(qint16(296))},  // 196
        {"JC", "JcManualSealEnable", "297", "m_nJcManualSealEnable", QVariant::fromValue(qint16(297))}, // 197
        {"XTCHX", "IFSHOWTODAYZL", "7", "IFSHOWTODAYZL", QVariant::fromValue(qint16(7))},
    };
    // The reference stays valid until static destruction at program exit. The list is built on the
    // first call, with initialisation guarded by the language against concurrent first calls, and
    // because the function is inline all source files that include the header share one list.
    // Later calls cost no rebuilding, which matters when a loop asks for the rows again and again.
    return keys;
}

/// The counted lists, the profile of section USER with its own section, and the keys the getters read.
inline const QList<QPair<const char *, const char *>> &otherLines()
{
    // Each pair is a section and a whole line, equals sign included, so the spacing and quotes of
    // a value can be set exactly. ACCNOTYPE(1) and MODE have blanks on both sides of the value,
    // and ACCTYPE(1) is in double quotes. MODE without its blanks is PROFILE47, the name of the
    // section that holds FontSize, CurrentX and CurrentY, so the two must be renamed together.
    // Indexes start at 0 and run to the total minus one: TotalSpecialDoubleSealQuota is 2, so both
    // SpecialDoubleSealPztype and SpecialDoubleSealQuota have entries 0 and 1.
    static const QList<QPair<const char *, const char *>> lines = {
        {"BANKPARAM", "ACCNOTYPE(0)=201*"},
        {"BANKPARAM", "ACCNOTYPE(1)= 301?? "},
        {"BANKPARAM", "BANKACCNOTYPE(0)=6222*"},
        {"BANKPARAM", "ACCTYPE(0)=基本户"},
        {"BANKPARAM", "ACCTYPE(1)=\"一般户\""},
        {"BANKPARAM", "AccUse(0)=工资"},
        {"BANKPARAM", "AccState(0)=正常"},
        {"BANKPARAM", "AccState(1)=冻结"},
        {"BANKPARAM", "CurrencyId(0)=CNY"},
        {"BANKPARAM", "PARAMHOSTIP=10.0.0.9"},
        {"SBMK", "CheckUsefulLifeKind(0)=10"},
        {"SBMK", "CheckUsefulLifeKind(1)=30"},
        {"SBMK", "SpecialDoubleSealPztype(0)=3"},
        {"SBMK", "SpecialDoubleSealPztype(1)=5"},
        {"SBMK", "SpecialDoubleSealQuota(0)=1000.5"},
        {"SBMK", "SpecialDoubleSealQuota(1)=2000"},
        {"HYADM", "HyConfigEnable=0"},
        {"USER", "MODE= PROFILE47 "},
        {"USER", "UpperMode=UPPERMODE1"},
        {"USER", "SubMode=信贷建库机"},
        {"PROFILE47", "FontSize=14"},
        {"PROFILE47", "CurrentX=150"},
        {"PROFILE47", "CurrentY=160"},
        {"LOGIN", "CURHY=柜员01"},
        {"LogCen", "IfWriteAutoManualResult=1"},
        {"Atktran", "DownloadFilePath=%USERPROFILE%\\down"},
        {"rzgl", "PrintLogMode=2"},
        {"Brenlow", "PreChequeNoLength=12"},
        {"Ostrel", "GsYjkPrintFontSize=11"},
        {"Ostrel", "GsYjkPrintX=210"},
        {"Ostrel", "GsYjkPrintAccnoY=510"},
        {"Ostrel", "GsYjkPrintYjkY=520"},
        {"Ostrel", "GsYjkPrintDateY=530"},
    };
    // Same lifetime and sharing as the list in fieldKeys(). No expected values travel with these
    // lines, so whoever changes one must also change the checks that rely on it by hand.
    return lines;
}

/// The file's text: one section a block in order of first use, a comment above each, CRLF.
inline QString text()
{
    // Remembers each section name once, in the order it first appears. It is needed because QHash
    // has no defined iteration order and may differ from run to run; walking the hash itself would
    // give a file whose layout changes.
    QStringList order;
    // Collects the lines of each section under its name, so rows of one section need not stand
    // together in the tables. PRINTLINES comes after a run of NETPARAM rows and IFSHOWTODAYZL at
    // the very end, yet they join the BANKPARAM and XTCHX blocks opened earlier, and no section
    // header is written twice.
    QHash<QString, QStringList> blocks;
    // Both loops go through this one helper, which captures order and blocks by reference, so the
    // second table extends the blocks made by the first. Lines are appended as they come, without
    // a check for duplicates: a key entered twice in a section would appear twice in the file.
    const auto add = [&](const QString &section, const QString &line) {
        // This test must run before the append below. The index operator creates a missing entry,
        // so afterwards contains() would be true even for a new section, its name would never
        // reach order, and the whole block would be left out of the output.
        if (!blocks.contains(section))
            order << section;
        // For a new section the index operator inserts an empty list first, so the first line
        // needs no special case.
        blocks[section] << line;
    };
    // The field rows go first and so decide where their sections stand: DATABASESET opens the file
    // with BASEMODE=SQLSERVER, followed by the SQLSERVER section. Only section, key and value are
    // used here; property and expected never reach the text. No blanks are put around the equals
    // sign, so the lines with odd spacing come from the second table alone.
    for (const Key &k : fieldKeys())
        add(QString::fromUtf8(k.section),
            QString::fromUtf8(k.key) + QStringLiteral("=") + QString::fromUtf8(k.value));
    // Lines for BANKPARAM, SBMK and HYADM land at the end of blocks that already exist, which puts
    // every total above its indexed entries. The remaining sections, from USER to Ostrel, are new
    // and follow after all sections of the first table, in the order they are listed.
    for (const auto &line : otherLines())
        add(QString::fromUtf8(line.first), QString::fromUtf8(line.second));
    // The file starts with a Chinese comment and a blank line before any section header, so a
    // parser has to cope with both while it has no current section, and non-ASCII bytes occur from
    // the first line on.
    QString out = QStringLiteral("; 印鉴系统配置文件\r\n\r\n");
    // Each name in order was added together with its first line, so every block printed here has
    // at least one line and no empty section can appear.
    for (const QString &section : order) {
        // For SQLSERVER this gives the comment line "; SQLSERVER 参数" and then "[SQLSERVER]". The
        // comment stands above the header, so by position it belongs to the end of the previous
        // section, and a parser must skip it there rather than take it for a key.
        out +=
            QStringLiteral("; ") + section + QStringLiteral(" 参数\r\n[") + section + QStringLiteral("]\r\n");
        // join() puts CRLF only between lines, so the last line needs one of its own; the second
        // CRLF makes the blank line that separates the blocks. BASEMODE=SQLSERVER, the single line
        // of its section, is therefore followed by two CRLFs, and the file as a whole also ends
        // with a blank line.
        out += blocks[section].join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
    }
    // This is still Unicode text, not the file's content: writing it out through a UTF-8
    // conversion would give a file in another encoding. For the bytes, use gbkBytes().
    return out;
}

/// The file's bytes in GBK.
inline QByteArray gbkBytes()
{
    // GB18030 extends GBK and gives the same two bytes for characters GBK has, so the common
    // Chinese characters used in the tables come out as GBK: 上海分行 takes 8 bytes, against 12 in
    // UTF-8. A character outside GBK would be encoded in a form a pure GBK reader can't decode, so
    // new values should stay within GBK. The encoder is looked up by name, and encodings beyond
    // Qt's built-in Unicode and Latin-1 ones depend on how Qt was built.
    QStringEncoder gbk("GB18030");
    // encode() returns a light proxy that refers to the encoder and its input; the conversion to
    // the QByteArray return type does the actual encoding, while the temporary from text() and the
    // local encoder are still alive. Returning auto instead would hand out a proxy pointing at
    // destroyed objects. The bytes already contain CRLF, so they should be written in binary mode:
    // text mode on Windows would turn each CRLF into CR CR LF.
    return gbk.encode(text());
}

} // namespace CompleteSealIni
