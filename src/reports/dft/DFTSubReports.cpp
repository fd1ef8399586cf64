/*
 * Supplies what the DFT sub-reports know about themselves: names, defaults, stored settings,
 * duplicates, and the quantity and unit texts of the distribution graph. A graph is built for one
 * kind and one quantity; these pick its axis quantities at construction and later steer its
 * captions and the second-quantity choices it offers. Reading and writing share one field order,
 * which the size calculation must match. Opening a graph's editor goes through a function pointer
 * that has to be set first. The smoothing graph has no printed output here, but turns a set of
 * results into curve points.
 */
#include "reports/dft/DFTSubReports.h"
#include "core/Seams.h"

#include <new>

#include "core/BaseUnits.h"
#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/UnitTables.h"
#include "reports/dft/DFTValues.h"

namespace {

constexpr UINT IDS_RESULT_GRAPH_NAME = 9342;

struct SQuantityText {
    UINT nPlain;
    UINT nAlternative;
};

// Indexed by the quantity number, so the order of the rows is fixed. Where both ids in a row are
// equal, the quantity reads the same in either wording.
constexpr SQuantityText kQuantityText[] = {
    {9500, 9500}, {9501, 9501}, {9503, 9502}, {9505, 9504}, {9507, 9506}, {9509, 9508},
    {9511, 9510}, {9513, 9512}, {9514, 9514}, {9516, 9515}, {9518, 9517},
};

// Asks for the active unit at every call instead of keeping it, so unit texts fetched after a
// change of units follow the new choice.
bool SmallLengthInAngstrom()
{
    return CBaseUnits::Instance().GetActiveUnit(SmallLength_T::Instance()) == UNIT_ANGSTROM;
}

// Both branches are wrapped in the same type because the conditional operator needs one common
// type for two different quantity descriptions.
TFormattedNumeric<double> XQuantity(WORD nKind)
{
    return nKind == 1 ? TFormattedNumeric<double>(DSurfaceEnergy()) : TFormattedNumeric<double>(DPoreWidth());
}

// Kind 1 has an area axis whatever the quantity; other kinds have one for quantities 2 to 4 and a
// pore volume axis for the rest.
TFormattedNumeric<double> YQuantity(WORD nKind, WORD eType)
{
    if (nKind == 1 || (eType >= 2 && eType <= 4))
        return DDFTSurfaceArea();
    return DDFTPoreVolume();
}

} // namespace

// ---- tables ---------------------------------------------------------------------------------

CDFTResultTable::CDFTResultTable(WORD nKind) : m_nKind(nKind)
{
    SetName(CStr(IDS_TITLE));
    SetDefaults();
}

// The constructor sets the kind and defaults, then the base assignment brings over the settings
// held in CBaseReport. A setting added to this class itself would have to be copied here too.
// Returns null when memory runs out.
CBaseReport* CDFTResultTable::Duplicate() const
{
    auto* pCopy = new (std::nothrow) CDFTResultTable(m_nKind);
    if (pCopy != nullptr)
        pCopy->CBaseReport::operator=(*this);
    return pCopy;
}

CDFTIsothermTable::CDFTIsothermTable()
{
    SetName(CStr(IDS_TITLE));
    SetDefaults();
}

CBaseReport* CDFTIsothermTable::Duplicate() const
{
    auto* pCopy = new (std::nothrow) CDFTIsothermTable();
    if (pCopy != nullptr)
        pCopy->CBaseReport::operator=(*this);
    return pCopy;
}

// ---- distribution graph ------------------------------------------------------------------

CDFTResultGraph::CDFTResultGraph(WORD nKind, EType eQuantity, CDFTReportType* pType)
    : m_xAxis(XQuantity(nKind)), m_yAxis(YQuantity(nKind, eQuantity)), m_nKind(nKind), m_eQuantity(eQuantity),
      m_pType(pType)
{
    SetName(FormatToStr(MakeFormatFromId(IDS_RESULT_GRAPH_NAME) % GetAlternativeName(eQuantity)));
    SetDefaults();
}

// The copy keeps its kind, quantity and axes but belongs to no report type: m_pType starts null
// rather than pointing at the type of the source.
CDFTResultGraph::CDFTResultGraph(const CDFTResultGraph& other)
    : CBaseReport(other), m_nPlotType(other.m_nPlotType), m_nSecond(other.m_nSecond), m_xAxis(other.m_xAxis),
      m_yAxis(other.m_yAxis), m_nKind(other.m_nKind), m_eQuantity(other.m_eQuantity), m_pType(nullptr)
{
}

