// The report destination record: its stored layout, the older versions,
// the defaults, copies and the secured-mode corrections.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "core/BinaryIO.h"
#include "core/Defaults.h"
#include "core/LogonAccess.h"
#include "core/OptionKeys.h"
#include "core/SettingsTestUtil.h"
#include "core/SystemLog.h"
#include "storage/FileSubsystem.h"
#include "storage/ReportDest.h"
#include "support/TestSupport.h"

namespace {

std::string RecordBytes(CDataContainer& record)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    EXPECT_NE(record.Write(os), 0);
    return os.str();
}

// Gives the bytes a file specification takes up inside a record. The expected layouts below are
// built from it, so they do not depend on the specification's own format.
std::string SpecRecord(const CFileSpec& spec)
{
    CFileSpec copy(spec);
    std::ostringstream os(std::ios::out | std::ios::binary);
    EXPECT_NE(copy.WriteData(os), 0);
    return os.str();
}

std::string U16(std::uint16_t v)
{
    std::string s;
    NBinaryIO::AppendU16(s, v);
    return s;
}

std::string CStrRecord(const CStr& text)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    EXPECT_TRUE(text.WriteBinary(os));
    return os.str();
}

class ReportDestTest : public ::testing::Test {
protected:
    // The option key, the user name, the access flag source and the settings live outside the test
    // object. Left set, they could change the kind or folder of destinations in later tests.
    void TearDown() override
    {
        ClearOptionKey(kOptionKeySecuredMode);
        SystemLogSetUserName(CStr());
        SetLogonAccessFlagSource(nullptr);
        settingstest::RemoveSettings();
    }
};

TEST_F(ReportDestTest, VersionSixLayoutAndRoundTrip)
{
    CReportDest dest(2, CFileSpec(u"/data/out/run.xls"), 1, 3, 1, 1);
    dest.SetExportItem(4);
    const std::string bytes = RecordBytes(dest);
    const std::string spec = SpecRecord(CFileSpec(u"/data/out/run.xls"));
    const std::string expected =
        std::string(1, '\x06') + U16(1) + U16(2) + U16(3) + spec + U16(1) + U16(1) + U16(4);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(dest.GetSize(), bytes.size());
    // The 1 is the version byte and the 12 are six 16-bit fields.
    EXPECT_EQ(dest.GetSize(), 1 + CFileSpec(u"/data/out/run.xls").GetSize() + 12);

    CReportDest back(0, CFileSpec(), 0, 1, 0, 0);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    EXPECT_NE(back.Read(is), 0);
    EXPECT_TRUE(back == dest);
    EXPECT_EQ(back.GetReportFlag(), 1);
    EXPECT_EQ(back.GetKind(), 2);
    EXPECT_EQ(back.GetCopies(), 3);
    EXPECT_EQ(back.GetFileSpec().GetPath(), CStr(u"/data/out/run.xls"));
    EXPECT_EQ(back.GetExportFlag(), 1);
    EXPECT_EQ(back.GetFormat(), 1);
    EXPECT_EQ(back.GetExportItem(), 4);
}

TEST_F(ReportDestTest, ConstructorDefaultsAndCopies)
{
    // An empty file specification is replaced by the constructor with *.rep, while a given one is
    // kept. SetDefaults() further down uses *.RPT instead, so the two ways to a default object
    // differ in path.
    const CReportDest fresh(0, CFileSpec(), 1, 1, 0, 1);
    EXPECT_EQ(fresh.GetFileSpec().GetFileName(), CStr(u"*.rep"));
    EXPECT_EQ(fresh.GetExportItem(), 0);
    const CReportDest named(1, CFileSpec(u"/tmp/a.txt"), 0, 2, 3, 0);
    EXPECT_EQ(named.GetFileSpec().GetFileName(), CStr(u"a.txt"));

    CReportDest dest(1, CFileSpec(u"/tmp/a.txt"), 0, 2, 3, 0);
    dest.SetDefaults();
    EXPECT_EQ(dest.GetFileSpec().GetPath(), CStr(u"*.RPT"));
    EXPECT_EQ(dest.GetKind(), 0);
    EXPECT_EQ(dest.GetCopies(), 1);
    EXPECT_EQ(dest.GetReportFlag(), 0);
    EXPECT_EQ(dest.GetExportFlag(), 0);
    EXPECT_EQ(dest.GetFormat(), 0);

    CReportDest source(2, CFileSpec(u"/x/y.pdf"), 1, 5, 2, 1);
    source.SetExportItem(7);
    // The snapshot shows what a copy leaves behind: copy construction and assignment take over the
    // values, but both copies count 0 snapshots, and they still compare equal to the source.
    source.PushSnapshot();
    CReportDest copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_EQ(copy.GetSnapshotCount(), 0u);
    CReportDest assigned(0, CFileSpec(), 1, 1, 0, 1);
    assigned = source;
    EXPECT_TRUE(assigned == source);
    EXPECT_EQ(assigned.GetSnapshotCount(), 0u);
    source.ClearSnapshots();

    // The path text form.
    assigned.SetFileSpecText(CStr(u"/r/s.TXT"));
    EXPECT_EQ(assigned.GetFileSpec().GetPath(), CStr(u"/r/s.TXT"));
}

