/*
 * Supplies the shared behaviour that concrete report kinds inherit: reading and writing the
 * settings block, running a calculation, explaining a failure, and putting tables, notes and
 * overlay curves on a page. A run goes through Calculate, which picks the number of data sets and
 * hands over to CalculateSets; that checks the sample mass and calls the kind's DoPlotReport. The
 * outcome stays in the error list and the no-mass mark, which PrintPage and DoError read
 * afterwards, so calculation has to come before printing. Page methods take the previous item and
 * return the one the next item should hang below. Many virtual methods here are neutral defaults
 * that a kind overrides when it has something to offer.
 */
#include "reports/framework/ReportType.h"

#include <algorithm>

#include "core/Format.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportPressuresHook.h"
#include "reports/framework/SummaryRows.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/Hub.h"

namespace {

// Report layout of the framework's tables and notes (hundredths of an inch).
constexpr std::int32_t kTableLeft = 75;
// With the left edge at 75, tables are 775 - 75 = 700 units wide, that is seven inches.
constexpr std::int32_t kTableRight = 775;
constexpr std::int32_t kTableBottom = 50;
constexpr std::int32_t kItemGap = 6;
constexpr std::int32_t kTextColumnWidth = 500;
constexpr std::int32_t kNoteRight = 775;
constexpr std::int32_t kNoteBottom = 25;

// String ids of the framework's page texts.
constexpr UINT IDS_REPORT_NOT_AVAILABLE = 8121;
constexpr UINT IDS_VALIDATED_NOTE = 10015;
constexpr UINT IDS_OVERLAY_SUBCURVE = 6065;
// The file keeps high-range absolute pressures in its point table.
constexpr LONG CAP_HIGH_RANGE_POINTS = 1034;

// Curve draw modes and the marker of interactive overlays.
constexpr std::uint8_t kDrawMarkers = 2;
// Curves start in this mode; AddOverlayCurve drops to markers alone when a fill band or a mode 1
// sub-curve is added.
constexpr std::uint8_t kDrawLineAndMarkers = 3;
constexpr std::uint8_t kInteractiveOverlayMarker = 9;
// The default report font the notes use.
constexpr WORD kNoteFontStyle = 2;

// A null pAfter means there is nothing to hang below, so the item's links are reset instead of
// being left as they were created.
void LinkBelow(CReportDataItemBase& item, CReportDataItemBase* pAfter)
{
    if (pAfter != nullptr)
        item.LinkTo(pAfter, kItemGap);
    else
        item.ResetLinks();
}

// A table item of the framework's width with one text column of the rows.
CReportTableData& AddTextTable(CReportTypeData& page, CReportModel& model, const CStr& title,
                               CReportDataItemBase* pAfter, const std::vector<CStr>& rows, bool bHeadings,
                               bool bCentred)
{
    // The item is created inside the page first and then set up through the reference, so the
    // reference returned to the caller refers to the page's own table.
    CReportTableData& table = page.AddTableItem();
    table.SetTitleText(title);
    table.SetRect(SReportRect{kTableLeft, 0, kTableRight, kTableBottom}, true);
    LinkBelow(table, pAfter);
    table.SetDisplayFlag1(false);
    table.SetDisplayFlag0(bHeadings);
    table.SetDisplayFlag2(false);
    // The rows go into a column made by the model, and the table's column info receives its
    // address; the two are joined only by that pointer.
    CDataSetColumn& column = model.NewColumn();
    for (const CStr& row : rows)
        column.AppendString(row);
    // Using the current info count as the index appends the column after those the table already
    // has.
    STableColumnInfo& info = table.InsertColumnInfo(static_cast<std::uint32_t>(table.GetInfoCount()), CStr(), &column);
    info.m_nColumnWidth = kTextColumnWidth;
    if (bCentred)
        info.SetJustifyCenter();
    else
        info.ClearJustify();
    return table;
}

} // namespace

CEditReportType::~CEditReportType() = default;

bool CEditReportType::OpenOptionEditor(void*) { return false; }

