// The degas-condition editors: the form and fields of each family, the
// vacuum set point, the degas unit's port conditions with the one snapshot
// level, the backfill type that follows its box, and the state bits that
// disable the fields and make the ramp grid read-only.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <map>
#include <memory>

#include "core/EditorRegistry.h"
#include "support/WindowTest.h"
#include "analysiscond/editors/PrepEquilTables.h"
#include "platform/ui/App.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinConst.h"
#include "sample/DegasCond.h"
#include "sample/DegasUnitSource.h"
#include "PartEditorTestUtil.h"
#include "sample/editors/DegasCondEditors.h"
#include "sample/editors/SampleEditors.h"
#include "runlink/CapabilityRegistry.h"
#include "ui/FileSelectCombo.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVRadioField.h"

namespace {

namespace fs = std::filesystem;

using parttest::IsEnabled;
using parttest::IsShown;
using parttest::SaveShot;

// Units 0 and 2 are prep stations; unit 1 is a vacuum degas unit whose
// port 3 holds conditions.
class CDoubleUnits : public IDegasUnitSource {
public:
    int GetUnitCount() const override { return 3; }
    bool IsVacuumDegasUnit(int nUnit) const override { return nUnit == 1; }
    std::shared_ptr<const CDegasCond> GetPortConditions(int nUnit, int nPort) const override
    {
        // A lookup with find leaves the map unchanged, which the const method requires, and turns
        // a port without an entry into a null pointer.
        const auto it = ports.find({nUnit, nPort});
        return it == ports.end() ? nullptr : it->second;
    }
    // Keyed by unit and port, both counted from 0, so the port that the combo offers as its entry
    // 3 is stored under {1, 2}.
    std::map<std::pair<int, int>, std::shared_ptr<CDegasCond>> ports;
};

// Holds one part, the optional state answer for its file and the unit source. A test calls NewPart
// first, then OpenEditor, which dereferences the part.
class DegasEditorTest : public parttest::PartEditorTest {
protected:
    void TearDown() override
    {
        parttest::PartEditorTest::TearDown();
        // The registered source may be m_Units, a member of this fixture, so the global pointer is
        // cleared before the fixture goes away.
        SetDegasUnitSource(nullptr);
        RemoveEditorRow(RecordEditors(CDegasCond::kDataId));
    }
    // The port conditions are built on the manager just as the part is, so they are released here
    // together with it.
    void ReleaseParts() override
    {
        m_pAnswer.reset();
        m_pPart.reset();
        m_Units.ports.clear();
    }
    // Conditions on a file of a family with the capabilities; with a state
    // the file's holder answers the editors' question with it.
    CDegasCond& NewPart(const std::vector<LONG>& capabilities, int nState = -1)
    {
        // The editor was given a raw pointer to the old part, so the view is closed before the
        // part is destroyed. The answer goes before the part as well, and both are gone before the
        // new family is set up.
        CloseView();
        m_pAnswer.reset();
        m_pPart.reset();
        const CStr model = NewFamily(capabilities);
        m_pPart = std::make_unique<CDegasCond>(m_pManager.get(), Spec("edit.DEG"), 4);
        m_pPart->SetCapabilitiesFromText(model);
        // A negative state means that nobody answers for the file. State 0 would still create an
        // answer, which is a different case.
        if (nState >= 0)
            m_pAnswer = std::make_unique<wintest::CStateAnswer>(m_pManager.get(), Spec("edit.DEG"),
                                                                static_cast<WORD>(nState));
        return *m_pPart;
    }
    // The form id comes from the part, so the capabilities given to NewPart decide which form
    // appears. A view that is still open is closed first.
    CDegasCondEditor* OpenEditor()
    {
        CloseView();
        return Show(new CDegasCondEditor(m_pPart->GetEditorFormId(), m_pPart.get(), m_pTop));
    }

