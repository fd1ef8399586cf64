#pragma once
// The option editors of the isotherm report: IsothermEditor, the options
// page of the report type (form 11050), chooses the outputs, branches,
// table columns and quantity basis, and its five buttons open one
// plot-options editor per plot (forms 11051 to 11055) in child frames of
// the page's container. A plot-options editor edits the line, marker and
// automatic-range flags and the axis limits of its plot; the overlay flag
// of all five plots is edited on the options page alone.
//
// Every editor takes a snapshot of what it edits before it builds its
// fields, so that a revert returns to the state the editor opened with.
#include <array>

#include "core/FileSpec.h"
#include "platform/Types.h"
#include "ui/Editor.h"

class CContainer;
class CIsoPlotData;
class CIsothermReportType;
class CWnd;
class CZVButtonField;
class CZVCheckField;
template <class T>
class CZVNumericEditField;
class Hub;
struct zEvent;

enum : UINT {
    IDD_ISOTHERM_OPTIONS = 11050,
    IDD_LINEAR_PLOT_OPTIONS = 11051,
    IDD_LOG_PLOT_OPTIONS = 11052,
    IDD_ABS_LINEAR_PLOT_OPTIONS = 11053,
    IDD_ABS_LOG_PLOT_OPTIONS = 11054,
    IDD_PRESS_COMP_PLOT_OPTIONS = 11055,
    IDC_ISO_TABULAR = 11016,
    IDC_ISO_LINEAR = 11014,
    IDC_ISO_LOG = 11310,
    IDC_ISO_LINEAR_ABS = 11311,
    IDC_ISO_LOG_ABS = 11312,
    IDC_ISO_PRESS_COMP = 11313,
    IDC_ISO_ADSORPTION = 11200,
    IDC_ISO_DESORPTION = 11201,
    IDC_ISO_OVERLAYS = 11202,
    IDC_ISO_ELAPSED = 11203,
    IDC_ISO_INTERVAL = 11204,
    IDC_ISO_WEIGHT = 11205,
    IDC_ISO_PER_GRAM = 11330,
    IDC_ISO_PER_ENTERED_AREA = 11332,
    IDC_ISO_AREA = 11325,
    IDC_ISO_AREA_LABEL = 11326,
    IDC_ISO_PLOT_BUTTON = 11300,   // 11300 to 11304, one per plot
};

class IsothermEditor : public CZVIEditor {
public:
    static constexpr int kPlots = 5;

    // The options page of the type inside the parent (a container frame or
    // any window).
    IsothermEditor(CIsothermReportType* pType, CWnd* pParent);
    ~IsothermEditor() override;

    // Restores the snapshot taken when the page opened (nothing without
    // one) and shows every field again.
    void RefreshFromInterface() override;

    // Branch and overlay checks only while a plot is chosen; each plot's
    // button only while its plot is chosen.
    void UpdateEnabling();
    // Opens plot k's options (0 linear, 1 logarithmic, 2 linear absolute, 3
    // logarithmic absolute, 4 pressure composition) in a child frame of the
    // page's container, or shows the frame already open for it; the child
    // frame's index, or -1.
    int OpenPlotOptions(int k);

    int OnPlotClicked(zEvent* pEvt);
    int OnOverlayClicked(zEvent* pEvt);
    int OnPlotButton(zEvent* pEvt);

    CIsothermReportType* GetReportType() const { return m_pType; }

private:
    CIsothermReportType* m_pType;
    CFileSpec m_FileSpec;
    std::array<CZVCheckField*, kPlots> m_pPlotChecks{};
    std::array<CZVButtonField*, kPlots> m_pButtons{};
    std::array<CZVCheckField*, 2> m_pBranchChecks{};
    CZVCheckField* m_pOverlay = nullptr;
};

// The quantity whose active display unit a limit field shows.
enum EPlotUnits : int { PLOT_UNITS_NONE, PLOT_UNITS_RELATIVE, PLOT_UNITS_PRESSURE, PLOT_UNITS_AMOUNT };

// What tells the five plot-options editors apart (limits in stored units).
struct SPlotOptionsLayout {
    UINT nTemplateId;
    std::array<UINT, 4> checks;   // select flags 0, 1, 2 and 3
    UINT nXFrom, nXFromLabel, nXTo, nXToUnit;
    int nXWidth, nXDecimals;
    EPlotUnits nXUnits;
    double dXLower, dXUpper;
    UINT nYFrom, nYFromLabel, nYTo, nYToUnit;
    int nYWidth, nYDecimals;
    EPlotUnits nYUnits;
    double dYLower, dYUpper;   // both 0: plus or minus the quantity's limit
};

class CPlotOptionsEditor : public CZVIEditor {
public:
    CPlotOptionsEditor(const SPlotOptionsLayout& layout, CIsoPlotData* pOptions, CWnd* pParent, Hub* pHub,
                       const CFileSpec* pFileSpec);
    ~CPlotOptionsEditor() override;

    const SPlotOptionsLayout& GetLayout() const { return m_Layout; }
    CIsoPlotData* GetOptions() const { return m_pOptions; }
    // 0 x from, 1 x to, 2 y from, 3 y to.
    CZVNumericEditField<double>* GetLimitField(int i) const { return m_pLimits[static_cast<std::size_t>(i & 3)]; }

private:
    SPlotOptionsLayout m_Layout;
    CIsoPlotData* m_pOptions;
    std::array<CZVNumericEditField<double>*, 4> m_pLimits{};
};

class CLinearPlotOptionsEditor : public CPlotOptionsEditor {
public:
    CLinearPlotOptionsEditor(CIsoPlotData* pOptions, CWnd* pParent, Hub* pHub = nullptr,
                             const CFileSpec* pFileSpec = nullptr);
};
class CLogPlotOptionsEditor : public CPlotOptionsEditor {
public:
    CLogPlotOptionsEditor(CIsoPlotData* pOptions, CWnd* pParent, Hub* pHub = nullptr,
                          const CFileSpec* pFileSpec = nullptr);
};
class CAbsLinearPlotOptionsEditor : public CPlotOptionsEditor {
public:
    CAbsLinearPlotOptionsEditor(CIsoPlotData* pOptions, CWnd* pParent, Hub* pHub = nullptr,
                                const CFileSpec* pFileSpec = nullptr);
};
class CAbsLogPlotOptionsEditor : public CPlotOptionsEditor {
public:
    CAbsLogPlotOptionsEditor(CIsoPlotData* pOptions, CWnd* pParent, Hub* pHub = nullptr,
                             const CFileSpec* pFileSpec = nullptr);
};
class CPressCompPlotOptionsEditor : public CPlotOptionsEditor {
public:
    CPressCompPlotOptionsEditor(CIsoPlotData* pOptions, CWnd* pParent, Hub* pHub = nullptr,
                                const CFileSpec* pFileSpec = nullptr);
};

// The layout of plot k's editor (0 to 4, as OpenPlotOptions).
const SPlotOptionsLayout& GetPlotOptionsLayout(int k);
// Plot k's options editor on the options inside the parent.
CPlotOptionsEditor* CreatePlotOptionsEditor(int k, CIsoPlotData* pOptions, CWnd* pParent, Hub* pHub,
                                            const CFileSpec* pFileSpec);
