/*
 * Keeps the fixed table of queries the demo offers and turns a chosen entry into a call on CTarnex
 * and then into SQL. A query is taken from all() or parsed by fromArguments(), which searches the
 * same table and builds an entry for showComplex and showComplexEx codes the table lacks. invoke()
 * passes the entry's length, or its code with the host's lists, to the component, and statement()
 * wraps a filter in a select over the entry's table. Entries are plain values, so changing a copy
 * leaves the shared list alone.
 */
#include "QueryKind.h"

#include "HostLists.h"
#include "HostQuery.h"

#include <tarnex/CTarnex.h>

#include <algorithm>

namespace {

// The lengths of the demo's data: four-digit teller codes, account numbers of up to 19 digits, eight-digit
// cheque and seal-card numbers, branch numbers of up to five characters.
constexpr qint32 kClerkLen = 4;
constexpr qint32 kAccLen = 19;
constexpr qint32 kChequeLen = 8;
constexpr qint32 kBranchLen = 10;
constexpr qint32 kYjkLen = 8;

// The caption is decoded as UTF-8 because it holds Chinese text; code and table are ASCII. Length
// stays 0 for the members that take no length from the entry.
QueryKind kind(const char *caption, QueryKind::Member member, const char *code, const char *table,
               qint32 length = 0)
{
    QueryKind k;
    k.caption = QString::fromUtf8(caption);
    k.member = member;
    k.code = QString::fromLatin1(code);
    k.table = QString::fromLatin1(table);
    k.length = length;
    return k;
}

struct MemberName
{
    QueryKind::Member member;
    const char *name;
};

// Command lines are matched through these names, case included, so a member without a row here
// could not be reached by fromArguments().
const MemberName kMemberNames[] = {
    {QueryKind::Member::showClerk, "showClerk"},         {QueryKind::Member::showAcc, "showAcc"},
    {QueryKind::Member::showBranch, "showBranch"},       {QueryKind::Member::ShowYJK, "ShowYJK"},
    {QueryKind::Member::showDate, "showDate"},           {QueryKind::Member::showComplex, "showComplex"},
    {QueryKind::Member::showComplexEx, "showComplexEx"},
};

} // namespace

const QList<QueryKind> &QueryKind::all()
{
    using M = QueryKind::Member;
    // Built once on the first call and then shared by reference. An empty table means that
    // statement() returns the filter unchanged.
    static const QList<QueryKind> kinds = {
        kind("按行员查询", M::showClerk, "", "ywlog", kClerkLen),
        kind("按帐号查询", M::showAcc, "", "ywlog", kAccLen),
        kind("按网点查询", M::showBranch, "", "ywlog", kBranchLen),
        kind("按印鉴卡查询", M::ShowYJK, "", "ywlog", kYjkLen),
        kind("按日期查询", M::showDate, "", "ywlog"),
        kind("业务日志", M::showComplex, "YWRZ", "ywlog"),
        kind("验印日志", M::showComplex, "YYRZ", "yylog"),
        kind("行员日志", M::showComplex, "HYRZ", "hylog"),
        kind("模块登录日志", M::showComplex, "SJRZ", "sjlog"),
        kind("主管授权日志", M::showComplex, "ZGSQRZ", "zgsqlog"),
        kind("支票管理日志", M::showComplex, "ZPGLRZ", "zpgllog"),
        kind("票据识别日志", M::showComplex, "PJSBRZ", "pjsblog"),
        kind("验印结果统计", M::showComplex, "SEALRESULTSTAT", ""),
        kind("复核日志", M::showComplex, "PTFHRZ", "ptfhlog"),
        kind("印鉴卡申请日志", M::showComplexEx, "YJREQLOG", "yjreqlog"),
        kind("不打开对话框的日志", M::showComplex, "YZXCLRZ", ""),
    };
    return kinds;
}

