// The collected Po-and-temperature editors: the combined selections the
// stored readings support, the absolute-target rule, stored selections that
// the form does not offer, the separate form's data check with its message,
// the computed Po that forces the entered temperature, the form of each
// family and a second open request that shows the open frame.
#include <gtest/gtest.h>

#include <vector>

#include "CollEditorsTestUtil.h"
#include "analysiscond/PoAndTDC.h"
#include "analysiscond/editors/PoAndTEditors.h"
#include "collecteddata/GasCollPoAndT.h"
#include "collecteddata/editors/CollPoAndTEditors.h"
#include "ui/Container.h"
#include "ui/FrameServices.h"
#include "ui/ZVRadioField.h"

namespace {

using colltest::IsChecked;
using colltest::IsEnabled;
using colltest::IsShown;

// Each test first builds data with NewData, then stores readings and options in its
// Po-and-temperature part, and only then opens a form on that same part. The form can rewrite the
// part on opening and after a click, so the tests check both the controls and the part's fields.
// The open helpers dereference m_pData, which is null until NewData has run.
class CollPoAndTTest : public colltest::CollEditorTest {
protected:
    CGasCollPoAndTEditor* OpenCombined(UINT nTemplateId, bool bAbsolute)
    {
        // Show overwrites m_pView, so the form that is open must go first. Otherwise it would stay
        // under m_pTop, still pointing at the part, and CloseView could no longer reach it.
        CloseView();
        return Show(new CGasCollPoAndTEditor(nTemplateId, &m_pData->GetPoAndT(), m_pTop, nullptr, bAbsolute));
    }
    // The template is fixed here because the separate form has one layout, with Po buttons from
    // 12601 and temperature buttons 12608 and 12609 that the tests address by number.
    CSeparateCollPoAndTEditor* OpenSeparate(bool bAbsolute)
    {
        CloseView();
        return Show(
            new CSeparateCollPoAndTEditor(IDD_COLL_POANDT_SEPARATE, &m_pData->GetPoAndT(), m_pTop, nullptr, bAbsolute));
    }
};

// Tells how often the collected data announced a change.
class CCountingObserver : public ICollectedDataObserver {
public:
    void OnCollectedDataChanged(CGasAdsCollectedData&) override { ++nCalls; }
    int nCalls = 0;
};

// The part starts with every-point Po and the temperature taken from Po, a pair that is refused
// for absolute targets. Opening alone must move it to selection 5 and write the entered option and
// mode back into the part; nothing is clicked.
TEST_F(CollPoAndTTest, AbsoluteTargetsOpenOnTheEnteredPairWithReadingButtonsDisabled)
{
    CGasAdsCollectedData& data = NewData({1049});
    CGasCollPoAndT& part = data.GetPoAndT();
    part.m_nPoOption = PO_EVERY_POINT;
    part.m_eTempMode = TEMP_FROM_PO;
    // Every reading is there, so only the absolute rule disables.
    part.SetPoReading(0, 750.0, 1);
    part.SetMeasuredPo(752.0, 1);
    part.SetIntervalReading(0, 751.0, 1);
    part.SetAltReading(0, 749.0, 1);
    part.SetPsatGasReading(0, 760.0, 1);
    auto* pEditor = OpenCombined(IDD_COLL_POANDT, true);
    EXPECT_EQ(pEditor->GetSelection(), 5);
    EXPECT_EQ(part.m_nPoOption, PO_ENTERED);
    EXPECT_EQ(part.m_eTempMode, TEMP_ENTERED);
    EXPECT_TRUE(IsChecked(pEditor, IDC_PO_SEL_FIRST + 5));
    // Button and caption of a selection share the same offset, so selection 4 is IDC_PO_SEL_FIRST
    // + 4 with caption IDC_PO_SEL_CAPTION_FIRST + 4. This loop and the next one together cover
    // selections 0 to 9.
    for (WORD s : {1, 4, 6, 7, 8, 9}) {
        EXPECT_FALSE(IsEnabled(pEditor, IDC_PO_SEL_FIRST + s)) << s;
        EXPECT_FALSE(IsEnabled(pEditor, IDC_PO_SEL_CAPTION_FIRST + s)) << s;
    }
    for (WORD s : {0, 2, 3, 5})
        EXPECT_TRUE(IsEnabled(pEditor, IDC_PO_SEL_FIRST + s)) << s;
    EXPECT_TRUE(IsShown(pEditor, IDC_PO_VALUE));
    adstest::SaveShot(pEditor, "CollPoAndTCombinedAbsolute.png");
}

// One Po reading is stored before the form opens, which is enough for selections 2, 3 and 8;
// selection 5 is enabled as well. Clicking 8 must then reach the part, the modified flag, the
// observers and the visibility of the fields.
TEST_F(CollPoAndTTest, CombinedSelectionsFollowTheStoredReadings)
{
    CGasAdsCollectedData& data = NewData({1049, 1063});
    CGasCollPoAndT& part = data.GetPoAndT();
    part.m_nPoOption = PO_ENTERED;
    part.SetPoReading(0, 750.0, 1);
    auto* pEditor = OpenCombined(IDD_COLL_POANDT, false);
    // Readings of every point only: selections 0, 1, 4, 6, 7 and 9 lack data.
    const bool expected[10] = {false, false, true, true, false, true, false, false, true, false};
    // The array index is the selection number, so expected[8] belongs to the button
    // IDC_PO_SEL_FIRST + 8 that is clicked below.
    for (WORD s = 0; s < 10; ++s)
        EXPECT_EQ(IsEnabled(pEditor, IDC_PO_SEL_FIRST + s), expected[s]) << s;
    CCountingObserver observer;
    // Registered after the form has opened, so that changes made by opening are not counted as the
    // effect of the click.
    ASSERT_TRUE(data.AddObserver(&observer));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_PO_SEL_FIRST + 8));
    EXPECT_EQ(part.m_nPoOption, PO_EVERY_POINT);
    EXPECT_EQ(part.m_eTempMode, TEMP_ENTERED);
    EXPECT_TRUE(pEditor->IsModified());
    EXPECT_GE(observer.nCalls, 1);
    // The entered Po belongs to option 0 only; the bath temperature to mode 0.
    EXPECT_FALSE(IsShown(pEditor, IDC_PO_VALUE));
    EXPECT_TRUE(IsShown(pEditor, IDC_PO_BATH));
    EXPECT_FALSE(IsShown(pEditor, IDC_PO_GAS_COMBO));
    adstest::SaveShot(pEditor, "CollPoAndTCombined.png");
    // The observer is a local, while the data lives on until TearDown, where the view is closed as
    // well. It has to be off the list before it goes out of scope.
    data.RemoveObserver(&observer);
}

