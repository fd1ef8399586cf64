// The analysis wizard: its three-port sample list and record, the
// transitions of each window kind, the state-file parts, the generated
// blank-tube and PCP samples and the pre-run check.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "analysis/editors/AnalysisSelectSamplesState.h"
#include "analysis/editors/AnalysisWizard.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "comm/LossyPhysical.h"
#include "comm/VirtualClock.h"
#include "core/BaseUnits.h"
#include "core/EditorRegistry.h"
#include "core/Format.h"
#include "core/RestartCounter.h"
#include "core/UnitTables.h"
#include "instrument/InstConfigHalden.h"
#include "instrument/ScrCommTransport.h"
#include "platform/ui/TestHooks.h"
#include "sample/SampleInformationBase.h"
#include "sample/SampleTube.h"
#include "sample/editors/SampleEditors.h"
#include "servicetest/RunListTestSupport.h"
#include "servicetest/editors/ContainerRunListFrames.h"
#include "support/MainWindow.h"
#include "support/TestSupport.h"
#include "status/StatusSrc.h"
#include "storage/FileSubsystem.h"
#include "ui/FrameServices.h"
#include "storage/Hub.h"
#include "storage/PostWatch.h"
#include "ui/Container.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVFormView.h"
#include "ui/statemachine/WizardFrameBase.h"
#include "ui/statemachine/WizardHeader.h"
#include "ui/statemachine/WindowTestSupport.h"

