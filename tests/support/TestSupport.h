#pragma once
// Helpers shared by the test executables.
#include <filesystem>
#include <string>
#include <vector>

namespace halden::test {

// The temporary folder this test executable runs in (also HALDEN_HOME).
const std::filesystem::path& HomeFolder();

// A fresh, empty folder below the home folder, named after the running test.
std::filesystem::path FreshFolder();

// Whole-file helpers.
std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);
std::string ReadFileText(const std::filesystem::path& path);
void WriteFileText(const std::filesystem::path& path, const std::string& text);

// When HALDEN_FUZZ_SEED_DIR names a folder (tools/fuzz sets it while it runs
// a target's seeding tests), writes `bytes` there as a seed input of the
// fuzz target; `name` should be unique within the test executable (the
// process id is added). Does nothing otherwise, or for inputs above 256 KiB.
void OfferFuzzSeed(const std::string& name, const std::string& bytes);

// Runs a shell command and answers what it wrote (its standard output and
// error); the exit status goes to `status` when given.
std::string RunTool(const std::string& command, int* status = nullptr);

// Starts Debian's Python on `argv` (the script, then its arguments) with its
// standard input and output on pipes; `toChild` and `fromChild` take our
// ends, which no other program started later inherits. Answers the process
// id, or -1 when it could not be started. Ignores SIGPIPE from then on: a
// child that has gone makes our writes fail, never ends the test.
int SpawnPython(const std::vector<std::string>& argv, int& toChild, int& fromChild);

// Runs a Python script of the tests (its path, then its arguments) and
// answers what it printed (standard output and error); its exit status goes
// to `status` when given. The scripts of one test process run one after the
// other in one interpreter (tests/support/python_runner.py), which imports
// numpy and scipy once instead of once per script. For scripts that start
// no programs of their own and read nothing from their standard input.
std::string RunPythonScript(const std::vector<std::string>& argv, int* status = nullptr);
// A measured isotherm of tests/data/isotherms (its "isotherm_data" in file
// order): the pressure as the file gives it (relative for the N2 77 K files)
// and the loading in mmol/g. The file is found through HALDEN_TEST_SOURCE.
// Points of the desorption branch (marked "des" in the file) carry bDes.
struct SIsothermPoint {
    double p;
    double q;
    bool bDes = false;
};
std::vector<SIsothermPoint> ReadMeasuredIsotherm(const std::string& fileName);

// Bytes as "E0 01 00 ..." for readable failure messages.
std::string HexBytes(const std::vector<unsigned char>& bytes);
std::string HexBytes(const std::string& bytes);

} // namespace halden::test
