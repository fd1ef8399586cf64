#pragma once
// CRptTabCtrl: the tab control of report views, one tab per shown report
// carrying its title and its page (or none). It has its own member of the
// report windows' focus ring, and tells its notification interface of every
// change of the selected tab, by the user or by the program.
//
// Tabs carry a 32-bit value (a report view's page, or any number the owner
// chooses). Tab moves the focus along the report windows' focus ring (Shift
// backwards; not with Ctrl), and every key press, with Alt or without, is
// also posted to the report system window while one is registered and
// exists. It writes in 8-point MS Sans Serif.
// No Qt here.
#include <cstdint>

#include "core/Str.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gdi.h"
#include "reportui/FocusItem.h"

class CReportTypeData;

class CRptTabCtrlNotify {
public:
    virtual ~CRptTabCtrlNotify();
    // The selected tab changed.
    virtual void OnTabSelChange() = 0;
    virtual void OnTabKey(UINT) {}
    virtual void OnTabFocus() {}
};

class CRptTabCtrl : public CTabCtrl {
public:
    // Appends rather than inserts at this position or beyond.
    static constexpr int kAppend = 255;

    CRptTabCtrl();
    ~CRptTabCtrl() override;

    void SetNotify(CRptTabCtrlNotify* pNotify) { m_pNotify = pNotify; }
    // The index of the tab carrying the report, -1 when none does.
    int FindTab(const CReportTypeData* pReport) const;
    // Inserts a tab; a position below 0 or not below the tab count appends.
    int InsertTab(const CStr& title, int nPosition, CReportTypeData* pReport);
    int InsertTab(const CStr& title, int nPosition, std::int32_t nValue);
    void DeleteAllTabs();
    // Selects the tab and notifies. A position past the last tab selects
    // the last one, a negative one the first; without tabs nothing is
    // selected and nobody is told.
    void SelectTab(int nIndex);
    // The first tab carrying the value, -1 when none does.
    int FindTabByValue(std::int32_t nValue) const;
    // False (the selection unchanged) when no tab carries the value.
    bool SelectTabByValue(std::int32_t nValue);
    // The value of the tab with the focus; false when no tab has it.
    bool GetFocusedTabValue(std::int32_t& nValue) const;
    void ClearNotify() { m_pNotify = nullptr; }
    // Selects the report's tab and answers true; false when it has none.
    bool SelectTabByReport(const CReportTypeData* pReport);
    // The report of the selected tab; none when it carries none.
    CReportTypeData* GetCurrentReport() const;
    CReportTypeData* GetTabReport(int nIndex) const;
    // The page area: where the owner places the shown page, below the tab
    // row and inside the control's frame (laid out at every resize, and
    // again when asked for).
    CRect GetDisplayRect() const;
    // The height of the tab row: kDefaultTabHeight until the first layout
    // with a tab, then the first tab's height less one, measured once.
    int GetTabHeight() const { return m_nTabHeight; }
    bool IsTabHeightMeasured() const { return m_bMeasured; }
    static constexpr int kDefaultTabHeight = 21;
    static constexpr const char16_t* kWindowText = u"Report Tab Control";
    static constexpr const char16_t* kFontFace = u"MS Sans Serif";
    static constexpr int kFontPoints = 8;
    CFont* GetTabFont() { return &m_font; }

    class CTabFocus : public CFocusItem {
    public:
        explicit CTabFocus(CRptTabCtrl& owner) : m_owner(owner) {}
        bool CanFocus() const override { return m_owner.GetSafeHwnd() != nullptr; }
        // Also gives the control the window focus unless it has it.
        void TakeFocus() override;

    private:
        CRptTabCtrl& m_owner;
    };
    CFocusItem& GetFocusItem() { return m_focus; }

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    // Tab on the control walks the focus ring before a dialog moves the
    // focus by its own order.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    // System-key presses (with Alt) go to the report system window too.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // The window text and the tab font.
    int OnCreate() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void Notify();
    void Layout() const;
    void PostToReportSystem(UINT message, WPARAM wParam, LPARAM lParam) const;

    CFont m_font;
    mutable CRect m_rcPage;
    mutable int m_nTabHeight = kDefaultTabHeight;
    mutable bool m_bMeasured = false;

    CRptTabCtrlNotify* m_pNotify = nullptr;
    CTabFocus m_focus;
};

// The report system window that the report tab controls post their keys
// to (none: nothing is posted). The window registers itself when it is
// created and clears the registration when it is destroyed.
void SetReportSystemWindow(HWND hWnd);
HWND GetReportSystemWindow();