namespace {

namespace fs = std::filesystem;
namespace gt = halden::test::gas;

// A unit whose state file lies in the test's folder.
class CTestUnitConfig : public CInstConfigHalden {
public:
    explicit CTestUnitConfig(const fs::path& stateFile) : CInstConfigHalden(1), m_File(gt::SpecOf(stateFile))
    {
        // The first four characters of this serial, 5A12, turn up in the names of the generated
        // PCP samples, such as 1B5A12-3.smp.
        SetSerial(CStr(u"5A1234"));
        // These three gases are the unit's inlets. The pre-run check cases rely on CO2, Xe and O2
        // not being among them, and on N2 being first and Kr second, which matches the dosing
        // modes MakeRunSample chooses.
        SetFirstGasName(CStr(u"N2"));
        SetSecondGasName(CStr(u"Kr"));
        SetThirdGasName(CStr(u"Ar"));
    }
    CFileSpec GetStatusFileSpec() const override { return m_File; }

private:
    CFileSpec m_File;
};

// The wizard with the check's error text kept and a port volume to choose.
class CTestWizard : public CAnalysisWizardNormal {
public:
    using CAnalysisWizardNormal::CAnalysisWizardNormal;
    using CAnalysisWizard::DropSubState;
    // Keeps the text instead of showing it. Each call adds one entry and nothing clears the list,
    // so its size counts the refusals over the wizard's whole life.
    void ShowCheckErrors(const CStr& strText) override { shown.push_back(strText.ToUtf8()); }
    // Gives 1.5 for every port except nBadPort, which gets a NaN. The initial -1 matches no port,
    // so all volumes are finite until a test picks a port.
    double GetCalibratedPortVolume(int nPort) const override { return nPort == nBadPort ? std::nan("") : 1.5; }
    std::vector<std::string> shown;
    int nBadPort = -1;
};

// A script channel that has seen a status (ready) or not.
struct SScriptChannel {
    // The channel becomes ready by being handed one status message; with bReady false it has
    // received nothing and stays not ready.
    explicit SScriptChannel(bool bReady)
    {
        if (!bReady)
            return;
        // The buffer is taken from the channel for message 11 and passed back with the same number
        // and size. The tests only ask whether a status has arrived, so its content is left at
        // zero.
        BYTE* p = channel.AllocReceiveBuffer(11, CScrCommTransport::kStatusSize);
        std::fill(p, p + CScrCommTransport::kStatusSize, BYTE{0});
        channel.OnMessageReceived(11, p, CScrCommTransport::kStatusSize);
    }
    CVirtualClock clock;
    // The order of these members matters: the link is built on an end of the medium and the
    // channel on the link. They are destroyed in reverse, so each one outlives its user.
    CLossyMedium medium;
    CCommDataLink link{&medium.End(0)};
    CScrCommTransport channel{&link};
};

// Adds to the run list fixture a unit whose state file lies in the test's folder. The data folder,
// where blank-tube and PCP samples are generated, is emptied before and after each test, because
// the names given out depend on the files already there.
class AnalysisWizardTest : public runlist::CRunListTest {
protected:
    void SetUp() override
    {
        runlist::CRunListTest::SetUp();
        // The restart registration goes to the test's own folder.
        setenv("XDG_CONFIG_HOME", (halden::test::HomeFolder() / "config").c_str(), 1);
        // Made after the base SetUp, because StateFile builds its path from the base fixture's
        // m_Folder.
        m_pConfig = std::make_shared<CTestUnitConfig>(StateFile());
        // With an error code a folder that does not exist is no failure; the throwing form would
        // end the test on other errors.
        std::error_code ec;
        fs::remove_all(halden::test::HomeFolder() / "data", ec);
    }
    void TearDown() override
    {
        std::error_code ec;
        // One test takes the write permission away from this folder. Without the permission back,
        // the files in it could not be deleted below. The error code covers the usual case that
        // the folder does not exist.
        fs::permissions(halden::test::HomeFolder() / "data" / "blank", fs::perms::owner_all, ec);
        fs::remove_all(halden::test::HomeFolder() / "data", ec);
        m_pConfig.reset();
        runlist::CRunListTest::TearDown();
    }
    // Wizards built from this fixture's contexts share this one file, which is how a run saved by
    // one wizard reaches the next.
    fs::path StateFile() const { return m_Folder / "5A1234.sst"; }
    // The script channel is null unless a test passes one, and the manager is lent as a raw
    // pointer. Fields not set here keep their defaults; the header test adds its status source
    // itself.
    SAnalysisWizardContext Context(int nKind, CScrCommTransport* pScript = nullptr)
    {
        SAnalysisWizardContext context;
        context.pConfig = m_pConfig;
        context.pScript = pScript;
        context.pManager = m_pManager.get();
        context.nKind = nKind;
        return context;
    }
    // A saved sample whose analysis is ready to run.
    void MakeRunSample(const std::string& name, const char16_t* pszGas = u"N2")
    {
        // Everything set here serves to pass the pre-run check: one pressure point to collect, a
        // gas with a fitting dosing mode, a backfill gas that has an inlet, and entered p° and
        // temperature. The check tests then spoil one thing at a time.
        auto sample = Open(name);
        ASSERT_TRUE(sample->IsValid());
        CGasAdsAnalysisCond& cond = *sample->GetAnalysisCond();
        cond.SetIsoCollectType(CGasAdsAnalysisCond::COLLECT_BY_TABLE);
        cond.GetPressureTable().RemoveAll();
        cond.GetPressureTable().Append(CPressureData(100.0, 0.1, 0.0, 0.0, 0));
        cond.GetAdsorptiveData().SetFormula(CStr(pszGas));
        // Krypton is the unit's second gas and is dosed from there; any other gas counts as the
        // first. The comparison ignores case, so "kr" would be taken as krypton too.
        cond.GetAdsorptiveData().DosingModeRef() =
            CStr(pszGas).CompareNoCase(CStr(u"Kr")) == 0 ? CGasAdsAdsorptiveData::DOSING_SECOND
                                                          : CGasAdsAdsorptiveData::DOSING_FIRST;
        // With m_bBackfill at 0 the check would stop to ask a question in a message box, as the
        // test of that question shows.
        cond.GetBackf().m_bBackfill = 1;
        cond.GetBackf().m_bTermBackfill = 1;
        cond.GetBackf().m_strBackfillGas = CStr(u"N2");
        cond.GetPoAndT().SetPoSelection(PO_ENTERED);
        cond.GetPoAndT().SetTemperatureMode(TEMP_ENTERED);
        // An empty file spec saves the sample to its own file, where the next Open finds the
        // changes.
        ASSERT_NE(0, sample->SaveToFile(CFileSpec()));
    }
    std::shared_ptr<CTestUnitConfig> m_pConfig;
};

// The text that belongs to a message id, so that the tests compare captions and errors without
// repeating their wording.
std::string Message(UINT nId) { return CStr(nId).ToUtf8(); }

// ---- the sample list -------------------------------------------------------------------------------

TEST_F(AnalysisWizardTest, SampleListRecordEndsWithTheGasListMarker)
{
    MakeSample("a.SMP", "a");
    CGasAnalysisSamplesData list;
    EXPECT_EQ(300, list.GetDataCode());
    EXPECT_EQ(3, list.GetEntryCount());
    EXPECT_EQ(1u, list.GetNotReadyMask());
    // 72 is 64 + 8, so a sample with status 8 lies within the reuse mask and one with status 1
    // does not.
    EXPECT_EQ(72u, list.GetReuseMask());
    ASSERT_TRUE(list.SetEntryFile(1, Spec("a.SMP"), true, false));
    std::stringstream ss;
    ASSERT_NE(0, list.Write(ss));
    const std::string bytes = ss.str();
    // The size a list reports must be exactly what it writes. The test of bad markers below counts
    // on this to find the list's last byte inside a wizard's record.
    ASSERT_EQ(list.GetSize(), bytes.size());
    EXPECT_EQ(1, bytes[0]);   // version
    EXPECT_EQ(1, bytes[1]);   // the base list's marker
    EXPECT_EQ(1, bytes.back());
    ASSERT_NE(nullptr, list.GetGasSampleEntry(1));
    // Ports are counted from 0 here. A port without a file gives a null sample, not an empty one.
    EXPECT_EQ(nullptr, list.GetGasSampleEntry(0));

    CGasAnalysisSamplesData copy;
    std::stringstream back(bytes);
    ASSERT_NE(0, copy.Read(back));
    EXPECT_EQ(Spec("a.SMP"), copy.GetEntryFile(1));

    std::string bad = bytes;
    // The last byte is the gas-list marker; with 0 in its place the record is refused.
    bad.back() = 0;
    std::stringstream badStream(bad);
    EXPECT_EQ(0, copy.Read(badStream));
    // The copy still held a.SMP on this port from the good read before, so the empty file shows
    // that a failed read clears the list instead of leaving old entries.
    EXPECT_TRUE(copy.GetEntryFile(1).IsEmpty());
}

// ---- the wizard's record -----------------------------------------------------------------------------

TEST_F(AnalysisWizardTest, RecordRoundTripsEveryField)
{
    MakeSample("a.SMP", "a");
    // Each field below gets a value of its own, different from its neighbours, so that a field
    // read into the wrong place would show.
    CTestWizard wizard(Context(CAnalysisWizard::KIND_PCP));
    wizard.GetSampleList()->SetEntryFile(2, Spec("a.SMP"), true, false);
    wizard.GetFirstDest().SetKind(REPORT_DEST_FILE);
    wizard.GetSecondDest().SetCopies(3);
    wizard.PoRef().SetStoredValue(755.5);
    wizard.BathTempRef().SetStoredValue(87.25);
    wizard.PCPKindRef() = 3;
    // The blank counters become 100, 101 and 102 and the PCP counters 4 to 8, so a shift by one
    // entry would be noticed as well.
    for (int i = 0; i < 3; ++i)
        wizard.SetBlankCounter(i, static_cast<WORD>(100 + i));
    for (int k = 0; k < 5; ++k)
        wizard.PCPCounterRef(k) = static_cast<WORD>(k + 4);
    wizard.SerialRef() = CStr(u"SN-77");
    wizard.RefVolumeRef().SetStoredValue(42.5);

    std::stringstream ss;
    ASSERT_NE(0, wizard.Write(ss));
    const std::string bytes = ss.str();
    // The seed carries one byte in front of the record, here 4, the number of the PCP kind. The
    // seeds of the restore test below carry 0 for the analysis kind in the same way.
    halden::test::OfferFuzzSeed("wizard_pcp", std::string(1, '\x04') + bytes);
    // The reported size has to cover all fields, including the serial text, whose length varies.
    EXPECT_EQ(wizard.GetSize(), bytes.size());
    // The record starts with its version 3 and a marker 1; the sample list's own record follows
    // from the third byte on.
    EXPECT_EQ(3, bytes[0]);
    EXPECT_EQ(1, bytes[1]);
    // The index is the last field without a run.
    EXPECT_EQ(std::string("\x00\x00", 2), bytes.substr(bytes.size() - 2));

    CTestWizard other(Context(CAnalysisWizard::KIND_PCP));
    std::stringstream back(bytes);
    ASSERT_NE(0, other.Read(back));
    EXPECT_EQ(Spec("a.SMP"), other.GetSampleList()->GetEntryFile(2));
    EXPECT_EQ(REPORT_DEST_FILE, other.GetFirstDest().GetKind());
    EXPECT_EQ(3, other.GetSecondDest().GetCopies());
    EXPECT_EQ(755.5, other.PoRef().GetValue());
    EXPECT_EQ(87.25, other.BathTempRef().GetValue());
    EXPECT_EQ(3, other.GetPCPKind());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(100 + i, other.GetBlankCounter(i));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(k + 4, other.GetPCPCounter(k));
    EXPECT_EQ("SN-77", other.SerialRef().ToUtf8());
    EXPECT_EQ(42.5, other.RefVolumeRef().GetValue());
    // Index 0 in the record means that the reading wizard makes no state.
    EXPECT_FALSE(other.IsInSubState());
}

TEST_F(AnalysisWizardTest, OlderVersionsAndBadMarkersGiveTheDefaults)
{
    CTestWizard wizard(Context(CAnalysisWizard::KIND_ANALYSIS));
    wizard.SerialRef() = CStr(u"X");
    wizard.PCPKindRef() = 2;
    std::stringstream ss;
    ASSERT_NE(0, wizard.Write(ss));
    const std::string bytes = ss.str();

    // In a record byte 0 is the version and byte 1 the marker. An older version counts as read but
    // its content is not used, while a bad marker or a missing end makes Read fail. All four cases
    // must leave the defaults.
    struct {
        const char* name;
        std::string bytes;
        bool bRead;
    } cases[] = {
        {"version 2", std::string(1, '\x02') + bytes.substr(1), true},
        {"marker 0", bytes.substr(0, 1) + std::string(1, '\0') + bytes.substr(2), false},
        {"gas-list marker 0", "", false},
        {"cut short", bytes.substr(0, bytes.size() - 3), false},
    };
    // The list's own record follows the marker: its last byte is the gas
    // marker.
    CGasAnalysisSamplesData list;
    // Two bytes stand before the list, and its marker is its last byte: a list of 40 bytes would
    // put it at 2 + 40 - 1 = 41. The wizard's own list is empty like this one, so both have the
    // same size.
    const std::size_t nGasMarker = 2 + list.GetSize() - 1;
    cases[2].bytes = bytes;
    cases[2].bytes[nGasMarker] = 0;
    for (const auto& c : cases) {
        CTestWizard other(Context(CAnalysisWizard::KIND_ANALYSIS));
        // The reader starts with values that are neither the defaults nor those in the record (X
        // and 2). The checks below can therefore only hold if Read itself puts the defaults back,
        // also when it fails.
        other.SerialRef() = CStr(u"changed");
        other.PCPKindRef() = 4;
        other.PoRef().SetStoredValue(1.0);
        std::stringstream in(c.bytes);
        EXPECT_EQ(c.bRead, other.Read(in) != 0) << c.name;
        EXPECT_TRUE(other.SerialRef().IsEmpty()) << c.name;
        EXPECT_EQ(0, other.GetPCPKind()) << c.name;
        EXPECT_EQ(other.PoRef().GetDefault(), other.PoRef().GetValue()) << c.name;
    }
}

TEST_F(AnalysisWizardTest, OnlyARunIsRestoredAndOnlyWithAReadyScriptChannel)
{
    SScriptChannel ready(true);
    SScriptChannel silent(false);
    ASSERT_TRUE(ready.channel.IsReady());
    ASSERT_FALSE(silent.channel.IsReady());
    CTestWizard writer(Context(CAnalysisWizard::KIND_ANALYSIS, &ready.channel));
    // Brings the writer to the given index and returns its record. The run, index 2, gets a real
    // state object; for the others the index is set with a null state.
    auto record = [&](int nIndex) {
        // Takes away what the previous case left, so that each record is written from a fresh
        // start.
        writer.DropSubState();
        if (nIndex == 2)
            writer.SetCurrentState(writer.CreateSubState(2), 2, 0);
        else
            writer.SetCurrentState(nullptr, nIndex, 0);
        std::stringstream ss;
        EXPECT_NE(0, writer.Write(ss));
        // Checked for every index, because a record written during a run holds more than one
        // without.
        EXPECT_EQ(writer.GetSize(), ss.str().size());
        halden::test::OfferFuzzSeed("wizard_index_" + std::to_string(nIndex), std::string(1, '\0') + ss.str());
        return ss.str();
    };
    // The selection (1) and the review (3) come back as 0 even with a ready channel. The run (2)
    // comes back as 2 with a ready channel and as 0 with a silent one.
    const struct {
        int nIndex;
        bool bReady;
        int nRestored;
    } cases[] = {{1, true, 0}, {3, true, 0}, {2, false, 0}, {2, true, 2}};
    for (const auto& c : cases) {
        const std::string bytes = record(c.nIndex);
        SScriptChannel& channel = c.bReady ? ready : silent;
        CTestWizard reader(Context(CAnalysisWizard::KIND_ANALYSIS, &channel.channel));
        std::stringstream in(bytes);
        EXPECT_NE(0, reader.Read(in)) << c.nIndex;
        EXPECT_EQ(c.nRestored, reader.GetCurrentIndex()) << c.nIndex << " " << c.bReady;
        // The index alone is not enough: a restored run must have its state object as well, and
        // none may exist in the other cases.
        EXPECT_EQ(c.nRestored == 2, dynamic_cast<CAnlysisState*>(reader.GetCurrentState()) != nullptr);
        EXPECT_EQ(c.nRestored == 2, reader.IsRunning());
    }
    // The last case left the writer in a run, which is dropped before the writer is destroyed.
    writer.DropSubState();
}

TEST_F(AnalysisWizardTest, ARunThatCannotBeTakenUpStartsIdleAndNotBusy)
{
    SScriptChannel ready(true);
    {
        // The writer lives in a block of its own, so it has saved the run and is gone before the
        // second wizard is built on the same state file.
        CTestWizard writer(Context(CAnalysisWizard::KIND_KRYPTON, &ready.channel));
        writer.SetCurrentState(writer.CreateSubState(2), 2, 0);
        writer.SaveState();
        writer.DropSubState();
    }
    // Compared before and after instead of being taken as false, since the registration does not
    // belong to this fixture alone.
    const bool bRestart = IsRestartTaskActive();
    // The unit is marked busy first, so that the check below shows the wizard clearing the mark
    // while it is being built.
    m_pConfig->SetBusy();
    // The saved run has no sample to go on with.
    CTestWizard wizard(Context(CAnalysisWizard::KIND_KRYPTON, &ready.channel));
    EXPECT_FALSE(wizard.IsInSubState());
    EXPECT_FALSE(m_pConfig->IsBusy());
    EXPECT_EQ(bRestart, IsRestartTaskActive());
}

// ---- transitions and the state file ---------------------------------------------------------------

TEST_F(AnalysisWizardTest, TransitionsOfEachWindowKind)
{
    // Each row is from, event, to. Entering leads from idle (0) to the selection (1), where button
    // 3 goes back to idle and button 1 starts the run (2).
    const std::vector<std::array<int, 3>> common = {{0, 0, 1}, {1, 3, 0}, {1, 1, 2}};
    // A run ends in the review (3) by either event; from there button 1 leads back to the
    // selection and button 3 to idle.
    const std::vector<std::array<int, 3>> normal = {{2, 2, 3}, {2, 1, 3}, {3, 1, 1}, {3, 3, 0}};
    // The quick start has no review: both events of the run lead straight back to the selection.
    const std::vector<std::array<int, 3>> quick = {{2, 1, 1}, {2, 2, 1}};
    for (int nKind = 0; nKind < 5; ++nKind) {
        CTestWizard wizard(Context(nKind));
        std::vector<std::array<int, 3>> expected = common;
        for (const auto& row : nKind == CAnalysisWizard::KIND_QUICK_START ? quick : normal)
            expected.push_back(row);
        std::vector<std::array<int, 3>> rows;
        for (const STransition& t : wizard.GetTransitions())
            rows.push_back({t.nFrom, t.nEvent, t.nTo});
        // The vectors are compared in order, so the common rows have to come first and the rows of
        // the kind after them.
        EXPECT_EQ(expected, rows) << nKind;
        EXPECT_EQ(CAnalysisWizard::kPartCodes[nKind], wizard.GetCode());
    }
    // A kind out of range falls back to the part code of kind 0.
    EXPECT_EQ(1477, CAnalysisWizard::PartCodeOf(7));
}

TEST_F(AnalysisWizardTest, EachKindStoresItsPartAndLeavesTheUnitAsItWas)
{
    // Indexed by kind. Kinds 1 and 2 have 1479 and 1478, so the codes do not simply rise with the
    // kind.
    const WORD codes[] = {1477, 1479, 1478, 1480, 1481};
    const bool bRestart = IsRestartTaskActive();
    for (int nKind = 0; nKind < 5; ++nKind) {
        CTestWizard wizard(Context(nKind));
        // Entering the wizard goes straight to the selection and marks the unit busy, although
        // nothing runs yet.
        wizard.OnEntry();
        EXPECT_EQ(1, wizard.GetCurrentIndex()) << nKind;
        EXPECT_NE(nullptr, dynamic_cast<CAnalysisSelectSamplesState*>(wizard.GetCurrentState()));
        EXPECT_TRUE(m_pConfig->IsBusy());
        // Only a run counts as a running instrument operation (the question
        // at the program's end), not the open selection.
        EXPECT_EQ(bRestart, IsRestartTaskActive());
        // Selection buttons: Start and Close.
        EXPECT_FALSE(wizard.IsButtonVisible(0));
        EXPECT_TRUE(wizard.IsButtonVisible(1));
        EXPECT_EQ(Message(4365), wizard.GetButtonText(1).ToUtf8());
        EXPECT_FALSE(wizard.IsButtonVisible(2));
        EXPECT_TRUE(wizard.IsButtonEnabled(3));
        // Sent to the state and not to the wizard: the selection handles the button and ends
        // itself through the wizard's transitions.
        wizard.GetCurrentState()->OnButtonEvent(3);
        EXPECT_FALSE(wizard.IsInSubState()) << nKind;
        EXPECT_FALSE(m_pConfig->IsBusy()) << nKind;
        EXPECT_EQ(bRestart, IsRestartTaskActive()) << nKind;
        // All five kinds write to the same file. Closing the selection is enough to save, and each
        // part is found under its own code with the record version 3.
        const gt::SReadRecord record = gt::ReadRecord(StateFile(), codes[nKind]);
        EXPECT_TRUE(record.found) << nKind;
        EXPECT_EQ(3, record.version) << nKind;
    }
}

TEST_F(AnalysisWizardTest, ButtonsOfTheRunAndTheReview)
{
    CTestWizard wizard(Context(CAnalysisWizard::KIND_ANALYSIS));
    // Only the index is passed, so the buttons of the run (2) and below of the review (3) can be
    // checked without making a state or starting anything.
    wizard.ApplyButtons(2);
    EXPECT_FALSE(wizard.IsButtonVisible(1));
    EXPECT_TRUE(wizard.IsButtonEnabled(2));
    EXPECT_EQ(Message(4362), wizard.GetButtonText(2).ToUtf8());
    EXPECT_TRUE(wizard.IsButtonVisible(3));
    // During the run the Close button stays visible but disabled; the review enables it again.
    EXPECT_FALSE(wizard.IsButtonEnabled(3));
    wizard.ApplyButtons(3);
    EXPECT_TRUE(wizard.IsButtonEnabled(1));
    // Button 1 changes its text with the state: 4361 in the review, 4365 in the selection.
    EXPECT_EQ(Message(4361), wizard.GetButtonText(1).ToUtf8());
    EXPECT_FALSE(wizard.IsButtonVisible(2));
    EXPECT_TRUE(wizard.IsButtonEnabled(3));
}

// ---- generated samples -----------------------------------------------------------------------------

TEST_F(AnalysisWizardTest, BlankTubesSkipTheNamesThatExist)
{
    const fs::path blank = halden::test::HomeFolder() / "data" / "blank";
    fs::create_directories(blank);
    // Numbers 1 and 2 are taken for the second port, whose files begin with BK2. The content does
    // not matter, only that the names exist.
    std::ofstream(blank / "BK2-0000001.smp") << "x";
    std::ofstream(blank / "BK2-0000002.smp") << "x";
    CTestWizard wizard(Context(CAnalysisWizard::KIND_BLANK));
    // The port is counted from 0 in the call and from 1 in the file name, so port 1 makes BK2
    // files.
    auto pSample = wizard.MakeBlankTubeSample(1);
    ASSERT_NE(nullptr, pSample);
    EXPECT_EQ("BK2-0000003.smp", pSample->GetFileSpec().GetFileName().ToUtf8());
    // The counter stands one below the number used: 1 and 2 were taken, so it moved to 2 and the
    // file got 2 + 1 = 3.
    EXPECT_EQ(2, wizard.GetBlankCounter(1));
    EXPECT_EQ("BK2-0000003", pSample->GetSampleInfo()->GetDescription().ToUtf8());
    // Port 1 starts at its own counter.
    auto pFirst = wizard.MakeBlankTubeSample(0);
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ("BK1-0000001.smp", pFirst->GetFileSpec().GetFileName().ToUtf8());

    // Entering the blank-tube window fills every port, each with a file of
    // its own.
    pSample.reset();
    pFirst.reset();
    // With both samples released, entering gives out the same names again, BK1-0000001 and
    // BK2-0000003, because the counters did not move past them.
    wizard.OnEntry();
    EXPECT_EQ("BK1-0000001.smp", wizard.GetSampleList()->GetEntryFile(0).GetFileName().ToUtf8());
    EXPECT_EQ("BK2-0000003.smp", wizard.GetSampleList()->GetEntryFile(1).GetFileName().ToUtf8());
    EXPECT_EQ("BK3-0000001.smp", wizard.GetSampleList()->GetEntryFile(2).GetFileName().ToUtf8());
    // The generated samples are files on disk, not just entries in the list.
    EXPECT_TRUE(fs::exists(blank / "BK3-0000001.smp"));
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(nullptr, wizard.GetSampleList()->GetGasSampleEntry(i)) << i;
    wizard.GetCurrentState()->OnButtonEvent(3);
}

TEST_F(AnalysisWizardTest, BlankTubesWithoutAFolderLeaveThePortEmpty)
{
    // "data" is a file: the folder cannot be made; nothing is posted.
    std::ofstream(halden::test::HomeFolder() / "data") << "x";
    CTestWizard wizard(Context(CAnalysisWizard::KIND_BLANK));
    // Cleared, so that Errors afterwards tells only what the attempt itself posted.
    ClearPosts();
    EXPECT_EQ(nullptr, wizard.MakeBlankTubeSample(0));
    EXPECT_TRUE(Errors().empty());
    fs::remove(halden::test::HomeFolder() / "data");
}

TEST_F(AnalysisWizardTest, AnUnwritableBlankFolderIsTold)
{
    const fs::path blank = halden::test::HomeFolder() / "data" / "blank";
    fs::create_directories(blank);
    // The folder can be listed and entered but not written to, neither by its owner nor by others.
    fs::permissions(blank, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                               fs::perms::others_exec);
    // The child's user must be able to pass every folder above the blank one, so each gets read
    // and enter rights for others. The break at the root is needed because the root is its own
    // parent and the path would never become empty.
    for (fs::path p = blank.parent_path(); !p.empty(); p = p.parent_path()) {
        fs::permissions(p, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        if (p == p.root_path())
            break;
    }
    CTestWizard wizard(Context(CAnalysisWizard::KIND_BLANK));
    // Root ignores permission bits: the check runs as an ordinary user in
    // a child process, which reports through its exit code.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group has to be changed before the user, since a process that has given up root may
        // no longer change its group. Exit code 10 tells that the change failed. A test not run as
        // root skips this step.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        ClearPosts();
        // The exit code is built from bits: 1 if a sample was made after all, 2 if the errors are
        // not exactly the one expected text, 3 for both, and 0 when all is as it should be.
        int nCode = wizard.MakeBlankTubeSample(2) != nullptr ? 1 : 0;
        // The message must name the full path of the file that could not be made: port 2 in the
        // call gives BK3, and its counter starts with number 1.
        CFileSpec spec = CAnalysisWizardNormal::DataSubFolder(CStr(u"blank"));
        spec.SetFileName(CStr(u"BK3-0000001.smp"));
        if (Errors() != std::vector<std::string>{Text(5027, spec.GetPath())})
            nCode |= 2;
        ::_exit(nCode);
    }
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    // The exit code has a meaning only if the child ended by itself; a child stopped by a signal
    // must fail here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST_F(AnalysisWizardTest, PCPSampleNames)
{
    // The folder has to exist before names are made; its absence is tried at the end of the test.
    fs::create_directories(halden::test::HomeFolder() / "data" / "pcp");
    const struct {
        int nPort, nKind, nCounter;
        const char16_t* serial;
        const char* name;
    } cases[] = {
        {0, 0, 3, u"5A1234", "1B5A12-3.smp"}, {1, 0, 3, u"5A1234", "2B5A12-3.smp"},
        {2, 0, 3, u"5A1234", "3B5A12-3.smp"}, {0, 1, 0, u"5A1234", "1V5A12-0.smp"},
        {1, 2, 9, u"XY", "2NXY-9.smp"},        {0, 3, 1, u"ABC", "1AABC-1.smp"},
        {2, 4, 5, u"ABCDEFG", "3KABCD-5.smp"}, {0, 9, 2, u"ABCD", "1KABCD-2.smp"},
    };
    // A name is the port counted from 1, a letter for the kind, up to four characters of the
    // serial, a dash and the counter. Port 2, kind 4, counter 5 and ABCDEFG give 3KABCD-5.smp. A
    // short serial such as XY is used whole, and the unknown kind 9 gets the letter of kind 4.
    for (const auto& c : cases) {
        const CFileSpec spec = CAnalysisSelectSamplesState::MakePCPSampleSpec(c.nPort, c.nKind, c.nCounter, c.serial);
        EXPECT_EQ(c.name, spec.GetFileName().ToUtf8());
        EXPECT_EQ((halden::test::HomeFolder() / "data" / "pcp" / c.name).string(), spec.GetPath().ToUtf8());
    }
    EXPECT_EQ("TMPL-NB.TPL", CAnalysisSelectSamplesState::GetPCPTemplateName(0).ToUtf8());
    EXPECT_EQ("TMPL-KR.TPL", CAnalysisSelectSamplesState::GetPCPTemplateName(4).ToUtf8());
    // Unlike the letter in the file name, the template has no fallback: a kind out of range gives
    // an empty name.
    EXPECT_TRUE(CAnalysisSelectSamplesState::GetPCPTemplateName(5).IsEmpty());

    // Without the folder no name is given, and exactly one error is posted.
    fs::remove_all(halden::test::HomeFolder() / "data" / "pcp");
    ClearPosts();
    EXPECT_TRUE(CAnalysisSelectSamplesState::MakePCPSampleSpec(0, 0, 0, CStr(u"1")).IsEmpty());
    EXPECT_EQ(1u, Errors().size());
}

TEST_F(AnalysisWizardTest, PCPCountersGoRoundAfterNine)
{
    CTestWizard wizard(Context(CAnalysisWizard::KIND_PCP));
    wizard.PCPKindRef() = 2;
    std::vector<int> seen;
    // Eleven reads, each followed by a step, show 0 to 9 and then 0 again. After the eleventh step
    // the counter stands at 1. The counter thus stays a single digit.
    for (int i = 0; i < 11; ++i) {
        seen.push_back(wizard.GetPCPCounter(2));
        wizard.AdvancePCPCounter();
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}), seen);
    EXPECT_EQ(1, wizard.GetPCPCounter(2));
    // Only the counter of the chosen kind moves; that of kind 0 is still at its start.
    EXPECT_EQ(0, wizard.GetPCPCounter(0));
}

