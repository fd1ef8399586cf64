#pragma once
// CServiceTestAnalysisStateView: the page of a running (or finished)
// service test. The operator picks one of the test file's printed reports
// (control 2251); its view shows entry 0 in the upper pane and, for a
// report with two or more entries, entry 1 in the lower pane (entry lists
// 2253 and 2255 with their labels 2254 and 2256, pane hosts 2257 and 2258).
// The report views live in CScrResultBody and follow the recorded data, so
// the panes fill while records arrive.
//
// The boundary between the panes can be dragged: the band from b + 35 to
// b + 44 (b = (H - 70) x fraction, H the client height) takes the mouse; the
// fraction is kept within 0.1 to 0.9 and stored as "BodyPos" ("%f", always
// with a point) in the private settings.
//
// User-interface thread only.
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"
#include "ui/ZVDrawView.h"
#include "ui/ZVFormView.h"

class CScrRptView;
class CServiceTestAnalysisState;
class CZVComboBoxField;
class CZVListBoxField;
class CZVStaticField;

// The arithmetic of the two panes (plain, for the view and its tests).
struct SRunPaneLayout {
    static constexpr double kMin = 0.1;
    static constexpr double kMax = 0.9;
    // The fraction within 0.1 to 0.9.
    static double Clamp(double fraction);
    // "BodyPos" as stored (any text that is no number: 0.5), clamped.
    static double Parse(const CStr& text);
    // "%f" in the C locale.
    static CStr Format(double fraction);
    // Whether y lies in the boundary's band of a client height.
    static bool InBand(int nViewHeight, double fraction, int y);
    // The fraction after a drag to y in a client of height H.
    static double MoveTo(int y, int H, double fraction);
    // The hosts' rectangles for the panes' width and height (client height
    // - 60): the upper pane alone fills it.
    static void Place(int width, int height, double fraction, bool bTwoPanes, CRect& upper, CRect& lower);
};

// The drawn child that owns the panes' report views.
class CScrResultBody : public CZVDrawView {
public:
    explicit CScrResultBody(CWnd* pParent);
    ~CScrResultBody() override;
    void SetUpperPane(CScrRptView* pView);
    void SetLowerPane(CScrRptView* pView);
    void ClearPanes();
    // The pane views while their windows live (they go with the body's
    // window before the body).
    CScrRptView* GetUpperPane() const { return ::IsWindow(m_hUpper) ? m_pUpper : nullptr; }
    CScrRptView* GetLowerPane() const { return ::IsWindow(m_hLower) ? m_pLower : nullptr; }
    WORD GetEntryCount() const { return m_nEntries; }
    void SetEntryCount(WORD nCount) { m_nEntries = nCount; }
    // Passes the size to the pane views.
    void Resize(UINT nType, int cx, int cy);
    void Draw(CDC*) override {}

private:
    static void Drop(CScrRptView*& pView, HWND& hView);
    CScrRptView* m_pUpper = nullptr;
    CScrRptView* m_pLower = nullptr;
    HWND m_hUpper = nullptr;
    HWND m_hLower = nullptr;
    WORD m_nEntries = 0;
};

class CServiceTestAnalysisStateView : public CZVFormView {
public:
    static constexpr UINT IDD = 2250;
    enum : UINT {
        IDC_REPORT = 2251,
        IDC_UPPER_ENTRY = 2253,
        IDC_UPPER_LABEL = 2254,
        IDC_LOWER_ENTRY = 2255,
        IDC_LOWER_LABEL = 2256,
        IDC_UPPER_HOST = 2257,
        IDC_LOWER_HOST = 2258,
    };

    CServiceTestAnalysisStateView(CWnd* pFrame, CServiceTestAnalysisState* pState);
    ~CServiceTestAnalysisStateView() override;

    // Shows the chosen report (without a field: the first).
    int ShowReport(zEvent* pEvent);
    int ShowUpperEntry(zEvent* pEvent);
    int ShowLowerEntry(zEvent* pEvent);
    void CloseReportPanes();
    void LayoutPanes(int width, int height);
    void ForgetState() { m_pState = nullptr; }

    // The boundary drag.
    void OnViewMouseMove(UINT nFlags, CPoint point) override;
    void OnViewLButtonDown(UINT nFlags, CPoint point) override;
    void OnViewLButtonUp(UINT nFlags, CPoint point) override;
    void OnSize(UINT nType, int cx, int cy) override;

    double GetFraction() const { return m_fraction; }
    bool IsDragging() const { return m_bDragging; }
    bool IsInBand() const { return m_bInBand; }
    CScrResultBody* GetBody() const { return ::IsWindow(m_hBody) ? m_pBody : nullptr; }
    CZVComboBoxField* GetReportChoice() const { return m_pReport; }
    CZVListBoxField* GetUpperChoice() const { return m_pUpper; }
    CZVListBoxField* GetLowerChoice() const { return m_pLower; }
    CWnd* GetUpperHost() const { return m_pUpperHost; }
    CWnd* GetLowerHost() const { return m_pLowerHost; }
    const std::vector<WORD>& GetListedReports() const { return m_Listed; }

    // The stored boundary (the private settings' "BodyPos").
    static CStr ReadBodyPos();
    static void WriteBodyPos(const CStr& text);

private:
    void ShowChoice(CWnd* pChoice, CWnd* pLabel, bool bShow);
    void MoveBoundary(int y);

    CScrResultBody* m_pBody = nullptr;
    HWND m_hBody = nullptr;   // the body goes with its window, before the page
    double m_fraction = 0.5;
    CServiceTestAnalysisState* m_pState;
    CZVComboBoxField* m_pReport = nullptr;
    CZVListBoxField* m_pUpper = nullptr;
    CZVListBoxField* m_pLower = nullptr;
    CWnd* m_pUpperLabel = nullptr;
    CWnd* m_pLowerLabel = nullptr;
    CWnd* m_pUpperHost = nullptr;
    CWnd* m_pLowerHost = nullptr;
    int m_nViewHeight = 0;
    CPoint m_DragOrigin;
    CSize m_DragClient;
    bool m_bDragging = false;
    bool m_bInBand = false;
    std::vector<WORD> m_Listed;
};
