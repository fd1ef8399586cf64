/*
 * Shows one report in two stacked panes and lets the user divide the height between them with a
 * bar. Create loads the stored share, SetReport builds the panes, and OnSize supplies the real
 * dimensions. Bar and panes are placed from the same three values, the width, the height and the
 * share, through GetBarTop and LayoutPanes. A drag changes the share only when the button is
 * released, and the new share is then stored for later splitters.
 */
#include "reportui/RSysSplitterWnd.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/FileSpec.h"
#include "core/SettingsFile.h"
#include "platform/PrivateProfile.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MouseTrack.h"
#include "platform/ui/WinConst.h"
#include "reportui/ReportTypeWin.h"

namespace {

constexpr char16_t kSection[] = u"Settings";
constexpr char16_t kKey[] = u"SplitLoc";
constexpr DWORD kValueChars = 64;
constexpr COLORREF kBarColour = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);

} // namespace

CRSysSplitterWnd::CRSysSplitterWnd() = default;

// The panes go first, while their parent window still exists.
CRSysSplitterWnd::~CRSysSplitterWnd()
{
    DestroyPanes();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

std::u16string CRSysSplitterWnd::GetSettingsPath()
{
    CFileSpec spec = MakePublicSettingsFileSpec();
    spec.SetFileName(CStr(u"rptsys.ini"));
    return spec.GetPath().ToU16String();
}

double CRSysSplitterWnd::ReadFraction()
{
    char16_t buffer[kValueChars] = {};
    // A missing file or key yields the default text "0.2", so the header starts with a fifth of
    // the height.
    platform::GetPrivateProfileString(kSection, kKey, u"0.2", buffer, kValueChars, GetSettingsPath());
    // A decimal number with a point, whatever the user's locale; a text that
    // is no number gives 0.
    std::string narrow;
    // A character outside ASCII becomes '?', which ends the number there instead of being cut down
    // to some other character.
    for (const char16_t* p = buffer; *p != 0; ++p)
        narrow.push_back(*p < 0x80 ? static_cast<char>(*p) : '?');
    std::size_t start = narrow.find_first_not_of(" \t");
    if (start == std::string::npos)
        return 0.0;
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
    if (narrow[start] == '+')
        ++start;
    double value = 0.0;
    // Only the longest numeric start is used: "0.35abc" gives 0.35.
    const auto result = std::from_chars(narrow.data() + start, narrow.data() + narrow.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

std::u16string CRSysSplitterWnd::FormatFraction(double dFraction)
{
    char text[kValueChars] = {};
    // Fixed notation with four decimals, free of the locale: 0.25 becomes "0.2500". The text is
    // not terminated by to_chars, so the string is built up to result.ptr.
    const auto result = std::to_chars(text, text + sizeof text - 1, dFraction, std::chars_format::fixed, 4);
    return std::u16string(text, result.ptr);
}

bool CRSysSplitterWnd::WriteFraction(double dFraction)
{
    return platform::WritePrivateProfileString(kSection, kKey, FormatFraction(dFraction).c_str(), GetSettingsPath());
}

BOOL CRSysSplitterWnd::Create(CWnd* pView)
{
    // The share and the smallest size are in place before the window is created, so a size message
    // during creation already finds usable values.
    m_dFraction = ReadFraction();
    m_nWidth = 1;
    m_nHeight = kBarHeight;
    m_bDragging = false;
    DestroyPanes();
    return CWnd::CreateEx(0, u"ZovReportSplitter", u"CReportTypeWinFrame", WS_CHILD | WS_VISIBLE, CRect(), pView,
                          kControlId);
}

// Each pane is unlinked from its report before its window is destroyed, and the objects are freed
// last. Missing panes are skipped, so a second call does nothing.
void CRSysSplitterWnd::DestroyPanes()
{
    if (m_pUpper) {
        m_pUpper->Unlink();
        if (m_pUpper->GetSafeHwnd() != nullptr)
            m_pUpper->DestroyWindow();
    }
    if (m_pLower) {
        m_pLower->Unlink();
        if (m_pLower->GetSafeHwnd() != nullptr)
            m_pLower->DestroyWindow();
    }
    m_pUpper.reset();
    m_pLower.reset();
}

// Replaces both panes, so pointers obtained earlier from GetUpperPane or GetLowerPane are invalid
// afterwards, and the new panes have to be given to AttachFocusRing again. They are created with
// empty rectangles and get their places from LayoutPanes at the end.
void CRSysSplitterWnd::SetReport(CReportTypeData* pReport)
{
    DestroyPanes();
    m_pUpper = std::make_unique<CReportTypeWin>(0);
    m_pLower = std::make_unique<CReportTypeWin>(1);
    if (pReport != nullptr) {
        m_pUpper->Link(pReport);
        m_pLower->Link(pReport);
        m_pUpper->Create(pReport->GetTitle(), CRect(), this);
        m_pLower->Create(pReport->GetTitle(), CRect(), this);
    } else {
        m_pUpper->Create(CStr(u"EmptyTop"), CRect(), this);
        m_pLower->Create(CStr(u"EmprtBottom"), CRect(), this);
    }
    LayoutPanes();
}

CReportTypeData* CRSysSplitterWnd::GetShownReport() const
{
    if (m_pUpper && m_pUpper->GetPage() != nullptr)
        return m_pUpper->GetPage();
    if (m_pLower)
        return m_pLower->GetPage();
    return nullptr;
}

int CRSysSplitterWnd::GetBarTop() const
{
    // The share applies to the height without the bar: a height of 405 and a share of 0.2 give 400
    // * 0.2 = 80, and the bar covers rows 80 to 84.
    return static_cast<int>(std::trunc((m_nHeight - kBarHeight) * m_dFraction));
}

void CRSysSplitterWnd::LayoutPanes()
{
    const int t = GetBarTop();
    if (m_pUpper && m_pUpper->GetSafeHwnd() != nullptr)
        m_pUpper->MoveWindow(0, 0, m_nWidth, t, TRUE);
    // The lower pane starts on the bar's last row.
    const int y = m_pUpper ? t + kBarHeight - 1 : 0;
    if (m_pLower && m_pLower->GetSafeHwnd() != nullptr)
        m_pLower->MoveWindow(0, y, m_nWidth, std::max(0, m_nHeight - y), TRUE);
}

void CRSysSplitterWnd::AttachFocusRing(CFocusItem* pMember)
{
    if (m_pUpper)
        m_pUpper->JoinFocusRing(pMember);
    if (m_pLower)
        m_pLower->JoinFocusRing(pMember);
}

void CRSysSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    const int t = GetBarTop();
    dc.FillSolidRect(CRect(0, t, m_nWidth, t + kBarHeight), m_pUpper ? kBarColour : kWhite);
}

BOOL CRSysSplitterWnd::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(rect, kWhite);
    return CWnd::OnEraseBkgnd(pDC);
}

void CRSysSplitterWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // These minimums keep the height less the bar from going negative, also when the window is
    // shrunk to nothing.
    m_nWidth = cx <= 0 ? 1 : cx;
    m_nHeight = cy < kBarHeight ? kBarHeight : cy;
    Invalidate();
    LayoutPanes();
}