// ---- the pre-run check ------------------------------------------------------------------------------

TEST_F(AnalysisWizardTest, PreRunCheckCases)
{
    // One case: a change to a sample that would otherwise pass, and the texts its refusal must
    // contain. The last two fields have defaults, so cases with a single sample can leave them
    // out.
    struct SCase {
        const char* name;
        int nKind;
        std::function<void(CGasAdsAnalysisCond&)> change;   // port 1's sample
        std::vector<std::string> expected;                  // texts in the error (empty: passes)
        const char16_t* pszSecondGas = nullptr;             // port 2 gets a sample of this gas
        std::function<void(CGasAdsAnalysisCond&)> changeSecond = {};
    };
    const std::string noPressures = Message(5017);
    const std::string noDoses = Message(5018);
    // The label is asked from the unit tables, so the expected texts are not tied to one fixed
    // pressure unit.
    const CStr strUnit = CBaseUnits::Instance().GetUnitLabel(CUnitList(GasPo_T::Instance()), 0);
    auto fmt = [](UINT nId, const CStr& a) { return FormatToStr(MakeFormatFromId(nId) % a).ToUtf8(); };
    // The number after the name is the window kind: 0 is the analysis window, which refuses
    // krypton, and 1 the krypton window, which refuses nitrogen.
    std::vector<SCase> cases = {
        {"ready", 0, [](CGasAdsAnalysisCond&) {}, {}},
        {"empty pressure table", 0, [](CGasAdsAnalysisCond& c) { c.GetPressureTable().RemoveAll(); }, {noPressures}},
        {"empty dose table", 0, [](CGasAdsAnalysisCond& c) { c.SetIsoCollectType(CGasAdsAnalysisCond::COLLECT_BY_DOSING); },
         {noDoses}},
        {"no adsorptive inlet", 0, [](CGasAdsAnalysisCond& c) { c.GetAdsorptiveData().SetFormula(CStr(u"CO2")); },
         {fmt(24040, CStr(u"CO2"))}},
        {"no backfill inlet", 0, [](CGasAdsAnalysisCond& c) { c.GetBackf().m_strBackfillGas = CStr(u"Xe"); },
         {fmt(24037, CStr(u"Xe"))}},
        {"no Po gas inlet", 0,
         [](CGasAdsAnalysisCond& c) {
             // p° is taken from a tube here, so the gas of the tube needs an inlet too, and O2 is
             // none of N2, Kr and Ar.
             c.GetPoAndT().SetPoSelection(PO_PSAT_TUBE);
             c.GetPoAndT().SetTemperatureMode(TEMP_FROM_PO);
             c.GetPoAndT().m_sPsatGasFormula = CStr(u"O2");
         },
         {fmt(24038, CStr(u"O2"))}},
        {"krypton window, nitrogen", 1, [](CGasAdsAnalysisCond&) {}, {Message(13151)}},
        {"analysis window, krypton", 0,
         [](CGasAdsAnalysisCond& c) {
             // The dosing mode is changed along with the gas, so that the wrong window is the one
             // thing left to refuse.
             c.GetAdsorptiveData().SetFormula(CStr(u"Kr"));
             c.GetAdsorptiveData().DosingModeRef() = CGasAdsAdsorptiveData::DOSING_SECOND;
         },
         {Message(13153)}},
        {"krypton with Po measured", 1,
         [](CGasAdsAnalysisCond& c) {
             c.GetAdsorptiveData().SetFormula(CStr(u"Kr"));
             c.GetAdsorptiveData().DosingModeRef() = CGasAdsAdsorptiveData::DOSING_SECOND;
             // Gas and dosing mode suit the krypton window; p° measured at every point is what
             // gets refused.
             c.GetPoAndT().SetPoSelection(PO_EVERY_POINT);
         },
         {fmt(13152, strUnit)}},
        {"krypton with a nitrogen Po tube", 1,
         [](CGasAdsAnalysisCond& c) {
             c.GetAdsorptiveData().SetFormula(CStr(u"Kr"));
             c.GetAdsorptiveData().DosingModeRef() = CGasAdsAdsorptiveData::DOSING_SECOND;
             c.GetPoAndT().SetPoSelection(PO_PSAT_TUBE);
             c.GetPoAndT().SetTemperatureMode(TEMP_FROM_PO);
             // N2 has an inlet, so the refusal is not about a missing gas but about a nitrogen
             // tube in a krypton analysis.
             c.GetPoAndT().m_sPsatGasFormula = CStr(u"N2");
         },
         {fmt(13159, strUnit)}},
        {"adsorptives differing in case only", 0, [](CGasAdsAnalysisCond&) {}, {}, u"n2"},
        {"adsorptives differing", 0, [](CGasAdsAnalysisCond&) {},
         {FormatToStr(MakeFormatFromId(24039) % CStr(u"Ar") % CStr() % 1 % CStr(u"N2")).ToUtf8()}, u"Ar"},
        {"Po tube gases differing in case", 0,
         [](CGasAdsAnalysisCond& c) {
             // The tube gases are N2 on port 1 and n2 on port 2. The adsorptives in the case
             // further up may differ in case, but for the tubes the same difference is refused.
             c.GetPoAndT().SetPoSelection(PO_PSAT_TUBE);
             c.GetPoAndT().SetTemperatureMode(TEMP_FROM_PO);
             c.GetPoAndT().m_sPsatGasFormula = CStr(u"N2");
         },
         {Message(13158)}, u"N2",
         [](CGasAdsAnalysisCond& c) {
             c.GetPoAndT().SetPoSelection(PO_PSAT_TUBE);
             c.GetPoAndT().SetTemperatureMode(TEMP_FROM_PO);
             c.GetPoAndT().m_sPsatGasFormula = CStr(u"n2");
         }},
        {"calculated free space without a temperature", 0,
         [](CGasAdsAnalysisCond& c) { c.GetFreespace().m_eType = FREESPACE_CALCULATED; },
         {Message(24042)}},
    };
    for (const SCase& c : cases) {
        // All cases share the file one.SMP, so its run settings are made anew before the change of
        // this case goes in.
        MakeRunSample("one.SMP");
        {
            // The block releases the sample after saving, before the wizard's list opens the same
            // file.
            auto sample = Open("one.SMP");
            c.change(*sample->GetAnalysisCond());
            ASSERT_NE(0, sample->SaveToFile(CFileSpec()));
        }
        if (c.pszSecondGas) {
            MakeRunSample("two.SMP", c.pszSecondGas);
            if (c.changeSecond) {
                auto sample = Open("two.SMP");
                c.changeSecond(*sample->GetAnalysisCond());
                ASSERT_NE(0, sample->SaveToFile(CFileSpec()));
            }
        }
        CTestWizard wizard(Context(c.nKind));
        // The bath temperature of the page goes into every sample.
        wizard.BathTempRef().SetStoredValue(c.name == std::string("calculated free space without a temperature") ? 0.0 : 77.35);
        ASSERT_TRUE(wizard.GetSampleList()->SetEntryFile(0, Spec("one.SMP"), true, false));
        if (c.pszSecondGas) {
            ASSERT_TRUE(wizard.GetSampleList()->SetEntryFile(1, Spec("two.SMP"), true, false));
        }
        // What the check writes to the error log only: through the log
        // window, or queued while no log file is open.
        const halden::test::CPostWatch queued;
        // The posts of earlier cases are still in the record; only those after this count belong
        // to the present one.
        const std::size_t nPostsBefore = m_pLog->posts.size();
        // Gathers the texts from both places at the moment of the call, the queued ones first and
        // then the new posts of the log-only kind. Other kinds of posts are left out.
        const auto logged = [&] {
            std::vector<std::string> texts = queued.Posted();
            for (std::size_t i = nPostsBefore; i < m_pLog->posts.size(); ++i)
                if (m_pLog->posts[i].kind == LOG_KIND_LOGONLY)
                    texts.push_back(m_pLog->Utf8(i));
            return texts;
        };
        const bool bPassed = wizard.CheckSamplesBeforeRun();
        // An empty list of expected texts means that the check has to pass.
        EXPECT_EQ(c.expected.empty(), bPassed) << c.name;
        if (c.expected.empty()) {
            EXPECT_TRUE(wizard.shown.empty()) << c.name;
            EXPECT_TRUE(logged().empty()) << c.name;
        } else {
            // The wizard is new in each round, so one entry means that all problems of the check
            // were shown together in a single text.
            ASSERT_EQ(1u, wizard.shown.size()) << c.name;
            for (const std::string& text : c.expected)
                EXPECT_NE(std::string::npos, wizard.shown[0].find(text)) << c.name << ": " << wizard.shown[0];
            // The refusal is in the error log too, as one line: the shown
            // text with its line breaks as blanks.
            ASSERT_EQ(1u, logged().size()) << c.name;
            const std::string line = logged()[0];
            EXPECT_EQ(std::string::npos, line.find_first_of("\r\n")) << c.name;
            for (const std::string& text : c.expected) {
                // The expected text is flattened like the logged line before the search: breaks
                // become blanks, runs of blanks become one, and the ends are trimmed. A text
                // "a\r\nb " turns into "a  b ", then "a b " and at last "a b".
                std::string part = text;
                std::replace(part.begin(), part.end(), '\r', ' ');
                std::replace(part.begin(), part.end(), '\n', ' ');
                // Each replacement shortens the text by one blank, so the loop ends with single
                // blanks only.
                while (part.find("  ") != std::string::npos)
                    part.replace(part.find("  "), 2, " ");
                const auto first = part.find_first_not_of(' ');
                const auto last = part.find_last_not_of(' ');
                // A text of nothing but blanks has no first character to cut from and becomes
                // empty; substr would throw with the position npos.
                part = first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
                EXPECT_NE(std::string::npos, line.find(part)) << c.name << ": " << line;
            }
        }
        // The list lets go of its samples before two.SMP is removed, so that the next case with a
        // second sample starts without an old file.
        wizard.GetSampleList()->SetDefaults();
        fs::remove(Path("two.SMP"));
    }
}

