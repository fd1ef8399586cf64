// The degas and quick-start windows of a networked degas unit driven
// headless, with pictures: files put on free ports from the browsed one on,
// every file checked before any row changes, a sample chosen twice, a
// sample's status at browse and at start, a port that became busy, the
// start handed to the degas system; the quick-start working copies, their
// names, storing or discarding the edits and removing the copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Format.h"
#include "degas/unit/DegasSamplesData.h"
#include "degas/unit/InstConfigKex.h"
#include "degas/unit/editors/DegasWizards.h"
#include "gas/GasTestUtil.h"
#include "platform/ui/WinConst.h"
#include "sample/DegasCond.h"
#include "sample/GasAdsSample.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileManager.h"
#include "support/LogUIDouble.h"
#include "ui/statemachine/WindowTestSupport.h"
#include "ui/statemachine/WizzardView.h"
#include "instrument/confmon/WizConfMonCtrl.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the degas system and records what the page asks of it. CanStart is true
// throughout, so a start that doesn't arrive here was stopped by the page's own checks. Evacuate
// and Backfill do nothing.
class CFakeSystem : public CDegasSystemInterfaceKex {
public:
    void SetWizardOpen(bool bOpen) override { opens.push_back(bOpen); }
    bool CanStart() override { return true; }
    // A slot that isn't null means its port takes part; only the zero-based port numbers are kept,
    // not the conditions. Files on rows 0, 3 and 4 give started = {0, 3, 4}.
    void StartDegas(const DegasCondsKex& conds, bool bQuick) override
    {
        ++nStarts;
        // started describes the last start alone, while nStarts adds up over the whole test.
        started.clear();
        for (int p = 0; p < 6; ++p)
            if (conds[static_cast<std::size_t>(p)] != nullptr)
                started.push_back(p);
        bQuickStart = bQuick;
    }
    void Evacuate(const std::vector<int>&, const NEvacBackfill::CCond&) override {}
    void Backfill(const std::vector<int>&, const NEvacBackfill::CCond&) override {}
    std::vector<bool> opens;
    std::vector<int> started;
    int nStarts = 0;
    // Begins as true so that a test expecting false also proves that StartDegas ran and was told
    // false.
    bool bQuickStart = true;
};

// A unit configuration whose files lie in the test's folder.
class CStatusFileConfig : public CInstConfigKex {
public:
    explicit CStatusFileConfig(const fs::path& status) : CInstConfigKex(1), m_Status(CStr::FromUtf8(status.string())) {}
    // Places the status file in the test's folder; OpenDegas builds the samples data on this path.
    CFileSpec GetStatusFileSpec() const override { return m_Status; }

private:
    CFileSpec m_Status;
};

// One message the page reported. bModal is true for a sample refused at browse because another
// port has it, and false for a bad status found at start.
struct SProblem {
    std::string text;
    bool bModal;
};

