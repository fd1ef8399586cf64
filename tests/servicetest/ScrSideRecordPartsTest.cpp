// The conditions and report options of a service test keep their script
// and report list in side records: older records with the content inline,
// the move into a side record, one side record per part however often it
// is written, the old records kept when no side record can be made, loads
// from other files, stand-alone files with their attributes, and a writer
// stopped at any write leaving a part that names a whole side record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "scripts/ScrAnlStep.h"
#include "scripts/ScrInstrumentKind.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrFileTestUtil.h"
#include "servicetest/ScrReportOpt.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/Segment.h"
#include "storage/SubsetFile.h"
#include "storage/SubsetFileIO.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using scrfiletest::SpecOf;

// The test file: a root part that writes its nested parts.
class CRoot : public CCoordSubset {
public:
    // The access kind is a parameter so that a test can open a finished file again for reading
    // only.
    CRoot(CFileManager* pManager, const fs::path& path, LONG kind = Hub::ACCESS_WRITE)
        : CCoordSubset(pManager, SpecOf(path), kind, false)
    {
        AttachToFile();
    }
    WORD GetCode() const override { return 1050; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream& os) override { return os.good() ? 1 : 0; }
    // Nested parts are written after the root's own record, and one failing part makes the whole
    // save fail. Parts constructed on the root are its children, so the tests save them through
    // root.SaveToFile.
    WORD WriteParts(CSubsetFile* pFile) override
    {
        if (CCoordSubset::WriteParts(pFile) == 0)
            return 0;
        for (CCoordSubset* child : GetChildren())
            if (child->WriteParts(pFile) == 0)
                return 0;
        return 1;
    }
};

// A record written as it stands after a chosen version byte.
class CRawRecord : public CFileZVI {
public:
    // Lets a test put a record of any code and version into a file, including layouts that the
    // present classes no longer write.
    CRawRecord(Hub* pHub, WORD code, BYTE version, std::string bytes)
        : CFileZVI(pHub), m_wCode(code), m_byVersion(version), m_Bytes(std::move(bytes))
    {
    }
    WORD GetCode() const override { return m_wCode; }
    BYTE GetCurrentVersion() const override { return m_byVersion; }
    void SetDefaults() override {}
    // The version byte comes on top of the given bytes, hence the added 1.
    DWORD GetSize() const override { return 1u + DWORD(m_Bytes.size()); }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream& os) override { return NBinaryIO::WriteBytes(os, m_Bytes.data(), m_Bytes.size()); }

private:
    WORD m_wCode;
    BYTE m_byVersion;
    std::string m_Bytes;
};

// A report of the list: u8 output flag and a u16 marker.
class CMarkerRpt : public CScrRpt {
public:
    std::unique_ptr<CScrRpt> Clone() const override { return std::make_unique<CMarkerRpt>(*this); }
    short GetKindCode() const override { return KIND_DATA; }
    CStr GetTitle() const override { return CStr(u"Data"); }
    CReportDataItemBase* AddSettingsTable(CReportTypeData&, CReportModel&, CReportDataItemBase* pAfter) override
    {
        return pAfter;
    }
    CWnd* CreateView(CWnd*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, CScrRecordDataRegistry*,
                     CScrCollectedData*, CSampleLog*) override
    {
        return nullptr;
    }
    CReportDataItemBase* AddResults(CReportTypeData&, CReportModel&, CReportDataItemBase* pAfter,
                                    CScrRecordDataRegistry*, CScrCollectedData*, CSampleLog*, bool) override
    {
        return pAfter;
    }
    bool AnyItemShown(CScrCollectedData*) override { return true; }
    void SetDefaults() override { m_wMarker = 0; }
    // One byte for the version, one for the output flag and two for the marker.
    DWORD GetSize() const override { return 4; }
    WORD ReadData(std::istream& is) override
    {
        // Reads in the order WriteData writes, and stops at the first value that fails, so a
        // record cut short gives 0.
        return NBinaryIO::ReadU8(is, m_bOutput) && NBinaryIO::ReadU16(is, m_wMarker) ? 1 : 0;
    }
    WORD WriteData(std::ostream& os) override
    {
        return NBinaryIO::WriteU8(os, m_bOutput) && NBinaryIO::WriteU16(os, m_wMarker) ? 1 : 0;
    }
    // Tells the reports of a list apart after reading, as kind and title are the same for all of
    // them.
    WORD m_wMarker = 0;
};

