// The sample log: its records (versions 1 to 3 and the sub-records of
// version 2), adding entries with the secured mode's prefix and audit,
// listeners and the list view, the printed table, and two holders of one
// sample file that write the log in turn.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "sample/SampleLog.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"
#include "support/TestSupport.h"
#include "SampleTestUtil.h"

namespace fs = std::filesystem;

namespace {

// Checks the log from two sides: against record bytes that are put together by hand, and through
// real sample files. The byte helpers and At give repeatable items, so a written record can be
// compared whole and a hand-built one can be read in. The file tests share a fixture with one file
// manager, through which several TestSample owners open the same path; a log built on such an
// owner is saved with WriteParts. What the file then holds is read into a separate log without an
// owner, so entries that are still unsaved in the logs under test cannot hide a failed save.
constexpr int kSeedLog = 2;

// Minute 0 is 1700000000 seconds and each minute adds 60, so At(5) stands for 1700000300. The
// fixed base keeps the records the same from run to run.
CDateTime At(int minute)
{
    CDateTime time;
    time.SetFromTime(1700000000 + 60 * minute);
    return time;
}

// An item record: the date-time, then the text as a CStr record.
std::string ItemBytes(int minute, const std::string& text)
{
    // The date-time bytes come from CDateTime's own WriteData, so the tests fix where the time
    // stands in an item but not how it is laid out.
    smptest::Bytes b;
    std::ostringstream os(std::ios::out | std::ios::binary);
    At(minute).WriteData(os);
    b.Raw(os.str()).Str(text);
    return b.str();
}

// The same in the older text form: u16 length and narrow characters.
std::string OldItemBytes(int minute, const std::string& text)
{
    smptest::Bytes b;
    std::ostringstream os(std::ios::out | std::ios::binary);
    At(minute).WriteData(os);
    // The length counts bytes and nothing ends the text: "two" gives the length 3 and three bytes,
    // and an empty text gives the length 0 alone.
    b.Raw(os.str()).U16(static_cast<unsigned>(text.size())).Raw(text);
    return b.str();
}

// The UTF-16 code units of an ASCII text, as the audit log stores texts.
std::string Utf16(const std::string& text)
{
    std::string out;
    // Low byte first, then a zero high byte, so "kim" becomes six bytes. This holds for ASCII
    // alone; a character above 127 would need a real conversion.
    for (char ch : text) {
        out.push_back(ch);
        out.push_back('\0');
    }
    return out;
}

// Keeps the log's own order, so comparing with a list checks the texts, their number and their
// sequence at once.
std::vector<std::string> LogEntryTexts(const CSampleLog& log)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < log.GetCount(); ++i)
        texts.push_back(smptest::U(log.GetItem(i).GetText()));
    return texts;
}

// Counts the calls, which lets a test tell one notice per entry from none or from several.
class CountingListener : public CScrSampleLogNotify {
public:
    void OnSampleLogChanged() override { ++m_nCalls; }
    int m_nCalls = 0;
};

class RecordingView : public ISampleLogListView {
public:
    // Puts each line in front, so m_Lines[0] is the line inserted last and the final element is
    // the first one.
    void InsertLineAtTop(const CStr& line) override { m_Lines.insert(m_Lines.begin(), smptest::U(line)); }
    void ScrollToTop() override { ++m_nScrolls; }
    std::vector<std::string> m_Lines;
    int m_nScrolls = 0;
};

// A sample file's root part for the file tests: one u16 of its own.
class TestSample : public CCoordSubset {
public:
    TestSample(CFileManager* pManager, const fs::path& path, LONG kind)
        : CCoordSubset(pManager, CFileSpec(CStr::FromUtf8(path.string())), kind, false)
    {
        // Done in the constructor's body, when the base is complete and this class's overrides are
        // already in force for virtual calls made while attaching.
        AttachToFile();
    }
    ~TestSample() override = default;
    WORD GetCode() const override { return 300; }
    void SetDefaults() override { m_nValue = 0; }
    // One version byte and the two bytes of m_nValue. It has to change together with ReadData and
    // WriteData when the part gets another field.
    DWORD GetSize() const override { return 1 + 2; }
    WORD ReadData(std::istream& is) override { return NBinaryIO::ReadU16(is, m_nValue) ? 1 : 0; }
    WORD WriteData(std::ostream& os) override { return NBinaryIO::WriteU16(os, m_nValue) ? 1 : 0; }
    WORD m_nValue = 0;
};