// Neither half stores a reading, so the capability 1063 alone makes the difference. Without it the
// stored interval option becomes every-point Po, selection 8; with it selection 4 and the option
// stay as they are.
TEST_F(CollPoAndTTest, StoredSelectionFourWithoutIntervalTemperaturesOpensAsEight)
{
    CGasAdsCollectedData& data = NewData({1049});
    data.GetPoAndT().m_nPoOption = PO_INTERVALS;
    data.GetPoAndT().m_eTempMode = TEMP_ENTERED;
    auto* pEditor = OpenCombined(IDD_COLL_POANDT, false);
    EXPECT_EQ(pEditor->GetSelection(), 8);
    EXPECT_EQ(data.GetPoAndT().m_nPoOption, PO_EVERY_POINT);

    // NewData closes the view and then replaces the object that m_pData owns, so the reference
    // taken above is dead from here on. The rest of the test goes through m_pData for that reason.
    NewData({1049, 1063});
    m_pData->GetPoAndT().m_nPoOption = PO_INTERVALS;
    pEditor = OpenCombined(IDD_COLL_POANDT, false);
    EXPECT_EQ(pEditor->GetSelection(), 4);
    EXPECT_EQ(m_pData->GetPoAndT().m_nPoOption, PO_INTERVALS);
}