// Drives the page through its real window. The order is OpenDegas, then Hold if ports are to be
// occupied, then ShowDegas, then Browse; Hold and ShowDegas both use the samples data that
// OpenDegas makes. The quick-start tests build their data and page themselves.
class DegasWizardsTest : public statetest::InstrumentWindowTest {
protected:
    void SetUp() override
    {
        statetest::InstrumentWindowTest::SetUp();
        // The capability registry and the object factory are shared by the whole program, so both
        // are emptied before they are filled, and again in TearDown, to keep one test's entries
        // out of the next.
        CapabilityRegistry::Instance().Clear();
        RegisterModelCapabilities(CStr(u"TEST-PROFILE"), CIdFlagMap::WithCodesOn({1037, 1041, 1045, 1056}));
        SelectCurrentModel(CStr(u"TEST-PROFILE"));
        ClearObjectFactory();
        RegisterSampleFactories();
        manager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), true);
        config = std::make_shared<CStatusFileConfig>(folder / "KX0001.sst");
        // The sink and the chooser are static and capture this fixture, so TearDown has to take
        // them out before the fixture goes.
        CWizTypeDegas::SetProblemSink([this](const CStr& text, bool bModal) {
            problems.push_back({text.ToUtf8(), bModal});
        });
        // Answers in place of a file dialog: notes which port asked and whether it may take
        // several files, then returns whatever Browse put into choice.
        CWizTypeDegas::SetChooser([this](int nPort, bool bSeveral) {
            asked.push_back({nPort, bSeveral});
            return choice;
        });
    }
    void TearDown() override
    {
        // The controller goes first because it was built on the page, then the pages, then their
        // data. The manager goes after them all, since they were handed its bare pointer.
        controller.reset();
        pDegas.reset();
        pQuick.reset();
        samples.reset();
        quick.reset();
        CWizTypeDegas::SetChooser(nullptr);
        CWizTypeDegas::SetProblemSink(nullptr);
        CWizTypeQuickStart::SetQuestion(nullptr);
        manager.reset();
        ClearObjectFactory();
        CapabilityRegistry::Instance().Clear();
        statetest::InstrumentWindowTest::TearDown();
    }
    CFileSpec Spec(const std::string& name) const { return CFileSpec(CStr::FromUtf8((folder / name).string())); }
    // A status of 8 leaves the sample with the status it was created with; another value is set
    // before saving. Calling this again for the same name changes the status on disk under an open
    // page.
    void MakeSample(const std::string& name, WORD status = 8)
    {
        CGasAdsSample sample(manager.get(), Spec(name), 4);
        // A failing ASSERT leaves only this helper; the test that called it runs on with the
        // failure recorded.
        ASSERT_TRUE(sample.IsValid());
        sample.SetDescription(CStr::FromUtf8(name));
        if (status != 8)
            sample.SetStatus(status);
        ASSERT_NE(sample.SaveToFile(CFileSpec()), 0);
    }
    void MakeCondition(const std::string& name, const char16_t* pDescription)
    {
        CDegasCond cond(manager.get(), Spec(name), 4);
        cond.SetDescription(CStr(pDescription));
        ASSERT_NE(cond.SaveToFile(CFileSpec()), 0);
    }
    // Ports holding a sample from an earlier start.
    void Hold(std::initializer_list<int> ports)
    {
        // The conditions must be on disk before the next line opens them again by name. Every held
        // port gets these same conditions and an empty sample name.
        MakeCondition("held.DEG", u"held");
        CDegasCond cond(manager.get(), Spec("held.DEG"), 3);
        for (int p : ports) {
            DegasPortParamsKex entry;
            samples->SetPort(p, CStr(), cond, entry, CStr(u"t"));
        }
    }
    // Kept apart from ShowDegas so that Hold can occupy ports before the page is built.
    void OpenDegas()
    {
        samples = std::make_shared<NDGX::CDegasSamplesData>(config->GetStatusFileSpec(), manager.get());
    }
    void ShowDegas()
    {
        pDegas = std::make_shared<CWizTypeDegas>(system, config, samples, manager.get());
        controller = std::make_unique<CWizConfMon>(m_pUnit, config, pDegas, manager.get());
        // Opens the window by its menu command, as a user would; the pump lets the frame and its
        // page come up before they are checked.
        Command(controller->GetCommandId());
        platform::PumpMessages();
        ASSERT_NE(controller->GetFrame(), nullptr);
        ASSERT_NE(pDegas->GetPageView(), nullptr);
    }
    // Clicks the browse button of the zero-based port nPort. choice is filled before the click
    // because the chooser reads it while the click is handled. The button ids run on from
    // IDC_BUTTON1, so port 4 has IDC_BUTTON1 + 4.
    void Browse(int nPort, std::vector<std::string> names)
    {
        choice.clear();
        for (const auto& n : names)
            choice.push_back(Spec(n));
        CWnd* pButton = pDegas->GetPageView()->GetDlgItem(static_cast<int>(CWizTypeSelect::IDC_BUTTON1) + nPort);
        ASSERT_NE(pButton, nullptr);
        pButton->SendMessage(BM_CLICK, 0, 0);
        platform::PumpMessages();
    }
    // One entry per port, six in all, with an empty string where no file is chosen.
    std::vector<std::string> Chosen()
    {
        std::vector<std::string> out;
        for (int p = 0; p < 6; ++p)
            out.push_back(pDegas->GetChosenFile(p).GetFileName().ToUtf8());
        return out;
    }
    // Builds the expected message line. nPort is the number shown to the user, counted from 1, so
    // the row with index 2 is written as 3. The line break at the end belongs to the message.
    static std::string Text(UINT nId, const std::string& file, int nPort)
    {
        return CStr(MakeFormatFromId(nId) % CStr::FromUtf8(file).ToWide() % nPort).ToUtf8() + "\r\n";
    }

    fs::path folder = halden::test::FreshFolder();
    std::unique_ptr<CFileManager> manager;
    std::shared_ptr<CStatusFileConfig> config;
    // The tests read its records after a start, and it outlives the page, which TearDown releases.
    CFakeSystem system;
    std::shared_ptr<NDGX::CDegasSamplesData> samples;
    std::shared_ptr<NDGX::CQuickStartData> quick;
    std::shared_ptr<CWizTypeDegas> pDegas;
    std::shared_ptr<CWizTypeQuickStart> pQuick;
    std::unique_ptr<CWizConfMon> controller;
    std::vector<CFileSpec> choice;
    std::vector<std::pair<int, bool>> asked;
    std::vector<SProblem> problems;
};

