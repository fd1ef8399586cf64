// The degas unit's diagnostics record: the outgas rates it records, the
// replay at creation that adds nothing, its reference rate, its file beside
// the calibration record's, and its view's size and picture.
#include <gtest/gtest.h>

#include "degas/unit/CalDataKex.h"
#include "degas/unit/OperDGX.h"
#include "degas/unit/editors/DiagDataDGX.h"
#include "diagnostics/DiagCounters.h"
#include "sample/SampleFileTestUtil.h"
#include "degas/unit/editors/DiagViewDGX.h"
#include "platform/ui/App.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/DialogFonts.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives each test a status block and a source that a diagnostics record can attach to, on top of
// the sample file base.
class DiagDataDGXTest : public smpfile::CSampleFileTest {
protected:
    // The cast is unchecked and relies on the DIAG_OUTGAS entry being a CManifoldOutgasRateDiag.
    float Rate(CDiagDataDGX& data)
    {
        return static_cast<CManifoldOutgasRateDiag*>(data.GetDiag(CDiagDataDGX::DIAG_OUTGAS))->GetRate();
    }
    // Must stay declared before source, which is built with its address. It starts as all zeros.
    BYTE status[152] = {};
    COperDGXSrc source{status, nullptr, nullptr};
};

TEST_F(DiagDataDGXTest, CreatingAddsNothingAZeroRateIsIgnoredAndANegativeOneRecorded)
{
    CDiagDataDGX data(nullptr, Spec("calKX01.dat"), &source, m_pManager.get());
    ASSERT_EQ(data.GetDiagCount(), 2);
    EXPECT_TRUE(data.IsAttached());
    EXPECT_EQ(Rate(data), 0.0f);
    // Attaching to a source that has reported no rate neither records a value nor leaves a
    // notification pending.
    EXPECT_FALSE(data.IsNotifyPending());
    data.OnOutgasRate(0.0f);
    EXPECT_FALSE(data.IsNotifyPending());
    // Only zero is ignored; a rate below zero is recorded like one above it.
    data.OnOutgasRate(-2.5f);
    EXPECT_EQ(Rate(data), -2.5f);
    EXPECT_TRUE(data.IsNotifyPending());
    // Through the source as the unit reports it.
    source.SetOutgasRate(1.25f);
    // The rate set on the source reaches the attached record through Update and replaces the -2.5
    // given directly.
    source.Update(status);
    EXPECT_EQ(Rate(data), 1.25f);
}

TEST_F(DiagDataDGXTest, TheRecordKeepsItsRateBesideTheCalibrationRecord)
{
    {
        CCalDataKex cal(Spec("calKX01.dat"), false, m_pManager.get());
        // With no source there is nothing to attach to, so the rate is handed in directly.
        CDiagDataDGX data(nullptr, Spec("diagKX01.dat"), nullptr, m_pManager.get());
        EXPECT_TRUE(data.IsSaved());
        data.OnOutgasRate(3.5f);
        SCalRecordKex r;
        r.offsetDate = 99;
        cal.SetRecord(r);
        // Only the calibration record is saved by an explicit call. The rate must have reached its
        // own file by the end of the block, where both objects are destroyed.
        EXPECT_TRUE(cal.Save());
    }
    // Fresh objects take their values from the files, so each record must have survived the
    // other's writing.
    CCalDataKex cal(Spec("calKX01.dat"), false, m_pManager.get());
    EXPECT_EQ(cal.GetRecord().offsetDate, 99);
    CDiagDataDGX data(nullptr, Spec("diagKX01.dat"), nullptr, m_pManager.get());
    EXPECT_EQ(Rate(data), 3.5f);
}

TEST(DiagDataDGX, TheReferenceRateAndTheViewSize)
{
    // numpy: float32(1/6000 * 50 / 300 * 273.15 / 760)
    EXPECT_EQ(CDiagDataDGX::OutgasReference(), 9.98355244519189e-06f);
    // At 273.15 the temperature ratio is 1, which leaves 1.0 * 10.0 / 760.
    EXPECT_DOUBLE_EQ(CDiagDataDGX::GasRateToStandardQuantity(1.0, 10.0, 273.15, -1.0), 10.0 / 760.0);
    // Nine lines of 16 make 144, and 54 characters of 7 make 378.
    EXPECT_EQ(CDiagDataDGX::ViewHeight(16), 144);
    EXPECT_EQ(CDiagDataDGX::ViewWidth(7), 378);
}

TEST_F(DiagDataDGXTest, TheViewAsksForNineLinesBy54CharactersAndIsPictured)
{
    platform::EnsureWindowSystem();
    // Held in a shared_ptr because the view is given the record to share.
    auto data = std::make_shared<CDiagDataDGX>(nullptr, Spec("diagKX01.dat"), &source, m_pManager.get());
    data->OnOutgasRate(0.0125f);
    CWnd host;
    host.CreateEx(0, nullptr, u"Diagnostics", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 560, 260), nullptr, 0);
    auto* pView = new CDiagViewDGX(data, &host, CRect(0, 0, 520, 220));
    const TEXTMETRIC& metrics = GetHeavyDialogFontMetrics();
    EXPECT_EQ(pView->GetPreferredWidth(), 54 * metrics.tmAveCharWidth);
    // A line is the font's height plus its external leading, and the view asks for nine of them.
    EXPECT_EQ(pView->GetPreferredHeight(), 9 * (metrics.tmHeight + metrics.tmExternalLeading));
    platform::PumpMessages();
    // Asks for a full repaint and has it done at once, so that the picture shows the recorded
    // rate.
    pView->InvalidateRect(nullptr, FALSE);
    pView->UpdateWindow();
    platform::PumpMessages();
    const std::string name = "degas_unit_diag_view.png";
    const fs::path local = halden::test::SaveShot(pView, name);
    CBitmap shot;
    ASSERT_TRUE(shot.LoadFromFile(local.u16string()));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&shot);
    // The mask keeps the three colour bytes. The point lies just inside the corner and should show
    // the view's grey background.
    EXPECT_EQ(dc.GetPixel(3, 3) & 0xFFFFFF, RGB(105, 105, 105));
    // The DC gets its own bitmap back, so the shot is no longer selected when the two are
    // destroyed.
    dc.SelectObject(pOld);
    host.DestroyWindow();
    platform::PumpMessages();
}

} // namespace
