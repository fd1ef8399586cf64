#pragma once
// CFPlotReportType and CFPlot: the f-ratio report (type code 117, settings
// part 327). The report compares a sample's adsorption isotherm point by
// point with a reference sample's: the reference quantity is interpolated
// at each relative pressure of the sample, and the f-ratio is the sample's
// quantity over the reference's. The reference isotherm is copied into the
// settings when the user picks the reference sample, so a report never
// opens the reference file.
//
// Settings record, version 3 (after the version byte, little-endian):
//   the settings block of CReportTypeBase
//   reference point count              u16
//   that many points                   CZVPoint (u16 2, p/p0, quantity per g)
//   reference file                     CFileSpec record
//   reference display name             CStr record
//   table, plot                        2 x u16
//   plot options                       CPlotData record
//   relative-pressure range            CPressureRange record
// Version 1 has no display name (the path stands for it); versions 1 and 2
// keep the pressure range as two doubles.
#include <array>
#include <cstddef>
#include <memory>

#include "core/FileSpec.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportType.h"
#include "reports/mesopore/BexaEditReportType.h"
#include "reports/model/PlotData.h"
#include "reports/model/ZVPoint.h"
#include "reports/surface/ComparisonRun.h"

class CReportGraphData;
class CRSGraphCurveData;
class CFPlot;

// The f-ratio plot's options: flags 2, 3 and 4 (x automatic, y automatic,
// overlays) and the axis limits, x in relative pressure, y in f-ratio.
class FPlotPlotOptions : public CPlotData {};

// The option editor is opened through the hooks of
// reports/surface/SurfaceEditorHooks.h.

class CFPlotReportType : public CReportType {
public:
    using PointTable = GAD::PointTable;

    static constexpr WORD kDataId = 327;
    static constexpr BYTE kVersion = 3;
    static constexpr int kDataSetCount = CComparisonRun::kDataSetCount;

    // Answers of CalculateFRatio.
    static constexpr WORD kNoPointInRange = 9274;
    static constexpr WORD kEmptyReference = 9275;
    static constexpr WORD kNoReference = 9276;
    static constexpr WORD kNoSamplePoints = 9277;

    CFPlotReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CFPlotReportType(const CFPlotReportType& other, CCoordSubset* pOwner);
    ~CFPlotReportType() override;

    // ---- record ------------------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // ---- report type -------------------------------------------------------------------------
    WORD GetCode() const override { return kDataId; }
    CStr GetKey() const override { return CStr(u"FPlotReportType"); }
    CStr GetTitle() const override { return CStr(u"f-Ratio Method"); }
    UINT GetTypeStringID() const override { return 9250; }
    int GetSubReportCount() const override;
    bool WantsAllDataSets() const override;
    CStr GetSubReportTitle(int nIndex) const override;
    WORD DoPlotReport(GADList& dataSets, int nCount) override;
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                     GADList& dataSets, CReportDataItemBase* pAfter) override;

    // ---- calculation -------------------------------------------------------------------------
    // Fills the sample points and reference values for the data set against
    // the reference table: 0, or the string id of the problem (then both
    // tables are empty).
    WORD CalculateFRatio(const GAD& dataSet, const PointTable& reference);
    CRSGraphCurveData& AddFRatioCurve(CReportModel& model, CReportGraphData& graph, int nDataSet, int nXAxis,
                                      int nYAxis);

    // ---- settings ----------------------------------------------------------------------------
    const CFileSpec& GetReferenceFile() const { return m_referenceFile; }
    void SetReferenceFile(const CFileSpec& file) { m_referenceFile = file; }
    PointTable& GetReferenceTable() { return m_reference; }
    const PointTable& GetReferenceTable() const { return m_reference; }
    CStr& DisplayName() { return m_strDisplayName; }
    const CStr& DisplayName() const { return m_strDisplayName; }
    WORD& TableFlag() { return m_wTable; }
    WORD GetTableFlag() const { return m_wTable; }
    WORD& PlotFlag() { return m_wPlot; }
    WORD GetPlotFlag() const { return m_wPlot; }
    FPlotPlotOptions& PlotOptions() { return m_plot; }
    const FPlotPlotOptions& PlotOptions() const { return m_plot; }

    // ---- state of the last calculation ---------------------------------------------------------
    const PointTable& SamplePoints() const { return m_samplePoints; }
    const PointTable& ReferenceValues() const { return m_referenceValues; }
    BYTE GetFailureFlag() const { return m_run.GetFailureFlag(); }
    BYTE GetFailureMark(int i) const { return m_run.GetFailureMark(i); }
    // The reference as printed: the display name in the secured mode, else
    // the full path.
    CStr ReferenceText() const;

protected:
    void TakeDefaults();

private:
    CReportDataItemBase* PrintTable(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter);
    CReportDataItemBase* PrintPlot(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                   CReportDataItemBase* pAfter);

    PointTable m_reference;
    CFileSpec m_referenceFile;
    CStr m_strDisplayName;
    WORD m_wTable = 1;
    WORD m_wPlot = 1;
    FPlotPlotOptions m_plot;

    PointTable m_samplePoints;
    PointTable m_referenceValues;
    CComparisonRun m_run;
};

class CFPlot : public CFPlotReportType, public CBexaEditReportType {
public:
    static constexpr UINT kEditorFormId = 11153;

    CFPlot(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CFPlot(const CFPlot& other, CCoordSubset* pOwner);
    ~CFPlot() override;

    CEditReportType* GetEditReportType() override { return this; }
    UINT GetEditorFormID() const override { return kEditorFormId; }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    CReportDataItemBase* PrintOptions(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                      bool bShow) override;
    bool HasOptions() const override { return true; }

    bool Edit(void* pParentWindow) override;
    // The first older-record hook restores the defaults; the others keep
    // the settings.
    void ImportOldSettings1(CStr& notes, const BYTE* pRecord, std::size_t nSize) override;
};

std::unique_ptr<CReportTypeBase> CreateFPlotReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                       LONG openMode, const SReportKindInfo& kind);
