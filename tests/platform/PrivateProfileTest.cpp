/*
 * Checks reading and writing of INI-style settings files through two sets of functions:
 * Windows-like calls that fill a caller's buffer, and calls that return strings and vectors. The
 * reading tests share a sample file that the fixture writes anew, and many ask both sets the same
 * question. The writing tests compare files byte for byte, so a change outside the intended line
 * shows up. Further tests cover the cache of parsed files, which must notice changes made behind
 * its back, writers in several threads, and files in other encodings and line ends.
 */
#include "platform/PrivateProfile.h"
#include "platform/TextConv.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;
using halden::test::FreshFolder;
using halden::test::HexBytes;
using halden::test::ReadFileText;
using halden::test::WriteFileText;

namespace {

// The profile functions take the file's path as UTF-16, so the path's bytes are read as UTF-8
// here.
std::u16string U(const fs::path& path)
{
    return Utf8ToUtf16(path.string());
}

// Used for trace lines and comparisons, so that a failure prints readable UTF-8 text.
std::string Narrow(std::u16string_view text)
{
    return Utf16ToUtf8(text);
}

// A file replaced by a rename gets another inode number, because the old and the new file exist
// side by side until then. Comparing the number before and after a call therefore shows whether
// the file was replaced, even by one with equal bytes.
ino_t InodeOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_ino;
}

// A file as another editor leaves it: CR LF line ends, comments, blank lines,
// odd spacing and letter case, a byte-order mark.
const std::string kSample =
    "\xEF\xBB\xBF; settings of the analyzer\r\n"
    "\r\n"
    "[Public]\r\n"
    "LogSize = 300\r\n"
    "Name=\"  quoted  \"\r\n"
    "Single='x'\r\n"
    "Mismatch=\"abc'\r\n"
    "Empty=\r\n"
    "  Spaces =   a b c   \r\n"
    "Bare\r\n"
    "Dup=first\r\n"
    "Dup=second\r\n"
    "Int1=  -42xyz\r\n"
    "Hex=0x1F\r\n"
    "NoDigits=abc\r\n"
    "Plus=+7\r\n"
    "Big=4294967295\r\n"
    "Wrap=4294967296\r\n"
    "QuotedInt=\"12\"\r\n"
    "; the private keys\r\n"
    "\r\n"
    "[ Private ]\r\n"
    "\xC3\x84\xC3\x96=umlaut key\r\n"
    "Key=private\r\n"
    "Path=C:\\Donn\xE9" "es\r\n"
    "\r\n"
    "[Empty Section]\r\n";

// googletest builds a new fixture object for each test, so SetUp writes the sample again and a
// test that changes the file, as the truncation test does, cannot disturb the others.
class ProfileRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = FreshFolder() / "sample.ini";
        WriteFileText(path_, kSample);
        file_ = U(path_);
    }
    fs::path path_;
    // The same path as path_, in the form the profile functions take.
    std::u16string file_;
};

TEST_F(ProfileRead, Strings)
{
    struct Case {
        const char16_t* section;
        const char16_t* key;
        // May be null, which has to give the same result as an empty default.
        const char16_t* defaultValue;
        std::u16string expected;
    };
    // Names match without regard to case, also beyond ASCII, and blanks around them are ignored
    // both in the file and in the call. A matching pair of quotes around a value is dropped but
    // the blanks inside stay; a mismatched pair is kept. "Empty=" gives an empty string, while the
    // line "Bare" without an equals sign gives the default. Of two Dup lines the first counts. A
    // default loses only its trailing blanks. The lone byte E9 in Path, invalid as UTF-8, is read
    // as U+00E9.
    const Case cases[] = {
        {u"public", u"logsize", u"d", u"300"},
        {u"PUBLIC", u"LOGSIZE", u"d", u"300"},
        {u" public ", u" LogSize ", u"d", u"300"},
        {u"Public", u"Name", u"d", u"  quoted  "},
        {u"Public", u"Single", u"d", u"x"},
        {u"Public", u"Mismatch", u"d", u"\"abc'"},
        {u"Public", u"Empty", u"d", u""},
        {u"Public", u"Spaces", u"d", u"a b c"},
        {u"Public", u"Bare", u"d", u"d"},
        {u"Public", u"Dup", u"d", u"first"},
        {u"Public", u"Missing", u"  dflt  ", u"  dflt"},
        {u"Public", u"Missing", nullptr, u""},
        {u"Public", u"; settings of the analyzer", u"d", u"d"},
        {u"private", u"key", u"d", u"private"},
        {u"Private", u"\u00E4\u00F6", u"d", u"umlaut key"},
        {u"Private", u"Path", u"d", u"C:\\Donn\u00E9es"},
        {u"Private", u"LogSize", u"d", u"d"},
        {u"NoSuch", u"LogSize", u"d", u"d"},
        {u"Empty Section", u"x", u"d", u"d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.section) + "/" + Narrow(c.key));
        char16_t buffer[64];
        const DWORD n = GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer, 64, file_);
        EXPECT_EQ(std::u16string(buffer), c.expected);
        // The count leaves out the terminating zero. The expected texts are all shorter than 64,
        // so nothing is cut here.
        EXPECT_EQ(n, c.expected.size());
        EXPECT_EQ(ReadProfileString(file_, c.section, c.key, c.defaultValue ? c.defaultValue : u""),
                  c.expected);
    }
}

