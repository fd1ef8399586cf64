// The analyzer's diagnostics view over its record: the size it asks for and
// a picture of it.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <memory>
#include <string>

#include "instrument/HaldenUnit.h"
#include "instrument/InstConfigHalden.h"
#include "platform/ui/App.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "status/DiagDataHalvik.h"
#include "status/StatusSrc.h"
#include "status/editors/DiagViewHalvik.h"
#include "storage/FileManager.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/DialogFonts.h"

namespace fs = std::filesystem;

namespace {

// Fills a diagnostics record with a few values, shows it in a view inside a host window, and
// checks the wished size, the background colour and two pixels of a saved picture. The record
// takes pointers to the fixture's source and manager, which outlive the test body's locals. The
// window must be painted before the picture is saved and read back.
class DiagViewHalvikTest : public ::testing::Test {
protected:
    CFileManager manager{CStr(u"HALDEN-1"), false};
    std::shared_ptr<CInstConfigHalden> config = MakeHaldenUnit(4, u"0904");
    CStatusSrc source{nullptr, nullptr, nullptr};
};

TEST_F(DiagViewHalvikTest, TheViewAsksForItsSizeAndIsPictured)
{
    platform::EnsureWindowSystem();
    // Comes after the window system has started, since that may change the process locale; C
    // formatting writes a decimal point.
    std::setlocale(LC_ALL, "C");
    auto diag = std::make_shared<CDiagDataHalvik>(config, &source, &manager);
    diag->SetDiagCounts(0, {42, 40});
    diag->AddDiagValues(2, {3.5});
    for (double v : {757.1, 758.4, 756.9})
        diag->AddNitrogenPo(v);
    CWnd host;
    host.CreateEx(0, nullptr, u"Diagnostics", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 760, 300), nullptr, 0);
    auto* pView = new CDiagViewHalvik(diag, &host, CRect(0, 0, 720, 240));
    const TEXTMETRIC& metrics = GetHeavyDialogFontMetrics();
    // The cast drops the fraction: an average width of 7 gives 792.4, so 792. The wish comes from
    // the font, not from the 720 pixels given.
    EXPECT_EQ(pView->GetPreferredWidth(), static_cast<int>(113.2 * metrics.tmAveCharWidth));
    EXPECT_EQ(pView->GetPreferredHeight(), 18 * (metrics.tmHeight + metrics.tmExternalLeading));
    EXPECT_EQ(pView->GetBackgroundColour(), RGB(105, 105, 105));
    platform::PumpMessages();
    pView->InvalidateRect(nullptr, FALSE);
    pView->UpdateWindow();
    platform::PumpMessages();
    const std::string name = "analyzer_diag_view.png";
    const fs::path local = halden::test::SaveShot(pView, name);
    CBitmap shot;
    // Without a loaded picture the pixel checks would mean nothing, so the test stops here.
    ASSERT_TRUE(shot.LoadFromFile(local.u16string()));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&shot);
    // The mask drops the top byte, leaving the three colour bytes that RGB sets.
    EXPECT_EQ(dc.GetPixel(3, 3) & 0xFFFFFF, RGB(105, 105, 105));
    EXPECT_EQ(dc.GetPixel(20, 100) & 0xFFFFFF, RGB(255, 255, 255));
    dc.SelectObject(pOld);
    host.DestroyWindow();
    // Lets messages queued by the destruction run while the fixture's objects still exist.
    platform::PumpMessages();
}

} // namespace
