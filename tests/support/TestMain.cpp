// Test main of every test executable: the tests run in a fresh temporary
// folder, which is also the program folder (HALDEN_HOME), never in the build
// tree. The folder is removed at the end unless HALDEN_KEEP_TEST_HOME is set.
//
// No test waits for a user who is not there, and none leaves work for the
// next: the main sets itself as the reporter of the libraries' test help
// (platform/TestChecks.h), so that a modal window opened with nothing queued
// for it fails the running test and closes at once, and after every test it
// empties what the test left queued for windows that never came (answers,
// actions), failing that test.
#include "platform/TestChecks.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace halden::test {
void SetHomeFolder(const std::filesystem::path& path);
}

namespace {

void FailRunningTest(const std::string& text)
{
    ADD_FAILURE() << text;
}

// Runs after each test, before its result is printed (a listener added last
// hears of a test's end first), so that a leftover fails that test.
class CLeftoverCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (const std::string& text : platform::test::TakeLeftovers())
            ADD_FAILURE() << "the test left " << text << " (emptied for the next test)";
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    std::string pattern = (std::filesystem::temp_directory_path() / "halden-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::filesystem::path home(pattern);
    setenv("HALDEN_HOME", home.c_str(), 1);
    if (chdir(home.c_str()) != 0) {
        std::perror("chdir");
        return 2;
    }
    halden::test::SetHomeFolder(home);
    platform::test::SetTestFailureReporter(&FailRunningTest);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CLeftoverCheck);

    const int result = RUN_ALL_TESTS();

    if (!std::getenv("HALDEN_KEEP_TEST_HOME")) {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    return result;
}
