#pragma once
// CGasAdsStatusView: the drawn view that shows, for each sample port of an
// analyzer, what the analyzer is doing right now: the sample, the phase as a
// row of progress cells, the progress counter, pressure, relative pressure,
// quantity adsorbed, saturation pressure, elapsed time and the latest
// instrument message.
//
// Rules the view keeps:
//  1. Texts are formatted when a value arrives and again, for every port,
//     after a change of the display units; painting only draws the texts.
//  2. A value that arrived marked not valid has an empty text, and keeps it
//     across a change of units.
//  3. A notification for a port without a record is dropped.
//  4. Painting goes to an off-screen bitmap that is copied to the window in
//     one block, and invalidation never erases, so the view does not flicker
//     at the analyzer's status rate.
//  5. The text metrics (average character width W, line height H) come from
//     the heavy dialog font and are measured once for the program.
//
// The full, last-point and live-graph status views derive from it and
// differ in their drawing steps, top margin and size wishes. The view is a
// child window that deletes itself when its window goes (made with new).
#include <array>
#include <memory>
#include <vector>

#include "core/BaseUnits.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "ui/ZVDrawView.h"

class CInstConfigBase;

class CGasAdsStatusView : public CZVDrawView, public CBaseUnitsNotify {
public:
    // String ids of the labels, headers and composed texts.
    static constexpr UINT IDS_SAMPLE_LABEL = 24100;
    static constexpr UINT IDS_LAST_POINT_PORT = 24101;
    static constexpr UINT IDS_LIVE_GRAPH_PORT = 24102;   // %1% the port number
    static constexpr UINT IDS_LAST_POINT_SAMPLE = 24103;
    static constexpr UINT IDS_LAST_POINT_MESSAGE = 24104;
    static constexpr UINT IDS_PHASE_HEADER = 24105;
    static constexpr UINT IDS_PROGRESS_HEADER = 24106;
    static constexpr UINT IDS_PRESSURE_HEADER = 24107;   // %1% symbol unit, %2% pressure unit
    static constexpr UINT IDS_QUANTITY_HEADER = 24108;   // %1% quantity unit
    static constexpr UINT IDS_PO_HEADER = 24110;         // %1% Po symbol, %2% pressure unit
    static constexpr UINT IDS_ELAPSED_HEADER = 24111;
    static constexpr UINT IDS_TIME_LABEL = 24112;
    static constexpr UINT IDS_MESSAGE_LABEL = 24113;
    static constexpr UINT IDS_FIRST_STAGE = 24200;       // 24200 to 24203
    static constexpr UINT IDS_HELD = 24205;
    static constexpr UINT IDS_HELD_MESSAGE = 24206;      // %1% the message
    static constexpr UINT IDS_FIRST_PHASE = 24251;       // + phase
    static constexpr UINT IDS_PROGRESS_OF = 24302;       // %1% count, %2% total
    static constexpr UINT IDS_PROGRESS_COUNT = 24303;    // %1% count

    static constexpr int kColumns = 7;
    static constexpr int kStages = 4;
    // The stage each progress cell stands for.
    static constexpr std::array<int, kStages> kStageOfCell = {1, 2, 3, 5};
    static constexpr std::array<COLORREF, kStages> kCellColours = {RGB(0, 128, 0), RGB(0, 0, 128),
                                                                   RGB(230, 230, 20), RGB(90, 90, 90)};
    static constexpr COLORREF kHeldColour = RGB(192, 0, 0);

    // One port's record: the texts as shown and the values they came from.
    struct SPortData {
        CStr strSample;
        CStr strPhase;
        CStr strProgress;
        CStr strPressure;
        CStr strRelPressure;
        CStr strQuantity;
        CStr strPo;
        CStr strElapsed;
        CStr strMessage;
        BYTE bHeld = 0;
        std::int32_t nPhase = 0;
        WORD nPercent = 0;
        BYTE bPressureShown = 0;
        double pressure = 0.0;                // mmHg
        std::int32_t nPressurePrecision = -1; // -1: the quantity's display format
        BYTE bRelPressureShown = 0;
        double relPressure = 0.0;
        std::int32_t nRelPressurePrecision = -1;
        BYTE bQuantityShown = 0;
        double quantity = 0.0;                // cm³/g STP (per gram of the sample)
        BYTE bPoShown = 0;
        double po = 0.0;                      // mmHg
        BYTE nPort = 0;
    };

    // Text metrics of the heavy dialog font, measured on first use.
    struct SMetrics {
        int W = 0;   // average character width
        int H = 0;   // character height plus external leading
    };
    static const SMetrics& Metrics();

