/*
 * Keeps the rows of a pressure table and carries them between the stream, the reports and the
 * expanded list of analysis targets. In memory a row's mask tells which report types leave the
 * point out; writing turns masks into report codes and reading turns codes back into masks, both
 * through the table's own report list. That list numbers the mask bits, so it is pruned at
 * construction, before there are rows. Insertion keeps targets as a rising run followed by a
 * falling one, around a top index held by the caller. The derived table appends a
 * version-dependent tail and can set the masks from the flags of older records, once the rows are
 * in place.
 */
#include "analysiscond/PressureTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "gas/MassSpecTable.h"

namespace {

// The smallest record a row can have (the oldest form without codes): three
// doubles, the tag, the count byte and one more byte. A row count that the
// stream cannot hold at this size is refused before the table grows.
constexpr std::uint64_t kMinRowRecord = 28;

// String ids of the summaries.
constexpr UINT IDS_TARGET_TABLE = 7763;
constexpr UINT IDS_PO_TAG = 7764;
constexpr UINT IDS_COL_RELATIVE = 7765;
constexpr UINT IDS_POINTS_TITLE = 7766;
constexpr UINT IDS_POINTS_TITLE_2 = 7767;
constexpr UINT IDS_COL_ABSOLUTE = 7770;
constexpr UINT IDS_COL_QUANTITY = 7771;
constexpr UINT IDS_COL_AMOUNT = 7779;
constexpr UINT IDS_COL_INCREMENT_REL = 7780;
constexpr UINT IDS_TABLE_COL_DOSE = 7781;
constexpr UINT IDS_COL_INTERVAL = 7782;
constexpr UINT IDS_COL_INCREMENT_ABS = 7783;
constexpr UINT IDS_TABLE_UNIT_MINUTES = 3672;

// Offsets in the older records whose per-point flags are converted.
constexpr std::size_t kFloatPressureOffset = 8604;
constexpr std::size_t kFloatPoOffset = 8524;
constexpr std::size_t kFloatFlagOffset = 18604;
constexpr std::size_t kFloatModeOffset = 8334;

// Puts four little-endian bytes together by shifts, so the result doesn't depend on the byte order
// of the machine. Nothing is checked here: the caller must first make sure that offset + 3 lies
// inside the record.
float FloatAt(const std::vector<unsigned char>& record, std::size_t offset)
{
    // Each byte is widened to 32 unsigned bits before the shift; as a plain int, a top byte of
    // 0x80 or more would be shifted into the sign bit.
    const std::uint32_t bits = std::uint32_t(record[offset]) | (std::uint32_t(record[offset + 1]) << 8) |
                               (std::uint32_t(record[offset + 2]) << 16) |
                               (std::uint32_t(record[offset + 3]) << 24);
    return std::bit_cast<float>(bits);
}

} // namespace

AssignmentTable::~AssignmentTable() = default;

// ---- CGasAdsInsPRange -------------------------------------------------------------------

CGasAdsInsPRange::CGasAdsInsPRange() { CGasAdsInsPRange::SetDefaults(); }

void CGasAdsInsPRange::SetDefaults()
{
    m_dStart = 0.01;
    m_dEnd = 0.9;
    m_nCount = 10;
    m_eProgression = PROGRESSION_LINEAR;
}

// WriteData puts out 20 of these 21 bytes, two doubles and two words; the leading 1 counts a byte
// that it doesn't write itself.
DWORD CGasAdsInsPRange::GetSize() const { return 1 + 8 + 8 + 2 + 2; }

double CGasAdsInsPRange::GetPoint(int i) const
{
    const double a = m_dStart;
    const double b = m_dEnd;
    const int n = m_nCount;
    // The last point is the end value itself, free of rounding. With a count of 1 this also
    // catches i = 0, which would otherwise divide by n - 1 = 0.
    if (i + 1 == n)
        return b;
    switch (m_eProgression) {
    case PROGRESSION_LINEAR:
        return a + i * (b - a) / (n - 1);
    case PROGRESSION_LOG:
        // Equal steps in the logarithm: from 0.001 to 0.1 with 3 points the middle one is 0.01.
        return std::exp(std::log(a) + i * (std::log(b) - std::log(a)) / (n - 1));
    case PROGRESSION_LOG_ONE_MINUS:
        // Equal steps in the logarithm of 1 - p, which crowds the points towards 1: from 0.9 to
        // 0.999 with 3 points, 1 - p runs 0.1, 0.01, 0.001, so the middle point is 0.99.
        return 1.0 - std::exp(std::log(1.0 - a) + i * (std::log(1.0 - b) - std::log(1.0 - a)) / (n - 1));
    default:
        return 0.0;
    }
}

WORD CGasAdsInsPRange::ReadData(std::istream& is)
{
    // The values go straight into the members, so a read that fails halfway leaves the earlier
    // ones already replaced. The order must stay that of WriteData.
    if (!NBinaryIO::ReadDouble(is, m_dStart) || !NBinaryIO::ReadDouble(is, m_dEnd) ||
        !NBinaryIO::ReadU16(is, m_nCount) || !NBinaryIO::ReadU16(is, m_eProgression))
        return 0;
    return is.good() ? 1 : 0;
}

WORD CGasAdsInsPRange::WriteData(std::ostream& os)
{
    NBinaryIO::WriteDouble(os, m_dStart);
    NBinaryIO::WriteDouble(os, m_dEnd);
    NBinaryIO::WriteU16(os, m_nCount);
    NBinaryIO::WriteU16(os, m_eProgression);
    return os.good() ? 1 : 0;
}

