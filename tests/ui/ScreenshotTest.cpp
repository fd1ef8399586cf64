// Pictures of a form view with every kind of field, once with fields in
// error and once with all fields valid. They go into the test's folder and,
// when HALDEN_SCREENSHOT_DIR names a folder, there too.
#include "FieldsTest.h"
#include "GridFormTest.h"

#include <cstdlib>
#include <filesystem>

#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "core/FormattedNumeric.h"
#include "platform/ui/TestHooks.h"
#include "ui/UnitText.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVMinMaxSubEditor.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVTextEditField.h"
#include "ui/ZVViewFrame.h"

using namespace fieldtest;

namespace {

class ScreenshotTest : public FieldsTest {
protected:
    void Save(CWnd* pWnd, const char* pszName)
    {
        EXPECT_GT(halden::test::ShotFileSize(halden::test::SaveShot(pWnd, pszName)), 1000u) << pszName;
    }
};

TEST_F(ScreenshotTest, FormViewWithEveryKindOfField)
{
    CStr strName(u"Nitrogen");
    DBathTemp temp(77.35);
    unsigned short nCount = 12;
    WORD nUseCount = 1;
    unsigned short nMode = 1;

    auto* pView = new CTestFormView(Top());
    pView->MoveWindow(0, 0, 420, 300, TRUE);
    auto* pName = new CZVTextEditField(1101, &strName, 30, 0x20, 1100, 0);
    auto* pTemp = new CZVNumericEditField<double>(1111, &temp, 1110, 1112);
    auto* pCount = new CZVNumericEditField<unsigned short>(1121, &nCount, 5, 0, 1120, 1122);
    auto* pUse = new CZVCheckField(1130, &nUseCount);
    auto* pMode = new CZVRadioField(1201, 1203, &nMode);
    CUnitText::SCreate unit;
    unit.nID = 1211;
    unit.type = AbsAnlTemp_T::Instance();
    unit.pairs[0] = {UNIT_ANL_KELVIN, 3375};
    unit.pairs[1] = {UNIT_ANL_CELSIUS, 3373};
    unit.strPrefix = u"[";
    unit.strSuffix = u"]";
    pCount->SetCompanionText(CStr(u"&Count:"));
    pUse->EnableWhenChecked(pCount);
    pMode->EnableWhenUnchecked(pName, 1203);
    for (CZVField* pField : std::initializer_list<CZVField*>{
             pName, pTemp, pCount, pUse, pMode, new CUnitText(unit), new CZVButtonField(1300),
             new CZVButtonField(1301)})
        pView->AddField(pField);
    pView->CreateTabField();
    ASSERT_TRUE(pView->AttachFields());
    platform::PumpMessages();

    // Errors: an empty required name and a temperature above its limit.
    ClearText(pName);
    ClearText(pTemp);
    TypeKeys(pTemp, u"1000");
    EXPECT_EQ(pName->GetErrorCode(), 1);
    EXPECT_EQ(pTemp->GetErrorCode(), 2);
    pTemp->ShowError();
    platform::PumpMessages();
    Save(pView, "fields-error.png");

    // All valid.
    TypeKeys(pName, u"Argon");
    ClearText(pTemp);
    TypeKeys(pTemp, u"87.3");
    EXPECT_FALSE(pView->AnyEnabledFieldHasError());
    pTemp->ShowError();
    platform::PumpMessages();
    Save(pView, "fields-valid.png");
}


// The table form: a grid with a cell edited to an error and back, then a
// cell in error (red, with the corner "X"), a signed 16-bit field out of
// range and a minimum-maximum pair in conflict (yellow).
TEST_F(ScreenshotTest, TableFormWithGridSixteenBitFieldsAndARange)
{
    using namespace gridtest;
    CBaseUnits::Instance().ResetToDefaults();
    short nOffset = -12;
    short nSteps = 4;
    DPoPress lower(500.0);
    DPoPress upper(100.0);

    auto* pView = new CGridFormView(Top());
    pView->MoveWindow(0, 0, 600, 400, TRUE);
    auto* pEditor = new CTestTableEditor(pView, 6);
    pEditor->AttachButtons(new CZVButtonField(IDC_INSERT), new CZVButtonField(IDC_DELETE),
                           new CZVButtonField(IDC_CLEAR), new CZVButtonField(IDC_APPEND));
    auto* pOffset = new CZVNumericEditField<short>(IDC_OFFSET, &nOffset, 5, 0, 1410, 1412);
    auto* pSteps = new CZVNumericEditField<short>(IDC_STEPS, &nSteps, 5, 0, 1413, 0);
    pSteps->SetLimits(-100, 100);
    auto* pLower = new CZVNumericEditField<double>(IDC_FROM, &lower, 1420, 1422);
    auto* pUpper = new CZVNumericEditField<double>(IDC_TO, &upper, 1423, 1425);
    for (CZVField* pField : std::initializer_list<CZVField*>{pOffset, pSteps, pLower, pUpper})
        pView->AddField(pField);
    ASSERT_TRUE(pView->AttachFields());
    new CZVMinMaxSubEditor<double>(pView, pLower, pUpper, 0.0);
    platform::PumpMessages();
    CZVGridField* pGrid = pEditor->GetGridField();

    // A cell edited to an error and back.
    auto edit = [&](int nRow, int nCol, const std::string& text) {
        pGrid->SetFocus();
        platform::PumpMessages();
        pGrid->SetFocusCellEx(nRow, nCol);
        TypeIntoFocus(text);
        PressIntoFocus(Qt::Key_Return);
    };
    edit(2, 1, "2000000");
    EXPECT_EQ(pGrid->GetItemBkColour(2, 1), RGB(255, 0, 0));
    EXPECT_EQ(pGrid->GetItemText(0, 0), u"X");
    EXPECT_TRUE(pView->AnyEnabledFieldHasError());
    edit(2, 1, "250");
    EXPECT_EQ(pGrid->GetItemBkColour(2, 1), RGB(255, 255, 255));
    EXPECT_EQ(pGrid->GetItemText(0, 0), u"");
    // Then another cell in error for the picture.
    edit(4, 2, "1500");
    EXPECT_EQ(pGrid->GetItemBkColour(4, 2), RGB(255, 0, 0));
    EXPECT_EQ(pGrid->GetItemText(0, 0), u"X");

    ClearText(pSteps);
    TypeKeys(pSteps, u"-250");
    EXPECT_EQ(pSteps->GetErrorCode(), FIELD_OUT_OF_RANGE);
    EXPECT_EQ(pLower->GetErrorCode(), FIELD_MINMAX);
    EXPECT_EQ(pOffset->GetText().ToU16String(), u"-12");
    pGrid->SetFocus();
    pGrid->SetFocusCellEx(4, 2);
    platform::PumpMessages();
    Save(pView, "table-form.png");
}

} // namespace
