#pragma once
// CReportImageWin: the item window of a picture item (item kind 3). It
// draws the item's picture scaled into its client area and into the item's
// pieces of printed pages: a picture file through the program's metafile
// cache, a bitmap (embedded or from a bitmap file) as a device-independent
// bitmap. The right button and Shift+F9 let the user choose another picture
// file for the item.
//
// The window holds one reference in the metafile cache from its first
// drawing of a picture file until the next change notice of the item (or
// its end), so that a file named anew is loaded at the next drawing and two
// windows on one file share one cache entry. A missing or unreadable file
// draws nothing.
// No Qt here.
#include <cstdint>

#include "core/Str.h"
#include "platform/ui/Wnd.h"
#include "reportui/ReportDataItemViewBase.h"

class CReportImageData;

class CReportImageWin : public CWnd, public CReportDataItemViewBase {
public:
    CReportImageWin();
    ~CReportImageWin() override;

    CWnd* GetWnd() override { return this; }
    // The linked picture item; none once it has gone.
    CReportImageData* GetImageItem() const;

    // Item-window operations.
    bool CreateWindow(CReportDataItemBase* pItem, CWnd* pParent) override;
    void RespondToChange(std::int32_t nCode) override;
    void Redraw() override;
    void OnRectChanged() override;
    void OnMoved() override;
    void OnResized() override;
    CRect PrintPage(CDC* pDC, std::int32_t nPage, const CRect& area) override;
    void WriteText(CWideTextStream& stream) override;
    void WriteECD(CEcdWriter& writer) override;

    // Draws the item's picture into the rectangle (right and bottom
    // excluded); false when nothing was drawn.
    bool DrawPicture(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom);
    // Lets the user choose a picture file ("*.EMF" in the program's folder
    // first, then bitmaps or any file); a chosen file becomes the item's.
    // True when the user chose one.
    bool ChoosePictureFile();

    // The file for which the window holds a metafile cache reference
    // (empty when it holds none).
    const CStr& GetHeldFile() const { return m_strHeldFile; }
    bool HoldsPicture() const { return m_bHolds; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnDestroy() override;

private:
    void ReleaseHeld();

    CStr m_strHeldFile;
    bool m_bHolds = false;
    int m_nLastWidth = 0;
    int m_nLastHeight = 0;
};