// ---- CGasAdsInsPPredef -----------------------------------------------------------------

CGasAdsInsPPredef::CGasAdsInsPPredef() { CGasAdsInsPPredef::SetDefaults(); }

void CGasAdsInsPPredef::SetDefaults()
{
    m_nLowPressureSet = 0;
    m_nSurfaceAreaSet = 0;
    m_nAdsorptionSet = 0;
    m_nDesorptionSet = 0;
    m_bAdd0984Rising = 1;
    m_bAdd0984Falling = 1;
    m_bAdd10Rising = 0;
}

DWORD CGasAdsInsPPredef::GetSize() const { return 1 + 7 * 2; }

WORD CGasAdsInsPPredef::ReadData(std::istream& is)
{
    // The order of this list is the stored order and must match the one in WriteData; a further
    // field also changes the 7 in GetSize.
    WORD* fields[] = {&m_nLowPressureSet, &m_nSurfaceAreaSet, &m_nAdsorptionSet, &m_nDesorptionSet,
                      &m_bAdd0984Rising,  &m_bAdd0984Falling, &m_bAdd10Rising};
    for (WORD* field : fields) {
        if (!NBinaryIO::ReadU16(is, *field))
            return 0;
    }
    return is.good() ? 1 : 0;
}

WORD CGasAdsInsPPredef::WriteData(std::ostream& os)
{
    const WORD fields[] = {m_nLowPressureSet, m_nSurfaceAreaSet, m_nAdsorptionSet, m_nDesorptionSet,
                           m_bAdd0984Rising,  m_bAdd0984Falling, m_bAdd10Rising};
    for (WORD field : fields)
        NBinaryIO::WriteU16(os, field);
    return os.good() ? 1 : 0;
}

// ---- CPressureTableBase: construction -----------------------------------------------------

CPressureTableBase::CPressureTableBase(const IFileTypeReportList* pRecord)
{
    // Without a record the table has no report list, and the later uses of the list have to cope
    // with null.
    if (pRecord != nullptr)
        m_pAssignmentList = pRecord->NewSharedList();
    // Removing a type renumbers those behind it, and mask bits go by these numbers. Pruning is
    // therefore done here, while no row carries a mask.
    PruneAssignmentList();
}

CPressureTableBase::CPressureTableBase(const CPressureTableBase& other)
    : RowTable(), AssignmentTable()
{
    Assign(other);
}

CPressureTableBase& CPressureTableBase::operator=(const CPressureTableBase& other)
{
    Assign(other);
    return *this;
}

CPressureTableBase::~CPressureTableBase() = default;

CPressureTableBase& CPressureTableBase::Assign(const CPressureTableBase& other)
{
    if (&other == this)
        return *this;
    m_rows = other.m_rows;
    CDataContainer::operator=(other);
    m_nReportIndex = other.m_nReportIndex;
    m_nAxis = other.m_nAxis;
    m_bAbsolutePrimary = other.m_bAbsolutePrimary;
    m_bDerivedValid = other.m_bDerivedValid;
    // The copy gets a clone of the list rather than a share in it; a source without a list leaves
    // this table without one.
    m_pAssignmentList = other.m_pAssignmentList ? other.m_pAssignmentList->CloneList() : nullptr;
    m_MassSpecList = other.m_MassSpecList;
    // Copied rows start with their own report index and axis; give them the
    // table's, as the source rows had.
    for (CPressureData& row : m_rows) {
        row.m_nReportIndex = static_cast<BYTE>(m_nReportIndex);
        row.m_nAxis = static_cast<BYTE>(m_nAxis);
    }
    return *this;
}

void CPressureTableBase::PruneAssignmentList()
{
    if (!m_pAssignmentList)
        return;
    // After a removal the next type moves into place i, so i only advances past a type that stays.
    int i = 0;
    while (i < m_pAssignmentList->GetTypeCount()) {
        if (m_pAssignmentList->GetPointSelection(i) == 0)
            m_pAssignmentList->RemoveTypeAt(i);
        else
            ++i;
    }
}

// ---- CPressureTableBase: data container ---------------------------------------------------

void CPressureTableBase::ResetRows(const CPressureData& row)
{
    // Row assignment leaves the report index and the axis alone, so existing rows keep the ones
    // the table gave them. The number of rows doesn't change.
    m_default = row;
    for (CPressureData& r : m_rows)
        r = row;
}

void CPressureTableBase::SetDefaults()
{
    ResetRows(CPressureData());
    m_bAbsolutePrimary = 1;
    m_bDerivedValid = 0;
}

DWORD CPressureTableBase::GetSize() const
{
    // The 1 + 4 covers a leading byte and the two words ReadData starts with; the 2 at the end is
    // the primary flag. Rows are measured with the codes they will have after CodesFromMask,
    // because WriteData runs that first; the default row is written with the codes it has. Three
    // rows and a default row, all without codes, give 5 + 58 + 3 * 58 + 2 = 239.
    DWORD size = 1 + 4 + m_default.GetSize();
    for (const CPressureData& row : m_rows)
        size += row.GetSizeForList(m_pAssignmentList.get());
    return size + 2;
}

// A failed read still answers 0, but leaves the table with one row instead of a partly filled set.
WORD CPressureTableBase::Read(std::istream& is)
{
    const WORD result = RowTable::Read(is);
    if (result == 0)
        SetSize(1);   // the rows hold the default row already
    return result;
}

void CPressureTableBase::AfterRowsRead(bool bMasks)
{
    // Masks are only rebuilt after a good read. The derived values are not part of a row record,
    // so they count as out of date whichever way the read went.
    if (bMasks) {
        for (CPressureData& row : m_rows)
            row.MaskFromCodes(m_pAssignmentList.get());
    }
    m_bDerivedValid = 0;
}

