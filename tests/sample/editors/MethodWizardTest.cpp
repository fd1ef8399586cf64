// The new-method wizard on its two pages: the classes, the choices each
// offers by class and adsorptive, unchecked choices that stay unchecked,
// Finish without a choice, and a method made from class 6 with nitrogen
// that reads back with its values.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PartEditorTestUtil.h"
#include "analysiscond/GasAdsAnalysisBackf.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "analysiscond/GasAdsAnalysisPrep.h"
#include "analysiscond/PoAndTDC.h"
#include "core/Defaults.h"
#include "core/Logger.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "platform/ui/App.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "sample/DegasCond.h"
#include "sample/GasAdsMethod.h"
#include "sample/SampleFileTestUtil.h"
#include "sample/editors/MethodWizard.h"
#include "core/SettingsTestUtil.h"
#include "storage/FileSubsystem.h"
#include "support/LogUIDouble.h"
#include "support/MainWindow.h"
#include "support/TestReportKinds.h"
#include "ui/ZVCheckListBoxField.h"
#include "ui/ZVListBoxField.h"

namespace {

namespace fs = std::filesystem;
namespace gt = halden::test::gas;
using parttest::SaveShot;

// Builds the surroundings a wizard needs: folders with gas files, settings, a model, factories,
// report types, a default sample, a log that answers and a main window. Much of this is global, so
// TearDown has to undo it for the next test.
class MethodWizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        m_Folder = halden::test::FreshFolder();
        m_Samples = m_Folder / "samples";
        m_Gases = m_Folder / "gases";
        fs::create_directories(m_Samples);
        fs::create_directories(m_Gases);
        // The settings that name the samples folder are on disk before CDefaults and the file
        // subsystem are built.
        settingstest::WriteSettings("[private]\n[SampleDirectoryInfo]\nDirectory=" + m_Samples.string() + "/\n");
        m_pDefaults = std::make_unique<CDefaults>();
        m_pFiles = std::make_unique<CFileSubsystem>(CStr(u"HALDEN-1"));
        // The registry is shared by the whole process, so it is emptied first; the selected model
        // then has capability 1037 on and nothing left from another test.
        CapabilityRegistry::Instance().Clear();
        RegisterModelCapabilities(CStr(u"TEST-PROFILE"), CIdFlagMap::WithCodesOn({1037}));
        SelectCurrentModel(CStr(u"TEST-PROFILE"));
        // Cleared before registering, so that factories left by an earlier test do not remain
        // beside these.
        ClearObjectFactory();
        RegisterSampleFactories();
        ASSERT_TRUE(RegisterReportTypes(*m_pFiles, Manager(), gt::SpecOf(m_Samples / "*.SMP")));
        // The object is passed on as a raw pointer and the test does not delete it.
        auto* pDefault = new CGasAdsDefaultSample(Manager(), gt::SpecOf(m_Folder / "default.SMP"), 4);
        ASSERT_TRUE(m_pFiles->RegisterDefaultObject(pDefault));
        m_pFiles->GetFileTypeRecord(0)->SetFolder(CStr::FromUtf8(m_Gases.string() + "/"));
        // The lambda holds its own copy of the folder path and does not depend on the fixture's
        // member.
        CGasAdsAdsorptiveData::SetAdsorptiveFolderProvider(
            [folder = m_Gases] { return CFileSpec(CStr::FromUtf8(folder.string() + "/")); });
        // The files are written before a wizard opens, because the adsorptive combo lists what it
        // finds in the folder.
        SaveAdsorptive("argon.ADP", u"Argon", u"Ar");
        SaveAdsorptive("krypton.ADP", u"Krypton", u"Kr");
        SaveAdsorptive("nitrogen.ADP", u"Nitrogen", u"N2");
        AttachLogUIDouble(m_pLog, "wizard.LOG");
        m_pMain = m_Main.Open({900, 700});
        ASSERT_NE(m_pMain, nullptr);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // The window closes first, while the log, the file subsystem and the defaults that were
        // there when it opened still exist.
        m_Main.Close();
        LogAttachWindow(nullptr);
        m_pFiles->GetFileTypeRecord(0)->SetFolder(CStr::FromUtf8(m_Gases.string() + "/"));
        // The provider is static and would outlive this fixture, pointing later tests to this
        // test's folder.
        CGasAdsAdsorptiveData::SetAdsorptiveFolderProvider(nullptr);
        m_pFiles.reset();
        m_pDefaults.reset();
        ClearObjectFactory();
        CapabilityRegistry::Instance().Clear();
        settingstest::RemoveSettings();
    }
    CFileManager* Manager() const { return m_pFiles->GetFileManager(); }
    void SaveAdsorptive(const std::string& file, const char16_t* name, const char16_t* formula)
    {
        CGasAdsAdsorptiveData record(Manager(), gt::SpecOf(m_Gases / file), 4, 320, CStr(u"none"));
        record.SetName(CStr(name));
        record.SetFormula(CStr(formula));
        // A failed assertion leaves this helper only; SetUp goes on, and the failure is still
        // recorded.
        ASSERT_NE(record.SaveToFile(CFileSpec()), 0);
    }
    CMethodWizard* Open()
    {
        auto* pWizard = new CMethodWizard();
        // EXPECT and not ASSERT, since the fatal form returns without a value and cannot be used
        // in a function that returns a pointer.
        EXPECT_TRUE(pWizard->CreateChild(CRect()));
        pWizard->FitToPages();
        platform::PumpMessages();
        return pWizard;
    }
    static std::vector<LONG> Choices(CMethodWizard& wizard)
    {
        std::vector<LONG> out;
        CZVCheckListBoxField* pList = wizard.GetChoiceList();
        // Collects the choice number stored with each row, not the row's position. For class 0 the
        // second row is choice 3. CheckItem and IsChecked take the position instead, so the two
        // agree only when all six choices are offered.
        for (int i = 0; i < pList->GetItemCount(); ++i)
            out.push_back(pList->GetItemData(i));
        return out;
    }
    static void SelectClass(CMethodWizard& wizard, int nClass)
    {
        // Goes through the list control as a user would, then pumps messages so that the wizard
        // has handled the change before its class is checked.
        ASSERT_TRUE(platform::test::ChooseListEntry(wizard.GetPage(0), IDC_CLASS_LIST, nClass));
        platform::PumpMessages();
        ASSERT_EQ(wizard.GetSampleClass(), nClass);
    }
    static void SelectAdsorptive(CMethodWizard& wizard, const char16_t* text)
    {
        CMethodAdsorptiveCombo* pCombo = wizard.GetAdsorptiveCombo();
        // The entry is searched by its text because its position depends on whether the list is
        // limited. The early return keeps a found entry from running into the failure at the end.
        for (int i = 0; i < pCombo->GetItemCount(); ++i)
            if (pCombo->GetItemText(i) == CStr(text)) {
                ASSERT_TRUE(platform::test::ChooseListEntry(wizard.GetPage(1), IDC_ADSORPTIVE_COMBO, i));
                platform::PumpMessages();
                return;
            }
        FAIL() << "no entry";
    }

    fs::path m_Folder, m_Samples, m_Gases;
    std::unique_ptr<CDefaults> m_pDefaults;
    // The report kinds are the tests' stand-in types.
    halden::test::CTestReportKinds m_Kinds;
    std::unique_ptr<CFileSubsystem> m_pFiles;
    // Questions put to the log are answered with No, so no test waits for a user.
    std::shared_ptr<SLogUIRecord> m_pLog = AnsweringLogRecord(LOG_ANSWER_NO);
    CWinApp m_App;
    // Built from m_App, so it must stay declared after it.
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
};