// Reads the bytes (version byte first) into a destination that starts as
// given; answers the read's result.
WORD ReadInto(CReportDest& dest, const std::string& bytes, std::istringstream* pRest = nullptr)
{
    // The fuzz target's first byte chooses the secured mode and the user.
    static int s_nSeed = 0;
    // This byte goes into the fuzz seed alone, not into the read. Bit 0 repeats the current
    // secured mode; bit 1 alternates from call to call: clear on the first call, set on the
    // second.
    const char mode = static_cast<char>((IsOptionKeyOn(kOptionKeySecuredMode) ? 1 : 0) | (s_nSeed % 2 ? 2 : 0));
    halden::test::OfferFuzzSeed("report_dest_" + std::to_string(++s_nSeed), std::string(1, mode) + bytes);
    std::istringstream local(bytes, std::ios::in | std::ios::binary);
    std::istringstream& is = pRest ? *pRest : local;
    // A caller that passes a stream gets it back positioned after the record and can check what
    // was left unread.
    if (pRest)
        is.str(bytes);
    return dest.Read(is);
}

TEST_F(ReportDestTest, OlderVersions)
{
    const std::string spec = SpecRecord(CFileSpec(u"/old/file.rep"));
    // Versions 2 and 4 end with the file specification, version 5 adds export flag and format,
    // version 6 the export item. Those of the three that a record lacks keep their value from
    // before the read: the version 5 row sets format 3 but leaves item 9. Version 1 has no copies
    // field, and its report flag comes out as 0 for both 0xFF and 0x01.
    struct SCase {
        const char* name;
        std::string bytes;
        WORD reportFlag, kind, copies, exportFlag, format, exportItem;
    };
    // The destination read into starts with export flag 1, format 2, item 9.
    const SCase cases[] = {
        {"v1 first byte 0xFF", std::string(1, '\x01') + '\xFF' + U16(1) + spec, 0, 1, 1, 1, 2, 9},
        {"v1 first byte 0x01", std::string(1, '\x01') + '\x01' + U16(2) + spec, 0, 2, 1, 1, 2, 9},
        {"v2", std::string(1, '\x02') + U16(1) + U16(1) + U16(4) + spec, 1, 1, 4, 1, 2, 9},
        {"v4 keeps format 2", std::string(1, '\x04') + U16(1) + U16(2) + U16(3) + spec, 1, 2, 3, 1, 2, 9},
        {"v5", std::string(1, '\x05') + U16(0) + U16(1) + U16(2) + spec + U16(0) + U16(3), 0, 1, 2, 0, 3, 9},
        {"v6", std::string(1, '\x06') + U16(1) + U16(0) + U16(1) + spec + U16(0) + U16(5) + U16(2), 1, 0, 1, 0,
         5, 2},
    };
    for (const SCase& c : cases) {
        CReportDest dest(0, CFileSpec(), 1, 1, 2, 1);
        dest.SetExportItem(9);
        EXPECT_NE(ReadInto(dest, c.bytes), 0) << c.name;
        EXPECT_EQ(dest.GetVersion(), static_cast<BYTE>(c.bytes[0])) << c.name;
        EXPECT_EQ(dest.GetReportFlag(), c.reportFlag) << c.name;
        EXPECT_EQ(dest.GetKind(), c.kind) << c.name;
        EXPECT_EQ(dest.GetCopies(), c.copies) << c.name;
        EXPECT_EQ(dest.GetExportFlag(), c.exportFlag) << c.name;
        EXPECT_EQ(dest.GetFormat(), c.format) << c.name;
        EXPECT_EQ(dest.GetExportItem(), c.exportItem) << c.name;
        EXPECT_EQ(dest.GetFileSpec().GetPath(), CStr(u"/old/file.rep")) << c.name;
    }
}