// Gives a title field of exactly 41 bytes: "Leak test" is followed by 32 zero bytes, and a longer
// text would be cut.
std::string Narrow41(const std::string& text)
{
    std::string bytes = text;
    bytes.resize(41, '\0');
    return bytes;
}

// Returns the bytes an object writes as a record, so that they can be placed inside another record
// or a side record. The check is non-fatal because the function returns a value.
std::string RecordOf(CDataContainer& content)
{
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(content.Write(os), 0);
    return os.str();
}

// A script of `steps` repeat ends.
void FillScript(CScrAnlScript& script, WORD steps)
{
    // Makes the call set the number of steps instead of adding to it, so a script can be refilled
    // with 5 steps or emptied with 0.
    script.Clear();
    for (WORD i = 0; i < steps; ++i)
        ASSERT_TRUE(script.InsertStep(std::unique_ptr<CScrAnlStep>(CreateRepeatStopStep(CScrAnlStep::TYPE_REPEAT_STOP)),
                                      i));
}

// Side records are recognized by their codes, which start at 3100; the codes of the ordinary parts
// used here lie below that.
std::vector<WORD> SideCodes(CSubsetFile& file)
{
    std::vector<WORD> codes;
    for (WORD code : file.GetCodes())
        if (code >= 3100)
            codes.push_back(code);
    return codes;
}

class ScrSideRecordParts : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallHaldenScriptKind();
        // Cleared before registering, so that a kind left from elsewhere in the test program
        // cannot get in the way of the marker report.
        ClearScrRptKinds();
        // Reading a report list has to create its reports by kind. This maker is what turns a
        // stored data report into a CMarkerRpt, and the cast in the version-2 test depends on it.
        ASSERT_TRUE(RegisterScrRptKind(CScrRpt::KIND_DATA,
                                       [](int) -> std::unique_ptr<CScrRpt> { return std::make_unique<CMarkerRpt>(); }));
        NScrCollected::RegisterServiceTestFiles();
        m_Folder = halden::test::FreshFolder();
    }
    void TearDown() override
    {
        // Thresholds, report kinds and step prototypes outlive the fixture, so they are put back
        // for whichever test runs next.
        ClearSegmentThresholds();
        ClearScrRptKinds();
        GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER).ReleasePrototypes();
    }
    fs::path m_Folder;
};

TEST_F(ScrSideRecordParts, DataCodesByInstrumentKind)
{
    CFileManager manager(CStr(u"HALDEN-1"), false);
    CRoot root(&manager, m_Folder / "codes.SVT");
    // Just kind 1 has codes of its own; 2 and -1, which are not known kinds, get those of kind 0.
    // The file holds no such parts, so the titles are the defaults.
    for (int kind : {0, 1, 2, -1}) {
        CScrAnalysisCond conditions(kind, &root);
        CScrReportOpt options(kind, &root);
        EXPECT_EQ(conditions.GetCode(), kind == 1 ? 1621 : 1052) << kind;
        EXPECT_EQ(options.GetCode(), kind == 1 ? 1622 : 1053) << kind;
        EXPECT_EQ(conditions.GetTitle(), CStr(u"Script Test Conditions"));
        EXPECT_EQ(options.GetTitle(), CStr(u"Script Test Report Options"));
    }
}

