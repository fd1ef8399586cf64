// The link between the tests' main and the libraries' test help: a reporter
// and a list of checks, empty in the program.
#include "platform/TestChecks.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace platform::test {

namespace {

std::atomic<TestFailureReporter> g_reporter{nullptr};

// Filled while the libraries load (static initialisers), read after each test.
struct SChecks {
    std::mutex mutex;
    std::vector<LeftoverCheck> checks;
};

SChecks& Checks()
{
    static SChecks s_checks;
    return s_checks;
}

} // namespace

TestFailureReporter SetTestFailureReporter(TestFailureReporter reporter)
{
    return g_reporter.exchange(reporter);
}

bool UnderTestMain()
{
    return g_reporter.load() != nullptr;
}

void FailRunningTest(const std::string& text)
{
    if (TestFailureReporter report = g_reporter.load())
        report(text);
}

void AddLeftoverCheck(LeftoverCheck check)
{
    SChecks& all = Checks();
    std::lock_guard<std::mutex> lock(all.mutex);
    if (check != nullptr && std::find(all.checks.begin(), all.checks.end(), check) == all.checks.end())
        all.checks.push_back(check);
}

std::vector<std::string> TakeLeftovers()
{
    std::vector<LeftoverCheck> checks;
    {
        SChecks& all = Checks();
        std::lock_guard<std::mutex> lock(all.mutex);
        checks = all.checks;
    }
    std::vector<std::string> out;
    for (LeftoverCheck check : checks)
        for (std::string& text : check())
            out.push_back(std::move(text));
    return out;
}

} // namespace platform::test
