/*
 * Runs path texts through CFileSpec's constructors, setters, matching, resolving and stored form,
 * and compares the results with literal expectations. The input-table tests check each case with
 * ExpectConsistent, which rebuilds the joined parts from drive, directory, base name and
 * extension, so a setter that updates one part but not the others shows up. Stored records are
 * produced by FileSpecBytes and fed back through Read. The disk tests create their own files in a
 * fresh folder, because parsing itself depends on what exists there. The last test covers
 * CFileSpecTable, whose rows are such paths.
 */
#include "core/FileSpec.h"
#include "core/FileSpecTable.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "CoreTestUtil.h"
#include "support/TestSupport.h"

using coretest::Consumed;
using coretest::InStream;
using coretest::OutStream;
using coretest::ToString;
using halden::test::FreshFolder;
using halden::test::HexBytes;

namespace {

// The expected result of one parse. The field order matters, because the case tables fill it by
// position: the whole path, the four primary parts, then the two joined forms.
struct Parts {
    std::u16string path, drive, directory, name, extension, driveDirectory, fileName;
};

// Compares every part with a literal, which catches a wrong split. ExpectConsistent would accept
// one as long as the pieces still add up.
void ExpectParts(const CFileSpec& path, const Parts& p) {
    EXPECT_EQ(path.GetPath().ToU16String(), p.path);
    EXPECT_EQ(path.GetDrive().ToU16String(), p.drive);
    EXPECT_EQ(path.GetDirectory().ToU16String(), p.directory);
    EXPECT_EQ(path.GetName().ToU16String(), p.name);
    EXPECT_EQ(path.GetExtension().ToU16String(), p.extension);
    EXPECT_EQ(path.GetDriveDirectory().ToU16String(), p.driveDirectory);
    EXPECT_EQ(path.GetFileName().ToU16String(), p.fileName);
}

// The derived parts always agree with the four primary ones.
void ExpectConsistent(const CFileSpec& path) {
    EXPECT_EQ(path.GetPath().ToU16String(), (path.GetDrive() + path.GetDirectory() + path.GetName() +
                                             path.GetExtension()).ToU16String());
    EXPECT_EQ(path.GetFileName().ToU16String(), (path.GetName() + path.GetExtension()).ToU16String());
    // A drive without a directory is the special case: for "C:e.f" the path has no slash, yet the
    // drive directory reads "C:/". With neither drive nor directory the result stays empty.
    const CStr expected = (!path.GetDirectory().IsEmpty() || path.GetDrive().IsEmpty())
                              ? path.GetDrive() + path.GetDirectory()
                              : path.GetDrive() + u"/";
    EXPECT_EQ(path.GetDriveDirectory().ToU16String(), expected.ToU16String());
    // Holds for paths that were split at both separators. The test of existing files keeps a
    // backslash inside a name, so it does not use this helper.
    for (const CStr* part : {&path.GetName(), &path.GetExtension(), &path.GetFileName()}) {
        EXPECT_EQ(part->Find(u'/'), -1);
        EXPECT_EQ(part->Find(u'\\'), -1);
    }
}

// Returns the stored record as raw bytes. A failed Write is reported with EXPECT, since the ASSERT
// macros can't be used in a function that returns a value.
std::string FileSpecBytes(CFileSpec& path) {
    auto os = OutStream();
    EXPECT_NE(path.Write(os), 0);
    return os.str();
}

// Fits the plain names used with it. The first test goes through CStr::FromFileSystem instead,
// because one of its names is not valid UTF-8.
CStr PathText(const std::filesystem::path& p) { return CStr::FromUtf8(p.string()); }

} // namespace

