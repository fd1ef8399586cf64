/*
 * Keeps the settings of the BET report, stores them as a versioned record and runs the calculation
 * that fills one fit for each data set. DoPlotReport clears the failure marks, makes the
 * sub-reports pending and calls CalculateSample, which flags the measured points by range, may
 * swap them for points interpolated at the table's pressures, and hands them to the fit.
 * GetResultValues and GetFit read those fits, so a pass comes first. The functions that size,
 * write and read the record must agree on its fields and their order; older records leave some to
 * fixed values.
 */
#include "reports/surface/BETReportType.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <sstream>
#include <utility>

#include "collecteddata/ShortArray.h"
#include "core/BinaryIO.h"
#include "core/EditorRegistry.h"
#include "numerics/NumVectorWidth.h"
#include "numerics/InterpolationTable.h"
#include "reports/framework/GAD.h"
#include "reports/framework/PressureRange.h"
#include "reports/framework/SummaryMarkers.h"

using namespace NBinaryIO;

namespace {

constexpr WORD kOptionDefaults[CBETReportType::OPTION_COUNT] = {1, 1, 0, 1, 1, 1, 0, 0, 1, 1};
// Target pressures for the interpolation, 0.075 apart. SetDefaults stores each as value 1 of a
// table row, the value that CalculateSample and CheckInterpolationCoverage read back.
constexpr double kBETDefaultTable[] = {0.05, 0.125, 0.2, 0.275, 0.35};

// String ids of the calculation pass and of the titles.
constexpr UINT IDS_BET_USABLE_NOTE = 6610;
constexpr UINT IDS_SAMPLE_FAILED = 6074;
constexpr UINT IDS_TABLE_NOT_COVERED = 6200;
constexpr UINT IDS_BET_REPORT_TITLE = 7525;
constexpr UINT IDS_FAILURE_PAGE = kErrorPageNameId;
constexpr UINT IDS_TABLES = 5661;
constexpr UINT IDS_BET_PLOT = 24343;
constexpr UINT IDS_BET_ISOTHERM_PLOT = 24342;

bool ReadWords(std::istream& is, WORD* words, int count)
{
    for (int k = 0; k < count; ++k)
        if (!ReadU16(is, words[k]))
            return false;
    return true;
}

} // namespace

CBETReportType::CBETReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                               const SReportKindInfo& kind)
    : CReportType(pManager, fileSpec, openMode, kind.nOptionKey, RC_BET, kind.nNameId, kind.nTitleId,
                  kind.nStoredFlag),
      m_table(nullptr)
{
    SetDefaults();
    AttachToFile();
}

CBETReportType::CBETReportType(const CBETReportType& other, CCoordSubset* pOwner)
    : CReportType(other, pOwner),
      CBexaEditReportType(),
      m_w(other.m_w),
      m_p(other.m_p),
      m_table(other.m_table),
      m_wInterpolate(other.m_wInterpolate),
      m_dFitLow(other.m_dFitLow),
      m_dFitHigh(other.m_dFitHigh)
{
    // The table's copy leaves out its default row and insertion
    // parameters: its record carries them all.
    std::stringstream bytes;
    // Write is not const, hence the cast. If it fails, the table keeps the plain copy made in the
    // initializer list.
    if (const_cast<CPressureTable&>(other.m_table).Write(bytes) != 0)
        m_table.Read(bytes);
    AttachWithoutReading();
}

CBETReportType::~CBETReportType() = default;

std::unique_ptr<CReportTypeBase> CBETReportType::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<CBETReportType>(*this, pOwner);
}

// ---- record ------------------------------------------------------------------------------------

void CBETReportType::SetOptionDefaults()
{
    std::copy(std::begin(kOptionDefaults), std::end(kOptionDefaults), m_w.begin());
}

void CBETReportType::SetDefaults()
{
    CReportType::SetDefaults();
    SetOptionDefaults();
    m_p[0] = CZVPoint(0.0, 0.0);
    m_p[1] = CZVPoint(1.0, 99.999999);
    m_p[2] = CZVPoint(0.0, 0.0);
    m_p[3] = CZVPoint(1.0, 9999.9999);
    // The table takes its own defaults and is emptied first, so that
    // defaults taken after a partly read record hold the five rows alone.
    m_table.SetDefaults();
    m_table.RemoveAll();
    for (double p : kBETDefaultTable)
        m_table.Append(CPressureData(0.0, p, 0.0, 0.0, 0));
    m_range.Set(0.05, 0.3, 1);
    m_dFitLow = 0.05;
    m_dFitHigh = 0.3;
}