// The lists are cut to the shorter one so that aX and aY stay paired by index: 5 x values and 3 y
// values give 3 pairs. aResults starts empty.
SReportResultSet::SReportResultSet(const CStr& name, const std::vector<double>& x, const std::vector<double>& y)
    : strName(name)
{
    const std::size_t n = std::min(x.size(), y.size());
    aX.assign(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
    aY.assign(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(n));
}

// ---- CReportTypeBase -----------------------------------------------------------------------

CReportTypeBase::CReportTypeBase(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, int nOptionKey,
                                 WORD nCode, UINT nNameId, UINT nTitleId, WORD nStoredFlag)
    : CCoordSubset(pManager, fileSpec, openMode, openMode != Hub::ACCESS_READ_NO_CACHE),
      m_nOptionKey(nOptionKey),
      m_strTitle(nTitleId),
      m_strName(nNameId),
      m_strDefaultTitle(m_strTitle),
      m_nCode(nCode),
      m_nStoredFlag(nStoredFlag)
{
}

// The settings are copied but the messages are not: the clone starts with its own error list and
// takes over just the reporting switch. The interactive flag is not copied either and starts at 0.
CReportTypeBase::CReportTypeBase(const CReportTypeBase& other, CCoordSubset* pOwner)
    : CCoordSubset(pOwner),
      m_nOptionKey(other.m_nOptionKey),
      m_strTitle(other.m_strTitle),
      m_strName(other.m_strName),
      m_strDefaultTitle(other.m_strDefaultTitle),
      m_nCode(other.m_nCode),
      m_nStoredFlag(other.m_nStoredFlag)
{
    m_Errors.SetErrorReporting(other.m_Errors.IsErrorReporting());
}

CReportTypeBase::~CReportTypeBase() = default;

void CReportTypeBase::SetDefaults() {}

// The block is built from the current members because its size is computed from the texts it
// holds. A kind that stores more fields has to add their size to this.
DWORD CReportTypeBase::GetSize() const
{
    SReportTypeBlock block{m_strTitle, m_strName, m_nCode, m_nStoredFlag};
    return 1 + block.GetDataSize();
}

// Reads into a local block and copies to the members after success, so a failed read returns 0 and
// leaves title, name and stored flag unchanged. The type code is fixed at construction, which is
// why it is not taken from the block.
WORD CReportTypeBase::ReadData(std::istream& is)
{
    SReportTypeBlock block{m_strTitle, m_strName, m_nCode, m_nStoredFlag};
    if (!block.ReadData(is))
        return 0;
    m_strTitle = block.strTitle;
    m_strName = block.strName;
    m_nStoredFlag = block.nStoredFlag;
    return 1;
}

WORD CReportTypeBase::WriteData(std::ostream& os)
{
    const SReportTypeBlock block{m_strTitle, m_strName, m_nCode, m_nStoredFlag};
    return block.WriteData(os);
}

// ---- CReportType ------------------------------------------------------------------------------

CReportType::CReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, int nOptionKey,
                         WORD nCode, UINT nNameId, UINT nTitleId, WORD nStoredFlag)
    : CReportTypeBase(pManager, fileSpec, openMode, nOptionKey, nCode, nNameId, nTitleId, nStoredFlag)
{
}

// Copies the range and both interactive switches. The no-mass mark belongs to a calculation, not
// to the settings, so a clone starts with it false.
CReportType::CReportType(const CReportType& other, CCoordSubset* pOwner)
    : CReportTypeBase(other, pOwner),
      m_range(other.m_range),
      m_nInteractiveOverlays(other.m_nInteractiveOverlays),
      m_nShowImported(other.m_nShowImported)
{
}

CReportType::~CReportType() = default;

void CReportType::GetResults(std::vector<double>& /*values*/, int /*nDataSet*/) {}

// An empty first row separates the heading text from the file path. Without a first data set the
// path stays empty and the table is still printed.
CReportDataItemBase* CReportType::PrintReport(int /*nSubReport*/, CReportModel& model, CReportTypeData& page,
                                              GADList& dataSets, CReportDataItemBase* pAfter)
{
    CStr path;
    if (const GAD* pFirst = dataSets.GetAt(0))
        path = pFirst->GetSampleFile().GetPath();
    return &AddTextTable(page, model, CStr(IDS_REPORT_NOT_AVAILABLE), pAfter, {CStr(), path}, true, true);
}

// Handing back pAfter keeps the chain intact: the next item links below the same item as if this
// call had not happened.
CReportDataItemBase* CReportType::PrintOptions(CReportTypeData& /*page*/, CReportModel& /*model*/,
                                               CReportDataItemBase* pAfter, bool /*bShow*/)
{
    return pAfter;
}

void CReportType::OnReset(void* /*pArgument*/) {}

