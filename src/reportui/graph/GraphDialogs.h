#pragma once
// The option dialogs of a report graph: an axis (template 205), a curve
// (204), the title (206, shared with the table title) and the legend (203).
// Each is filled from the graph item's record and writes it back only on
// OK. No Qt here.
#include <cstdint>

#include "core/Str.h"
#include "platform/ui/Dialog.h"
#include "reports/model/ReportFont.h"
#include "reportui/ReportTableDialogs.h"

class CRSGraphAxisData;
class CRSGraphCurveData;
class CRSGraphLegendData;
class CReportTextData;

class CRSGraphAxisDlg : public CDialog {
public:
    enum : UINT {
        IDD = 205,
        IDC_CAPTION = 1513,
        IDC_LINEAR = 1502,
        IDC_LOG = 1503,
        IDC_AUTO_MAX = 1528,
        IDC_AUTO_MIN = 1531,
        IDC_MAX = 1529,
        IDC_MIN = 1532,
        IDC_REVERSED = 1527,
        IDC_MAJOR_GRID = 1525,
        IDC_MINOR_GRID = 1526,
        IDC_CAPTION_FONT = 1523,
        IDC_LABEL_FONT = 1524,
    };
    explicit CRSGraphAxisDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    CStr m_caption;
    int m_nScale = 0;   // 0 linear, 1 logarithmic
    bool m_bAutoMax = true;
    bool m_bAutoMin = true;
    double m_dMax = 1;
    double m_dMin = 0;
    bool m_bReversed = false;
    int m_nMajorGrid = 0;
    int m_nMinorGrid = 0;
    ReportFont m_captionFont;
    ReportFont m_labelFont;

private:
    void EnableRange();
};

class CRSGraphCurveDlg : public CDialog {
public:
    enum : UINT {
        IDD = 204,
        IDC_CAPTION = 1509,
        IDC_DRAW_MODE = 1510,
        IDC_MARKER = 1511,
        IDC_SMOOTHING = 1512,
        IDC_PEN_STYLE = 1522,
        IDC_HATCH = 1521,
        IDC_LABEL_POSITION = 1514,
        IDC_WIDTH = 1518,
        IDC_DEFAULT_WIDTH = 1516,
        IDC_DEFAULT_HATCH = 1520,
        IDC_LINE_COLOUR = 1515,
        IDC_FILL_COLOUR = 1519,
        // Labels that follow their controls.
        IDC_MARKER_LABEL = 1539,
        IDC_SMOOTHING_LABEL = 1540,
        IDC_PEN_LABEL = 1541,
        IDC_HATCH_LABEL = 1542,
        IDC_POSITION_LABEL = 1543,
        IDC_WIDTH_LABEL = 1517,
    };
    explicit CRSGraphCurveDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    // Hatch and pen style and their list positions.
    static int HatchToIndex(std::int32_t nHatch);
    static std::int32_t IndexToHatch(int nIndex);
    static int PenToIndex(std::int32_t nStyle) { return nStyle >= 1 && nStyle <= 4 ? nStyle : 0; }

    CStr m_caption;
    int m_nDrawMode = 1;
    int m_nMarker = 0;
    int m_nSmoothing = 0;
    int m_nLabelPosition = 4;
    COLORREF m_lineColour = 0;
    int m_nPenIndex = 0;
    COLORREF m_fillColour = 0;
    int m_nHatchIndex = 0;
    bool m_bHasLabels = false;
    bool m_bDefaultHatch = false;
    bool m_bDefaultWidth = false;
    int m_nWidth = 1;

private:
    void EnableControls();
    void Enable(UINT id, bool bOn);
};

// The title dialog (template 206) is the table's title dialog.
using CRSGraphTitleDlg = CRSTableTitleDlg;

class CRSGraphLegendDlg : public CDialog {
public:
    enum : UINT { IDD = 203, IDC_PLACEMENT = 1501, IDC_FONT = 1530 };
    static constexpr int kPlacements = 8;
    explicit CRSGraphLegendDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    int m_nPlacement = 0;
    ReportFont m_font;
};
