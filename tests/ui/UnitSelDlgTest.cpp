// The unit selection dialog: a click applies the chosen unit at once (with
// the type's followers, open fields refreshed, observers told once per
// changed row and then once for the round), Cancel puts back the units of
// the dialog's opening, and a picture of the dialog.
#include "FieldsTest.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/BaseUnits.h"
#include "core/UnitTables.h"
#include "platform/ui/TestHooks.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/UnitSelDlg.h"
#include "ui/ZVNumericEditField.h"

using namespace fieldtest;

namespace {

// Clicks through the unit selection dialog and checks what a click does to the unit tables, the
// open fields and the observers. The fixture resets the one shared CBaseUnits and registers the
// seven-row table before each test; Open then shows a dialog over Top(), and Press clicks a
// control and pumps messages so that the effects are there when the checks run. A button's id is
// its row's first id plus the position of its unit. The units outlast a test, so TearDown resets
// them again.
constexpr short N = 32767;
// The application's seven rows (template 11935).
const SUnitSelRow* ApplicationRows()
{
    // A row holds the type, the first button id, the number of buttons and their units in order:
    // in the row at 630, button 632 is position 2 and sets unit 34. Unit 0 is a real unit in the
    // row at 610, so a 0 alone does not mark an unused slot.
    static const SUnitSelRow rows[] = {
        {&GasAmountAdsorbed_T::Instance(), 600, 3, {26, 27, 28, N, 0, 0, 0, 0}},
        {&SmallLength_T::Instance(), 610, 2, {0, 1, N, N, 0, 0, 0, 0}},
        {&BJHPoreDim_T::Instance(), 620, 3, {29, 31, 30, N, 0, 0, 0, 0}},
        {&GasPressure_T::Instance(), 630, 3, {32, 33, 34, N, 0, 0, 0, 0}},
        {&GasPressureSym_T::Instance(), 640, 2, {38, 39, N, N, 0, 0, 0, 0}},
        {&AbsTemp_T::Instance(), 650, 2, {54, 53, N, N, 0, 0, 0, 0}},
        {&AbsAnlTemp_T::Instance(), 661, 2, {57, 56, N, N, 0, 0, 0, 0}},
    };
    return rows;
}

// Records what the observers are told, in order: "C<type id>=<unit>" and
// "A".
class CUnitsLog : public CBaseUnitsNotify {
public:
    void OnUnitChanged(CUnitsType type, short nUnit) override
    {
        entries.push_back("C" + std::to_string(type.GetTypeId()) + "=" + std::to_string(nUnit));
    }
    void OnUnitsApplied() override { entries.push_back("A"); }
    std::vector<std::string> entries;
};

// Builds the same text as CUnitsLog::OnUnitChanged; if one format changes, the other must change
// with it.
std::string Changed(const CUnitsType& type, short nUnit)
{
    return "C" + std::to_string(type.GetTypeId()) + "=" + std::to_string(nUnit);
}

class UnitSelDlgTest : public FieldsTest {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        Units().ResetToDefaults();
        // The 7 must match the number of rows in ApplicationRows(), since the pointer carries no
        // length.
        Units().SetSelectionDialog(11935, 7, ApplicationRows(), nullptr);
    }
    void TearDown() override
    {
        Units().ResetToDefaults();
        FieldsTest::TearDown();
    }
    static CBaseUnits& Units() { return CBaseUnits::Instance(); }
    CUnitSelDlg* Open()
    {
        CUnitSelDlg* pDialog = CUnitSelDlg::Open(Top(), &Units());
        EXPECT_NE(pDialog, nullptr);
        platform::PumpMessages();
        return pDialog;
    }
    // The window goes, and the dialog with it.
    static void Press(CUnitSelDlg* pDialog, int nId)
    {
        ASSERT_TRUE(platform::test::ClickControl(pDialog, nId));
        platform::PumpMessages();
    }
};

