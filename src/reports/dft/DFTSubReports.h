#pragma once
// The sub-reports of the DFT report types: the result and isotherm tables,
// the distribution graphs and the two fit-quality graphs. Each is a
// sub-report definition the user switches on and off; the graphs keep their
// plot options.
//
// CDFTResultGraph record (version 2): the definition's enabled flag (u16),
// u16 plot type (0 line with markers, 1 bars), u16 second quantity (an
// EType; 1 overlays the other data sets), the x-axis and the y-axis options
// (CGraphAxisOptions records). In a version 1 record of a surface-energy
// graph a second quantity of 4 stands for 9.
//
// The tables and the fit graphs store the enabled flag alone (version 1).
#include <memory>
#include <vector>

#include "core/Str.h"
#include "reports/dft/DFTFit.h"
#include "reports/model/BaseReport.h"
#include "reports/model/GraphAxisOptions.h"

class CDFTReportType;
class CReportGraphData;
class CRSGraphCurveData;

// What the report type hands its sub-reports when they print: the report
// model, the type and one result slot per data set (null for a data set
// without result).
struct SDFTPrintContext {
    CReportModel* pModel = nullptr;
    CDFTReportType* pType = nullptr;
    const std::vector<std::unique_ptr<CDFTResult>>* pResults = nullptr;

    const CDFTResult* Result(std::size_t i) const
    {
        return pResults != nullptr && i < pResults->size() ? (*pResults)[i].get() : nullptr;
    }
};

class CDFTResultTable : public CBaseReport {
public:
    static constexpr UINT IDS_TITLE = 9341;
    explicit CDFTResultTable(WORD nKind);
    CBaseReport* Duplicate() const override;
    CReportDataItemBase* DoReport(int nSets, GAD* const* ppSets, CReportTypeData* pPage, void* pContext,
                                  CReportDataItemBase* pAfter) override;
    WORD GetKind() const { return m_nKind; }

private:
    WORD m_nKind;
};

class CDFTIsothermTable : public CBaseReport {
public:
    static constexpr UINT IDS_TITLE = 9340;
    CDFTIsothermTable();
    CBaseReport* Duplicate() const override;
    CReportDataItemBase* DoReport(int nSets, GAD* const* ppSets, CReportTypeData* pPage, void* pContext,
                                  CReportDataItemBase* pAfter) override;
};

class CDFTResultGraph : public CBaseReport {
public:
    static constexpr BYTE kGraphVersion = 2;
    // The template of the options page.
    static constexpr UINT kFormId = 11164;
    enum EType : WORD {
        None = 0, Overlay = 1, CumulativeArea = 2, IncrementalArea = 3, AreaPerLogWidth = 4, CumulativeVolume = 5,
        IncrementalVolume = 6, VolumePerLogWidth = 7, Imported = 8, AreaPerWidth = 9, VolumePerWidth = 10
    };
    enum EPlotType : WORD { LineWithMarkers = 0, Bars = 1 };

