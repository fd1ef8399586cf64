// Pictures of a form view with every kind of field, once with fields in
// error and once with all fields valid. They go into the test's folder and,
// when HALDEN_SCREENSHOT_DIR names a folder, there too.
#include "FieldsTest.h"

#include <cstdlib>
#include <filesystem>

#include "support/TestSupport.h"
#include "core/FormattedNumeric.h"
#include "platform/ui/TestHooks.h"
#include "ui/UnitText.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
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
        const std::filesystem::path local = halden::test::HomeFolder() / pszName;
        ASSERT_TRUE(platform::test::SaveScreenshot(pWnd, local.u16string()));
        EXPECT_GT(std::filesystem::file_size(local), 1000u);
        if (const char* pszDir = std::getenv("HALDEN_SCREENSHOT_DIR"); pszDir && *pszDir) {
            std::filesystem::create_directories(pszDir);
            const std::filesystem::path shared = std::filesystem::path(pszDir) / pszName;
            EXPECT_TRUE(platform::test::SaveScreenshot(pWnd, shared.u16string()));
        }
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

} // namespace