// A record of any code and version with the given bytes after the version
// byte, for writing older records into a file.
class RawRecord : public CCoordSubset {
public:
    // The bytes given here leave out the version byte; that comes from GetCurrentVersion, and
    // GetSize adds 1 for it. Two u16 values therefore make a record of size 5.
    RawRecord(CCoordSubset* pOwner, WORD code, BYTE version, std::string bytes)
        : CCoordSubset(pOwner), m_nCode(code), m_nVersion(version), m_Bytes(std::move(bytes))
    {
    }
    WORD GetCode() const override { return m_nCode; }
    BYTE GetCurrentVersion() const override { return m_nVersion; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return static_cast<DWORD>(1 + m_Bytes.size()); }
    // Takes nothing from the stream and reports success, because the tests use this type for
    // writing alone.
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream& os) override
    {
        os.write(m_Bytes.data(), static_cast<std::streamsize>(m_Bytes.size()));
        return os.good() ? 1 : 0;
    }

private:
    WORD m_nCode;
    BYTE m_nVersion;
    std::string m_Bytes;
};

class SampleLogFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh folder for each test keeps files of an earlier run from being opened instead of
        // new ones.
        m_Folder = halden::test::FreshFolder();
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
    }
    // The samples are locals of the test bodies, so they are gone before the manager they were
    // opened with is released here.
    void TearDown() override { m_pManager.reset(); }

    // The log record as the file holds it now.
    std::vector<std::string> StoredTexts(CSubsetFile* pFile)
    {
        // Flush comes before the read so that the record just written is the one found. The check
        // is an EXPECT because gtest's ASSERT macros return without a value and cannot stand in a
        // function that returns a vector.
        CSampleLog stored;
        pFile->Flush();
        EXPECT_NE(pFile->ReadSubset(stored), 0);
        return LogEntryTexts(stored);
    }

    fs::path m_Folder;
    std::unique_ptr<CFileManager> m_pManager;
};

TEST(SampleLog, Version3RecordBytes)
{
    CSampleLog log;
    log.AddEntry(At(0), CStr(u"Analysis started"), 0);
    log.AddEntry(At(5), CStr(u"Analysis ended"), 0);
    log.m_LogWord = 0x1234;
    smptest::Bytes b;
    // The layout of version 3: version byte, u16 log word, u32 count, then the items, each with
    // its text as a CStr record.
    b.U8(3).U16(0x1234).U32(2).Raw(ItemBytes(0, "Analysis started")).Raw(ItemBytes(5, "Analysis ended"));
    const std::string written = smptest::Written(log, kSeedLog);
    EXPECT_EQ(written, b.str());
    EXPECT_EQ(log.GetSize(), written.size());

    CSampleLog back;
    ASSERT_EQ(smptest::ReadFrom(back, written), 1U);
    EXPECT_EQ(LogEntryTexts(back), (std::vector<std::string>{"Analysis started", "Analysis ended"}));
    EXPECT_TRUE(back.GetItem(1).GetTime() == At(5));
    EXPECT_EQ(back.m_LogWord, 0x1234);
    // What was read must write the same bytes again, so nothing is lost on the way through the
    // log.
    EXPECT_EQ(smptest::Written(back), written);
}