TEST_F(ProfileRead, Integers)
{
    struct Case {
        const char16_t* key;
        int expected;
    };
    // Reading takes a sign and digits and stops at the first other character: "-42xyz" gives -42
    // and "0x1F" gives 0. A value without digits gives 0; the default 55 is for a key that is
    // missing, bare or empty. Numbers wrap at 32 bits, so 4294967295 comes back as -1 and
    // 4294967296 as 0. Quotes are taken off first, so a quoted 12 is still 12.
    const Case cases[] = {
        {u"LogSize", 300}, {u"Int1", -42},     {u"Hex", 0},      {u"NoDigits", 0},
        {u"Plus", 7},      {u"Big", -1},       {u"Wrap", 0},     {u"QuotedInt", 12},
        {u"Empty", 55},    {u"Missing", 55},   {u"Bare", 55},    {u"Name", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPrivateProfileInt(u"public", c.key, 55, file_), c.expected) << Narrow(c.key);
        EXPECT_EQ(ReadProfileInt(file_, u"public", c.key, 55), c.expected) << Narrow(c.key);
    }
    // A file that does not exist gives the default as well.
    EXPECT_EQ(GetPrivateProfileInt(u"public", u"LogSize", 5, U(path_.parent_path() / "none.ini")), 5);
}

TEST_F(ProfileRead, TruncationToBufferSizeLessOne)
{
    const std::u16string value(150, u'v');
    ASSERT_TRUE(WritePrivateProfileString(u"Public", u"Long", value.c_str(), file_));
    std::vector<char16_t> buffer(100, u'#');
    // A buffer of 100 holds 99 characters and the terminating zero, so 99 of the 150 are copied
    // and 99 is returned.
    EXPECT_EQ(GetPrivateProfileString(u"public", u"long", u"", buffer.data(), 100, file_), 99u);
    EXPECT_EQ(std::u16string(buffer.data()), value.substr(0, 99));
    // The last argument is a buffer size as in the call above, so 100 again gives 99 characters.
    // Left out, the value comes back whole.
    EXPECT_EQ(ReadProfileString(file_, u"public", u"long", u"", 100), value.substr(0, 99));
    EXPECT_EQ(ReadProfileString(file_, u"public", u"long"), value);
    // The default is cut the same way; size 1 leaves only the terminating zero.
    EXPECT_EQ(GetPrivateProfileString(u"public", u"none", u"abcdef", buffer.data(), 4, file_), 3u);
    EXPECT_EQ(std::u16string(buffer.data()), u"abc");
    EXPECT_EQ(GetPrivateProfileString(u"public", u"logsize", u"", buffer.data(), 1, file_), 0u);
    EXPECT_EQ(buffer[0], 0);
    // With size 0 there is no room even for the terminating zero, so the buffer must stay
    // untouched. The mark planted here would be lost if anything were written.
    buffer[0] = u'#';
    EXPECT_EQ(GetPrivateProfileString(u"public", u"logsize", u"", buffer.data(), 0, file_), 0u);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(ReadProfileString(file_, u"public", u"logsize", u"", 0), u"");
}

TEST_F(ProfileRead, ListsOfNames)
{
    // Names come in the order of the file and with the file's spelling, but without the blanks
    // inside the brackets: "[ Private ]" is listed as "Private".
    EXPECT_EQ(ReadProfileSectionNames(file_),
              (std::vector<std::u16string>{u"Public", u"Private", u"Empty Section"}));
    EXPECT_EQ(ReadProfileKeyNames(file_, u"private"),
              (std::vector<std::u16string>{u"\u00C4\u00D6", u"Key", u"Path"}));

    char16_t buffer[64];
    // The names have 6, 7 and 13 characters and a zero after each, which makes 29. One more zero
    // ends the list, so 30 characters are compared while the calls return 29.
    const std::u16string names(u"Public\0Private\0Empty Section\0\0", 30);
    EXPECT_EQ(GetPrivateProfileSectionNames(buffer, 64, file_), 29u);
    EXPECT_EQ(std::u16string(buffer, 30), names);
    // A null section asks the string function for the section names, and the result must be the
    // same list.
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, 64, file_), 29u);
    EXPECT_EQ(std::u16string(buffer, 30), names);
    // A list that does not fit is cut and ended by two zeros.
    EXPECT_EQ(GetPrivateProfileSectionNames(buffer, 10, file_), 8u);
    EXPECT_EQ(std::u16string(buffer, 10), std::u16string(u"Public\0P\0\0", 10));

    // A null key lists the keys of the section. Their 2, 3 and 4 characters with a zero each make
    // 12.
    EXPECT_EQ(GetPrivateProfileString(u"Private", nullptr, nullptr, buffer, 64, file_), 12u);
    EXPECT_EQ(std::u16string(buffer, 13), std::u16string(u"\u00C4\u00D6\0Key\0Path\0\0", 13));

    // An empty list is still ended by two zeros, so a caller that walks it up to an empty name
    // stops at once.
    EXPECT_EQ(GetPrivateProfileString(u"Empty Section", nullptr, nullptr, buffer, 64, file_), 0u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 0);
}