DWORD CBETReportType::GetSize() const
{
    // The terms follow WriteData: six plot option words, four sub-report and summary words, four
    // points, the table, the range, the two fit ends of 8 bytes and the interpolation word. A
    // field added there must be counted here, or the size given would not match the record.
    return CReportTypeBase::GetSize() + 6 * 2 + 4 * 2 + 4 * CZVPoint::kRecordSize + m_table.GetSize() +
           m_range.GetSize() + 2 * 8 + 2;
}

WORD CBETReportType::WriteData(std::ostream& os)
{
    if (CReportTypeBase::WriteData(os) == 0)
        return 0;
    // Both loops run over neighbouring enumerators, and ReadData reads the same two blocks as
    // arrays. The enumerators from OPT_BET_AUTO_X to OPT_ISO_AUTO_Y must stay six in a row, and
    // those from OPT_TABLES to OPT_SUMMARY four in a row.
    for (int k = OPT_BET_AUTO_X; k <= OPT_ISO_AUTO_Y; ++k)
        if (!WriteU16(os, m_w[static_cast<std::size_t>(k)]))
            return 0;
    for (int k = OPT_TABLES; k <= OPT_SUMMARY; ++k)
        if (!WriteU16(os, m_w[static_cast<std::size_t>(k)]))
            return 0;
    for (CZVPoint& p : m_p)
        if (p.WriteData(os) == 0)
            return 0;
    if (m_table.Write(os) == 0 || m_range.Write(os) == 0)
        return 0;
    if (!WriteDouble(os, m_dFitLow) || !WriteDouble(os, m_dFitHigh) || !WriteU16(os, m_wInterpolate))
        return 0;
    return 1;
}

WORD CBETReportType::ReadData(std::istream& is)
{
    const BYTE version = GetVersion();
    if (CReportTypeBase::ReadData(is) == 0)
        return 0;
    // From version 4 on the record holds the isotherm's options and range. Before that there are
    // three plot words, two sub-report words and one more word, which is read and dropped so that
    // the stream stands at the next field.
    const bool bFull = version >= 4;
    if (bFull) {
        if (!ReadWords(is, &m_w[OPT_BET_AUTO_X], 6) || !ReadWords(is, &m_w[OPT_TABLES], 4))
            return 0;
    } else {
        WORD unused = 0;
        if (!ReadWords(is, &m_w[OPT_BET_AUTO_X], 3) || !ReadWords(is, &m_w[OPT_TABLES], 2) || !ReadU16(is, unused))
            return 0;
        m_w[OPT_ISO_OVERLAYS] = 0;
        m_w[OPT_ISO_AUTO_X] = 1;
        m_w[OPT_ISO_AUTO_Y] = 1;
        m_w[OPT_ISOTHERM_PLOT] = 0;
        m_w[OPT_SUMMARY] = 1;
    }
    SetSummaryRecordFlag(ESummarySource::BET, m_w[OPT_SUMMARY] != 0);
    const int nPoints = bFull ? 4 : 2;
    for (int k = 0; k < nPoints; ++k)
        if (m_p[static_cast<std::size_t>(k)].ReadData(is) == 0)
            return 0;
    if (!bFull) {
        m_p[2] = CZVPoint(0.0, 0.0);
        m_p[3] = CZVPoint(1.0, 9999.9999);
    }
    if (version >= 2 && m_table.Read(is) == 0)
        return 0;
    // Before version 5 no ranges are stored. The fit range is opened to 0 to 1 instead of the
    // defaults' 0.05 to 0.3, and m_wInterpolate keeps its present value.
    if (version < 5) {
        m_range = CPressureRange();
        m_dFitLow = 0.0;
        m_dFitHigh = 1.0;
        return 1;
    }
    if (m_range.Read(is) == 0)
        return 0;
    // Version 5 holds the fit ends as a pressure range, later ones as two plain doubles. The
    // interpolation word follows in both forms, so it is read after the branches join.
    if (version == 5) {
        CPressureRange fit;
        if (fit.Read(is) == 0)
            return 0;
        m_dFitLow = fit.GetLow();
        m_dFitHigh = fit.GetHigh();
    } else if (!ReadDouble(is, m_dFitLow) || !ReadDouble(is, m_dFitHigh)) {
        return 0;
    }
    return ReadU16(is, m_wInterpolate) ? 1 : 0;
}