// Which switch counts depends on the mode. With three data sets, a printed report covers 3 if the
// kind wants them all, an interactive one covers 3 if overlays are on, and either covers just the
// sample's own set otherwise. An empty list gives 0.
int CReportType::GetCalcCount(const GADList& dataSets) const
{
    const int n = dataSets.GetCount();
    if (n < 1)
        return 0;
    if (m_bInteractive == 0 && WantsAllDataSets())
        return n;
    if (m_bInteractive != 0 && m_nInteractiveOverlays != 0)
        return n;
    return 1;
}

CStr CReportType::GetSubReportTitle(int nIndex) const { return GetDefaultSubReportTitle(m_nCode, nIndex); }

bool CReportType::EditInteractive(void* /*pParentWindow*/, CReportType* /*pIsotherm*/, GADList* /*pDataSets*/,
                                  int /*nEditor*/)
{
    return false;
}

void CReportType::OnLegacySelect(BYTE /*bSelected*/) {}

CReportDataItemBase* CReportType::PrintParameterTable(CReportTypeData& /*page*/, CReportModel& /*model*/,
                                                      GADList& /*dataSets*/, CReportDataItemBase* pAfter)
{
    return pAfter;
}

bool CReportType::HasParameterRows(const GADList& /*dataSets*/) const { return false; }

// Builds the curve for one overlay with two new columns that the caller fills through the returned
// curve. Style comes from the overlay number, then the interactive flag may replace marker and
// colour, and last the fill band and nMode adjust the draw mode. The order matters because later
// steps overwrite earlier ones.
CRSGraphCurveData& CReportType::AddOverlayCurve(CReportGraphData& graph, CReportModel& model, const CStr& caption,
                                                int nXAxis, int nYAxis, WORD nOverlay, int nMode, BYTE bFillBand,
                                                WORD nAlternate)
{
    CDataSetColumn& x = model.NewColumn();
    CDataSetColumn& y = model.NewColumn();
    CRSGraphCurveData& curve = graph.AddCurve(caption, &x, nXAxis, &y, nYAxis);

    COLORREF colour = GetOverlayColor(nOverlay);
    // Taken before the interactive branch changes the colour, so bands and mode 1 sub-curves keep
    // the faded shade of the regular overlay colour.
    const COLORREF fill = FadeColor(colour, kOverlayFillFade);
    WORD marker = GetOverlayMarker(nOverlay);
    if (m_bInteractive != 0) {
        if (nMode == 1) {
            // The sample gets marker 1 and overlays cycle through 3 to 8: overlay 1 gives 4,
            // overlay 5 gives 8, overlay 6 wraps to 3. Overlays therefore do not share the
            // sample's marker.
            marker = nOverlay == 0 ? 1 : static_cast<WORD>(nOverlay % 6 + 3);
        } else if (nOverlay == 0) {
            // For the sample itself, nAlternate selects the style, so several curves of the same
            // sample can be told apart.
            marker = GetOverlayMarker(nAlternate);
            colour = GetOverlayColor(nAlternate);
        } else {
            marker = kInteractiveOverlayMarker;
            // Overlays share one marker and differ by colour, shifted by two: overlay 1 uses
            // colour 3. A nonzero nAlternate fades that colour, setting an overlay's second curve
            // apart from its first.
            colour = GetOverlayColor(static_cast<WORD>(nOverlay + 2));
            if (nAlternate != 0)
                colour = FadeColor(colour, kOverlayFillFade);
        }
    }
    curve.SetMarker(static_cast<std::uint8_t>(marker));
    curve.SetColor(static_cast<std::int32_t>(colour));
    curve.SetDrawMode(kDrawLineAndMarkers);
    curve.SetLineStyle(0);
    curve.Show();

    if (bFillBand != 0) {
        CRSGraphOverlayData& band = curve.AddFillBand(0.0, 0.0);
        band.SetColor(static_cast<std::int32_t>(fill));
        band.SetPenStyle(0);
        band.SetVisible(true);
        // Replaces the line-and-markers mode set above, so a curve with a band shows its points
        // without a connecting line.
        curve.SetDrawMode(kDrawMarkers);
    }
    // Mode 0 is a plain curve; other modes also get a sub-curve on the same two axes.
    if (nMode == 0)
        return curve;

    CDataSetColumn& subX = model.NewColumn();
    CDataSetColumn& subY = model.NewColumn();
    auto sub = std::make_unique<CRSGraphCurveData>();
    sub->SetXData(&subX, nXAxis);
    sub->SetYData(&subY, nYAxis);
    // Ownership moves to the parent curve here, so later settings go through the returned
    // reference and not through the emptied pointer.
    CRSGraphCurveData& subCurve = curve.AddSubCurve(std::move(sub));
    if (nMode == 1) {
        // Marker 2 for odd overlay numbers and 0 for even ones, so neighbouring overlays differ.
        subCurve.SetMarker(nOverlay % 2 != 0 ? 2 : 0);
        subCurve.SetDrawMode(kDrawMarkers);
        subCurve.SetCaption(CStr(IDS_OVERLAY_SUBCURVE));
        subCurve.SetLegendJoin(1);
        subCurve.SetColor(static_cast<std::int32_t>(fill));
        curve.SetDrawMode(kDrawMarkers);
    }
    subCurve.SetLineStyle(0);
    subCurve.Show();
    return curve;
}

