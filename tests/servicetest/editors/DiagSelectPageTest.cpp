// The user-diagnostic file selection in its window: no template, no Next;
// a chosen template shows its option number, the option text only with its
// flag, and the new test file's name, and enables Next; the report check
// box and the kind enable the kind, copies and file name fields. Picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/LogUIDouble.h"
#include "core/Logger.h"
#include "logs/InstConfigBase.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrShowIf.h"
#include "servicetest/ScrFileTestUtil.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleInfo.h"
#include "servicetest/editors/DiagSelectPage.h"
#include "servicetest/editors/ServiceTestController.h"
#include "servicetest/editors/ServiceTestWizard.h"
#include "storage/FileManager.h"
#include "storage/ReportDest.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVTextEditField.h"
#include "ui/statemachine/WindowTestSupport.h"
#include "ui/statemachine/WizzardView.h"

using namespace statetest;

namespace {

using scrfiletest::SpecOf;

// Stands in for a unit's configuration: the base gets the fixed number 2, and the status file is
// whatever path the test passes in, so state is kept in the test's own folder.
class CDiagConfig : public CInstConfigBase {
public:
    explicit CDiagConfig(CFileSpec file) : CInstConfigBase(2, CStr(), CStr(u"Unit %d")), m_File(std::move(file)) {}
    CFileSpec GetStatusFileSpec() const override { return m_File; }

private:
    CFileSpec m_File;
};

// Puts the window in service mode and takes the template folder from a plain member. The member
// starts empty, so it has to be filled before the window is opened.
class CDiagController : public CServiceTestController {
public:
    using CServiceTestController::CServiceTestController;
    CStr templates;

protected:
    bool IsServiceMode() const override { return true; }
    CStr GetTemplateFolder() const override { return templates; }
};

// Each test first writes its templates with MakeTemplate, then calls Open, which builds the
// controller and hands back the page. Templates made after Open are not covered by these tests.
class DiagSelectPageTest : public InstrumentWindowTest {
protected:
    void SetUp() override
    {
        InstrumentWindowTest::SetUp();
        m_Menu.AppendMenu(MF_STRING, 4112, u"User diagnostics");
        ResetShowIfConditionCounts();
        InstallHaldenScriptKind();
        RegisterScriptSampleFactory(0);
        folder = halden::test::FreshFolder();
        fs::create_directories(folder / "templates");
        // This folder is set through a static function and so outlives the fixture; TearDown sets
        // it back to empty to keep it from reaching later tests.
        CDiagSelectPage::SetTemplateFolder(CStr::FromUtf8((folder / "templates").string()));
        m_pLog = std::make_shared<SLogUIRecord>();
        // Detaches whatever log window is still attached before the double goes in, so that
        // entries go to this test's record and file.
        GetLogger()->Detach();
        LogAttachWindow(std::make_unique<CLogUIDouble>(m_pLog, SpecOf(folder / "diag.LOG"), 200 * 1024));
    }
    void TearDown() override
    {
        // The controller goes first, while the manager and window unit it was given still exist,
        // and the pump then handles messages left by its windows before the base fixture is torn
        // down.
        m_pController.reset();
        platform::PumpMessages();
        CDiagSelectPage::SetTemplateFolder(CStr());
        GetLogger()->Detach();
        InstrumentWindowTest::TearDown();
        ReleaseStepPrototypes();
    }
    // Both kinds of template get option number 120 and differ only in the flag, so a difference in
    // the option text comes from the flag. A failed ASSERT here leaves only this helper, and the
    // calling test goes on.
    void MakeTemplate(const char* pszName, bool bOption)
    {
        CScrSample sample(0, &manager, SpecOf(folder / "templates" / pszName), CSampleBase::MODE_EDIT, true);
        ASSERT_TRUE(sample.IsValid());
        auto* pInfo = dynamic_cast<CScrSampleInfo*>(sample.GetSampleInfo());
        ASSERT_NE(pInfo, nullptr);
        pInfo->m_bOptionFlag = bOption ? 1 : 0;
        pInfo->m_nOptionNumber = 120;
        EXPECT_NE(sample.SaveToFile(CFileSpec()), 0);
    }
    // Gives null when the wizard, its view or a page of the expected type is missing, so callers
    // assert the result before using it.
    CDiagSelectPage* Open()
    {
        SServiceTestUnit unit;
        unit.pWindowUnit = m_pUnit;
        unit.pConfig = std::make_shared<CDiagConfig>(SpecOf(folder / "unit.sst"));
        unit.pManager = &manager;
        m_pController = std::make_unique<CDiagController>(unit, 2);
        // Must come after construction and before OpenOrRestore, since GetTemplateFolder returns
        // this member as it stands when called.
        m_pController->templates = CStr::FromUtf8((folder / "templates").string());
        // Opened as the command does (the command itself needs a template).
        m_pController->OpenOrRestore();
        platform::PumpMessages();
        CServiceTestWizard* pWizard = m_pController->GetWizard();
        if (pWizard == nullptr || pWizard->GetWizardView() == nullptr)
            return nullptr;
        return dynamic_cast<CDiagSelectPage*>(pWizard->GetWizardView()->GetStateView());
    }
    // A null field counts as disabled, so a true result also shows that the field exists.
    static bool Enabled(CZVField* pField) { return pField != nullptr && pField->IsEnabled(); }

