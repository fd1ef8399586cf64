// The diagnostics view: the boxes laid out in rows, the lamp bar, the pump
// counter's texts and colours, the counters' menus and the right click, and
// a picture of the analyzer's four counters.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Defaults.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "diagnostics/DiagCounters.h"
#include "diagnostics/editors/DiagPainter.h"
#include "diagnostics/editors/DiagView.h"
#include "diagnostics/editors/MCCtrlLED.h"
#include "diagnostics/DiagTestSupport.h"
#include "logs/InstConfigBase.h"
#include "platform/ui/App.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "storage/FileManager.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Fixed clock for the pump counter, so an age written as this time minus some days stays exact
// however long a test runs.
std::int64_t g_viewNow = 1700000000;
std::int64_t ViewTestClock() { return g_viewNow; }

using diagtest::CAnalyzerDiag;
using diagtest::CUnitConfig;

// A bare top-level window that gives the view under test a parent; MakeView makes it a little
// larger than the view.
class CHost : public CWnd {
public:
    CHost(int cx, int cy)
    {
        CreateEx(0, nullptr, u"Diagnostics", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, cx, cy), nullptr, 0);
    }
};

// What RecordMenu saw: nMenus counts the menus since SetUp, while bResetGrey tells only of the
// latest one.
struct SMenuSeen {
    int nMenus = 0;
    bool bResetGrey = false;
};
SMenuSeen g_menu;
// Stands in for the menu tracker, so no menu waits for a user; the reset item is looked up by its
// command, not by its position.
void RecordMenu(CMenu* pPopup, int, int, CWnd*)
{
    ++g_menu.nMenus;
    g_menu.bResetGrey = (pPopup->GetMenuState(CDiagData::kCmdReset, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

class DiagViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        // A fixed locale keeps number texts, the decimal point above all, the same on every
        // machine.
        std::setlocale(LC_ALL, "C");
        CPumpSvcDiag::SetClock(&ViewTestClock);
        SetDiagMenuTracker(&RecordMenu);
        g_menu = SMenuSeen();
        folder = halden::test::FreshFolder();
        pData = std::make_shared<CAnalyzerDiag>(&manager, folder / "1234.sst", config);
    }
    // The window goes before the data its view shows, and messages are pumped while both objects
    // still exist. The tracker and the clock are set through static or free functions and would
    // outlive the fixture, so they are put back last.
    void TearDown() override
    {
        if (pHost && pHost->GetSafeHwnd())
            pHost->DestroyWindow();
        platform::PumpMessages();
        pHost.reset();
        pData.reset();
        SetDiagMenuTracker(nullptr);
        CPumpSvcDiag::SetClock(nullptr);
    }
    // Makes a view of cx by cy on a new host and returns a plain pointer that no test deletes. A
    // second call replaces pHost, so a test making two views destroys the first window beforehand.
    CDiagViewBase* MakeView(int cx, int cy)
    {
        pHost = std::make_unique<CHost>(cx + 20, cy + 40);
        auto* pView = new CDiagViewBase(pHost.get(), CRect(0, 0, cx, cy), CDiagViewBase::kBackground, pData);
        platform::PumpMessages();
        return pView;
    }
    // Makes the last pump service lie the given number of days before the fixed clock: 30 days are
    // 2592000 seconds, so 1697408000 is written. The cycle goes to the public settings and the
    // reset time to the private ones; both must be there before the counter is set to its defaults
    // and timed out again.
    void SetDaysAgo(double days, const char16_t* cycle)
    {
        ProfileWriteString(CSettingsFile(MakePublicSettingsFileSpec()), config->GetUnitName(),
                           CStr(u"RoughingPumpServiceCycle"), CStr(cycle));
        ProfileWriteString(CSettingsFile(MakePrivateSettingsFileSpec()), config->GetUnitName(),
                           CStr(u"PumpServiceResetTime"),
                           CStr::FromUtf8(std::to_string(g_viewNow - static_cast<std::int64_t>(days * 86400.0))));
        pData->Pump()->SetDefaults();
        pData->Pump()->OnTimeOut();
    }

    fs::path folder;
    CFileManager manager{CStr(u"HALDEN-1"), false};
    std::shared_ptr<CUnitConfig> config = std::make_shared<CUnitConfig>();
    std::shared_ptr<CAnalyzerDiag> pData;
    std::unique_ptr<CHost> pHost;
};

TEST_F(DiagViewTest, BoxesFillRowsOfTheClientWidth)
{
    struct SCase {
        int nWidth;
        std::vector<CSize> sizes;
        std::vector<CRect> boxes;
    };
    // Margins and gaps are 15 and a row steps by 90 + 15. At width 400 the third box would reach
    // 465, so it starts the second row at y = 120. At width 100 a box of 140 fits nowhere, yet
    // each still gets a row of its own.
    const SCase cases[] = {
        {400,
         {{140, 90}, {140, 90}, {140, 90}},
         {{15, 15, 155, 105}, {170, 15, 310, 105}, {15, 120, 155, 210}}},
        {500,
         {{220, 90}, {140, 90}, {140, 90}},
         {{15, 15, 235, 105}, {250, 15, 390, 105}, {15, 120, 155, 210}}},
        {100, {{140, 90}, {140, 90}}, {{15, 15, 155, 105}, {15, 120, 155, 210}}},
        {1000,
         {{140, 90}, {140, 90}, {140, 90}, {220, 90}},
         {{15, 15, 155, 105}, {170, 15, 310, 105}, {325, 15, 465, 105}, {480, 15, 700, 105}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nWidth);
        EXPECT_EQ(CDiagViewBase::LayoutBoxes(c.nWidth, c.sizes), c.boxes);
    }
}

TEST_F(DiagViewTest, LampsFollowTheRateAgainstTheLimit)
{
    using Lamps = std::array<WORD, 5>;
    struct SCase {
        float rate;
        Lamps lamps;
    };
    // Rates against a limit of 10. The first lamp changes at 3.0 but not yet at 2.9; 6.5 has two
    // lit and 9.5 three. The fourth shows 2033 at 9.5 and is back to 2032 at 11.0, where the fifth
    // turns to 2035.
    const SCase cases[] = {
        {0.0f, {2031, 2031, 2031, 2032, 2034}},  {2.9f, {2031, 2031, 2031, 2032, 2034}},
        {3.0f, {2030, 2031, 2031, 2032, 2034}},  {3.5f, {2030, 2031, 2031, 2032, 2034}},
        {6.5f, {2030, 2030, 2031, 2032, 2034}},  {9.5f, {2030, 2030, 2030, 2033, 2034}},
        {11.5f, {2030, 2030, 2030, 2032, 2035}}, {11.0f, {2030, 2030, 2030, 2032, 2035}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(CManifoldOutgasRateDiag::LampBitmaps(c.rate, 10.0f), c.lamps);
    }
    // Drawn: five placed lamps at their points, with those bitmaps.
    pData->AddDiagValues(2, {9.5});
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 300, 200);
    // The old bitmap is kept to be selected again at the end: bitmap is declared after dc and so
    // destroyed first, and must not be selected in it by then.
    CBitmap* pOld = dc.SelectObject(&bitmap);
    const CRect box(15, 15, 155, 105);
    DrawDiag(*pData, 2, box, &dc);
    for (int j = 0; j < 5; ++j) {
        CMCCtrlLED* pLamp = GetOutgasLampCopy(*pData->Rate(), j);
        ASSERT_NE(pLamp, nullptr);
        // Lamps stand 24 apart, starting 10 right of and 22 below the box's corner; the last one,
        // j = 4, is at x = 121.
        EXPECT_EQ(pLamp->GetPosition(), CPoint(15 + 24 * j + 10, 37));
        EXPECT_EQ(pLamp->GetBitmapId(), (Lamps{2030, 2030, 2030, 2033, 2034})[static_cast<size_t>(j)]);
        EXPECT_EQ(pLamp->GetLinkNumber(), 10 + j);
    }
    // Moved box: the lamps are placed anew.
    CMCCtrlLED* pFirst = GetOutgasLampCopy(*pData->Rate(), 0);
    DrawDiag(*pData, 2, CRect(170, 15, 310, 105), &dc);
    EXPECT_EQ(GetOutgasLampCopy(*pData->Rate(), 0)->GetPosition(), CPoint(180, 37));
    (void)pFirst;
    dc.SelectObject(pOld);
}

TEST_F(DiagViewTest, PumpShowsDaysLeftInBlueAndDaysOverdueInDarkRed)
{
    struct SCase {
        double days;
        const char* value;
        COLORREF colour;
        UINT nLabel1;
        UINT nLabel2;
    };
    // The cycle is 40 days. After 43.6 days the 3.6 overdue are cut to "3", not rounded to 4; at
    // exactly 40 the text is "0" and still counts as days left, in blue and with the other pair of
    // labels.
    const SCase cases[] = {
        {43.6, "3", RGB(179, 0, 0), 5527, 5528},
        {40.0, "0", RGB(0, 0, 179), 5521, 5522},
        {30.0, "10", RGB(0, 0, 179), 5521, 5522},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.value);
        SetDaysAgo(c.days, u"40");
        CStr l1, l2, value;
        bool bOverdue = false;
        pData->Pump()->GetTexts(l1, l2, value, bOverdue);
        EXPECT_EQ(value.ToUtf8(), c.value);
        EXPECT_EQ(bOverdue ? NDiagDraw::kOverdueColour : NDiagDraw::kValueColour, c.colour);
        EXPECT_EQ(l1, CStr(c.nLabel1));
        EXPECT_EQ(l2, CStr(c.nLabel2));
    }
}

TEST_F(DiagViewTest, PumpResetIsGreyedOutsideTheServiceModeOthersAreEnabled)
{
    // Counter 1 is the pump, the one whose reset depends on the service mode.
    ShowDiagMenu(*pData, 1, 0, 0, nullptr);
    EXPECT_EQ(g_menu.nMenus, 1);
    EXPECT_TRUE(g_menu.bResetGrey);
    for (int i : {0, 2, 3}) {
        ShowDiagMenu(*pData, i, 0, 0, nullptr);
        EXPECT_FALSE(g_menu.bResetGrey) << i;
    }
    ProfileWriteStringIdx(CSettingsFile(MakePrivateSettingsFileSpec()), SETTINGS_PRIVATE, CStr(u"StartServiceMode"),
                          CStr(u"1"));
    {
        // Built after the setting is written, so that it reads the service mode as on, and kept
        // alive while the menu is shown.
        CDefaults defaults;
        ASSERT_TRUE(defaults.IsServiceMode());
        ShowDiagMenu(*pData, 1, 0, 0, nullptr);
        EXPECT_FALSE(g_menu.bResetGrey);
    }
    ProfileWriteStringIdx(CSettingsFile(MakePrivateSettingsFileSpec()), SETTINGS_PRIVATE, CStr(u"StartServiceMode"),
                          CStr(u"0"));
}

TEST_F(DiagViewTest, RightClickOnABoxOpensItsMenuBetweenBoxesNothing)
{
    CDiagViewBase* pView = MakeView(400, 240);
    // In a view 400 wide the first box ends at x = 155 and the second begins at 170, so 160 lies
    // in the gap.
    EXPECT_EQ(pView->HitTest(CPoint(160, 50)), -1);
    pView->OnRButtonUp(0, CPoint(160, 50));   // between the first two boxes
    EXPECT_EQ(g_menu.nMenus, 0);
    EXPECT_EQ(pData->GetSelected(), -1);
    pView->OnRButtonUp(0, CPoint(200, 50));   // the second box
    EXPECT_EQ(g_menu.nMenus, 1);
    EXPECT_EQ(pData->GetSelected(), 1);
    // The rows are parted from y = 105 to 120. A miss leaves the earlier selection as it was
    // instead of clearing it.
    pView->OnRButtonUp(0, CPoint(160, 110));   // between the rows
    EXPECT_EQ(g_menu.nMenus, 1);
    EXPECT_EQ(pData->GetSelected(), 1);
    EXPECT_EQ(pView->HitTest(CPoint(20, 125)), 2);
    EXPECT_EQ(pData->GetObserverCount(), 1);
}

TEST_F(DiagViewTest, ScreenshotOfTheAnalyzersFourCounters)
{
    pData->SetDiagCounts(0, {128, 121});
    SetDaysAgo(31.2, u"365");
    pData->AddDiagValues(2, {6.5});
    for (double v : {748.9, 751.3, 760.2, 755.0, 749.6})
        pData->AddDiagValues(3, {v});
    for (const auto& [name, width] : std::vector<std::pair<std::string, int>>{{"diag_view_wide.png", 720},
                                                                              {"diag_view_narrow.png", 400}}) {
        CDiagViewBase* pView = MakeView(width, 240);
        pView->InvalidateRect(nullptr, FALSE);
        pView->UpdateWindow();
        platform::PumpMessages();
        const fs::path local = halden::test::SaveShot(pView, name);
        CBitmap shot;
        ASSERT_TRUE(shot.LoadFromFile(local.u16string()));
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* pOld = dc.SelectObject(&shot);
        // The background, a box's white inside, the lit lamps' green.
        EXPECT_EQ(dc.GetPixel(3, 3) & 0xFFFFFF, CDiagViewBase::kBackground);
        // A point near the lower left corner of the first box, clear of its edge; (3, 3) above
        // lies in the margin of 15. The mask drops the top byte, which is no part of the colour.
        EXPECT_EQ(dc.GetPixel(20, 100) & 0xFFFFFF, RGB(255, 255, 255));
        const CMCCtrlLED* pLamp = GetOutgasLampCopy(*pData->Rate(), 0);
        ASSERT_NE(pLamp, nullptr);
        // Seven pixels in from the lamp's corner, to sample its face. The position is asked for at
        // each width, since the narrow layout moves the box and its lamps with it.
        EXPECT_EQ(dc.GetPixel(pLamp->GetPosition().x + 7, pLamp->GetPosition().y + 7) & 0xFFFFFF,
                  NDiagDraw::LampColour(2030));
        // At 6.5 only the first two lamps are lit, so the third shows the white of the box at the
        // same offset.
        const CMCCtrlLED* pDark = GetOutgasLampCopy(*pData->Rate(), 2);
        EXPECT_EQ(dc.GetPixel(pDark->GetPosition().x + 7, pDark->GetPosition().y + 7) & 0xFFFFFF,
                  RGB(255, 255, 255));
        dc.SelectObject(pOld);
        pHost->DestroyWindow();
        platform::PumpMessages();
        pHost.reset();
    }
}

} // namespace
