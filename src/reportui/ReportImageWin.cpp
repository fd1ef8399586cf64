/*
 * Painting and printing both end in DrawPicture, which either plays a metafile from the shared
 * cache or stretches the item's bitmap into the given rectangle. For a metafile it takes one cache
 * reference and keeps its own copy of the file name. A change notice, the window's destruction and
 * the destructor all give that reference back through ReleaseHeld. Choosing a file only changes
 * the item and asks for a repaint. OnPaint draws to the client size that OnSize last stored.
 */
#include "reportui/ReportImageWin.h"

#include <cstdint>

#include "core/Defaults.h"
#include "core/FileSpec.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MouseTrack.h"
#include "reports/model/BitmapFileCache.h"
#include "reports/model/ReportImageData.h"
#include "reportui/MetafileCache.h"
#include "ui/FileSelector.h"

namespace {

constexpr LONG kPictureFileKind = 28; // "*.EMF"
constexpr LONG kBitmapFileKind = 29;  // "*.BMP"
constexpr LONG kOpenPreset = 1;

// Puts four little-endian bytes together one by one, so p needs no alignment: 28 00 00 00 gives
// 40. The last byte is made unsigned before its shift, since 24 places could otherwise reach an
// int's sign bit. The caller has to make sure that four bytes are there.
std::uint32_t ReadU32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

CStr PictureFolder()
{
    // A folder set in the defaults goes first; without defaults, or with an empty setting, the
    // platform's folder is used.
    if (CDefaults* pDefaults = GetDefaults(); pDefaults != nullptr && !pDefaults->GetProgramFolder().IsEmpty())
        return pDefaults->GetProgramFolder();
    return CStr(platform::GetProgramFolder());
}

} // namespace

CReportImageWin::CReportImageWin() = default;

CReportImageWin::~CReportImageWin()
{
    // The window has to go while this object is still a CReportImageWin, or OnDestroy would no
    // longer be reached. The release below covers a window that was never created.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    ReleaseHeld();
}

CReportImageData* CReportImageWin::GetImageItem() const
{
    CReportDataItemBase* pItem = GetItem();
    return pItem != nullptr && pItem->GetKind() == CReportDataItemBase::kImage
               ? static_cast<CReportImageData*>(pItem)
               : nullptr;
}

// ---------------------------------------------------------------------------
// Item-window operations.

bool CReportImageWin::CreateWindow(CReportDataItemBase* pItem, CWnd* pParent)
{
    // WindowRectInParent takes no arguments and works from the attached item and parent, so
    // attaching comes first.
    AttachToParent(pItem, pParent);
    const CRect r = pItem != nullptr ? WindowRectInParent() : CRect();
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER | WS_TABSTOP;
    const auto nId = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(this));
    return CWnd::CreateEx(0, u"ZovReportImageWin", GetName().GetString(), style, r, pParent, nId) != FALSE;
}

void CReportImageWin::RespondToChange(std::int32_t nCode)
{
    FollowChange(nCode);
    // The code is not looked at: even a notice that leaves the file alone costs the reference, and
    // the next DrawPicture takes it again.
    ReleaseHeld();
}

