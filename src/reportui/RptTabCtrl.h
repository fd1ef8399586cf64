#pragma once
// CRptTabCtrl: the tab control of report views, one tab per shown report
// carrying its title and its page (or none). It has its own member of the
// report windows' focus ring, and tells its notification interface of every
// change of the selected tab, by the user or by the program.
//
// This is the smallest control the report views need: its own keys (the
// arrow and Tab keys that walk the focus ring from the tab row) are not
// handled here yet.
// No Qt here.
#include "core/Str.h"
#include "platform/ui/Controls.h"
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
    void DeleteAllTabs();
    // Selects the tab (the index limited to the tabs) and notifies.
    void SelectTab(int nIndex);
    // Selects the report's tab and answers true; false when it has none.
    bool SelectTabByReport(const CReportTypeData* pReport);
    // The report of the selected tab; none when it carries none.
    CReportTypeData* GetCurrentReport() const;
    CReportTypeData* GetTabReport(int nIndex) const;
    // The client area below the tab row, inset by the frame's width and
    // height.
    CRect GetDisplayRect() const;

    class CTabFocus : public CFocusItem {
    public:
        explicit CTabFocus(CRptTabCtrl& owner) : m_owner(owner) {}
        bool CanFocus() const override { return m_owner.GetSafeHwnd() != nullptr; }

    private:
        CRptTabCtrl& m_owner;
    };
    CFocusItem& GetFocusItem() { return m_focus; }

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void Notify();

    CRptTabCtrlNotify* m_pNotify = nullptr;
    CTabFocus m_focus;
};
