// The user menu file: lines into entries (a table of cases), the encodings,
// the long line, and where an item's file may lie.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/UserMenuFile.h"
#include "platform/TextConv.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// When HALDEN_FUZZ_SEED_DIR names a folder, every menu text the tests parse
// is kept there as a seed of the fuzz target.
void SaveFuzzSeed(const std::string& bytes)
{
    const char* folder = std::getenv("HALDEN_FUZZ_SEED_DIR");
    // An unset variable, an empty folder name or an empty text writes nothing, so ordinary runs
    // leave no files behind.
    if (folder == nullptr || *folder == '\0' || bytes.empty())
        return;
    static int s_nSeed = 0;
    // The process id keeps test processes running side by side apart, and the counter keeps the
    // texts within one process apart: menu_<pid>_1.txt, then _2. Binary mode keeps \r\n and zero
    // bytes exactly as the test gave them.
    std::ofstream(std::string(folder) + "/menu_" + std::to_string(::getpid()) + "_" + std::to_string(++s_nSeed) +
                      ".txt",
                  std::ios::binary)
        << bytes;
}

std::vector<SUserMenuEntry> Parse(const std::string& bytes)
{
    // The seed is written before the parse, so a text that brings the parser down is still kept.
    SaveFuzzSeed(bytes);
    return ParseUserMenu(bytes);
}

// An entry as a short text: "I text|file|a/b", "S text", "E".
std::string Describe(const SUserMenuEntry& e)
{
    switch (e.eKind) {
    case SUserMenuEntry::kSubmenu:
        return "S " + e.strText.ToUtf8();
    case SUserMenuEntry::kEndSubmenu:
        return "E";
    case SUserMenuEntry::kItem: {
        std::string path;
        // Components are joined with "/", so tools, calc, run.exe gives tools/calc/run.exe. A
        // refused path has no components and leaves nothing after the last bar, as in "I A|..\x|".
        for (const std::u16string& part : e.Components)
            path += (path.empty() ? "" : "/") + platform::Utf16ToUtf8(part);
        return "I " + e.strText.ToUtf8() + "|" + e.strFile.ToUtf8() + "|" + path;
    }
    }
    // Reached only by a kind outside the three above; "?" matches no expected entry in the table,
    // so such a kind fails the test.
    return "?";
}

std::vector<std::string> Described(const std::string& bytes)
{
    std::vector<std::string> out;
    for (const SUserMenuEntry& e : Parse(bytes))
        out.push_back(Describe(e));
    return out;
}

} // namespace