TEST_F(AnalysisWizardTest, NoToTheBackfillQuestionEndsTheCheckAtOnce)
{
    MakeRunSample("one.SMP", u"CO2");   // a problem on port 1
    MakeRunSample("two.SMP");
    {
        auto sample = Open("two.SMP");
        // A sample without backfill is no error by itself; it makes the check ask whether to go
        // on.
        sample->GetAnalysisCond()->GetBackf().m_bBackfill = 0;
        ASSERT_NE(0, sample->SaveToFile(CFileSpec()));
    }
    CTestWizard wizard(Context(CAnalysisWizard::KIND_ANALYSIS));
    ASSERT_TRUE(wizard.GetSampleList()->SetEntryFile(0, Spec("one.SMP"), true, false));
    ASSERT_TRUE(wizard.GetSampleList()->SetEntryFile(1, Spec("two.SMP"), true, false));
    platform::test::ClearShownMessageBoxes();
    // The answer has to be lined up before the check runs, because the box is answered from inside
    // the call.
    platform::test::AnswerNextMessageBoxes({IDNO});
    EXPECT_FALSE(wizard.CheckSamplesBeforeRun());
    // No ends the check without a word, although port 1 has a problem that could have been
    // reported.
    EXPECT_TRUE(wizard.shown.empty());
    ASSERT_EQ(1u, platform::test::ShownMessageBoxes().size());
    // Yes goes on and shows port 1's problem.
    platform::test::AnswerNextMessageBoxes({IDYES});
    // Yes answers only the question. The check still fails, because CO2 on port 1 has no inlet.
    EXPECT_FALSE(wizard.CheckSamplesBeforeRun());
    ASSERT_EQ(1u, wizard.shown.size());
    EXPECT_NE(std::string::npos, wizard.shown[0].find("CO2"));
}