TEST(SampleLog, Version1Record)
{
    smptest::Bytes b;
    // Version 1 mixes two forms: the count is a u16, the first item has the newer text form and
    // the items after it the older one. The empty third text checks that a zero length still makes
    // an entry.
    b.U8(1).U16(7).U16(3).Raw(ItemBytes(0, "one")).Raw(OldItemBytes(1, "two")).Raw(OldItemBytes(2, ""));
    CSampleLog log;
    ASSERT_EQ(smptest::ReadFrom(log, b.str(), kSeedLog), 1U);
    EXPECT_EQ(LogEntryTexts(log), (std::vector<std::string>{"one", "two", ""}));
    EXPECT_EQ(log.m_LogWord, 7);
    // Written back as version 3.
    smptest::Bytes v3;
    // The word 7 is kept, the count widens from u16 to u32, and all three items now have the CStr
    // form.
    v3.U8(3).U16(7).U32(3).Raw(ItemBytes(0, "one")).Raw(ItemBytes(1, "two")).Raw(ItemBytes(2, ""));
    EXPECT_EQ(smptest::Written(log), v3.str());
}

TEST(SampleLog, DamagedRecordsLeaveTheLogEmpty)
{
    const std::string full = smptest::Bytes().U8(3).U16(0).U32(2).Raw(ItemBytes(0, "a")).Raw(ItemBytes(1, "b")).str();
    // The header takes 1 + 2 + 4 = 7 bytes. The cuts leave the last item one byte short, 13 bytes
    // after the header, and a record that ends before its count.
    for (std::size_t cut : {full.size() - 1, std::size_t{20}, std::size_t{3}}) {
        CSampleLog log;
        // An entry from before the read shows that a failed read also drops the old contents, not
        // just the items it had begun to take in.
        log.AddEntry(At(9), CStr(u"old"), 0);
        EXPECT_EQ(smptest::ReadFrom(log, full.substr(0, cut)), 0U);
        EXPECT_EQ(log.GetCount(), 0U);
    }
    // A count far beyond the bytes fails without growing the log.
    CSampleLog log;
    // One whole item does follow the count of 4294967295, and even that one must not stay in the
    // log.
    EXPECT_EQ(smptest::ReadFrom(log, smptest::Bytes().U8(3).U16(0).U32(0xFFFFFFFF).Raw(ItemBytes(0, "a")).str()), 0U);
    EXPECT_EQ(log.GetCount(), 0U);
}

TEST(SampleLog, AddingEntries)
{
    const fs::path audit = halden::test::FreshFolder() / "audit.log";
    ASSERT_TRUE(SystemLogOpen(CStr::FromUtf8(audit.string())));
    SystemLogSetUserName(CStr(u"kim"));

    CSampleLog log;
    CountingListener listener;
    log.AddListener(&listener);
    RecordingView view;
    log.AttachSubEdit(&view);

    // Without option key 9: unchanged, nothing audited.
    log.AddEntry(At(0), CStr(u"plain"), 1);
    EXPECT_EQ(LogEntryTexts(log), (std::vector<std::string>{"plain"}));
    // The last argument of AddEntry was 1 here, so it takes the option key as well as that
    // argument to get a text into the audit.
    EXPECT_EQ(halden::test::ReadFileText(audit).find(Utf16("plain")), std::string::npos);

    // With it: the user's name before the text, the text alone audited.
    SetOptionKey(kOptionKeySecuredMode);
    // With the key set, the last argument decides about the audit: 1 writes the text there, 0 does
    // not. The user's name goes before the text in the log in both cases.
    log.AddEntry(At(1), CStr(u"audited"), 1);
    log.AddEntry(At(2), CStr(u"quiet"), 0);
    // Without a user name the entry must be "nobody" itself, with no space left in front of it.
    SystemLogSetUserName(CStr());
    log.AddEntry(At(3), CStr(u"nobody"), 0);
    // The key and the audit log are program-wide, so both are put back before the checks. Closing
    // also comes before the audit file is read.
    ClearOptionKey(kOptionKeySecuredMode);
    SystemLogClose();

    EXPECT_EQ(LogEntryTexts(log), (std::vector<std::string>{"plain", "kim audited", "kim quiet", "nobody"}));
    const std::string auditText = halden::test::ReadFileText(audit);
    EXPECT_NE(auditText.find(smptest::Bytes().Str("audited").str()), std::string::npos);
    EXPECT_EQ(auditText.find(Utf16("kim audited")), std::string::npos);
    EXPECT_EQ(auditText.find(Utf16("quiet")), std::string::npos);
    EXPECT_EQ(auditText.find(Utf16("nobody")), std::string::npos);

    // An empty text adds nothing and tells nobody.
    log.AddEntry(At(4), CStr(), 1);
    EXPECT_EQ(log.GetCount(), 4U);
    // Four entries, four calls: the empty text above is not announced, to the listener or to the
    // view.
    EXPECT_EQ(listener.m_nCalls, 4);
    ASSERT_EQ(view.m_Lines.size(), 4U);
    EXPECT_NE(view.m_Lines[0].find("\tnobody"), std::string::npos);
    EXPECT_NE(view.m_Lines[3].find("\tplain"), std::string::npos);
    EXPECT_EQ(view.m_nScrolls, 4);
    log.DetachSubEdit();

    // A view attached later shows the entries, the newest on top.
    RecordingView later;
    log.AttachSubEdit(&later);
    // The lines built at attaching must match those that came one at a time as entries were added.
    EXPECT_EQ(later.m_Lines, view.m_Lines);
    log.DetachSubEdit();
}