TEST_F(DegasWizardsTest, BrowsingFromPort1PutsTheFilesOnTheFreePortsAndStartSendsThem)
{
    OpenDegas();
    Hold({1, 2});
    for (const char* n : {"a.SMP", "b.SMP", "c.SMP"})
        MakeSample(n);
    ShowDegas();
    EXPECT_EQ(controller->GetCommandId(), static_cast<UINT>(m_pUnit->GetUnitIndex() + 31));
    EXPECT_FALSE(pDegas->IsRowEnabled(1));
    EXPECT_EQ(pDegas->GetPortText(1).ToUtf8(), "held.DEG");
    // With no file chosen yet there is nothing to start, so button 0 is off; the browse below
    // turns it on.
    EXPECT_EQ(controller->GetWizard()->GetButtonEnabledFlag(0), 0);
    Browse(0, {"a.SMP", "b.SMP", "c.SMP"});
    ASSERT_TRUE(problems.empty()) << problems[0].text;
    EXPECT_EQ(asked.back(), (std::pair<int, bool>{0, true}));
    // Ports 1 and 2 are held, so the first file takes port 0 and the next two skip ahead to 3 and
    // 4.
    EXPECT_EQ(Chosen(), (std::vector<std::string>{"a.SMP", "", "", "b.SMP", "c.SMP", ""}));
    EXPECT_NE(controller->GetWizard()->GetButtonEnabledFlag(0), 0);
    EXPECT_EQ(pDegas->GetPortText(3), Spec("b.SMP").GetCompactPath(51));
    statetest::SavePicture(controller->GetFrame(), "degas_wizard_page.png");

    controller->GetWizard()->OnButtonEvent(0);
    platform::PumpMessages();
    EXPECT_EQ(system.started, (std::vector<int>{0, 3, 4}));
    EXPECT_FALSE(system.bQuickStart);
    EXPECT_EQ(controller->GetFrame(), nullptr);
    // The system hears of the window twice: true when it opens and false when it closes after the
    // start.
    EXPECT_EQ(system.opens, (std::vector<bool>{true, false}));
}

TEST_F(DegasWizardsTest, ABrowseFromAnotherPortTakesOneFileAndTooManyFilesAreRefused)
{
    OpenDegas();
    Hold({5});
    MakeSample("a.SMP");
    MakeSample("b.SMP");
    ShowDegas();
    Browse(4, {"a.SMP"});
    // Port 4 asks for a single file, while port 0 in the test above asked for several.
    EXPECT_EQ(asked.back(), (std::pair<int, bool>{4, false}));
    EXPECT_EQ(Chosen()[4], "a.SMP");
    Browse(3, {"a.SMP", "b.SMP"});   // only port 3 and 4 are free from 3 on: fits
    EXPECT_TRUE(problems.empty());
    // Port 5 is held, so from port 4 on there is room for one file and two are refused. A row's
    // own earlier choice doesn't count as occupied: the browse before this one put b.SMP over the
    // a.SMP on port 4. After the refusal b.SMP is still there.
    Browse(4, {"a.SMP", "b.SMP"});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text, CStr(MakeFormatFromId(4990) % 1).ToUtf8());
    EXPECT_EQ(Chosen()[4], "b.SMP");
}

