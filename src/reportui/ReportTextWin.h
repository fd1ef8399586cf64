#pragma once
// CReportTextWin: the item window of a text item (item kind 0). A rich-edit
// control shows the item's text: RTF as stored, or plain text in the item's
// font; the item's alignment bits set the paragraph alignment of the whole
// text and its option bits the control's options. The window prints the
// item's pieces into printer pages and writes the text as the control shows
// it.
//
// A plain text shows in the item's font and alignment after every change
// notice. An RTF text shows with its own formats; only the notice of a new
// alignment or font of the item (from the menu or the program) applies them
// to the whole text, which is then stored back into the item.
//
// The user's edits are kept: when the control loses the focus (or goes)
// after an edit, its contents are stored into the item as RTF with the
// plain-text flag cleared, so that the next change notice shows them again.
//
// An interactive text item offers a context menu (menu 209) on the right
// button and on Shift+F9 (at the window's origin): alignment left,
// centre and right (34009 to 34011), the font (34012) and a copy of the text
// (34013).
// No Qt here.
#include <cstdint>

#include "reportui/ReportDataItemViewBase.h"
#include "reportui/RptRichEditCtrl.h"

class CMenu;
class CReportTextData;

class CReportTextNotify {
public:
    virtual ~CReportTextNotify() = default;
    virtual void OnTextChanged() = 0;
    virtual void OnFontChanged() = 0;
    virtual void OnAlignmentChanged() = 0;
    virtual void OnOptionsChanged() = 0;
};

class CReportTextWin : public CRptRichEditCtrl, public CReportTextNotify, public CReportDataItemViewBase {
public:
    enum : UINT {
        kMenuId = 209,
        ID_TEXT_ALIGN_LEFT = 34009,
        ID_TEXT_ALIGN_CENTER = 34010,
        ID_TEXT_ALIGN_RIGHT = 34011,
        ID_TEXT_FONT = 34012,
        ID_TEXT_COPY = 34013,
    };

    CReportTextWin();
    ~CReportTextWin() override;

    CWnd* GetWnd() override { return this; }
    // The linked text item; none once it has gone.
    CReportTextData* GetTextItem() const;

    // Item-window operations.
    bool CreateWindow(CReportDataItemBase* pItem, CWnd* pParent) override;
    void RespondToChange(std::int32_t nCode) override;
    void OnRectChanged() override;
    void OnMoved() override;
    void OnResized() override;
    void FitToContent() override;
    CRect PrintPage(CDC* pDC, std::int32_t nPage, const CRect& area) override;
    void WriteText(CWideTextStream& stream) override;
    void WriteECD(CEcdWriter& writer) override;

    // CReportTextNotify.
    void OnTextChanged() override;
    void OnFontChanged() override;
    void OnAlignmentChanged() override;
    void OnOptionsChanged() override;

    // Where the piece of a page is printed: the piece moved down by
    // printer pixels per inch x 4 / screen pixels per inch (vertically);
    // empty when the item has no piece there.
    CRect GetPrintedRect(CDC* pDC, std::int32_t nPage);

    // Stores the control's contents into the item as RTF when the user
    // changed them since they were last shown or stored.
    void StoreEdits();

    // The context menu: loaded into the object (false when the resource is
    // missing) and shown at a client point.
    bool LoadContextMenu(CMenu& menu) const;
    void ShowContextMenu(CPoint point);
    // Runs command 34009 to 34013; false for any other id.
    bool RunCommand(UINT nID);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnDestroy() override;

private:
    bool m_bStoring = false;
};