TEST(UserMenuFileTest, LinesBecomeItemsSubmenusAndEnds)
{
    struct SCase {
        const char* name;
        std::string text;
        std::vector<std::string> entries;
    };
    // strFile keeps the file text as written, while the components are its checked parts. A ".."
    // anywhere refuses the whole path, even in tools/../x, which would stay inside. A blank line
    // gives an end entry only after a submenu line; in the first row it gives nothing. The row
    // with a zero byte passes its length, 9, because a plain literal would stop at the zero.
    const SCase cases[] = {
        {"comments and empty lines only", "# tools of the lab\n\n#x,y\n\r\n", {}},
        {"an item", "Calculator, calc\\run.exe\n", {"I Calculator|calc\\run.exe|calc/run.exe"}},
        {"text and file trimmed, first comma", "  A  ,  b, c.txt  \r\n", {"I A|b, c.txt|b, c.txt"}},
        {"# after blanks is a submenu", "  #x\n", {"S #x"}},
        {"submenu, blank line, item", "Tools\n   \nCalc,run.exe\n", {"S Tools", "E", "I Calc|run.exe|run.exe"}},
        {"both separators, empty and . parts", "A,/tools//./calc\\run.exe", {"I A|/tools//./calc\\run.exe|tools/calc/run.exe"}},
        {"a leading backslash names the folder's file", "A,\\run.exe", {"I A|\\run.exe|run.exe"}},
        {"..", "A,..\\x\nB,tools/../x\nC,..", {"I A|..\\x|", "I B|tools/../x|", "I C|..|"}},
        {"a drive letter", "A,C:\\Windows\\calc.exe\nB,c:x", {"I A|C:\\Windows\\calc.exe|", "I B|c:x|"}},
        {"a network path", "A,\\\\server\\share\\x.exe\nB,//server/x", {"I A|\\\\server\\share\\x.exe|", "I B|//server/x|"}},
        {"an empty file text", "A,\n", {"I A||"}},
        {"a line cut at a zero byte", std::string("A,x\0y\nB,z", 9), {"I A|x|x", "I B|z|z"}},
        {"a byte-order mark", "\xEF\xBB\xBF# c\nA,x", {"I A|x|x"}},
        {"a last line without its end", "Tools", {"S Tools"}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Described(c.text), c.entries) << c.name;
}

TEST(UserMenuFileTest, ALineThatIsNotUtf8IsReadAsWindows1252)
{
    // "Résumé" in UTF-8 and in Windows-1252, one line each.
    const auto entries = Parse("R\xC3\xA9sum\xC3\xA9,a.txt\nR\xE9sum\xE9,b.txt\n\x80uro\n");
    // The encoding is chosen line by line. In the second line E9 is followed by "s", which is not
    // valid UTF-8, so that line alone falls back; a choice for the whole text would spoil the
    // first or the second line. Byte 80 is the euro sign in Windows-1252.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].strText.ToU16String(), u"R\u00E9sum\u00E9");
    EXPECT_EQ(entries[1].strText.ToU16String(), u"R\u00E9sum\u00E9");
    EXPECT_EQ(entries[2].strText.ToU16String(), u"\u20ACuro");
}

TEST(UserMenuFileTest, ALineLongerThanTheLimitEndsTheReading)
{
    // The two characters "A," and kMaxUserMenuLine - 2 more make a line of exactly the limit,
    // which is still read; the other line is one character longer.
    const std::string fits = "A," + std::string(kMaxUserMenuLine - 2, 'x');
    const std::string longer = "B," + std::string(kMaxUserMenuLine - 1, 'x');
    EXPECT_EQ(Parse(fits + "\nC,c\n").size(), 2u);
    const auto entries = Parse("A,a\n" + longer + "\nC,c\n");
    // The entry before the long line is kept, while the long line and the good line C,c after it
    // are both lost.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].strText.ToU16String(), u"A");
}

TEST(UserMenuFileTest, OnlyFilesBelowTheFolderAreResolved)
{
    // The program folder sits one level down, so its parent can hold a file that exists but lies
    // outside.
    const fs::path root = halden::test::FreshFolder() / "prog";
    fs::create_directories(root / "tools" / "calc");
    std::ofstream(root / "tools" / "calc" / "run.exe") << "x";
    std::ofstream(root / "notes.txt") << "x";
    const fs::path outside = root.parent_path() / "outside.exe";
    std::ofstream(outside) << "x";
    // Three links: a file link that leaves the folder, a folder link that leaves it, and a file
    // link that stays within. Only the last may resolve.
    fs::create_symlink(outside, root / "link.exe");
    fs::create_directory_symlink(root.parent_path(), root / "up");
    fs::create_symlink(root / "notes.txt", root / "inside.txt");
    // Results have their links resolved, so the expected paths must start from the canonical root;
    // inside.txt comes back as notes.txt.
    const fs::path real = fs::canonical(root);

    struct SCase {
        const char* file;
        fs::path expected;   // empty: dropped
    };
    // A folder such as tools resolves as well as a file, but the target must exist. The leading
    // slash of /usr/bin/env is dropped, so it is looked for below the program folder and not found
    // there.
    const SCase cases[] = {
        {"tools\\calc\\run.exe", real / "tools" / "calc" / "run.exe"},
        {"tools/calc/run.exe", real / "tools" / "calc" / "run.exe"},
        {"\\notes.txt", real / "notes.txt"},
        {"tools", real / "tools"},
        {"inside.txt", real / "notes.txt"},
        {"missing.exe", {}},
        {"..\\outside.exe", {}},
        {"link.exe", {}},
        {"up\\outside.exe", {}},
        {"/usr/bin/env", {}},
        {"C:\\Windows\\notepad.exe", {}},
        {"", {}},
    };
    for (const SCase& c : cases) {
        const auto entries = Parse(std::string("X,") + c.file);
        // Even a refused or empty file text still gives an item; the refusal shows only in the
        // empty path from ResolveUserMenuFile.
        ASSERT_EQ(entries.size(), 1u) << c.file;
        const std::u16string path = ResolveUserMenuFile(platform::Utf8ToUtf16(root.string()), entries[0]);
        EXPECT_EQ(platform::Utf16ToUtf8(path), c.expected.string()) << c.file;
    }
}