TEST_F(DegasWizardsTest, TheSameSampleForAnotherPortIsRefusedButForTheSamePortAccepted)
{
    OpenDegas();
    MakeSample("a.SMP");
    ShowDegas();
    Browse(2, {"a.SMP"});
    // Choosing the same sample again for its own row is no duplicate; only another row's choice
    // counts.
    Browse(2, {"a.SMP"});
    EXPECT_TRUE(problems.empty());
    Browse(4, {"a.SMP"});
    ASSERT_EQ(problems.size(), 1u);
    // The message names the port that already has the sample: index 2, shown as 3.
    EXPECT_EQ(problems[0].text, Text(11136, "a.SMP", 3));
    EXPECT_TRUE(problems[0].bModal);
    EXPECT_EQ(Chosen()[4], "");
}

TEST_F(DegasWizardsTest, OneBadFileLeavesEveryRowAsItWasAndStatus1IsRefused)
{
    OpenDegas();
    MakeSample("good.SMP");
    MakeSample("done.SMP", 1);
    MakeCondition("c.DEG", u"conditions");
    std::ofstream(folder / "notes.txt") << "x";
    ShowDegas();
    // good.SMP comes first and would fit port 0, but the second file is refused, so not even the
    // good one is placed. The message gives port 2, the row the bad file would have taken.
    Browse(0, {"good.SMP", "notes.txt"});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text, Text(11137, "notes.txt", 2));
    EXPECT_EQ(Chosen(), std::vector<std::string>(6, ""));
    Browse(0, {"done.SMP"});
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[1].text, Text(11138, "done.SMP", 1));
    // Samples and conditions files may be mixed in one browse; good.SMP goes to port 0 and c.DEG
    // to port 1.
    Browse(0, {"good.SMP", "c.DEG"});
    EXPECT_EQ(problems.size(), 2u);
    EXPECT_EQ(Chosen()[1], "c.DEG");
    // The status changes between browse and start.
    MakeSample("good.SMP", 1);
    // good.SMP now has status 1 on disk, so the start must read the status afresh and not rely on
    // the browse. One bad row holds back the whole start, c.DEG included, and the window stays
    // open.
    controller->GetWizard()->OnButtonEvent(0);
    platform::PumpMessages();
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[2].text, Text(11138, "good.SMP", 1));
    EXPECT_FALSE(problems[2].bModal);
    EXPECT_EQ(system.nStarts, 0);
    EXPECT_NE(controller->GetFrame(), nullptr);
}

TEST_F(DegasWizardsTest, APortThatBecameBusyIsClearedAndReportedAndNothingIsSent)
{
    OpenDegas();
    MakeSample("a.SMP");
    MakeSample("b.SMP");
    ShowDegas();
    Browse(0, {"a.SMP", "b.SMP"});
    // The port becomes busy after b.SMP was put on it, so only the check at start can notice.
    config->SetPortBusy(1);
    controller->GetWizard()->OnButtonEvent(0);
    platform::PumpMessages();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text, CStr(MakeFormatFromId(11139) % 2).ToUtf8() + "\r\n");
    EXPECT_EQ(system.nStarts, 0);
    EXPECT_EQ(Chosen()[1], "");
    EXPECT_FALSE(pDegas->IsRowEnabled(1));
    EXPECT_EQ(Chosen()[0], "a.SMP");
    // Start again: port 1 alone.
    controller->GetWizard()->OnButtonEvent(0);
    platform::PumpMessages();
    // The first attempt emptied row 1, so the second finds nothing to object to and sends port 0
    // alone.
    EXPECT_EQ(system.started, std::vector<int>{0});
}

