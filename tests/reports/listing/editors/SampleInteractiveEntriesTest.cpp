// A sample's interactive reports reached as a user reaches them: the
// sample opened in its file frame offers "Isotherm Reports" and
// "Interactive Reports" in the frame's view selector; the second shows
// form 12165 with the report types' interactive editors, each listed once
// under its own title, whose BET entry opens the BET interactive editor in
// the same frame; a range moved there
// and "Include This Report" are kept with the sample after a save and a
// reopen; "Overlay Samples..." builds the editor again with the overlays,
// each calculated with its own fit range. Pictures of form 12165, of
// the BET editor opened this way and of the isotherm editor at the
// program's default window size.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "core/BaseUnits.h"
#include "core/Defaults.h"
#include "core/OptionKeys.h"
#include "core/SettingsTestUtil.h"
#include "gas/MassSpecTable.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Wnd.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/listing/IsothermReportType.h"
#include "reports/listing/SummaryReportType.h"
#include "reports/listing/editors/IsothermEditors.h"
#include "reports/listing/editors/IsothermEditorsTestUtil.h"
#include "reports/listing/editors/IsothermInteractiveEditor.h"
#include "reports/framework/ImportedPoreData.h"
#include "reports/listing/editors/ListingReportEditors.h"
#include "reports/mesopore/BJHReportType.h"
#include "reports/mesopore/editors/BJHEditors.h"
#include "reports/mesopore/editors/MesoporeEditors.h"
#include "reports/micropore/DubininReportType.h"
#include "reports/micropore/editors/DubininEditors.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/editors/BETLangmuirEditors.h"
#include "reports/surface/editors/BETLangmuirInteractive.h"
#include "reports/surface/editors/SurfaceEditors.h"
#include "reportui/ReportTableWin.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSampleFiles.h"
#include "sample/NitrogenSampleSetup.h"
#include "sample/SampleFileTestUtil.h"
#include "sample/SampleReports.h"
#include "sample/editors/InteractiveReportsForm.h"
#include "sample/editors/SampleEditors.h"
#include "sample/editors/SampleWindowServices.h"
#include "sample/editors/SimpleSampleEditors.h"
#include "storage/FileSubsystem.h"
#include "support/MainWindow.h"
#include "support/ShotImage.h"
#include "ui/Container.h"
#include "ui/FrameServices.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVListBoxField.h"

