#pragma once

#include <gtest/gtest.h>

#include <string>

/// Reports every skipped case of a GoogleTest program on a line of its own ("SKIPPED (expected on this
/// platform) ..." or "SKIPPED (unexpected) ..."), which scripts/test.sh gathers into its summary, and counts
/// the skips ExpectedSkips does not name.
class SkipListener : public ::testing::EmptyTestEventListener
{
public:
    explicit SkipListener(std::string program) : m_program(std::move(program)) {}

    /// True when the program must fail for its skips: an unexpected one while skips fail.
    bool failsTheRun() const;

    void OnTestStart(const ::testing::TestInfo &) override { m_message.clear(); }
    void OnTestPartResult(const ::testing::TestPartResult &result) override;
    void OnTestEnd(const ::testing::TestInfo &info) override;
    void OnTestProgramEnd(const ::testing::UnitTest &) override;

private:
    std::string m_program;
    std::string m_message;
    int m_unexpected = 0;
};
