#pragma once

#include <QString>

#include <functional>

#include <sys/types.h>

/// Runs a check as a user without special rights, for behaviour that root's rights would hide (root may
/// write a read-only file). As root the check runs in a forked child that has switched to the user nobody
/// and the group nogroup; as any other user it runs in this process.
namespace Unprivileged {

/// The user and group the check runs as.
uid_t userId();
gid_t groupId();

/// Makes path belong to that user and group (nothing to do when the test is not root); false on failure.
bool handOver(const QString &path);

/// Runs body as that user and gives its result (0 to 124; 125 when it threw); a negative value with *error
/// set when it could not be run so (the switch failed, the child died).
int run(const std::function<int()> &body, QString *error);

} // namespace Unprivileged