TEST_F(AnalysisWizardTest, PCPNoToTheReuseQuestionEndsTheCheck)
{
    MakeRunSample("one.SMP");
    {
        auto sample = Open("one.SMP");
        sample->SetStatus(1);   // being analysed: outside the reuse mask
        ASSERT_NE(0, sample->SaveToFile(CFileSpec()));
    }
    CTestWizard wizard(Context(CAnalysisWizard::KIND_PCP));
    ASSERT_TRUE(wizard.GetSampleList()->SetEntryFile(0, Spec("one.SMP"), true, false));
    platform::test::AnswerNextMessageBoxes({IDNO});
    EXPECT_FALSE(wizard.CheckSamplesBeforeRun());
    EXPECT_TRUE(wizard.shown.empty());
    // After No the sample keeps the status it had.
    EXPECT_EQ(1, wizard.GetSampleList()->GetGasSampleEntry(0)->GetStatus());
    platform::test::AnswerNextMessageBoxes({IDYES});
    EXPECT_TRUE(wizard.CheckSamplesBeforeRun()) << (wizard.shown.empty() ? "" : wizard.shown[0]);
    // Yes sets the status back from 1 to 8, which lies within the reuse mask, and the check then
    // passes.
    EXPECT_EQ(8, wizard.GetSampleList()->GetGasSampleEntry(0)->GetStatus());
}

TEST_F(AnalysisWizardTest, ANonFinitePortVolumeStopsTheStart)
{
    MakeRunSample("one.SMP");
    MakeRunSample("two.SMP");
    CTestWizard wizard(Context(CAnalysisWizard::KIND_ANALYSIS));
    ASSERT_TRUE(wizard.GetSampleList()->SetEntryFile(0, Spec("one.SMP"), true, false));
    // The samples sit on the first and third port, so the second, index 1, is empty and its volume
    // is not looked at.
    ASSERT_TRUE(wizard.GetSampleList()->SetEntryFile(2, Spec("two.SMP"), true, false));
    wizard.nBadPort = 1;   // a port without a sample does not matter
    EXPECT_TRUE(wizard.CheckSamplesBeforeRun());
    wizard.nBadPort = 2;
    EXPECT_FALSE(wizard.CheckSamplesBeforeRun());
    ASSERT_EQ(1u, wizard.shown.size());
    // The message counts ports from 1: the bad index 2 is told as port 3.
    EXPECT_NE(std::string::npos, wizard.shown[0].find(FormatToStr(MakeFormatFromId(24041) % 3).ToUtf8()));
}

// ---- the selection page ---------------------------------------------------------------------------------

// The window of a wizard: the instrument frame with the wizard's buttons
// and state views.
class CWizardWindowController : public CInstrumentControllerBase {
public:
    // Takes the finished wizard, so that a test can set its values before any window exists, and
    // hands its ownership to the base class's handler.
    CWizardWindowController(std::shared_ptr<CInstrumentWindowUnit> pUnit, std::unique_ptr<CAnalysisWizardNormal> pWizard)
        : CInstrumentControllerBase(std::move(pUnit), statetest::TestWindowInfo(), false)
    {
        m_pHandler = std::move(pWizard);
    }
    CInstrumentSystemFrame* CreateFrame() override
    {
        auto* pFrame = new statetest::CTestWizardFrame(this);
        // When the window cannot be created the result is null, and m_pFrame is not left pointing
        // at the failed frame.
        if (!pFrame->CreateChild(CRect(0, 0, 0, 0))) {
            if (m_pFrame == pFrame)
                m_pFrame = nullptr;
            else
                delete pFrame;
            return nullptr;
        }
        return pFrame;
    }
    // The cast is not checked. It holds because the tests pass in a CTestWizard, although the
    // constructor accepts any CAnalysisWizardNormal.
    CTestWizard* Wizard() const { return static_cast<CTestWizard*>(m_pHandler.get()); }
};

// Adds a main window and a controller to the wizard fixture, so that the selection page can be
// clicked and typed in like the real one. Open shows the window and enters the wizard, and Page
// then reaches the controls.
class SelectPageTest : public AnalysisWizardTest {
protected:
    void SetUp() override
    {
        // The window system has to be running before the main window is opened below.
        platform::EnsureWindowSystem();
        AnalysisWizardTest::SetUp();
        m_pMain = m_Main.Open({1000, 760});
        ASSERT_NE(m_pMain, nullptr);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // The controller and its window go first, and their messages are pumped while the main
        // window is still there.
        m_pController.reset();
        platform::PumpMessages();
        m_Main.Close();
        platform::test::ClearShownMessageBoxes();
        AnalysisWizardTest::TearDown();
    }
    // The window of the kind opened and its wizard entered: the selection.
    CTestWizard* Open(int nKind, const std::function<void(CTestWizard&)>& prepare = {})
    {
        auto pWizard = std::make_unique<CTestWizard>(Context(nKind));
        if (prepare)
            prepare(*pWizard);
        m_pController = std::make_unique<CWizardWindowController>(m_pUnit, std::move(pWizard));
        m_pController->OnMenuCommand(nullptr);
        platform::PumpMessages();
        if (!m_pController->GetFrame())
            return nullptr;
        // The window is 700 by 440, for the PCP kind 440 + 120 = 560 high.
        m_pController->GetFrame()->MoveWindow(0, 0, 700, 440 + (nKind == CAnalysisWizard::KIND_PCP ? 120 : 0));
        // Entered only now that the frame exists, so that the selection has a window to show its
        // page in.
        m_pController->Wizard()->OnEntry();
        platform::PumpMessages();
        return m_pController->Wizard();
    }
    // Null when the wizard is not in its selection. The tests ask for the page each time instead
    // of keeping the pointer, since it depends on the current state.
    CAnalysisSelectSamplesStateView* Page() const
    {
        auto* pState = dynamic_cast<CAnalysisSelectSamplesState*>(m_pController->Wizard()->GetCurrentState());
        return pState ? pState->GetPage() : nullptr;
    }
    // A template of the PCP runs: an ordinary sample file.
    void MakeTemplate(const std::string& name)
    {
        const fs::path folder = halden::test::HomeFolder() / "data" / "pcp";
        fs::create_directories(folder);
        CGasAdsSample sample(m_pManager.get(), gt::SpecOf(folder / name), CSampleBase::MODE_EDIT);
        ASSERT_TRUE(sample.IsValid());
        sample.SetDescription(CStr(u"template"));
        // The prompt is filled so that the PCP test can tell that samples made from the template
        // come without this text.
        if (CSampleInformationBase* pInfo = sample.GetSampleInfo())
            pInfo->SetPromptValue(2, CStr(u"template prompt"));
        ASSERT_NE(0, sample.SaveToFile(CFileSpec()));
    }
    void SetPo(const std::string& name, double dPo, double dBath)
    {
        // The Open of this class takes a window kind and hides the inherited one that opens a
        // sample file, hence the qualified name.
        auto sample = AnalysisWizardTest::Open(name);
        sample->GetAnalysisCond()->GetPoAndT().SetPo(dPo);
        sample->GetAnalysisCond()->GetPoAndT().SetBathTemperature(dBath);
        ASSERT_NE(0, sample->SaveToFile(CFileSpec()));
    }

    CWinApp m_App;
    // Built with m_App, which therefore has to be declared before it.
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
    std::shared_ptr<statetest::CTestUnit> m_pUnit = std::make_shared<statetest::CTestUnit>();
    std::unique_ptr<CWizardWindowController> m_pController;
};

TEST_F(SelectPageTest, EachWindowKindShowsItsSelectionPage)
{
    // The template of PCP kind 0. Without it that window would have no samples and its Start
    // button would stay off.
    MakeTemplate("TMPL-NB.TPL");
    MakeRunSample("shown.SMP");
    const char* names[] = {"analysis", "krypton", "quickstart", "blank", "pcp"};
    // The analysis and krypton windows share one page template; the other three kinds have their
    // own.
    const UINT templates[] = {14025, 14025, 14027, 14030, 14031};
    for (int nKind = 0; nKind < 5; ++nKind) {
        CTestWizard* pWizard = Open(nKind);
        ASSERT_NE(nullptr, pWizard) << nKind;
        CAnalysisSelectSamplesStateView* pPage = Page();
        ASSERT_NE(nullptr, pPage) << nKind;
        EXPECT_EQ(templates[nKind], static_cast<CAnalysisSelectSamplesState*>(pWizard->GetCurrentState())->GetTemplateId());
        if (nKind != CAnalysisWizard::KIND_BLANK && nKind != CAnalysisWizard::KIND_PCP) {
            // Start waits for a sample (the quick start finds no data folder
            // to make its samples in).
            EXPECT_FALSE(pWizard->IsButtonEnabled(1));
            ASSERT_TRUE(pWizard->GetSampleList()->SetEntryFile(0, Spec("shown.SMP"), true, false));
            // Setting the entry changes only the list. The page has to be told to show it, and the
            // Start button to judge it again.
            pPage->GetListEditor()->UpdateAll();
            pPage->UpdateStartButton();
        }
        platform::PumpMessages();
        EXPECT_TRUE(pWizard->IsButtonEnabled(1)) << nKind;
        EXPECT_TRUE(pPage->GetListEditor()->HasPoField());
        statetest::SavePicture(m_pController->GetFrame(),
                               (std::string("analysis_select_") + names[nKind] + ".png").c_str());
        // Close leaves the wizard, closes the window and frees the unit.
        pWizard->OnButtonEvent(3);
        platform::PumpMessages();
        EXPECT_FALSE(pWizard->IsInSubState()) << nKind;
        EXPECT_EQ(nullptr, m_pController->GetFrame()) << nKind;
        EXPECT_FALSE(m_pConfig->IsBusy()) << nKind;
        // Each round ends its controller, so the next kind begins without an open window.
        m_pController.reset();
        platform::PumpMessages();
    }
}

TEST_F(SelectPageTest, ShownEntriesLeaveTheLastPortsPoAndCommitWritesThemIntoEverySample)
{
    MakeRunSample("one.SMP");
    MakeRunSample("three.SMP");
    // The two ports differ in both values, so it can be told whose values the page shows.
    SetPo("one.SMP", 700.0, 77.0);
    SetPo("three.SMP", 740.0, 87.0);
    CTestWizard* pWizard = Open(CAnalysisWizard::KIND_ANALYSIS);
    ASSERT_NE(nullptr, pWizard);
    ASSERT_TRUE(pWizard->GetSampleList()->SetEntryFile(0, Spec("one.SMP"), true, false));
    ASSERT_TRUE(pWizard->GetSampleList()->SetEntryFile(2, Spec("three.SMP"), true, false));
    Page()->GetListEditor()->UpdateAll();
    // The page has one p° and one bath field for all ports and shows the values of the last port
    // with a sample: 740 and 87 of port 3, not 700 and 77 of port 1.
    EXPECT_DOUBLE_EQ(740.0, pWizard->PoRef().GetValue());
    EXPECT_DOUBLE_EQ(87.0, pWizard->BathTempRef().GetValue());
    // Stored behind the page's back, not typed. Refresh does not bring the 750 into the field, and
    // the commit takes the field's text, which is still 740.
    pWizard->PoRef().SetStoredValue(750.0);
    Page()->GetListEditor()->Refresh();
    Page()->GetListEditor()->CommitAll();
    // Both samples get the page's values, so port 1 moves from 700 and 77 to 740 and 87. The
    // second port is empty and left out.
    for (int i : {0, 2}) {
        const PoAndTDC& poT = pWizard->GetSampleList()->GetGasSampleEntry(i)->GetAnalysisCond()->GetPoAndT();
        EXPECT_DOUBLE_EQ(740.0, poT.GetPo()) << i;   // the field's text was the last port's
        EXPECT_DOUBLE_EQ(87.0, poT.m_BathTemp.GetValue()) << i;
    }
}