TEST_F(MethodWizardTest, PagesOfferTheChoicesOfTheClassAndMakeTheMethod)
{
    CMethodWizard* pWizard = Open();
    ASSERT_NE(pWizard->GetPage(1), nullptr);
    EXPECT_EQ(pWizard->GetClassList()->GetItemCount(), 7);
    EXPECT_EQ(pWizard->GetSampleClass(), 0);
    EXPECT_EQ(pWizard->GetAdsorptiveKind(), NMethodSetup::ADS_N2);
    // Class 0 is one of the classes that limit the adsorptives to nitrogen and krypton.
    EXPECT_TRUE(pWizard->GetAdsorptiveCombo()->IsLimited());
    EXPECT_EQ(Choices(*pWizard), (std::vector<LONG>{1, 3, 4, 5}));
    // The adsorptive folder's files only, each adsorptive once: the current
    // name is the N2 file's entry, first; no browse entry, whether limited
    // or not.
    for (bool bLimit : {true, false}) {
        CMethodAdsorptiveCombo* pCombo = pWizard->GetAdsorptiveCombo();
        pCombo->SetLimit(bLimit);
        std::vector<std::string> texts;
        for (int i = 0; i < pCombo->GetItemCount(); ++i)
            texts.push_back(pCombo->GetItemText(i).ToUtf8());
        // Nitrogen comes first although argon.ADP sorts before it, and the limit removes Argon
        // alone.
        EXPECT_EQ(texts, bLimit ? (std::vector<std::string>{"Nitrogen", "Krypton"})
                                : (std::vector<std::string>{"Nitrogen", "Argon", "Krypton"}))
            << bLimit;
        pCombo->SetSelection(0, true);
        CFileSpec chosen;
        // The displayed name must lead back to the file in the gas folder, as the text alone does
        // not say which file was meant.
        ASSERT_TRUE(pCombo->GetChosenFile(chosen)) << bLimit;
        EXPECT_EQ(chosen.GetPath(), gt::SpecOf(m_Gases / "nitrogen.ADP").GetPath()) << bLimit;
    }
    // The loop ends with the limit off, so the setting that belongs to class 0 is put back before
    // the wizard is used further.
    pWizard->GetAdsorptiveCombo()->SetLimit(true);
    SaveShot(pWizard, "Wizard16661.png");
    SaveShot(pWizard->GetPage(0), "WizardPage16661.png");

    // Class 0 with krypton: only BET.
    ASSERT_TRUE(platform::test::ClickControl(pWizard->GetPage(0), IDOK));
    platform::PumpMessages();
    EXPECT_EQ(pWizard->GetCurrentPage(), 1);
    SelectAdsorptive(*pWizard, u"Krypton");
    EXPECT_EQ(pWizard->GetAdsorptiveKind(), NMethodSetup::ADS_KR);
    // Choosing krypton rebuilds the choice list, which shrinks from four entries to BET alone.
    EXPECT_EQ(Choices(*pWizard), (std::vector<LONG>{1}));
    const NMethodSetup::SMethodChoices kr = pWizard->GetChoices();
    EXPECT_EQ(kr.nAdsorptiveKind, NMethodSetup::ADS_KR);

    // Back; class 3 sets 190 and offers every choice; choice 5 unchecked
    // stays unchecked across class changes.
    ASSERT_TRUE(platform::test::ClickControl(pWizard->GetPage(1), IDC_WIZARD_BACK));
    platform::PumpMessages();
    EXPECT_EQ(pWizard->GetCurrentPage(), 0);
    SelectClass(*pWizard, 3);
    EXPECT_DOUBLE_EQ(pWizard->GetSoakTemp().GetValue(), 190.0);
    EXPECT_FALSE(pWizard->GetAdsorptiveCombo()->IsLimited());
    EXPECT_EQ(Choices(*pWizard), (std::vector<LONG>{0, 1, 2, 3, 4, 5}));
    // Class 3 offers all six choices, so position 5 is also choice 5.
    pWizard->GetChoiceList()->CheckItem(5, false);
    // Going to class 2 and back makes the wizard fill the list again; the removed tick must
    // survive this.
    SelectClass(*pWizard, 2);
    SelectClass(*pWizard, 3);
    EXPECT_FALSE(pWizard->GetChoiceList()->IsChecked(5));
    // A choice that was not touched keeps its tick, so the check above cannot pass merely because
    // the list came back empty of ticks.
    EXPECT_TRUE(pWizard->GetChoiceList()->IsChecked(4));

    // Class 6 with nitrogen: only BET, soak 40.
    SelectClass(*pWizard, 6);
    EXPECT_DOUBLE_EQ(pWizard->GetSoakTemp().GetValue(), 40.0);
    EXPECT_EQ(Choices(*pWizard), (std::vector<LONG>{1}));
    ASSERT_TRUE(platform::test::ClickControl(pWizard->GetPage(0), IDOK));
    platform::PumpMessages();
    SaveShot(pWizard, "Wizard16662.png");
    SaveShot(pWizard->GetPage(1), "WizardPage16662.png");

    // Finish without a choice: 24900, nothing made.
    pWizard->GetChoiceList()->CheckItem(0, false);
    // Older posts are removed so that the message checked below must come from GoNext.
    m_pLog->posts.clear();
    pWizard->GoNext();
    ASSERT_FALSE(m_pLog->posts.empty());
    EXPECT_EQ(m_pLog->Last(), CStr(IDS_NO_CHOICE));
    // The tick is set again, since CreateMethod below needs a choice to build from.
    pWizard->GetChoiceList()->CheckItem(0, true);

    // Emptied once more, so that a failure of CreateMethod is reported with its own message.
    m_pLog->posts.clear();
    std::unique_ptr<CGasAdsMethod> pMethod = pWizard->CreateMethod();
    ASSERT_NE(pMethod, nullptr) << (m_pLog->posts.empty() ? std::string() : m_pLog->Last().ToUtf8());
    // A copy, as it is needed after the method object is gone.
    const CFileSpec spec = pMethod->GetFileSpec();
    EXPECT_EQ(CStr(spec.GetExtension()).ToUtf8(), ".MTH");
    // The file is saved by the test itself, and the object is then destroyed, so the checks below
    // see what the file holds and not what was in memory.
    ASSERT_NE(pMethod->SaveToFile(CFileSpec()), 0);
    pMethod.reset();

    CGasAdsMethod method(Manager(), spec, 3);
    ASSERT_TRUE(method.IsValid());
    ASSERT_NE(method.LoadFromFile(CFileSpec(), 3), 0);
    const CDegasTable& degas = method.GetDegasCond()->m_DegasTable;
    ASSERT_EQ(degas.GetStepCount(), 1);
    // One step at 40 with rate 10 for 60, the same step that class 6 gives when the degas table is
    // filled directly.
    EXPECT_DOUBLE_EQ(degas.GetStep(0).m_SoakTemp.GetValue(), 40.0);
    EXPECT_DOUBLE_EQ(degas.GetStep(0).m_PrepStationRate.GetValue(), 10.0);
    EXPECT_EQ(degas.GetStep(0).m_SoakTime.GetValue(), 60);
    const CPressureTable& table = method.GetAnalysisCond()->GetPressureTable();
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_DOUBLE_EQ(table.GetRow(0).GetValue(1), 0.3);
    EXPECT_DOUBLE_EQ(table.GetRow(0).GetPressureIncrement().GetValue(), 0.05);
    EXPECT_DOUBLE_EQ(method.GetAnalysisCond()->GetPrep().GetEvacuationRate(), 10.0);
    EXPECT_EQ(method.GetAnalysisCond()->GetPoAndT().GetPoSelection(), 5);
    // The analysis adsorptive is the chosen one; backfills and Po take nitrogen.
    EXPECT_EQ(method.GetAnalysisCond()->GetAdsorptiveData().GetName(), CStr(u"Nitrogen"));
    EXPECT_EQ(method.GetAnalysisCond()->GetPrep().GetBackfillGas().GetName(), CStr(u"Nitrogen"));
    EXPECT_EQ(method.GetAnalysisCond()->GetPoAndT().GetPsatGas().GetName(), CStr(u"Nitrogen"));
    EXPECT_EQ(method.GetAnalysisCond()->GetBackf().GetTermBackfillGas().GetName(), CStr(u"Nitrogen"));
    std::vector<WORD> codes;
    for (int i = 0; i < method.GetReportOptions()->GetSelectedCount(); ++i)
        codes.push_back(method.GetReportOptions()->GetSelectedCode(i));
    // The same three reports as for class 6 with BET in the method setup: the ticks from class 3
    // leave no trace.
    EXPECT_EQ(codes, (std::vector<WORD>{100, 102, 103}));
}

} // namespace