    // kind 1 a surface-energy graph, 0 a pore-size graph; the report type
    // is given to the volume graphs of a pore-size report only.
    CDFTResultGraph(WORD nKind, EType eQuantity, CDFTReportType* pType = nullptr);
    CDFTResultGraph(const CDFTResultGraph& other);
    ~CDFTResultGraph() override;

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kGraphVersion; }

    CBaseReport* Duplicate() const override;
    bool IsEditable() const override { return true; }
    CReportDataItemBase* DoReport(int nSets, GAD* const* ppSets, CReportTypeData* pPage, void* pContext,
                                  CReportDataItemBase* pAfter) override;

    bool OverlaysDataSets() const { return m_nSecond == Overlay; }
    // Opens the graph's options page in a child frame of the parent editor's
    // frame (the one open already comes forward) through the opener the
    // editors library registers; false without one or without a frame.
    using EditorOpener = bool (*)(CDFTResultGraph& graph, CZVIEditor* pParent);
    static void SetEditorOpener(EditorOpener opener);
    bool ShowEditor(CZVIEditor* pParent);
    // The report editor's Edit: the options page (ShowEditor).
    using CBaseReport::Edit;
    bool Edit(CZVIEditor* pParent) override;
    bool IsSurfaceEnergy() const { return m_nKind == 1; }
    WORD GetKind() const { return m_nKind; }
    EType GetQuantity() const { return m_eQuantity; }
    CDFTReportType* GetReportType() const { return m_pType; }
    static bool IsVolumeQuantity(WORD eType) { return eType == 5 || eType == 6 || eType == 7 || eType == 10; }

    // Plain and alternative names of a quantity; empty for another value.
    CStr GetQuantityName(WORD eType) const;
    CStr GetAlternativeName(WORD eType) const;
    CStr GetUnitsText(WORD eType) const;
    // "name (units)".
    CStr GetAxisCaption(WORD eType) const;
    // The second quantities the editor offers, in its order.
    std::vector<WORD> GetSecondChoices() const;

    // The interactive editor's distribution graph: axes and two curves per
    // data set; FillInteractiveGraph refills them from the results, one per
    // slot (null: none), and empties the curves of a slot without one.
    void BuildInteractiveGraph(CReportGraphData& graph, CReportModel& model, CDFTReportType& type,
                               int nDataSets) const;
    void FillInteractiveGraph(CReportGraphData& graph, const std::vector<const CDFTResult*>* pResults,
                              int nSelected, int nFirstExtra, int nCount) const;
    // One curve of a data set's result on the y axis, styled for its index.
    CRSGraphCurveData& MakeCurve(CReportModel& model, CReportGraphData& graph, const CDFTResult* pResult,
                                 int nIndex, WORD eQuantity, int nYAxis) const;

    WORD m_nPlotType = LineWithMarkers;
    WORD m_nSecond = Overlay;
    CGraphAxisOptions m_xAxis;
    CGraphAxisOptions m_yAxis;

private:
    WORD m_nKind;
    EType m_eQuantity;
    CDFTReportType* m_pType;
};

class CDFTGoodnessOfFitGraph : public CBaseReport {
public:
    static constexpr UINT IDS_LOG_TITLE = 9336;
    static constexpr UINT IDS_LINEAR_TITLE = 9337;
    explicit CDFTGoodnessOfFitGraph(WORD bLogarithmic);
    CBaseReport* Duplicate() const override;
    CReportDataItemBase* DoReport(int nSets, GAD* const* ppSets, CReportTypeData* pPage, void* pContext,
                                  CReportDataItemBase* pAfter) override;
    bool IsLogarithmic() const { return m_bLogarithmic != 0; }

private:
    WORD m_bLogarithmic;
};

class CDFTGoodnessVsSmoothing : public CBaseReport {
public:
    static constexpr UINT IDS_TITLE = 9380;
    explicit CDFTGoodnessVsSmoothing(CDFTReportType* pType = nullptr);
    CBaseReport* Duplicate() const override;
    // Never printed: the previous item.
    CReportDataItemBase* DoReport(int nSets, GAD* const* ppSets, CReportTypeData* pPage, void* pContext,
                                  CReportDataItemBase* pAfter) override;

    void BuildGraph(CReportGraphData& graph, CReportModel& model) const;
    // The 15 results of one data set (null entries not computed yet).
    void FillGraph(CReportGraphData& graph, const std::vector<const CDFTResult*>* pResults) const;
    // The points (x, value) of a curve: the fit's standard deviation
    // (bRoughness false) or the roughness against the smoothing weight, in
    // increasing weight with the user's value in its place.
    static void CurvePoints(const CDFTRegularization& smoothing, const std::vector<const CDFTResult*>& results,
                            bool bRoughness, std::vector<double>& x, std::vector<double>& y);

private:
    CDFTReportType* m_pType;
};