// Backslashes, outer spaces, tabs and undecodable bytes are ordinary characters in a file name on
// this system, so an exact match on disk has to win over the usual tidying.
TEST(FileSpec, AnExistingPathOfThisSystemIsTakenAsItStands) {
    const std::string folder = halden::test::FreshFolder().native();
    const CStr d = CStr::FromFileSystem(folder);
    struct Case {
        std::string name;       // the bytes of an existing file
        const char16_t* base;   // its parts
        const char16_t* extension;
    };
    // In the last case the byte E9 is no valid UTF-8 and becomes the lone surrogate DCE9 (DC00 +
    // E9). That keeps the byte recoverable, so ToFileSystem can give the same name back.
    const Case cases[] = {
        {"a\\b.smp", u"a\\b", u".smp"},
        {" lead.smp", u" lead", u".smp"},
        {"trail.smp ", u"trail", u".smp "},
        {"x\tab\t.smp", u"x\tab\t", u".smp"},
        {"caf\xE9.smp", u"caf\xDCE9", u".smp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file must exist before the CFileSpec is built, because the constructor's result
        // depends on it. Without the file, "a\b.smp" would be split at the backslash.
        halden::test::WriteFileText(folder + "/" + c.name, "x");
        const CFileSpec path(d + u"/" + CStr::FromFileSystem(c.name));
        EXPECT_EQ(path.GetPath().ToFileSystem(), folder + "/" + c.name);
        EXPECT_EQ(path.GetDirectory(), d + u"/");
        EXPECT_EQ(path.GetName(), CStr(c.base));
        EXPECT_EQ(path.GetExtension(), CStr(c.extension));
        EXPECT_TRUE(path.Exists());
    }
    // A text that names nothing is tidied as ever: folder names joined with
    // the older separator, stray spaces.
    EXPECT_EQ(CFileSpec(d + u"/Degas\\Degas.BIN").GetPath(), d + u"/Degas/Degas.BIN");
    EXPECT_EQ(CFileSpec(d + u"/new.smp  ").GetPath(), d + u"/new.smp");
    // Only "a\b.smp" was created above, so this close relative names nothing and its backslash
    // separates a folder from the file.
    EXPECT_EQ(CFileSpec(d + u"/a\\c.smp").GetFileName(), CStr(u"c.smp"));
}

TEST(FileSpec, ParsesPaths) {
    struct Case {
        const char16_t* text;
        Parts parts;
    };
    // Rules worth noting in these rows: a lone "C:" gains the root directory, "sub\f.smp" gains a
    // leading slash, a server name takes the place of the drive, and only the last dot starts the
    // extension, so "archive.tar.gz" gives "archive.tar" and ".gz". Dots in folder names don't
    // count.
    const Case cases[] = {
        {u"C:\\data\\run1.smp", {u"C:/data/run1.smp", u"C:", u"/data/", u"run1", u".smp", u"C:/data/", u"run1.smp"}},
        {u"C:/data/run1.smp", {u"C:/data/run1.smp", u"C:", u"/data/", u"run1", u".smp", u"C:/data/", u"run1.smp"}},
        {u"  /home/u/f.smp ", {u"/home/u/f.smp", u"", u"/home/u/", u"f", u".smp", u"/home/u/", u"f.smp"}},
        {u"C:\\data\\", {u"C:/data/", u"C:", u"/data/", u"", u"", u"C:/data/", u""}},
        {u"archive.tar.gz", {u"archive.tar.gz", u"", u"", u"archive.tar", u".gz", u"", u"archive.tar.gz"}},
        {u"f.smp", {u"f.smp", u"", u"", u"f", u".smp", u"", u"f.smp"}},
        {u"C:", {u"C:/", u"C:", u"/", u"", u"", u"C:/", u""}},
        {u"sub\\f.smp", {u"/sub/f.smp", u"", u"/sub/", u"f", u".smp", u"/sub/", u"f.smp"}},
        {u"\\\\srv\\share\\f.smp",
         {u"//srv/share/f.smp", u"//srv", u"/share/", u"f", u".smp", u"//srv/share/", u"f.smp"}},
        {u"//srv/share/f.smp",
         {u"//srv/share/f.smp", u"//srv", u"/share/", u"f", u".smp", u"//srv/share/", u"f.smp"}},
        {u"/", {u"/", u"", u"/", u"", u"", u"/", u""}},
        {u"/data/readme", {u"/data/readme", u"", u"/data/", u"readme", u"", u"/data/", u"readme"}},
        // A trailing dot belongs to the name here ("file." and "file" are two
        // files), so reading a stored path never renames it.
        {u"/data/file.", {u"/data/file.", u"", u"/data/", u"file.", u"", u"/data/", u"file."}},
        {u"/data/b..", {u"/data/b..", u"", u"/data/", u"b..", u"", u"/data/", u"b.."}},
        {u"/a.b/c.d/e", {u"/a.b/c.d/e", u"", u"/a.b/c.d/", u"e", u"", u"/a.b/c.d/", u"e"}},
        {u"/x/*.smp", {u"/x/*.smp", u"", u"/x/", u"*", u".smp", u"/x/", u"*.smp"}},
        {u"", {u"", u"", u"", u"", u"", u"", u""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStr(c.text).ToUtf8());
        const CFileSpec path(c.text);
        ExpectParts(path, c.parts);
        ExpectConsistent(path);
    }
    // The casts choose the overload, as a bare nullptr would fit both pointer types. A null text
    // gives an empty path.
    EXPECT_TRUE(CFileSpec(static_cast<const char16_t*>(nullptr)).IsEmpty());
    EXPECT_TRUE(CFileSpec(static_cast<const wchar_t*>(nullptr)).IsEmpty());
    EXPECT_EQ(CFileSpec(L"/w/x.y").GetPath().ToU16String(), u"/w/x.y");
    EXPECT_TRUE(CFileSpec(u"//srv/share/f.smp").IsNetworkPath());
}

TEST(FileSpec, SettersRebuildThePath) {
    // One object runs through all the steps below, so each expected path builds on the step before
    // it. Inserting, removing or reordering a step changes the expectations after it.
    CFileSpec path(u"C:\\Log\\log.txt");
    struct Step {
        const char* what;
        std::function<void(CFileSpec&)> apply;
        std::u16string path;
    };
    // The two base name setters differ: SetBaseName cuts "run.2" at the dot and gives "run", while
    // SetBaseNameFromPath keeps "v1.2" whole and the old extension follows it, giving "v1.2.q".
    // SetFileName replaces the extension too, so "report" leaves none. SetDirectory drops the mask
    // after the last slash, and SetDirectoryPath with "/home/u" also removes the drive "D:".
    const Step steps[] = {
        {"extension without dot", [](CFileSpec& s) { s.SetExtension(u"CPY"); }, u"C:/Log/log.CPY"},
        {"extension from a mask", [](CFileSpec& s) { s.SetExtension(u"*.SMP"); }, u"C:/Log/log.SMP"},
        {"base name with dot", [](CFileSpec& s) { s.SetBaseName(u"run.2"); }, u"C:/Log/run.SMP"},
        {"file name", [](CFileSpec& s) { s.SetFileName(u"data.bin"); }, u"C:/Log/data.bin"},
        {"file name without dot", [](CFileSpec& s) { s.SetFileName(u"report"); }, u"C:/Log/report"},
        {"extension", [](CFileSpec& s) { s.SetExtension(u".txt"); }, u"C:/Log/report.txt"},
        {"directory", [](CFileSpec& s) { s.SetDirectory(u"\\a\\b"); }, u"C:/a/b/report.txt"},
        {"directory from a mask", [](CFileSpec& s) { s.SetDirectory(u"/m/n/*.smp"); }, u"C:/m/n/report.txt"},
        {"drive", [](CFileSpec& s) { s.SetDrive(u"D:"); }, u"D:/m/n/report.txt"},
        {"drive and directory", [](CFileSpec& s) { s.SetDirectoryPath(u"/home/u"); }, u"/home/u/report.txt"},
        {"name from path", [](CFileSpec& s) { s.SetFileNameFromPath(u"x\\y\\z.q"); }, u"/home/u/z.q"},
        {"base from path", [](CFileSpec& s) { s.SetBaseNameFromPath(u"/p/v1.2"); }, u"/home/u/v1.2.q"},
        {"empty extension", [](CFileSpec& s) { s.SetExtension(u""); }, u"/home/u/v1.2"},
        {"empty directory", [](CFileSpec& s) { s.SetDirectory(u""); }, u"v1.2"},
        {"path", [](CFileSpec& s) { s.SetPath(u"C:\\d\\e.f"); }, u"C:/d/e.f"},
        {"empty directory under a drive", [](CFileSpec& s) { s.SetDirectory(u""); }, u"C:e.f"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply(path);
        EXPECT_EQ(path.GetPath().ToU16String(), step.path);
        ExpectConsistent(path);
    }
    // The last step left "C:e.f", so the slash here comes from GetDriveDirectory and not from the
    // path.
    EXPECT_EQ(path.GetDriveDirectory().ToU16String(), u"C:/");
    CFileSpec s2(u"/a/b.c");
    // The FromPath setters return the part they took, not the whole path. For the base name that
    // is everything after the last slash, dots included.
    EXPECT_EQ(s2.SetFileNameFromPath(u"/x/new.smp").ToU16String(), u"new.smp");
    EXPECT_EQ(s2.SetBaseNameFromPath(u"/x/n.a.b").ToU16String(), u"n.a.b");
    path.Clear();
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_TRUE(path.GetDrive().IsEmpty());
}

TEST(FileSpec, AssignmentAndEquality) {
    CFileSpec a(u"C:\\x\\A.SMP");
    CFileSpec b;
    b = a;
    EXPECT_TRUE(a == b);
    b.Assign(CFileSpec(u"/other/f.smp"));
    EXPECT_TRUE(a != b);
    // Assigning a text parses it, so this spelling with forward slashes equals the one with
    // backslashes that a was built from.
    b = CStr(u"C:/x/A.SMP");
    EXPECT_EQ(a, b);
    b = u"c:/x/a.smp";
    EXPECT_NE(a, b);   // case-sensitive
    CFileSpec c(a);
    EXPECT_EQ(c.GetDrive().ToU16String(), u"C:");
}

TEST(FileSpec, ExtensionsAndMasks) {
    // The comparison ignores case but needs the whole extension: ".SMPX" does not pass for ".smp".
    // The star of the mask plays no part.
    EXPECT_TRUE(CFileSpec(u"C:\\x\\A.SMP").HasExtensionOf(u"*.smp"));
    EXPECT_FALSE(CFileSpec(u"/x/A.SMPX").HasExtensionOf(u"*.smp"));
    EXPECT_TRUE(CFileSpec(u"/x/a.Thk").SameExtension(CFileSpec(u"b.THK")));

    // The pattern is itself a parsed path, so base name and extension are matched separately and
    // the folder of the tested file doesn't matter. Letter case is ignored, unlike in the equality
    // operators.
    const CFileSpec pattern(u"AB*.SMP");
    EXPECT_TRUE(CFileSpec(u"/d/abc.smp").MatchesName(pattern));
    EXPECT_TRUE(CFileSpec(u"/d/ab1.smp").MatchesName(pattern));
    EXPECT_TRUE(CFileSpec(u"/d/a.smp").MatchesName(pattern));   // the text ends before the prefix
    EXPECT_FALSE(CFileSpec(u"/d/xbc.smp").MatchesName(pattern));
    EXPECT_FALSE(CFileSpec(u"/d/abc.dat").MatchesName(pattern));
    EXPECT_TRUE(CFileSpec(u"/d/abc.smp").MatchesName(CFileSpec(u"AB**.SMP")));
    EXPECT_TRUE(CFileSpec(u"/d/anything.smp").MatchesName(CFileSpec(u"*.SMP")));
    EXPECT_TRUE(CFileSpec(u"/d/x.smp").MatchesName(CFileSpec(u"*.*")));
    EXPECT_TRUE(CFileSpec(u"/d/Run1.SMP").MatchesName(CFileSpec(u"run1.smp")));
    EXPECT_FALSE(CFileSpec(u"/d/run2.smp").MatchesName(CFileSpec(u"run1.smp")));
    EXPECT_FALSE(CFileSpec(u"/d/r?n.smp").MatchesName(CFileSpec(u"run.smp")));   // '?' is an ordinary character

    // HasWildcards counts '?' as well as '*', although MatchesName above treats '?' literally.
    EXPECT_TRUE(CFileSpec(u"/d/*.smp").HasWildcards());
    EXPECT_TRUE(CFileSpec(u"/d/x?.smp").HasWildcards());
    // A wildcard in the folder part leaves the root folder.
    EXPECT_EQ(CFileSpec(u"/d?/x.smp").GetPath().ToU16String(), u"/x.smp");
    EXPECT_FALSE(CFileSpec(u"/d/x.smp").HasWildcards());
}

TEST(FileSpec, ValidNames) {
    // A valid name here needs a rooted or server path, a base name and an extension, and no
    // wildcard. A drive letter fails on this system, as DriveExists also shows below.
    EXPECT_TRUE(CFileSpec(u"/data/run1.smp").IsValidName());
    EXPECT_TRUE(CFileSpec(u"//srv/share/f.smp").IsValidName());
    EXPECT_FALSE(CFileSpec(u"C:\\data\\run1.smp").IsValidName());
    EXPECT_FALSE(CFileSpec(u"run1.smp").IsValidName());
    EXPECT_FALSE(CFileSpec(u"/data/run1").IsValidName());
    EXPECT_FALSE(CFileSpec(u"/data/*.smp").IsValidName());
    EXPECT_TRUE(CFileSpec(u"/data/run1.smp").DriveExists());
    EXPECT_TRUE(CFileSpec(u"//srv/share/f.smp").DriveExists());
    EXPECT_FALSE(CFileSpec(u"C:\\data\\run1.smp").DriveExists());
}

TEST(FileSpec, ResolveAgainst) {
    struct Case {
        const char16_t* relative;
        const char16_t* base;
        const char16_t* resolved;
    };
    // The base gives its folder, not its file name: "../f.smp" against "/data/x/y.smp" starts in
    // /data/x and ends as "/data/f.smp". Surplus ".." steps stop at the root. An empty path takes
    // over the whole base, file name included, and "E:f.smp" keeps its own drive but takes the
    // base's directory.
    const Case cases[] = {
        {u"f.smp", u"D:\\data\\x.smp", u"D:/data/f.smp"},
        {u"f.smp", u"/data/x/y.smp", u"/data/x/f.smp"},
        {u"../f.smp", u"/data/x/y.smp", u"/data/f.smp"},
        {u"..\\..\\f.smp", u"/data/x/y.smp", u"/f.smp"},
        {u"../../../../f.smp", u"/data/x/y.smp", u"/f.smp"},
        {u"./f.smp", u"/data/x/y.smp", u"/data/x/f.smp"},
        {u"sub/f.smp", u"/data/y.smp", u"/data/sub/f.smp"},
        {u"../other/./f.smp", u"/data/x/y.smp", u"/data/other/f.smp"},
        {u"", u"/data/y.smp", u"/data/y.smp"},
        {u"E:f.smp", u"D:\\data\\x.smp", u"E:/data/f.smp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStr(c.relative).ToUtf8());
        CFileSpec path(c.relative);
        path.ResolveAgainst(CFileSpec(c.base));
        EXPECT_EQ(path.GetPath().ToU16String(), std::u16string(c.resolved));
        ExpectConsistent(path);
    }
}

TEST(FileSpec, StoredForm) {
    CFileSpec empty;
    // An empty path still takes a full record: two groups of E0 01 00 and a four-byte zero count.
    EXPECT_EQ(HexBytes(FileSpecBytes(empty)), "E0 01 00 E0 01 00 00 00 00 00");
    EXPECT_EQ(empty.GetSize(), 10u);

    CFileSpec path(u"/d/\u00E9.smp");
    const std::string bytes = FileSpecBytes(path);
    EXPECT_EQ(path.GetSize(), bytes.size());
    // The first six bytes equal those of the empty record; the seventh is the first one that
    // depends on the text.
    EXPECT_EQ(HexBytes(bytes.substr(0, 7)), "E0 01 00 E0 01 00 12");

    for (const std::string& record : {bytes, FileSpecBytes(empty)}) {
        // Starts with another path, so that reading the empty record has to clear what was there.
        CFileSpec back(u"/previous/x.y");
        // The extra "Z" stands for the data that follows in a real stream. Consumed must stop just
        // before it, or the next record would be read from the wrong place.
        auto is = InStream(record + "Z");
        EXPECT_NE(back.Read(is), 0);
        EXPECT_EQ(Consumed(is), static_cast<std::streamoff>(record.size()));
        CFileSpec expected;
        expected.SetPath(record == bytes ? CStr(u"/d/\u00E9.smp") : CStr());
        EXPECT_EQ(back.GetPath().ToU16String(), expected.GetPath().ToU16String());
    }
}

TEST(FileSpec, ReadsTheOlderFixedField) {
    // The older form has no marker: it is plain 8-bit text padded with zeros to a fixed size. Its
    // first byte here is 'C', not the E0 that opens the newer record.
    std::string field = "C:\\OLD\\A.SMP";
    field.resize(CFileSpec::kLegacyRecordSize, '\0');
    field[40] = 'j';   // bytes after the first zero are ignored
    CFileSpec path;
    // All 80 bytes are consumed though the text ends after 12, which leaves the stream at "next".
    auto is = InStream(field + "next");
    EXPECT_NE(path.Read(is), 0);
    EXPECT_EQ(Consumed(is), 80);
    EXPECT_EQ(path.GetPath().ToU16String(), u"C:/OLD/A.SMP");

    // A field that fills all 80 bytes has no zero: the text is all 80.
    const std::string full(80, 'a');
    CFileSpec longOne;
    auto is2 = InStream(full);
    EXPECT_NE(longOne.Read(is2), 0);
    EXPECT_EQ(longOne.GetPath().GetLength(), 80);
}

TEST(FileSpec, DamagedRecordsFailCleanly) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each record breaks off or goes wrong at a different stage: before the marker, inside it, in
    // the text, in a count far larger than the four bytes that follow, in an older field of 8
    // bytes instead of 80, and where the second marker should stand.
    const Case cases[] = {
        {"empty stream", std::string()},
        {"marker only", ToString({0xE0})},
        {"truncated text", ToString({0xE0, 1, 0, 0xE0, 1, 0, 8, 0, 0, 0, 'a', 0})},
        {"huge byte count", ToString({0xE0, 1, 0, 0xE0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 0, 'b', 0})},
        {"short older field", std::string("C:\\x.smp")},
        {"path record of an unknown form", ToString({0xE0, 1, 0, 1, 2})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-empty, so the check below proves that a failed read resets the path instead
        // of leaving the old one.
        CFileSpec path(u"/kept/until/read.smp");
        auto is = InStream(c.bytes);
        EXPECT_EQ(path.Read(is), 0);
        EXPECT_TRUE(path.IsEmpty());   // the defaults
    }
}

TEST(FileSpec, FileSystemOperations) {
    const auto folder = FreshFolder();
    const auto file = folder / "run1.smp";
    halden::test::WriteFileText(file, "data");
    halden::test::WriteFileText(folder / "noext", "data");

    const CFileSpec path(PathText(file));
    EXPECT_TRUE(path.Exists());
    EXPECT_TRUE(path.DirectoryExists());
    EXPECT_TRUE(path.IsWritable());
    // Zero means that no time could be had, as for the missing file below, so a large lower bound
    // proves that a real time came back.
    EXPECT_GT(path.GetLastWriteTime(), 1600000000);
    EXPECT_GT(path.GetDirectoryLastWriteTime(), 1600000000);

    // The file is there, but Exists also wants an extension. Folders and masks are refused in the
    // same way.
    EXPECT_FALSE(CFileSpec(PathText(folder / "noext")).Exists());   // no extension
    EXPECT_FALSE(CFileSpec(PathText(folder) + u"/").Exists());
    EXPECT_FALSE(CFileSpec(PathText(folder / "*.smp")).Exists());
    const CFileSpec missing(PathText(folder / "missing.smp"));
    EXPECT_FALSE(missing.Exists());
    EXPECT_EQ(missing.GetLastWriteTime(), 0);
    // A file that doesn't exist yet counts as writable when its folder is there. Further down, the
    // same question about a file in a missing folder gives false.
    EXPECT_TRUE(missing.IsWritable());
    EXPECT_FALSE(missing.Remove());
    // With every slash turned round the text names nothing as it stands, so it is tidied back into
    // the path of the real file.
    CStr windowsForm = PathText(file);
    windowsForm.ReplaceChar(u'/', u'\\');
    EXPECT_TRUE(CFileSpec(windowsForm).Exists());

    if (geteuid() != 0) {   // the superuser may write anything
        chmod(file.c_str(), 0444);
        EXPECT_FALSE(path.IsWritable());
        chmod(file.c_str(), 0644);
    }

    // CreateDirectory makes the folder that holds the path's file, here "a", and leaves x.smp
    // alone. A folder that is already there counts as success.
    CFileSpec sub(PathText(folder / "a" / "x.smp"));
    EXPECT_FALSE(sub.DirectoryExists());
    EXPECT_FALSE(CFileSpec(PathText(folder / "a" / "x.smp")).IsWritable());
    EXPECT_EQ(sub.GetDirectoryLastWriteTime(), 0);
    EXPECT_TRUE(sub.CreateDirectory());
    EXPECT_TRUE(sub.DirectoryExists());
    EXPECT_TRUE(sub.CreateDirectory());   // exists already
    // Both "b" and "b/c" are missing. This failure arrives as an exception, not as a false result,
    // so callers must be ready for it.
    const CFileSpec deep(PathText(folder / "b" / "c" / "x.smp"));
    EXPECT_THROW(deep.CreateDirectory(), std::filesystem::filesystem_error);   // one level only

    EXPECT_TRUE(path.Remove());
    EXPECT_FALSE(path.Exists());
    EXPECT_FALSE(path.Remove());
    EXPECT_FALSE(CFileSpec(u"C:\\x\\y.smp").Exists());
    EXPECT_FALSE(CFileSpec(u"C:\\x\\y.smp").DirectoryExists());
}

TEST(FileSpec, CompactPath) {
    // The path has 33 characters. A limit of 20 keeps the 9 of "/run1.smp", 3 dots and the first 8
    // of the folder. At 12 no folder text is left, at 8 the file name itself is cut to 5
    // characters and dots, and below 3 only dots remain.
    const CFileSpec path(u"/home/user/projects/data/run1.smp");
    EXPECT_EQ(path.GetCompactPath(100).ToU16String(), u"/home/user/projects/data/run1.smp");
    EXPECT_EQ(path.GetCompactPath(33).ToU16String(), u"/home/user/projects/data/run1.smp");
    EXPECT_EQ(path.GetCompactPath(20).ToU16String(), u"/home/us.../run1.smp");
    EXPECT_EQ(path.GetCompactPath(12).ToU16String(), u".../run1.smp");
    EXPECT_EQ(path.GetCompactPath(8).ToU16String(), u"run1....");
    EXPECT_EQ(path.GetCompactPath(2).ToU16String(), u"..");
    EXPECT_EQ(path.GetCompactPath(0).ToU16String(), u"");
    for (int n = 0; n < 40; ++n) {
        EXPECT_LE(path.GetCompactPath(n).GetLength(), n);
    }
    // A surrogate pair is never split.
    const CFileSpec emoji(u"/\U0001F600\U0001F600\U0001F600/f.smp");
    // Lengths count UTF-16 units, and each emoji takes two: 1 for the slash, 2 for the pair, 3
    // dots and 6 for "/f.smp" make exactly 12.
    EXPECT_EQ(emoji.GetCompactPath(12).ToU16String(), u"/\U0001F600.../f.smp");
}

TEST(FileSpecTable, RowsAppendRemoveResizeAndFillWithTheEmptyPath) {
    CFileSpecTable table;
    EXPECT_EQ(table.GetCount(), 0);
    // An index past the end is allowed even in an empty table and gives the template row.
    EXPECT_TRUE(table.GetAt(0).IsEmpty());
    ASSERT_TRUE(table.Append(CFileSpec(u"C:\\data\\run1.smp")));
    ASSERT_TRUE(table.Append(CFileSpec(u"/home/u/run2.smp")));
    ASSERT_TRUE(table.Append(CFileSpec(u"run3.smp")));
    ASSERT_EQ(table.GetCount(), 3);
    // Each row keeps its parts.
    EXPECT_EQ(table.GetAt(1).GetDirectory().ToU16String(), u"/home/u/");
    EXPECT_EQ(table.GetAt(1).GetFileName().ToU16String(), u"run2.smp");
    // Past the end: the template row, an empty path.
    EXPECT_TRUE(table.GetAt(3).IsEmpty());
    EXPECT_TRUE(table.GetAt(0xFFFF).IsEmpty());

    // Deleting closes the gap, so the later rows move down by one. Index 2 is then past the end
    // and the second Delete refuses it.
    ASSERT_TRUE(table.Delete(0));
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetAt(0).GetPath().ToU16String(), u"/home/u/run2.smp");
    EXPECT_EQ(table.GetAt(1).GetPath().ToU16String(), u"run3.smp");
    EXPECT_FALSE(table.Delete(2));

    // Growing adds empty paths; cutting keeps the first rows.
    EXPECT_EQ(table.SetSize(4), 4);
    EXPECT_EQ(table.GetAt(1).GetPath().ToU16String(), u"run3.smp");
    EXPECT_TRUE(table.GetAt(2).IsEmpty());
    EXPECT_TRUE(table.GetAt(3).IsEmpty());
    EXPECT_EQ(table.SetSize(1), 1);
    EXPECT_EQ(table.GetAt(0).GetPath().ToU16String(), u"/home/u/run2.smp");

    // Filling with the template row empties every row and keeps the count.
    ASSERT_TRUE(table.Append(CFileSpec(u"run4.smp")));
    table.SetDefaults();
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_TRUE(table.GetAt(0).IsEmpty());
    EXPECT_TRUE(table.GetAt(1).IsEmpty());

    table.RemoveAll();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_TRUE(table.GetAt(0).IsEmpty());

    // Copies are independent.
    ASSERT_TRUE(table.Append(CFileSpec(u"a.smp")));
    CFileSpecTable copy(table);
    // GetAt gives access to the row itself, so this changes the table in place. A copy sharing its
    // rows with the table would show "b.smp" as well.
    table.GetAt(0).SetPath(u"b.smp");
    EXPECT_EQ(copy.GetAt(0).GetPath().ToU16String(), u"a.smp");
}
