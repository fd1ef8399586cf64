#pragma once
// CRSysSplitterWnd: the two panes of the report shown in a report view, one
// above the other: the header (a report window of mode 0) and the body (mode
// 1), with a 5-pixel bar between them that the user drags. The share of the
// height the header gets is kept as "SplitLoc" in section [Settings] of
// "rptsys.ini" beside the program's settings file: read when a splitter is
// made, written (with four decimals, always with a decimal point) when a drag
// ends, so every report shown later opens with the last share.
// No Qt here.
#include <memory>
#include <string>

#include "core/Str.h"
#include "platform/ui/Wnd.h"

class CFocusItem;
class CReportTypeData;
class CReportTypeWin;

class CRSysSplitterWnd : public CWnd {
public:
    static constexpr UINT kControlId = 21400;
    static constexpr int kBarHeight = 5;

    CRSysSplitterWnd();
    ~CRSysSplitterWnd() override;

    // Reads the share and creates the window in the view; false on failure.
    BOOL Create(CWnd* pView);
    // Makes the two panes for the report (none: two empty panes).
    void SetReport(CReportTypeData* pReport);
    CReportTypeData* GetShownReport() const;
    void LayoutPanes();
    void AttachFocusRing(CFocusItem* pMember);

    CReportTypeWin* GetUpperPane() const { return m_pUpper.get(); }
    CReportTypeWin* GetLowerPane() const { return m_pLower.get(); }
    double GetFraction() const { return m_dFraction; }
    // The top of the bar.
    int GetBarTop() const;

    // "rptsys.ini" in the folder of the program's settings file.
    static std::u16string GetSettingsPath();
    static double ReadFraction();
    static bool WriteFraction(double dFraction);
    // The text a share is stored as ("%.4f" with a decimal point).
    static std::u16string FormatFraction(double dFraction);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    // The wheel turned over the panes goes to the frame, which scrolls the
    // pane under the pointer, and no further.
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;

private:
    void DestroyPanes();

    double m_dFraction = 0.2;
    int m_nWidth = 1;
    int m_nHeight = kBarHeight;
    bool m_bDragging = false;
    CPoint m_dragStart;
    std::unique_ptr<CReportTypeWin> m_pUpper;
    std::unique_ptr<CReportTypeWin> m_pLower;
};