TEST_F(ReportDestTest, VersionThreeSkipsItsText)
{
    // Version 3 has one more text after the file specification. The read must go past it, or
    // whatever follows the record in the stream would be read from the wrong place. TAIL plays the
    // part of that following data.
    const std::string bytes = std::string(1, '\x03') + U16(1) + U16(2) + U16(2) +
                              SpecRecord(CFileSpec(u"/v3/a.rep")) + CStrRecord(CStr(u"old printer name")) + "TAIL";
    CReportDest dest(0, CFileSpec(), 0, 1, 0, 0);
    std::istringstream is;
    EXPECT_NE(ReadInto(dest, bytes, &is), 0);
    EXPECT_EQ(dest.GetReportFlag(), 1);
    EXPECT_EQ(dest.GetKind(), 2);
    EXPECT_EQ(dest.GetCopies(), 2);
    EXPECT_EQ(dest.GetFileSpec().GetPath(), CStr(u"/v3/a.rep"));
    std::string rest;
    is >> rest;
    EXPECT_EQ(rest, "TAIL");
}

TEST_F(ReportDestTest, RefusedAndDamagedRecordsLeaveTheDefaults)
{
    const std::string spec = SpecRecord(CFileSpec(u"/d/e.rep"));
    const std::string v6 = std::string(1, '\x06') + U16(1) + U16(2) + U16(4) + spec + U16(1) + U16(2) + U16(3);
    // The body of the first row is a complete version 6 record, so the version byte alone causes
    // the refusal. In the last row 1 + 3 * 2 = 7 bytes cover version, report flag, kind and
    // copies, so a cut at 8 leaves one byte of the file specification.
    const std::string cases[] = {
        std::string(1, '\x07') + v6.substr(1),   // a newer version
        std::string(1, '\x00'),                  // no data
        std::string(),                           // no version byte
        v6.substr(0, v6.size() - 1),             // cut in the export item
        v6.substr(0, 8),                         // cut in the file specification
    };
    for (const std::string& bytes : cases) {
        // None of the starting values checked below is a default, so neither they nor numbers from
        // the record may survive: with just the last byte missing, the record still holds kind 2
        // and copies 4, yet the object ends with kind 0 and copies 1.
        CReportDest dest(2, CFileSpec(u"/keep/me.pdf"), 1, 3, 2, 1);
        EXPECT_EQ(ReadInto(dest, bytes), 0) << bytes.size();
        EXPECT_EQ(dest.GetKind(), 0) << bytes.size();
        EXPECT_EQ(dest.GetCopies(), 1) << bytes.size();
        EXPECT_EQ(dest.GetFileSpec().GetPath(), CStr(u"*.RPT")) << bytes.size();
        EXPECT_EQ(dest.GetReportFlag(), 0) << bytes.size();
        EXPECT_EQ(dest.GetFormat(), 0) << bytes.size();
    }
}

WORD RestrictedUser()
{
    return 0;
}
WORD FullUser()
{
    return 1;
}

