#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace db {

/// Ends a database login that is still waiting after a time limit: from then on, every TCP connection to
/// the server that the process opened since the watchdog was created is shut down, which the driver sees as
/// the server gone. For drivers whose own login limit does not end the login. Stops when it goes.
class LoginWatchdog
{
public:
    /// host and port (port -1: any) of the server; limitMs from now.
    LoginWatchdog(const QString &host, int port, int limitMs);
    /// Ends the given connections (sockets()) instead, when a statement on them still waits after limitMs.
    LoginWatchdog(const QList<int> &connections, int limitMs);
    ~LoginWatchdog();
    LoginWatchdog(const LoginWatchdog &) = delete;
    LoginWatchdog &operator=(const LoginWatchdog &) = delete;

    /// True when the limit struck and a connection was shut down.
    bool struck() const;

    /// The descriptors the process has open now.
    static QSet<int> descriptors();
    /// The TCP connections to host and port (port -1: any) the process opened since before was taken.
    static QList<int> socketsSince(const QSet<int> &before, const QString &host, int port);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db
