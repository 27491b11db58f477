#pragma once

#include "support/MariaDbServer.h"

#include <gtest/gtest.h>

#include <QString>

namespace PrivateServer {

/// Ends a GoogleTest whose private MariaDB server did not start: a failure where CTest names the server
/// script (there a server that does not start is a fault), a skip elsewhere. Use it as
/// `if (!server) return PrivateServer::missing(whyNot);`.
inline void missing(const QString &whyNot)
{
    if (!qEnvironmentVariableIsEmpty("TARNEX_MARIADB_SCRIPT"))
        FAIL() << "the private server must be there: " << whyNot.toStdString();
    GTEST_SKIP() << whyNot.toStdString();
}

} // namespace PrivateServer
