#pragma once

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
    ~LoginWatchdog();
    LoginWatchdog(const LoginWatchdog &) = delete;
    LoginWatchdog &operator=(const LoginWatchdog &) = delete;

    /// True when the limit struck and a connection was shut down.
    bool struck() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db
