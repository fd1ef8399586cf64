#pragma once
// CDGXStatusView: the status window of one networked degas unit. Six port
// rows, each with the port's message line and state line and its Check,
// Skip and Cancel buttons, kept by CDGXStatusRows from the unit's
// operation-status source; the view only draws the rows and places the
// buttons. Drawing goes to an off-screen bitmap copied in one step, and
// invalidation never erases, so the rows do not flicker at the unit's
// status rate.
//
// Minimum (and preferred) size: 114 average character widths by 18 line
// heights + 2 pixels of the heavy dialog font; a smaller window keeps the
// drawing at the minimum and the buttons anchored at 45, 30 and 15
// character widths from the right edge of the drawing.
//
// The view is a child window that deletes itself when its window goes
// (made with new). User-interface thread.
#include <array>
#include <memory>

#include "degas/unit/DGXStatusRows.h"
#include "ui/ZVDrawView.h"

class CComDGXOpFE;
class COperDGXSrc;
class CZVButtonField;
struct zEvent;

class CDGXStatusView : public CZVDrawView {
public:
    // The rows attach to the source (which replays every port at once); the
    // buttons send on the channel. The asker answers the Cancel and Skip
    // questions (the program's Yes/No question when empty).
    CDGXStatusView(CWnd* pFrame, const CRect& rect, CComDGXOpFE* pChannel, COperDGXSrc* pSource,
                   COLORREF textColour, COLORREF background, CDGXStatusRows::Asker asker = {});
    ~CDGXStatusView() override;

    static int GetMinWidth();
    static int GetMinHeight();
    int GetPreferredWidth() override { return GetMinWidth(); }
    int GetPreferredHeight() override { return GetMinHeight(); }

    CDGXStatusRows& GetRows() { return *m_pRows; }
    const SDGXStatusLayout& GetLayout() const { return m_Layout; }
    CZVButtonField* GetButton(int nId) const;
    // The rows as a screen reader reads them (the view's description), one
    // line per port: "<port>: Status: <state>; Message: <message>".
    CStr GetShownText() const;

    void Draw(CDC* pDC) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSizeChanged(UINT nType, int cx, int cy) override;

private:
    int OnButton(zEvent* pEvt);
    void ApplyButtons(int nPort);

    std::unique_ptr<CDGXStatusRows> m_pRows;
    COLORREF m_textColour;
    SDGXStatusLayout m_Layout;
    std::array<CZVButtonField*, kDegasPortsKex> m_Cancel{};
    std::array<CZVButtonField*, kDegasPortsKex> m_Skip{};
    std::array<CZVButtonField*, kDegasPortsKex> m_Check{};
};