// The Psat tube with an entered temperature is a pair without a button. The Po option is kept and
// the temperature mode gives way, which makes it selection 0.
TEST_F(CollPoAndTTest, SelectionTenOpensAsZeroWithTheTubeTemperature)
{
    CGasAdsCollectedData& data = NewData({1049});
    data.GetPoAndT().m_nPoOption = PO_PSAT_TUBE;
    data.GetPoAndT().m_eTempMode = TEMP_ENTERED;
    auto* pEditor = OpenCombined(IDD_COLL_POANDT, false);
    EXPECT_EQ(pEditor->GetSelection(), 0);
    EXPECT_EQ(data.GetPoAndT().m_nPoOption, PO_PSAT_TUBE);
    EXPECT_EQ(data.GetPoAndT().m_eTempMode, TEMP_FROM_PO);
    // Selection 0 shows the Psat gas, whose chooser stays disabled here.
    EXPECT_TRUE(IsShown(pEditor, IDC_PO_GAS_COMBO));
    EXPECT_FALSE(IsEnabled(pEditor, IDC_PO_GAS_COMBO));
    EXPECT_FALSE(IsShown(pEditor, IDC_PO_BATH));
}

TEST_F(CollPoAndTTest, ShortFormOffersSixPairs)
{
    NewData({});
    EXPECT_EQ(GetPoAndTEditorTemplateId(m_pData->GetPoAndT()), UINT(IDD_COLL_POANDT_SHORT));
    m_pData->GetPoAndT().m_nPoOption = PO_EVERY_POINT;   // selection 8: no button here
    auto* pEditor = OpenCombined(IDD_COLL_POANDT_SHORT, false);
    // The fallback is selection 0 here, not the entered pair 5 that the absolute rule chooses.
    EXPECT_EQ(pEditor->GetSelection(), 0);
    // The radio field's range must end at the last short button; the ids after it, up to
    // IDC_PO_SEL_LAST, must not be visible.
    EXPECT_EQ(pEditor->GetRadio()->GetLastID(), IDC_COLL_SEL_LAST_SHORT);
    for (UINT nID = IDC_COLL_SEL_LAST_SHORT + 1; nID <= IDC_PO_SEL_LAST; ++nID)
        EXPECT_FALSE(IsShown(pEditor, nID)) << nID;
    adstest::SaveShot(pEditor, "CollPoAndTShort.png");
}

// The table fixes the precedence of the capabilities. Without 1049 the short form is used, even
// with 1033. With 1049, the additions 1033, 1024 and 1053 each choose a form of their own, and
// 1024 wins over 1053: the last case gives 11112, not 12600.
TEST_F(CollPoAndTTest, TemplateOfEachFamily)
{
    const struct {
        std::vector<LONG> caps;
        UINT nTemplate;
    } cases[] = {
        {{}, 11107},       {{1033}, 11107},       {{1049}, 11106},
        {{1049, 1033}, 11113}, {{1049, 1024}, 11112}, {{1049, 1053}, 12600}, {{1049, 1024, 1053}, 11112},
    };
    for (const auto& c : cases) {
        NewData(c.caps);
        EXPECT_EQ(GetPoAndTEditorTemplateId(m_pData->GetPoAndT()), c.nTemplate);
    }
}

