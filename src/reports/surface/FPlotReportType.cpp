/*
 * Stores the f-ratio settings as a versioned record and calculates the pairs of sample and
 * reference quantities that the printed table and curves show. CalculateFRatio fills two parallel
 * result tables that all data sets share, so they hold only the last one calculated. DoPlotReport
 * runs it over the data sets through m_run, which keeps the failures for the printing that
 * follows. CFPlot adds what a usable report needs on top: attaching to its file, cloning, editing
 * and taking over older records.
 */
#include "reports/surface/FPlotReportType.h"
#include "reports/surface/SurfaceEditorHooks.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <vector>

#include "core/BinaryIO.h"
#include "core/OptionKeys.h"
#include "reports/model/PointInterpolator.h"

using namespace NBinaryIO;

namespace {


} // namespace


CFPlotReportType::CFPlotReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                   const SReportKindInfo& kind)
    : CReportType(pManager, fileSpec, openMode, kind.nOptionKey, RC_FRATIO, kind.nNameId, kind.nTitleId,
                  kind.nStoredFlag)
{
    // Runs before the body of CFPlot's constructor, so AttachToFile starts from a full set of
    // defaults.
    TakeDefaults();
}

// The result tables and m_run are not taken over: a copy starts with no points, no failure marks
// and no heads listed.
CFPlotReportType::CFPlotReportType(const CFPlotReportType& other, CCoordSubset* pOwner)
    : CReportType(other, pOwner),
      m_reference(other.m_reference),
      m_referenceFile(other.m_referenceFile),
      m_strDisplayName(other.m_strDisplayName),
      m_wTable(other.m_wTable),
      m_wPlot(other.m_wPlot),
      m_plot(other.m_plot)
{
}

CFPlotReportType::~CFPlotReportType() = default;

// ---- record ------------------------------------------------------------------------------------

void CFPlotReportType::TakeDefaults()
{
    m_reference.RemoveAll();
    m_reference.Append(CZVPoint(0.0, 0.0));
    m_referenceFile = CFileSpec();
    m_strDisplayName.Empty();
    m_wTable = 1;
    m_wPlot = 1;
    m_plot.SetDefaults();
    m_range.Set(0.0, 1.0, 1);
}

void CFPlotReportType::SetDefaults()
{
    CReportType::SetDefaults();
    TakeDefaults();
}

// Must match WriteData item by item: the first 2 is the point count, and 2 * 2 is the table and
// plot flags. A reference of 40 points adds 2 + 40 * kRecordSize bytes.
DWORD CFPlotReportType::GetSize() const
{
    return CReportTypeBase::GetSize() + 2 + m_reference.GetCount() * CZVPoint::kRecordSize +
           m_referenceFile.GetSize() + m_strDisplayName.GetStreamSize() + 2 * 2 + m_plot.GetSize() +
           m_range.GetSize();
}

WORD CFPlotReportType::WriteData(std::ostream& os)
{
    if (CReportTypeBase::WriteData(os) == 0 || !WritePointRecords(os, m_reference))
        return 0;
    if (m_referenceFile.WriteData(os) == 0 || !m_strDisplayName.WriteBinary(os))
        return 0;
    if (!WriteU16(os, m_wTable) || !WriteU16(os, m_wPlot) || m_plot.Write(os) == 0 || m_range.Write(os) == 0)
        return 0;
    return os.good() ? 1 : 0;
}

WORD CFPlotReportType::ReadData(std::istream& is)
{
    // One version value steers both older layouts. A version 2 record, for example, has a display
    // name to read but still keeps its range as two doubles.
    const BYTE version = GetVersion();
    if (CReportTypeBase::ReadData(is) == 0)
        return 0;
    ReadPointRecords(is, m_reference);
    m_referenceFile.ReadData(is);
    // Reading a name from a version 1 record would take the table and plot flags for its bytes and
    // shift everything after them.
    if (version < 2)
        m_strDisplayName = m_referenceFile.GetPath();
    else
        m_strDisplayName.ReadBinary(is);
    ReadU16(is, m_wTable);
    ReadU16(is, m_wPlot);
    m_plot.Read(is);
    ReadRelativeRange(is, version, m_range);
    // The reads above are not checked one by one. A stream that has failed stays failed, so this
    // test catches them all, but the fields may already be partly overwritten when the answer is
    // 0.
    return is.good() ? 1 : 0;
}

// ---- report type -------------------------------------------------------------------------------

bool CFPlotReportType::WantsAllDataSets() const { return m_wPlot != 0 && m_plot.SelectFlag(4) != 0; }