    std::unique_ptr<CDegasCond> m_pPart;
    std::unique_ptr<wintest::CStateAnswer> m_pAnswer;
    CDoubleUnits m_Units;
};

TEST_F(DegasEditorTest, WithoutRampOrVacuumOnlyTheFileCombo)
{
    // With no capabilities the part still uses the same form as the vacuum family, so the controls
    // that do not apply have to be hidden.
    NewPart({});
    EXPECT_EQ(m_pPart->GetEditorFormId(), UINT(IDD_DEGAS_STEP));
    auto* pEditor = OpenEditor();
    EXPECT_NE(pEditor->GetFileCombo(), nullptr);
    EXPECT_TRUE(IsShown(pEditor, IDC_DEGAS_FILE));
    // Both checks are needed: a control can lack a field object and still be visible on the form.
    for (UINT nID : {7031U, 7032U, 7033U, 7041U, 7045U, 7047U, 230U}) {
        EXPECT_EQ(pEditor->FindField(nID), nullptr) << nID;
        EXPECT_FALSE(IsShown(pEditor, nID)) << nID;
    }
    EXPECT_EQ(pEditor->GetGrid(), nullptr);
    SaveShot(pEditor, "DegasFileOnly.png");
}

TEST_F(DegasEditorTest, VacuumFamilyEditsTheSetPoint)
{
    NewPart({3073});
    EXPECT_EQ(m_pPart->GetEditorFormId(), UINT(IDD_DEGAS_STEP));
    auto* pEditor = OpenEditor();
    for (UINT nID : {7031U, 7032U, 7033U, 7041U, 7042U, 7043U, 7044U, 7045U, 7046U, 7047U, 230U})
        EXPECT_NE(pEditor->FindField(nID), nullptr) << nID;
    EXPECT_EQ(pEditor->GetGrid(), nullptr);
    EXPECT_EQ(pEditor->GetBackfillType(), nullptr);
    CZVField* pVacuum = pEditor->FindField(IDC_DEGAS_VACUUM);
    ASSERT_TRUE(platform::test::TypeText(pEditor, IDC_DEGAS_VACUUM, u"250"));
    // Leaving the field commits it.
    ASSERT_NE(pVacuum, nullptr);
    // Moving the focus to the hold field makes the vacuum field lose it, and the pumped messages
    // let the commit run before the part is read.
    pEditor->GetDlgItem(IDC_DEGAS_HOLD)->SetFocus();
    platform::PumpMessages();
    // One entry updates two members: the set point takes the typed 250, and the level takes a
    // thousandth of it, 250 / 1000 = 0.25.
    EXPECT_DOUBLE_EQ(m_pPart->m_VacSet.GetValue(), 250.0);
    EXPECT_DOUBLE_EQ(m_pPart->m_VacLevelStd.GetValue(), 0.25);
    SaveShot(pEditor, "DegasSingleStep.png");
}

TEST_F(DegasEditorTest, RampFamilyWithoutUnitsOffersNone)
{
    NewPart({3072});
    // Set before the editor opens, so that the field is filled from it. 0.002 is 2e-03, hence the
    // search for "e-03" in the field's text below.
    m_pPart->m_VacLevelStd.SetStoredValue(0.002);
    EXPECT_EQ(m_pPart->GetEditorFormId(), UINT(IDD_DEGAS_RAMP_VACUUM));
    auto* pEditor = OpenEditor();
    ASSERT_NE(pEditor->GetGrid(), nullptr);
    EXPECT_NE(pEditor->GetBackfillType(), nullptr);
    EXPECT_NE(pEditor->FindField(IDC_DEGAS_BACKFILL), nullptr);
    EXPECT_EQ(pEditor->FindField(IDC_DEGAS_STEP_RATE), nullptr);
    EXPECT_FALSE(IsShown(pEditor, IDC_DEGAS_FAMILY_NOTE));
    // The vacuum field edits the level.
    EXPECT_NE(CStr(pEditor->GetDlgItem(IDC_DEGAS_VACUUM)->GetWindowText()).ToUtf8().find("e-03"), std::string::npos);
    ASSERT_NE(pEditor->GetUnitCombo(), nullptr);
    // Without a unit source the combo is not empty: it holds one entry that says there is no unit,
    // and the controls that depend on a unit are disabled.
    EXPECT_EQ(pEditor->GetUnitCombo()->GetItemCount(), 1);
    EXPECT_EQ(pEditor->GetUnitCombo()->GetItemText(0), CStr(IDS_DEGAS_NO_UNIT));
    for (UINT nID : {233U, 234U, 235U, 236U})
        EXPECT_FALSE(IsEnabled(pEditor, nID)) << nID;
    SaveShot(pEditor, "DegasRampVacuum.png");

    // With both capabilities the part moves to a third form. NewPart closes the view, so pEditor
    // must not be used again until OpenEditor returns a new one.
    NewPart({3072, 3073});
    EXPECT_EQ(m_pPart->GetEditorFormId(), UINT(IDD_DEGAS_RAMP));
    pEditor = OpenEditor();
    EXPECT_NE(pEditor->GetGrid(), nullptr);
    EXPECT_EQ(pEditor->FindField(IDC_DEGAS_RAMP_RATE), nullptr);
    SaveShot(pEditor, "DegasRamp.png");
}

TEST_F(DegasEditorTest, PortConditionsReplaceAndNoneRestores)
{
    auto port = std::make_shared<CDegasCond>(m_pManager.get(), Spec("port.DEG"), 3);
    port->m_RampRate.SetStoredValue(2.5);
    port->m_TempTarget.SetStoredValue(250.0);
    port->m_Description = CStr(u"Port three");
    // Unit index 1 is the vacuum degas unit, and port index 2 is the third port.
    m_Units.ports[{1, 2}] = port;
    // The source is in place before the editor opens, because the unit and port lists are checked
    // right after opening.
    SetDegasUnitSource(&m_Units);
    NewPart({3072});
    // A value that differs from the port's 2.5, so that the later restore can be told from a port
    // value left behind.
    m_pPart->m_RampRate.SetStoredValue(7.5);
    auto* pEditor = OpenEditor();
    // Of the three units only index 1 is a vacuum degas unit. It is listed as "2", the index plus
    // one.
    ASSERT_EQ(pEditor->GetUnitCombo()->GetItemCount(), 1);
    EXPECT_EQ(pEditor->GetUnitCombo()->GetItemText(0), CStr(u"2"));
    // Seven entries are the "none" entry at 0 and six ports, so entry n stands for port index n -
    // 1.
    ASSERT_EQ(pEditor->GetPortCombo()->GetItemCount(), 7);
    EXPECT_TRUE(IsEnabled(pEditor, IDC_DEGAS_PORT));

    ASSERT_TRUE(platform::test::ChooseListEntry(pEditor, IDC_DEGAS_PORT, 3));
    platform::PumpMessages();
    EXPECT_DOUBLE_EQ(m_pPart->m_RampRate.GetValue(), 2.5);
    EXPECT_DOUBLE_EQ(m_pPart->m_TempTarget.GetValue(), 250.0);
    EXPECT_TRUE(pEditor->IsModified());
    // The control's text is checked as well as the part, since the replaced values must also reach
    // the fields on screen.
    EXPECT_EQ(CStr(pEditor->GetDlgItem(IDC_DEGAS_RAMP_RATE)->GetWindowText()).ToUtf8(), "2.5");

    // A port without conditions changes nothing.
    ASSERT_TRUE(platform::test::ChooseListEntry(pEditor, IDC_DEGAS_PORT, 5));
    platform::PumpMessages();
    // The rate stays at the 2.5 of the port chosen before; it does not fall back to the part's own
    // 7.5.
    EXPECT_DOUBLE_EQ(m_pPart->m_RampRate.GetValue(), 2.5);

    ASSERT_TRUE(platform::test::ChooseListEntry(pEditor, IDC_DEGAS_PORT, 0));
    platform::PumpMessages();
    // Entry 0 brings back the values from before the first port was chosen, even though another
    // port was picked in between. 30.0 is the target the new part had, as the test never set one.
    EXPECT_DOUBLE_EQ(m_pPart->m_RampRate.GetValue(), 7.5);
    EXPECT_DOUBLE_EQ(m_pPart->m_TempTarget.GetValue(), 30.0);
    EXPECT_EQ(CStr(pEditor->GetDlgItem(IDC_DEGAS_RAMP_RATE)->GetWindowText()).ToUtf8(), "7.5");
}

TEST_F(DegasEditorTest, BackfillTypeFollowsItsBox)
{
    NewPart({3072});
    // Cleared before the editor opens, so that the type buttons start out disabled and the click
    // turns the box on.
    m_pPart->m_Backfill = 0;
    auto* pEditor = OpenEditor();
    EXPECT_FALSE(IsEnabled(pEditor, IDC_DEGAS_BACKFILL_TYPE_FIRST));
    EXPECT_FALSE(IsEnabled(pEditor, IDC_DEGAS_BACKFILL_TYPE_LAST));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_DEGAS_BACKFILL));
    // The click reaches the part at once, with no change of focus as the text field needs.
    EXPECT_EQ(m_pPart->m_Backfill, 1);
    EXPECT_TRUE(IsEnabled(pEditor, IDC_DEGAS_BACKFILL_TYPE_FIRST));
    EXPECT_TRUE(IsEnabled(pEditor, IDC_DEGAS_BACKFILL_TYPE_LAST));
}