TEST_F(SelectPageTest, AFormWithoutThePoFieldsLeavesTheSamplesPoAlone)
{
    MakeRunSample("one.SMP");
    SetPo("one.SMP", 700.0, 77.0);
    auto pList = std::make_shared<CGasAnalysisSamplesData>();
    ASSERT_TRUE(pList->SetEntryFile(0, Spec("one.SMP"), true, false));
    DPoPress po;
    DBathTemp bath;
    // 500 and 50 differ from the sample's 700 and 77, so a value carried over in either direction
    // would be noticed.
    po.SetStoredValue(500.0);
    bath.SetStoredValue(50.0);
    auto* pHost = new CZVFormView(m_pMain, 39501);
    // The last argument false leaves out the p° and bath fields.
    auto* pEditor = new CGasSelectSamplesSubEditor(pHost, pList, po, bath, false);
    EXPECT_FALSE(pEditor->HasPoField());
    EXPECT_FALSE(pEditor->HasBathField());
    pEditor->UpdateAll();
    // With the fields present, showing the entries would have put the sample's 700 here.
    EXPECT_EQ(500.0, po.GetValue());
    pEditor->CommitAll();
    const PoAndTDC& poT = pList->GetGasSampleEntry(0)->GetAnalysisCond()->GetPoAndT();
    EXPECT_DOUBLE_EQ(700.0, poT.GetPo());
    EXPECT_DOUBLE_EQ(77.0, poT.m_BathTemp.GetValue());
    // The window is taken down and its messages are pumped while po and bath, which the editor
    // works on, still exist.
    pHost->DestroyWindow();
    platform::PumpMessages();
}

TEST_F(SelectPageTest, PCPKindsMakeTheirSamplesFromTheirTemplates)
{
    // Templates exist for the PCP kinds 0 and 1 only; kind 2 is tried without one at the end.
    MakeTemplate("TMPL-NB.TPL");
    MakeTemplate("TMPL-VB.TPL");
    CTestWizard* pWizard = Open(CAnalysisWizard::KIND_PCP, [](CTestWizard& w) {
        // The counter of kind 0 starts at 3, which gives the file names their ending -3.
        w.PCPCounterRef(0) = 3;
        w.RefVolumeRef().SetStoredValue(42.5);
        w.SerialRef() = CStr(u"RT-17");
    });
    ASSERT_NE(nullptr, pWizard);
    const char* names[] = {"1B5A12-3.smp", "2B5A12-3.smp", "3B5A12-3.smp"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(names[i], pWizard->GetSampleList()->GetEntryFile(i).GetFileName().ToUtf8());
        auto pSample = pWizard->GetSampleList()->GetGasSampleEntry(i);
        ASSERT_NE(nullptr, pSample);
        // The template carries a text in this prompt, and the samples made from it must not.
        EXPECT_TRUE(pSample->GetSampleInfo()->GetPromptValue(2).IsEmpty());
    }
    EXPECT_TRUE(pWizard->IsButtonEnabled(1));

    // The reference kind: ports 1 and 2 only, with the serial and volume.
    ASSERT_TRUE(platform::test::ClickControl(Page(), CAnalysisSelectSamplesStateView::IDC_PCP_FIRST + 1));
    platform::PumpMessages();
    EXPECT_EQ(1, pWizard->GetPCPKind());
    // Each kind has its own counter: kind 1 is still at 0, so the name ends in -0 although kind 0
    // was at 3.
    EXPECT_EQ("1V5A12-0.smp", pWizard->GetSampleList()->GetEntryFile(0).GetFileName().ToUtf8());
    EXPECT_EQ("2V5A12-0.smp", pWizard->GetSampleList()->GetEntryFile(1).GetFileName().ToUtf8());
    // The sample that kind 0 had put on the third port must be gone, not just left unused.
    EXPECT_EQ(nullptr, pWizard->GetSampleList()->GetGasSampleEntry(2));
    EXPECT_TRUE(pWizard->GetSampleList()->GetEntryFile(2).IsEmpty());
    EXPECT_TRUE(Page()->GetDlgItem(CAnalysisSelectSamplesStateView::IDC_SERIAL)->IsWindowVisible());
    EXPECT_FALSE(Page()->GetDlgItem(CAnalysisSelectSamplesStateView::IDC_DESTINATIONS)->IsWindowVisible());
    // Writes the serial and the volume from the page into the samples, where the fourth prompt,
    // index 3, holds them as one text.
    Page()->CommitPCPValues();
    CStr strVolume;
    // The volume is formatted by the field itself, so the expected text has the same digits as the
    // display.
    pWizard->RefVolumeRef().FormatForDisplay(strVolume);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ("S/N RT-17  " + strVolume.ToUtf8() + " cm3",
                  pWizard->GetSampleList()->GetGasSampleEntry(i)->GetSampleInfo()->GetPromptValue(3).ToUtf8());

    // A kind without its template: 13154 and no Start.
    ClearPosts();
    ASSERT_TRUE(platform::test::ClickControl(Page(), CAnalysisSelectSamplesStateView::IDC_PCP_FIRST + 2));
    platform::PumpMessages();
    // Clicking the kind already looks for its template, so the error comes without any Start.
    EXPECT_EQ(Errors(), std::vector<std::string>{Text(13154, CStr(u"TMPL-NR.TPL"))});
    EXPECT_FALSE(pWizard->IsButtonEnabled(1));
    pWizard->OnButtonEvent(3);
    platform::PumpMessages();
}

TEST_F(AnalysisWizardTest, EveryStartInThePCPWindowMovesTheKindsCounter)
{
    CTestWizard wizard(Context(CAnalysisWizard::KIND_PCP));
    wizard.PCPKindRef() = 2;
    // No PCP template exists in this test, so entering leaves all ports empty and Start can never
    // lead to a run.
    wizard.OnEntry();
    std::vector<int> seen;
    // The counter moves with every press of Start, even one that leads to no run. Eleven presses
    // from 0 pass 9, go round to 0 and end at 1, which the read after the loop adds.
    for (int i = 0; i < 11; ++i) {
        seen.push_back(wizard.GetPCPCounter(2));
        // No port holds a sample: the selection stays.
        wizard.OnButtonEvent(1);
        EXPECT_EQ(1, wizard.GetCurrentIndex());
    }
    seen.push_back(wizard.GetPCPCounter(2));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}), seen);
    // The presses count for the chosen kind 2 alone.
    EXPECT_EQ(0, wizard.GetPCPCounter(0));
    wizard.OnButtonEvent(3);
    EXPECT_FALSE(wizard.IsInSubState());
}

TEST_F(SelectPageTest, TheReportDestinationsButtonEditsBothDestinations)
{
    CTestWizard* pWizard = Open(CAnalysisWizard::KIND_ANALYSIS);
    ASSERT_NE(nullptr, pWizard);
    std::u16string caption;
    // Set up before the click, because the dialog is modal and the click does not return until
    // something ends it.
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        caption = dialog.GetWindowText();
        dialog.EndDialog(IDCANCEL);
    });
    ASSERT_TRUE(platform::test::ClickControl(Page(), CAnalysisSelectSamplesStateView::IDC_DESTINATIONS));
    platform::PumpMessages();
    // No action left over proves that the dialog was really opened and the function above ran.
    EXPECT_EQ(0, platform::test::PendingModalActions());
    EXPECT_EQ(Message(10252), CStr(caption).ToUtf8());
    // The dialog was cancelled, so the first destination is as it was.
    EXPECT_EQ(REPORT_DEST_SCREEN, pWizard->GetFirstDest().GetKind());
    pWizard->OnButtonEvent(3);
    platform::PumpMessages();
}

TEST_F(SelectPageTest, AFieldInErrorHoldsStartBack)
{
    MakeRunSample("one.SMP");
    CTestWizard* pWizard = Open(CAnalysisWizard::KIND_ANALYSIS);
    ASSERT_NE(nullptr, pWizard);
    ASSERT_TRUE(pWizard->GetSampleList()->SetEntryFile(0, Spec("one.SMP"), true, false));
    Page()->GetListEditor()->UpdateAll();
    Page()->UpdateStartButton();
    EXPECT_TRUE(pWizard->IsButtonEnabled(1));
    // The text is judged when the field is left, which is why the focus moves to the bath field
    // next.
    ASSERT_TRUE(platform::test::TypeText(Page(), CGasSelectSamplesSubEditor::IDC_PO, u"abc"));
    Page()->GetDlgItem(CGasSelectSamplesSubEditor::IDC_BATH)->SetFocus();
    platform::PumpMessages();
    EXPECT_TRUE(Page()->AnyEnabledFieldHasError());
    EXPECT_FALSE(pWizard->IsButtonEnabled(1));
    ASSERT_TRUE(platform::test::TypeText(Page(), CGasSelectSamplesSubEditor::IDC_PO, u"700"));
    Page()->GetDlgItem(CGasSelectSamplesSubEditor::IDC_BATH)->SetFocus();
    platform::PumpMessages();
    EXPECT_FALSE(Page()->AnyEnabledFieldHasError());
    // A correct value and leaving the field are enough to bring Start back; the test does not
    // update the button itself.
    EXPECT_TRUE(pWizard->IsButtonEnabled(1));
    pWizard->OnButtonEvent(3);
    platform::PumpMessages();
}

// A port's sample chosen with Browse... or taken away with Clear moves Start
// at once; the page's fields are not shown again for it (the mass typed for
// another port stays).
TEST_F(SelectPageTest, StartFollowsThePortsSamplesBrowsedAndCleared)
{
    MakeRunSample("one.SMP");
    MakeRunSample("two.SMP");
    CTestWizard* pWizard = Open(CAnalysisWizard::KIND_ANALYSIS);
    ASSERT_NE(nullptr, pWizard);
    EXPECT_FALSE(pWizard->IsButtonEnabled(1));
    // Takes the place of the file chooser: the Browse button gets the file put into m_Chosen.
    runlist::CFramesDouble chooser;
    // The Browse buttons are numbered by port, so IDC_BROWSE + 1 belongs to the second port.
    const auto browse = [&](int nPort, const char* name) {
        chooser.m_Chosen = {Spec(name)};
        ASSERT_TRUE(platform::test::ClickControl(Page(), CAnalysisSamplesSubEditor::IDC_BROWSE + nPort));
        platform::PumpMessages();
        EXPECT_EQ(pWizard->GetSampleList()->GetEntryFile(nPort), Spec(name));
    };
    const UINT nMass1 = CAnalysisSamplesSubEditor::IDC_MASS;
    browse(0, "one.SMP");
    EXPECT_TRUE(pWizard->IsButtonEnabled(1));

    ASSERT_TRUE(platform::test::TypeText(Page(), nMass1, u"0.1234"));
    Page()->GetDlgItem(CGasSelectSamplesSubEditor::IDC_BATH)->SetFocus();
    platform::PumpMessages();
    // Read back after the field was left, because the field may show the number in its own format
    // and not as it was typed.
    const std::u16string typed = Page()->GetDlgItem(nMass1)->GetWindowText();
    browse(1, "two.SMP");
    EXPECT_TRUE(pWizard->IsButtonEnabled(1));
    // Choosing a sample for port 2 must not fill the fields of port 1 again from its file.
    EXPECT_EQ(Page()->GetDlgItem(nMass1)->GetWindowText(), typed);

    for (const int nPort : {0, 1}) {
        ASSERT_TRUE(platform::test::ClickControl(Page(), CAnalysisSamplesSubEditor::IDC_CLEAR + nPort));
        platform::PumpMessages();
        // After port 1 is cleared port 2 still has a sample and Start stays on; only clearing the
        // second one turns it off.
        EXPECT_EQ(pWizard->IsButtonEnabled(1), nPort == 0) << "port " << nPort + 1 << " cleared";
    }
    pWizard->OnButtonEvent(3);
    platform::PumpMessages();
}

