#pragma once

#include <QString>
#include <QStringList>

#include <memory>

/// A MariaDB server for the database tests: the one the CTest fixture started (its server.env named by
/// $TARNEX_TEST_MARIADB_ENV), or a private one a test starts and stops itself.
class MariaDbServer
{
public:
    /// The fixture's server; nullptr with *whyNot set when there is none (a test binary run by hand).
    static std::unique_ptr<MariaDbServer> shared(QString *whyNot);
    /// Starts a server of its own in folder (scripts/mariadb-test-server.sh, named by
    /// $TARNEX_MARIADB_SCRIPT); nullptr with *whyNot set when that fails. Stopped by stop() or the
    /// destructor.
    static std::unique_ptr<MariaDbServer> startPrivate(const QString &folder, QString *whyNot);
    ~MariaDbServer();
    MariaDbServer(const MariaDbServer &) = delete;
    MariaDbServer &operator=(const MariaDbServer &) = delete;

    /// Stops a private server (nothing for the shared one); true once it is down.
    bool stop();

    /// Freezes a private server (SIGSTOP): it still accepts connections and never answers, as a hung
    /// server does; silence(false) lets it go on. False for the shared server or when the signal fails.
    bool silence(bool silent);

    /// Kills a private server (SIGKILL), as a crash does, and waits until it is gone; restart() starts it
    /// again on the same port with its data and login. False for the shared server or when it fails.
    bool kill();
    bool restart();

    /// Runs statements in order on an administrative connection of the test login; false with *why set at
    /// the first that fails.
    bool run(const QStringList &statements, QString *why) const;

    /// "host:port", as seal.ini's SERVER key takes it.
    QString server() const;
    /// Puts the test login into TARNEX_DB_USER and TARNEX_DB_PASSWORD, where the component looks first.
    void exportLogin() const;

    QString host;
    int port = 0;
    QString user;
    QString password;

private:
    MariaDbServer() = default;
    static std::unique_ptr<MariaDbServer> fromEnvFile(const QString &path, QString *whyNot);
    QString m_privateFolder;
};