    fs::path folder;
    CFileManager manager{CStr(u"HALDEN-1"), false};
    std::shared_ptr<SLogUIRecord> m_pLog;
    std::unique_ptr<CDiagController> m_pController;
};

TEST_F(DiagSelectPageTest, AChosenTemplateShowsItsOptionAndTheNewNameAndEnablesNext)
{
    MakeTemplate("LEAK.SVT", true);
    MakeTemplate("PUMP.SVT", false);
    CDiagSelectPage* pPage = Open();
    ASSERT_NE(pPage, nullptr);
    CServiceTestWizard* pWizard = m_pController->GetWizard();
    ASSERT_EQ(pPage->GetTemplateFiles().size(), 2u);
    EXPECT_EQ(pPage->GetTemplateCombo()->GetSelection(), -1);
    EXPECT_EQ(pWizard->GetButtonEnabledFlag(1), 0);

    pPage->GetTemplateCombo()->SetSelection(0, true);
    // The handler is called directly with a null field, so the choice has to be set in the combo
    // box beforehand.
    pPage->OnTemplateSelected(nullptr);
    EXPECT_EQ(pPage->GetControlText(CDiagSelectPage::IDC_OPTION_NUMBER).ToUtf8(), "120");
    // Index 0 is expected to be LEAK.SVT, the template with its flag set; the text is compared
    // through its id, which keeps the wording out of the test.
    EXPECT_EQ(pPage->GetControlText(CDiagSelectPage::IDC_OPTION_TEXT).ToUtf8(), CStr(UINT(4508)).ToUtf8());
    const std::string name = pPage->GetNewNameText().ToUtf8();
    EXPECT_NE(name.find(".SVT"), std::string::npos) << name;
    EXPECT_EQ(pWizard->GetButtonEnabledFlag(1), 1);
    // The stored destination reports nothing: kind, copies and file grey.
    CDiagReportDestSubEditor* pDest = pPage->GetDestEditor();
    EXPECT_FALSE(Enabled(pDest->GetKindCombo()));
    EXPECT_FALSE(pPage->GetDlgItem(CDiagReportDestSubEditor::IDC_COPIES)->IsWindowEnabled());
    EXPECT_FALSE(pPage->GetDlgItem(CDiagReportDestSubEditor::IDC_FILE)->IsWindowEnabled());
    SavePicture(m_pController->GetFrame(), "servicetest_diag_select.png");

    // Moving from the flagged template to PUMP.SVT checks that the earlier option text is replaced
    // by a single space, not left standing.
    pPage->GetTemplateCombo()->SetSelection(1, true);
    pPage->OnTemplateSelected(nullptr);
    EXPECT_EQ(pPage->GetControlText(CDiagSelectPage::IDC_OPTION_TEXT).ToUtf8(), " ");
    pWizard->OnButtonEvent(3);
    platform::PumpMessages();
}

// SetUp has already created the template folder, so this covers an empty folder and not an absent
// one.
TEST_F(DiagSelectPageTest, WithoutTemplatesNextStaysOff)
{
    CDiagSelectPage* pPage = Open();
    ASSERT_NE(pPage, nullptr);
    EXPECT_EQ(pPage->GetTemplateCombo()->GetCount(), 0);
    EXPECT_EQ(m_pController->GetWizard()->GetButtonEnabledFlag(1), 0);
    m_pController->GetWizard()->OnButtonEvent(3);
    platform::PumpMessages();
}

TEST_F(DiagSelectPageTest, TheReportBoxAndTheKindEnableTheirFields)
{
    CDiagSelectPage* pPage = Open();
    ASSERT_NE(pPage, nullptr);
    CDiagReportDestSubEditor* pDest = pPage->GetDestEditor();
    ASSERT_NE(pDest, nullptr);
    CReportDest& dest = m_pController->GetWizard()->GetReportDest();
    ASSERT_EQ(pDest->GetKindCombo()->GetCount(), 3);

    // The flag is changed in the wizard's own destination and the handler is then run by hand, so
    // the fields must follow the stored value.
    dest.SetReportFlag(0);
    pDest->OnReportFlagClicked(nullptr);
    EXPECT_FALSE(Enabled(pDest->GetKindCombo()));
    EXPECT_FALSE(Enabled(pDest->GetCopiesField()));
    EXPECT_FALSE(Enabled(pDest->GetFileField()));

    dest.SetReportFlag(1);
    struct Row {
        int nKind;
        bool bCopies;
        bool bFile;
    };
    // The order makes each row undo the one before: kind 1 turns copies on, kind 2 turns copies
    // off and the file name on, and kind 0 turns the file name off again.
    for (const Row& row : {Row{1, true, false}, Row{2, false, true}, Row{0, false, false}}) {
        pDest->GetKindCombo()->SetSelection(row.nKind, true);
        pDest->OnReportFlagClicked(nullptr);
        EXPECT_TRUE(Enabled(pDest->GetKindCombo()));
        // The combo box index and the stored kind are the same number, so reordering the entries
        // would break this check.
        EXPECT_EQ(dest.GetKind(), row.nKind);
        EXPECT_EQ(Enabled(pDest->GetCopiesField()), row.bCopies) << row.nKind;
        EXPECT_EQ(Enabled(pDest->GetFileField()), row.bFile) << row.nKind;
    }
    m_pController->GetWizard()->OnButtonEvent(3);
    platform::PumpMessages();
}

} // namespace