// The form is opened once without readings and once with a single interval reading. That reading
// must enable the interval button only, and the button for every point stays disabled.
TEST_F(CollPoAndTTest, NineSelectionFormEnablesIntervalsByReadings)
{
    NewData({1049, 1033});
    CGasCollPoAndT& part = m_pData->GetPoAndT();
    auto* pEditor = OpenCombined(IDD_COLL_POANDT_1033, false);
    EXPECT_FALSE(IsEnabled(pEditor, IDC_COLL_SEL_INTERVALS_1033));
    EXPECT_FALSE(IsEnabled(pEditor, IDC_COLL_SEL_EVERY_POINT_1033));
    EXPECT_TRUE(IsEnabled(pEditor, IDC_COLL_SEL_ENTERED_1033));
    // The last argument is 0 here, where the other tests pass 1; the interval button must be
    // enabled all the same.
    part.SetIntervalReading(0, 755.0, 0);
    // Opened anew so that the button states are worked out with the reading in place.
    pEditor = OpenCombined(IDD_COLL_POANDT_1033, false);
    EXPECT_TRUE(IsEnabled(pEditor, IDC_COLL_SEL_INTERVALS_1033));
    EXPECT_FALSE(IsEnabled(pEditor, IDC_COLL_SEL_EVERY_POINT_1033));
    adstest::SaveShot(pEditor, "CollPoAndTNine.png");
}

// The Psat gas reading makes button 12605 available, but the data check after the click finds no
// Po. The form must then go back to the entered Po, in the part as well as in the buttons, and
// post one message.
TEST_F(CollPoAndTTest, SeparatePsatTubeWithoutPoRevertsToEnteredPo)
{
    CGasAdsCollectedData& data = NewData({1049, 1053});
    CGasCollPoAndT& part = data.GetPoAndT();
    part.SetPsatGasReading(0, 700.0, 1);
    data.GetPressTable().SetPoint(0, 100.0, 5.0, 1, 1);
    auto* pEditor = OpenSeparate(false);
    EXPECT_TRUE(IsChecked(pEditor, 12607));
    ASSERT_TRUE(IsEnabled(pEditor, 12605));
    // Cleared just before the click, so that the count of one below covers only what the click
    // posted.
    m_pLog->posts.clear();
    // Without the tables of the conditions the tube gives no temperature,
    // so no Po.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, 12605));
    EXPECT_EQ(part.m_nPoOption, PO_ENTERED);
    // GetPoButton counts from 0 at button 12601, so the entered Po at 12607 is 12607 - 12601 = 6.
    EXPECT_EQ(pEditor->GetPoButton(), 6);
    EXPECT_TRUE(IsChecked(pEditor, 12607));
    EXPECT_FALSE(IsChecked(pEditor, 12605));
    ASSERT_EQ(m_pLog->posts.size(), 1U);
    EXPECT_TRUE(m_pLog->posts.front().text.find(u"Psat tube") != std::u16string::npos);
    adstest::SaveShot(pEditor, "CollPoAndTSeparate.png");
}

// Here the Po is available from the reading and the temperature is what is missing. The click on
// 12609 is undone, and the single message must name the missing temperature and still show the Po
// that was found.
TEST_F(CollPoAndTTest, SeparateTemperatureFromPoWithoutTemperatureRevertsToEntered)
{
    CGasAdsCollectedData& data = NewData({1049, 1053});
    CGasCollPoAndT& part = data.GetPoAndT();
    part.SetPoReading(0, 750.0, 1);
    data.GetPressTable().SetPoint(0, 100.0, 5.0, 1, 1);
    part.m_nPoOption = PO_EVERY_POINT;
    auto* pEditor = OpenSeparate(false);
    m_pLog->posts.clear();
    ASSERT_TRUE(platform::test::ClickControl(pEditor, 12609));
    EXPECT_EQ(part.m_eTempMode, TEMP_ENTERED);
    EXPECT_TRUE(IsChecked(pEditor, 12608));
    ASSERT_EQ(m_pLog->posts.size(), 1U);
    EXPECT_TRUE(m_pLog->posts.front().text.find(u"No analysis temperature") != std::u16string::npos);
    // Only the start of the number is matched, so the decimals printed after 750 do not matter.
    EXPECT_TRUE(m_pLog->posts.front().text.find(u"Saturation pressure: 750") != std::u16string::npos);
}