TEST_F(ProfileRead, WholeSection)
{
    EXPECT_EQ(ReadProfileSection(file_, u"PRIVATE"),
              (std::vector<std::u16string>{u"\u00C4\u00D6=umlaut key", u"Key=private",
                                           u"Path=C:\\Donn\u00E9es"}));
    const auto lines = ReadProfileSection(file_, u"public");
    // These are the lines between the two section headers without the comment and the blank line.
    // The bare key counts, and so do both Dup lines. Blanks at the ends of a line are cut, while
    // those around the equals sign stay.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], u"LogSize = 300");
    EXPECT_EQ(lines[5], u"Spaces =   a b c");
    EXPECT_EQ(lines[6], u"Bare");
    EXPECT_TRUE(ReadProfileSection(file_, u"Empty Section").empty());
    EXPECT_TRUE(ReadProfileSection(file_, u"none").empty());

    char16_t buffer[50];
    // The three lines have 13, 11 and 15 characters and a zero each: 14 + 12 + 16 = 42.
    EXPECT_EQ(GetPrivateProfileSection(u"private", buffer, 50, file_), 42u);
    EXPECT_EQ(std::u16string(buffer, 43),
              std::u16string(u"\u00C4\u00D6=umlaut key\0Key=private\0Path=C:\\Donn\u00E9es\0\0", 43));
    // Of the 20 places 18 are left for text: the first line with its zero takes 14, and "Key="
    // fills the other 4.
    EXPECT_EQ(GetPrivateProfileSection(u"private", buffer, 20, file_), 18u);
    EXPECT_EQ(std::u16string(buffer, 20), std::u16string(u"\u00C4\u00D6=umlaut key\0Key=\0\0", 20));
}

TEST_F(ProfileRead, MissingOrUnreadableFileReadsAsEmpty)
{
    const fs::path folder = path_.parent_path();
    // The three paths are a missing file, a file in a missing folder, and a folder where a file is
    // expected.
    for (const fs::path& p : {folder / "none.ini", folder / "no" / "such.ini", folder}) {
        const std::u16string file = U(p);
        EXPECT_EQ(ReadProfileString(file, u"Public", u"LogSize", u"dflt"), u"dflt");
        EXPECT_TRUE(ReadProfileSectionNames(file).empty());
        EXPECT_TRUE(ReadProfileSection(file, u"Public").empty());
    }
    // Reading must not create the file it looks for.
    EXPECT_FALSE(fs::exists(folder / "none.ini"));
}

// One row of the table below: the file's bytes before the call, the call itself, and the bytes and
// return value expected from it.
struct WriteCase {
    const char* name;
    std::string before; // "\x01" stands for "no file"
    // Gets the path of the row's own file, so that the row can be written before that path is
    // known.
    std::function<bool(const std::u16string&)> write;
    std::string after; // "\x01": no file
    // True unless the row says otherwise, so only the refused calls spell it out.
    bool result = true;
};

// No row uses this text as real content, which keeps "no file" apart from an empty file.
const std::string kNoFile = "\x01";

