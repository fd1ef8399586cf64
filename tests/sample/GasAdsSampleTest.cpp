/*
 * Exercises a gas adsorption sample as an object held in memory and as a file of numbered records
 * plus text attributes. Most tests open a sample in a given mode, change its parts or status, save
 * it, let it go and then look at the disk or open it again, so the scope of each sample object
 * matters. The open mode decides who may share a file, whether a status reaches the shared
 * attributes and what a copy stores. Later tests cover report options, the choice of an object by
 * file content, and samples whose records could not be read, which must leave their file
 * untouched.
 */
#include "sample/GasAdsSample.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SampleFileTestUtil.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "sample/DegasCond.h"
#include "sample/GasAdsSmpInfo.h"
#include "reports/framework/ReportList.h"
#include "sample/ReportOptionsSlot.h"
#include "storage/FileSubsystem.h"
#include "support/TestReportKinds.h"
#include "support/TestReportType.h"
#include "sample/SampleLog.h"
#include "sample/SampleTube.h"
#include "core/Format.h"
#include "storage/BaseRequest.h"
#include "../storage/PostWatch.h"

namespace gt = halden::test::gas;

namespace {

class GasAdsSampleFile : public smpfile::CSampleFileTest {};

// Counts the notices of written samples and keeps the paths of the last one. Constructing an
// observer is enough to receive them; the test hands it to nobody.
class CWrittenObserver : public CSampleBaseEvtNotify {
public:
    void OnSampleWritten(const CFileSpec& own, const CFileSpec& written) override
    {
        ++m_nCalls;
        m_Own = own;
        m_Written = written;
    }
    int m_nCalls = 0;
    CFileSpec m_Own;
    CFileSpec m_Written;
};

TEST_F(GasAdsSampleFile, NewSampleOnAMissingFileHasEveryPartAtItsDefaults)
{
    auto sample = Open("new.SMP");
    ASSERT_TRUE(sample->IsValid());
    ASSERT_TRUE(sample->HasAllParts());
    EXPECT_FALSE(sample->HasReadFailure());
    EXPECT_EQ(sample->GetStatus(), 8);
    EXPECT_EQ(sample->GetCode(), 300);
    // The description is compared with that of a default information part, not with a literal, so
    // the test holds if the default text changes.
    CGasAdsSmpInfo defaultInfo;
    EXPECT_EQ(smpfile::U(sample->GetDescription()), smpfile::U(defaultInfo.GetDescription()));
    EXPECT_EQ(sample->GetGasAdsCollectedData()->GetRowCount(), 0);
    EXPECT_EQ(sample->GetSampleLog()->GetCount(), 0u);
    CSubsetFile* pFile = sample->GetSubsetFile();
    ASSERT_NE(pFile, nullptr);
    // The attributes are already set in the open file object here, before any save.
    EXPECT_EQ(smpfile::U(pFile->GetAttribute(FATTR_STATUS)), "8");
    EXPECT_EQ(smpfile::U(pFile->GetAttribute(FATTR_KIND)), "Sample");
    EXPECT_EQ(smpfile::U(pFile->GetAttribute(FATTR_LAYOUT_VERSION)), "V01.00");
    EXPECT_EQ(smpfile::U(pFile->GetAttribute(FATTR_DIRTY)), "Dirty");

    // Saved: every part is a record, and the attributes are on the disk.
    CWrittenObserver observer;
    // An empty file specification means the sample's own file; the tests below use this form for a
    // plain save.
    ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    EXPECT_EQ(observer.m_nCalls, 1);
    EXPECT_EQ(observer.m_Written.GetPath(), Spec("new.SMP").GetPath());
    // The sample is released first, since everything from here on is read from the disk.
    sample.reset();
    const auto path = Path("new.SMP");
    for (WORD code : {300, 301, 1021, 725, 302, 320, 303, 705, 304}) {
        EXPECT_TRUE(gt::ReadRecord(path, code).found) << code;
    }
    EXPECT_EQ(gt::ReadRecord(path, 300).version, 1);
    // The sample's own record holds nothing but its version; the content is in the records of the
    // parts.
    EXPECT_EQ(gt::ReadRecord(path, 300).body, "");
    // The report options at their defaults, in the current record version.
    EXPECT_EQ(gt::ReadRecord(path, 304).version, 4);
    EXPECT_EQ(smpfile::Attr(path, FATTR_STATUS), "8");
    EXPECT_EQ(smpfile::Attr(path, FATTR_KIND), "Sample");
    EXPECT_EQ(smpfile::Attr(path, FATTR_LAYOUT_VERSION), "V01.00");
    EXPECT_EQ(smpfile::Attr(path, FATTR_DIRTY), "Dirty");
    EXPECT_EQ(smpfile::Attr(path, FATTR_MODEL), smpfile::U(m_pManager->GetModelText(300)));
}

// One distinct value goes into each of the parts, so a part written under the wrong record or read
// into the wrong object would show up as a wrong text.
TEST_F(GasAdsSampleFile, PartsReadBackAsSaved)
{
    {
        auto sample = Open("a.SMP");
        sample->SetDescription(CStr(u"Alumina 7"));
        sample->GetSampleTube()->SetDescription(CStr(u"Bulb 9 mm"));
        sample->GetDegasCond()->SetDescription(CStr(u"300 C overnight"));
        sample->GetAnalysisCond()->SetDescription(CStr(u"N2 77 K"));
        sample->GetGasAdsCollectedData()->SetPoint(0, 100.0, 2.5, 0, 1);
        CDateTime now;
        now.SetNow();
        sample->GetSampleLog()->AddEntry(now, CStr(u"prepared"), 0);
        sample->SetStatus(1);
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    EXPECT_EQ(smpfile::Attr(Path("a.SMP"), FATTR_STATUS), "1");
    // The description is stored twice, in the information record and as a file attribute. This
    // checks the attribute, the lines below the record.
    EXPECT_EQ(smpfile::Attr(Path("a.SMP"), FATTR_DESCRIPTION), "Alumina 7");
    auto sample = Open("a.SMP", 3);
    ASSERT_TRUE(sample->IsValid());
    EXPECT_EQ(sample->GetStatus(), 1);
    EXPECT_EQ(smpfile::U(sample->GetDescription()), "Alumina 7");
    EXPECT_EQ(smpfile::U(sample->GetSampleTube()->GetDescription()), "Bulb 9 mm");
    EXPECT_EQ(smpfile::U(sample->GetDegasCond()->GetDescription()), "300 C overnight");
    EXPECT_EQ(smpfile::U(sample->GetAnalysisCond()->GetDescription()), "N2 77 K");
    EXPECT_EQ(sample->GetGasAdsCollectedData()->GetRowCount(), 1);
    ASSERT_EQ(sample->GetSampleLog()->GetCount(), 1u);
    EXPECT_EQ(smpfile::U(sample->GetSampleLog()->GetItem(0).GetText()), "prepared");
}

TEST_F(GasAdsSampleFile, EnteredDataStartFromTheSamplesAnalysisConditions)
{
    // An argon sample at 87.3 K with an entered Po of 748 mmHg: made one of
    // entered data, its points have no readings, and its Po and its
    // temperature are the conditions' (not the program's 760 mmHg and
    // 77.3 K), also after a save and a read; a sample without analysis
    // data keeps the defaults.
    {
        auto sample = Open("argon.SMP");
        PoAndTDC& conditions = sample->GetAnalysisCond()->GetPoAndT();
        conditions.SetPoSelection(PO_ENTERED);
        conditions.SetTemperatureMode(TEMP_ENTERED);
        conditions.SetPo(748.0);
        conditions.SetBathTemperature(87.3);
        CGasAdsCollectedData& data = *sample->GetGasAdsCollectedData();
        // 90.0 equals neither temperature expected below, so a 77.3 or 87.3 read later cannot be a
        // leftover of it.
        data.GetPoAndT().m_BathTemp.SetStoredValue(90.0);
        // The frames of the file pass the status-changed notice on.
        sample->OnStateRequest(nullptr, 8);
        // With status 8 the conditions are not taken over: the data show 77.3 K and 760 mmHg
        // although the conditions already say 87.3 and 748.
        EXPECT_DOUBLE_EQ(data.GetPoAndT().GetAnalysisTemperature(), 77.3);
        EXPECT_DOUBLE_EQ(data.GetPoAndT().GetMeanPo(), 760.0);
        // The point is there to be removed: the change to status 4 has to leave no measured row
        // behind, and without a point the row count of 0 would prove nothing.
        data.SetPoint(0, 100.0, 2.5, 0, 1);
        sample->SetStatus(4);
        // The status has to be set before the notice is sent. The notice is sent by hand because
        // the test has no frame that would pass it on.
        sample->OnStateRequest(nullptr, 4);
        EXPECT_EQ(data.GetRowCount(), 0);
        EXPECT_DOUBLE_EQ(data.GetPoAndT().GetAnalysisTemperature(), 87.3);
        EXPECT_DOUBLE_EQ(data.GetPoAndT().GetMeanPo(), 748.0);
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    auto sample = Open("argon.SMP", 3);
    ASSERT_TRUE(sample->IsValid());
    EXPECT_EQ(sample->GetStatus(), 4);
    EXPECT_DOUBLE_EQ(sample->GetGasAdsCollectedData()->GetPoAndT().GetAnalysisTemperature(), 87.3);
    EXPECT_DOUBLE_EQ(sample->GetGasAdsCollectedData()->GetPoAndT().GetMeanPo(), 748.0);
}

TEST_F(GasAdsSampleFile, MissingOrZeroStatusAttributeReadsAsStatus8)
{
    MakeSample("s.SMP", "x", 1);
    // No text, a zero and a text that is no number all end as 8, so a sample never opens with
    // status 0. The 64 further down shows that a proper value is taken as it is.
    for (const char* text : {"", "0", "junk"}) {
        // The attribute is changed on the disk while no sample holds the file; the one from the
        // previous round has gone at the end of its loop body.
        smpfile::SetFileAttribute(Path("s.SMP"), FATTR_STATUS, text);
        auto sample = Open("s.SMP", 3);
        ASSERT_TRUE(sample->IsValid());
        EXPECT_EQ(sample->GetStatus(), 8) << "'" << text << "'";
    }
    smpfile::SetFileAttribute(Path("s.SMP"), FATTR_STATUS, "64");
    EXPECT_EQ(Open("s.SMP", 3)->GetStatus(), 64);
}

TEST_F(GasAdsSampleFile, SavingUnderTheMethodExtensionWritesNoMeasuredData)
{
    auto sample = Open("b.SMP");
    sample->GetGasAdsCollectedData()->SetPoint(0, 100.0, 2.5, 0, 1);
    sample->SetStatus(1);
    // The extension of the target alone turns the save into that of a method. Information and
    // analysis conditions (301, 302) are written, the collected data and the log (303, 705) are
    // not.
    ASSERT_NE(sample->SaveToFile(Spec("m.mth")), 0);
    // The save also changes the object: its status goes from 1 to 8, matching what the method file
    // says.
    EXPECT_EQ(sample->GetStatus(), 8);
    const auto path = Path("m.mth");
    EXPECT_TRUE(gt::ReadRecord(path, 301).found);
    EXPECT_TRUE(gt::ReadRecord(path, 302).found);
    EXPECT_FALSE(gt::ReadRecord(path, 303).found);
    EXPECT_FALSE(gt::ReadRecord(path, 705).found);
    EXPECT_EQ(smpfile::Attr(path, FATTR_STATUS), "8");
    EXPECT_EQ(smpfile::Attr(path, FATTR_KIND), "Method");
}

// Status 2 written into another file: the holder's open mode decides.
TEST_F(GasAdsSampleFile, RunningStatusWrittenElsewhereDependsOnTheMode)
{
    // One case: the mode the holder opens the source in, whether the source has a measured point,
    // and the status expected in the copy.
    struct SCase {
        LONG mode;
        bool rows;
        const char* stored;
    };
    // In modes 3, 8, 9 and 10 a running status 2 is not copied: it becomes 1 when there are
    // measured rows and 8 when there are none. In modes 4 and 5 the copy keeps the 2, with or
    // without rows.
    const SCase cases[] = {
        {3, true, "1"},  {3, false, "8"},  {8, true, "1"},  {8, false, "8"}, {9, true, "1"},
        {9, false, "8"}, {10, true, "1"}, {10, false, "8"}, {4, true, "2"},  {4, false, "2"},
        {5, true, "2"},  {5, false, "2"},
    };
    // Numbers the file names, so no case can read a file left by an earlier one.
    int n = 0;
    for (const SCase& c : cases) {
        const std::string source = "run" + std::to_string(n) + ".SMP";
        const std::string target = "copy" + std::to_string(n) + ".SMP";
        ++n;
        {
            auto sample = Open(source);
            if (c.rows)
                sample->GetGasAdsCollectedData()->SetPoint(0, 50.0, 1.0, 0, 1);
            sample->SetStatus(2);
            ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
        }
        // A save into the own file keeps status 2. Only the later save into another file may
        // change it, so this has to hold before the copy is judged.
        ASSERT_EQ(smpfile::Attr(Path(source), FATTR_STATUS), "2");
        auto holder = Open(source, c.mode);
        ASSERT_TRUE(holder->IsValid()) << c.mode;
        ASSERT_EQ(holder->GetStatus(), 2);
        ASSERT_NE(holder->SaveToFile(Spec(target)), 0) << c.mode;
        EXPECT_EQ(smpfile::Attr(Path(target), FATTR_STATUS), c.stored) << "mode " << c.mode << (c.rows ? " rows" : " none");
    }
}

TEST_F(GasAdsSampleFile, StatusInModeThreeChangesOnlyTheObject)
{
    MakeSample("r.SMP", "x");
    auto reader = Open("r.SMP", 3);
    reader->SetStatus(1);
    EXPECT_EQ(reader->GetStatus(), 1);
    // The attribute belongs to the file object, which other holders can share. In mode 3 the new
    // status stays in the sample and the attribute still says 8.
    EXPECT_EQ(smpfile::U(reader->GetSubsetFile()->GetAttribute(FATTR_STATUS)), "8");
}

TEST_F(GasAdsSampleFile, UnsavedStatusGoesBackIntoTheAttribute)
{
    MakeSample("u.SMP", "x");
    auto reader = Open("u.SMP", 3);
    // Not owned here: the pointer is good as long as the reader holds the file, which is why the
    // reader is released only after the last use.
    CSubsetFile* pShared = reader->GetSubsetFile();
    {
        auto editor = Open("u.SMP", 4);
        // Both samples work on one file object, so a status set by the editor is at once visible
        // in the attribute the reader sees.
        ASSERT_EQ(editor->GetSubsetFile(), pShared);
        editor->SetStatus(1);
        // The editor keeps the status from before its change. When it goes away without a save, it
        // writes this 8 back over the 1, which the check after the block sees.
        EXPECT_EQ(editor->GetRememberedStatus(), 8);
        EXPECT_EQ(smpfile::U(pShared->GetAttribute(FATTR_STATUS)), "1");
    }
    EXPECT_EQ(smpfile::U(pShared->GetAttribute(FATTR_STATUS)), "8");
    reader.reset();

    // A save into the own file makes the status stay.
    {
        auto editor = Open("u.SMP", 4);
        editor->SetStatus(64);
        ASSERT_NE(editor->SaveToFile(CFileSpec()), 0);
        // After a save into the own file the remembered status is 0: nothing is left to put back,
        // and the 64 stays when the editor goes away.
        EXPECT_EQ(editor->GetRememberedStatus(), 0);
    }
    EXPECT_EQ(smpfile::Attr(Path("u.SMP"), FATTR_STATUS), "64");
}

// Another holder of the file asks the sample for its status through the
// hub.
class CAsker : public CBaseZVI {
public:
    explicit CAsker(Hub* pHub) : CBaseZVI(pHub) {}
    void OnFileEvent(const SEventSourceKey&, CBaseRequest&) override {}
    int RespondToRequest(const SEventSourceKey&, CBaseRequest&) override { return ANSWER_NOT_CONCERNED; }
};

TEST_F(GasAdsSampleFile, HubStatusQueryAndOpenQuestions)
{
    MakeSample("h.SMP", "x", 64);
    for (LONG mode : {3, 4, 8, 10}) {
        auto sample = Open("h.SMP", mode);
        ASSERT_TRUE(sample->IsValid()) << mode;
        CAsker asker(m_pManager.get());
        const SEventSourceKey key = sample->GetFileName();
        CodeRequest query(1, CSampleBase::REQ_QUERY_STATUS);
        const int answer = m_pManager->BroadcastRequest(&asker, key, query);
        // Holders in modes 4 and 10 answer 1 and put their status into the request; those in modes
        // 3 and 8 answer 2, and the word is then not looked at.
        if (mode == 4 || mode == 10) {
            EXPECT_EQ(answer, 1) << mode;
            EXPECT_EQ(query.GetWord(), 64) << mode;
        } else {
            EXPECT_EQ(answer, 2) << mode;
        }
        // A second, separate question: may somebody else open the file in mode 4? Modes 4 and 8
        // answer 0. Mode 10 shows that the two questions are independent, as it gives its status
        // but does not answer 0 here.
        CBaseRequest writeQuestion(CBaseRequest::REQ_ACCESS, 4);
        EXPECT_EQ(sample->RespondToRequest(key, writeQuestion) == 0, mode == 4 || mode == 8) << mode;
    }
}

TEST_F(GasAdsSampleFile, RefusedOpenPostsWhoHoldsTheFile)
{
    MakeSample("busy.SMP", "x");
    auto editor = Open("busy.SMP", 4);
    for (LONG mode : {4, 5, 8}) {
        // The watch has to exist before the second open, or a message posted during the attempt
        // would be missed.
        halden::test::CPostWatch watch;
        auto other = Open("busy.SMP", mode);
        ASSERT_FALSE(other->IsValid()) << mode;
        EXPECT_FALSE(other->IsOpenResultOK());
        EXPECT_EQ(other->ReportOpenError(), 0);
        // The text depends on the mode that was asked for: a refused mode 4 has one text, modes 5
        // and 8 share another. Both name the busy file.
        const UINT id = mode == 4 ? CSampleBase::IDS_REFUSED_EDIT : CSampleBase::IDS_REFUSED_STATION;
        const std::string expected = smpfile::U(CStr(MakeFormatFromId(id) % Spec("busy.SMP").GetPath()));
        // Any text contains an empty one, so a missing resource would let the next check pass.
        EXPECT_FALSE(expected.empty());
        EXPECT_TRUE(watch.AnyContains(expected)) << mode;
    }
}

TEST_F(GasAdsSampleFile, ReplaceFromFileNeedsStatus8Or64UnlessForced)
{
    {
        auto method = Open("tmpl.SMP");
        method->SetDescription(CStr(u"from template"));
        method->GetSampleTube()->SetDescription(CStr(u"template tube"));
        // Type and auxiliary word are 0 in the template and 1 and 7 in the target. After the
        // replacement the target must still have 1 and 7: these two belong to the sample and are
        // not taken from a template.
        method->GetGasAdsSmpInfo()->m_SampleType = 0;
        method->GetGasAdsSmpInfo()->m_AuxWord = 0;
        ASSERT_NE(method->SaveToFile(CFileSpec()), 0);
    }
    auto sample = Open("target.SMP");
    sample->SetDescription(CStr(u"mine"));
    sample->GetGasAdsSmpInfo()->m_SampleType = 1;
    sample->GetGasAdsSmpInfo()->m_AuxWord = 7;
    // Status 1 is neither 8 nor 64, so the unforced call returns 0 and changes nothing; the forced
    // one goes through.
    sample->SetStatus(1);
    EXPECT_EQ(sample->ReplaceFromFile(Spec("tmpl.SMP"), false), 0);
    EXPECT_EQ(smpfile::U(sample->GetDescription()), "mine");

    ASSERT_NE(sample->ReplaceFromFile(Spec("tmpl.SMP"), true), 0);
    EXPECT_EQ(smpfile::U(sample->GetDescription()), "from template");
    EXPECT_EQ(smpfile::U(sample->GetSampleTube()->GetDescription()), "template tube");
    EXPECT_EQ(sample->GetGasAdsSmpInfo()->m_SampleType, 1);
    EXPECT_EQ(sample->GetGasAdsSmpInfo()->m_AuxWord, 7);

    // The two statuses that allow a replacement without force.
    for (WORD status : {8, 64}) {
        auto other = Open("other" + std::to_string(status) + ".SMP");
        other->SetStatus(status);
        EXPECT_NE(other->ReplaceFromFile(Spec("tmpl.SMP"), false), 0) << status;
        EXPECT_EQ(smpfile::U(other->GetDescription()), "from template");
    }
}

// In contrast to the replacement from a template, a copy also takes the measured points and the
// status of the source.
TEST_F(GasAdsSampleFile, CopyFromFileTakesEveryPartAndTheStatus)
{
    {
        auto source = Open("src.SMP");
        source->SetDescription(CStr(u"measured"));
        source->GetGasAdsCollectedData()->SetPoint(0, 10.0, 1.0, 0, 1);
        source->SetStatus(1);
        ASSERT_NE(source->SaveToFile(CFileSpec()), 0);
    }
    auto copy = Open("dst.SMP");
    ASSERT_NE(copy->CopyFromFile(Spec("src.SMP")), 0);
    EXPECT_EQ(smpfile::U(copy->GetDescription()), "measured");
    EXPECT_EQ(copy->GetStatus(), 1);
    EXPECT_EQ(copy->GetGasAdsCollectedData()->GetRowCount(), 1);
    EXPECT_EQ(copy->CopyFromFile(Spec("absent.SMP")), 0);
    // A copy that fails does not leave the object as it was: the status 1 taken from the first
    // copy is back at 8.
    EXPECT_EQ(copy->GetStatus(), 8);
}

TEST_F(GasAdsSampleFile, VersionLogEntryStoresTheSuffixTextAndTheEntry)
{
    auto sample = Open("v.SMP");
    sample->SetDescription(CStr(u"Desc"));
    sample->GetGasAdsSmpInfo()->m_AuxText3 = CStr(u"AUX");
    sample->AddVersionLogEntry(CStr(u"calibrated"), 3);
    // The stored suffix text is the auxiliary text, four blanks and the entry. The log line uses
    // two blanks as separator and adds the description and the version number, as in "AUX  Desc
    // Version 3: calibrated".
    EXPECT_EQ(smpfile::U(sample->GetGasAdsSmpInfo()->GetSuffixText(3)), "AUX    calibrated");
    ASSERT_EQ(sample->GetSampleLog()->GetCount(), 1u);
    EXPECT_EQ(smpfile::U(sample->GetSampleLog()->GetItem(0).GetText()), "AUX  Desc  Version 3: calibrated");
    // 65535: the suffix index plus one (no suffix: 1).
    sample->AddVersionLogEntry(CStr(u"next"), 65535);
    EXPECT_EQ(smpfile::U(sample->GetGasAdsSmpInfo()->GetSuffixText(1)), "AUX    next");
}

// A sample's report options over the program's registered report list,
// whose kinds are the tests' stand-in types here.
class SampleReportOptions : public smpfile::CSampleFileTest {
protected:
    void SetUp() override
    {
        // The base comes first because the registration below uses its file manager.
        smpfile::CSampleFileTest::SetUp();
        m_pFiles = std::make_unique<CFileSubsystem>(CStr(u"HALDEN-1"));
        ASSERT_TRUE(RegisterReportTypes(*m_pFiles, m_pManager.get(), Spec("*.SMP")));
        ASSERT_NE(GetRegisteredReportList(), nullptr);
    }
    void TearDown() override
    {
        // Taken down in the reverse order: the file subsystem was registered with the manager, so
        // it goes before the base fixture cleans up.
        m_pFiles.reset();
        smpfile::CSampleFileTest::TearDown();
    }
    halden::test::CTestReportKinds m_Kinds;
    std::unique_ptr<CFileSubsystem> m_pFiles;
};

TEST_F(SampleReportOptions, SelectionAndATypesSettingsSurviveAReadAndASave)
{
    using halden::test::CTestReportType;
    std::string betRecord;
    {
        auto sample = Open("ro.SMP");
        CGasAdsReportOpt* pOptions = sample->GetReportOptions();
        ASSERT_NE(pOptions, nullptr);
        EXPECT_NE(dynamic_cast<IReportHeaderOptions*>(pOptions), nullptr);
        pOptions->SelectReport(103);
        pOptions->SetCaption(CStr(u"Lab 3"));
        auto* pBet = dynamic_cast<CTestReportType*>(pOptions->GetReportList().FindByCode(103));
        ASSERT_NE(pBet, nullptr);
        pBet->m_nSetting = 0x2010;
        // The type writes itself into a string, which serves as the reference: after each read the
        // type has to write the same bytes again.
        std::ostringstream os(std::ios::out | std::ios::binary);
        pBet->Write(os);
        betRecord = os.str();
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    // The order of the names matters. The first round reads ro.SMP and saves it as ro2.SMP, the
    // second round reads that copy, so the settings pass through two saves and two reads.
    for (const char* name : {"ro.SMP", "ro2.SMP"}) {
        auto sample = Open(name, 3);
        EXPECT_FALSE(sample->HasReadFailure()) << name;
        CGasAdsReportOpt* pOptions = sample->GetReportOptions();
        ASSERT_NE(pOptions, nullptr);
        ASSERT_EQ(pOptions->GetSelectedCount(), 1) << name;
        EXPECT_EQ(pOptions->GetSelectedCode(0), 103) << name;
        EXPECT_EQ(smpfile::U(pOptions->GetCaption()), "Lab 3") << name;
        auto* pBet = dynamic_cast<CTestReportType*>(pOptions->GetReportList().FindByCode(103));
        ASSERT_NE(pBet, nullptr);
        EXPECT_EQ(pBet->m_nSetting, 0x2010) << name;
        std::ostringstream os(std::ios::out | std::ios::binary);
        pBet->Write(os);
        EXPECT_EQ(os.str(), betRecord) << name;
        if (std::string(name) == "ro.SMP") {
            ASSERT_NE(sample->SaveToFile(Spec("ro2.SMP")), 0);
        }
    }
    const gt::SReadRecord record = gt::ReadRecord(Path("ro2.SMP"), 304);
    ASSERT_TRUE(record.found);
    EXPECT_EQ(record.version, 4);
    // The type's record is stored under its data id as the type wrote it.
    const gt::SReadRecord bet = gt::ReadRecord(Path("ro2.SMP"), 311);
    ASSERT_TRUE(bet.found);
    // The type's own output starts with one version byte and continues with the body. In the file
    // the two are read back separately, so the reference is split after its first byte.
    EXPECT_EQ(bet.version, static_cast<unsigned char>(betRecord[0]));
    EXPECT_EQ(bet.body, betRecord.substr(1));
}

// The Horvath-Kawazoe kind as the test sees it: which parameter set it was
// told to use.
class CHKDouble : public halden::test::CTestReportType {
public:
    explicit CHKDouble(halden::test::STestReportTypeConfig config) : CTestReportType(std::move(config)) {}
    CHKDouble(const CHKDouble& other, CCoordSubset* pOwner) : CTestReportType(other, pOwner) {}
    // The copy has to be a CHKDouble too. With the base class's clone the override below would be
    // lost, and no name would be recorded.
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override
    {
        return std::make_unique<CHKDouble>(*this, pOwner);
    }
    bool UseParameterSet(const CStr& name) override
    {
        s_Names.push_back(smpfile::U(name));
        return true;
    }
    // Static, so that a name is found whichever copy of the type was told. It outlives a single
    // test and has to be cleared before use.
    static inline std::vector<std::string> s_Names;
};

TEST_F(GasAdsSampleFile, AStartingAnalysisGivesTheHKReportTheAdsorptivesParameterSet)
{
    CFileSubsystem files(CStr(u"HALDEN-1"));
    auto* pList = new ReportList();
    // The list is made the owner of the type added below, and the list itself is handed to the
    // file subsystem, so the test deletes neither.
    pList->SetOwning(1);
    halden::test::STestReportTypeConfig hk;
    hk.nCode = 108;
    hk.nDataId = 318;
    pList->Add(new CHKDouble(hk));
    ASSERT_TRUE(files.RegisterFileTypeData(CCoordSubset::CODE_SAMPLE, pList));
    CHKDouble::s_Names.clear();
    {
        auto sample = Open("hk.SMP");
        ASSERT_EQ(sample->GetReportOptions()->GetReportList().GetCount(), 1);
        sample->GetAdsorptiveData()->SetFormula(CStr(u"Ar"));
        sample->SetStatus(1);
        // Setting status 1 must not touch the report. Only the step to 2, the running analysis,
        // passes the formula on, and it does so exactly once.
        EXPECT_TRUE(CHKDouble::s_Names.empty());
        sample->SetStatus(2);
        EXPECT_EQ(CHKDouble::s_Names, (std::vector<std::string>{"Ar"}));
    }
}

// The tube and the analysis conditions have factories of their own; a
// sample file holding them still opens as a sample, a method file as a
// method would (kind 4), a tube file as a tube.
TEST_F(GasAdsSampleFile, SampleFileOpensAsASampleByItsContent)
{
    MakeSample("content.SMP", "x");
    // Both records could also point to a tube or to analysis conditions. Their presence is checked
    // first, or the choice of the sample would prove nothing.
    ASSERT_TRUE(gt::ReadRecord(Path("content.SMP"), 1021).found);
    ASSERT_TRUE(gt::ReadRecord(Path("content.SMP"), 302).found);
    auto object = CreateObjectForFile(Spec("content.SMP"), 3, false);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetCode(), 300);
    EXPECT_NE(dynamic_cast<CGasAdsSample*>(object.get()), nullptr);
    object.reset();

    {
        CSampleTube tube(m_pManager.get(), Spec("t.STB"), 4);
        ASSERT_NE(tube.SaveToFile(CFileSpec()), 0);
    }
    // The counterpart: with a tube record but no sample around it, the same call gives a tube.
    auto tube = CreateObjectForFile(Spec("t.STB"), 3, false);
    ASSERT_NE(tube, nullptr);
    EXPECT_EQ(tube->GetCode(), 1021);
}

// ---- a failed read is kept ---------------------------------------------------------------------

struct SBadRecord {
    const char* name;
    WORD code;
    BYTE version;
    std::string body;
};

// The parameter is an index into the table of cases inside the test.
class FailedReadKept : public smpfile::CSampleFileTest, public ::testing::WithParamInterface<int> {};

TEST_P(FailedReadKept, SampleRefusesToSaveOverItsFile)
{
    const SBadRecord cases[] = {
        // The sample information of a newer program.
        {"newer information", 301, 200, std::string("\x01\x00", 2)},
        // A tube record whose stem size is out of range.
        {"damaged tube", 1021, 1, gt::CBytes().U8(5).Str(CStr(u"Bad")).U16(7).Get()},
        // The sample's own record of a newer program.
        {"newer sample record", 300, 9, std::string()},
        // A log of a newer program.
        {"newer log", 705, 99, std::string("\x00\x00", 2)},
        // Report options of a newer program: this program's own body under
        // version 5 (the body is filled in below).
        {"newer report options", 304, 5, std::string()},
    };
    const SBadRecord& bad = cases[GetParam()];
    MakeSample("bad.SMP", "measured data", 1);
    std::string body = bad.body;
    // The body is taken from the file just made, so it is valid in itself and only the version
    // number, 5 instead of 4, makes the read fail.
    if (bad.code == 304) {
        const gt::SReadRecord current = gt::ReadRecord(Path("bad.SMP"), 304);
        ASSERT_TRUE(current.found);
        ASSERT_EQ(current.version, 4);
        body = current.body;
    }
    gt::WriteRecords(Path("bad.SMP"), {{bad.code, bad.version, body}});
    // Taken after the bad record is in place and before the sample is opened, so any write by the
    // sample shows as a difference.
    const std::string before = smpfile::FileBytes(Path("bad.SMP"));
    {
        halden::test::CPostWatch watch;
        auto sample = Open("bad.SMP", 4);
        // The sample still opens as valid; the failure is a separate state that names the record
        // and takes away the right to edit.
        ASSERT_TRUE(sample->IsValid()) << bad.name;
        EXPECT_TRUE(sample->HasReadFailure()) << bad.name;
        EXPECT_EQ(sample->GetReadFailure(), bad.code) << bad.name;
        EXPECT_FALSE(sample->CanEdit());
        EXPECT_TRUE(watch.AnyContains(smpfile::U(Spec("bad.SMP").GetPath()))) << bad.name;
        // Each way of writing is tried in turn: the own file by an empty specification, the same
        // file by name, and the parts directly. Reading again fails as well, so the refusal cannot
        // be cleared that way.
        EXPECT_EQ(sample->SaveToFile(CFileSpec()), 0) << bad.name;
        EXPECT_EQ(sample->SaveToFile(Spec("bad.SMP")), 0) << bad.name;
        EXPECT_EQ(sample->WriteParts(sample->GetSubsetFile()), 0) << bad.name;
        EXPECT_EQ(sample->LoadFromFile(CFileSpec(), 3), 0) << bad.name;
        // A status change is the last attempt. The bytes are compared only after the block, so
        // what the sample does on going away is covered too.
        sample->SetStatus(8);
    }
    EXPECT_EQ(smpfile::FileBytes(Path("bad.SMP")), before) << bad.name;
}

// The range has to match the number of cases: a larger one would index past the table, a smaller
// one would skip the last records.
INSTANTIATE_TEST_SUITE_P(Records, FailedReadKept, ::testing::Range(0, 5));

// The control for the test above: with sound records, the same mode and the same calls succeed, so
// the refusals there come from the bad record alone.
TEST_F(GasAdsSampleFile, ASoundSampleReadsAgainWithoutFailure)
{
    MakeSample("ok.SMP", "fine", 1);
    auto sample = Open("ok.SMP", 4);
    EXPECT_FALSE(sample->HasReadFailure());
    EXPECT_TRUE(sample->CanEdit());
    EXPECT_NE(sample->LoadFromFile(CFileSpec(), 3), 0);
    EXPECT_EQ(smpfile::U(sample->GetDescription()), "fine");
    EXPECT_NE(sample->SaveToFile(CFileSpec()), 0);
}

} // namespace

namespace {

// Each root part of the sample file family writes its own kind text into
// attribute 2.
TEST(SampleFileKinds, EachRootPartHasItsKindText)
{
    // Compared with literals because these texts are stored in files: a changed constant would no
    // longer agree with files already written.
    EXPECT_EQ(std::u16string(CSampleBase::kSampleKindText), u"Sample");
    EXPECT_EQ(std::u16string(CSampleBase::kMethodKindText), u"Method");
    EXPECT_EQ(std::u16string(CGasAdsAnalysisCond::kKindText), u"AnlCond");
    EXPECT_EQ(std::u16string(CGasAdsAdsorptiveData::kKindText), u"AdsProp");
    EXPECT_EQ(std::u16string(CDegasCond::kKindText), u"DgCond");
    EXPECT_EQ(std::u16string(CSampleTube::kKindText), u"SampTube");
}

} // namespace