WORD CPressureTableBase::ReadData(std::istream& is)
{
    // The count is checked against the stream before SetSize, so that a damaged count can't make
    // the table grow. For 3 rows the stream must hold at least 4 * 28 + 2 = 114 bytes. This is a
    // lower bound: rows in a newer form are longer and may still run out.
    WORD nCount = 0;
    WORD nReserved = 0;
    if (!NBinaryIO::ReadU16(is, nCount) || !NBinaryIO::ReadU16(is, nReserved))
        return 0;
    // The default row, the rows and the primary flag must fit the stream.
    if (!NDynamicTable::StreamHolds(is, (std::uint64_t(nCount) + 1) * kMinRowRecord + 2))
        return NDynamicTable::Refuse(is);
    m_default.Read(is);
    SetSize(nCount);
    for (CPressureData& row : m_rows) {
        if (!row.Read(is))
            break;
    }
    NBinaryIO::ReadU16(is, m_bAbsolutePrimary);
    // The hook runs before the masks are rebuilt, so at this point the rows' codes are current and
    // their masks are not.
    OnRowsRead();
    AfterRowsRead(!is.fail());
    return is.good() ? 1 : 0;
}

WORD CPressureTableBase::ReadOldForm(std::istream& is)
{
    // Differs from ReadData in one extra byte after the default row and one flag byte after each
    // row. The bound counts them too: for 3 rows 4 * 28 + 3 + 3 = 118 bytes, the last 3 being the
    // extra byte and the primary flag.
    WORD nCount = 0;
    WORD nIgnored = 0;
    std::uint8_t byIgnored = 0;
    if (!NBinaryIO::ReadU16(is, nCount) || !NBinaryIO::ReadU16(is, nIgnored))
        return 0;
    if (!NDynamicTable::StreamHolds(is, (std::uint64_t(nCount) + 1) * kMinRowRecord + nCount + 3))
        return NDynamicTable::Refuse(is);
    m_default.Read(is);
    NBinaryIO::ReadU8(is, byIgnored);
    SetSize(nCount);
    // Stays true for a table without rows, so that the primary flag is still read.
    bool bRowsGood = true;
    for (CPressureData& row : m_rows) {
        if (!is.good() || !row.ReadDataWithFlag(is)) {
            bRowsGood = false;
            break;
        }
    }
    if (bRowsGood)
        NBinaryIO::ReadU16(is, m_bAbsolutePrimary);
    // Taken before the hook runs, so the answer depends only on the reading above.
    const bool bResult = bRowsGood && is.good();
    OnRowsRead();
    AfterRowsRead(bResult);
    return bResult ? 1 : 0;
}

WORD CPressureTableBase::WriteData(std::ostream& os)
{
    // The mask is what the program changes, the codes are what is stored. Without this step the
    // record would carry the codes of the last read or write and lose later changes.
    for (CPressureData& row : m_rows)
        row.CodesFromMask(m_pAssignmentList.get());
    if (!NDynamicTable::WriteCount(os, GetCount(), true))
        return 0;
    m_default.Write(os);
    for (CPressureData& row : m_rows) {
        if (!row.Write(os))
            return 0;
    }
    NBinaryIO::WriteU16(os, m_bAbsolutePrimary);
    return os.good() ? 1 : 0;
}

// ---- CPressureTableBase: further operations ------------------------------------------------

WORD CPressureTableBase::SetAbsolutePrimaryIfEmpty(WORD bFlag)
{
    // Once there are rows the flag is fixed, since their targets were entered under it. The caller
    // learns from the answer which setting holds.
    if (GetCount() == 0)
        m_bAbsolutePrimary = bFlag;
    return m_bAbsolutePrimary;
}

CPressureData& CPressureTableBase::GetRow(WORD nIndex) { return GetAt(nIndex); }

// Each row answers GetX from its own copy of the axis, so the table's value and the rows' must
// change together.
void CPressureTableBase::SetAxis(int nAxis)
{
    m_nAxis = nAxis;
    for (CPressureData& row : m_rows)
        row.m_nAxis = static_cast<BYTE>(nAxis);
}

bool CPressureTableBase::IsAbsoluteOnly() const { return false; }

const SNumberFormat& CPressureTableBase::GetQuantityFormat() const
{
    static const SNumberFormat s_format(8, 4, SNumberFormat::FIXED);
    return s_format;
}

const SNumberFormat& CPressureTableBase::GetPressureFormat() const
{
    static const SNumberFormat s_format(11, 9, SNumberFormat::FIXED);
    return s_format;
}

// Nothing to do here. Both read forms call it after the rows, even when reading them failed
// partway, so a replacement can't count on every row being filled.
void CPressureTableBase::OnRowsRead() {}

AssignmentData& CPressureTableBase::GetRowAssignment(WORD nIndex) { return GetAt(nIndex); }

// Rows test their mask against their own copy of this index, so it is passed on to each of them.
void CPressureTableBase::SetReportIndex(int n)
{
    m_nReportIndex = n;
    for (CPressureData& row : m_rows)
        row.m_nReportIndex = static_cast<BYTE>(n);
}

// A set bit leaves the point out, so true takes every point out of every report type and false
// lets them all in. Bits beyond the types of the list are set as well; they yield no codes on
// writing.
void CPressureTableBase::SetAllAssigned(bool bOn)
{
    for (CPressureData& row : m_rows)
        row.SetAllAssigned(bOn);
}

// ---- insertion and branches ---------------------------------------------------------------------