void CReportImageWin::Redraw()
{
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CReportImageWin::OnRectChanged() { PlaceWindowAtItem(); }

void CReportImageWin::OnMoved() { MoveWindowToItem(); }

void CReportImageWin::OnResized() { SizeWindowToItem(); }

void CReportImageWin::ReleaseHeld()
{
    // The flag decides, not the name, because a reference can also be held under an empty name.
    if (!m_bHolds)
        return;
    // The stored name is used because the item may by now name another file or be gone.
    GetMetafileCache().Release(m_strHeldFile);
    m_bHolds = false;
    m_strHeldFile = CStr();
}

bool CReportImageWin::DrawPicture(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom)
{
    CReportImageData* pItem = GetImageItem();
    if (pItem == nullptr || pDC == nullptr)
        return false;
    if (pItem->IsMetafile()) {
        // Taken once and kept over later paints, so that each AddRef is matched by one Release.
        if (!m_bHolds) {
            m_strHeldFile = pItem->GetFileName();
            GetMetafileCache().AddRef(m_strHeldFile);
            m_bHolds = true;
        }
        const CRect target(nLeft, nTop, nRight, nBottom);
        if (PlayReportPicture(*pDC, GetMetafileCache().GetHandle(m_strHeldFile), target))
            return true;
        // A file that cannot be shown: the frame with the reason.
        const CStr error = GetMetafileCache().GetError(m_strHeldFile);
        // The result stays false even when the error frame has been drawn: it tells whether the
        // picture was shown.
        if (!error.IsEmpty())
            (void)DrawPictureError(*pDC, target, error);
        return false;
    }
    if (!pItem->IsBitmap() || pItem->GetBitmapInfo() == nullptr)
        return false;
    std::size_t nSize = 0;
    const unsigned char* pData = pItem->GetBitmapData(nSize);
    const SBitmapLayout layout = CheckBitmapLayout(pData, nSize);
    if (layout.info == nullptr || layout.bits == nullptr)
        return false;
    // Both sizes are measured inside the item's data. With 1000 bytes, the info at 14 and the bits
    // at 54, the info part has 40 bytes and the bits 946. Bits that lie before the info let the
    // info part run to the end of the data.
    const unsigned char* pEnd = pData + nSize;
    const std::size_t nInfoSize =
        static_cast<std::size_t>((layout.bits > layout.info ? layout.bits : pEnd) - layout.info);
    const std::size_t nBitsSize = static_cast<std::size_t>(pEnd - layout.bits);
    // The full size of the bitmap from its info header (a core header
    // holds 16-bit sizes).
    int nWidth = 0;
    int nHeight = 0;
    if (ReadU32(layout.info) == 12) {
        // Low byte first: 40 01 (hex) is 64 + 256 = 320.
        nWidth = layout.info[4] | (layout.info[5] << 8);
        nHeight = layout.info[6] | (layout.info[7] << 8);
    } else {
        nWidth = static_cast<std::int32_t>(ReadU32(layout.info + 4));
        nHeight = static_cast<std::int32_t>(ReadU32(layout.info + 8));
    }
    // A negative height marks a bitmap stored from the top row down. Only the size is wanted here;
    // the header passed on below still carries the sign.
    if (nHeight < 0)
        nHeight = -nHeight;
    // The target is given as a position and extents, hence the differences. A result of 0 or less
    // counts as not drawn.
    return pDC->StretchDIBits(nLeft, nTop, nRight - nLeft, nBottom - nTop, 0, 0, nWidth, nHeight, layout.bits,
                              nBitsSize, layout.info, nInfoSize, DIB_RGB_COLORS, SRCCOPY) > 0;
}

CRect CReportImageWin::PrintPage(CDC* pDC, std::int32_t nPage, const CRect& area)
{
    (void)area;
    // The place comes from the piece stored for this page, not from the area passed in; a page
    // without a piece draws nothing.
    const PagePiece* pPiece = GetPiece(nPage);
    if (pPiece == nullptr || pDC == nullptr)
        return {};
    // The piece's rectangle includes its right and bottom edges.
    DrawPicture(pDC, pPiece->rect.left, pPiece->rect.top, pPiece->rect.right + 1, pPiece->rect.bottom + 1);
    return GetPrinterRect(pDC);
}

void CReportImageWin::WriteText(CWideTextStream& stream) { (void)stream; }

void CReportImageWin::WriteECD(CEcdWriter& writer) { (void)writer; }

bool CReportImageWin::ChoosePictureFile()
{
    CReportImageData* pItem = GetImageItem();
    SFileSelectorPreset* pShared = GetFileSelectorPreset(kOpenPreset);
    if (pItem == nullptr || pShared == nullptr)
        return false;
    // The chooser gets a pointer to its preset, so it works on a copy and leaves the shared one as
    // it was.
    SFileSelectorPreset preset = *pShared;
    CFileSpec start;
    start.SetDirectoryPath(PictureFolder());
    start.SetFileName(CStr(u"*.EMF"));
    CFileSelector chooser(&preset, start, nullptr, 0, CStr(), this);
    chooser.AddFileType(kPictureFileKind);
    chooser.AddFileType(kBitmapFileKind);
    chooser.AddAllFilesFilter();
    chooser.DoModal();
    const CStr chosen = chooser.GetFirstSelectedFile();
    if (chooser.GetResult() != 0 || chosen.IsEmpty())
        return false;
    // The held reference is not touched here. Until a change notice reaches RespondToChange,
    // DrawPicture goes on playing the metafile it already holds.
    pItem->SetFile(chosen);
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
    TakeFocus();
    return true;
}

// ---------------------------------------------------------------------------
// Messages.

void CReportImageWin::OnPaint()
{
    CPaintDC dc(this);
    // The frame comes after the picture, which fills the whole client area and would cover it.
    DrawPicture(&dc, 0, 0, m_nLastWidth, m_nLastHeight);
    DrawFrame(&dc);
}

void CReportImageWin::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The picture is scaled to the client area, so a new size changes all of it and not just the
    // uncovered strip.
    if (cx != m_nLastWidth || cy != m_nLastHeight) {
        m_nLastWidth = cx;
        m_nLastHeight = cy;
        Invalidate(TRUE);
    }
}

void CReportImageWin::OnMouseMove(UINT flags, CPoint point)
{
    CWnd* pFocus = CWnd::GetFocus();
    if (pFocus == this || (pFocus != nullptr && IsChild(pFocus)))
        platform::SetCursor(platform::LoadCursor(IDC_ARROW));
    CWnd::OnMouseMove(flags, point);
}

void CReportImageWin::OnRButtonUp(UINT flags, CPoint point)
{
    ChoosePictureFile();
    CWnd::OnRButtonUp(flags, point);
}

void CReportImageWin::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // GetKeyState is negative while the key is down.
    if (key == VK_F9 && GetKeyState(VK_SHIFT) < 0)
        ChoosePictureFile();
    CWnd::OnKeyDown(key, repeat, flags);
}

void CReportImageWin::OnDestroy()
{
    ReleaseHeld();
    CWnd::OnDestroy();
}

LRESULT CReportImageWin::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // A message handled here does not go on to CWnd::WindowProc.
    if (HandleMessage(message, wParam, lParam, &result))
        return result;
    return CWnd::WindowProc(message, wParam, lParam);
}