WORD CReportType::GetValidationSwitch(WORD /*nCode*/) const { return 0; }

bool CReportType::UseParameterSet(const CStr& /*name*/) { return false; }

void CReportType::ApplyLegacySelections(CReportListBase& /*list*/) {}

void CReportType::SetPointPressure(int /*nWhich*/, double /*dValue*/) {}

void CReportType::AddSummaryRows(CSummaryRows& /*rows*/) {}

std::optional<double> CReportType::GetChartValue(EKindValue /*which*/, GADList& /*dataSets*/) { return std::nullopt; }

// Calculates first because GetChartValue reads what the last calculation left. A kind that keeps
// the default GetChartValue gives nullopt even after a successful calculation.
std::optional<double> CReportType::GetCheckValue(EKindValue which, GADList& dataSets)
{
    if (Calculate(dataSets) == 0)
        return std::nullopt;
    return GetChartValue(which, dataSets);
}

void CReportType::PrepareChartValues(GADList& /*dataSets*/) {}

bool CReportType::GetSinglePointRange(double& /*dLow*/, double& /*dHigh*/) const { return false; }

std::optional<double> CReportType::GetPoreDiameterAt(double /*x*/, const CStr& /*adsorptive*/) const
{
    return std::nullopt;
}

// Shows the messages currently on the error list, so it has to be called before another
// calculation with error reporting on clears them.
CReportDataItemBase* CReportType::DoError(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter)
{
    return &AddTextTable(page, model, GetTitle(), pAfter, m_Errors.GetPageRows(), false, false);
}

WORD CReportType::Calculate(GADList& dataSets) { return CalculateSets(dataSets, GetCalcCount(dataSets)); }

WORD CReportType::CalculateSets(GADList& dataSets, int nCount)
{
    // A borrowed calculation (error reporting off) keeps the messages of
    // the type's own calculation for its page.
    if (m_Errors.IsErrorReporting())
        m_Errors.Clear();
    // Reset on each run, including borrowed ones; otherwise PrintPage would go on showing an
    // earlier refusal after a calculation that succeeded.
    m_bNoMass = false;
    // Just the first data set, the sample itself, is checked for a mass; overlays are not. With a
    // count of 0 there is no sample to check and DoPlotReport decides the result.
    const GAD* pSample = nCount > 0 && dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    if (pSample != nullptr && ReportsPerGram() && !pSample->HasSampleMass()) {
        m_bNoMass = true;
        AddError(pSample->NoMassMessage());
        return 0;
    }
    const WORD result = DoPlotReport(dataSets, nCount);
    // The general reason is a fallback: a message from the kind itself takes precedence, and a
    // borrowed calculation adds none here.
    if (result == 0 && m_Errors.IsErrorReporting() && m_Errors.GetErrors().empty())
        AddError(FailureReason(dataSets));
    return result;
}

// The checks run from general to specific, because a sample without any points also lacks both
// branches and should get the simpler message.
CStr CReportType::NoBranchReason(const GAD& dataSet) const
{
    if (dataSet.GetPoints().GetCount() == 0)
        return FormatToStr(MakeFormat(CStr(u"The sample has no isotherm points: %s cannot be calculated.")) %
                           GetTitle());
    // The branch the type reads (GAD::GetPoints): the desorption kinds
    // read from the desorption branch, the others the adsorption branch.
    // A desorption branch that holds no row after the adsorption branch
    // (the turning point alone, shared with it) is none.
    const bool bDesorption = m_nCode == RC_BJH_DES || m_nCode == RC_DH_DES;
    // The ends are compared instead of counting points, since the shared turning point would count
    // as one. If both ends are 30 the branch is missing; an end of 31 after 30 is accepted.
    if (bDesorption && dataSet.BranchEnd(false) <= dataSet.BranchEnd(true))
        return FormatToStr(
                   MakeFormat(CStr(u"The sample's isotherm has no desorption branch: %s cannot be calculated.")) %
               GetTitle());
    if (!bDesorption && dataSet.GetBranchCount(0) == 0)
        return FormatToStr(
                   MakeFormat(CStr(u"The sample's isotherm has no adsorption points: %s cannot be calculated.")) %
               GetTitle());
    return CStr();
}

