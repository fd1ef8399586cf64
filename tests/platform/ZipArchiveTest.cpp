// The zip archive writer: entries read back by Python's zipfile, byte for
// byte and in order; a source that cannot be read fails only its entry; an
// archive that fails (a full disk) or is given up leaves the older file at
// the path as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "PlatformTestUtil.h"
#include "platform/ZipArchive.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using platform::CZipArchiveWriter;

namespace {

// The archive as Python's zipfile reads it: one line per entry, its name,
// its size and its bytes in hexadecimal, after "ok" when testzip finds
// nothing wrong.
std::string ReadBack(const fs::path& archive)
{
    const fs::path script = archive.parent_path() / "read_zip.py";
    halden::test::WriteFileText(script, "import sys, zipfile\n"
                                        "z = zipfile.ZipFile(sys.argv[1])\n"
                                        "print('ok' if z.testzip() is None else 'bad')\n"
                                        "for i in z.infolist():\n"
                                        "    print(i.filename, i.file_size, z.read(i).hex(), i.compress_type)\n");
    int status = -1;
    const std::string out = halden::test::RunTool("/usr/bin/python3 " + script.string() + " " + archive.string(), &status);
    EXPECT_EQ(status, 0) << out;
    return out;
}

std::string Hex(const std::string& bytes)
{
    static const char* const kDigits = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 15]);
    }
    return hex;
}

} // namespace

TEST(ZipArchive, EntriesComeBackInOrderAndWhole)
{
    const fs::path folder = halden::test::FreshFolder();
    std::string big;
    for (int i = 0; i < 200000; ++i)
        big.push_back(static_cast<char>((i * 7919) % 251));
    halden::test::WriteFileText(folder / "big.bin", big);
    halden::test::WriteFileText(folder / "empty.txt", "");
    CZipArchiveWriter zip;
    ASSERT_EQ(zip.Create((folder / "out.zip").string()), 0);
    EXPECT_FALSE(fs::exists(folder / "out.zip"));   // only once it is closed
    EXPECT_EQ(zip.AddBytes("first.TXT", "abc"), 0);
    EXPECT_EQ(zip.AddFile("big.bin", (folder / "big.bin").string()), 0);
    EXPECT_EQ(zip.AddFile("empty.txt", (folder / "empty.txt").string()), 0);
    ASSERT_EQ(zip.Close(), 0);
    EXPECT_EQ(ReadBack(folder / "out.zip"), "ok\nfirst.TXT 3 " + Hex("abc") + " 8\nbig.bin 200000 " + Hex(big) +
                                                " 8\nempty.txt 0  8\n");
    EXPECT_EQ(platformtest::FolderEntries(folder),
              (std::vector<std::string>{"big.bin", "empty.txt", "out.zip", "read_zip.py"}));
}

TEST(ZipArchive, ASourceThatCannotBeReadFailsOnlyItsEntry)
{
    const fs::path folder = halden::test::FreshFolder();
    halden::test::WriteFileText(folder / "a.txt", "A");
    fs::create_directory(folder / "sub");
    CZipArchiveWriter zip;
    ASSERT_EQ(zip.Create((folder / "out.zip").string()), 0);
    EXPECT_EQ(zip.AddFile("missing.txt", (folder / "missing.txt").string()), ENOENT);
    EXPECT_EQ(zip.AddFile("sub", (folder / "sub").string()), EISDIR);
    EXPECT_EQ(zip.GetError(), 0);
    EXPECT_EQ(zip.AddFile("a.txt", (folder / "a.txt").string()), 0);
    ASSERT_EQ(zip.Close(), 0);
    EXPECT_EQ(ReadBack(folder / "out.zip"), "ok\na.txt 1 41 8\n");
}

TEST(ZipArchive, AFullDiskKeepsTheOlderArchiveAndLeavesNoTemporaryFile)
{
    const fs::path folder = halden::test::FreshFolder();
    halden::test::WriteFileText(folder / "out.zip", "older archive");
    // Bytes that do not compress.
    std::mt19937 random(7);
    std::string noise;
    for (int i = 0; i < 300000; ++i)
        noise.push_back(static_cast<char>(random() & 0xFF));
    halden::test::WriteFileText(folder / "noise.bin", noise);

    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 8192;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    CZipArchiveWriter zip;
    const int nCreate = zip.Create((folder / "out.zip").string());
    const int nAdd = nCreate == 0 ? zip.AddFile("noise.bin", (folder / "noise.bin").string()) : nCreate;
    const int nClose = zip.Close();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(nCreate, 0);
    EXPECT_NE(nAdd == 0 ? nClose : nAdd, 0);
    EXPECT_NE(nClose, 0);
    EXPECT_TRUE(halden::test::ReadFileText(folder / "out.zip") == "older archive");
    EXPECT_EQ(platformtest::FolderEntries(folder), (std::vector<std::string>{"noise.bin", "out.zip"}));
}

TEST(ZipArchive, AnArchiveGivenUpOrNeverClosedLeavesTheOlderFile)
{
    const fs::path folder = halden::test::FreshFolder();
    halden::test::WriteFileText(folder / "out.zip", "older archive");
    {
        CZipArchiveWriter zip;
        ASSERT_EQ(zip.Create((folder / "out.zip").string()), 0);
        EXPECT_EQ(zip.AddBytes("a", "new"), 0);
        // The writer goes without Close, as when the program stops here.
    }
    EXPECT_EQ(halden::test::ReadFileText(folder / "out.zip"), "older archive");
    CZipArchiveWriter zip;
    ASSERT_EQ(zip.Create((folder / "out.zip").string()), 0);
    zip.Discard();
    EXPECT_NE(zip.Close(), 0);
    EXPECT_EQ(platformtest::FolderEntries(folder), std::vector<std::string>{"out.zip"});
    // A folder that does not exist: refused at once.
    CZipArchiveWriter nowhere;
    EXPECT_EQ(nowhere.Create((folder / "none" / "out.zip").string()), ENOENT);
    EXPECT_NE(nowhere.AddBytes("a", "b"), 0);
    EXPECT_NE(nowhere.Close(), 0);
}