TEST_F(DegasWizardsTest, QuickStartWorkingCopiesAreNamedPerPortAndRemovedOnClosing)
{
    quick = std::make_shared<NDGX::CQuickStartData>(Spec("KX0001.cfg"), manager.get());
    ASSERT_TRUE(quick->IsFileBacked());
    // Set before the page is made, because the page's working copies are taken from these
    // conditions.
    quick->GetCondition(0)->SetDescription(CStr(u"Port one conditions"));
    // Every name of port 2 is taken.
    for (int j = 100; j < 200; ++j)
        std::ofstream(folder / ("QSTEMP" + std::to_string(j) + ".DEG")) << "x";
    pQuick = std::make_shared<CWizTypeQuickStart>(quick, config, manager.get());
    // A port's names begin at 100 times its index: port 0 at QSTEMP0, port 1 at QSTEMP100, port 2
    // at QSTEMP200. The loop above filled 100 to 199, which is all of port 1's range.
    EXPECT_EQ(pQuick->WorkingName(1, 0).GetFileName().ToUtf8(), "QSTEMP100.DEG");
    controller = std::make_unique<CWizConfMon>(m_pUnit, config, pQuick, manager.get());
    Command(controller->GetCommandId());
    platform::PumpMessages();
    ASSERT_NE(controller->GetFrame(), nullptr);
    EXPECT_EQ(controller->GetCommandId(), static_cast<UINT>(m_pUnit->GetUnitIndex() + 34));
    EXPECT_EQ(pQuick->GetPortText(0).ToUtf8(), "Port one conditions");
    EXPECT_TRUE(pQuick->IsRowEnabled(0));
    // With no name free, port 1 gets no working copy; its row is disabled and blank while the
    // other ports work on.
    EXPECT_EQ(pQuick->GetWorking(1), nullptr);
    EXPECT_FALSE(pQuick->IsRowEnabled(1));
    EXPECT_TRUE(pQuick->GetPortText(1).IsEmpty());
    EXPECT_TRUE(fs::exists(folder / "QSTEMP0.DEG"));
    EXPECT_EQ(controller->GetWizard()->GetButtonText(0).ToUtf8(), CStr(4369).ToUtf8());
    statetest::SavePicture(controller->GetFrame(), "degas_quick_start_page.png");

    // Edited, then closed with No: the edits are stored; the copies go.
    pQuick->GetWorking(0)->m_RampRate.SetStoredValue(12.5);
    // The value was changed directly in the working copy and not through the window, so the page
    // is told of the edit by hand; closing asks its question for a modified page.
    pQuick->SetModified(true);
    std::vector<std::string> questions;
    int nAnswer = IDCANCEL;
    // nAnswer is captured by reference, so the test can change the answer between two closings
    // without installing the question again.
    CWizTypeQuickStart::SetQuestion([&](const CStr& text) {
        questions.push_back(text.ToUtf8());
        return nAnswer;
    });
    controller->GetWizard()->OnButtonEvent(3);
    platform::PumpMessages();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], CStr(11280).ToUtf8());
    EXPECT_NE(controller->GetFrame(), nullptr);   // Cancel stays
    nAnswer = IDNO;
    controller->GetWizard()->OnButtonEvent(3);
    platform::PumpMessages();
    EXPECT_EQ(controller->GetFrame(), nullptr);
    // No carries the edit from the working copy into the quick-start data; Save then writes it to
    // the file.
    EXPECT_EQ(quick->GetCondition(0)->m_RampRate.GetValue(), 12.5);
    EXPECT_TRUE(quick->Save());
    EXPECT_FALSE(fs::exists(folder / "QSTEMP0.DEG"));
    EXPECT_FALSE(fs::exists(folder / "QSTEMP200.DEG"));
    // Closing removes the copies the page made, but a file that was there before stays, even with
    // a name of the same pattern.
    EXPECT_TRUE(fs::exists(folder / "QSTEMP100.DEG"));   // not ours
    controller.reset();
    pQuick.reset();
    quick.reset();
    // Read from disk by a new object after the old ones are released, so the value can only come
    // from the file.
    NDGX::CQuickStartData again(Spec("KX0001.cfg"), manager.get());
    EXPECT_EQ(again.GetCondition(0)->m_RampRate.GetValue(), 12.5);
}