// Narrows the cause step by step: no sample, no branch, no point in range, a single point, and
// finally a failure despite two or more points. Each step relies on the earlier ones having been
// ruled out.
CStr CReportType::FailureReason(const GADList& dataSets) const
{
    const GAD* pSample = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    if (pSample == nullptr)
        return FormatToStr(MakeFormat(CStr(u"%s: there is no sample to report.")) % GetTitle());
    if (CStr missing = NoBranchReason(*pSample); !missing.IsEmpty())
        return missing;
    GAD::PointTable points;
    pSample->GetPoints(points, 1, *this);
    // The sample's own copy of this report type may carry a different range from this object, so
    // the message quotes that one and falls back to m_range when the sample has none.
    const auto* pOwn = dynamic_cast<const CReportType*>(pSample->GetReportType(m_nCode));
    const CPressureRange& range = pOwn != nullptr ? pOwn->GetPressureRange() : m_range;
    CStr where(u"in the report's pressure range");
    // Limits are quoted for relative ranges only, so a range of 0.05 to 0.3 reads "0.0500 to
    // 0.3000"; an absolute range keeps the general wording and shows no numbers.
    if (range.IsRelative() != 0)
        where = FormatToStr(MakeFormat(CStr(u"in the report's relative pressure range, %.4f to %.4f")) %
                            range.GetLow() % range.GetHigh());
    if (points.GetCount() == 0)
        return FormatToStr(MakeFormat(CStr(u"No point of the sample's isotherm lies %s: %s cannot be calculated.")) %
                           where % GetTitle());
    if (points.GetCount() == 1)
        return FormatToStr(
                   MakeFormat(CStr(u"Only one point of the sample's isotherm lies %s: too few for %s.")) % where %
               GetTitle());
    return FormatToStr(MakeFormat(CStr(u"%s could not be calculated from the %u points of the sample's isotherm %s.")) %
                       GetTitle() % static_cast<unsigned>(points.GetCount()) % where);
}

// Depends on the mark left by the last calculation. Other failures still go to PrintReport, so a
// kind's own page has to cope with having no result.
CReportDataItemBase* CReportType::PrintPage(int nSubReport, CReportModel& model, CReportTypeData& page,
                                            GADList& dataSets, CReportDataItemBase* pAfter)
{
    if (m_bNoMass)
        return DoError(page, model, pAfter);
    return PrintReport(nSubReport, model, page, dataSets, pAfter);
}

// Runs a full calculation, which replaces the no-mass mark and, with error reporting on, the
// messages of the previous run.
CReportDataItemBase* CReportType::PrintNotGenerated(GADList& dataSets, CReportTypeData& page,
                                                    CReportDataItemBase* pAfter)
{
    if (Calculate(dataSets) != 0)
        return pAfter;
    const CStr text = FormatToStr(MakeFormat(CStr(u"%s not generated.")) % GetTitle());
    return AddReportNoteItem(page, text, pAfter);
}

// Both conditions must hold: a validated type without parameter rows gets no note, and neither
// does one with rows that is not validated.
CReportDataItemBase* CReportType::PrintParameters(GADList& dataSets, CReportTypeData& page,
                                                  CReportDataItemBase* pAfter)
{
    if (!IsValidated(dataSets) || !HasParameterRows(dataSets))
        return pAfter;
    return AddReportNoteItem(page, CStr(IDS_VALIDATED_NOTE), pAfter);
}

// Walks from the first data set to its sample, options and validation type, and answers false at
// the first link that is absent. The switch for this type's code is not enough by itself: the
// validation report must also be selected.
bool CReportType::IsValidated(const GADList& dataSets) const
{
    const GAD* pFirst = dataSets.GetAt(0);
    IReportSample* pSample = pFirst != nullptr ? pFirst->GetSample() : nullptr;
    CReportOptionsBase* pOptions = pSample != nullptr ? pSample->GetReportOptions() : nullptr;
    if (pOptions == nullptr)
        return false;
    auto* pValidation = dynamic_cast<CReportType*>(pOptions->GetReportList().FindByCode(RC_VALIDATION));
    if (pValidation == nullptr || pValidation->GetValidationSwitch(m_nCode) == 0)
        return false;
    return pOptions->IsReportCodeSelected(RC_VALIDATION);
}