// ---- report type -------------------------------------------------------------------------------

bool CBETReportType::PrintsOverlays() const
{
    return (m_w[OPT_BET_PLOT] != 0 && m_w[OPT_BET_OVERLAYS] != 0) ||
           (m_w[OPT_ISOTHERM_PLOT] != 0 && m_w[OPT_ISO_OVERLAYS] != 0);
}

bool CBETReportType::WantsAllDataSets() const
{
    return PrintsOverlays();
}

int CBETReportType::GetSubReportCount() const
{
    int n = m_bFailed != 0 ? 1 : 0;
    for (int k : {OPT_TABLES, OPT_BET_PLOT, OPT_ISOTHERM_PLOT})
        if (m_w[static_cast<std::size_t>(k)] == 1)
            ++n;
    return n;
}

CStr CBETReportType::GetSubReportTitle(int nIndex) const
{
    // The list is built in printing order, so an index counts just the pages present. After a
    // failure with tables and isotherm on and the BET plot off, index 0 is the failure page, 1 the
    // tables and 2 the isotherm; 3 gives the bare report title.
    std::vector<UINT> ids;
    if (m_bFailed != 0)
        ids.push_back(IDS_FAILURE_PAGE);
    if (m_w[OPT_TABLES] == 1)
        ids.push_back(IDS_TABLES);
    if (m_w[OPT_BET_PLOT] == 1)
        ids.push_back(IDS_BET_PLOT);
    if (m_w[OPT_ISOTHERM_PLOT] == 1)
        ids.push_back(IDS_BET_ISOTHERM_PLOT);
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= ids.size())
        return CStr(IDS_BET_REPORT_TITLE);
    return CStr::Concat(CStr(IDS_BET_REPORT_TITLE), CStr(ids[static_cast<std::size_t>(nIndex)]));
}

void CBETReportType::OnLegacySelect(BYTE bSelected)
{
    SetSummarySelected(ESummarySource::BET, bSelected != 0);
}

void CBETReportType::GetResults(std::vector<double>& values, int nDataSet)
{
    GetResultValues(values, nDataSet);
}

void CBETReportType::GetResultValues(std::vector<double>& values, int nIndex) const
{
    if (nIndex < 0 || nIndex >= kFitCount)
        return;
    const CBETFit& fit = m_fits[static_cast<std::size_t>(nIndex)];
    if (!fit.IsValid())
        return;
    values.push_back(fit.GetSurfaceArea());
    values.push_back(fit.GetC());
    values.push_back(fit.GetQm());
}

CBETFit CBETReportType::GetFit(int nIndex) const
{
    if (nIndex < 0 || nIndex >= kFitCount)
        return CBETFit();
    return m_fits[static_cast<std::size_t>(nIndex)];
}

double CBETReportType::GetSurfaceArea(GADList& dataSets, int nIndex)
{
    // Each call runs a whole pass, even for an index that is out of range, so it overwrites the
    // fits and makes the sub-reports pending again. A call made between two printed pages would
    // start the printing order over.
    Calculate(dataSets);
    if (nIndex < 0 || nIndex >= kFitCount)
        return 0.0;
    return m_fits[static_cast<std::size_t>(nIndex)].GetSurfaceArea();
}

// ---- calculation pass ----------------------------------------------------------------------------

void CBETReportType::ForgetHeads()
{
    m_Heads.Forget();
    m_strNote.Empty();
}

