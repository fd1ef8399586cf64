#pragma once
// The view of the analysis wizard's run and review: a live graph of the
// isotherms collected so far, one curve per port (curve = port - 1), over
// the relative or absolute pressure, on a linear or logarithmic x axis,
// with the pressures corrected for thermal transpiration when the user
// asks and the samples allow it.
//
// The graph keeps three options per unit in the program's settings file,
// section "Unit %d":
//   "LiveGraphThermTrans"  integer, 0 when missing; read and written only
//                          while the samples offer the correction;
//   "LiveGraphPressMode"   "Relative" (the default) or "Absolute": equal to
//                          "Relative" in any case is relative, anything
//                          else absolute (read as up to 16 characters);
//   "LiveGraphPressScale"  "Linear" (the default) or "Logarithmic": equal to
//                          "Linear" in any case is linear, anything else
//                          logarithmic.
// Its options dialog (template 12800) edits copies of the three and applies
// them on OK.
//
// User-interface thread only.
#include <memory>
#include <vector>

#include "collecteddata/GasAdsCollectedData.h"
#include "core/BaseUnits.h"
#include "reportui/live/LiveGraphBase.h"
#include "ui/ZVView.h"
#include "ui/statemachine/AnalysisStateInterface.h"

class CDialog;
class CGasAdsSample;
class CGasReviewState;
class CLiveGraphStatusView;
class CWizardHeader;
class CWizzardView;

class CGasAnalysisStateGraphView : public CLiveGraphBase,
                                   public ICollectedDataObserver,
                                   public CBaseUnitsNotify,
                                   public CRunGraphView {
public:
    enum ELiveGraphPressMode : std::int32_t { PRESS_ABSOLUTE = 0, PRESS_RELATIVE = 1 };
    enum ELiveGraphPressScale : std::int32_t { SCALE_LINEAR = 0, SCALE_LOGARITHMIC = 1 };
    enum : UINT {
        IDS_X_RELATIVE = 6700,
        IDS_X_ABSOLUTE = 20701,
        IDS_Y_QUANTITY = 6702,
        IDS_PORT_CURVE = 8601,
        IDD_OPTIONS = 12800,
        IDC_THERM_TRANS = 12801,
        IDC_ABSOLUTE = 12802,
        IDC_RELATIVE = 12803,
        IDC_LINEAR = 12804,
        IDC_LOGARITHMIC = 12805,
    };
    // The flag of a sample's part map that offers the correction, and the
    // one that names the curves by port.
    static constexpr LONG kTransFlag = 1041;
    static constexpr LONG kPortFlag = 1058;
    // What a dialog ended by the graph's going returns.
    static constexpr int kEndedByGraph = 8;

    // The pressure mode a new graph starts with: the program's live-graph
    // option (runlink/LiveGraphOptions.h) unless another source is set.
    using PressModeSource = int (*)();
    static void SetPressModeSource(PressModeSource pSource);

    CGasAnalysisStateGraphView(CWnd* pParent, CGasReviewState* pState, const CRect& rect);
    ~CGasAnalysisStateGraphView() override;

    // ---- the live graph's operations ----------------------------------------------------------------
    void OptionsChanged() override { RebuildCurves(); }
    void EditOptions() override;
    void LoadSettings() override { ReadSettings(); }
    void SaveSettings() override { WriteSettings(); }
    void Reload() override { RebuildCurves(); }
    // The run header's graph button.
    void SetUnitNumber(int nUnit) override { SetUnit(nUnit); }

    void ReadSettings();
    void WriteSettings();
    void RebuildCurves();
    void OnCollectedDataChanged(CGasAdsCollectedData& data) override;
    void OnUnitChanged(CUnitsType type, short nUnit) override;

    // The texts of the stored options.
    static ELiveGraphPressMode ParsePressMode(const CStr& strText);
    static ELiveGraphPressScale ParsePressScale(const CStr& strText);

    // The options, applied as the dialog's OK does: the caption follows a
    // changed pressure mode, the curves are built again.
    void ApplyOptions(WORD bThermTrans, std::int32_t nMode, std::int32_t nScale);
    bool IsThermTransOffered() const { return m_bThermTransOffered != 0; }
    WORD GetThermTrans() const { return m_bThermTrans; }
    ELiveGraphPressMode GetPressMode() const { return m_ePressMode; }
    ELiveGraphPressScale GetPressScale() const { return m_ePressScale; }
    // The x-axis caption for the pressure mode.
    CStr XCaption() const;
    const CStr& GetXCaption() const { return m_strXCaption; }
    CDialog* GetOptionsDialog() const { return m_pOptions; }

private:
    void BuildCurve(const CGasAdsSample& sample);
    void Unregister();

    CGasReviewState* m_pState;
    BYTE m_bThermTransOffered = 1;
    ELiveGraphPressMode m_ePressMode = PRESS_RELATIVE;
    ELiveGraphPressScale m_ePressScale = SCALE_LINEAR;
    WORD m_bThermTrans = 0;
    CDialog* m_pOptions = nullptr;
    CStr m_strXCaption;
    // The samples whose collected data the graph observes (kept alive while
    // it does).
    std::vector<std::shared_ptr<CGasAdsSample>> m_Observed;
};

// The state view: the graph with, while the analysis runs, the strip of the
// ports' latest messages underneath (the whole width, its preferred height).
class CGasAnalysisStateView : public CZVView {
public:
    CGasAnalysisStateView(CWizzardView* pHost, CGasReviewState* pState);
    ~CGasAnalysisStateView() override;
    void OnSize(UINT nType, int cx, int cy) override;
    bool CanTakeFocus() override { return false; }

    CGasAnalysisStateGraphView* GetGraph() const { return m_pGraph; }
    CGasReviewState* GetState() const { return m_pState; }
    // The strip of each port's latest message under the graph of a running
    // analysis (null in the review).
    CLiveGraphStatusView* GetStatusStrip() const { return m_pStatus; }

private:
    int StripHeight() const;

    CGasReviewState* m_pState;
    CGasAnalysisStateGraphView* m_pGraph = nullptr;
    CLiveGraphStatusView* m_pStatus = nullptr;   // a child window of the view
    // The run header whose graph button opens the graph's options.
    CWizardHeader* m_pHeader = nullptr;
    HWND m_hHeader = nullptr;
};

// Installs the refresh of every open live graph when the program's
// live-graph options change.
void InstallAnalysisStateViews();
