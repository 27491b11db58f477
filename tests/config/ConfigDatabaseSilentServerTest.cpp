#include "support/CallWatch.h"
#include "support/LoopbackPort.h"
#include "support/ScopedEnv.h"
#include "support/TestConfig.h"

#include <tarnex/CSysCfg.h>
#include <tarnex/CSysCfgDb.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <unistd.h>

// Every member of the configuration record and of the dictionaries class that reaches the database, against
// a server that accepts and never answers: each call waits less than 10 seconds in all and shows its failure
// once (a load shows it, GetToday leaves it in the last error), however many connections it would open.
namespace {

constexpr qint64 CallLimitMs = 10000;

struct Member
{
    const char *name;
    const char *profile; // [USER] MODE, or nullptr
    bool quota;          // whether the record looks the double-seal quota up
    int messages;        // the messages the call shows
    // Runs the member; the object it needs is made before the stopwatch starts, when made is given.
    std::function<void(std::unique_ptr<CSysCfgDb> &made)> call;
    bool needsObject;
};

const Member members[] = {
    {"CSysCfg_GetParameter", nullptr, true, 1,
     [](std::unique_ptr<CSysCfgDb> &) {
         CSysCfg record;
         EXPECT_FALSE(record.GetParameter());
         EXPECT_EQ(record.LastErrorNumber(), 2000);
     },
     false},
    {"CSysCfgDb_create", nullptr, true, 1,
     [](std::unique_ptr<CSysCfgDb> &made) { made.reset(new CSysCfgDb); }, false},
    {"CSysCfgDb_GetToday", nullptr, false, 0,
     [](std::unique_ptr<CSysCfgDb> &made) {
         EXPECT_TRUE(made->GetToday().isEmpty());
         EXPECT_EQ(made->LastErrorNumber(), 2000);
     },
     true},
    {"CSysCfgDb_GetParameter_58", "PROFILE58", false, 1,
     [](std::unique_ptr<CSysCfgDb> &made) { EXPECT_FALSE(made->GetParameter()); }, true},
    {"CSysCfgDb_GetParameter_61", "PROFILE61", false, 1,
     [](std::unique_ptr<CSysCfgDb> &made) { EXPECT_FALSE(made->GetParameter()); }, true},
};

class SilentServerMembers : public ::testing::TestWithParam<std::tuple<const char *, int>>
{
};

} // namespace

TEST_P(SilentServerMembers, waitLessThanTenSecondsAndShowTheFailureOnce)
{
    const char *kind = std::get<0>(GetParam());
    const Member &member = members[std::get<1>(GetParam())];
    int port = 0;
    const int listener = loopbackListener(64, &port);
    ASSERT_GE(listener, 0);
    const ScopedEnv user("TARNEX_DB_USER", "sa");
    const ScopedEnv secret("TARNEX_DB_PASSWORD", "Silent-Secret-1");
    QByteArray ini;
    if (member.profile)
        ini += QByteArray("[USER]\r\nMODE=") + member.profile + "\r\n";
    ini += QByteArray("[DATABASESET]\r\nBASEMODE=") + kind +
           "\r\n[SQLSERVER]\r\nSERVER=127.0.0.1:" + QByteArray::number(port) +
           "\r\nSEALBASE=SEAL\r\nLOCALBASE=LOCAL\r\n";
    if (member.quota)
        ini += "[SBMK]\r\nDoubleSeal=1\r\nSetDoubleSealQuotaType=1\r\n";
    TestConfig config(ini);
    std::unique_ptr<CSysCfgDb> made;
    if (member.needsObject)
        made = std::make_unique<CSysCfgDb>();
    const CallWatch::Result r = CallWatch::run([&] { member.call(made); });
    EXPECT_LT(r.totalMs, CallLimitMs);
    EXPECT_EQ(r.messages.size(), member.messages) << CallWatch::lines(r.messages);
    for (const QString &text : r.messages)
        EXPECT_FALSE(text.contains(QStringLiteral("Silent-Secret-1"))) << text.toStdString();
    ::close(listener);
}

INSTANTIATE_TEST_SUITE_P(Members, SilentServerMembers,
                         ::testing::Combine(::testing::Values("MYSQL", "SYBASE", "SQLSERVER"),
                                            ::testing::Range(0, int(std::size(members)))),
                         [](const ::testing::TestParamInfo<std::tuple<const char *, int>> &info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    members[std::get<1>(info.param)].name;
                         });