bool CPressureTableBase::StartInsert(const CPressureData& newRow, WORD& nTop)
{
    // True means that the new row has become row 0 of an empty table and the caller is done; false
    // means that nTop now names an existing row.
    const WORD nCount = GetCount();
    if (nCount == 0) {
        Insert(newRow, 0);
        nTop = 0;
        return true;
    }
    // A top beyond the rows names the last row.
    if (nTop >= nCount)
        nTop = static_cast<WORD>(nCount - 1);
    return false;
}

// Places x in the rising run, rows 0 to nTop, and answers the index of the row that holds it; a
// target within kSameTarget is reused instead of doubled. nTop moves along so that it still names
// the turning point. With 0.1, 0.3, 0.2 and nTop 1, x = 0.2 goes in at index 1, although the
// falling run already has that value, and nTop becomes 2.
WORD CPressureTableBase::InsertAscending(double x, WORD& nTop)
{
    const CPressureData newRow(0.0, x, 0.0, 0.0, 0);
    if (StartInsert(newRow, nTop))
        return 0;
    const WORD nCount = GetCount();
    // With one row, that row or the new one becomes the top, whichever is higher. Both cases end
    // with the higher target at index 1, hence nTop goes from 0 to 1 either way.
    if (nCount == 1) {
        const double v = GetAt(nTop).GetValue(1);
        if (std::fabs(v - x) < kSameTarget)
            return 0;
        const WORD at = v < x ? 1 : 0;
        Insert(newRow, at);
        ++nTop;
        return at;
    }
    for (WORD q = 0; q <= nTop; ++q) {
        const double v = GetAt(q).GetValue(1);
        if (std::fabs(v - x) < kSameTarget)
            return q;
        if (x < v) {
            Insert(newRow, q);
            ++nTop;
            return q;
        }
    }
    // x lies above the whole rising run and becomes the new top. With 0.1, 0.3, 0.2 and nTop 1, x
    // = 0.5 goes in at 2, between 0.3 and 0.2. A top of 0 means that the rows only fall, so x goes
    // in front of them and nTop stays 0.
    if (nTop != 0)
        ++nTop;
    Insert(newRow, nTop);
    return nTop;
}

// The counterpart for the falling run, rows nTop to the end. With 0.1, 0.9, 0.5 and nTop 1, x =
// 0.7 goes in at index 2. Rows put in behind the top leave nTop as it is.
WORD CPressureTableBase::InsertDescending(double x, WORD& nTop)
{
    const CPressureData newRow(0.0, x, 0.0, 0.0, 0);
    if (StartInsert(newRow, nTop))
        return 0;
    const WORD nCount = GetCount();
    if (nCount == 1) {
        const double v = GetAt(nTop).GetValue(1);
        if (std::fabs(v - x) < kSameTarget)
            return 0;
        // The higher of the two targets comes first, so the top stays at index 0 in both cases.
        const WORD at = v > x ? 1 : 0;
        Insert(newRow, at);
        return at;
    }
    for (WORD q = nTop; q < nCount; ++q) {
        const double v = GetAt(q).GetValue(1);
        if (std::fabs(v - x) < kSameTarget)
            return q;
        if (x > v) {
            // x is higher than the top itself. It goes in right behind the old top, which thereby
            // ends the rising run, and becomes the new top: 0.1, 0.3, 0.2 with x = 0.5 turns into
            // 0.1, 0.3, 0.5, 0.2 with nTop 2.
            if (q == nTop) {
                ++nTop;
                ++q;
            }
            Insert(newRow, q);
            return q;
        }
    }
    // x is below every row of the falling run and becomes the last target.
    Insert(newRow, nCount);
    return nCount;
}

WORD CPressureTableBase::FindBranchEnd() const
{
    // Answers the index of the lowest row of the first fall after the first rise. With 0.1, 0.5,
    // 0.9, 0.4, 0.2, 0.6 the rise ends at index 2, the fall reaches index 4 and the 0.6 stops the
    // search, so the answer is 4. Rows that only rise give the highest one. An empty table gives
    // 0, the same as a single row.
    const WORD nCount = GetCount();
    if (nCount == 0)
        return 0;
    // Holds the highest value so far, later the lowest, and not the previous row's. Small drops
    // therefore add up, and several in a row end the run once they exceed the noise together.
    double a = GetAt(0).GetValue(1);
    WORD result = 0;
    // Shared by both loops, so that the second one starts with the very row that ended the first.
    WORD i = 1;
    // Rising: a drop within the noise does not end the run.
    for (; i < nCount; ++i) {
        const double b = GetAt(i).GetValue(1);
        if (a < b) {
            a = b;
            result = i;
        } else if (b < a - kBranchNoise) {
            break;
        }
    }
    // Falling, from the row that ended the rise.
    for (; i < nCount; ++i) {
        const double b = GetAt(i).GetValue(1);
        if (a > b) {
            a = b;
            result = i;
        } else if (b > a + kBranchNoise) {
            return result;
        }
    }
    return result;
}

// ---- targets ----------------------------------------------------------------------------------------

