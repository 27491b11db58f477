#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "support/ScopedEnv.h"

/// A folder that stands for the system folder ($TARNEX_SYSTEM_DIR) for the life of the object, with a
/// CONVERT.INI whose [SYSTEM] INITCFG names a seal.ini in the same folder, so that every configuration
/// record created meanwhile reads the test's own seal.ini.
class TestConfig
{
public:
    /// Writes sealIni (bytes as they stand in the file) as the configuration file.
    explicit TestConfig(const QByteArray &sealIni = QByteArray());
    TestConfig(const TestConfig &) = delete;
    TestConfig &operator=(const TestConfig &) = delete;

    /// Replaces the configuration file's bytes.
    void write(const QByteArray &sealIni);
    /// The configuration file's bytes as they are now.
    QByteArray read() const;

    QString folder() const;
    QString sealIniPath() const;

private:
    QTemporaryDir m_dir;
    ScopedEnv m_systemDir;
};