CDFTResultGraph::~CDFTResultGraph() = default;

void CDFTResultGraph::SetDefaults()
{
    CBaseReport::SetDefaults();
    m_xAxis.SetDefaults();
    m_yAxis.SetDefaults();
    m_nPlotType = LineWithMarkers;
    m_nSecond = Overlay;
}

// The 4 bytes are the two 16-bit fields, plot type and second quantity, written between the base
// record and the axes.
DWORD CDFTResultGraph::GetSize() const
{
    return CBaseReport::GetSize() + 4 + m_xAxis.GetSize() + m_yAxis.GetSize();
}

WORD CDFTResultGraph::ReadData(std::istream& is)
{
    // Taken before the base record is read, so the conversion at the end rests on the version held
    // on entry.
    const BYTE version = GetVersion();
    if (CBaseReport::ReadData(is) == 0 || !NBinaryIO::ReadU16(is, m_nPlotType) || !NBinaryIO::ReadU16(is, m_nSecond))
        return 0;
    // A failure here or above returns 0 with the fields read so far already overwritten; nothing
    // is rolled back.
    if (m_xAxis.Read(is) == 0 || m_yAxis.Read(is) == 0)
        return 0;
    // Older surface-energy graphs called the differential area 4.
    if (version < 2 && m_nKind == 1 && m_nSecond == AreaPerLogWidth)
        m_nSecond = AreaPerWidth;
    return 1;
}

WORD CDFTResultGraph::WriteData(std::ostream& os)
{
    if (CBaseReport::WriteData(os) == 0 || !NBinaryIO::WriteU16(os, m_nPlotType) ||
        !NBinaryIO::WriteU16(os, m_nSecond))
        return 0;
    return m_xAxis.Write(os) != 0 && m_yAxis.Write(os) != 0 ? 1 : 0;
}

namespace {

// The one slot shared by the setter, ShowEditor and the seam below. As a function-local static it
// is ready at first use, whatever the order in which other files initialise their globals.
CDFTResultGraph::EditorOpener& GraphEditorOpener()
{
    static CDFTResultGraph::EditorOpener s_opener = nullptr;
    return s_opener;
}

} // namespace

void CDFTResultGraph::SetEditorOpener(EditorOpener opener)
{
    GraphEditorOpener() = opener;
}

// Answers false when no opener has been set, without touching the graph.
bool CDFTResultGraph::ShowEditor(CZVIEditor* pParent)
{
    return GraphEditorOpener() != nullptr && GraphEditorOpener()(*this, pParent);
}

bool CDFTResultGraph::Edit(CZVIEditor* pParent)
{
    return ShowEditor(pParent);
}

CBaseReport* CDFTResultGraph::Duplicate() const
{
    return new (std::nothrow) CDFTResultGraph(*this);
}

CStr CDFTResultGraph::GetQuantityName(WORD eType) const
{
    if (eType >= std::size(kQuantityText))
        return CStr();
    // Surface energy has its own text for this quantity, so the check must come before the table
    // lookup.
    if (eType == AreaPerWidth && IsSurfaceEnergy())
        return CStr(9519);
    return CStr(kQuantityText[eType].nPlain);
}

CStr CDFTResultGraph::GetAlternativeName(WORD eType) const
{
    if (eType >= std::size(kQuantityText))
        return CStr();
    if (eType == AreaPerWidth && IsSurfaceEnergy())
        return CStr(9519);
    return CStr(kQuantityText[eType].nAlternative);
}

CStr CDFTResultGraph::GetUnitsText(WORD eType) const
{
    // These choices have no unit of their own, and numbers past the last quantity get an empty
    // text as well.
    if (eType == None || eType == Overlay || eType == Imported || eType > VolumePerWidth)
        return CStr();
    if (IsSurfaceEnergy())
        return CStr(eType == AreaPerWidth ? 9420 : 9417);
    // The per-width quantities depend on the active length unit: AreaPerWidth gives 6010 in
    // angstrom and 6011 otherwise. Quantities without a case share the text 6004.
    switch (eType) {
    case CumulativeArea:
    case IncrementalArea:
    case AreaPerLogWidth: return CStr(6005);
    case AreaPerWidth: return CStr(SmallLengthInAngstrom() ? 6010 : 6011);
    case VolumePerWidth: return CStr(SmallLengthInAngstrom() ? 6006 : 6007);
    default: return CStr(6004);
    }
}

CStr CDFTResultGraph::GetAxisCaption(WORD eType) const
{
    CStr caption = GetQuantityName(eType);
    caption += CStr(u" (");
    caption += GetUnitsText(eType);
    caption += CStr(u")");
    return caption;
}