    // A view with one record per port (record i for port i).
    CGasAdsStatusView(CWnd* pParent, const CRect& rect, int nPorts, COLORREF textColour, COLORREF background);
    ~CGasAdsStatusView() override;

    // ---- port operations (each does nothing for a port without a record) ----
    // The sample text is text2 in the secured mode, else text1.
    virtual void SetPortSample(int nPort, const CStr& strText1, const CStr& strText2);
    virtual void SetPortPhase(int nPort, int nPhase, bool bHeld, WORD nPercent);
    virtual void SetPortProgress(int nPort, bool bShown, WORD nCount, WORD nTotal);
    // A precision of 0 or more writes the bare value with that many
    // decimals; -1 uses the quantity's display format in the user's unit.
    virtual void SetPortPressure(int nPort, bool bShown, double value, int nPrecision);
    // The relative pressure (P/Po), formatted as a relative pressure (its
    // sink gives the pressure over the p° in use).
    virtual void SetPortRelPressure(int nPort, bool bShown, double value, int nPrecision);
    virtual void SetPortQuantity(int nPort, bool bShown, double value);
    virtual void SetPortPo(int nPort, bool bShown, double value);
    virtual void SetPortElapsed(int nPort, bool bShown, WORD nSeconds);
    virtual void SetPortMessage(int nPort, const CStr& strText);

    // ---- drawing steps -------------------------------------------------------
    // Each draws into the device context with the view's font and colours
    // selected; rectangles are in client coordinates.
    // The port label; answers its box.
    virtual CRect DrawPortLabel(CDC* pDC, const SPortData& port, const CRect& block);
    virtual void DrawPortStages(CDC* pDC, const SPortData& port, const CRect& row);
    virtual void DrawPortSample(CDC* pDC, const SPortData& port, const CRect& row);
    virtual void DrawPortMessage(CDC* pDC, const SPortData& port, const CRect& row);
    // The top of the first block.
    virtual int GetTopMargin(int nLineHeight) const;
    // The height of all blocks (the height wish).
    virtual int GetContentHeight();
    // Draws one port's block; answers the height it took.
    virtual int DrawPortBlock(CDC* pDC, const SPortData& port, const CRect& block);
    virtual void DrawColumnHeaders(CDC* pDC, const CRect& row);
    virtual void DrawColumnValues(CDC* pDC, const SPortData& port, const CRect& row);

    // ---- queries -------------------------------------------------------------
    // The port's record; null for a port without one.
    const SPortData* GetPortData(int nPort) const;
    int GetFilledPortCount() const;
    // The header of column i (0 to 6) as last loaded.
    const CStr& GetColumnHeader(int nColumn) const { return m_strHeaders[static_cast<std::size_t>(nColumn)]; }
    COLORREF GetTextColour() const { return m_textColour; }
    // The phase text, message and cell fill (0 to 100) of a record as drawn.
    static CStr GetShownMessage(const SPortData& port);
    // Every port's texts as shown, a line per port (what a screen reader reads).
    CStr GetShownText() const;
    static WORD GetCellPercent(const SPortData& port, int nCell);
    // The left edges of the seven equal columns of a row, and its right edge.
    static std::array<int, kColumns + 1> ColumnEdges(const CRect& row);
    // The five column stops of a block (stops 2 and 3 coincide).
    static std::array<int, 5> ColumnStops(const CRect& block);

    // The unit's "ForeColor" and "BackColor" (black on white without a unit).
    static COLORREF UnitTextColour(const std::shared_ptr<CInstConfigBase>& pConfig);
    static COLORREF UnitBackColour(const std::shared_ptr<CInstConfigBase>& pConfig);

    // ---- units ---------------------------------------------------------------
    void OnUnitChanged(CUnitsType type, short nUnit) override;
    void OnUnitsApplied() override;

    // ---- frame interface and painting --------------------------------------
    int GetPreferredWidth() override;
    int GetPreferredHeight() override;
    void Draw(CDC* pDC) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

protected:
    SPortData* FindPort(int nPort);
    // Reloads the labels, reformats every record's values, repaints.
    void ReformatAll();
    void LoadLabels();
    void Repaint();
    // Every text of the drawing steps goes through here: the text in the
    // rectangle with the DT_ flags (never taking "&" as a prefix).
    virtual void DrawCellText(CDC* pDC, const CStr& strText, const CRect& rect, UINT nFormat);

    std::vector<std::shared_ptr<SPortData>> m_Ports;
    CStr m_strSampleLabel;
    std::array<CStr, 3> m_strLastPoint;   // strings 24101, 24103, 24104
    std::array<CStr, kColumns> m_strHeaders;
    CStr m_strTimeLabel;
    CStr m_strMessageLabel;
    std::array<CStr, kStages> m_strStages;
    COLORREF m_textColour;
};