// A version-1 record with the script inline reads it; the next write moves
// the script into a side record from 3100 and writes 1 + title + 2 bytes;
// writing again leaves one side record.
TEST_F(ScrSideRecordParts, AnInlineScriptMovesIntoASideRecord)
{
    const fs::path path = m_Folder / "older.SVT";
    CScrAnlScript script(0);
    FillScript(script, 3);
    {
        CFileManager manager(CStr(u"HALDEN-1"), false);
        CRoot root(&manager, path);
        // Saved once so that the file exists before a record is written into it directly.
        ASSERT_NE(root.SaveToFile(CFileSpec()), 0);
        // The old layout: the 41-byte title followed at once by the script's complete record, with
        // no side-record code.
        CRawRecord older(&manager, 1052, 1, Narrow41("Leak test") + RecordOf(script));
        ASSERT_NE(root.GetSubsetFile()->WriteSubset(older), 0);
        halden::test::OfferFuzzSeed("conditions_v1.bin", std::string("\x04\x01", 2) + Narrow41("Leak test") + RecordOf(script));
    }
    CFileManager manager(CStr(u"HALDEN-1"), false);
    CRoot root(&manager, path);
    // Made on the root, the part reads its record in the constructor, so the checks below need no
    // separate read.
    CScrAnalysisCond conditions(0, &root);
    ASSERT_TRUE(conditions.IsValid());
    EXPECT_EQ(conditions.GetVersion(), 1);
    EXPECT_EQ(conditions.GetTitle(), CStr(u"Leak test"));
    EXPECT_EQ(conditions.GetScript().GetStepCount(), 3);
    // Code 0 means that the part has no side record yet.
    EXPECT_EQ(conditions.GetSideRecordCode(), 0);

    CSubsetFile& file = *root.GetSubsetFile();
    ASSERT_NE(root.SaveToFile(CFileSpec()), 0);
    const WORD first = conditions.GetSideRecordCode();
    EXPECT_GE(first, 3100);
    EXPECT_EQ(SideCodes(file), std::vector<WORD>{first});
    EXPECT_EQ(conditions.GetSize(), 1u + CStr(u"Leak test").GetStreamSize() + 2u);
    // The size stored in the file matches the short layout, which shows that the script is no
    // longer in the part's own record.
    EXPECT_EQ(file.GetRecordSize(1052), LONG(conditions.GetSize()));
    FillScript(conditions.GetScript(), 5);
    ASSERT_NE(root.SaveToFile(CFileSpec()), 0);
    ASSERT_NE(root.SaveToFile(CFileSpec()), 0);
    // Compared with the part's current code and not with the first one, since a later write may
    // use another. What matters is that a single side record is left and that the part names it.
    EXPECT_EQ(SideCodes(file), std::vector<WORD>{conditions.GetSideRecordCode()});

    // A second part on the same root reads what is stored, independent of the first one's memory.
    CScrAnalysisCond again(0, &root);
    EXPECT_EQ(again.GetVersion(), 3);
    EXPECT_EQ(again.GetScript().GetStepCount(), 5);
    EXPECT_EQ(again.GetSideRecordCode(), conditions.GetSideRecordCode());
}

// A record whose inline script does not read fails and gives the defaults.
TEST_F(ScrSideRecordParts, AnInlineScriptThatDoesNotReadFailsThePart)
{
    const fs::path path = m_Folder / "broken.SVT";
    CFileManager manager(CStr(u"HALDEN-1"), false);
    CRoot root(&manager, path);
    ASSERT_NE(root.SaveToFile(CFileSpec()), 0);
    CScrAnlScript script(0);
    FillScript(script, 2);
    std::string inline_ = RecordOf(script);
    // With its last byte gone, the final step cannot be read completely, while the title in front
    // of it is still whole.
    inline_.resize(inline_.size() - 1);
    CRawRecord older(&manager, 1052, 1, Narrow41("Broken") + inline_);
    ASSERT_NE(root.GetSubsetFile()->WriteSubset(older), 0);
    CScrAnalysisCond conditions(0, &root);
    // The constructor has already tried to read; the call is repeated here to see its result.
    EXPECT_EQ(conditions.ReadParts(root.GetSubsetFile()), 0);
    // The title "Broken" was readable but must not survive: a part that fails is reset as a whole,
    // so it cannot show a stored title over an empty script.
    EXPECT_EQ(conditions.GetTitle(), CStr(u"Script Test Conditions"));
    EXPECT_EQ(conditions.GetScript().GetStepCount(), 0);
}