std::vector<WORD> CDFTResultGraph::GetSecondChoices() const
{
    // The order in which choices are offered, not numeric order. Surface energy uses just the
    // first six entries: a graph of quantity 2 looks at 0, 1, 8, 2, 3 and 9 and drops 2 as its
    // own. Quantity 4 lies outside those six, in line with the conversion in ReadData. Reordering
    // the list changes what surface energy offers.
    static constexpr WORD kOrder[] = {0, 1, 8, 2, 3, 9, 4, 5, 6, 10, 7};
    const std::size_t count = IsSurfaceEnergy() ? 6 : std::size(kOrder);
    std::vector<WORD> choices;
    for (std::size_t i = 0; i < count; ++i) {
        const WORD e = kOrder[i];
        if (e == m_eQuantity || (e == Imported && !IsVolumeQuantity(m_eQuantity)))
            continue;
        choices.push_back(e);
    }
    return choices;
}

// ---- fit-quality graphs ------------------------------------------------------------------

CDFTGoodnessOfFitGraph::CDFTGoodnessOfFitGraph(WORD bLogarithmic) : m_bLogarithmic(bLogarithmic)
{
    SetName(CStr(bLogarithmic != 0 ? IDS_LOG_TITLE : IDS_LINEAR_TITLE));
    SetDefaults();
}

CBaseReport* CDFTGoodnessOfFitGraph::Duplicate() const
{
    auto* pCopy = new (std::nothrow) CDFTGoodnessOfFitGraph(m_bLogarithmic);
    if (pCopy != nullptr)
        pCopy->CBaseReport::operator=(*this);
    return pCopy;
}

CDFTGoodnessVsSmoothing::CDFTGoodnessVsSmoothing(CDFTReportType* pType) : m_pType(pType)
{
    SetName(CStr(IDS_TITLE));
    SetDefaults();
}

// Unlike a copied distribution graph, this duplicate keeps the pointer to the same report type.
CBaseReport* CDFTGoodnessVsSmoothing::Duplicate() const
{
    auto* pCopy = new (std::nothrow) CDFTGoodnessVsSmoothing(m_pType);
    if (pCopy != nullptr)
        pCopy->CBaseReport::operator=(*this);
    return pCopy;
}

// Adds nothing to the page; handing back pAfter leaves the caller's insertion point where it was.
CReportDataItemBase* CDFTGoodnessVsSmoothing::DoReport(int, GAD* const*, CReportTypeData*, void*,
                                                       CReportDataItemBase* pAfter)
{
    return pAfter;
}

// Merges the user's smoothing value into the run of fixed values so that x stays in their order.
// With fixed values 0.01 and 0.02 and a user value of 0.015, the points come out as 0.01, 0.015,
// 0.02. x and y are emptied first and always end up equally long.
void CDFTGoodnessVsSmoothing::CurvePoints(const CDFTRegularization& smoothing,
                                          const std::vector<const CDFTResult*>& results, bool bRoughness,
                                          std::vector<double>& x, std::vector<double>& y)
{
    x.clear();
    y.clear();
    // A list shorter than the number of smoothing values is allowed: missing slots read as null
    // and are skipped below.
    const auto result = [&results](std::size_t i) { return i < results.size() ? results[i] : nullptr; };
    double user = smoothing.GetValueAt(CDFTRegularization::kUserIndex);
    bool userDone = false;
    // The header has no increment because the pass that inserts the user's value must not consume
    // a fixed one. Each pass either advances b or sets userDone, so the loop ends.
    for (WORD b = 0; b < CDFTRegularization::kUserIndex;) {
        double value = smoothing.GetValueAt(b);
        const CDFTResult* pResult = result(b);
        // With >=, a user value equal to a fixed one goes in just before it, giving two points at
        // the same x.
        if (!userDone && value >= user) {
            value = user;
            pResult = result(CDFTRegularization::kUserIndex);
            userDone = true;   // entry b is visited again at the next step
        } else
            ++b;
        // Skipping comes after b or userDone has changed, so a dropped point cannot stall the
        // loop. A smoothing value of zero gets no point even when it has a result.
        if (value == 0.0 || pResult == nullptr)
            continue;
        x.push_back(value);
        y.push_back(bRoughness ? pResult->m_dRoughness : pResult->GetFitStdDev());
    }
}

// This library's seam (core/Seams.h).
const CSeam kDFTGraphEditorSeam("DFT result graph editor", "reports/dft", [] { return GraphEditorOpener() != nullptr; });
