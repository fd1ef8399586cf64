// The post-error dialog: one text, one centred OK button or OK and Cancel,
// modal or free-standing (it deletes itself).
#include "FieldsTest.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/TestHooks.h"
#include "ui/ZVPostErrorDlg.h"

using namespace fieldtest;

namespace {

// Compares the buttons of CZVPostErrorDlg with those of a plain dialog made from the same
// template, so the expected places follow the template and not fixed pixel values. ControlRect
// converts to client coordinates, which makes two windows comparable wherever they stand on the
// screen; a missing control gives an empty rectangle. The modal tests measure the template first,
// then queue an action, then call RunModal, which that action ends with a click.
CRect ControlRect(CWnd* pDialog, int nID)
{
    CWnd* pControl = pDialog->GetDlgItem(nID);
    CRect rect;
    if (!pControl)
        return rect;
    pControl->GetWindowRect(&rect);
    pDialog->ScreenToClient(&rect);
    return rect;
}

// The button places of the template, as a plain dialog shows them.
std::pair<CRect, CRect> TemplateButtons(UINT nTemplateId)
{
    CDialog plain;
    plain.Create(nTemplateId, nullptr);
    // OK comes first in the pair and Cancel second; the callers rely on this order.
    auto result = std::make_pair(ControlRect(&plain, IDOK), ControlRect(&plain, IDCANCEL));
    plain.DestroyWindow();
    return result;
}

using PostErrorDlgTest = FieldsTest;

TEST_F(PostErrorDlgTest, OneButtonIsCentredBetweenTheTwoPlaces)
{
    const auto buttons = TemplateButtons(CZVPostErrorDlg::kSmallTemplateId);
    const CRect ok = buttons.first, cancel = buttons.second;
    // An empty rectangle would mean the control was not found, and the computed middle would prove
    // nothing.
    ASSERT_FALSE(ok.IsRectEmpty());
    CZVPostErrorDlg dialog(nullptr, CStr(u"The port is busy."), false, false);
    platform::test::OnNextModalDialog([&](CDialog& d) {
        const CRect movedOK = ControlRect(&d, IDOK);
        // The left edge is the mean of both left edges: with OK at 20 and Cancel at 100 it is 60.
        // Width, top and bottom stay those of OK.
        EXPECT_EQ(movedOK, CRect((ok.left + cancel.left) / 2, ok.top, (ok.left + cancel.left) / 2 + ok.Width(),
                                 ok.bottom));
        EXPECT_FALSE(d.GetDlgItem(IDCANCEL)->IsWindowVisible());
        EXPECT_EQ(d.GetDlgItemText(CZVPostErrorDlg::kTextControlId), u"The port is busy.");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_EQ(dialog.GetResult(), 0);
}

TEST_F(PostErrorDlgTest, TwoButtonsStayWhereTheTemplatePutsThem)
{
    const auto buttons = TemplateButtons(CZVPostErrorDlg::kLargeTemplateId);
    const CRect ok = buttons.first, cancel = buttons.second;
    CZVPostErrorDlg dialog(nullptr, CStr(u"Continue?"), true, true);
    platform::test::OnNextModalDialog([&](CDialog& d) {
        EXPECT_EQ(ControlRect(&d, IDOK), ok);
        EXPECT_EQ(ControlRect(&d, IDCANCEL), cancel);
        EXPECT_TRUE(d.GetDlgItem(IDCANCEL)->IsWindowVisible());
        EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL));
    });
    EXPECT_FALSE(dialog.RunModal());
    EXPECT_NE(dialog.GetResult(), 0);
}

TEST_F(PostErrorDlgTest, FreeStandingDialogDeletesItselfWhenClosed)
{
    auto* pDialog = new CZVPostErrorDlg(nullptr, CStr(u"Calibration finished."), false, false);
    ASSERT_TRUE(pDialog->CreateModeless(Top()));
    EXPECT_TRUE(pDialog->IsModeless());
    // Kept apart from the object, since pDialog must not be used once the click has closed the
    // dialog.
    const HWND hWnd = pDialog->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(hWnd));
    // The object is gone after this; the sanitizer reports a leak otherwise.
    EXPECT_TRUE(platform::test::ClickControl(pDialog, IDOK));
    // Lets messages still queued by the closing run before the handle is tested.
    platform::PumpMessages();
    EXPECT_FALSE(::IsWindow(hWnd));
}

} // namespace
