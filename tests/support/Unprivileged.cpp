#include "support/Unprivileged.h"

#include <QFile>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Unprivileged {

namespace {

// The exit code of a child that could not give up root.
constexpr int SwitchFailed = 126;

bool isRoot()
{
    return ::geteuid() == 0;
}

} // namespace

uid_t userId()
{
    if (!isRoot())
        return ::geteuid();
    const passwd *user = ::getpwnam("nobody");
    return user ? user->pw_uid : 65534;
}

gid_t groupId()
{
    if (!isRoot())
        return ::getegid();
    const group *g = ::getgrnam("nogroup");
    return g ? g->gr_gid : 65534;
}

bool handOver(const QString &path)
{
    return !isRoot() || ::chown(QFile::encodeName(path).constData(), userId(), groupId()) == 0;
}

int run(const std::function<int()> &body, QString *error)
{
    if (!isRoot())
        return body();
    const uid_t uid = userId();
    const gid_t gid = groupId();
    const pid_t child = ::fork();
    if (child < 0) {
        *error = QStringLiteral("fork failed");
        return -1;
    }
    if (child == 0) {
        // Groups first: once the user is switched there is no right left to change them.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
            ::setresuid(uid, uid, uid) != 0 || ::geteuid() == 0)
            ::_exit(SwitchFailed);
        // _exit: the child must not run the parent's exit handlers (the test framework's, the leak check).
        int result = 125;
        try {
            result = body();
        } catch (...) {
        }
        ::_exit(result);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        *error = QStringLiteral("the unprivileged child did not finish normally");
        return -1;
    }
    if (WEXITSTATUS(status) == SwitchFailed) {
        *error = QStringLiteral("the child could not switch to user %1 and group %2").arg(uid).arg(gid);
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace Unprivileged
