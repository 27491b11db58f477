/*
 * Finds the Chinese title and the kind of values of a log column in one constant list. title() and
 * kind() walk that list from the top and stop at the first entry that fits, comparing table and
 * column names in any letter case. They keep no state, so the order of the entries alone decides
 * whether a table's own meaning or the shared one is found.
 */
#include "ColumnDictionary.h"

namespace {

using Kind = ColumnDictionary::Kind;

struct Entry
{
    const char *table; // nullptr: every table
    const char *column;
    const char *title;
    Kind kind = Kind::Unknown; // Unknown: as the database declares the column
};

// The entries of one table come before the shared ones: a name means something else in a few logs.
const Entry kEntries[] = {
    {"hylog", "Opcode", "操作员号"},
    {"hylog", "opName", "操作员姓名"},
    {"hylog", "OPTYPE", "操作"},
    {"hylog", "Target", "被操作行员"},
    {"hylog", "FhCode", "复核员号"},
    {"hylog", "FhName", "复核员姓名"},
    {"zpgllog", "OPTYPE", "操作"},
    {"zpgllog", "zpid", "支票号"},
    {"zgsqlog", "OPTYPE", "授权业务"},
    {"sjlog", "APPNAME", "模块"},
    {"ptfhlog", "OPTYPE", "复核结果"},
    {"yylog", "OPTYPE", "验印方式"},
    {"yylog", "Result", "验印结果"},
    {"pjsblog", "ChequeResult", "识别结果"},
    {"pjsblog", "opresult", "结果代码", Kind::Number},
    {"SEALRESULTSTAT", "id", "序号", Kind::RowNumber},
    {"SEALRESULTSTAT", "opcode", "操作员号"},
    {"SEALRESULTSTAT", "total", "票据总数", Kind::Number},
    {"SEALRESULTSTAT", "passed", "通过", Kind::Number},
    {"SEALRESULTSTAT", "NotPassed", "未通过", Kind::Number},
    {"SEALRESULTSTAT", "percent", "通过率", Kind::Number},
    {"SEALRESULTSTAT", "BeginDate", "起始日期", Kind::Date},
    {"SEALRESULTSTAT", "EndDate", "截止日期", Kind::Date},
    {nullptr, "ID", "序号", Kind::Number},
    {nullptr, "wdh", "网点号"},
    {nullptr, "ACCNO", "帐号"},
    {nullptr, "YJKNUMBER", "印鉴卡号"},
    {nullptr, "Opcode", "柜员号"},
    {nullptr, "OpName", "柜员姓名"},
    {nullptr, "OPTYPE", "业务类型"},
    {nullptr, "Opdate", "日期", Kind::Date},
    {nullptr, "Optime", "时间", Kind::Time},
    {nullptr, "chequeno", "票据号"},
    {nullptr, "pztype", "凭证种类"},
    {nullptr, "Money", "金额", Kind::Number},
    {nullptr, "ZGCODE", "主管号"},
    {nullptr, "ZGNAME", "主管姓名"},
    {nullptr, "Workstation", "工作站"},
    {nullptr, "ChequeSeriesNo", "票据流水号"},
    {nullptr, "BranchNo", "网点"},
    {nullptr, "MasterNo", "上级机构"},
    {nullptr, "ReqType", "申请类型"},
};

} // namespace

QString ColumnDictionary::title(const QString &table, const QString &column)
{
    for (const Entry &e : kEntries) {
        if (e.table && table.compare(QLatin1String(e.table), Qt::CaseInsensitive) != 0)
            continue;
        // The first match wins: Opcode of hylog gives 操作员号 from its own entry, while Opcode of
        // ywlog skips that entry and reaches the shared 柜员号.
        if (column.compare(QLatin1String(e.column), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(e.title);
    }
    return column;
}

ColumnDictionary::Kind ColumnDictionary::kind(const QString &table, const QString &column)
{
    // The same walk as in title(), so a column's title and kind come from the same entry.
    for (const Entry &e : kEntries) {
        if (e.table && table.compare(QLatin1String(e.table), Qt::CaseInsensitive) != 0)
            continue;
        // An entry without a kind ends the search as well, with Unknown. A table's own entry
        // therefore has to state its kind itself, even where a shared entry for that column has
        // one.
        if (column.compare(QLatin1String(e.column), Qt::CaseInsensitive) == 0)
            return e.kind;
    }
    return Kind::Unknown;
}