TEST(SampleLog, Listeners)
{
    CSampleLog log;
    // Sized once and never resized, because the log is given the addresses of the elements.
    std::vector<CountingListener> listeners(11);
    for (auto& listener : listeners)
        log.AddListener(&listener);
    // Ten is the limit; adding one more has no effect and raises no error.
    EXPECT_EQ(log.GetListenerCount(), 10U);
    log.AddEntry(At(0), CStr(u"x"), 0);
    EXPECT_EQ(listeners[9].m_nCalls, 1);
    EXPECT_EQ(listeners[10].m_nCalls, 0);   // the eleventh was ignored
    log.RemoveListener(&listeners[10]);     // not registered: nothing changes
    EXPECT_EQ(log.GetListenerCount(), 10U);
    log.RemoveListener(&listeners[0]);
    EXPECT_EQ(log.GetListenerCount(), 9U);
    log.AddEntry(At(1), CStr(u"y"), 0);
    // The removed listener stays at its one call, while the others hear of the second entry.
    EXPECT_EQ(listeners[0].m_nCalls, 1);
    EXPECT_EQ(listeners[9].m_nCalls, 2);
}

TEST(SampleLog, PrintedTable)
{
    // A program-wide switch that the date and time columns are compared under; the end of the test
    // turns it off again.
    CDateTime::SetTextFormattingAvailable(true);
    struct Case {
        int entries;
        std::size_t rows;
        std::string first;
    };
    // The table holds at most the newest 2000 entries: of 2500 the first 500 are left out, so it
    // starts at "entry 500" and ends at "entry 2499". An empty log still gives one row, with blank
    // cells.
    const Case cases[] = {{2500, 2000, "entry 500"}, {2000, 2000, "entry 0"}, {1, 1, "entry 0"}, {0, 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        CSampleLog log;
        for (int i = 0; i < c.entries; ++i)
            log.AddEntry(At(i), CStr::FromUtf8("entry " + std::to_string(i)), 0);
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"Log"));
        CReportDataItemBase* pItem = log.BuildReportTable(page, model, nullptr);
        ASSERT_NE(pItem, nullptr);
        const auto& table = static_cast<const CReportTableData&>(*pItem);
        EXPECT_EQ(smptest::U(table.GetTitle()), smptest::L(4498));
        EXPECT_EQ(table.GetRect().left, 75);
        EXPECT_EQ(table.GetRect().right, 775);
        const auto cells = smptest::Cells(table);
        ASSERT_EQ(cells.size(), 3U);
        for (int col = 0; col < 3; ++col) {
            const STableColumnInfo& info = *table.GetInfo(static_cast<std::size_t>(col));
            EXPECT_EQ(smptest::U(info.m_strHeading), smptest::L(4371 + static_cast<unsigned>(col)));
            // The widths 100 + 100 + 500 add up to 700, the width of the rectangle from 75 to 775.
            EXPECT_EQ(info.m_nColumnWidth, col < 2 ? 100 : 500);
            EXPECT_EQ(info.GetJustify(), col < 2 ? 1 : 0);
            ASSERT_EQ(cells[static_cast<std::size_t>(col)].size(), c.rows);
        }
        EXPECT_EQ(cells[2].front(), c.first);
        if (c.entries > 0) {
            EXPECT_EQ(cells[2].back(), "entry " + std::to_string(c.entries - 1));
            CDateTime last = At(c.entries - 1);
            EXPECT_EQ(cells[0].back(), smptest::U(last.FormatDate()));
            EXPECT_EQ(cells[1].back(), smptest::U(last.FormatTime()));
        } else {
            EXPECT_EQ(cells[0].front(), "");
            EXPECT_EQ(cells[1].front(), "");
        }
    }
    CDateTime::SetTextFormattingAvailable(false);
}

