#pragma once
// The service tests an installation starts with, so that a new user can run
// a service test, a user diagnostic and a scheduled diagnostic on the
// demonstration units before anyone has written a test: for the analyzer
// and for the networked degas unit, one service test and one diagnostic
// template each. They are ordinary test files, written with the test
// file's own writer into the program folder (the folder of the service
// tests and of the diagnostic templates until the user picks others).
//
// The analyzer's tests store four readings of three channels; the degas
// unit's heat port 1 to 150 C and store four readings of two channels, with
// a wait of a second before each. Each test carries a data report with a
// table of what it recorded.
#include <filesystem>
#include <span>
#include <string>

class CFileManager;

namespace NDemoServiceTests {

struct STest {
    const char* pszFile;       // file name in the program folder
    int nKind;                 // 0 analyzer, 1 networked degas unit
    const char16_t* pszTitle;  // the data report's title
    const char16_t* pszText;   // the test's description
};

// The four tests, analyzer first.
std::span<const STest> GetTests();

// Makes the script kinds and test-file parts known (once per process).
void RegisterTestKinds();

// Writes the test to the path (an existing file is replaced); false with
// the reason in `error`.
bool WriteTest(CFileManager& manager, const STest& test, const std::filesystem::path& path,
               std::string& error);

} // namespace NDemoServiceTests