void CRSysSplitterWnd::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    if (m_pUpper && m_pUpper->GetSafeHwnd() != nullptr)
        m_pUpper->SendMessage(WM_SETFOCUS, 0, 0);
    if (m_pLower && m_pLower->GetSafeHwnd() != nullptr)
        m_pLower->SendMessage(WM_SETFOCUS, 0, 0);
}

void CRSysSplitterWnd::OnLButtonDown(UINT flags, CPoint point)
{
    CWnd::OnLButtonDown(flags, point);
    const int t = GetBarTop();
    if (!m_bDragging && point.y >= t && point.y <= t + kBarHeight) {
        m_bDragging = true;
        m_dragStart = point;
        // With the capture held, the release arrives here even if the pointer has left the bar or
        // the window.
        platform::SetCapture(this);
    }
}

void CRSysSplitterWnd::OnLButtonUp(UINT flags, CPoint point)
{
    CWnd::OnLButtonUp(flags, point);
    if (!m_bDragging)
        return;
    m_bDragging = false;
    platform::ReleaseCapture();
    // At the smallest height there is no room to share out, and the division below would be by
    // zero.
    if (m_nHeight <= kBarHeight)
        return;
    // The distance dragged becomes a change of share: 40 rows down at a height of 405 adds 40 /
    // 400 = 0.1, which takes the bar from row 80 to row 120.
    m_dFraction += static_cast<double>(point.y - m_dragStart.y) / (m_nHeight - kBarHeight);
    // A release far outside the window would otherwise push the bar out of view.
    m_dFraction = std::clamp(m_dFraction, 0.0, 1.0);
    Invalidate(FALSE);
    LayoutPanes();
    WriteFraction(m_dFraction);
}

BOOL CRSysSplitterWnd::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // The frame scrolls the panes, the one under the pointer: a wheel turned
    // over them (or over an item of theirs that leaves it to them) goes to
    // the frame's handler and no further.
    if (CWnd* pFrame = GetParentFrame())
        pFrame->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(flags, static_cast<WORD>(delta)),
                            MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    return TRUE;
}