bool CPressureTableBase::ExpandTargets(std::vector<DPressureAbs>& absolute,
                                       std::vector<DPressureRel>& relative,
                                       std::vector<DVolumeAds>& dose,
                                       std::vector<DEquilibrationInterval>& interval,
                                       WORD& nAdsorptionCount) const
{
    // Walks the rows from pressure 0 and fills in the steps between targets. A first row with
    // target 0.3 and increment 0.1 gives 0.1, 0.2, 0.3 and an adsorption count of 3. The four
    // lists grow together, so index i means the same target in each. False means that the limit
    // was reached; the lists then hold the targets up to it.
    absolute.clear();
    relative.clear();
    dose.clear();
    interval.clear();
    nAdsorptionCount = 0;

    // Half a unit of the last decimal that a relative pressure shows.
    const int nDecimals = DPressureRel::Formatter().GetRawDisplayFormat().m_nPrecision;
    // Steps add up with rounding errors. Without this margin a sum just short of the target would
    // be appended as a step of its own, right beside the target.
    const double h = 0.5 * std::pow(10.0, -nDecimals);

    double q = 0.0;
    double e = 0.0;
    // q and e are captured by reference, so the steps of a row take that row's dose and interval.
    auto append = [&](double x) {
        if (relative.size() >= kMaxAnalysisTargets)
            return false;
        // Targets are held as mmHg / 1000 when they are absolute. Both lists are filled from the
        // same x in either case; which of them applies is for the caller to know.
        absolute.emplace_back(x * 1000.0);
        relative.emplace_back(x);
        dose.emplace_back(q);
        interval.emplace_back(e);
        return true;
    };

    double p = 0.0;
    for (const CPressureData& row : m_rows) {
        const double t = row.GetValue(1);
        const double s = row.GetPressureIncrement().GetValue();
        q = row.GetDoseIncrement().GetValue();
        e = static_cast<double>(row.GetEquilInterval().GetValue());
        const bool bRisingStep = p < t;
        if (bRisingStep) {
            // Counts the row's own target ahead of time; each exit that fails before that target
            // is appended takes the count back.
            ++nAdsorptionCount;
            if (s != 0.0) {
                p += s;
                while (t - h > p) {
                    if (!append(p)) {
                        --nAdsorptionCount;   // the step's own target is not reached either
                        return false;
                    }
                    ++nAdsorptionCount;
                    p += s;
                }
            }
        } else if (s != 0.0) {
            // Going down, steps are appended but not counted as adsorption: from 0.5 to 0.2 by 0.1
            // gives 0.4, 0.3 and then the target 0.2. A target equal to the previous one also
            // comes here; its first step already lies below it, so only the target is appended.
            p -= s;
            while (t + h < p) {
                if (!append(p))
                    return false;
                p -= s;
            }
        }
        // The next row starts from the exact target, so that neither rounding nor a last step past
        // the target carries over.
        p = t;
        if (!append(t)) {
            if (bRisingStep)
                --nAdsorptionCount;
            return false;
        }
    }
    return true;
}

// ---- points for reports ---------------------------------------------------------------------------------

void CPressureTableBase::BuildPointTable(TDynamicTableBase<CZVPoint, 0>& points, int nValueIndex,
                                         double dSampleMass) const
{
    points.RemoveAll();
    points.Reserve(m_rows.size());
    for (const CPressureData& row : m_rows) {
        // A mass of 0 or less means no normalisation, and the quantity is passed on undivided.
        // Value 3 is taken as it stands, so it must have been computed before.
        const double y = dSampleMass > 0.0 ? row.GetValue(3) / dSampleMass : row.GetValue(3);
        points.Emplace(row.GetValue(nValueIndex), y);
    }
}

void CPressureTableBase::SetValuesFromPoints(const TDynamicTableBase<CZVPoint, 0>& points, int nCoordinate,
                                             int nValueIndex)
{
    // Points and rows pair up by index; rows beyond the shorter of the two keep their values.
    const WORD n = std::min(GetCount(), points.GetCount());
    for (WORD i = 0; i < n; ++i)
        m_rows[i].GetValue(nValueIndex) = points.GetAt(i).GetAt(nCoordinate);
}

// ---- gases of a mixture analysis -------------------------------------------------------------------------

void CPressureTableBase::SetMassSpecList(const CMassSpecList& source, const CMassSpecTable* pGasTable)
{
    // The list is emptied before source is read, so source must not be this table's own list.
    m_MassSpecList.Clear();
    MergeMassSpecGases(source, m_MassSpecList, pGasTable);
}

void CPressureTableBase::UpdateMassSpecList(const CMassSpecList& source, const CMassSpecTable* pGasTable)
{
    // Gases that stay keep their order, and new ones follow at the end: a list of A, B, C updated
    // from C, A, D becomes A, C, D.
    int i = 0;
    while (i < m_MassSpecList.GetCount()) {
        const SMassSpecGas& gas = m_MassSpecList.GetAt(i);
        if (source.IndexOf(gas) < 0)
            m_MassSpecList.Remove(gas);
        else
            ++i;
    }
    MergeMassSpecGases(source, m_MassSpecList, pGasTable);
}

void CPressureTableBase::MergeMassSpecGases(const CMassSpecList& source, CMassSpecList& target,
                                            const CMassSpecTable* pGasTable)
{
    const CMassSpecTable& table = pGasTable != nullptr ? *pGasTable : CMassSpecTable::GetTable();
    for (int i = 0; i < source.GetCount(); ++i) {
        const SMassSpecGas& gas = source.GetAt(i);
        // The first test keeps unknown gases away from FindByName. The negated comparison also
        // turns down an abundance that is not a number.
        if (table.IndexOf(gas) < 0 || !(table.FindByName(gas).GetAbundance(0) > 0.0))
            continue;
        if (target.IndexOf(gas) < 0)
            target.Append(gas);
    }
}

// ---- summaries -----------------------------------------------------------------------------------------