TEST_F(DegasEditorTest, StateBitsDisableFieldsAndTheGridByTheWholeState)
{
    // State 3 separates the two rules. It contains bit 1, so the fields are disabled as for state
    // 1, yet the grid stays editable because the grid goes by the whole value and 3 is not 1.
    // State 8 locks neither, 32 locks both, and -1 runs without an answer.
    const struct {
        int nState;
        bool bFieldsEnabled;
        bool bGridReadOnly;
    } cases[] = {{1, false, true}, {8, true, false}, {3, false, false}, {32, false, true}, {-1, true, false}};
    for (const auto& c : cases) {
        // Every case gets a new part and a new answer before its editor opens, so no state carries
        // over from the case before.
        NewPart({3072}, c.nState);
        auto* pEditor = OpenEditor();
        EXPECT_EQ(IsEnabled(pEditor, IDC_DEGAS_RAMP_RATE), c.bFieldsEnabled) << c.nState;
        EXPECT_EQ(IsEnabled(pEditor, IDC_DEGAS_HOLD), c.bFieldsEnabled) << c.nState;
        EXPECT_EQ(pEditor->IsGridReadOnly(), c.bGridReadOnly) << c.nState;
    }
}

TEST_F(DegasEditorTest, PartOpensItsEditorsThroughTheHooks)
{
    NewPart({3072});
    auto* pView = new CZVFormView(m_pTop, IDD_DEGAS_STEP);
    // Handing the view to the fixture lets its usual cleanup close it, although the view was not
    // made by OpenEditor.
    m_pView = pView;
    CSubEditor* pNovice = m_pPart->CreateNoviceEditor(pView, IDC_DEGAS_FILE, IDC_DEGAS_FILE_LABEL);
    ASSERT_NE(dynamic_cast<CNoviceDegasCondEditor*>(pNovice), nullptr);
    // The part finds its editors through the registry row. Once the row is gone, Edit returns 0
    // and no novice editor is created, and neither call fails.
    RemoveEditorRow(RecordEditors(CDegasCond::kDataId));
    EXPECT_EQ(m_pPart->Edit(nullptr), 0);
    EXPECT_EQ(m_pPart->CreateNoviceEditor(pView, IDC_DEGAS_FILE, 0), nullptr);
}

} // namespace