TEST_F(SampleLogFile, Version2SubRecordsAreReadWholeAndWrittenBackAsVersion3)
{
    const fs::path path = m_Folder / "old.smp";
    {
        // The inner block ends this sample before the file is opened again, so the log below is
        // read by a new holder.
        TestSample sample(m_pManager.get(), path, Hub::ACCESS_WRITE);
        ASSERT_NE(sample.SaveToFile(CFileSpec()), 0);
        CSubsetFile* pFile = sample.GetSubsetFile();
        // The version 2 head has the log word 5 and the number of sub-records, 3, but no items.
        // Those stand in records 1100, 1101 and 1102.
        RawRecord head(&sample, 705, 2, smptest::Bytes().U16(5).U16(3).str());
        ASSERT_NE(pFile->WriteSubset(head), 0);
        for (int i = 0; i < 3; ++i) {
            smptest::Bytes sub;
            // Each sub-record starts with its own u16 count, and again the first item has the
            // newer text form and the second the older one. For i = 1 these are "s1a" at minute 2
            // and "s1b" at minute 3.
            sub.U16(2).Raw(ItemBytes(2 * i, "s" + std::to_string(i) + "a"))
                .Raw(OldItemBytes(2 * i + 1, "s" + std::to_string(i) + "b"));
            RawRecord record(&sample, static_cast<WORD>(1100 + i), 1, sub.str());
            ASSERT_NE(pFile->WriteSubset(record), 0);
        }
        pFile->Flush();
    }
    TestSample sample(m_pManager.get(), path, Hub::ACCESS_WRITE);
    // Building the log on an attached owner is enough to read it; the next line already finds all
    // six entries.
    CSampleLog log(&sample);
    EXPECT_EQ(LogEntryTexts(log), (std::vector<std::string>{"s0a", "s0b", "s1a", "s1b", "s2a", "s2b"}));
    EXPECT_EQ(log.m_LogWord, 5);
    ASSERT_NE(log.WriteParts(sample.GetSubsetFile()), 0);
    CSampleLog stored;
    sample.GetSubsetFile()->Flush();
    ASSERT_NE(sample.GetSubsetFile()->ReadSubset(stored), 0);
    EXPECT_EQ(stored.GetVersion(), 3);
    EXPECT_EQ(LogEntryTexts(stored), LogEntryTexts(log));

    // A missing sub-record ends the reading with failure.
    sample.GetSubsetFile()->DeleteRecord(705);
    // Four sub-records would be 1100 to 1103, and 1103 was never written, so the reading cannot be
    // completed.
    RawRecord head(&sample, 705, 2, smptest::Bytes().U16(0).U16(4).str());
    ASSERT_NE(sample.GetSubsetFile()->WriteSubset(head), 0);
    EXPECT_EQ(log.ReadParts(sample.GetSubsetFile()), 0);
}