// Port 1's sample window, opened with Open, closed again or its sample
// saved under another name first: port 1 is shown again (its file), and the
// mass typed for port 2 stays as typed until Start writes it.
TEST_F(SelectPageTest, APortsSampleWindowEndingKeepsTheMassTypedForAnotherPort)
{
    struct SCase {
        const char* pszWhat;
        const char* pszSavedAs;   // null: closed without saving
    };
    const SCase cases[] = {
        {"closed", nullptr},
        {"saved under another name, then closed", "one-copy.SMP"},
    };
    MakeRunSample("one.SMP");
    MakeRunSample("two.SMP");
    // The sample windows as the program opens them.
    InstallContainerRunListFrames();
    InstallSampleEditors();
    // The frames and editors are registered for the whole program. A destructor takes them back
    // even when an ASSERT leaves the test early.
    struct SFramesGone {
        ~SFramesGone()
        {
            SetRunListFrames(nullptr);
            ClearEditorRows();
        }
    } framesGone;
    // The mass fields are numbered by port as well, so + 1 is the field of port 2.
    const UINT nMass2 = CAnalysisSamplesSubEditor::IDC_MASS + 1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CTestWizard* pWizard = Open(CAnalysisWizard::KIND_ANALYSIS);
        ASSERT_NE(nullptr, pWizard);
        const std::shared_ptr<CGasAnalysisSamplesData> pList = pWizard->GetSampleList();
        ASSERT_TRUE(pList->SetEntryFile(0, Spec("one.SMP"), true, false));
        ASSERT_TRUE(pList->SetEntryFile(1, Spec("two.SMP"), true, false));
        Page()->GetListEditor()->UpdateAll();
        const std::u16string fromFile = Page()->GetDlgItem(nMass2)->GetWindowText();
        ASSERT_TRUE(platform::test::TypeText(Page(), nMass2, u"0.1234"));
        Page()->GetDlgItem(CGasSelectSamplesSubEditor::IDC_BATH)->SetFocus();
        platform::PumpMessages();
        const std::u16string typed = Page()->GetDlgItem(nMass2)->GetWindowText();
        // If the typed text equalled the file's mass, the test could not tell a kept field from
        // one filled again.
        ASSERT_NE(typed, fromFile);

        ASSERT_TRUE(platform::test::ClickControl(Page(), CAnalysisSamplesSubEditor::IDC_OPEN));
        platform::PumpMessages();
        CContainer* pFrame = pList->GetEntryEditor(0);
        ASSERT_NE(nullptr, pFrame);
        if (c.pszSavedAs) {
            // As File > Save As... does: the sample written to the new file,
            // its window left on its own file, which then closes.
            const std::shared_ptr<CGasAdsSample> pSample = pList->GetGasSampleEntry(0);
            ASSERT_NE(0, pSample->SaveToFile(Spec(c.pszSavedAs)));
            ASSERT_NE(0, pSample->SwitchFile(Spec("one.SMP"), Hub::ACCESS_EDIT_SHARED));
        }
        // Closing the window is what makes the page look at port 1 again; the messages pumped next
        // carry this out.
        pFrame->SendMessage(WM_CLOSE, 0, 0);
        platform::PumpMessages();
        EXPECT_EQ(nullptr, pList->GetEntryEditor(0));
        // After saving under another name the port has to follow the sample to the new file,
        // although the window itself was left on the old one.
        EXPECT_EQ(pList->GetEntryFile(0), Spec(c.pszSavedAs ? c.pszSavedAs : "one.SMP"));
        EXPECT_EQ(Page()->GetDlgItem(nMass2)->GetWindowText(), typed) << "the file's mass reads "
                                                                       << CStr(fromFile).ToUtf8();
        EXPECT_TRUE(pWizard->IsButtonEnabled(1));
        // What Start writes into the samples: port 2's typed mass.
        Page()->GetListEditor()->CommitAll();
        // The typed mass reaches port 2's sample only with this commit. The tolerance allows for
        // the way through text and number format.
        EXPECT_NEAR(0.1234, pList->GetGasSampleEntry(1)->GetSampleInfo()->m_MassBlock.m_Mass.GetValue(), 1e-9);
        pWizard->OnButtonEvent(3);
        platform::PumpMessages();
        // The next case opens a window of its own from a new controller.
        m_pController.reset();
        platform::PumpMessages();
    }
}

// The main frame's list of open frames and its new-file command: a new
// sample as the default sample file gives it (p° 760 mmHg, bath 77.35 K)
// in a window of its own.
class CNewSampleServices : public CFrameServices {
public:
    CNewSampleServices(CFileManager* pManager, CFileSpec file) : m_pManager(pManager), m_File(std::move(file)) {}
    // The list only notes which frames are open; it does not own them.
    void AddOpenFrame(CContainer* p) override { m_Open.push_back(p); }
    void RemoveOpenFrame(CContainer* p) override { std::erase(m_Open, p); }
    // Frames without an object are passed over, and null means that no window has the file open.
    CContainer* FindOpenFrame(const CFileSpec& path) override
    {
        for (CContainer* p : m_Open)
            if (p->GetObject() && p->GetObject()->GetFileSpec() == path)
                return p;
        return nullptr;
    }
    // The type asked for is ignored: the result is an adsorption sample bound to m_File. Its
    // values are set in memory, and the file is written only when the test saves the sample.
    CContainer* NewFileFrame(WORD) override
    {
        auto* pSample = new CGasAdsSample(m_pManager, m_File, CSampleBase::MODE_EDIT);
        pSample->GetAnalysisCond()->GetPoAndT().SetPo(760.0);
        pSample->GetAnalysisCond()->GetPoAndT().SetBathTemperature(77.35);
        auto* pFrame = new CContainer(pSample, true);
        if (!pFrame->Create(CRect(40, 40, 520, 380)))
            return nullptr;
        // Marks the window as holding a file that was never saved, as the new-file command leaves
        // it.
        pFrame->SetNewFile(true);
        return pFrame;
    }

private:
    CFileManager* m_pManager;
    CFileSpec m_File;
    std::vector<CContainer*> m_Open;
};