// Po from the temperature and temperature from Po would each wait for the other. Choosing 12606
// must therefore move the mode to the entered temperature, disable 12609 and open the bath field,
// which was disabled while the temperature came from Po.
TEST_F(CollPoAndTTest, SeparateComputedPoForcesTheEnteredTemperature)
{
    CGasAdsCollectedData& data = NewData({1049, 1053});
    CGasCollPoAndT& part = data.GetPoAndT();
    part.SetPoReading(0, 750.0, 1);
    part.m_nPoOption = PO_EVERY_POINT;
    part.m_eTempMode = TEMP_FROM_PO;
    part.m_BathTemp.SetStoredValue(77.35);
    auto* pEditor = OpenSeparate(false);
    EXPECT_TRUE(IsChecked(pEditor, 12601));
    EXPECT_FALSE(IsEnabled(pEditor, IDC_PO_BATH));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, 12606));
    EXPECT_EQ(part.m_nPoOption, PO_FROM_TEMPERATURE);
    EXPECT_EQ(part.m_eTempMode, TEMP_ENTERED);
    EXPECT_TRUE(IsChecked(pEditor, 12608));
    EXPECT_FALSE(IsEnabled(pEditor, 12609));
    EXPECT_TRUE(IsEnabled(pEditor, IDC_PO_BATH));
    // Buttons whose readings are missing stay disabled.
    EXPECT_TRUE(IsEnabled(pEditor, 12601));
    EXPECT_FALSE(IsEnabled(pEditor, 12602));
    EXPECT_FALSE(IsEnabled(pEditor, 12604));
    // The single reading's own caption, with the Po label of the user's units.
    EXPECT_NE(pEditor->GetDlgItem(12602)->GetWindowText().find(u"measured &once, interpolated"),
              std::u16string::npos);
}

// The frame of an adsorptive record serves as the parent, and its child frames are looked up by
// template number. A second request with the same number returns true without adding a frame; an
// unknown number, 4242, returns false and adds none.
TEST_F(CollPoAndTTest, SecondOpenShowsTheOpenFrame)
{
    CGasAdsCollectedData& data = NewData({1049, 1053});
    CGasAdsAdsorptiveData* pRecord = NewRecord();
    CContainer* pFrame = OpenFrame(pRecord);
    ASSERT_NE(pFrame, nullptr);
    Editor* pOwner = pFrame->GetEditors().front();
    const UINT nTemplate = GetPoAndTEditorTemplateId(data.GetPoAndT());
    EXPECT_TRUE(CreatePoAndTEditor(data.GetPoAndT(), nTemplate, pFrame, pOwner, nullptr, false));
    platform::PumpMessages();
    ASSERT_EQ(pFrame->GetChildFrameCount(), 1);
    const int nIndex = pFrame->FindChildFrame(nTemplate);
    ASSERT_GE(nIndex, 0);
    CContainer* pChild = pFrame->GetChildFrame(nIndex);
    ASSERT_FALSE(pChild->GetEditors().empty());
    // The capabilities 1049 and 1053 choose template 12600, so the child frame has to hold the
    // separate form and not the combined one.
    EXPECT_NE(dynamic_cast<CSeparateCollPoAndTEditor*>(pChild->GetEditors().front()), nullptr);
    EXPECT_TRUE(CreatePoAndTEditor(data.GetPoAndT(), nTemplate, pFrame, pOwner, nullptr, false));
    platform::PumpMessages();
    EXPECT_EQ(pFrame->GetChildFrameCount(), 1);
    EXPECT_FALSE(CreatePoAndTEditor(data.GetPoAndT(), 4242, pFrame, pOwner, nullptr, false));
    EXPECT_EQ(pFrame->GetChildFrameCount(), 1);
    // These editors did not come through Show, so CloseView does not know them. The frame is
    // closed here, while the data they edit still exists.
    pFrame->DestroyWindow();
    platform::PumpMessages();
}