CReportDataItemBase* CPressureTableBase::AddTargetSummaryItems(CReportModel& report, CReportTypeData& page,
                                                               CReportDataItemBase* pAfter, bool bAbsolute,
                                                               bool bWithDose, const CExportOpts* pOptions) const
{
    using namespace NSummary;
    // Without options nothing is added; pAfter goes back unchanged, so the caller can go on
    // chaining items from it.
    if (pOptions == nullptr)
        return pAfter;
    const int nColumns = bWithDose ? 4 : 2;
    CReportColumnTable table(pOptions->ShowLabels(), &page, pAfter, Text(IDS_TARGET_TABLE), nColumns, kSummaryLeft,
                             kSummaryRight, report);
    const CStr relUnits = UnitsText(DPressureRel());
    const CStr absUnits = UnitsText(DPressureAbs());
    table.AddCell(0, bAbsolute ? FormatId(IDS_COL_ABSOLUTE, absUnits) : FormatId(IDS_COL_RELATIVE, relUnits));
    table.AddCell(1, bAbsolute ? FormatId(IDS_COL_INCREMENT_ABS, absUnits)
                               : FormatId(IDS_COL_INCREMENT_REL, relUnits));
    if (bWithDose) {
        table.AddCell(2, FormatId(IDS_TABLE_COL_DOSE, UnitsText(DVolumeAds())));
        table.AddCell(3, Text(IDS_COL_INTERVAL));
    }
    for (int c = 0; c < nColumns; ++c)
        SetColumnFormat(table, c, true, 105, -1);

    auto pressureText = [bAbsolute](double v) {
        // Targets and increments share the mmHg / 1000 scale when absolute, so 0.75 is shown as
        // 750 mmHg.
        return bAbsolute ? EditText(DPressureAbs(v * 1000.0)) : EditText(DPressureRel(v));
    };
    for (const CPressureData& row : m_rows) {
        table.AppendValue(0, pressureText(row.GetValue(1)));
        const double inc = row.GetPressureIncrement().GetValue();
        // A cell without a value still gets an entry, so that the entries of a row stay level
        // across the columns.
        table.AppendValue(1, inc > 0.0 ? pressureText(inc) : CStr());
        if (bWithDose) {
            const double doseInc = row.GetDoseIncrement().GetValue();
            table.AppendValue(2, doseInc > 0.0 ? EditText(DDoseIncrement(doseInc)) : CStr(u" "));
            const WORD nInterval = row.GetEquilInterval().GetValue();
            table.AppendValue(3, nInterval != 0 ? CStr(MakeFormat(CStr(u"%d")) % nInterval) : CStr());
        }
    }
    return &table.GetTableData();
}

CReportDataItemBase* CPressureTableBase::AddPointTableItems(CReportModel& report, CReportTypeData& page,
                                                            CReportDataItemBase* pAfter, bool bTitleChoice,
                                                            const CExportOpts* pOptions) const
{
    using namespace NSummary;
    if (pOptions == nullptr)
        return pAfter;
    const bool bFifth = pOptions->CollectedData1() != 0;
    const bool bSixth = pOptions->CollectedData2() != 0;
    const bool bRelative = HasRelativePressures() != 0;

    // Columns in their order; -1 for a column that is not shown.
    int nColumns = 0;
    // Each shown column takes the next number, so the order of these declarations is the order on
    // the page. Both options with relative pressures give absolute 0, relative 1, amount 2,
    // quantity 3, tag 4. The first option alone gives a pressure and the quantity, and that
    // pressure is the absolute one when the table has no relative pressures.
    const int colAbsolute = (bSixth || (bFifth && !bRelative)) ? nColumns++ : -1;
    const int colRelative = (bFifth && bRelative) ? nColumns++ : -1;
    const int colAmount = bSixth ? nColumns++ : -1;
    const int colQuantity = bFifth ? nColumns++ : -1;
    const int colTag = bSixth ? nColumns++ : -1;
    // Neither option is on: no table is begun, and the caller goes on from pAfter.
    if (nColumns == 0)
        return pAfter;

    CReportColumnTable table(pOptions->ShowLabels(), &page, pAfter,
                             Text(bTitleChoice ? IDS_POINTS_TITLE_2 : IDS_POINTS_TITLE), nColumns, kSummaryLeft,
                             kSummaryRight, report);
    if (colAbsolute >= 0)
        table.AddCell(colAbsolute, FormatId(IDS_COL_ABSOLUTE, UnitsText(DPressureAbs())));
    if (colRelative >= 0)
        table.AddCell(colRelative, FormatId(IDS_COL_RELATIVE, UnitsText(DPressureRel())));
    if (colAmount >= 0)
        table.AddCell(colAmount, FormatId(IDS_COL_AMOUNT, UnitsText(DQuantityDosed())));
    if (colQuantity >= 0)
        table.AddCell(colQuantity, FormatId(IDS_COL_QUANTITY, UnitsText(DVolumeAds())));
    if (colTag >= 0)
        table.AddCell(colTag, CStr(MakeFormat(CStr(u"%s (%s)")) % Text(IDS_PO_TAG) % Text(IDS_TABLE_UNIT_MINUTES)));
    for (int c = 0; c < nColumns; ++c)
        SetColumnFormat(table, c, true, c == colTag ? 88 : 104, c == colTag ? 0 : -1);

    for (const CPressureData& row : m_rows) {
        if (colAbsolute >= 0)
            table.AppendValue(colAbsolute, EditText(DPressureAbs(row.GetValue(0))));
        if (colRelative >= 0)
            table.AppendValue(colRelative, EditText(DPressureRel(row.GetValue(1))));
        if (colAmount >= 0)
            table.AppendValue(colAmount, EditText(DQuantityDosed(row.GetValue(2))));
        if (colQuantity >= 0)
            table.AppendValue(colQuantity, EditText(DVolumeAds(row.GetValue(3))));
        if (colTag >= 0)
            table.AppendValue(colTag, CStr(MakeFormat(CStr(u"%d")) % row.GetPoTag()));
    }
    return &table.GetTableData();
}

