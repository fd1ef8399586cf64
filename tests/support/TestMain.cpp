// Test main of every test executable: the tests run in a fresh temporary
// folder, which is also the program folder (HALDEN_HOME), never in the build
// tree. The folder is removed at the end unless HALDEN_KEEP_TEST_HOME is set.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace halden::test {
void SetHomeFolder(const std::filesystem::path& path);
}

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

    const int result = RUN_ALL_TESTS();

    if (!std::getenv("HALDEN_KEEP_TEST_HOME")) {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    return result;
}
