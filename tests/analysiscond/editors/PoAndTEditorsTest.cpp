// The saturation-pressure and temperature editors on their forms: the Po
// buttons and the options they store, the temperature mode that the
// computed Po forces, the absolute-pressure flag, the combined selections
// and the Psat gas restored from the chooser's default entry.
#include <gtest/gtest.h>

#include "support/WindowTest.h"
#include "analysiscond/AnlTestUtil.h"
#include "analysiscond/PoAndTDC.h"
#include "analysiscond/SummaryOutput.h"
#include "core/Format.h"
#include "core/UnitTables.h"
#include "analysiscond/editors/PoAndTEditors.h"
#include "gas/editors/AdsEditorsTestUtil.h"
#include "gas/editors/AdsorptivePickers.h"
#include "storage/BaseRequest.h"
#include "storage/BaseZVI.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileManager.h"
#include "ui/ZVRadioField.h"

namespace {

using wintest::IsEnabled;
using wintest::IsShown;

// A missing control also gives false. A true result therefore proves that the button exists, while
// a false one does not.
bool IsChecked(CWnd* pView, UINT nID)
{
    CWnd* pWnd = pView->GetDlgItem(static_cast<int>(nID));
    return pWnd && pWnd->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Runs an editor on m_Block, whose Po option and temperature mode a test sets before Open and
// reads back afterwards. The editors may change both as they open, not just on a click.
class PoAndTEditorTest : public wintest::EditorWindowTest {
protected:
    void TearDown() override
    {
        Close();
        wintest::EditorWindowTest::TearDown();
    }
    void Close()
    {
        if (m_pView) {
            m_pView->DestroyWindow();   // the view deletes itself
            m_pView = nullptr;
            platform::PumpMessages();
        }
    }
    // Closes the previous editor first, so that one test can open the same block twice. The editor
    // type needs a constructor that takes these six arguments.
    template <class E>
    E* Open(UINT nTemplateId, bool bAbsolute)
    {
        Close();
        auto* pEditor = new E(nTemplateId, &m_Owner, &m_Block, m_pTop, nullptr, bAbsolute);
        m_pView = pEditor;
        pEditor->MoveWindow(0, 0, 740, 520, TRUE);
        platform::PumpMessages();
        return pEditor;
    }

    anltest::TestOwner m_Owner;
    // Declared after m_Owner, whose address it is given, and so destroyed before it.
    PoAndTDC m_Block{&m_Owner};
    CZVFormView* m_pView = nullptr;
};

TEST(SeparatePoButtons, MapOptionsBothWays)
{
    // The index is the button and the value the option it stores: button 0 writes 5, button 6
    // writes 0. Both directions are checked against the same array, so the two mappings cannot
    // drift apart.
    const WORD written[] = {5, 4, 6, 8, 2, 7, 0};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(CSeparatePoAndTEditor::ButtonToPoOption(i), written[i]) << i;
        EXPECT_EQ(CSeparatePoAndTEditor::PoOptionToButton(written[i]), i) << i;
    }
    // Options without a button, even one as far out as 200, fall back to button 6, just as option
    // 0 does.
    for (WORD nOption : {1, 3, 9, 200})
        EXPECT_EQ(CSeparatePoAndTEditor::PoOptionToButton(nOption), 6) << nOption;
}

TEST_F(PoAndTEditorTest, SeparateFormShowsOtherOptionsAsEnteredPo)
{
    // An option that has no button on this form. Opening the editor checks 12607 and also writes
    // PO_ENTERED to the block, so the stored option is replaced without a click.
    m_Block.m_nPoOption = PO_SECOND_TABLE;
    auto* pEditor = Open<CSeparatePoAndTEditor>(IDD_POANDT_SEPARATE, false);
    EXPECT_TRUE(IsChecked(pEditor, 12607));
    EXPECT_EQ(m_Block.m_nPoOption, PO_ENTERED);
    EXPECT_TRUE(platform::test::ClickControl(pEditor, 12601));
    EXPECT_EQ(m_Block.m_nPoOption, PO_EVERY_POINT);
    EXPECT_TRUE(IsChecked(pEditor, 12601));
    wintest::SaveShot(pEditor, "PoAndTSeparate.png");
}

TEST_F(PoAndTEditorTest, SeparateFormComputedPoTakesTheEnteredTemperature)
{
    m_Block.m_nPoOption = PO_EVERY_POINT;
    // The temperature is derived from Po here, so the bath field starts disabled.
    m_Block.m_eTempMode = TEMP_FROM_PO;
    auto* pEditor = Open<CSeparatePoAndTEditor>(IDD_POANDT_SEPARATE, false);
    EXPECT_TRUE(IsChecked(pEditor, 12609));
    EXPECT_FALSE(IsEnabled(pEditor, IDC_PO_BATH));
    // Po computed from the temperature and a temperature computed from Po would depend on each
    // other. Choosing the computed Po therefore switches the mode to the entered temperature,
    // disables 12609 and opens the bath field.
    EXPECT_TRUE(platform::test::ClickControl(pEditor, 12606));
    EXPECT_EQ(m_Block.m_nPoOption, PO_FROM_TEMPERATURE);
    EXPECT_EQ(m_Block.m_eTempMode, TEMP_ENTERED);
    EXPECT_TRUE(IsChecked(pEditor, 12608));
    EXPECT_FALSE(IsEnabled(pEditor, 12609));
    EXPECT_TRUE(IsEnabled(pEditor, IDC_PO_BATH));
}

TEST_F(PoAndTEditorTest, SeparateFormAbsoluteFlagKeepsOnlyEnteredAndComputedPo)
{
    m_Block.m_nPoOption = PO_EVERY_POINT;
    auto* pEditor = Open<CSeparatePoAndTEditor>(IDD_POANDT_SEPARATE, false);
    // Shows that the seven buttons are enabled before the flag is set, so the disabled ones below
    // are due to the flag.
    for (UINT nID = 12601; nID <= 12607; ++nID)
        EXPECT_TRUE(IsEnabled(pEditor, nID)) << nID;
    // Set while the form is open. PO_EVERY_POINT is no longer on offer, so the editor moves the
    // block to PO_ENTERED.
    pEditor->SetAbsolutePressure(true);
    EXPECT_EQ(m_Block.m_nPoOption, PO_ENTERED);
    EXPECT_TRUE(IsChecked(pEditor, 12607));
    for (UINT nID = 12601; nID <= 12605; ++nID)
        EXPECT_FALSE(IsEnabled(pEditor, nID)) << nID;
    EXPECT_TRUE(IsEnabled(pEditor, 12606));
    EXPECT_TRUE(IsEnabled(pEditor, 12607));
    wintest::SaveShot(pEditor, "PoAndTSeparateAbsolute.png");

    // Second pass, with the flag given at creation: PO_FROM_TEMPERATURE stays allowed, so the
    // stored option has to survive the opening.
    m_Block.m_nPoOption = PO_FROM_TEMPERATURE;
    pEditor = Open<CSeparatePoAndTEditor>(IDD_POANDT_SEPARATE, true);
    EXPECT_EQ(m_Block.m_nPoOption, PO_FROM_TEMPERATURE);
    EXPECT_TRUE(IsChecked(pEditor, 12606));
    EXPECT_FALSE(IsEnabled(pEditor, 12601));
}

TEST_F(PoAndTEditorTest, SeparateFormTitleCarriesThePoLabel)
{
    auto* pEditor = Open<CSeparatePoAndTEditor>(IDD_POANDT_SEPARATE, false);
    const CStr label = NSummary::PoUnitsLabel();
    // The expected title is built from the same label function, so it holds for whichever unit is
    // active.
    EXPECT_EQ(pEditor->GetTitle().ToUtf8(), CStr(MakeFormatFromId(IDS_POANDT_TITLE) % label).ToUtf8());
}

// ---- combined form -------------------------------------------------------------------------------

// Conditions whose file has the given capabilities, on a hub.
class CHubOwner : public CCoordSubset {
public:
    // Gives the owner a model name of its own and takes the capabilities from that name. The name
    // has to be registered before SetCapabilitiesFromText refers to it.
    CHubOwner(CFileManager* pManager, std::initializer_list<LONG> capabilities) : CCoordSubset(pManager)
    {
        // Counts through the whole run, so each owner gets a new name and does not meet the
        // capabilities an earlier test registered.
        static int s_nModel = 0;
        const CStr model = CStr::FromUtf8("PoAndTModel" + std::to_string(++s_nModel));
        RegisterModelCapabilities(model, CIdFlagMap::WithCodesOn(capabilities));
        SetCapabilitiesFromText(model);
    }
    WORD GetCode() const override { return 300; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    // The owner carries no data of its own: reading takes nothing from the stream and reports 1,
    // and writing puts nothing in and returns the state of the stream.
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream& os) override { return os.good() ? 1 : 0; }
};

using wintest::CStateAnswer;

// Tests the combined form, which needs more around it than the separate one: an owner on a file
// manager, and a CStateAnswer that supplies the state for the file in m_Spec. Call MakeConditions,
// set the option and mode in the block, and then Open.
class CombinedPoAndTTest : public wintest::EditorWindowTest {
protected:
    void TearDown() override
    {
        Close();
        // After the view, the answer, the block and the owner go in the reverse order of their
        // making, so that the block is gone before the owner it points to.
        m_pAnswer.reset();
        m_pBlock.reset();
        m_pOwner.reset();
        wintest::EditorWindowTest::TearDown();
    }
    void Close()
    {
        if (m_pView) {
            m_pView->DestroyWindow();
            m_pView = nullptr;
            platform::PumpMessages();
        }
    }
    void MakeConditions(std::initializer_list<LONG> capabilities, WORD nState)
    {
        m_pOwner = std::make_unique<CHubOwner>(&m_Manager, capabilities);
        m_pBlock = std::make_unique<PoAndTDC>(m_pOwner.get());
        // The state given here is what the editor reports through GetStateFlags once it is open.
        m_pAnswer = std::make_unique<CStateAnswer>(&m_Manager, m_Spec, nState);
    }
    // With bOnFile false the editor gets a null file and so has nothing to ask a state for.
    CCombinedPoAndTEditor* Open(UINT nTemplateId, bool bAbsolute, bool bOnFile = true)
    {
        Close();
        auto* pEditor = new CCombinedPoAndTEditor(nTemplateId, m_pOwner.get(), m_pBlock.get(), m_pTop,
                                                  bOnFile ? &m_Spec : nullptr, bAbsolute);
        m_pView = pEditor;
        pEditor->MoveWindow(0, 0, 740, 520, TRUE);
        platform::PumpMessages();
        return pEditor;
    }