CStr CFPlotReportType::ReferenceText() const
{
    return IsOptionKeyOn(kOptionKeySecuredMode) ? m_strDisplayName : m_referenceFile.GetPath();
}

// ---- calculation -------------------------------------------------------------------------------

WORD CFPlotReportType::CalculateFRatio(const GAD& dataSet, const PointTable& reference)
{
    // A data set that cannot be compared leaves nothing behind that a table
    // or a curve could show as its own.
    const auto fail = [this](WORD nAnswer) {
        m_samplePoints.RemoveAll();
        m_referenceValues.RemoveAll();
        return nAnswer;
    };
    // The default table holds one point and so is not empty; it is the empty path that shows no
    // reference has been picked.
    if (m_referenceFile.GetPath().IsEmpty())
        return fail(kNoReference);
    // Until m_referenceValues is cleared below, it still belongs to the data set calculated
    // before. Leaving in between without fail would pair those values with the new points.
    dataSet.GetPoints(m_samplePoints, 1, *this);
    if (m_samplePoints.GetCount() == 0)
        return fail(kNoSamplePoints);
    if (reference.GetCount() == 0)
        return fail(kEmptyReference);

    std::vector<CZVPoint> knots(reference.begin(), reference.end());
    if (knots.size() > kMaxInterpolationKnots)
        knots.resize(kMaxInterpolationKnots);
    CPointInterpolator interpolator;
    interpolator.Build(knots, knots.size(), 0);
    // Both limits are inclusive, so nothing is extrapolated past the ends of the reference. With a
    // reference from 0.05 to 0.30, sample points at 0.02 and 0.35 are dropped and one at exactly
    // 0.30 is kept.
    const double first = reference.GetAt(0).x;
    double largest = 0.0;
    for (const CZVPoint& point : reference)
        if (point.x > largest)
            largest = point.x;

    m_referenceValues.RemoveAll();
    WORD i = 0;
    // i moves on only when a point is kept, because Delete brings the next point to index i. For
    // 0.02, 0.10 and 0.35 with the limits above, 0.02 goes, 0.10 is kept at index 0, and 0.35 goes
    // from index 1. Both tables thus stay index for index in step.
    while (i < m_samplePoints.GetCount()) {
        const double p = m_samplePoints.GetAt(i).x;
        if (first <= p && p <= largest) {
            m_referenceValues.Append(CZVPoint(p, interpolator.Evaluate(p)));
            ++i;
        } else {
            m_samplePoints.Delete(i);
        }
    }
    if (m_referenceValues.GetCount() == 0)
        return fail(kNoPointInRange);
    return 0;
}

// ---- calculation pass ----------------------------------------------------------------------------

WORD CFPlotReportType::DoPlotReport(GADList& dataSets, int nCount)
{
    // Each data set overwrites the results of the one before, so what stays after the pass is the
    // failure marks and the error list, not a set of points to print.
    return m_run.Pass(*this, dataSets, nCount,
                      [this](const GAD& dataSet) { return CalculateFRatio(dataSet, m_reference); });
}

// ---- CFPlot ------------------------------------------------------------------------------------

CFPlot::CFPlot(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind)
    : CFPlotReportType(pManager, fileSpec, openMode, kind)
{
    // In the body of this constructor virtual calls reach CFPlot's overrides; in the base
    // constructor they would not.
    AttachToFile();
}

// The editor base is default-constructed, so no editing state passes from the original to the
// copy.
CFPlot::CFPlot(const CFPlot& other, CCoordSubset* pOwner) : CFPlotReportType(other, pOwner), CBexaEditReportType()
{
    AttachWithoutReading();
}

CFPlot::~CFPlot() = default;

std::unique_ptr<CReportTypeBase> CFPlot::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<CFPlot>(*this, pOwner);
}

// Without a hooked editor the answer is false and the settings stay as they are.
bool CFPlot::Edit(void* pParentWindow)
{
    const auto pEdit = GetSurfaceEditors(*this).pFPlotEditor;
    return pEdit != nullptr && pEdit(*this, pParentWindow);
}

// Nothing is read from the old record. TakeDefaults resets this class's settings only, while
// SetDefaults would reset the base's as well.
void CFPlot::ImportOldSettings1(CStr& /*notes*/, const BYTE* /*pRecord*/, std::size_t /*nSize*/) { TakeDefaults(); }

std::unique_ptr<CReportTypeBase> CreateFPlotReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                       LONG openMode, const SReportKindInfo& kind)
{
    return std::make_unique<CFPlot>(pManager, fileSpec, openMode, kind);
}