std::optional<QueryKind> QueryKind::fromArguments(const QStringList &arguments)
{
    const QString member = arguments.value(0);
    const QString argument = arguments.value(1);
    for (const QueryKind &k : all()) {
        if (k.memberName() != member)
            continue;
        // A number after a simple member replaces the length in a copy: "showAcc 12" gives 12,
        // while "showAcc" alone fails the conversion and keeps 19.
        if (k.isSimple()) {
            QueryKind chosen = k;
            bool ok = false;
            const qint32 length = argument.toInt(&ok);
            if (ok)
                chosen.length = length;
            return chosen;
        }
        if (k.member == Member::showDate || k.code == argument)
            return k;
    }
    // Reached only when no listed code matched. The PTFHRZ entry lends its table, ptfhlog, and
    // must stay in all(), because the search result is dereferenced without a test for the end.
    if (member == QLatin1String("showComplex")) {
        // Any other code opens the general log dialog.
        QueryKind general = *std::find_if(
            all().begin(), all().end(), [](const QueryKind &k) { return k.code == QLatin1String("PTFHRZ"); });
        general.code = argument;
        general.caption = QStringLiteral("日志 ") + argument;
        return general;
    }
    if (member == QLatin1String("showComplexEx")) {
        QueryKind ex = kind("", Member::showComplexEx, "", "yjreqlog");
        ex.caption = QStringLiteral("申请日志 ") + argument;
        ex.code = argument;
        return ex;
    }
    return std::nullopt;
}

QString QueryKind::memberName() const
{
    for (const MemberName &m : kMemberNames)
        if (m.member == member)
            return QString::fromLatin1(m.name);
    return QString();
}

// Gives back words that fromArguments() accepts once they are split at the space.
QString QueryKind::callText() const
{
    if (isSimple())
        return memberName() + QLatin1Char(' ') + QString::number(length);
    if (member == Member::showDate)
        return memberName();
    return memberName() + QLatin1Char(' ') + code;
}

QString QueryKind::title() const
{
    return caption.isEmpty() ? callText() : caption;
}

bool QueryKind::isSimple() const
{
    return member == Member::showClerk || member == Member::showAcc || member == Member::showBranch ||
           member == Member::ShowYJK;
}

bool QueryKind::isStatistics() const
{
    return member == Member::showComplex && code == QLatin1String("SEALRESULTSTAT");
}

void QueryKind::invoke(CTarnex &t) const
{
    switch (member) {
    case Member::showClerk:
        t.showClerk(length);
        return;
    case Member::showAcc:
        t.showAcc(length);
        return;
    case Member::showBranch:
        t.showBranch(length);
        return;
    case Member::ShowYJK:
        t.ShowYJK(length);
        return;
    case Member::showDate:
        t.showDate();
        return;
    case Member::showComplexEx:
        t.showComplexEx(code);
        return;
    case Member::showComplex:
        break;
    }
    // Each log gets the host's lists it filters by; the branch, seal-card and teller fields are all on.
    HostLists::List a;
    HostLists::List b;
    // A negative countA means the length of list a is passed. Only ZGSQRZ sets a count of its own.
    qint32 countA = -1;
    // A code not named in this chain, such as PTFHRZ or one typed on the command line, goes out
    // with empty lists and counts of 0.
    if (code == QLatin1String("YWRZ")) {
        a = HostLists::businessTypes();
    } else if (code == QLatin1String("YYRZ")) {
        a = HostLists::verifyMethods();
        b = HostLists::verifyResults();
    } else if (code == QLatin1String("HYRZ")) {
        a = HostLists::tellerOperations();
    } else if (code == QLatin1String("SJRZ")) {
        a = HostLists::modules();
    } else if (code == QLatin1String("ZGSQRZ")) {
        a = HostLists::authorizations();
        countA = HostLists::authorizationCount();
    } else if (code == QLatin1String("ZPGLRZ")) {
        a = HostLists::voucherTypes();
    } else if (code == QLatin1String("PJSBRZ")) {
        a = HostLists::voucherTypes();
        b = HostLists::recognitionResults();
    }
    t.showComplex(code, a.ids, a.names, b.ids, b.names, countA < 0 ? a.count() : countA, b.count(), kClerkLen,
                  kAccLen, kChequeLen, true, true, true);
}

QString QueryKind::statement(const QString &filter) const
{
    if (table.isEmpty())
        return filter;
    // The filter is appended with nothing between, so it has to bring its own leading space: "
    // where x=1" on ywlog gives "select * from ywlog where x=1". An empty filter reads the whole
    // table.
    return QStringLiteral("select * from ") + table + filter;
}