bool CReportType::EditReportPressures(void* pParentWindow, CDataContainer* pBetTable, WORD* pFlagWord)
{
    return EditPressures(pParentWindow, m_range, pBetTable, pFlagWord);
}

// Works as a small transaction: snapshot, dialog, restore on cancel, then drop. The flag word has
// no snapshot of its own, so its old value is kept in a local variable.
bool CReportType::EditPressures(void* pParentWindow, CPressureRange& range, CDataContainer* pBetTable,
                                WORD* pFlagWord)
{
    // Leaves before any snapshot is pushed, so there is nothing to undo.
    if (pParentWindow == nullptr)
        return false;
    range.PushSnapshot();
    const WORD flagWord = pFlagWord != nullptr ? *pFlagWord : 0;
    if (pBetTable != nullptr)
        pBetTable->PushSnapshot();
    // Lives just for the duration of the dialog. It stays null when the type's parent is not a
    // report-options part or has no sample, and the dialog then runs without points.
    std::unique_ptr<GAD> pDataSet;
    auto* pOptions = dynamic_cast<CReportOptionsBase*>(GetParent());
    if (IReportSample* pSample = pOptions != nullptr ? pOptions->GetReportSample() : nullptr) {
        pDataSet = std::make_unique<GAD>(pSample);
        pSample->PrepareDataSet(*pDataSet);
    }
    const bool bConfirmed = RunReportPressuresDialog(pParentWindow, pDataSet.get(), range, pBetTable, pFlagWord);
    if (!bConfirmed) {
        range.RestoreSnapshot();
        if (pBetTable != nullptr)
            pBetTable->RestoreSnapshot();
        if (pFlagWord != nullptr)
            *pFlagWord = flagWord;
    }
    // Dropped on both paths, after a possible restore, so each push above is matched and no
    // snapshot remains to be picked up by a later edit.
    range.DropSnapshot();
    if (pBetTable != nullptr)
        pBetTable->DropSnapshot();
    return bConfirmed;
}

bool CReportType::RunReportPressuresDialog(void* pParentWindow, GAD* pDataSet, CPressureRange& range,
                                           CDataContainer* pBetTable, WORD* pFlagWord)
{
    SReportPressuresRequest request;
    request.pParent = static_cast<CWnd*>(pParentWindow);
    request.strTitle = GetTitle();
    request.nReportCode = GetReportCode();
    request.pRange = &range;
    // Borrowed from the caller's data set, which must outlive the dialog call.
    request.pPoints = pDataSet != nullptr ? &pDataSet->GetPoints() : nullptr;
    // The sample's collected data share the file, and so the map, of the
    // part that holds these options.
    request.bHighRange = LookUpCapability(GetPartMap(), CAP_HIGH_RANGE_POINTS);
    // A container of another kind gives null here, and the next line then withholds the flag word
    // too, so the dialog gets either a table or no use-table flag at all.
    request.pInterpTable = dynamic_cast<CPressureTable*>(pBetTable);
    request.pUseInterpTable = request.pInterpTable != nullptr ? pFlagWord : nullptr;
    // The leading colons are needed because this member has the same name and would hide the free
    // function. PointsChanged follows whether or not the dialog was confirmed, as points may have
    // been edited before a cancel.
    const bool bConfirmed = ::RunReportPressuresDialog(request);
    // The dialog edits the points through the table it was given.
    if (pDataSet != nullptr)
        pDataSet->PointsChanged();
    return bConfirmed;
}

CReportDataItemBase* AddReportNoteItem(CReportTypeData& page, const CStr& caption, CReportDataItemBase* pAfter)
{
    CReportTextData& text = page.AddTextItem();
    text.SetCaptionText(caption);
    text.SetRect(SReportRect{0, 0, kNoteRight, kNoteBottom}, true);
    text.SetLayoutMode();
    // This is a copy, so the changes take effect only when SetFontRecord writes it back to the
    // item.
    ReportFont font = text.GetFont();
    font.SetUseDefault(true);
    font.SetDefaultIndex(kNoteFontStyle);
    text.SetFontRecord(font);
    LinkBelow(text, pAfter);
    return &text;
}
