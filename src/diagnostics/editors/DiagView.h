#pragma once
// CDiagViewBase: the diagnostic counters of one unit's record as a row of
// white rounded boxes on dark grey, each drawn by its counter, laid out in
// reading order with 15 pixels between them and wrapped at the client
// width. A right click on a box opens its counter's menu, whose command
// resets the counter. The view follows every change of the record and of
// the display units. Painting is double-buffered.
//
// The analyzer's and the degas unit's diagnostics windows derive from it
// and give their preferred size and their record.
#include <memory>
#include <vector>

#include "core/BaseUnits.h"
#include "diagnostics/DiagData.h"
#include "ui/ZVDrawView.h"

class CDiagViewBase : public CZVDrawView, public CDiagData::CObserver, public CBaseUnitsNotify {
public:
    static constexpr COLORREF kBackground = RGB(105, 105, 105);
    static constexpr int kGap = 15;

    // Registers with the record, which has it painted at once.
    CDiagViewBase(CWnd* pFrame, const CRect& rect, COLORREF background, std::shared_ptr<CDiagData> pData);
    ~CDiagViewBase() override;

    // The boxes of counters of the sizes in a client area of the width.
    static std::vector<CRect> LayoutBoxes(int nClientWidth, const std::vector<CSize>& sizes);
    // The boxes of the record's counters in the view's client area.
    std::vector<CRect> GetBoxes();
    // The counter whose box holds the client point; -1 for none.
    int HitTest(CPoint point);

    void OnDiagChanged() override;
    void OnUnitChanged(CUnitsType type, short nUnit) override;
    void OnUnitsApplied() override;

    void Draw(CDC* pDC) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void FocusActiveField() override;

    const std::shared_ptr<CDiagData>& GetData() const { return m_data; }

protected:
    std::shared_ptr<CDiagData> m_data;
};