TEST_F(UnitSelDlgTest, EachRowShowsItsActiveUnitAndRowSixBeginsAt661)
{
    // A unit other than the default 34 shows that the row reads the active unit: 33 is position 1
    // in {32, 33, 34}, so button 631 is checked.
    Units().SetActiveUnit(GasPressure_T::Instance(), 33);
    CUnitSelDlg* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    // The defaults: 27, 0, 29, (33), 39, 54, 57.
    for (int id : {601, 610, 620, 631, 641, 650, 661})
        EXPECT_EQ(pDialog->IsDlgButtonChecked(id), BST_CHECKED) << id;
    for (int id : {600, 602, 611, 621, 622, 630, 632, 640, 651, 662})
        EXPECT_EQ(pDialog->IsDlgButtonChecked(id), BST_UNCHECKED) << id;
    EXPECT_EQ(pDialog->GetDlgItem(660), nullptr);
    EXPECT_NE(pDialog->GetDlgItem(662), nullptr);
    // GetSelection and GetInitial give positions in the row, not units: for row 6 the opening unit
    // 57 is position 0.
    EXPECT_EQ(pDialog->GetSelection(3), 1);
    EXPECT_EQ(pDialog->GetInitial(6), 0);
    Press(pDialog, 662);
    EXPECT_EQ(Units().GetActiveUnit(AbsAnlTemp_T::Instance()), 56);
    Press(pDialog, IDOK);
    EXPECT_EQ(Units().GetActiveUnit(AbsAnlTemp_T::Instance()), 56);
}

TEST_F(UnitSelDlgTest, AClickAppliesTheUnitToTheTypeItsFollowersAndOpenFieldsAtOnce)
{
    auto* pView = new CTestFormView(Top());
    double dPressure = 100.0;   // mmHg
    auto* pField = new CZVNumericEditField<double>(1111, &dPressure, 8, 2, 0, 0, CUnitList(GasPressure_T::Instance()));
    pView->AddField(pField);
    ASSERT_TRUE(pView->AttachFields());
    EXPECT_EQ(pField->GetText(), CStr(u"100.00"));

    CUnitsLog log;
    CUnitSelDlg* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    Press(pDialog, 631);
    EXPECT_EQ(Units().GetActiveUnit(GasPressure_T::Instance()), 33);
    for (const CUnitsType* pFollower :
         {static_cast<const CUnitsType*>(&GasVacLevel_T::Instance()), static_cast<const CUnitsType*>(&GasPressureRate_T::Instance()),
          static_cast<const CUnitsType*>(&GasPressureRateMin_T::Instance()), static_cast<const CUnitsType*>(&GasOutgasRate_T::Instance()),
          static_cast<const CUnitsType*>(&GasLogPressure_T::Instance()), static_cast<const CUnitsType*>(&GasLnPressure_T::Instance()),
          static_cast<const CUnitsType*>(&GasSqrtPressure_T::Instance()), static_cast<const CUnitsType*>(&GasPressureInv_T::Instance())})
        EXPECT_EQ(Units().GetActiveUnit(*pFollower), 33) << pFollower->GetTypeId();
    // 100 mmHg are 133.32 mbar, shown while the dialog is still open.
    EXPECT_TRUE(::IsWindow(pDialog->m_hWnd));
    EXPECT_EQ(pField->GetText(), CStr(u"133.32"));
    // The eight followers changed too, but the log has one entry for the row's own type and one
    // "A": followers are not reported.
    EXPECT_EQ(log.entries, (std::vector<std::string>{Changed(GasPressure_T::Instance(), 33), "A"}));

    // The selected button once more: nobody hears anything.
    log.entries.clear();
    Press(pDialog, 631);
    EXPECT_TRUE(log.entries.empty());
    // OK keeps the units.
    Press(pDialog, IDOK);
    EXPECT_EQ(Units().GetActiveUnit(GasPressure_T::Instance()), 33);
    EXPECT_TRUE(log.entries.empty());
    // Takes the view and its fields away while dPressure, whose address the field was given, is
    // still in scope.
    pView->DestroyWindow();
}