// ---- CPressureTable ------------------------------------------------------------------------------------

CPressureTable::CPressureTable(const IFileTypeReportList* pRecord) : CPressureTableBase(pRecord) {}

CPressureTable::CPressureTable(const CPressureTable& other) : CPressureTableBase(nullptr)
{
    AssignAll(other);
}

CPressureTable& CPressureTable::operator=(const CPressureTable& other)
{
    AssignAll(other);
    return *this;
}

CPressureTable::~CPressureTable() = default;

// The source may be any table of the base type and need not have this flag, so the flag falls back
// to 0.
CPressureTableBase& CPressureTable::Assign(const CPressureTableBase& other)
{
    m_bAbsoluteOnly = 0;
    return CPressureTableBase::Assign(other);
}

void CPressureTable::AssignAll(const CPressureTable& other)
{
    // Must come before the flag is copied, because Assign clears it.
    Assign(other);
    m_bAbsoluteOnly = other.m_bAbsoluteOnly;
}

void CPressureTable::SetDefaults()
{
    // Resets the existing rows too, to small pressures above 0 where the base table uses 0.
    ResetRows(CPressureData(0.00001, 1e-9, 0.0, 0.0, 0));
    m_bAbsolutePrimary = 1;
    m_bDerivedValid = 0;
    m_bAbsoluteOnly = 0;
    m_InsertRange.SetDefaults();
    m_Predefined.SetDefaults();
}

DWORD CPressureTable::GetSize() const
{
    // The final 2 is the absolute-only word that WriteData puts last.
    return CPressureTableBase::GetSize() + m_InsertRange.GetSize() + m_Predefined.GetSize() + 2;
}

WORD CPressureTable::ReadData(std::istream& is)
{
    // The record version decides which parts follow. Version 4 has rows in the old form, 20 unused
    // bytes, an ignored word, the range, the predefined sets and the absolute-only word. Version 6
    // and above has ordinary rows followed directly by the last three. Versions below 2 have the
    // rows alone. Every part must be consumed in turn, or the next one starts at the wrong byte.
    const BYTE v = GetVersion();
    bool bOk = (v == 3 || v == 4) ? ReadOldForm(is) != 0 : CPressureTableBase::ReadData(is) != 0;
    if (bOk && v >= 2 && v <= 5)
        bOk = NBinaryIO::SkipBytes(is, 20);   // a word, two doubles, a word: no longer used
    if (v >= 3) {
        if (bOk && v <= 5) {
            WORD nIgnored = 0;
            bOk = NBinaryIO::ReadU16(is, nIgnored);
        }
        if (bOk)
            bOk = m_InsertRange.Read(is) != 0;
        if (bOk)
            bOk = m_Predefined.Read(is) != 0;
    } else {
        // Records below version 3 don't hold these two, so values from before the read must not
        // linger.
        m_InsertRange.SetDefaults();
        m_Predefined.SetDefaults();
    }
    // Cleared first, so that records below version 4 and reads that failed earlier end with 0.
    m_bAbsoluteOnly = 0;
    if (v >= 4 && bOk)
        NBinaryIO::ReadU16(is, m_bAbsoluteOnly);
    return (bOk && is.good()) ? 1 : 0;
}

WORD CPressureTable::WriteData(std::ostream& os)
{
    if (!CPressureTableBase::WriteData(os))
        return 0;
    // The order is the one ReadData expects for the newest version. Failures of these writes show
    // in the stream state tested at the end.
    m_InsertRange.Write(os);
    m_Predefined.Write(os);
    NBinaryIO::WriteU16(os, m_bAbsoluteOnly);
    return os.good() ? 1 : 0;
}

WORD CPressureTable::ClearAbsolutePrimaryIfOld()
{
    // Answers 1 only when the flag was cleared; from version 2 on the stored flag stands.
    if (GetVersion() > 1)
        return 0;
    m_bAbsolutePrimary = 0;
    return 1;
}

// ---- older per-point flags ----------------------------------------------------------------------------

void CPressureTable::ClearCode(CPressureData& row, WORD nCode) const
{
    // Clearing the bit lets the point into that report. A code that the list lacks has no bit, and
    // the row stays as it is.
    const int index = FindReportIndexByCode(m_pAssignmentList.get(), nCode);
    if (index >= 0)
        row.SetAssigned(index, false);
}

void CPressureTable::ClearBetAndLangmuir(CPressureData& row) const
{
    const int bet = FindReportIndexByCode(m_pAssignmentList.get(), REPORT_CODE_BET);
    const int langmuir = FindReportIndexByCode(m_pAssignmentList.get(), REPORT_CODE_LANGMUIR);
    // The two go together: if the list lacks either report type, neither bit is touched.
    if (bet >= 0 && langmuir >= 0) {
        row.SetAssigned(bet, false);
        row.SetAssigned(langmuir, false);
    }
}