// A version-2 options record: a 41-character narrow title and the code of
// the side record holding the list.
TEST_F(ScrSideRecordParts, AVersion2OptionsRecordNamesItsSideRecord)
{
    const fs::path path = m_Folder / "options.SVT";
    CFileManager manager(CStr(u"HALDEN-1"), false);
    CRoot root(&manager, path);
    ASSERT_NE(root.SaveToFile(CFileSpec()), 0);
    CScrRptList list(0);
    for (WORD marker : {7, 8}) {
        auto p = std::make_unique<CMarkerRpt>();
        p->m_wMarker = marker;
        // Moved into a base-class pointer because InsertAt takes a variable of that type.
        std::unique_ptr<CScrRpt> q = std::move(p);
        ASSERT_TRUE(list.InsertAt(q, list.GetCount()));
    }
    CSubsetFile& file = *root.GetSubsetFile();
    WORD code = 0;
    {
        // Stands in for the options part as the owner of the side record: it has the same code,
        // 1053, and no content.
        CRawRecord holder(&manager, 1053, 1, std::string());
        auto segment = file.CreateSideRecord(&holder, 1100);
        ASSERT_TRUE(segment->IsOK());
        const std::string bytes = RecordOf(list);
        ASSERT_TRUE(segment->Write(bytes.data(), WORD(bytes.size())).IsOK());
        // The code is noted while the segment is still open, since the options record written
        // below has to name it.
        code = segment->GetCode();
        segment->Close();
        ASSERT_TRUE(file.FlushAndRewind());
    }
    // Fills the field to its last character, so the title has no zero byte behind it and must
    // still come back with all 41 characters.
    const std::string title(41, 'T');
    std::string record = title;
    // The record is thus 43 bytes long, the title and a two-byte code, plus its version byte.
    NBinaryIO::AppendU16(record, code);
    CRawRecord older(&manager, 1053, 2, record);
    ASSERT_NE(file.WriteSubset(older), 0);
    halden::test::OfferFuzzSeed("options_v2.bin", std::string("\x05\x02", 2) + record);

    CScrReportOpt options(0, &root);
    EXPECT_EQ(options.GetVersion(), 2);
    EXPECT_EQ(options.GetTitle(), CStr::FromUtf8(title));
    EXPECT_EQ(options.GetSideRecordCode(), code);
    ASSERT_EQ(options.GetReportList().GetCount(), 2);
    // The second report carrying marker 8 shows that both the content and the order of the list
    // were kept.
    EXPECT_EQ(static_cast<CMarkerRpt*>(options.GetReportList().GetAt(1))->m_wMarker, 8);
    // A side record that is not there fails the read.
    ASSERT_TRUE(file.FreeSideRecord(code));
    EXPECT_EQ(options.ReadParts(&file), 0);
}

// Without a side record to write into, nothing is written: the part's
// record and its side record stay readable.
TEST_F(ScrSideRecordParts, NoSideRecordLeavesTheOldRecords)
{
    const fs::path path = m_Folder / "full.SVT";
    // Declared outside the block so that the code can be compared again after the file is
    // reopened.
    WORD kept = 0;
    {
        CFileManager manager(CStr(u"HALDEN-1"), false);
        CRoot root(&manager, path);
        CScrAnalysisCond conditions(0, &root);
        conditions.SetTitle(CStr(u"Kept"));
        FillScript(conditions.GetScript(), 2);
        ASSERT_NE(root.SaveToFile(CFileSpec()), 0);
        kept = conditions.GetSideRecordCode();
        // Every other side-record code taken.
        CSubsetFile& file = *root.GetSubsetFile();
        // The loop ends at the first refusal; 400 is an upper limit that keeps it from running on
        // if no refusal came.
        for (int i = 0; i < 400; ++i) {
            auto segment = file.CreateSideRecord(&root, 1100);
            if (!segment->IsOK())
                break;
            segment->Close();
        }
        ASSERT_TRUE(file.FlushAndRewind());
        conditions.SetTitle(CStr(u"Lost"));
        FillScript(conditions.GetScript(), 4);
        // Writing has to find a new side record before it gives up the old one. With every code
        // taken it fails, and the part goes on naming the record it had.
        EXPECT_EQ(conditions.WriteParts(&file), 0);
        EXPECT_EQ(conditions.GetSideRecordCode(), kept);
        // Read afresh from the file: the title and the script must both be the old ones, not a new
        // title over the old script.
        CScrAnalysisCond stored(0, &root);
        EXPECT_EQ(stored.GetTitle(), CStr(u"Kept"));
        EXPECT_EQ(stored.GetScript().GetStepCount(), 2);
    }
    // Read-only: the same.
    CFileManager manager(CStr(u"HALDEN-1"), false);
    // The second way to have no side record: the file is open for reading, so none can be created.
    CRoot root(&manager, path, Hub::ACCESS_READ);
    CScrAnalysisCond conditions(0, &root);
    ASSERT_EQ(conditions.GetTitle(), CStr(u"Kept"));
    conditions.SetTitle(CStr(u"Lost"));
    EXPECT_EQ(conditions.WriteParts(root.GetSubsetFile()), 0);
    CScrAnalysisCond stored(0, &root);
    EXPECT_EQ(stored.GetTitle(), CStr(u"Kept"));
    EXPECT_EQ(stored.GetScript().GetStepCount(), 2);
    // The stored record still names the code noted in the first block, so neither failed write
    // moved the script.
    EXPECT_EQ(stored.GetSideRecordCode(), kept);
}