TEST_F(SampleLogFile, TwoHoldersKeepBothEntries)
{
    const fs::path path = m_Folder / "shared.smp";
    TestSample editor(m_pManager.get(), path, Hub::ACCESS_WRITE);
    ASSERT_NE(editor.SaveToFile(CFileSpec()), 0);
    CSampleLog editorLog(&editor);
    // Opened with kind 8 while the editor already has write access; the next check makes sure that
    // this kind was granted and not another.
    TestSample degas(m_pManager.get(), path, 8);
    ASSERT_EQ(degas.GetAccessKind(), 8);
    CSampleLog degasLog(&degas);
    CSubsetFile* pFile = editor.GetSubsetFile();
    // Both holders must share one file object, since it is passed to the WriteParts of either log
    // below.
    ASSERT_EQ(pFile, degas.GetSubsetFile());

    editorLog.AddEntry(At(0), CStr(u"editor entry"), 0);
    degasLog.AddEntry(At(1), CStr(u"degas entry"), 0);
    ASSERT_EQ(editorLog.WriteParts(pFile), 1);
    EXPECT_EQ(StoredTexts(pFile), (std::vector<std::string>{"editor entry"}));
    // The second writer had not seen the editor's entry when it added its own. Saving must put the
    // stored entries first and its own after them, and take the merged list into its memory too.
    ASSERT_EQ(degasLog.WriteParts(pFile), 1);
    EXPECT_EQ(StoredTexts(pFile), (std::vector<std::string>{"editor entry", "degas entry"}));
    EXPECT_EQ(LogEntryTexts(degasLog), (std::vector<std::string>{"editor entry", "degas entry"}));

    // Saving again duplicates nothing.
    ASSERT_EQ(editorLog.WriteParts(pFile), 1);
    EXPECT_EQ(StoredTexts(pFile), (std::vector<std::string>{"editor entry", "degas entry"}));
    EXPECT_EQ(LogEntryTexts(editorLog), (std::vector<std::string>{"editor entry", "degas entry"}));
}

TEST_F(SampleLogFile, AHolderThatMayNotWriteReportsFailure)
{
    const fs::path path = m_Folder / "readonly.smp";
    TestSample editor(m_pManager.get(), path, Hub::ACCESS_WRITE);
    ASSERT_NE(editor.SaveToFile(CFileSpec()), 0);
    CSampleLog editorLog(&editor);
    editorLog.AddEntry(At(0), CStr(u"kept"), 0);
    ASSERT_EQ(editorLog.WriteParts(editor.GetSubsetFile()), 1);

    TestSample reader(m_pManager.get(), path, Hub::ACCESS_READ);
    CSampleLog readerLog(&reader);
    EXPECT_EQ(LogEntryTexts(readerLog), (std::vector<std::string>{"kept"}));
    readerLog.AddEntry(At(1), CStr(u"not stored"), 0);
    // Zero tells the caller that nothing was saved; the entry may be in the reader's memory, but
    // the file keeps its one entry.
    EXPECT_EQ(readerLog.WriteParts(reader.GetSubsetFile()), 0);
    EXPECT_EQ(StoredTexts(editor.GetSubsetFile()), (std::vector<std::string>{"kept"}));
}

TEST_F(SampleLogFile, ASecuredWriterTellsTheOthersWhoKeepTheirEntries)
{
    const fs::path path = m_Folder / "secured.smp";
    TestSample editor(m_pManager.get(), path, Hub::ACCESS_WRITE);
    ASSERT_NE(editor.SaveToFile(CFileSpec()), 0);
    CSampleLog editorLog(&editor);
    TestSample run(m_pManager.get(), path, Hub::ACCESS_WRITE_SECURED);
    ASSERT_EQ(run.GetAccessKind(), Hub::ACCESS_WRITE_SECURED);
    CSampleLog runLog(&run);
    CSubsetFile* pFile = editor.GetSubsetFile();

    editorLog.AddEntry(At(0), CStr(u"editor entry"), 0);
    runLog.AddEntry(At(1), CStr(u"run entry"), 0);
    ASSERT_EQ(runLog.WriteParts(pFile), 1);
    // The editor's entry is still unsaved here, so the file has the run's entry alone.
    EXPECT_EQ(StoredTexts(pFile), (std::vector<std::string>{"run entry"}));
    // The editor was told and read the log again, keeping its own entry.
    EXPECT_EQ(LogEntryTexts(editorLog), (std::vector<std::string>{"run entry", "editor entry"}));
    // The editor's save adds its entry after the one already stored, which gives the order its
    // memory had after the notice.
    ASSERT_EQ(editorLog.WriteParts(pFile), 1);
    EXPECT_EQ(StoredTexts(pFile), (std::vector<std::string>{"run entry", "editor entry"}));
}

} // namespace