bool CPressureTable::ApplyFlagBytes(const std::vector<unsigned char>& record, const WORD codes[4])
{
    // Reads one flag byte per row, so the rows must have been loaded first. A record that is too
    // short is refused before any mask changes.
    const std::size_t nRows = GetCount();
    if (record.size() < kLegacyPointFlagOffset + nRows)
        return false;
    // Starts with every point left out of every report; each flag bit then lets the point into
    // one.
    SetAllAssigned(true);
    for (std::size_t i = 0; i < nRows; ++i) {
        CPressureData& row = m_rows[i];
        const unsigned flags = record[kLegacyPointFlagOffset + i];
        // Bit 0 stands for BET and Langmuir together, bits 1 to 4 for codes[0] to codes[3]; higher
        // bits are ignored. A byte of 0x05 has bits 0 and 2 set and lets the point into BET,
        // Langmuir and the report of codes[1].
        if (flags & 0x01)
            ClearBetAndLangmuir(row);
        for (int bit = 1; bit <= 4; ++bit) {
            if (flags & (1u << bit))
                ClearCode(row, codes[bit - 1]);
        }
    }
    return true;
}

bool CPressureTable::ApplyLegacyPointFlags(const std::vector<unsigned char>& record)
{
    static const WORD codes[4] = {REPORT_CODE_TPLOT, REPORT_CODE_BJH_ADS, REPORT_CODE_BJH_DES,
                                  REPORT_CODE_SUMMARY};
    return ApplyFlagBytes(record, codes);
}

bool CPressureTable::ApplyLegacyMicroporeFlags(const std::vector<unsigned char>& record)
{
    // The byte layout is that of ApplyLegacyPointFlags, but bits 2 to 4 mean other reports. The
    // record doesn't tell which applies, so the caller has to pick the right method.
    static const WORD codes[4] = {REPORT_CODE_TPLOT, REPORT_CODE_HK, REPORT_CODE_DUBININ,
                                  REPORT_CODE_MP};
    return ApplyFlagBytes(record, codes);
}

bool CPressureTable::ApplyLegacyFloatFlags(const std::vector<unsigned char>& record)
{
    const std::size_t nRows = GetCount();
    // The record must reach past the end of each area read below. For 100 rows the areas end at
    // 9004, 18704, 8528 and 8335, so 18704 bytes are needed.
    const std::size_t need = std::max({kFloatPressureOffset + 4 * nRows, kFloatFlagOffset + nRows,
                                       kFloatPoOffset + 4, kFloatModeOffset + 1});
    if (record.size() < need)
        return false;
    SetAllAssigned(true);

    const double po = FloatAt(record, kFloatPoOffset);
    std::vector<double> pressure(nRows);
    std::vector<double> ratio(nRows);
    bool bRising = true;
    for (std::size_t i = 0; i < nRows; ++i) {
        CPressureData& row = m_rows[i];
        pressure[i] = FloatAt(record, kFloatPressureOffset + 4 * i);
        ratio[i] = pressure[i] / po;
        const unsigned flags = record[kFloatFlagOffset + i];
        if (flags & 0x01)
            ClearBetAndLangmuir(row);
        if (flags & 0x02)
            ClearCode(row, REPORT_CODE_TPLOT);
        // Drops at the first fall and never comes back. It is tested before the BJH choice, so the
        // falling row itself already counts as desorption: ratios 0.2, 0.9, 0.6, 0.7 give two
        // adsorption and two desorption points.
        if (i > 0 && bRising && ratio[i] < ratio[i - 1])
            bRising = false;
        // Points at or above saturation stay out of both BJH reports.
        if (ratio[i] < 1.0)
            ClearCode(row, bRising ? REPORT_CODE_BJH_ADS : REPORT_CODE_BJH_DES);
    }

    const unsigned mode = record[kFloatModeOffset];
    // Mode 0 asks for no summary point; the other reports are already set.
    if (mode == 0 || nRows == 0)
        return true;

    // The first row with the greatest pressure, among pressures above 0.
    bool bAnyPositive = false;
    std::size_t m = 0;
    for (std::size_t i = 0; i < nRows; ++i) {
        if (pressure[i] > 0.0 && (!bAnyPositive || pressure[i] > pressure[m])) {
            m = i;
            bAnyPositive = true;
        }
    }
    long chosen = -1;
    // Both modes look for a point below saturation next to the peak, mode 1 backwards from the
    // peak and mode 2 forwards behind it. With pressures 300, 700, 760, 770, 500 and a saturation
    // pressure of 760 the peak is row 3; mode 1 takes row 1 and mode 2 takes row 4. Another mode
    // chooses nothing.
    if (mode == 1) {
        if (bAnyPositive) {
            for (long j = static_cast<long>(m); j >= 0; --j) {
                if (pressure[static_cast<std::size_t>(j)] < po) {
                    chosen = j;
                    break;
                }
            }
        }
    } else if (mode == 2) {
        // When no pressure is above 0 there is no peak, and the search covers all rows.
        for (std::size_t j = bAnyPositive ? m + 1 : 0; j < nRows; ++j) {
            if (pressure[j] < po) {
                chosen = static_cast<long>(j);
                break;
            }
        }
    }
    if (chosen < 0)
        return true;
    ClearCode(m_rows[static_cast<std::size_t>(chosen)], REPORT_CODE_SUMMARY);

    // For data that only rise, mode 1 lets a second point into the summary. Ratios 0.5, 0.8, 0.95
    // choose row 2 and add row 1; with a further 1.0 at the end row 2 is still chosen, but row 0
    // is added. If there is no row that far back, the chosen point stands alone.
    if (mode == 1 && bRising && FindReportIndexByCode(m_pAssignmentList.get(), REPORT_CODE_SUMMARY) >= 0) {
        long extra = -1;
        if (ratio[nRows - 1] < 1.0)
            extra = chosen - 1;
        else if (chosen >= 2)
            extra = chosen - 2;
        if (extra >= 0)
            ClearCode(m_rows[static_cast<std::size_t>(extra)], REPORT_CODE_SUMMARY);
    }
    return true;
}