// A null value deletes a key with all its copies, a null key or a null list deletes the whole
// section, and deleting in a missing file succeeds without creating it. Names that would read back
// as something else are refused: a key with an equals sign, or one that starts like a comment or a
// section header, and a section name with a closing bracket. A refused call returns false and
// leaves the file as it was.
TEST(ProfileWrite, Table)
{
    using V = std::vector<std::u16string>;
    // A new key goes right after the last key of its section, so comments and blank lines that
    // lead to the next section stay beside it; without any key it follows the header. An update
    // changes the value alone: "  Key =  old" becomes "  Key =  new" although the call says KEY.
    // Each CR or LF in a value becomes a blank, so a value cannot start a line of its own. A
    // replaced section loses its inner comments but keeps its trailing blank lines.
    const WriteCase cases[] = {
        {"creates file and section", kNoFile,
         [](auto& f) { return WritePrivateProfileString(u"S", u"k", u"v", f); }, "[S]\nk=v\n"},
        {"new key after the last key", "[a]\nx=1\n",
         [](auto& f) { return WritePrivateProfileString(u"A", u"y", u"2", f); }, "[a]\nx=1\ny=2\n"},
        {"new key before trailing comments and blanks", "[a]\nx=1\n; about b\n\n[b]\ny=2\n",
         [](auto& f) { return WritePrivateProfileString(u"a", u"z", u"3", f); },
         "[a]\nx=1\nz=3\n; about b\n\n[b]\ny=2\n"},
        {"first key of a keyless section", "[a]\n; note\n\n[b]\n",
         [](auto& f) { return WritePrivateProfileString(u"a", u"k", u"v", f); },
         "[a]\nk=v\n; note\n\n[b]\n"},
        {"update keeps spelling and spacing", "[A]\n  Key =  old\nother=1\n",
         [](auto& f) { return WritePrivateProfileString(u"a", u"KEY", u"new", f); },
         "[A]\n  Key =  new\nother=1\n"},
        {"update of a bare key", "[a]\nflag\n",
         [](auto& f) { return WritePrivateProfileString(u"a", u"FLAG", u"1", f); }, "[a]\nflag=1\n"},
        {"empty value", "[a]\nx=1\n",
         [](auto& f) { return WritePrivateProfileString(u"a", u"x", u"", f); }, "[a]\nx=\n"},
        {"line breaks in a value become blanks", "[a]\n",
         [](auto& f) { return WritePrivateProfileString(u"a", u"x", u"1\r\n[b]\ny=2", f); },
         "[a]\nx=1  [b] y=2\n"},
        {"delete a key and its copies", "[a]\nx=1\ny=2\nX=3\n",
         [](auto& f) { return WritePrivateProfileString(u"a", u"x", nullptr, f); }, "[a]\ny=2\n"},
        {"delete a section", "; top\n[a]\nx=1\n\n[b]\ny=2\n",
         [](auto& f) { return WritePrivateProfileString(u"A", nullptr, nullptr, f); },
         "; top\n[b]\ny=2\n"},
        {"delete in a missing file creates nothing", kNoFile,
         [](auto& f) { return WritePrivateProfileString(u"a", u"x", nullptr, f); }, kNoFile},
        {"new section after a last line without line end", "[a]\nx=1",
         [](auto& f) { return WritePrivateProfileString(u"b", u"y", u"2", f); },
         "[a]\nx=1\n[b]\ny=2\n"},
        {"new key after a last line without line end", "[a]\nx=1",
         [](auto& f) { return WritePrivateProfileString(u"a", u"y", u"2", f); }, "[a]\nx=1\ny=2\n"},
        {"CR LF kept for new lines", "[a]\r\nx=1\r\n\r\n",
         [](auto& f) {
             // The first write lands before the blank line that ends [a], the second adds [b]
             // after it, and both new lines must end in CR LF like the rest.
             return WritePrivateProfileString(u"a", u"y", u"2", f) &&
                    WritePrivateProfileString(u"b", u"z", u"3", f);
         },
         "[a]\r\nx=1\r\ny=2\r\n\r\n[b]\r\nz=3\r\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[a]\nx=1\n",
         [](auto& f) { return WritePrivateProfileString(u"a", u"x", u"2", f); },
         "\xEF\xBB\xBF[a]\nx=2\n"},
        {"ANSI line kept byte for byte", "[a]\nPath=C:\\Donn\xE9" "es\nx=1\n",
         [](auto& f) { return WritePrivateProfileString(u"a", u"x", u"\u00E9", f); },
         "[a]\nPath=C:\\Donn\xE9" "es\nx=\xC3\xA9\n"},
        {"changed ANSI line is written as UTF-8", "[a]\nP\xE9=1\n",
         [](auto& f) { return WritePrivateProfileString(u"a", u"p\u00C9", u"2", f); },
         "[a]\nP\xC3\xA9=2\n"},
        {"key with '=' refused", "[a]\n",
         [](auto& f) { return WritePrivateProfileString(u"a", u"x=y", u"1", f); }, "[a]\n", false},
        {"comment-like key refused", "[a]\n",
         [](auto& f) { return WritePrivateProfileString(u"a", u";x", u"1", f); }, "[a]\n", false},
        {"section-like key refused", "[a]\n",
         [](auto& f) { return WritePrivateProfileString(u"a", u"[x]", u"1", f); }, "[a]\n", false},
        {"section with ']' refused", kNoFile,
         [](auto& f) { return WritePrivateProfileString(u"a]b", u"x", u"1", f); }, kNoFile, false},
        {"null section refused", "[a]\n",
         [](auto& f) { return WritePrivateProfileString(nullptr, u"x", u"1", f); }, "[a]\n", false},
        {"section replaced, trailing blanks kept", "[a]\nx=1\n; c\ny=2\n\n[b]\nz=3\n",
         [](auto& f) { return WriteProfileSection(f, u"A", V{u"p=1", u"  q = 2 ", u""}); },
         "[a]\np=1\nq = 2\n\n[b]\nz=3\n"},
        {"unchanged lines of a rewritten section keep their bytes", "[a]\n  x = 1  \r\ny=2\n",
         [](auto& f) { return WriteProfileSection(f, u"a", V{u"x = 1", u"z=3"}); },
         "[a]\n  x = 1  \r\nz=3\n"},
        {"section cleared", "[a]\nx=1\n\n[b]\nz=3\n",
         [](auto& f) { return WriteProfileSection(f, u"a", V{}); }, "[a]\n\n[b]\nz=3\n"},
        {"section created", kNoFile,
         [](auto& f) { return WriteProfileSection(f, u"s", V{u"k=v", u"j=w"}); }, "[s]\nk=v\nj=w\n"},
        {"section from a zero-ended list", "[s]\r\nold=1\r\n",
         [](auto& f) { return WritePrivateProfileSection(u"S", u"k=v\0j=w\0", f); },
         "[s]\r\nk=v\r\nj=w\r\n"},
        {"section deleted by a null list", "[s]\nk=v\n[t]\n",
         [](auto& f) { return WritePrivateProfileSection(u"s", nullptr, f); }, "[t]\n"},
        {"section line in a section refused", "[s]\nk=v\n",
         [](auto& f) { return WriteProfileSection(f, u"s", V{u"a=1", u"[t]"}); }, "[s]\nk=v\n", false},
    };
    const fs::path folder = FreshFolder();
    int index = 0;
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a file of its own, so nothing left by an earlier row can be read here.
        const fs::path path = folder / ("case" + std::to_string(index++) + ".ini");
        if (c.before != kNoFile)
            WriteFileText(path, c.before);
        EXPECT_EQ(c.write(U(path)), c.result);
        if (c.after == kNoFile) {
            EXPECT_FALSE(fs::exists(path));
        } else {
            const std::string after = ReadFileText(path);
            // The bytes are printed in hex because a difference in line ends or in the byte-order
            // mark would not be visible in the text.
            EXPECT_EQ(after, c.after) << HexBytes(after);
        }
    }
}