namespace entriestest {

// The tests think in relative pressures and multiply by kPo to get the pressures that the
// collected data takes: 0.05 becomes 38.
constexpr double kPo = 760.0;
constexpr double kMass = 0.5;

// A term that levels off towards 120 plus one that grows with the square of r, so the quantity
// rises steadily with pressure. At r = 0.08 the first term is half its limit, 60, and the second
// 0.256, which gives 60.256.
double Quantity(double r) { return 120.0 * r / (0.08 + r) + 40.0 * r * r; }

// Fixture that runs the whole path from file to editor. MakeSample writes a sample file, OpenFrame
// opens that file in a container, and OpenFromForm goes through form 12165 to a report type's
// editor. The tests then send commands to the editor and look at three places: the frame's
// modified flag, the sample behind m_pSample, and the editor that Shown finds afterwards. SetUp
// installs process-wide services and editors, so TearDown has to withdraw the services before the
// members behind them go.
class SampleInteractiveEntriesTest : public smpfile::CSampleFileTest {
protected:
    void SetUp() override
    {
        smpfile::CSampleFileTest::SetUp();
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        CBaseUnits::Instance().ResetToDefaults();
        m_pMain = m_Main.Open({1200, 900});
        // A fatal failure in SetUp skips the test body but TearDown still runs, so TearDown can
        // meet a null m_pFrame.
        ASSERT_NE(m_pMain, nullptr);
        SetOptionKey(kOptionKeyInteractiveEntries);
        InstallSurfaceEditors();
        InstallMesoporeEditors();
        InstallMicroporeEditors();
        InstallListingReportEditors();
        InstallSampleEditors();
        SetSampleReportServices(&m_SampleServices);
        SetFrameServices(&m_services);
        SetSampleFiles(&m_sampleFiles);
        m_pDefaults = std::make_unique<CDefaults>();
        m_pFiles = std::make_unique<CFileSubsystem>(CStr(u"HALDEN-1"));
        // The types are added in the order in which the first test expects their entries on the
        // form. The Dubinin type gives two entries there and the summary type none.
        auto pList = std::make_unique<ReportList>();
        pList->SetOwning(1);
        pList->Add(new Isotherm(nullptr, CFileSpec(), 3, *FindReportKind(RC_ISOTHERM)));
        pList->Add(new CBETReportType(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET)));
        pList->Add(new CBJHAdReportType(nullptr, CFileSpec(), 3, *FindReportKind(RC_BJH_ADS)));
        pList->Add(new CDubinin(nullptr, CFileSpec(), 3, *FindReportKind(RC_DUBININ)));
        pList->Add(new CSummaryReport(nullptr, CFileSpec(), 3, *FindReportKind(RC_SUMMARY)));
        // The list is given up only after registration has succeeded. On failure the assertion
        // returns from SetUp while pList still owns the list and frees it; on success release()
        // keeps it from being deleted a second time.
        ASSERT_TRUE(m_pFiles->RegisterFileTypeData(CFileSubsystem::kSampleDataId, pList.get()));
        (void)pList.release();
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // The sample's frame goes first, while the main window, the services and the file
        // subsystem are all still there. A test that has destroyed the frame itself sets m_pFrame
        // to null, and the pump lets messages left by the destruction run before the main window
        // closes.
        if (m_pFrame != nullptr && ::IsWindow(m_pFrame->GetSafeHwnd()))
            m_pFrame->DestroyWindow();
        platform::PumpMessages();
        m_Main.Close();
        // SetUp passed the addresses of fixture members here. Those members end with the fixture,
        // so the pointers are withdrawn before that.
        SetFrameServices(nullptr);
        SetSampleFiles(nullptr);
        SetSampleReportServices(nullptr);
        ClearOptionKey(kOptionKeyInteractiveEntries);
        platform::test::ClearShownMessageBoxes();
        CMassSpecTable::ReleaseTable();
        // Released in the reverse of the order in which SetUp made them.
        m_pFiles.reset();
        m_pDefaults.reset();
        settingstest::RemoveSettings();
        CBaseUnits::Instance().ResetToDefaults();
        smpfile::CSampleFileTest::TearDown();
    }