    // Declared ahead of the owner and the answer, which keep its address, so that it outlives
    // them.
    CFileManager m_Manager{CStr(u"HALDEN-1"), true};
    CFileSpec m_Spec{CStr::FromUtf8((halden::test::HomeFolder() / "conditions.ANC").string())};
    std::unique_ptr<CHubOwner> m_pOwner;
    std::unique_ptr<PoAndTDC> m_pBlock;
    std::unique_ptr<CStateAnswer> m_pAnswer;
    CZVFormView* m_pView = nullptr;
};

TEST_F(CombinedPoAndTTest, StoredPairsOpenOnTheirSelection)
{
    MakeConditions({}, 0);
    m_pBlock->m_eTempMode = TEMP_ENTERED;
    // A pair that opens on selection 5. The block is rewritten to that selection's own option,
    // PO_ENTERED, so the tube model option is not kept.
    m_pBlock->m_nPoOption = PO_PSAT_TUBE_MODEL;
    CCombinedPoAndTEditor* pEditor = Open(IDD_POANDT_COMBINED, false);
    EXPECT_EQ(pEditor->GetSelection(), 5);
    EXPECT_TRUE(IsChecked(pEditor, 11715));
    EXPECT_EQ(m_pBlock->m_nPoOption, PO_ENTERED);
    EXPECT_EQ(m_pBlock->m_eTempMode, TEMP_ENTERED);
    // Selection 5 needs a Po and a bath temperature typed in, so both fields are shown and the gas
    // chooser is hidden.
    EXPECT_TRUE(IsShown(pEditor, IDC_PO_VALUE));
    EXPECT_TRUE(IsShown(pEditor, IDC_PO_BATH));
    EXPECT_FALSE(IsShown(pEditor, IDC_PO_GAS_COMBO));
    EXPECT_EQ(wintest::Trimmed(pEditor->GetDlgItem(11725)->GetWindowText()), PoSelectionCaption(5, false).ToUtf8());
    wintest::SaveShot(pEditor, "PoAndTCombined.png");

    // The mode is still TEMP_ENTERED from the first half. The editor falls back to selection 0,
    // which keeps the Po option but changes the mode to TEMP_FROM_PO.
    m_pBlock->m_nPoOption = PO_PSAT_TUBE;   // with mode 0: a pair without a button
    pEditor = Open(IDD_POANDT_COMBINED, false);
    EXPECT_EQ(pEditor->GetSelection(), 0);
    EXPECT_TRUE(IsChecked(pEditor, 11710));
    EXPECT_EQ(m_pBlock->m_nPoOption, PO_PSAT_TUBE);
    EXPECT_EQ(m_pBlock->m_eTempMode, TEMP_FROM_PO);
    EXPECT_TRUE(IsShown(pEditor, IDC_PO_GAS_COMBO));
    EXPECT_TRUE(IsShown(pEditor, IDC_PO_PSAT_TABLE));
    EXPECT_FALSE(IsShown(pEditor, IDC_PO_VALUE));
    wintest::SaveShot(pEditor, "PoAndTCombinedPsatGas.png");

    // Leaving selection 0 swaps the fields as well: the bath appears, and Po stays hidden because
    // it is computed.
    EXPECT_TRUE(platform::test::ClickControl(pEditor, 11713));
    EXPECT_EQ(m_pBlock->m_nPoOption, PO_FROM_TEMPERATURE);
    EXPECT_EQ(m_pBlock->m_eTempMode, TEMP_ENTERED);
    EXPECT_TRUE(IsShown(pEditor, IDC_PO_BATH));
    EXPECT_FALSE(IsShown(pEditor, IDC_PO_VALUE));
}

TEST_F(CombinedPoAndTTest, NineSelectionsEnableThePoOnlyForTheEnteredPo)
{
    MakeConditions({1033}, 0);
    m_pBlock->m_eTempMode = TEMP_ENTERED;
    // The nine buttons stand for selections 0 to 8, so 9 is out of range and the form opens on 0.
    m_pBlock->m_nPoOption = PO_EVERY_POINT_SHIFTED;   // selection 9: no button
    CCombinedPoAndTEditor* pEditor = Open(IDD_POANDT_COMBINED_1033, false);
    // GetRadio can return null, as NoAnswerShowsNoFields shows, so this ends the test before the
    // pointer is used.
    ASSERT_NE(pEditor->GetRadio(), nullptr);
    EXPECT_EQ(pEditor->GetRadio()->GetButtons().size(), 9U);
    EXPECT_EQ(pEditor->GetSelection(), 0);
    EXPECT_TRUE(platform::test::ClickControl(pEditor, 11767));
    EXPECT_EQ(pEditor->GetSelection(), 5);
    EXPECT_TRUE(IsEnabled(pEditor, IDC_PO_VALUE));
    // A measured Po is still displayed, but it cannot be typed: the field stays visible and is
    // disabled.
    EXPECT_TRUE(platform::test::ClickControl(pEditor, 11768));
    EXPECT_EQ(m_pBlock->m_nPoOption, PO_ONCE);
    EXPECT_TRUE(IsShown(pEditor, IDC_PO_VALUE));
    EXPECT_FALSE(IsEnabled(pEditor, IDC_PO_VALUE));
    wintest::SaveShot(pEditor, "PoAndTCombinedNine.png");
}

TEST_F(CombinedPoAndTTest, AbsolutePressuresNeedNoPo)
{
    MakeConditions({}, 0);
    m_pBlock->m_eTempMode = TEMP_FROM_PO;
    m_pBlock->m_nPoOption = PO_PSAT_TUBE;
    // In absolute mode the stored pair gives way to the entered Po and temperature, selection 5,
    // whatever was chosen before.
    CCombinedPoAndTEditor* pEditor = Open(IDD_POANDT_COMBINED, true);
    EXPECT_EQ(pEditor->GetSelection(), 5);
    EXPECT_EQ(m_pBlock->m_nPoOption, PO_ENTERED);
    EXPECT_EQ(m_pBlock->m_eTempMode, TEMP_ENTERED);
    for (UINT nID = 11710; nID <= 11719; ++nID)
        EXPECT_FALSE(IsEnabled(pEditor, nID)) << nID;
    const CStr absolute(MakeFormatFromId(IDS_PO_ABSOLUTE_CAPTION) % NSummary::PoUnitsLabel());
    EXPECT_EQ(wintest::Trimmed(pEditor->GetDlgItem(11725)->GetWindowText()), absolute.ToUtf8());
    EXPECT_FALSE(IsShown(pEditor, IDC_PO_VALUE));
    EXPECT_FALSE(IsShown(pEditor, IDC_PO_UNIT_TEXT));
    // The bath temperature is still needed, so it is the field that remains.
    EXPECT_TRUE(IsShown(pEditor, IDC_PO_BATH));
    wintest::SaveShot(pEditor, "PoAndTCombinedAbsolute.png");

    // Turning the flag off does not bring the old pair back. The form stays on selection 5, and
    // its Po field and normal caption return.
    pEditor->SetAbsolutePressure(false);
    EXPECT_TRUE(IsEnabled(pEditor, 11712));
    EXPECT_TRUE(IsShown(pEditor, IDC_PO_VALUE));
    EXPECT_EQ(wintest::Trimmed(pEditor->GetDlgItem(11725)->GetWindowText()), PoSelectionCaption(5, false).ToUtf8());
}

// The entered saturation pressure is labelled with its own symbol, "Po"
// or "p°" as the pressure symbols' unit says, never the relative
// pressure's "P/Po" or "p/p°"; the label follows a change of the unit.
TEST_F(CombinedPoAndTTest, TheEnteredPoIsLabelledWithItsOwnSymbol)
{
    CBaseUnits& units = CBaseUnits::Instance();
    // The active unit belongs to a process-wide object. It is saved here and put back at the end,
    // so that later tests see the unit they expect.
    const short nBefore = units.GetActiveUnit(GasPressureSym_T::Instance());
    MakeConditions({}, 0);
    m_pBlock->m_eTempMode = TEMP_ENTERED;
    m_pBlock->m_nPoOption = PO_ENTERED;
    CCombinedPoAndTEditor* pEditor = Open(IDD_POANDT_COMBINED, false);
    ASSERT_TRUE(IsShown(pEditor, IDC_PO_UNIT_TEXT));
    const struct {
        short nUnit;
        UINT nLabel;
    } cases[] = {{UNIT_SYM_38, IDS_PO_SYMBOL_PLAIN}, {UNIT_SYM_39, IDS_PO_SYMBOL_DEGREE}};
    for (const auto& c : cases) {
        units.SetActiveUnit(GasPressureSym_T::Instance(), c.nUnit);
        // The open form learns of the change through this notification; the label is read after
        // the messages have been handled.
        units.NotifyUnitsApplied();
        platform::PumpMessages();
        EXPECT_EQ(wintest::Trimmed(pEditor->GetDlgItem(IDC_PO_UNIT_TEXT)->GetWindowText()), CStr(c.nLabel).ToUtf8())
            << c.nUnit;
    }
    units.SetActiveUnit(GasPressureSym_T::Instance(), nBefore);
    units.NotifyUnitsApplied();
}

TEST_F(CombinedPoAndTTest, StateTwoLocksTheForm)
{
    // State 2 locks the form: the selections and the entry fields listed below are disabled,
    // although the stored pair is a valid one.
    MakeConditions({}, 2);
    m_pBlock->m_eTempMode = TEMP_FROM_PO;
    m_pBlock->m_nPoOption = PO_PSAT_TUBE;
    CCombinedPoAndTEditor* pEditor = Open(IDD_POANDT_COMBINED, false);
    EXPECT_EQ(pEditor->GetStateFlags(), 2);
    for (UINT nID = 11710; nID <= 11729; ++nID)
        EXPECT_FALSE(IsEnabled(pEditor, nID)) << nID;
    for (UINT nID : {11740U, 11741U, 11745U, 11751U, 11752U})
        EXPECT_FALSE(IsEnabled(pEditor, nID)) << nID;
    wintest::SaveShot(pEditor, "PoAndTCombinedLocked.png");
}

TEST_F(CombinedPoAndTTest, NoAnswerShowsNoFields)
{
    // An editor that holds no file has nobody to ask.
    MakeConditions({}, 0);
    // The last argument leaves out the file, so no state comes back and the fields are not
    // created. GetRadio and GetPsatGasCombo are null then, and callers have to allow for that.
    CCombinedPoAndTEditor* pEditor = Open(IDD_POANDT_COMBINED, false, false);
    EXPECT_EQ(pEditor->GetRadio(), nullptr);
    EXPECT_EQ(pEditor->GetPsatGasCombo(), nullptr);
}

// The chooser's default entry gives back the Psat gas the conditions had.
class PsatGasChooserTest : public adstest::AdsEditorTest {
protected:
    void TearDown() override
    {
        // The view is destroyed first, then the answer, the block and the owner, and last the base
        // fixture, whose file manager they were built on.
        if (m_pView) {
            m_pView->DestroyWindow();
            m_pView = nullptr;
            platform::PumpMessages();
        }
        m_pAnswer.reset();
        m_pBlock.reset();
        m_pOwner.reset();
        adstest::AdsEditorTest::TearDown();
    }