// Makes one change after another to the sample file and applies the same edit to a string, which
// must then equal the whole file. Each step builds on the one before, so their order matters.
TEST(ProfileWrite, EditorFileKeptByteForByteApartFromTheChangedLine)
{
    const fs::path path = FreshFolder() / "sample.ini";
    WriteFileText(path, kSample);
    const std::u16string file = U(path);

    ASSERT_TRUE(WritePrivateProfileString(u"PUBLIC", u"logsize", u"400", file));
    std::string expected = kSample;
    // "LogSize = 300" has 13 characters. The call spells the key in lower case, but the file's own
    // spelling and blanks have to stay.
    expected.replace(expected.find("LogSize = 300"), 13, "LogSize = 400");
    EXPECT_EQ(ReadFileText(path), expected);

    ASSERT_TRUE(WritePrivateProfileString(u"private", u"New", u"n", file));
    // The first "es" followed by CR LF is the end of the Path line. Adding 4 steps past those
    // characters, so the new key is expected after Path, the last key of its section, and before
    // the blank line.
    expected.replace(expected.find("es\r\n") + 4, 0, "New=n\r\n");
    EXPECT_EQ(ReadFileText(path), expected);

    ASSERT_TRUE(WritePrivateProfileString(u"Public", u"Dup", nullptr, file));
    // Both copies of Dup go, line ends included: 9 + 2 = 11 characters here and 10 + 2 = 12 in the
    // next line.
    expected.erase(expected.find("Dup=first\r\n"), 11);
    expected.erase(expected.find("Dup=second\r\n"), 12);
    EXPECT_EQ(ReadFileText(path), expected);

    ASSERT_TRUE(WritePrivateProfileString(u"Empty Section", u"k", u"v", file));
    // The section is the last one of the file, so its first key is simply added at the end.
    expected += "k=v\r\n";
    EXPECT_EQ(ReadFileText(path), expected);
    // After four writes the Path line must still hold its lone byte E9 and be read the same way.
    EXPECT_EQ(ReadProfileString(file, u"Private", u"Path"), u"C:\\Donn\u00E9es");
}

TEST(ProfileWrite, UnchangedContentIsNotRewritten)
{
    const fs::path path = FreshFolder() / "sample.ini";
    WriteFileText(path, kSample);
    const std::u16string file = U(path);
    const ino_t inode = InodeOf(path);

    // Three calls with nothing to do: the value is already there, the key does not exist, the
    // section does not exist. They count as successes.
    EXPECT_TRUE(WritePrivateProfileString(u"public", u"LOGSIZE", u"300", file));
    EXPECT_TRUE(WritePrivateProfileString(u"public", u"nothing", nullptr, file));
    EXPECT_TRUE(WritePrivateProfileString(u"no section", nullptr, nullptr, file));
    // Reading a section whole and writing it back (as swapping two sections
    // twice does) leaves the file as it was.
    EXPECT_TRUE(WriteProfileSection(file, u"private", ReadProfileSection(file, u"private")));
    // Comparing the content alone would miss a rewrite with equal bytes; a replaced file would
    // have another inode number.
    EXPECT_EQ(InodeOf(path), inode);
    EXPECT_EQ(ReadFileText(path), kSample);
}