// The p° and bath temperature of the page after a port's sample window
// ends: a value typed on the page stays, unless the window changed the
// sample's; a field left as filled shows the port's sample again.
TEST_F(SelectPageTest, APortsSampleWindowEndingKeepsThePoTypedUnlessTheWindowChangedIt)
{
    enum EWindow { OPEN_PORT_1, NEW_FOR_PORT_3 };
    enum EWhen { BEFORE_OPEN, WHILE_OPEN };
    struct SCase {
        const char* pszWhat;
        EWindow window;
        UINT nTyped;                  // the field typed in, 0 for none
        const char16_t* pszTyped;
        EWhen when;
        double dWindowPo;             // set in the window and saved (0: left)
        double dWindowBath;
        const char* pszSavedAs;       // port 1's sample saved under this name
        double dPo;                   // what Start then writes into the samples
        double dBath;
    };
    const UINT nPo = CGasSelectSamplesSubEditor::IDC_PO;
    const UINT nBath = CGasSelectSamplesSubEditor::IDC_BATH;
    // A typed value stays if the window left the samples alone, so 700 remains 700. A value
    // changed in the window wins: 735 over the typed 700, 87.3 over 80. A field not typed in takes
    // the values of the port whose window closed, 760 and 77.35, although the page first showed
    // 750 and 77 of port 2.
    const SCase cases[] = {
        {"p° typed, window closed", OPEN_PORT_1, nPo, u"700", BEFORE_OPEN, 0.0, 0.0, nullptr, 700.0, 77.35},
        {"p° typed, sample saved under another name, closed", OPEN_PORT_1, nPo, u"700", BEFORE_OPEN, 0.0, 0.0,
         "one-copy.SMP", 700.0, 77.35},
        {"p° typed while the window is open, window closed", OPEN_PORT_1, nPo, u"700", WHILE_OPEN, 0.0, 0.0,
         nullptr, 700.0, 77.35},
        {"p° typed, p° changed in the window, closed", OPEN_PORT_1, nPo, u"700", BEFORE_OPEN, 735.0, 0.0,
         nullptr, 735.0, 77.35},
        {"bath typed, window closed", OPEN_PORT_1, nBath, u"80", BEFORE_OPEN, 0.0, 0.0, nullptr, 760.0, 80.0},
        {"bath typed, bath changed in the window, closed", OPEN_PORT_1, nBath, u"80", BEFORE_OPEN, 0.0, 87.3, nullptr,
         760.0, 87.3},
        {"nothing typed, window closed: port 1's sample shown", OPEN_PORT_1, 0, nullptr, BEFORE_OPEN, 0.0, 0.0,
         nullptr, 760.0, 77.35},
        {"p° typed, port 3's new sample saved, closed", NEW_FOR_PORT_3, nPo, u"700", BEFORE_OPEN, 0.0, 0.0,
         nullptr, 700.0, 77.35},
    };
    MakeRunSample("one.SMP");
    MakeRunSample("two.SMP");
    InstallContainerRunListFrames();
    InstallSampleEditors();
    CNewSampleServices services(m_pManager.get(), Spec("NEW.SMP"));
    SetFrameServices(&services);
    // Declared after the services, so it is destroyed before them and the global pointer is
    // cleared while the object still exists. It also works when an ASSERT ends the test early.
    struct SFramesGone {
        ~SFramesGone()
        {
            SetFrameServices(nullptr);
            SetRunListFrames(nullptr);
            ClearEditorRows();
        }
    } framesGone;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // The commit at the end of each round writes into all samples, so both files get their
        // starting values again.
        SetPo("one.SMP", 760.0, 77.35);
        SetPo("two.SMP", 750.0, 77.0);
        // Left from an earlier case, these files would be in the way of saving under another name
        // or of making the new sample.
        fs::remove(Path("one-copy.SMP"));
        fs::remove(Path("NEW.SMP"));
        CTestWizard* pWizard = Open(CAnalysisWizard::KIND_ANALYSIS);
        ASSERT_NE(nullptr, pWizard);
        const std::shared_ptr<CGasAnalysisSamplesData> pList = pWizard->GetSampleList();
        ASSERT_TRUE(pList->SetEntryFile(0, Spec("one.SMP"), true, false));
        ASSERT_TRUE(pList->SetEntryFile(1, Spec("two.SMP"), true, false));
        Page()->GetListEditor()->UpdateAll();
        ASSERT_DOUBLE_EQ(750.0, pWizard->PoRef().GetValue());   // the last port's
        std::u16string typed;
        // Used at both moments of typing. It keeps the text the field shows afterwards, for the
        // comparison at the end. An ASSERT in here leaves only this function, not the test.
        const auto type = [&] {
            ASSERT_TRUE(platform::test::TypeText(Page(), static_cast<int>(c.nTyped), c.pszTyped));
            // Before the window opens the field is left (its value taken);
            // while it is open the text stays as typed.
            if (c.when == BEFORE_OPEN)
                Page()->GetDlgItem(c.nTyped == nPo ? nBath : nPo)->SetFocus();
            platform::PumpMessages();
            typed = Page()->GetDlgItem(c.nTyped)->GetWindowText();
        };
        if (c.nTyped != 0 && c.when == BEFORE_OPEN)
            type();

        // Port 1 is opened through IDC_OPEN, and the new sample goes to the empty third port,
        // index 2, through IDC_NEW + 2.
        const int nPort = c.window == OPEN_PORT_1 ? 0 : 2;
        ASSERT_TRUE(platform::test::ClickControl(Page(), c.window == OPEN_PORT_1
                                                             ? CAnalysisSamplesSubEditor::IDC_OPEN
                                                             : CAnalysisSamplesSubEditor::IDC_NEW + 2));
        platform::PumpMessages();
        CContainer* pFrame = pList->GetEntryEditor(nPort);
        ASSERT_NE(nullptr, pFrame);
        auto* pSample = dynamic_cast<CGasAdsSample*>(pFrame->GetObject());
        ASSERT_NE(nullptr, pSample);
        // 0.0 stands for a value the window leaves alone, so either of the two can be changed by
        // itself.
        if (c.dWindowPo != 0.0 || c.dWindowBath != 0.0) {
            // As the window's p° and Temperature, then its Save.
            PoAndTDC& poT = pSample->GetAnalysisCond()->GetPoAndT();
            if (c.dWindowPo != 0.0)
                poT.SetPo(c.dWindowPo);
            if (c.dWindowBath != 0.0)
                poT.SetBathTemperature(c.dWindowBath);
            // The change has to be saved and its messages delivered before the window closes, as
            // with the window's own Save.
            ASSERT_NE(0, pSample->SaveToFile(CFileSpec()));
            platform::PumpMessages();
        }
        if (c.pszSavedAs) {
            // As File > Save As...: the sample written to the new file, its
            // window left on its own file.
            ASSERT_NE(0, pSample->SaveToFile(Spec(c.pszSavedAs)));
            ASSERT_NE(0, pSample->SwitchFile(Spec("one.SMP"), Hub::ACCESS_EDIT_SHARED));
        }
        if (c.window == NEW_FOR_PORT_3) {
            // The new sample's Save.
            ASSERT_NE(0, pSample->SaveToFile(CFileSpec()));
            // The test saves the sample directly and not through the window, so the frame has to
            // be told.
            pFrame->NotifySaved();
            platform::PumpMessages();
        }
        // Typed without leaving the field, so the value is not yet taken when the window closes,
        // and the text must still survive.
        if (c.nTyped != 0 && c.when == WHILE_OPEN)
            type();
        pFrame->SendMessage(WM_CLOSE, 0, 0);
        platform::PumpMessages();
        EXPECT_EQ(nullptr, pList->GetEntryEditor(nPort));
        const char* pszFile = c.window == NEW_FOR_PORT_3 ? "NEW.SMP" : c.pszSavedAs ? c.pszSavedAs : "one.SMP";
        EXPECT_EQ(pList->GetEntryFile(nPort), Spec(pszFile)) << ::testing::PrintToString(Errors());
        // Where the window changed a value, the field shows that value again, so the text can be
        // compared only in the other cases.
        if (c.nTyped != 0 && c.dWindowPo == 0.0 && c.dWindowBath == 0.0) {
            EXPECT_EQ(Page()->GetDlgItem(c.nTyped)->GetWindowText(), typed);
        }
        // What Start writes into every sample.
        Page()->GetListEditor()->CommitAll();
        // The commit writes the same p° and bath into every port that has a sample; empty ports
        // give null and are skipped.
        for (int i = 0; i < pList->GetEntryCount(); ++i) {
            const std::shared_ptr<CGasAdsSample> pPort = pList->GetGasSampleEntry(i);
            if (!pPort)
                continue;
            const PoAndTDC& poT = pPort->GetAnalysisCond()->GetPoAndT();
            EXPECT_DOUBLE_EQ(c.dPo, poT.GetPo()) << "port " << i + 1;
            EXPECT_DOUBLE_EQ(c.dBath, poT.m_BathTemp.GetValue()) << "port " << i + 1;
        }
        pWizard->OnButtonEvent(3);
        platform::PumpMessages();
        m_pController.reset();
        platform::PumpMessages();
    }
}

// The quick start's tube picker of a port shows the tube its sample window
// gave the sample once that window closed.
TEST_F(SelectPageTest, TheQuickStartsTubePickerFollowsThePortsClosedSampleWindow)
{
    InstallContainerRunListFrames();
    InstallSampleEditors();
    struct SFramesGone {
        ~SFramesGone()
        {
            SetRunListFrames(nullptr);
            ClearEditorRows();
        }
    } framesGone;
    // The quick start makes its ports' samples in the samples folder.
    CFileSubsystem files(CStr(u"HALDEN-1"));
    // Set before the window opens, because entering the quick start already makes the samples in
    // this folder.
    files.GetSamplesLocation()->SetFolder(CStr::FromUtf8(m_Folder.string() + "/"));
    CTestWizard* pWizard = Open(CAnalysisWizard::KIND_QUICK_START);
    ASSERT_NE(nullptr, pWizard);
    const std::shared_ptr<CGasAnalysisSamplesData> pList = pWizard->GetSampleList();
    // Without a sample on port 1 there would be no window to open and no tube to follow.
    ASSERT_NE(nullptr, pList->GetGasSampleEntry(0));
    CWnd* pPicker = Page()->GetDlgItem(CAnalysisSelectSamplesStateView::IDC_FIRST_TUBE);
    ASSERT_NE(nullptr, pPicker);
    ASSERT_TRUE(platform::test::ClickControl(Page(), CAnalysisSamplesSubEditor::IDC_OPEN));
    platform::PumpMessages();
    CContainer* pFrame = pList->GetEntryEditor(0);
    ASSERT_NE(nullptr, pFrame);
    // The name is given to the sample in memory and not saved, so the picker has to take it from
    // the port's sample and not from the file.
    pList->GetGasSampleEntry(0)->GetSampleTube()->SetName(CStr(u"tube from the sample window"));
    pFrame->SendMessage(WM_CLOSE, 0, 0);
    platform::PumpMessages();
    EXPECT_EQ(nullptr, pList->GetEntryEditor(0));
    EXPECT_EQ(u"tube from the sample window", pPicker->GetWindowText());
    pWizard->OnButtonEvent(3);
    platform::PumpMessages();
}

// An analysis-like window: the wizard's step with the run header above it.
class CHeaderFrame : public CWizardFrameBase {
public:
    explicit CHeaderFrame(CInstrumentControllerBase* pController) : CWizardFrameBase(pController)
    {
        // The window has a single step with the id 1, the same id that GetStepView and the
        // controller's SetCurrentStep use.
        AddStep(u"Analysis", 1, 0);
    }
    // The wizard's views can be made only if the handler is a wizard; with any other handler the
    // frame comes up without them.
    bool CreateViews() override
    {
        CWizardFrameBase::CreateViews();
        if (auto* pHandler = dynamic_cast<CWizzardHandler*>(GetController()->GetHandler()))
            CreateHandlerViews(pHandler);
        return true;
    }
    CWizardHeaderViewBase* CreateHeader() override { return new CWizardHeader(this, GetController()->GetUnit(), true); }
    // An id other than 1 has no view.
    CWizzardView* GetStepView(int nStepId) override { return nStepId == 1 ? m_pWizardView : nullptr; }
    int GetInitialHeight() override { return 520; }
    int GetInitialWidth() override { return 700; }
};

class CHeaderController : public CWizardWindowController {
public:
    using CWizardWindowController::CWizardWindowController;
    // Like the base class's frame, but the header and the step are added once the window has been
    // created, since both need it.
    CInstrumentSystemFrame* CreateFrame() override
    {
        auto* pFrame = new CHeaderFrame(this);
        if (!pFrame->CreateChild(CRect(0, 0, 0, 0))) {
            if (m_pFrame == pFrame)
                m_pFrame = nullptr;
            else
                delete pFrame;
            return nullptr;
        }
        pFrame->CreateHeader();
        pFrame->SetCurrentStep(1);
        return pFrame;
    }
};

TEST_F(SelectPageTest, TheHeaderGetsTheCloseValvesButtonOutsideTheRun)
{
    CStatusSrc source(nullptr, m_pConfig, nullptr);
    SAnalysisWizardContext context = Context(CAnalysisWizard::KIND_ANALYSIS);
    context.pSource = &source;
    m_pController = std::make_unique<CHeaderController>(m_pUnit, std::make_unique<CTestWizard>(context));
    m_pController->OnMenuCommand(nullptr);
    platform::PumpMessages();
    auto* pFrame = static_cast<CHeaderFrame*>(m_pController->GetFrame());
    ASSERT_NE(nullptr, pFrame);
    auto* pHeader = dynamic_cast<CWizardHeader*>(pFrame->GetHeader());
    ASSERT_NE(nullptr, pHeader);
    CTestWizard* pWizard = m_pController->Wizard();
    // Attaching the wizard to the header is what creates the button; the wizard keeps it for
    // GetCloseValvesButton.
    pWizard->AttachHeader(pHeader);
    CZVButtonField* pButton = pWizard->GetCloseValvesButton();
    ASSERT_NE(nullptr, pButton);
    EXPECT_EQ(CAnalysisWizard::IDC_CLOSE_VALVES, static_cast<UINT>(pButton->GetDlgCtrlID()));
    EXPECT_EQ(CStr(13189), pButton->GetText());
    // Attached again: still the one button.
    pWizard->AttachHeader(pHeader);
    // The same pointer shows that no second button was put into the header.
    EXPECT_EQ(pButton, pWizard->GetCloseValvesButton());
    pWizard->OnEntry();
    platform::PumpMessages();
    EXPECT_TRUE(pButton->GetWindow()->IsWindowVisible());
    // A unit without its device channel closes nothing, and nothing breaks.
    EXPECT_TRUE(platform::test::ClickControl(pHeader, CAnalysisWizard::IDC_CLOSE_VALVES));
    platform::PumpMessages();
    statetest::SavePicture(pFrame, "analysis_select_with_header.png");
    // The button is hidden, not destroyed, so pButton can still be asked below.
    pWizard->ShowCloseValves(false);
    EXPECT_FALSE(pButton->GetWindow()->IsWindowVisible());
    pWizard->OnButtonEvent(3);
    platform::PumpMessages();
    // Detaching makes the wizard forget the button, so it keeps no pointer into a header that goes
    // away with its window.
    pWizard->AttachHeader(nullptr);
    EXPECT_EQ(nullptr, pWizard->GetCloseValvesButton());
}

} // namespace
