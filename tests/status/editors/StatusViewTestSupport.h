#pragma once
// What the status view tests share: a status source fed with per-port
// parts built field by field, a view frame inside an MDI main window that
// is the application's main window, pictures of views drawn into memory,
// and the display units put back after each test.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../StatusTestSupport.h"
#include "core/BaseUnits.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "instrument/InstConfigHalden.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "status/StatusSrc.h"
#include "support/MainWindow.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/ZVFrameInterface.h"
#include "ui/ZVViewFrame.h"

namespace statusviewtest {

namespace fs = std::filesystem;

// A view frame that holds the views the test puts into it.
class CTestViewFrame : public CZVViewFrame {
public:
    bool CreateViews() override { return true; }
};

// A picture of a window's client area as the window paints it.
class CShot {
public:
    CShot(CWnd* pWnd, const std::string& name)
    {
        path = halden::test::SaveShot(pWnd, name);
        ok = halden::test::ShotFileSize(path) > 0 && bitmap.LoadFromFile(path.u16string());
        dc.CreateCompatibleDC(nullptr);
        pOld = dc.SelectObject(&bitmap);
    }
    ~CShot() { dc.SelectObject(pOld); }
    COLORREF Pixel(int x, int y) const { return dc.GetPixel(x, y) & 0xFFFFFF; }
    CSize Size() { return bitmap.GetBitmapDimension(); }

    fs::path path;
    bool ok = false;
    CBitmap bitmap;
    CDC dc;
    CBitmap* pOld = nullptr;
};

// The main window: writes down the commands that reach it.
class CRecordingMain : public CMDIFrameWnd {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(static_cast<UINT>(wParam));
        (void)lParam;
        return TRUE;
    }
};

inline std::string U8(const CStr& s)
{
    return s.ToUtf8();
}

class StatusViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        CBaseUnits::Instance().ResetToDefaults();
        ClearOptionKey(kOptionKeySecuredMode);
        const auto bytes = statustest::Encode(part);
        source = std::make_unique<CStatusSrc>(nullptr, nullptr, bytes.data());
        pMain = main.Open<CRecordingMain>({1400, 900});
        ASSERT_NE(pMain, nullptr);
        pFrame = new CTestViewFrame;
        ASSERT_TRUE(pFrame->CreateChild(CRect(0, 0, 1200, 700), CStr(u"Status")));
        pFrame->ShowWindow(SW_SHOW);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        main.Close();
        source.reset();
        CBaseUnits::Instance().ResetToDefaults();
        ClearOptionKey(kOptionKeySecuredMode);
    }

    // Sends the part to the source as the poller does.
    void Send()
    {
        const auto bytes = statustest::Encode(part);
        source->UpdatePortStatus(bytes.data());
    }
    // Puts the view into the frame at the client size and paints it.
    void Place(CZVFrameInterface* pView, int cx, int cy)
    {
        pFrame->AddView(pView);
        pView->GetViewWindow()->MoveWindow(CRect(0, 0, cx, cy), TRUE);
        Paint(pView->GetViewWindow());
    }
    static void Paint(CWnd* pWnd)
    {
        pWnd->InvalidateRect(nullptr, FALSE);
        pWnd->UpdateWindow();
        platform::PumpMessages();
    }

    CWinApp app;
    halden::test::CMainWindow main{app};
    SPortStatusBlock part;
    std::unique_ptr<CStatusSrc> source;
    CRecordingMain* pMain = nullptr;
    CTestViewFrame* pFrame = nullptr;
};

// A port running an analysis, as the demonstration analyzer reports it.
inline void RunningPort(SPortStatus& port)
{
    port.bActive = 1;
    port.bInProgress = 1;
    port.bPressuresValid = 1;
    port.bQuantityValid = 1;
    port.bSatPressureValid = 1;
    port.nMessage = CStatusSrc::kPreparedMessage;
    port.nProgressCount = 7;
    port.nProgressTotal = 32;
    port.pressure = 152.25f;
    port.secondPressure = 0.2f;
    port.quantity = 61.5f;
    port.satPressure = 761.25f;
    port.nTime = 3 * 3600 + 125;
    port.nRunCode = 3;
    port.nRunValue = 40;
}

} // namespace statusviewtest