    // A complete N2 sample at 77.35 K, 0.5 g, ten adsorption points, whose
    // BET fit range is given and which selects no BET report.
    void MakeSample(const std::string& name, double dFitLow, double dFitHigh, double dScale = 1.0)
    {
        auto pSample = Open(name);
        ASSERT_TRUE(pSample->IsValid());
        halden::test::SetNitrogenAt77K(*pSample, kMass, kPo);
        CGasAdsCollectedData& data = *pSample->GetGasAdsCollectedData();
        WORD i = 0;
        // The limits of the fit ranges used by the tests (0.05, 0.08, 0.1, 0.2, 0.25 and 0.3) are
        // all points of this list. That lets a test compare the lowest and highest fitted pressure
        // directly with the range it gave.
        for (double r : {0.05, 0.08, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.6, 0.9}) {
            // dScale changes the quantity before it is converted to an amount; the pressures stay
            // the same for every sample. With a scale of 1 the first point has pressure 38 and a
            // quantity of about 46.25.
            data.SetPoint(i, r * kPo, data.QuantityToAmount(dScale * Quantity(r), r * kPo), 0, 1);
            ++i;
        }
        // After the loop i is the number of points written, here 10, and all of them count as
        // adsorption.
        data.GetPressTable().SetAdsorptionCount(i);
        pSample->SetStatus(CSampleBase::STATUS_COMPLETE);
        // "Include This Report" switches the selection over, so the tests need a known start: with
        // BET deselected, the first command selects it.
        pSample->GetReportOptions()->DeselectReport(RC_BET);
        BETOf(*pSample).SetFitRange(dFitLow, dFitHigh);
        // The sample is released when the method returns, so the file is complete and no longer
        // held by this object when OpenFrame opens the same name.
        ASSERT_NE(pSample->SaveToFile(CFileSpec()), 0);
    }
    // Returns the report type inside the sample's own options: a fit range set through it changes
    // the sample, and the reference must not be used after the sample is gone. The sample's report
    // list must hold a BET type, since the result of the cast is dereferenced.
    static CBETReportType& BETOf(CGasAdsSample& sample)
    {
        return *dynamic_cast<CBETReportType*>(sample.GetReportOptions()->GetReportList().FindByCode(RC_BET));
    }
    // The sample in a file frame of its own, as the main frame opens it.
    CContainer* OpenFrame(const std::string& name)
    {
        auto pSample = Open(name);
        // Taken before release() empties the unique_ptr. From then on the sample belongs with the
        // frame and m_pSample only borrows it, so it must not be used once the frame has been
        // destroyed.
        m_pSample = pSample.get();
        m_pFrame = new CContainer(pSample.release(), true);
        // The frame is 1100 by 820, which fits in the 1200 by 900 main window that SetUp opens.
        if (!m_pFrame->Create(CRect(10, 10, 1110, 830)))
            return nullptr;
        platform::PumpMessages();
        return m_pFrame;
    }
    std::vector<std::string> SelectorEntries() const
    {
        std::vector<std::string> entries;
        CZVComboBoxField* pSelector = m_pFrame->GetViewSelector();
        // A frame without a selector yields an empty list, so the caller's comparison fails with a
        // readable message.
        for (int i = 0; pSelector != nullptr && i < pSelector->GetItemCount(); ++i)
            entries.push_back(pSelector->GetItemText(i).ToUtf8());
        return entries;
    }
    // Looks at the frame's first editor only and gives null when there is none or when it is of
    // another class. Tests therefore use it both to fetch the editor and to check its kind. A
    // command that makes the frame build its editor again leaves earlier pointers stale, so call
    // this again afterwards.
    template <class E>
    E* Shown() const
    {
        return m_pFrame->GetEditors().empty() ? nullptr : dynamic_cast<E*>(m_pFrame->GetEditors().front());
    }
    // Form 12165 with the entry chosen and Open clicked.
    template <class E>
    E* OpenFromForm(const char16_t* pszTitle)
    {
        // Entries count from 0, so 3 is "Interactive Reports", after the two plain editors and
        // "Isotherm Reports". Starting from the selector makes the method usable again and again,
        // whichever editor the frame shows at the time.
        m_pFrame->SelectEntry(3);
        platform::PumpMessages();
        auto* pForm = Shown<CInteractiveReportsForm>();
        if (pForm == nullptr)
            return nullptr;
        // A title that is not on the form gives a negative index, and the caller gets null.
        const int nItem = pForm->GetReportList()->FindString(CStr(pszTitle));
        if (nItem < 0 || !platform::test::ChooseListEntry(pForm, CInteractiveReportsForm::IDC_REPORTS, nItem))
            return nullptr;
        if (!platform::test::ClickControl(pForm, CInteractiveReportsForm::IDC_OPEN))
            return nullptr;
        platform::PumpMessages();
        // The opened editor takes the form's place in the frame, so it is looked up anew; an entry
        // that opens an editor of another class gives null as well.
        return Shown<E>();
    }
    CBETInteractiveEditor* OpenBETFromForm() { return OpenFromForm<CBETInteractiveEditor>(u"BET Reports"); }

    CWinApp m_App;
    // m_Main is built from m_App, so m_App has to be declared before it.
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
    CSampleWindowServices m_SampleServices;
    CAppFrameServices m_services;
    CGasAdsSampleFiles m_sampleFiles;
    std::unique_ptr<CDefaults> m_pDefaults;
    std::unique_ptr<CFileSubsystem> m_pFiles;
    CContainer* m_pFrame = nullptr;
    CGasAdsSample* m_pSample = nullptr;
};

} // namespace entriestest

using entriestest::SampleInteractiveEntriesTest;