// Records the frames that join and leave the main frame's window list.
class CWindowListServices : public CFrameServices {
public:
    // The lists hold plain pointers for comparison only; an entry in removed can belong to a frame
    // that is already gone and must not be dereferenced.
    void AddOpenFrame(CContainer* pContainer) override { added.push_back(pContainer); }
    void RemoveOpenFrame(CContainer* pContainer) override { removed.push_back(pContainer); }
    std::vector<CContainer*> added;
    std::vector<CContainer*> removed;
};

TEST_F(CollPoAndTTest, ThePsatGasEditorsFrameIsInTheWindowListWhileItIsOpen)
{
    CWindowListServices services;
    SetFrameServices(&services);
    // Locals are destroyed in reverse order, so this guard takes the services out before the
    // services object itself ends. It also does so when a failed ASSERT leaves the test early.
    struct SRestore {
        ~SRestore() { SetFrameServices(nullptr); }
    } restore;
    CGasAdsCollectedData& data = NewData({1049, 1053});
    CContainer* pFrame = OpenFrame(NewRecord());
    ASSERT_NE(pFrame, nullptr);
    const UINT nTemplate = GetPoAndTEditorTemplateId(data.GetPoAndT());
    ASSERT_TRUE(CreatePoAndTEditor(data.GetPoAndT(), nTemplate, pFrame, pFrame->GetEditors().front(), nullptr, false));
    platform::PumpMessages();
    CContainer* pChild = pFrame->GetChildFrame(pFrame->FindChildFrame(nTemplate));
    ASSERT_NE(pChild, nullptr);
    auto* pEditor = dynamic_cast<CSeparateCollPoAndTEditor*>(pChild->GetEditors().front());
    ASSERT_NE(pEditor, nullptr);
    // Frames opened so far may have been recorded; from here the list shows the Psat gas frame
    // alone. The handler is then called directly, since this test never selects the Psat tube
    // option that enables its button.
    services.added.clear();
    // The table button of the Psat gas (enabled with the Psat tube option).
    pEditor->OnEditPsatGas(nullptr);
    platform::PumpMessages();
    ASSERT_NE(pEditor->GetPsatGasEditor(), nullptr);
    CContainer* pGasFrame = pEditor->GetPsatGasEditor()->GetOwnerContainer();
    ASSERT_NE(pGasFrame, nullptr);
    EXPECT_EQ(services.added, std::vector<CContainer*>{pGasFrame});
    EXPECT_TRUE(services.removed.empty());
    // Closed: it leaves the list.
    pGasFrame->DestroyWindow();
    platform::PumpMessages();
    // The editor must forget its Psat gas editor once that frame closes. After this, pGasFrame is
    // used only as an address to compare.
    EXPECT_EQ(pEditor->GetPsatGasEditor(), nullptr);
    EXPECT_EQ(services.removed, std::vector<CContainer*>{pGasFrame});
    pFrame->DestroyWindow();
    platform::PumpMessages();
}

// The lock is tried on a null pointer, on a CWnd that never got a window and on a real window. In
// the last case a text set while the lock is held must still be there afterwards.
TEST(RedrawLock, LeavesMissingWindowsAlone)
{
    // This is a plain TEST without the fixture, so nothing else has started the window system for
    // it.
    platform::EnsureWindowSystem();
    { RedrawLock lock(nullptr); }
    CWnd never;
    { RedrawLock lock(&never, true); }
    CWnd top;
    top.CreateEx(0, nullptr, u"Redraw", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0);
    {
        // The inner block ends the lock before the text is read and the window destroyed.
        RedrawLock lock(&top, true);
        top.SetWindowText(u"Changed");
    }
    EXPECT_EQ(CStr(top.GetWindowText()), CStr(u"Changed"));
    top.DestroyWindow();
    platform::PumpMessages();
}

} // namespace