TEST_F(ReportDestTest, SecuredModeCorrections)
{
    const std::string spec = SpecRecord(CFileSpec(u"/d/e.rep"));
    const std::string kind3 = std::string(1, '\x06') + U16(1) + U16(3) + U16(1) + spec + U16(0) + U16(0) + U16(0);

    // Option key 9 off: a stored kind 3 stays.
    CReportDest dest(0, CFileSpec(), 1, 1, 0, 1);
    EXPECT_NE(ReadInto(dest, kind3), 0);
    EXPECT_EQ(dest.GetKind(), 3);
    EXPECT_EQ(dest.GetFileSpec().GetPath(), CStr(u"/d/e.rep"));

    // On: it becomes the screen (no file subsystem: the folder stays).
    SetOptionKey(kOptionKeySecuredMode);
    EXPECT_NE(ReadInto(dest, kind3), 0);
    EXPECT_EQ(dest.GetKind(), 0);
    EXPECT_EQ(dest.GetFileSpec().GetPath(), CStr(u"/d/e.rep"));

    // A logged-on user whose access flag is 0 gets the screen for a file;
    // printing stays. Without a logged-on user, or for a full user, the
    // file stays.
    struct SCase {
        const char16_t* user;
        LogonAccessFlagSource source;
        WORD kind;
        WORD expected;
    };
    const SCase cases[] = {
        {u"lab", RestrictedUser, 2, 0}, {u"lab", RestrictedUser, 1, 1}, {u"lab", FullUser, 2, 2},
        {u"", RestrictedUser, 2, 2},    {u"lab", nullptr, 2, 2},
    };
    // The key is still on here. User and source are set before the object is built, because the
    // constructor already applies the correction. With no source, as in the last row, kind 2
    // stays.
    for (const SCase& c : cases) {
        SystemLogSetUserName(CStr(c.user));
        SetLogonAccessFlagSource(c.source);
        CReportDest built(c.kind, CFileSpec(u"/x/y.rep"), 1, 1, 0, 1);
        EXPECT_EQ(built.GetKind(), c.expected) << c.kind;
        CReportDest assigned(0, CFileSpec(), 1, 1, 0, 1);
        // The key is off just while loose is built, so that loose keeps kind 2 for the restricted
        // user. With the key on again the assignment has to correct it to 0; had the key stayed
        // on, loose would already be 0 and the check would say nothing about the assignment.
        ClearOptionKey(kOptionKeySecuredMode);
        CReportDest loose(c.kind, CFileSpec(u"/x/y.rep"), 1, 1, 0, 1);
        SetOptionKey(kOptionKeySecuredMode);
        assigned = loose;
        EXPECT_EQ(assigned.GetKind(), c.expected) << c.kind;
    }
}

TEST_F(ReportDestTest, SecuredModeWritesIntoTheExportFolder)
{
    settingstest::WriteSettings("[private]\n");
    CDefaults defaults;
    settingstest::CPostWatch posts;
    // The destination is not handed this object but finds the export folder through it, so it has
    // to exist while the text is set.
    CFileSubsystem files(CStr(u"Model"));
    const std::filesystem::path exportFolder = halden::test::HomeFolder() / "exports";
    std::filesystem::create_directories(exportFolder);
    files.GetExportLocation()->SetFolder(CStr((exportFolder.u16string() + u"/")));
    const CStr folder = files.GetExportLocation()->GetFolder();
    ASSERT_FALSE(folder.IsEmpty());

    // Built with the key off, so the given folder stays. The same text set again with the key on
    // has just its folder replaced; the name with its space and the upper-case extension are kept.
    CReportDest dest(2, CFileSpec(u"/elsewhere/run 5.PDF"), 1, 1, 2, 1);
    EXPECT_EQ(dest.GetFileSpec().GetDriveDirectory(), CStr(u"/elsewhere/"));
    SetOptionKey(kOptionKeySecuredMode);
    dest.SetFileSpecText(CStr(u"/elsewhere/run 5.PDF"));
    EXPECT_EQ(dest.GetFileSpec().GetDriveDirectory(), folder);
    EXPECT_EQ(dest.GetFileSpec().GetName(), CStr(u"run 5"));
    EXPECT_EQ(dest.GetFileSpec().GetExtension(), CStr(u".PDF"));
    EXPECT_EQ(dest.GetKind(), 2);
}

TEST_F(ReportDestTest, EditorsComeFromTheRegisteredCreators)
{
    CReportDest dest(0, CFileSpec(), 1, 1, 0, 1);
    EXPECT_EQ(dest.AttachToForm(nullptr), nullptr);
    EXPECT_EQ(dest.AttachExportToForm(nullptr), nullptr);
    // Static, so that the lambdas below can use them without a capture.
    static CReportDest* s_pSeen = nullptr;
    static int s_nWhich = 0;
    // The first creator serves AttachToForm(), the second AttachExportToForm(). s_nWhich tells
    // which of them ran, and s_pSeen that the destination passed itself.
    SetReportDestEditorCreators(
        [](CZVBaseView*, CReportDest* p) -> CSubEditor* {
            s_pSeen = p;
            s_nWhich = 1;
            return nullptr;
        },
        [](CZVBaseView*, CReportDest* p) -> CSubEditor* {
            s_pSeen = p;
            s_nWhich = 2;
            return nullptr;
        });
    (void)dest.AttachExportToForm(nullptr);
    EXPECT_EQ(s_pSeen, &dest);
    EXPECT_EQ(s_nWhich, 2);
    (void)dest.AttachToForm(nullptr);
    EXPECT_EQ(s_nWhich, 1);
    // TearDown() does not reset the creators, so they are taken out here; otherwise they would
    // stay registered after this test.
    SetReportDestEditorCreators(nullptr, nullptr);
}

} // namespace
