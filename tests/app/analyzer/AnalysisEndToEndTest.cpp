// An analysis from the Start button to the stored points, on the
// demonstration analyzer, with time moved on by the test: the program's
// analysis window of unit 1, a nitrogen sample with three pressure targets
// on port 1, the run through the unit's device and script channels, and the
// sample file read back.
#include "AnalysisWorld.h"

using namespace analyzertest;

namespace {

using AnalysisEndToEndTest = AnalysisWorld;

// The test drives the window through its wizard and keeps a journal of the messages on both
// simulator channels. After the run it checks that journal for order, then the review graph, the
// sample file and the PDF, so a failure shows which stage broke. Time passes only while the test
// pumps, and each stage needs the state the one before it left.
TEST_F(AnalysisEndToEndTest, StartToTheStoredPointsOnTheDemonstrationAnalyzer)
{
    world.MakeConfig(1, u"DEMO0001");
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return setups[0]->IsStarted(); }, 400));
    CInstrumentSystemHalden* pSystem = setups[0]->GetSystem();
    ASSERT_NE(nullptr, pSystem);
    // The same formula that MakeSample gives the sample's adsorptive, which is dosed from the
    // first gas.
    pSystem->GetHaldenConfig()->SetFirstGasName(CStr(u"N2"));
    ASSERT_EQ(5u, pSystem->GetControllers().size());
    const CFileSpec spec = MakeSample();

    // The analysis window opens by its command.
    m_MenuServer.Raise(m_pMain, EVT_MENU_COMMAND, 4030);
    platform::PumpMessages();
    CAnalysisController* pController = CAnalysisWindowItem::Find(pSystem->GetControllers(), CAnalysisWizard::KIND_ANALYSIS);
    ASSERT_NE(nullptr, pController);
    ASSERT_NE(nullptr, pController->GetFrame());
    CAnalysisWizardNormal* pWizard = pController->GetWizard();
    ASSERT_EQ(CAnalysisWizard::SUBSTATE_SELECT, pWizard->GetCurrentIndex());
    // Entries count from 0, so entry 0 is port 1.
    ASSERT_TRUE(pWizard->GetSampleList()->SetEntryFile(0, spec, true, false));
    pWizard->UpdateView();
    platform::PumpMessages();
    const fs::path pdf = halden::test::HomeFolder() / "N2-77K.PDF";
    pWizard->GetFirstDest().SetKind(REPORT_DEST_FILE);
    pWizard->GetFirstDest().SetFormat(EXPORT_FILE_PDF);
    pWizard->GetFirstDest().SetFileSpec(CFileSpec(pdf.u16string()));
    pWizard->GetFirstDest().SetReportFlag(1);

    auto* pDemo = dynamic_cast<CDemoPhysicalHalden*>(setups[0]->GetPhysical());
    ASSERT_NE(nullptr, pDemo);
    // The journal is attached after the unit has started and before the Start button, so start-up
    // traffic stays out and the counts of exactly one below hold for this run alone.
    SimJournal journal;
    pDemo->GetDeviceSim().SetJournal(&journal);
    pDemo->GetScriptSim().SetJournal(&journal);
    const auto* pCounts = dynamic_cast<const CAnalysisCountDiag*>(
        pSystem->GetInstrument()->GetDiagData()->GetDiag(CDiagDataHalvik::DIAG_ANALYSIS_COUNT));
    ASSERT_NE(nullptr, pCounts);
    // The counters are compared with their values from before the run, so the test does not depend
    // on their starting at zero.
    const std::int32_t nStarted = pCounts->GetStarted();
    const std::int32_t nCompleted = pCounts->GetCompleted();

    pWizard->OnButtonEvent(1);
    platform::PumpMessages();
    // If the start is refused the wizard does not reach the run state, and the failure prints the
    // errors of its check.
    ASSERT_EQ(CAnalysisWizard::SUBSTATE_RUN, pWizard->GetCurrentIndex()) << pWizard->GetLastCheckErrors().ToUtf8();
    // The close box during the run offers to cancel it; the window stays.
    CInstrumentSystemFrame* pRunFrame = pController->GetFrame();
    ASSERT_NE(nullptr, pRunFrame);
    pRunFrame->SendMessage(WM_CLOSE);
    platform::PumpMessages();
    ASSERT_EQ(pRunFrame, pController->GetFrame());
    ASSERT_NE(nullptr, pWizard->GetHeader());
    CAnalysisStatePromptBase* pPrompt = pWizard->GetHeader()->GetPrompt();
    ASSERT_NE(nullptr, pPrompt);
    EXPECT_EQ(0, pPrompt->GetKind());
    // IDCANCEL answers the prompt, not the analysis: it turns the offer down, and the run must
    // still be going afterwards.
    EXPECT_TRUE(platform::test::ClickControl(pPrompt, IDCANCEL));
    platform::PumpMessages();
    ASSERT_EQ(CAnalysisWizard::SUBSTATE_RUN, pWizard->GetCurrentIndex());
    // At most 4000 steps of 50 ms, which is 200 seconds of the test's time.
    ASSERT_TRUE(RunUntil([&] { return pWizard->GetCurrentIndex() == CAnalysisWizard::SUBSTATE_REVIEW; }, 4000));

    // The simulators belong to the unit, which lives until TearDown, while the journal is a local
    // of this test. They must let go of it before it goes out of scope.
    pDemo->GetDeviceSim().SetJournal(nullptr);
    pDemo->GetScriptSim().SetJournal(nullptr);
    EXPECT_EQ(nStarted + 1, pCounts->GetStarted());
    EXPECT_EQ(nCompleted + 1, pCounts->GetCompleted());

    // One parameter block and its acceptance, then the start script.
    std::vector<std::size_t> blocks, accepted, scripts, finishes, fetches;
    // The lists keep positions in the journal, not messages, so a smaller number means an earlier
    // message and order can be checked with a plain comparison.
    for (std::size_t i = 0; i < journal.size(); ++i) {
        const SSimMessage& m = journal[i];
        if (m.nChannel == 0 && !m.bReply && m.nId == 16)
            blocks.push_back(i);
        if (m.nChannel == 0 && m.bReply && m.nId == 102)
            accepted.push_back(i);
        if (m.nChannel == 1 && m.nId == 3)
            scripts.push_back(i);
        if (m.nChannel == 1 && m.nId == 10)
            finishes.push_back(i);
        if (m.nChannel == 0 && !m.bReply && m.nId >= 17 && m.nId <= 22)
            fetches.push_back(i);
    }
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(8376u, journal[blocks[0]].nSize);
    ASSERT_EQ(1u, accepted.size());
    EXPECT_LT(blocks[0], accepted[0]);
    ASSERT_EQ(1u, scripts.size());
    EXPECT_EQ(40u, journal[scripts[0]].nSize);
    // With the check above, this fixes the order as block, acceptance, script: the script may not
    // start on parameters the device has not accepted yet.
    EXPECT_LT(accepted[0], scripts[0]);
    // Each fetch waits for the reply to the one before.
    ASSERT_FALSE(fetches.empty());
    // Starts at 1 because the first fetch has none before it. With fetches at positions 40 and 44,
    // for example, one of 41 to 43 must be a reply with an id from 103 to 108.
    for (std::size_t k = 1; k < fetches.size(); ++k) {
        bool bReplied = false;
        for (std::size_t i = fetches[k - 1] + 1; i < fetches[k]; ++i)
            bReplied = bReplied || (journal[i].nChannel == 0 && journal[i].bReply && journal[i].nId >= 103 &&
                                    journal[i].nId <= 108);
        EXPECT_TRUE(bReplied) << k;
    }
    // The finish message follows the last fetch.
    ASSERT_EQ(1u, finishes.size());
    EXPECT_GT(finishes[0], fetches.back());

    // The review shows the run's isotherm.
    auto* pFrame = dynamic_cast<CAnalysisFrame*>(pController->GetFrame());
    ASSERT_NE(nullptr, pFrame);
    pFrame->MoveWindow(0, 0, 900, 640);
    platform::PumpMessages();
    ASSERT_NE(nullptr, pFrame->GetWizardView());
    auto* pView = dynamic_cast<CGasAnalysisStateView*>(pFrame->GetWizardView()->GetStateView());
    ASSERT_NE(nullptr, pView);
    ASSERT_NE(nullptr, pView->GetGraph());
    EXPECT_EQ(3u, pView->GetGraph()->GetCurve(0)->GetXDataSet()->GetCount());
    statetest::SavePicture(pFrame, "analysis_window_review.png");
    // The header's graph button opens the graph's options.
    bool bOptions = false;
    // The handler is set before the click because the modal dialog runs inside it. It notes
    // whether the linear control exists and ends the dialog, without which the click would not
    // return.
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        bOptions = dialog.GetDlgItem(CGasAnalysisStateGraphView::IDC_LINEAR) != nullptr;
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(platform::test::ClickControl(pWizard->GetHeader(), CWizardHeader::IDC_GRAPH));
    platform::PumpMessages();
    EXPECT_TRUE(bOptions);

    CGasAdsSample sample(m_pManager, spec, 1);
    ASSERT_TRUE(sample.IsValid());
    EXPECT_EQ(1, sample.GetStatus());
    const CGasAdsCollectedData& data = *sample.GetGasAdsCollectedData();
    ASSERT_EQ(3, data.GetRowCount());
    // The targets are fractions of the entered Po of 760, so rows 0 to 2 expect 76, 152 and 228 in
    // column 0. Column 2 must hold a tenth of that: 7.6, 15.2 and 22.8.
    for (WORD k = 0; k < 3; ++k) {
        const float p = 0.1F * static_cast<float>(k + 1) * 760.0F;
        EXPECT_FLOAT_EQ(p, static_cast<float>(data.GetPressTable().m_Table.GetRow(k).GetValue(0))) << k;
        EXPECT_FLOAT_EQ(p / 10.0F, static_cast<float>(data.GetPressTable().m_Table.GetRow(k).GetValue(2))) << k;
    }
    std::vector<std::string> log;
    for (std::size_t i = 0; i < sample.GetSampleLog()->GetCount(); ++i)
        log.push_back(sample.GetSampleLog()->GetItem(i).GetText().ToUtf8());
    // Compares only the first six characters of the id's text, so the rest of a log line may
    // differ.
    auto logged = [&](UINT nId) {
        const std::string head = CStr(nId).ToUtf8().substr(0, 6);
        for (const std::string& line : log)
            if (line.compare(0, head.size(), head) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(logged(13183));
    EXPECT_TRUE(logged(13191));
    EXPECT_TRUE(logged(5016));

    // The after-analysis report went to the PDF file with the three points.
    EXPECT_EQ(1, m_Services.nReports);
    ASSERT_TRUE(fs::exists(pdf));
    const std::string text = halden::test::RunTool("pdftotext -layout '" + pdf.string() + "' -");
    // The third pressure is looked for with four decimals only, which leaves its further digits
    // open.
    for (const char* value : {"0.100000000", "76.000000", "0.200000000", "152.000000", "228.0000"})
        EXPECT_NE(std::string::npos, text.find(value)) << value;
    EXPECT_NE(std::string::npos, text.find("N2-77K"));

}

} // namespace