TEST(ProfileWrite, SwappingSectionsTwiceRestoresThem)
{
    const fs::path path = FreshFolder() / "swap.ini";
    const std::string original = "[A]\nx=1\ny=2\n\n[B]\nz=3\n";
    WriteFileText(path, original);
    const std::u16string file = U(path);
    for (int round = 0; round < 2; ++round) {
        // Both sections are read before either is written. Otherwise the second read could return
        // what the first write had just put there.
        const auto a = ReadProfileSection(file, u"A");
        const auto b = ReadProfileSection(file, u"B");
        ASSERT_TRUE(WriteProfileSection(file, u"A", b));
        ASSERT_TRUE(WriteProfileSection(file, u"B", a));
        if (round == 0) {
            // The blank line stays between the sections and does not move along with the keys of
            // [A].
            EXPECT_EQ(ReadFileText(path), "[A]\nz=3\n\n[B]\nx=1\ny=2\n");
        }
    }
    EXPECT_EQ(ReadFileText(path), original);
}

TEST(ProfileWrite, FailuresReturnFalseAndKeepTheFile)
{
    const fs::path folder = FreshFolder();
    // The missing folder must be reported by the return value and not be created on the way.
    EXPECT_FALSE(WritePrivateProfileString(u"a", u"x", u"1", U(folder / "no" / "such.ini")));
    EXPECT_FALSE(fs::exists(folder / "no"));
    // The path names the folder itself, which cannot be written as a file.
    EXPECT_FALSE(WritePrivateProfileString(u"a", u"x", u"1", U(folder)));
    EXPECT_FALSE(WriteProfileSection(U(folder / "no" / "such.ini"), u"a", {u"x=1"}));

    // A file too large to be a settings file is neither read nor overwritten.
    const fs::path huge = folder / "huge.ini";
    // 16 << 20 is 16777216, so with the extra character and the 8 bytes of the first two lines the
    // file is just over 16 MiB. The key comes first, yet the read below must still give the
    // default.
    const std::string content = "[a]\nx=1\n" + std::string((16u << 20) + 1, ';');
    WriteFileText(huge, content);
    EXPECT_EQ(ReadProfileString(U(huge), u"a", u"x", u"d"), u"d");
    // A file that was not read must not be taken for an empty one: that would replace all of its
    // content by a single key.
    EXPECT_FALSE(WritePrivateProfileString(u"a", u"x", u"2", U(huge)));
    EXPECT_EQ(fs::file_size(huge), content.size());
}