TEST_F(DegasWizardsTest, QuickStartYesDiscardsTheEditsAndUndoRestoresThem)
{
    quick = std::make_shared<NDGX::CQuickStartData>(Spec("KX0001.cfg"), manager.get());
    // Remembered before any edit; the two edits below add 1 and 2, so neither can be mistaken for
    // the stored value.
    const double dStored = quick->GetCondition(2)->m_RampRate.GetValue();
    pQuick = std::make_shared<CWizTypeQuickStart>(quick, config, manager.get());
    controller = std::make_unique<CWizConfMon>(m_pUnit, config, pQuick, manager.get());
    Command(controller->GetCommandId());
    platform::PumpMessages();
    ASSERT_NE(pQuick->GetWorking(2), nullptr);
    pQuick->GetWorking(2)->m_RampRate.SetStoredValue(dStored + 1);
    pQuick->SetModified(true);
    // Button 0 undoes the edits and keeps the window.
    controller->GetWizard()->OnButtonEvent(0);
    platform::PumpMessages();
    // Undo brings the working copy back to the stored value and clears the modified mark.
    EXPECT_EQ(pQuick->GetWorking(2)->m_RampRate.GetValue(), dStored);
    EXPECT_FALSE(pQuick->IsModified());
    EXPECT_NE(controller->GetFrame(), nullptr);
    pQuick->GetWorking(2)->m_RampRate.SetStoredValue(dStored + 2);
    pQuick->SetModified(true);
    CWizTypeQuickStart::SetQuestion([](const CStr&) { return IDYES; });
    controller->GetWizard()->OnButtonEvent(3);
    platform::PumpMessages();
    EXPECT_EQ(controller->GetFrame(), nullptr);
    // Yes drops the edit: the data still has dStored, not dStored + 2, and the working copy's file
    // is gone too.
    EXPECT_EQ(quick->GetCondition(2)->m_RampRate.GetValue(), dStored);
    EXPECT_FALSE(fs::exists(folder / "QSTEMP200.DEG"));
}

TEST_F(DegasWizardsTest, TheProgramsClosingQuestionKeepsTheEditsOnNoAndStaysOnCancel)
{
    // The question goes to the error log, whose answers are yes 0, no 1
    // and cancel 2.
    CWizTypeQuickStart::SetQuestion(nullptr);
    // The two closings below get Cancel first and then No.
    const auto pLog = QuestionLogRecord(LOG_ANSWER_CANCEL, {LOG_ANSWER_CANCEL, LOG_ANSWER_NO});
    // The log double answers for as long as scope lives, so it has to cover both closings.
    CLogUIScope scope(pLog);
    quick = std::make_shared<NDGX::CQuickStartData>(Spec("KX0001.cfg"), manager.get());
    pQuick = std::make_shared<CWizTypeQuickStart>(quick, config, manager.get());
    controller = std::make_unique<CWizConfMon>(m_pUnit, config, pQuick, manager.get());
    Command(controller->GetCommandId());
    platform::PumpMessages();
    ASSERT_NE(pQuick->GetWorking(1), nullptr);
    pQuick->GetWorking(1)->m_EvacTime.SetStoredValue(3);
    pQuick->SetModified(true);
    controller->GetWizard()->OnButtonEvent(3);
    platform::PumpMessages();
    EXPECT_NE(controller->GetFrame(), nullptr);   // Cancel stays
    controller->GetWizard()->OnButtonEvent(3);
    platform::PumpMessages();
    EXPECT_EQ(controller->GetFrame(), nullptr);   // No keeps and closes
    std::vector<std::u16string> questions;
    for (const auto& post : pLog->posts)
        if (post.kind == LOG_KIND_YESNOCANCEL_DEFAULT_NO)   // Yes discards: No is the default
            questions.push_back(post.text);
    // One question for each closing, both with the same text; other posts in the log are left out
    // by their kind.
    EXPECT_EQ(questions, (std::vector<std::u16string>(2, CStr(11280).ToU16String())));
    controller.reset();
    pQuick.reset();
    quick.reset();
    NDGX::CQuickStartData again(Spec("KX0001.cfg"), manager.get());
    // Unlike the earlier test, this one makes no call to Save: after No, closing and releasing the
    // objects must be enough to bring the 3 into the file.
    EXPECT_EQ(again.GetCondition(1)->m_EvacTime.GetValue(), 3.0);
}

} // namespace
