#pragma once
// What the tests' shared main (tests/support/TestMain.cpp) and the test help
// of the libraries it runs tell each other, in the one library that all of
// them link. The program itself sets none of it: without a reporter every
// function here does nothing.
//
// Under the tests' main:
// - a fault that a library's test help finds (a modal window opened with
//   nothing queued for it, an action that left its window open) fails the
//   running test at once through the reporter, with a text naming it;
// - after every test the main asks each registered check for what the test
//   left behind (answers queued for windows that never came); each check
//   empties its queue, and every leftover fails that test.
#include <string>
#include <vector>

namespace platform::test {

// Fails the running test with the text (set by the tests' main). Returns the
// reporter set before.
using TestFailureReporter = void (*)(const std::string& text);
TestFailureReporter SetTestFailureReporter(TestFailureReporter reporter);
// True while a reporter is set: the code runs under the tests' main.
bool UnderTestMain();
// Fails the running test; does nothing outside the tests' main.
void FailRunningTest(const std::string& text);

// Empties one queue of a test help and returns a text for each kind of entry
// it held ("2 message-box answers"), none when it was empty.
using LeftoverCheck = std::vector<std::string> (*)();
// Registers a check once (a second registration of the same check is
// ignored); libraries register theirs while they are loaded.
void AddLeftoverCheck(LeftoverCheck check);
// Runs every check: what the test that just ended left behind.
std::vector<std::string> TakeLeftovers();

} // namespace platform::test