WORD CBETReportType::DoPlotReport(GADList& dataSets, int nCount)
{
    // An empty list means the framework began a new run: its error page
    // shows each data set's head again.
    if (GetErrorList().GetErrors().empty())
        ForgetHeads();
    const int n = std::min({nCount, static_cast<int>(dataSets.GetCount()), static_cast<int>(kFitCount)});
    if (n <= 0 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        return 0;
    }
    m_bFailed = 0;
    m_aFailed.fill(0);
    // Every sub-report is pending again at each pass, so that a preview and
    // a print both print all of them.
    m_aPending.fill(1);
    const bool bOverlays = PrintsOverlays();
    const bool bMarks = bOverlays || (m_bInteractive != 0 && m_nInteractiveOverlays != 0);
    for (int j = 0; j < n; ++j) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
        if (pSet == nullptr)
            continue;
        if (j == 0 || bOverlays)
            m_Heads.Add(*this, j, *pSet);
        CBETFit& fit = m_fits[static_cast<std::size_t>(j)];
        CalculateSample(fit, *pSet);
        bool bOk = fit.IsValid();
        if (!bOk)
            ReportFitStatus(fit.GetErrorCode());
        if (!CheckInterpolationCoverage(*pSet))
            bOk = false;
        // Nothing can be reported without the first data set, so its failure ends the pass with 0
        // and the others are not calculated. A failed overlay sets the marks below and the pass
        // goes on; the error page then comes in addition to the other sub-reports.
        if (j == 0 && !bOk) {
            m_bFailed = 1;
            AddErrorRes(IDS_SAMPLE_FAILED);
            return 0;
        }
        if (bMarks) {
            m_aFailed[static_cast<std::size_t>(j)] = bOk ? 0 : 1;
            if (bOk) {
                const CStr note(IDS_BET_USABLE_NOTE);
                // The note goes out once in a run. With three usable data sets the first adds it
                // and the other two find it in m_strNote; ForgetHeads empties that string for the
                // next run.
                if (note != m_strNote) {
                    AddError(note);
                    m_strNote = note;
                }
            } else {
                m_bFailed = 1;
            }
        }
    }
    return 1;
}

bool CBETReportType::InUsedRange(double x) const
{
    // The BET transform divides by 1 - x, so 1 and above are shut out whatever the range says.
    return PressureWithin(m_range.GetLow(), x, m_range.GetHigh()) && x < 1.0;
}

bool CBETReportType::InFitRange(double x) const { return PressureWithin(m_dFitLow, x, m_dFitHigh) && x < 1.0; }

bool CBETReportType::InterpolationActive() const
{
    return m_wInterpolate != 0 && m_bInteractive == 0;
}

void CBETReportType::CalculateSample(CBETFit& fit, const GAD& dataSet)
{
    // The ranges come from the data set's own sample.
    const CBETReportType* pOwn = dynamic_cast<const CBETReportType*>(dataSet.GetReportType(RC_BET));
    // A data set without a BET report of its own is judged by the ranges of this one. The
    // interpolation switch and table are this object's in both cases.
    if (pOwn == nullptr)
        pOwn = this;
    const double fitLow = pOwn->m_dFitLow;
    const double fitHigh = pOwn->m_dFitHigh;

    // The last pass's arrays take this pass's points.
    std::vector<double> x;
    std::vector<double> q;
    std::vector<std::uint16_t> flags;
    fit.ReleasePoints(x, q, flags);
    dataSet.GetAdsorptionColumns(RC_BET, 1, x, q, m_excluded);
    const std::size_t n = x.size();

    // InUsedRange and InFitRange of the data set's own type, their ends
    // worked out once.
    const SPressureBounds used(pOwn->m_range.GetLow(), pOwn->m_range.GetHigh());
    const SPressureBounds fitted(fitLow, fitHigh);
    // While interpolation is active the measured points get no fit mark, because the table's
    // points are the ones to be fitted.
    const unsigned markFitted = InterpolationActive() ? 0u : 1u;
    flags.resize(n);
    // Without branches, so that the loop runs on vectors.
    NNumVector::RunWidest([&]() HALDEN_VECTOR_LOOP {
        const double* __restrict px = x.data();
        const BYTE* __restrict pExcluded = m_excluded.data();
        std::uint16_t* __restrict pFlags = flags.data();
        const std::size_t count = n;
        const SPressureBounds inUsedRange = used;
        const SPressureBounds inFitRange = fitted;
        const unsigned fitMark = markFitted;
        for (std::size_t t = 0; t < count; ++t) {
            const double xt = px[t];
            const unsigned below = xt < 1.0 ? 1u : 0u;
            const unsigned inUsed = (inUsedRange.Contains(xt) ? 1u : 0u) & below;
            const unsigned inFit = (inFitRange.Contains(xt) ? 1u : 0u) & below & fitMark;
            const unsigned excluded = pExcluded[t] != 0 ? 1u : 0u;
            // The masks are 0 or 1, so each product is either the flag or nothing. A point at 0.1
            // inside the used range gets PointUsed, or PointExcluded in its place if it is
            // excluded; a point at 1.0 keeps PointExists alone.
            pFlags[t] = static_cast<std::uint16_t>(CBETFit::PointExists |
                                                   (inUsed & (excluded ^ 1u)) * CBETFit::PointUsed |
                                                   (inUsed & excluded) * CBETFit::PointExcluded |
                                                   inFit * CBETFit::PointFitted);
        }
    });

    if (InterpolationActive()) {
        // u counts the leading rows whose pressures do not fall. Rows 0.05, 0.2, 0.1, 0.3 give 2,
        // which is too short; the error is added and the measured points go to the fit without any
        // fit mark.
        WORD u = 0;
        double previous = -1.0;
        for (; u < m_table.GetCount(); ++u) {
            const double p = m_table.GetRow(u).GetValue(1);
            if (p < previous)
                break;
            previous = p;
        }
        if (u < 3) {
            AddError(CStr(kShortTable));
        } else {
            if (!CheckInterpolationCoverage(dataSet)) {
                // No stale fit survives a data set the table does not cover.
                fit.Clear(CBETFit::KindFailed, CBETFit::ErrTooFewPoints);
                return;
            }
            const InterpolationTable table(static_cast<DWORD>(n), x.data(), q.data(), InterpolationTable::Smooth);
            std::vector<double> xi(u);
            std::vector<double> qi(u);
            std::vector<std::uint16_t> fi(u, CBETFit::PointExists | CBETFit::PointInterpolated);
            for (WORD r = 0; r < u; ++r) {
                const double p = m_table.GetRow(r).GetValue(1);
                xi[r] = p;
                qi[r] = table.Evaluate(p);
                // 15 and 11 differ in the bit of value 4, which is set here just for pressures
                // inside the fit range. A row at 1.0 or above keeps the two flags given when fi
                // was made.
                if (p < 1.0)
                    fi[r] = (fitLow <= p && p <= fitHigh) ? 15 : 11;
            }
            x = std::move(xi);
            q = std::move(qi);
            flags = std::move(fi);
        }
    }
    fit.Calculate(std::move(x), std::move(q), dataSet.GetProperty(GAD::PROP_CROSS_SECTION), std::move(flags));
}