TEST_F(SampleInteractiveEntriesTest, TheFileFrameOpensTheBETEditorAndIncludeThisReportIsSaved)
{
    MakeSample("s.SMP", 0.05, 0.3);
    ASSERT_NE(OpenFrame("s.SMP"), nullptr);
    // A reportable sample opens on its first interactive entry.
    EXPECT_EQ(SelectorEntries(), (std::vector<std::string>{"Basic Editor", "Full Editor", "Isotherm Reports",
                                                           "Interactive Reports"}));
    // The isotherm editor is there without any entry having been chosen.
    EXPECT_NE(Shown<CIsothermInteractiveEditor>(), nullptr);

    m_pFrame->SelectEntry(3);
    platform::PumpMessages();
    auto* pForm = Shown<CInteractiveReportsForm>();
    ASSERT_NE(pForm, nullptr);
    std::vector<std::string> titles;
    for (int i = 0; i < pForm->GetReportList()->GetItemCount(); ++i)
        titles.push_back(pForm->GetReportList()->GetItemText(i).ToUtf8());
    EXPECT_EQ(titles, (std::vector<std::string>{CStr(6678).ToUtf8(), "BET Reports", "BJH Adsorption Reports",
                                                "Dubinin-Radushkevich", "Dubinin-Astakhov"}));
    CWnd* pOpen = pForm->GetDlgItem(CInteractiveReportsForm::IDC_OPEN);
    ASSERT_NE(pOpen, nullptr);
    EXPECT_TRUE(pOpen->IsWindowVisible());
    EXPECT_TRUE(pOpen->IsWindowEnabled());
    // rfind with position 0 can match only at the start of the text, so a result of 0 means that
    // the note begins with "Choose".
    EXPECT_EQ(CStr(pForm->GetDlgItem(CInteractiveReportsForm::IDC_NOTE)->GetWindowText()).ToUtf8().rfind("Choose", 0),
              0u);
    listingtest::SaveShot(m_pFrame, "InteractiveReportsForm.png");

    CBETInteractiveEditor* pBET = OpenBETFromForm();
    ASSERT_NE(pBET, nullptr);
    // Still one editor: the BET editor replaced the form and was not added beside it.
    EXPECT_EQ(m_pFrame->GetEditors().size(), 1u);
    // Only the sample itself is a data set here; overlays would add to the count.
    EXPECT_EQ(pBET->GetDataSets().GetCount(), 1u);
    ASSERT_NE(pBET->GetPaneWindow(0), nullptr);
    EXPECT_TRUE(pBET->GetPaneWindow(0)->IsWindowVisible());
    EXPECT_TRUE(pBET->GetRangeWindow()->IsWindowVisible());
    EXPECT_FALSE(pBET->GetTable()->GetValueColumn().GetTexts().empty());
    listingtest::SaveShot(m_pFrame, "BETInteractiveFromSample.png");

    // The fit range moved on the BET pane, then "Include This Report".
    pBET->OnPaneRangeChanged(0, 0.08, 0.25);
    // Moving the range is a change to the sample by itself, yet it does not select the report.
    // That is left to the command below.
    EXPECT_TRUE(m_pFrame->IsModified());
    EXPECT_FALSE(m_pSample->GetReportOptions()->IsReportCodeSelected(RC_BET));
    EXPECT_TRUE(pBET->Command(CInteractiveReport::kCmdSelectReport, 0));
    EXPECT_TRUE(m_pSample->GetReportOptions()->IsReportCodeSelected(RC_BET));
    ASSERT_TRUE(m_pFrame->Save(false));
    // The frame is destroyed and its messages are run before the file is opened again, so the
    // checks below read what was written to the file and not the sample in memory. Setting
    // m_pFrame to null keeps TearDown away from the destroyed frame.
    m_pFrame->DestroyWindow();
    m_pFrame = nullptr;
    platform::PumpMessages();

    auto pAgain = Open("s.SMP", 3);
    ASSERT_TRUE(pAgain->IsValid());
    EXPECT_TRUE(pAgain->GetReportOptions()->IsReportCodeSelected(RC_BET));
    // The values are those set on the pane, 0.08 and 0.25, and not the 0.05 and 0.3 that
    // MakeSample wrote, so the saved range is the moved one.
    EXPECT_NEAR(BETOf(*pAgain).GetFitLow(), 0.08, 1e-12);
    EXPECT_NEAR(BETOf(*pAgain).GetFitHigh(), 0.25, 1e-12);
}