// Saved on their own the parts write their attributes; loading from such a
// file keeps the part's own side-record code; saving into another file
// frees nothing there.
TEST_F(ScrSideRecordParts, StandAloneFilesAndOtherFiles)
{
    CFileManager manager(CStr(u"HALDEN-1"), false);
    CRoot root(&manager, m_Folder / "test.SVT");
    CScrAnalysisCond conditions(0, &root);
    CScrReportOpt options(0, &root);
    conditions.SetTitle(CStr(u"Pressure hold"));
    FillScript(conditions.GetScript(), 2);
    options.SetTitle(CStr(u"Plots"));
    ASSERT_NE(root.SaveToFile(CFileSpec()), 0);
    const WORD conditionsCode = conditions.GetSideRecordCode();
    const WORD optionsCode = options.GetSideRecordCode();
    // Both parts take their codes from the same range in one file, so they must not end up sharing
    // a side record.
    ASSERT_NE(conditionsCode, optionsCode);

    const fs::path sac = m_Folder / "hold.SAC";
    const fs::path sro = m_Folder / "plots.SRO";
    ASSERT_NE(conditions.SaveToFile(SpecOf(sac)), 0);
    ASSERT_NE(options.SaveToFile(SpecOf(sro)), 0);
    // Each stand-alone file holds a side record of its own, but the part still belongs to the test
    // file. Taking over the other file's code would make its next save there name or free the
    // wrong record.
    EXPECT_EQ(conditions.GetSideRecordCode(), conditionsCode);
    EXPECT_EQ(options.GetSideRecordCode(), optionsCode);
    {
        CScrAnalysisCond file(0, &manager, SpecOf(sac), Hub::ACCESS_READ);
        ASSERT_TRUE(file.IsValid());
        // Attribute 2 names the type of content and attribute 4 carries the title, so both can be
        // read without reading the part itself.
        EXPECT_EQ(file.GetSubsetFile()->GetAttribute(2), CStr(u"AnlCond"));
        EXPECT_EQ(file.GetSubsetFile()->GetAttribute(4), CStr(u"Pressure hold"));
        EXPECT_EQ(file.GetScript().GetStepCount(), 2);
        CScrReportOpt other(0, &manager, SpecOf(sro), Hub::ACCESS_READ);
        EXPECT_EQ(other.GetSubsetFile()->GetAttribute(2), CStr(u"ROpts"));
        EXPECT_EQ(other.GetSubsetFile()->GetAttribute(4), CStr(u"Plots"));
    }

    // Loading from the other file: its content, the own code.
    conditions.SetTitle(CStr(u"Changed"));
    // Emptied in memory, so the two steps found after loading can only have come from the
    // stand-alone file.
    FillScript(conditions.GetScript(), 0);
    ASSERT_NE(conditions.LoadFromFile(SpecOf(sac), Hub::ACCESS_READ), 0);
    EXPECT_EQ(conditions.GetTitle(), CStr(u"Pressure hold"));
    EXPECT_EQ(conditions.GetScript().GetStepCount(), 2);
    // The content is taken over but not the place it came from: the code still refers to the side
    // record in the test file.
    EXPECT_EQ(conditions.GetSideRecordCode(), conditionsCode);

    // The whole test saved as another file: both parts' side records there.
    const fs::path copy = m_Folder / "copy.SVT";
    // The parts now write into a file where their present codes mean nothing, so new side records
    // have to be made there.
    ASSERT_NE(root.SaveToFile(SpecOf(copy)), 0);
    // The copy is opened through a separate manager, apart from the one that wrote it and still
    // has the test open.
    CFileManager other(CStr(u"HALDEN-1"), false);
    CRoot copied(&other, copy, Hub::ACCESS_READ);
    CScrAnalysisCond copiedConditions(0, &copied);
    CScrReportOpt copiedOptions(0, &copied);
    EXPECT_EQ(copiedConditions.GetTitle(), CStr(u"Pressure hold"));
    EXPECT_EQ(copiedConditions.GetScript().GetStepCount(), 2);
    EXPECT_EQ(copiedOptions.GetTitle(), CStr(u"Plots"));
    // One side record for each of the two parts, with none left over from the copying.
    EXPECT_EQ(SideCodes(*copied.GetSubsetFile()).size(), 2u);
}

} // namespace