bool CBETReportType::CheckInterpolationCoverage(const GAD& dataSet)
{
    const WORD nRows = m_table.GetCount();
    if (m_wInterpolate == 0 || nRows < 3)
        return true;
    const double t0 = m_table.GetRow(0).GetValue(1);
    const double tk = m_table.GetRow(static_cast<WORD>(nRows - 2)).GetValue(1);
    const CPressureTable& rows = dataSet.GetPoints();
    // The first table pressure must lie strictly above the first measured one. A later measured
    // point has to be searched for, as the highest pressure is not in the last row when desorption
    // follows.
    if (rows.GetCount() > 0 && t0 > rows.GetRow(0).GetValue(1)) {
        for (WORD i = 1; i < rows.GetCount(); ++i)
            if (rows.GetRow(i).GetValue(1) > tk)
                return true;
    }
    AddErrorRes(IDS_TABLE_NOT_COVERED);
    return false;
}

void CBETReportType::ReportFitStatus(WORD nSubCode)
{
    switch (nSubCode) {
    case CBETFit::ErrTooFewPoints:
        AddError(CStr(kTooFewPoints));
        break;
    case CBETFit::ErrZeroIntercept:
        AddError(CStr(kZeroIntercept));
        break;
    default:
        AddError(CStr(kCalculationError));
        break;
    }
}

// ---- older records -----------------------------------------------------------------------------

void CBETReportType::TakeOldAxis(const BYTE* pRecord, std::size_t nSize, std::size_t nOffset, int nAutoWord,
                                 int nCoord)
{
    double low = 0.0;
    double high = 0.0;
    ReadOldFloat(pRecord, nSize, nOffset, low);
    ReadOldFloat(pRecord, nSize, nOffset + 4, high);
    // Two zeros stand for automatic scaling, and the points keep what they held. With offset 70
    // the low end is read at 70 and the high end at 74; 0.0 and 0.3 there give a fixed range,
    // because one nonzero end is enough.
    if (low != 0.0 || high != 0.0) {
        m_w[static_cast<std::size_t>(nAutoWord)] = 0;
        m_p[0].Coord(nCoord) = low;
        m_p[1].Coord(nCoord) = high;
    } else {
        m_w[static_cast<std::size_t>(nAutoWord)] = 1;
    }
}