    std::unique_ptr<CHubOwner> m_pOwner;
    std::unique_ptr<PoAndTDC> m_pBlock;
    std::unique_ptr<CStateAnswer> m_pAnswer;
    CZVFormView* m_pView = nullptr;
};

TEST_F(PsatGasChooserTest, DefaultEntryRestoresTheGasTheEditorOpenedWith)
{
    // Written before the editor opens, so that the chooser finds one gas to list next to its
    // default entry.
    WriteAdsorptive("argon.ADP", u"Argon", u"Ar", 39.95);
    const CFileSpec spec = adstest::SpecOf(Path("conditions.ANC"));
    m_pOwner = std::make_unique<CHubOwner>(m_pManager.get(), std::initializer_list<LONG>{});
    m_pBlock = std::make_unique<PoAndTDC>(m_pOwner.get());
    m_pAnswer = std::make_unique<CStateAnswer>(m_pManager.get(), spec, 0);
    m_pBlock->m_eTempMode = TEMP_FROM_PO;
    // Together with TEMP_FROM_PO this opens on selection 0, the one that shows the gas chooser.
    m_pBlock->m_nPoOption = PO_PSAT_TUBE;
    m_pBlock->m_sPsatGasName = CStr(u"Tube gas");
    m_pBlock->m_sPsatGasFormula = CStr(u"Kr");
    // This value and the 777 below are deliberately unlike what the argon entry brings, so that
    // both the replacement and the restoring can be seen.
    m_pBlock->m_PsatTable.GetAt(0).x = 1.5;
    m_pBlock->SetPsatGasManifoldPressure(777.0);
    // Copied before the editor opens, because choosing another gas overwrites the table in the
    // block.
    const CPSatTable openedTable = m_pBlock->m_PsatTable;

    auto* pEditor = new CCombinedPoAndTEditor(IDD_POANDT_COMBINED, m_pOwner.get(), m_pBlock.get(), m_pMain, &spec,
                                              false);
    m_pView = pEditor;
    pEditor->MoveWindow(0, 0, 740, 520, TRUE);
    platform::PumpMessages();
    CAdsorptiveComboBox* pCombo = pEditor->GetPsatGasCombo();
    ASSERT_NE(pCombo, nullptr);
    // Entry 0 is the default, entry 1 the argon written above.
    ASSERT_EQ(pCombo->GetCount(), 2);
    EXPECT_EQ(wintest::Trimmed(pEditor->GetDlgItem(IDC_PO_GAS_FORMULA)->GetWindowText()), "Kr");

    // Choosing a gas replaces its name, formula, manifold pressure and saturation table in the
    // block together.
    ASSERT_TRUE(platform::test::ChooseListEntry(pEditor, IDC_PO_GAS_COMBO, 1));
    platform::PumpMessages();
    EXPECT_EQ(m_pBlock->m_sPsatGasName.ToUtf8(), "Argon");
    EXPECT_EQ(m_pBlock->m_sPsatGasFormula.ToUtf8(), "Ar");
    // Only a change is checked, so the test does not depend on the value that comes with the gas.
    EXPECT_NE(m_pBlock->GetPsatGasManifoldPressure(), 777.0);
    EXPECT_NE(m_pBlock->m_PsatTable.GetAt(0).GetX(), 1.5);
    EXPECT_EQ(wintest::Trimmed(pEditor->GetDlgItem(IDC_PO_GAS_FORMULA)->GetWindowText()), "Ar");
    adstest::SaveShot(pEditor, "PoAndTCombinedChooser.png");

    // Back to the default entry: the editor has to give back the values it opened with, though the
    // block no longer holds them.
    ASSERT_TRUE(platform::test::ChooseListEntry(pEditor, IDC_PO_GAS_COMBO, 0));
    platform::PumpMessages();
    EXPECT_EQ(m_pBlock->m_sPsatGasName.ToUtf8(), "Tube gas");
    EXPECT_EQ(m_pBlock->m_sPsatGasFormula.ToUtf8(), "Kr");
    // Compared exactly, since the value is put back and not worked out anew.
    EXPECT_EQ(m_pBlock->GetPsatGasManifoldPressure(), 777.0);
    // Ends the test if the counts differ, as the loop indexes both tables by the count of the
    // saved one.
    ASSERT_EQ(m_pBlock->m_PsatTable.GetCount(), openedTable.GetCount());
    for (WORD i = 0; i < openedTable.GetCount(); ++i) {
        EXPECT_EQ(m_pBlock->m_PsatTable.GetAt(i).GetX(), openedTable.GetAt(i).GetX()) << i;
        EXPECT_EQ(m_pBlock->m_PsatTable.GetAt(i).GetY(), openedTable.GetAt(i).GetY()) << i;
    }
    EXPECT_EQ(wintest::Trimmed(pEditor->GetDlgItem(IDC_PO_GAS_FORMULA)->GetWindowText()), "Kr");
}

} // namespace
