/*
 * Keeps a plot's flags and axis limits, moves them to and from streams, and shows them as rows of
 * a report table. Older settings come in by two steps: FromBlock decodes a raw block into
 * SOldPlotOptions, and ImportOldOptions merges that into the current state. Limits stay stored
 * while their range is automatic, but get no row in the table.
 */
#include "reports/model/PlotData.h"

#include <algorithm>
#include <cstring>

#include "core/BaseUnits.h"
#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/UnitList.h"
#include "reports/model/ReportTableBuilders.h"

using namespace NBinaryIO;

namespace {

// Label texts of the axis table.
constexpr UINT kShowLineLabel = 4241;
constexpr UINT kShowPointsLabel = 4242;
constexpr UINT kAutoXLabel = 4243;
constexpr UINT kAutoYLabel = 4244;
constexpr UINT kFlag4Label = 4245;
constexpr UINT kXRangeLabel = 4246;
constexpr UINT kYRangeLabel = 4247;

constexpr std::int32_t kAxisTableLeft = 75;
constexpr std::int32_t kAxisTableRight = 475;

float FloatAt(const BYTE* p)
{
    // Building the bits byte by byte reads the value as little-endian on a host of either byte
    // order, and memcpy needs no alignment of p.
    const std::uint32_t bits = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                               (std::uint32_t(p[3]) << 24);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

bool SOldPlotOptions::FromBlock(const BYTE* pBlock, std::size_t nSize)
{
    // The length test covers the fixed offsets below, the last of them 18. After a false return
    // the fields keep their earlier values.
    if (pBlock == nullptr || nSize != 20)
        return false;
    fXMin = FloatAt(pBlock + 2);
    fXMax = FloatAt(pBlock + 6);
    fYMin = FloatAt(pBlock + 10);
    fYMax = FloatAt(pBlock + 14);
    nBranch = pBlock[18];
    return true;
}

CPlotData::CPlotData() { CPlotData::SetDefaults(); }

CPlotData::CPlotData(const CPlotData& other) : CDataContainer(other), m_aSelect(other.m_aSelect), m_aLimits(other.m_aLimits)
{
}

CPlotData& CPlotData::operator=(const CPlotData& other)
{
    CopyFrom(other);
    return *this;
}

CPlotData::~CPlotData() = default;

void CPlotData::SetDefaults()
{
    m_aSelect = {1, 1, 1, 1, 0};
    m_aLimits[0] = CZVPoint(0.0, 0.0);
    m_aLimits[1] = CZVPoint(1.0, 1000.0);
}

WORD CPlotData::ReadData(std::istream& is)
{
    // Flags and points go into locals first, so a record that ends early leaves the current
    // options as they were. Reading starts at the first flag, so the version byte must already
    // have been consumed.
    std::array<std::int16_t, kFlags> flags{};
    for (std::int16_t& flag : flags)
        if (!ReadI16(is, flag))
            return 0;
    CZVPoint lo;
    CZVPoint hi;
    if (!lo.ReadData(is) || !hi.ReadData(is))
        return 0;
    std::copy(flags.begin(), flags.end(), m_aSelect.begin());
    m_aLimits[0] = lo;
    m_aLimits[1] = hi;
    return is.good() ? 1 : 0;
}

WORD CPlotData::WriteData(std::ostream& os)
{
    for (short flag : m_aSelect)
        WriteI16(os, flag);
    m_aLimits[0].WriteData(os);
    m_aLimits[1].WriteData(os);
    return os.good() ? 1 : 0;
}

void CPlotData::ResetOptions() {}

void CPlotData::ImportOldOptions(const SOldPlotOptions& old)
{
    if (old.nBranch == 0 || old.nBranch == 2)
        m_aSelect[0] = 1;
    if (old.nBranch == 0 || old.nBranch == 1)
        m_aSelect[1] = 1;
    // One nonzero limit is enough to fix the range: 0 to 5 is taken over as it stands, while 0 to
    // 0 means automatic and leaves the stored limits alone.
    if (old.fXMin != 0 || old.fXMax != 0) {
        m_aSelect[2] = 0;
        m_aLimits[0].x = old.fXMin;
        m_aLimits[1].x = old.fXMax;
    } else {
        m_aSelect[2] = 1;
    }
    if (old.fYMin != 0 || old.fYMax != 0) {
        m_aSelect[3] = 0;
        m_aLimits[0].y = old.fYMin;
        m_aLimits[1].y = old.fYMax;
    } else {
        m_aSelect[3] = 1;
    }
}

short& CPlotData::SelectFlag(int i) { return m_aSelect[static_cast<std::size_t>(std::clamp(i, 0, kFlags - 1))]; }

short CPlotData::SelectFlag(int i) const { return m_aSelect[static_cast<std::size_t>(std::clamp(i, 0, kFlags - 1))]; }

CZVPoint& CPlotData::AxisLimits(int i) { return m_aLimits[i == 0 ? 0 : 1]; }

const CZVPoint& CPlotData::AxisLimits(int i) const { return m_aLimits[i == 0 ? 0 : 1]; }

void CPlotData::CopyFrom(const CPlotData& other)
{
    if (this == &other)
        return;
    // The base part goes first, then both arrays. The copy constructor lists the same members
    // separately, so a new member has to be added in both places.
    CDataContainer::operator=(other);
    m_aSelect = other.m_aSelect;
    m_aLimits = other.m_aLimits;
}

CStr CPlotData::RangeText(double dMin, double dMax, const CUnitList& units)
{
    const CBaseUnits& base = CBaseUnits::Instance();
    return FormatToStr(MakeFormat(CStr(u"%7.1f to %7.1f %s")) % base.ToDisplay(dMin, units) %
                       base.ToDisplay(dMax, units) % base.GetUnitLabel(units, 1));
}

CReportDataItemBase* CPlotData::AddAxisDataTable(CReportTypeData* pPage, CReportModel& model, double dWidth,
                                                 CReportDataItemBase* pAfter, const CUnitList& xUnits,
                                                 const CUnitList& yUnits, const CStr& caption, bool bCurveRows,
                                                 bool bFlag4Row, bool bShown) const
{
    CStr title = caption;
    title.Append(CStr(u" axis data"));
    CReportParamTable table(bShown, pPage, pAfter, title, kAxisTableLeft, kAxisTableRight, model);
    table.SetWidthFraction(dWidth);
    if (bCurveRows) {
        table.AddYesNoRow(kShowLineLabel, m_aSelect[0] != 0);
        table.AddYesNoRow(kShowPointsLabel, m_aSelect[1] != 0);
    }
    if (bFlag4Row)
        table.AddYesNoRow(kFlag4Label, m_aSelect[4] != 0);
    table.AddYesNoRow(kAutoXLabel, m_aSelect[2] != 0);
    // The range row follows its own yes/no row and appears while the flag is 0. With the curve
    // rows and the flag-4 row requested, a table has five rows under the default flags and six
    // once x is fixed.
    if (m_aSelect[2] == 0)
        table.AddTextRow(kXRangeLabel, RangeText(m_aLimits[0].x, m_aLimits[1].x, xUnits));
    table.AddYesNoRow(kAutoYLabel, m_aSelect[3] != 0);
    if (m_aSelect[3] == 0)
        table.AddTextRow(kYRangeLabel, RangeText(m_aLimits[0].y, m_aLimits[1].y, yUnits));
    return &table.GetTableData();
}