void CBETReportType::FinishOldImport()
{
    // None of the three old layouts supplies these settings, so fixed values replace whatever the
    // object held. The fit range becomes 0 to 1, not the default 0.05 to 0.3.
    m_w[OPT_ISOTHERM_PLOT] = 0;
    m_w[OPT_BET_OVERLAYS] = 0;
    m_w[OPT_ISO_OVERLAYS] = 0;
    m_w[OPT_ISO_AUTO_X] = 1;
    m_w[OPT_ISO_AUTO_Y] = 1;
    m_p[2] = CZVPoint(0.0, 0.0);
    m_p[3] = CZVPoint(1.0, 9999.9999);
    m_dFitLow = 0.0;
    m_dFitHigh = 1.0;
}

void CBETReportType::ImportOldSettings1(CStr& /*notes*/, const BYTE* pRecord, std::size_t nSize)
{
    WORD plot = 0;
    // A record too short for this word changes nothing. No axis ends are taken from this layout,
    // so both axes become automatic.
    if (!ReadOldWord(pRecord, nSize, 8466, plot))
        return;
    m_w[OPT_TABLES] = 1;
    m_w[OPT_BET_PLOT] = plot != 0 ? 1 : 0;
    m_w[OPT_SUMMARY] = 1;
    m_w[OPT_BET_AUTO_X] = 1;
    m_w[OPT_BET_AUTO_Y] = 1;
    FinishOldImport();
}

void CBETReportType::ImportOldSettings2(const BYTE* pRecord, std::size_t nSize)
{
    // 85 is the last byte used: the pair of floats at 78 takes bytes 78 to 85. The test comes
    // before the first assignment, so a short record leaves the settings whole.
    if (pRecord == nullptr || !Covers(nSize, 85))
        return;
    m_w[OPT_TABLES] = pRecord[66] != 0 ? 1 : 0;
    m_w[OPT_BET_PLOT] = pRecord[68] != 0 ? 1 : 0;
    m_w[OPT_SUMMARY] = pRecord[43] != 0 ? 1 : 0;
    TakeOldAxis(pRecord, nSize, 70, OPT_BET_AUTO_X, 0);
    TakeOldAxis(pRecord, nSize, 78, OPT_BET_AUTO_Y, 1);
    FinishOldImport();
}

void CBETReportType::ImportOldSettings3(CStr& /*notes*/, const BYTE* pRecord, std::size_t nSize, int /*nArgument*/)
{
    // Same fields as in ImportOldSettings2 at other offsets; the last pair starts at 62 and ends
    // with byte 69.
    if (pRecord == nullptr || !Covers(nSize, 69))
        return;
    m_w[OPT_TABLES] = pRecord[52] != 0 ? 1 : 0;
    m_w[OPT_BET_PLOT] = pRecord[53] != 0 ? 1 : 0;
    m_w[OPT_SUMMARY] = pRecord[33] != 0 ? 1 : 0;
    TakeOldAxis(pRecord, nSize, 54, OPT_BET_AUTO_X, 0);
    TakeOldAxis(pRecord, nSize, 62, OPT_BET_AUTO_Y, 1);
    FinishOldImport();
}

// ---- editors ---------------------------------------------------------------------------------------

namespace {

SBETEditorHooks BETEditors()
{
    return GetEditors<SBETEditorHooks>(ReportKindEditors(RC_BET));
}

} // namespace

bool CBETReportType::Edit(void* pParentWindow)
{
    // The editor is reached through a registered hook, so this code does not depend on the window
    // code. A null hook gives false.
    const auto pEdit = BETEditors().pEdit;
    return pEdit != nullptr && pEdit(*this, pParentWindow);
}

bool CBETReportType::EditInteractive(void* pParentWindow, CReportType* /*pIsotherm*/, GADList* pDataSets,
                                     int /*nEditor*/)
{
    const auto pEdit = BETEditors().pInteractive;
    return pEdit != nullptr && pDataSets != nullptr && pEdit(*this, pParentWindow, pDataSets);
}


// ---- registration ------------------------------------------------------------------------------

std::unique_ptr<CReportTypeBase> CreateBETReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                     LONG openMode, const SReportKindInfo& kind)
{
    return std::make_unique<CBETReportType>(pManager, fileSpec, openMode, kind);
}