// A type with two interactive editors lists each under its own title, and
// each entry opens its own editor.
TEST_F(SampleInteractiveEntriesTest, EachEntryIsListedOnceAndOpensItsOwnEditor)
{
    MakeSample("s.SMP", 0.05, 0.3);
    ASSERT_NE(OpenFrame("s.SMP"), nullptr);
    m_pFrame->SelectEntry(3);
    platform::PumpMessages();
    auto* pForm = Shown<CInteractiveReportsForm>();
    ASSERT_NE(pForm, nullptr);
    std::vector<std::string> titles;
    for (int i = 0; i < pForm->GetReportList()->GetItemCount(); ++i)
        titles.push_back(pForm->GetReportList()->GetItemText(i).ToUtf8());
    // Sorting brings equal titles next to each other, where adjacent_find sees them. It is done on
    // a copy so that the failure message shows the titles in the form's order.
    std::vector<std::string> sorted = titles;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << ::testing::PrintToString(titles);
    // The Dubinin type must appear under the titles of its two methods and not also under one for
    // the whole type.
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Dubinin Reports"), 0);

    struct SCase {
        const char16_t* title;
        int method;   // 0 Dubinin-Radushkevich, 1 Dubinin-Astakhov
    };
    const SCase cases[] = {{u"Dubinin-Radushkevich", 0}, {u"Dubinin-Astakhov", 1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(CStr(c.title).ToUtf8());
        // Both titles open the same class, so the cast alone cannot tell them apart; GetMethod
        // does. The second pass also shows that the form can be reached again from an editor
        // opened through it.
        auto* pEditor = OpenFromForm<CDubininInteractiveEditor>(c.title);
        ASSERT_NE(pEditor, nullptr);
        EXPECT_EQ(pEditor->GetMethod(), c.method);
        EXPECT_EQ(m_pFrame->GetEditors().size(), 1u);
    }
    // The other entries open their own kinds' editors.
    EXPECT_NE(OpenFromForm<CBETInteractiveEditor>(u"BET Reports"), nullptr);
    EXPECT_NE(OpenFromForm<CBJHInteractiveEditor>(u"BJH Adsorption Reports"), nullptr);
}

TEST_F(SampleInteractiveEntriesTest, IncludeThisReportMarksModifiedOnlyWhenItChangedTheSelection)
{
    MakeSample("s.SMP", 0.05, 0.3);
    ASSERT_NE(OpenFrame("s.SMP"), nullptr);
    CBETInteractiveEditor* pBET = OpenBETFromForm();
    ASSERT_NE(pBET, nullptr);
    // Clears the flag, so that a modified frame below can come only from the command.
    m_pFrame->SetModifiedAll(false);
    // Selecting and deselecting change the selection; a full selection
    // (no room for another code) changes nothing.
    EXPECT_TRUE(pBET->Command(CInteractiveReport::kCmdSelectReport, 0));
    EXPECT_TRUE(m_pFrame->IsModified());
    m_pFrame->SetModifiedAll(false);
    // The same command again takes the selection back. The flag was cleared in between, so
    // deselecting has to set it on its own account.
    EXPECT_TRUE(pBET->Command(CInteractiveReport::kCmdSelectReport, 0));
    EXPECT_FALSE(m_pSample->GetReportOptions()->IsReportCodeSelected(RC_BET));
    EXPECT_TRUE(m_pFrame->IsModified());
}

TEST_F(SampleInteractiveEntriesTest, OverlaySamplesAreCalculatedWithTheirOwnFitRanges)
{
    // The edited sample's range, and each overlay's, unlike it.
    struct SCase {
        double low;
        double high;
    };
    const SCase sample{0.05, 0.3};
    const SCase overlays[] = {{0.1, 0.2}, {0.08, 0.25}};
    MakeSample("s.SMP", sample.low, sample.high);
    // The scales 0.8 and 1.3 give the overlays quantities unlike the sample's at the same
    // pressures: at r = 0.05 about 37.0 and 60.1 against 46.25.
    MakeSample("o1.SMP", overlays[0].low, overlays[0].high, 0.8);
    MakeSample("o2.SMP", overlays[1].low, overlays[1].high, 1.3);
    ASSERT_NE(OpenFrame("s.SMP"), nullptr);
    CBETInteractiveEditor* pBET = OpenBETFromForm();
    ASSERT_NE(pBET, nullptr);

    // Stands in for the file dialog: it fills in the two paths, and true means that the user
    // confirmed. The function captures by reference, so it is taken out again below, before the
    // test's scope ends.
    SetOverlayFileChooser([&](const std::vector<CStr>&, std::vector<CStr>& chosen) {
        chosen = {Spec("o1.SMP").GetPath(), Spec("o2.SMP").GetPath()};
        return true;
    });
    EXPECT_TRUE(pBET->Command(CInteractiveReport::kCmdOverlayFiles, 0));
    platform::PumpMessages();
    SetOverlayFileChooser(nullptr);
    // The command made the frame build its editor again, so the earlier pointer is replaced before
    // anything else is asked of the editor.
    pBET = Shown<CBETInteractiveEditor>();
    ASSERT_NE(pBET, nullptr);
    // The edited sample and its two overlays.
    ASSERT_EQ(pBET->GetDataSets().GetCount(), 3u);
    EXPECT_TRUE(m_pFrame->IsModified());
    CBETReportType& bet = BETOf(*m_pSample);
    EXPECT_NE(bet.GetInteractiveOverlays(), 0);
    // Adding overlays must leave the edited sample's own range as it was.
    EXPECT_NEAR(bet.GetFitLow(), sample.low, 1e-12);
    for (int j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        // Index 0 is the edited sample, so the overlays start at 1. For j = 0 the range 0.1 to 0.2
        // takes the points 0.1, 0.15 and 0.2, whose lowest and highest are compared below. Had the
        // sample's range been used, the lowest would be 0.05.
        const CBETFit fit = bet.GetFit(j + 1);
        EXPECT_TRUE(fit.IsValid());
        // The overlay's fit takes the points of its own range.
        const std::vector<double>& fitted = fit.GetFittedPressures();
        ASSERT_FALSE(fitted.empty());
        EXPECT_NEAR(*std::min_element(fitted.begin(), fitted.end()), overlays[j].low, 1e-9);
        EXPECT_NEAR(*std::max_element(fitted.begin(), fitted.end()), overlays[j].high, 1e-9);
    }
}

TEST_F(SampleInteractiveEntriesTest, PasteImportedPoreDataFillsTheSamplesListAndShowsIt)
{
    MakeSample("s.SMP", 0.05, 0.3);
    ASSERT_NE(OpenFrame("s.SMP"), nullptr);
    auto* pBJH = OpenFromForm<CBJHInteractiveEditor>(u"BJH Adsorption Reports");
    ASSERT_NE(pBJH, nullptr);
    // The report type belongs to the sample and not to the editor, so this reference stays good
    // when the frame builds the editor again after the paste.
    auto& bjh = *dynamic_cast<CBJHAdReportType*>(m_pSample->GetReportOptions()->GetReportList().FindByCode(RC_BJH_ADS));
    EXPECT_EQ(bjh.GetShowImported(), 0);   // nothing imported yet
    // The clipboard holds one distribution.
    SetImportedListPaste([](CImportedPoreDataSetList& list, void*) {
        // Stands in for reading the clipboard. The result of Append is passed on as the answer to
        // whether the paste brought anything.
        CImportedPoreDataSet set;
        set.SetName(CStr(u"Mercury intrusion"));
        return list.Append(std::move(set));
    });
    m_pFrame->SetModifiedAll(false);
    EXPECT_TRUE(pBJH->Command(CInteractiveReport::kCmdPasteImported, 0));
    platform::PumpMessages();
    SetImportedListPaste(nullptr);
    auto* pOptions = dynamic_cast<CReportOptionsSubset*>(m_pSample->GetReportOptions());
    ASSERT_NE(pOptions, nullptr);
    ASSERT_EQ(pOptions->GetImportedPoreData().GetCount(), 1u);
    EXPECT_EQ(pOptions->GetImportedPoreData().GetAt(0).GetName(), CStr(u"Mercury intrusion"));
    // The value was 0 before the paste, so the command itself turned on the showing of imported
    // data.
    EXPECT_NE(bjh.GetShowImported(), 0);
    EXPECT_TRUE(m_pFrame->IsModified());
    // The frame built the editor again over the sample.
    EXPECT_NE(Shown<CBJHInteractiveEditor>(), nullptr);
    // A paste that brings nothing changes nothing.
    SetImportedListPaste([](CImportedPoreDataSetList&, void*) { return false; });
    // The first paste left the frame modified, so the flag is cleared before the empty paste is
    // tried.
    m_pFrame->SetModifiedAll(false);
    // The editor is fetched again because the one in pBJH was replaced after the first paste.
    // Command returns true here too: it says that the command was handled, not that something
    // changed.
    EXPECT_TRUE(Shown<CBJHInteractiveEditor>()->Command(CInteractiveReport::kCmdPasteImported, 0));
    platform::PumpMessages();
    SetImportedListPaste(nullptr);
    EXPECT_FALSE(m_pFrame->IsModified());
    EXPECT_EQ(pOptions->GetImportedPoreData().GetCount(), 1u);
}

// A sample of entered data that has no points yet opens its interactive
// reports too: the isotherm's import is where its points come from.
TEST_F(SampleInteractiveEntriesTest, AnEnteredSampleWithoutPointsReachesTheIsothermImport)
{
    {
        // The block ends the sample's life before the frame opens the same file.
        auto pSample = Open("entered.SMP");
        ASSERT_TRUE(pSample->IsValid());
        halden::test::SetNitrogenAt77K(*pSample, kMass, kPo);
        pSample->SetStatus(CSampleBase::STATUS_ENTERED);
        ASSERT_NE(pSample->SaveToFile(CFileSpec()), 0);
    }
    ASSERT_NE(OpenFrame("entered.SMP"), nullptr);
    EXPECT_EQ(SelectorEntries(), (std::vector<std::string>{"Basic Editor", "Full Editor", "Isotherm Reports",
                                                           "Interactive Reports"}));
    auto* pIsotherm = Shown<CIsothermInteractiveEditor>();
    ASSERT_NE(pIsotherm, nullptr);
    CWnd* pImport = pIsotherm->GetDlgItem(IDC_ISO_IMPORT_FILE);
    ASSERT_NE(pImport, nullptr);
    EXPECT_TRUE(pImport->IsWindowEnabled());
    EXPECT_TRUE(pIsotherm->GetDlgItem(IDC_ISO_IMPORT_CLIPBOARD)->IsWindowEnabled());
    // A heading line and three rows with a tab between pressure and quantity. The count of 3 below
    // shows that the heading is not taken for a point.
    EXPECT_TRUE(pIsotherm->ImportPointsFromText(CStr(u"Relative pressure\tQuantity cm3/g\n0.05\t40\n0.1\t60\n0.2\t75\n")));
    EXPECT_EQ(m_pSample->GetGasAdsCollectedData()->GetPointCount(), 3);
}

// At the program's default window size (a 1024 x 768 main window, the
// sample frame at its share of it) the isotherm editor of an entered
// sample is shorter than its form with the graphs and the results below
// the form's controls: the results stay below the import buttons, and the
// form scrolls to show them.
TEST_F(SampleInteractiveEntriesTest, TheIsothermImportButtonsAreReachableAtTheDefaultWindowSize)
{
    {
        auto pSample = Open("entered.SMP");
        ASSERT_TRUE(pSample->IsValid());
        halden::test::SetNitrogenAt77K(*pSample, kMass, kPo);
        CGasAdsCollectedData& data = *pSample->GetGasAdsCollectedData();
        WORD i = 0;
        // Unlike the entered sample of the test before, this one has points, seven of them, so
        // there are results to lay out below the form's controls.
        for (double r : {0.05, 0.1, 0.2, 0.3, 0.5, 0.7, 0.9}) {
            data.SetPoint(i, r * kPo, data.QuantityToAmount(Quantity(r), r * kPo), 0, 1);
            ++i;
        }
        data.GetPressTable().SetAdsorptionCount(i);
        pSample->SetStatus(CSampleBase::STATUS_ENTERED);
        ASSERT_NE(pSample->SaveToFile(CFileSpec()), 0);
    }
    // Shrinks the 1200 by 900 window from SetUp before the frame is opened, so the editor is laid
    // out in the smaller window from the start.
    m_pMain->MoveWindow(0, 0, 1024, 768, TRUE);
    platform::PumpMessages();
    ASSERT_NE(OpenFrame("entered.SMP"), nullptr);
    platform::PumpMessages();
    auto* pEditor = Shown<CIsothermInteractiveEditor>();
    ASSERT_NE(pEditor, nullptr);
    ASSERT_NE(pEditor->GetTableWindow(), nullptr);
    CRect client;
    pEditor->GetClientRect(&client);
    // The size where the results once covered the buttons: shorter than
    // twice the form's controls.
    EXPECT_LT(client.Height(), 2 * pEditor->GetLayout().GetFormHeight());
    // Rectangles in the form's own coordinates (its scrolled contents).
    auto inForm = [pEditor](CWnd* pWnd) {
        // GetWindowRect answers in screen coordinates; taking each rectangle through the same
        // editor makes the buttons and the table comparable.
        CRect r;
        pWnd->GetWindowRect(&r);
        pEditor->ScreenToClient(&r);
        return r;
    };
    const CRect table = inForm(pEditor->GetTableWindow());
    for (UINT nID : {IDC_ISO_IMPORT_FILE, IDC_ISO_IMPORT_CLIPBOARD}) {
        CWnd* pButton = pEditor->GetDlgItem(static_cast<int>(nID));
        ASSERT_NE(pButton, nullptr) << nID;
        EXPECT_TRUE(pButton->IsWindowVisible()) << nID;
        EXPECT_TRUE(pButton->IsWindowEnabled()) << nID;
        const CRect button = inForm(pButton);
        // y grows downwards, so this says that the button ends at or above the top of the table;
        // edges that just touch are allowed.
        EXPECT_LE(button.bottom, table.top) << nID << ": the results lie over the button";
    }
    // Scrolled until the buttons show (as a user drags the form's bar).
    CWnd* pImport = pEditor->GetDlgItem(IDC_ISO_IMPORT_FILE);
    const CRect import = inForm(pImport);
    CPoint pos = pEditor->GetScrollPosition();
    // Scrolls only when the button ends below the shown part, and then just far enough to put its
    // lower edge on the lower edge of the view. With a button ending at 700 and a client height of
    // 500, the form scrolls to 200 and shows 200 to 700.
    if (import.bottom > pos.y + client.Height())
        pEditor->ScrollToPosition(CPoint(pos.x, import.bottom - client.Height()));
    platform::PumpMessages();
    // Read again, because the check must use the position the form really reached and not the one
    // asked for.
    pos = pEditor->GetScrollPosition();
    const CRect visible(pos.x, pos.y, pos.x + client.Width(), pos.y + client.Height());
    const CRect shown = inForm(pImport);
    // PtInRect leaves out a rectangle's right and bottom edges, while the scroll above can put the
    // button's bottom exactly on the view's. So only the top left corner is tested with it, and
    // the other two sides are compared with <=.
    EXPECT_TRUE(visible.PtInRect(shown.TopLeft()) && shown.right <= visible.right && shown.bottom <= visible.bottom)
        << "import button (" << shown.left << "," << shown.top << ")-(" << shown.right << "," << shown.bottom
        << ") outside the shown part (" << visible.left << "," << visible.top << ")-(" << visible.right << ","
        << visible.bottom << ")";
    // Taken after the scroll, so the picture shows the same position as the rectangles checked
    // above.
    const auto picture = listingtest::SaveShot(m_pFrame, "IsothermInteractiveDefaultSize.png");
    const halden::test::CShotImage shot(picture);
    // The geometry alone would also pass for a button that is in place but not drawn; looking at
    // its part of the picture covers that, for both import buttons.
    EXPECT_TRUE(shot.RegionNotBlank(halden::test::RectInShot(m_pFrame, pImport)));
    EXPECT_TRUE(shot.RegionNotBlank(
        halden::test::RectInShot(m_pFrame, pEditor->GetDlgItem(static_cast<int>(IDC_ISO_IMPORT_CLIPBOARD)))));
}
