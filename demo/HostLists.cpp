/*
 * Builds small fixed lists in which a name's position decides its identifier, so inserting or
 * reordering a name renumbers the ones after it and detaches them from rows already stored.
 */
#include "HostLists.h"

namespace {

HostLists::List numbered(std::initializer_list<const char *> names, qint16 first = 1)
{
    HostLists::List list;
    qint16 id = first;
    for (const char *name : names) {
        list.ids.append(id++);
        list.names.append(QString::fromUtf8(name));
    }
    return list;
}

} // namespace

HostLists::List HostLists::businessTypes()
{
    return numbered({"开户", "销户", "印鉴变更", "挂失", "解挂", "账户冻结", "账户解冻", "补打印鉴卡"});
}

HostLists::List HostLists::verifyMethods()
{
    return numbered({"自动验印", "人工验印", "自动转人工验印"});
}

HostLists::List HostLists::verifyResults()
{
    return numbered({"通过", "不通过", "疑似", "无预留印鉴"});
}

HostLists::List HostLists::tellerOperations()
{
    return numbered(
        {"增加行员", "删除行员", "修改行员信息", "重置密码", "增加行员组", "删除行员组", "修改权限"});
}

HostLists::List HostLists::modules()
{
    return numbered({"验印系统", "建库系统", "行员管理", "日志查询", "系统维护", "票据识别"});
}

HostLists::List HostLists::authorizations()
{
    HostLists::List list = numbered({"人工验印授权", "印鉴变更授权", "挂失授权", "解挂授权", "销户授权"});
    // Both lists get the blank together so that they stay parallel; the five names keep
    // identifiers 1 to 5, now equal to their index.
    list.ids.prepend(0);
    list.names.prepend(QString());
    return list;
}

qint32 HostLists::authorizationCount()
{
    // Six entries less the blank give 5.
    return authorizations().count() - 1;
}

HostLists::List HostLists::voucherTypes()
{
    return numbered({"现金支票", "转账支票", "银行汇票", "商业承兑汇票", "银行承兑汇票", "本票"});
}

HostLists::List HostLists::recognitionResults()
{
    // Numbered from 0: 自动通过 is 0 and 人工不通过 is 5.
    return numbered({"自动通过", "自动不通过", "无法识别", "未验印", "人工通过", "人工不通过"}, 0);
}