TEST_F(UnitSelDlgTest, CancelSetsEveryRowBackAndTellsTheObserversOnce)
{
    CUnitsLog log;
    CUnitSelDlg* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    Press(pDialog, IDCANCEL);
    const std::vector<std::string> expected = {
        Changed(GasAmountAdsorbed_T::Instance(), 27), Changed(SmallLength_T::Instance(), 0),
        Changed(BJHPoreDim_T::Instance(), 29),        Changed(GasPressure_T::Instance(), 34),
        Changed(GasPressureSym_T::Instance(), 39),    Changed(AbsTemp_T::Instance(), 54),
        Changed(AbsAnlTemp_T::Instance(), 57),        "A"};
    // Nothing was changed in this dialog, yet Cancel reports all seven rows with their opening
    // units, in table order, and then a single "A".
    EXPECT_EQ(log.entries, expected);

    // After changes, Cancel brings back the opening units.
    pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    Press(pDialog, 600);
    Press(pDialog, 651);
    EXPECT_EQ(Units().GetActiveUnit(GasAmountAdsorbed_T::Instance()), 26);
    // RelTemp_T has no row of its own; it follows AbsTemp_T, both when 651 sets unit 53 and when
    // Cancel goes back to 54.
    EXPECT_EQ(Units().GetActiveUnit(RelTemp_T::Instance()), 53);
    Press(pDialog, IDCANCEL);
    EXPECT_EQ(Units().GetActiveUnit(GasAmountAdsorbed_T::Instance()), 27);
    EXPECT_EQ(Units().GetActiveUnit(AbsTemp_T::Instance()), 54);
    EXPECT_EQ(Units().GetActiveUnit(RelTemp_T::Instance()), 54);
}

TEST_F(UnitSelDlgTest, ARowWhoseUnitIsNoneOfItsButtonsShowsTheFirstAndCancelSetsIt)
{
    Units().SetActiveUnit(GasPressure_T::Instance(), UNIT_PSI);
    CUnitsLog log;
    CUnitSelDlg* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->IsDlgButtonChecked(630), BST_CHECKED);
    EXPECT_EQ(pDialog->GetSelection(3), 0);
    // Nothing was applied by opening.
    EXPECT_EQ(Units().GetActiveUnit(GasPressure_T::Instance()), UNIT_PSI);
    Press(pDialog, 632);
    EXPECT_EQ(Units().GetActiveUnit(GasPressure_T::Instance()), 34);
    Press(pDialog, IDCANCEL);
    // Cancel goes back to the position shown at opening, not to the unit: position 0 is unit 32,
    // so the UNIT_PSI from before the dialog is not restored.
    EXPECT_EQ(Units().GetActiveUnit(GasPressure_T::Instance()), 32);
}

TEST_F(UnitSelDlgTest, TwoDialogsEachRestoreTheirOwnOpeningUnits)
{
    CUnitSelDlg* pFirst = Open();
    ASSERT_NE(pFirst, nullptr);
    Press(pFirst, 611);   // nm -> Å
    CUnitSelDlg* pSecond = Open();
    ASSERT_NE(pSecond, nullptr);
    // The second dialog opens on the live units, so its opening position for this row is already
    // 1, and its own Cancel keeps unit 1.
    EXPECT_EQ(pSecond->IsDlgButtonChecked(611), BST_CHECKED);
    Press(pSecond, 630);   // mmHg -> kPa
    Press(pSecond, IDCANCEL);
    EXPECT_EQ(Units().GetActiveUnit(SmallLength_T::Instance()), 1);
    EXPECT_EQ(Units().GetActiveUnit(GasPressure_T::Instance()), 34);
    Press(pFirst, 630);
    Press(pFirst, IDCANCEL);
    // The first dialog opened before either change, so its Cancel goes back to units 0 and 34
    // whatever the second dialog did meanwhile.
    EXPECT_EQ(Units().GetActiveUnit(SmallLength_T::Instance()), 0);
    EXPECT_EQ(Units().GetActiveUnit(GasPressure_T::Instance()), 34);
}

TEST_F(UnitSelDlgTest, ScreenshotOfTheUnitDialog)
{
    CUnitSelDlg* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    Press(pDialog, 602);
    const std::filesystem::path local = halden::test::SaveShot(pDialog, "unitseldlg.png");
    // Only tells that a picture of some size was written; its content is not compared.
    EXPECT_GT(std::filesystem::file_size(local), 1000u);
    Press(pDialog, IDOK);
}

} // namespace
