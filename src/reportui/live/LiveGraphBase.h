#pragma once
// CLiveGraphBase: the drawn view on which a running analysis shows its
// isotherms. It draws nothing itself: a private report model holds an x and
// a y column per curve (and per faded sub-curve), one graph item binds its
// curves to them, and an embedded report graph window paints the item. The
// base takes new points, captions and axis options, keeps the graph window
// fitted to the view and follows the user's grid-line settings; a derived
// view supplies its settings, options dialog and reload.
//
// Every live graph is on one global list (newest first) so that a change
// of the live-graph options reaches them all. User-interface thread only.
#include <cstdint>
#include <memory>

#include "core/Str.h"
#include "ui/ZVDrawView.h"

class CEventServer;
class CReportGraphData;
class CReportGraphWin;
class CReportModel;
class CRSGraphAxisData;
class CRSGraphCurveData;
struct zEvent;

class CLiveGraphBase : public CZVDrawView {
public:
    // The window message that the application posts to the main window when
    // the user changes the grid-line options.
    static constexpr std::uint32_t kGridOptionsMessage = 1324;
    // The factor sub-curves are faded by.
    static constexpr float kSubCurveFade = 0.5f;
    static constexpr std::int32_t kXAxisId = 1;
    static constexpr std::int32_t kYAxisId = 2;

    CLiveGraphBase(CWnd* pFrame, std::uint16_t nCurves, const CRect& rect);
    ~CLiveGraphBase() override;

    // The event source of the main frame, on which every live graph made
    // afterwards listens for the grid-options message (not owned; the
    // application installs it at start-up and removes it before the frame
    // goes).
    static void SetMainEvents(CEventServer* pEvents);
    // Calls OptionsChanged on every live graph.
    static void BroadcastOptionsChanged();

    void AddSubCurves();
    void SetCurvePoints(std::uint16_t nCurve, std::uint32_t nCount, const double* pX, const double* pY, bool bAppend);
    void SetSubCurvePoints(std::uint16_t nCurve, std::uint32_t nCount, const double* pX, const double* pY,
                           bool bAppend);
    void SetCurveCaption(std::uint16_t nCurve, const CStr& text);
    void SetXAxisCaption(const CStr& text);
    void SetYAxisCaption(const CStr& text);
    void SetXAxisLinear(bool bLinear);
    void SetYAxisLinear(bool bLinear);
    void SetXAxisReversed(bool bReversed);
    void SetYAxisReversed(bool bReversed);
    void SetUnit(std::int32_t nUnit);
    std::int32_t GetUnit() const { return m_nUnit; }
    // The settings section of the unit: "Unit %d".
    CStr SettingsSection() const;
    // Markers and visibility again, the item rectangles, then a redraw.
    void Refresh();
    // The item rectangles fitted to the view, then a new layout.
    void FitGraph();

    // The derived view's part; nothing here.
    virtual void OptionsChanged() {}
    virtual void EditOptions() {}
    virtual void LoadSettings() {}
    virtual void SaveSettings() {}
    virtual void Reload() {}

    std::uint16_t GetCurveCount() const { return m_nCurves; }
    CReportModel& GetModel() { return *m_pModel; }
    CReportGraphData& GetGraph() { return *m_pGraph; }
    CReportGraphWin& GetGraphWin() { return *m_pGraphWin; }
    CRSGraphCurveData* GetCurve(std::uint16_t nCurve) const;
    // How many times Refresh redrew the graph (for tests and diagnostics).
    int GetRefreshCount() const { return m_nRefreshes; }

    void Draw(CDC* pDC) override;
    void OnSizeChanged(UINT nType, int cx, int cy) override;

private:
    int OnGridOptionsChanged(zEvent* pEvt);
    void ApplyGrids();
    void PlaceItems();
    static void SetPoints(CRSGraphCurveData* pCurve, std::uint32_t nCount, const double* pX, const double* pY,
                          bool bAppend, CLiveGraphBase& graph);

    std::int32_t m_nUnit = 0;
    std::uint16_t m_nCurves = 0;
    std::unique_ptr<CReportModel> m_pModel;
    std::unique_ptr<CReportGraphWin> m_pGraphWin;
    std::unique_ptr<CReportGraphData> m_pGraph;
    CLiveGraphBase* m_pNext = nullptr;
    CEventServer* m_pEvents = nullptr;
    int m_nRefreshes = 0;
};
