#pragma once

#include "db/DbConnection.h"
#include "support/TestDatabase.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>

/// The database half of a log dialog's filter tests, on one backend: a branch table (000 with 001 below it),
/// the log table the test creates and fills in fillLog(), and the component's own connection to read it.
class LogFilterTest : public ::testing::TestWithParam<TestDatabase::Backend>
{
protected:
    /// name tells the databases of one test program apart.
    explicit LogFilterTest(const char *name) : m_name(name) {}

    void SetUp() override;
    /// Creates and fills the log table (GoogleTest assertions allowed).
    virtual void fillLog() = 0;

    /// A text column type that holds long text of any script (utf8mb4 on MariaDB).
    QString textType() const;
    /// The id column of every row sql finds, in order, read through the component's connection.
    QStringList ids(const QString &sql, const QVariantList &values = {});

    std::unique_ptr<TestDatabase> m_db;
    db::DbConnection m_connection;

private:
    const char *m_name;
};