// A write of one key reads the file, changes it and writes it back. If two threads could start
// from the same content, the later one would drop the other's key, so the number of keys at the
// end shows whether whole writes exclude each other.
TEST(ProfileWrite, ConcurrentWritersLoseNothing)
{
    const fs::path path = FreshFolder() / "threads.ini";
    const std::u16string file = U(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing it. The path
        // can be captured by reference, since it outlives the threads, which are joined below.
        threads.emplace_back([&file, t] {
            for (int i = 0; i < 20; ++i) {
                const std::u16string key = Utf8ToUtf16("k" + std::to_string(t) + "_" + std::to_string(i));
                WriteProfileString(file, u"s", key, Utf8ToUtf16(std::to_string(i)));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // 4 threads with 20 different keys each make 80.
    EXPECT_EQ(ReadProfileKeyNames(file, u"s").size(), 80u);
    // The last key of the last thread, k3_19, must hold its own number; it is asked for in
    // capitals.
    EXPECT_EQ(ReadProfileInt(file, u"S", u"K3_19", -1), 19);
}

TEST(ProfileCache, AFileIsParsedOnceWhileItStaysTheSame)
{
    const fs::path path = FreshFolder() / "many.ini";
    std::string text = "[public]\n";
    for (int i = 0; i < 300; ++i)
        text += "k" + std::to_string(i) + "=" + std::to_string(i * 7) + "\n";
    WriteFileText(path, text);
    const std::u16string file = U(path);
    // The counter is not reset between tests, so only the difference from this value is compared.
    const std::size_t before = ProfileFilesParsed();
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(ReadProfileInt(file, u"public", Utf8ToUtf16("k" + std::to_string(i)), -1), i * 7);
    EXPECT_EQ(ReadProfileSectionNames(file), std::vector<std::u16string>{u"public"});
    // 300 values and the list of sections were read, and one parse has to serve them all.
    EXPECT_EQ(ProfileFilesParsed() - before, 1u);
    // This process's own writes keep what they wrote: no parse either.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(WriteProfileString(file, u"private", u"n", Utf8ToUtf16(std::to_string(i))));
        ASSERT_EQ(ReadProfileInt(file, u"private", u"n", -1), i);
    }
    // After 50 writes, each followed by a read, the count is still 1: a write has to leave its
    // result in the cache in a form that the next read accepts.
    EXPECT_EQ(ProfileFilesParsed() - before, 1u);
}

// The cache may answer only while the file is unchanged. Each step changes the file in another way
// and reads at once, so an outdated answer shows as the number of the step before.
TEST(ProfileCache, EveryReadSeesEveryWrite)
{
    const fs::path path = FreshFolder() / "changing.ini";
    const std::u16string file = U(path);
    WriteFileText(path, "[s]\nx=1\n");
    EXPECT_EQ(ReadProfileInt(file, u"s", u"x", -1), 1);

    // This process's own writes.
    ASSERT_TRUE(WriteProfileString(file, u"s", u"x", u"2"));
    EXPECT_EQ(ReadProfileInt(file, u"s", u"x", -1), 2);
    ASSERT_TRUE(DeleteProfileKey(file, u"s", u"x"));
    EXPECT_EQ(ReadProfileInt(file, u"s", u"x", -1), -1);

    // Another program's: written in place with another size, in place with
    // the same size and another time, replaced by a new file, removed.
    WriteFileText(path, "[s]\nx=33\n");
    EXPECT_EQ(ReadProfileInt(file, u"s", u"x", -1), 33);
    {
        // The access time is left alone and the modification time is set to a fixed moment in the
        // past. The new text has the same 9 bytes in size as the last one, and two writes in quick
        // succession might carry the same time, so this makes sure that the time differs.
        const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
        WriteFileText(path, "[s]\nx=44\n");
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    EXPECT_EQ(ReadProfileInt(file, u"s", u"x", -1), 44);
    const fs::path other = path.parent_path() / "other.ini";
    WriteFileText(other, "[s]\nx=55\n");
    // The new file has the same size again but is another file under the old name, which its inode
    // number shows.
    fs::rename(other, path);
    EXPECT_EQ(ReadProfileInt(file, u"s", u"x", -1), 55);
    fs::remove(path);
    // Once the file is gone the default must come back, not the 55 that was read last.
    EXPECT_EQ(ReadProfileInt(file, u"s", u"x", -1), -1);
    // A write after the removal has to start from an empty file and not from remembered content.
    ASSERT_TRUE(WriteProfileString(file, u"s", u"x", u"6"));
    EXPECT_EQ(ReadFileText(path), "[s]\nx=6\n");
}

TEST(ProfileCache, ManyFilesEachReadTheirOwn)
{
    const fs::path folder = FreshFolder();
    // The first round writes and reads 20 files; the second only reads them again. Whether a file
    // is still in the cache by then or has to be parsed again, it must give its own number and not
    // that of another file.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 20; ++i) {
            const fs::path path = folder / ("f" + std::to_string(i) + ".ini");
            if (round == 0)
                WriteFileText(path, "[s]\nx=" + std::to_string(i) + "\n");
            EXPECT_EQ(ReadProfileInt(U(path), u"s", u"x", -1), i);
        }
    }
}

TEST(ProfileWrite, AReadOnlyFileIsNeverReplaced)
{
    const fs::path path = FreshFolder() / "locked.ini";
    WriteFileText(path, "[s]\nx=1\n");
    // Only the file is made read-only. Its folder still allows a rename, so the refusal has to
    // come from the file's own permission.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(WriteProfileString(U(path), u"s", u"x", u"2"));
    EXPECT_FALSE(WriteProfileSection(U(path), u"s", {u"y=3"}));
    EXPECT_EQ(ReadFileText(path), "[s]\nx=1\n");
    // The refused value 2 must not have reached the cache either.
    EXPECT_EQ(ReadProfileInt(U(path), u"s", u"x", -1), 1);
}

// The bytes of a text in UTF-16 with its byte-order mark.
std::string Utf16File(std::u16string_view text, bool bigEndian)
{
    // The mark is U+FEFF in the byte order of the text that follows: FE FF for big endian, FF FE
    // for little endian.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        const char hi = static_cast<char>(c >> 8);
        const char lo = static_cast<char>(c & 0xFF);
        // The braces build a string of exactly two characters, so zero bytes are kept: the letter
        // A, U+0041, becomes 00 41 in big endian and 41 00 in little endian.
        bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
}

// Settings files as other editors save them: read as their text says, and a
// write of one key changes that key's line alone, in the file's own encoding
// and line ends.
TEST(ProfileEncodings, ReadAsWrittenAndEveryOtherLineKept)
{
    struct SCase {
        const char* name;
        std::string before;
        std::u16string name1;       // a value of the file ...
        std::u16string other;       // ... and the key after it
        std::string after;          // the file once A is 2 and New=n is added
    };
    // These are arrays and not pointers, so that sizeof gives the full length past the zero byte
    // inside. The 1 taken off below is the terminating zero.
    static const char kNulBefore[] = "[S]\nA=1\nName=ab\0cd\nC=3\n";
    static const char kNulAfter[] = "[S]\nA=2\nName=ab\0cd\nC=3\nNew=n\n";
    const std::u16string text = u"; Gr\u00FC\u00DFe\r\n[S]\r\nA=1\r\nName=Gr\u00FC\u00DFe \u20AC\r\nC=3\r\n";
    const std::u16string changed = u"; Gr\u00FC\u00DFe\r\n[S]\r\nA=2\r\nName=Gr\u00FC\u00DFe \u20AC\r\nC=3\r\nNew=n\r\n";
    // A zero byte in a line is read as a blank but stays a zero in the file. An odd last byte of a
    // UTF-16 file stays last, behind the added line. A last line without an end gets one before
    // the new key is added. In the rows with mixed line ends the new line ends as the file's first
    // line does, while the others keep their own.
    const SCase cases[] = {
        {"UTF-16 LE with BOM", Utf16File(text, false), u"Gr\u00FC\u00DFe \u20AC", u"3", Utf16File(changed, false)},
        {"UTF-16 BE with BOM", Utf16File(text, true), u"Gr\u00FC\u00DFe \u20AC", u"3", Utf16File(changed, true)},
        {"UTF-16 LE, odd last byte kept", Utf16File(text, false) + "x", u"Gr\u00FC\u00DFe \u20AC", u"3",
         Utf16File(changed, false) + "x"},
        {"CR only", "; top\r[S]\rA=1\rName=x y\rC=3\r", u"x y", u"3", "; top\r[S]\rA=2\rName=x y\rC=3\rNew=n\r"},
        {"CR only, no last line end", "[S]\rA=1\rName=v\rC=3", u"v", u"3", "[S]\rA=2\rName=v\rC=3\rNew=n\r"},
        {"mixed CR LF and LF", "[S]\nA=1\r\nName=v\nC=3\r\n", u"v", u"3", "[S]\nA=2\r\nName=v\nC=3\r\nNew=n\n"},
        {"mixed LF, CR and CR LF", "[S]\r\nA=1\rName=v\nC=3\r\n", u"v", u"3",
         "[S]\r\nA=2\rName=v\nC=3\r\nNew=n\r\n"},
        {"NUL in a line", std::string(kNulBefore, sizeof kNulBefore - 1), u"ab cd", u"3",
         std::string(kNulAfter, sizeof kNulAfter - 1)},
        {"UTF-8 with BOM (as always)", "\xEF\xBB\xBF[S]\nA=1\nName=\xE2\x82\xAC\nC=3\n", u"\u20AC", u"3",
         "\xEF\xBB\xBF[S]\nA=2\nName=\xE2\x82\xAC\nC=3\nNew=n\n"},
    };
    const fs::path folder = FreshFolder();
    int index = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / ("enc" + std::to_string(index++) + ".ini");
        WriteFileText(path, c.before);
        const std::u16string file = U(path);
        EXPECT_EQ(Narrow(ReadProfileString(file, u"s", u"name")), Narrow(c.name1));
        EXPECT_EQ(ReadProfileInt(file, u"S", u"A", -1), 1);
        EXPECT_EQ(Narrow(ReadProfileString(file, u"S", u"C")), Narrow(c.other));
        // The keys are A, Name and C; a line end that was not recognised would give another
        // number.
        EXPECT_EQ(ReadProfileKeyNames(file, u"S").size(), 3u);
        char16_t buffer[64];
        GetPrivateProfileString(u"S", u"Name", u"", buffer, 64, file);
        EXPECT_EQ(Narrow(buffer), Narrow(c.name1));

        ASSERT_TRUE(WriteProfileString(file, u"S", u"A", u"2"));
        // The second write works on the output of the first, so the encoding and line ends have to
        // survive two rounds before the bytes are compared.
        ASSERT_TRUE(WriteProfileString(file, u"S", u"New", u"n"));
        const std::string after = ReadFileText(path);
        EXPECT_EQ(after, c.after) << HexBytes(after);
        EXPECT_EQ(ReadProfileInt(file, u"S", u"A", -1), 2);
        EXPECT_EQ(Narrow(ReadProfileString(file, u"S", u"Name")), Narrow(c.name1));
        // The index was already raised when the path was built, so the row stored in enc0.ini is
        // offered as profile_1.
        halden::test::OfferFuzzSeed(std::string("profile_") + std::to_string(index), c.before);
    }
}

} // namespace
