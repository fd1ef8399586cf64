/*
 * Holds the collected isotherm points as rows of pressures, amounts, Po tags and assignment bits,
 * with a count that says how many leading rows belong to adsorption. Points arrive one at a time,
 * by merging a stored table or from an older record, and each path keeps that count in step with
 * the rows. The desorption branch is not stored but worked out from the row count and the
 * adsorption count. Data of version 1 goes through a further step after reading, which turns its
 * per-report point selections into pressure ranges and exclusion bits.
 */
#include "collecteddata/GasCollPressTable.h"

#include <algorithm>
#include <limits>

#include "collecteddata/CollectedDataLinks.h"
#include "collecteddata/ShortArray.h"
#include "core/BinaryIO.h"

CGasCollPressTable::CGasCollPressTable(const IFileTypeReportList* pRecord) : m_Table(pRecord)
{
    // Set here and not in SetDefaults, so a later reset keeps the value that ReadData took from an
    // older record.
    m_RangeUpgrade = 1;
    CGasCollPressTable::SetDefaults();
}

CGasCollPressTable::~CGasCollPressTable() = default;

void CGasCollPressTable::SetDefaults()
{
    // Deleting from the end keeps the remaining indexes valid, and testing i before subtracting
    // keeps the unsigned index from wrapping at 0.
    for (WORD i = m_Table.GetCount(); i > 0; --i)
        m_Table.Delete(static_cast<WORD>(i - 1));
    m_Table.SetDefaults();
    m_AdsorptionCount = 0;
    m_AuxWord = 0;
}

DWORD CGasCollPressTable::GetSize() const
{
    // The 4 is the two 16-bit words that WriteData puts after the table; the 1 is the version
    // byte.
    return 1 + m_Table.GetSize() + 4;
}

WORD CGasCollPressTable::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    if (!m_Table.Read(is) || !is.good())
        return 0;
    if (!ReadU16(is, m_AdsorptionCount) || !ReadU16(is, m_AuxWord))
        return 0;
    // Only records before version 3 carry this extra word, which UpgradeVersion1 consults.
    // WriteData does not store it.
    if (GetVersion() < 3 && !ReadI16(is, m_RangeUpgrade))
        return 0;
    return is.good() ? 1 : 0;
}

WORD CGasCollPressTable::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    if (!m_Table.Write(os) || !os.good())
        return 0;
    return WriteU16(os, m_AdsorptionCount) && WriteU16(os, m_AuxWord) ? 1 : 0;
}

// ---- points ---------------------------------------------------------------------------------

void CGasCollPressTable::ResetToOneRow()
{
    SetDefaults();
    m_Table.Append(CPressureData());
    m_AdsorptionCount = 1;
}

// Makes the given point the last one: rows after it are dropped, and missing rows before it are
// filled with default rows. Only the absolute pressure, the amount and the tag of the row are set.
void CGasCollPressTable::SetPoint(WORD index, double absolutePressure, double amount, WORD poTag,
                                  WORD isAdsorption)
{
    // Computed in 32 bits so that index 65535 gives 65536 and is caught by the limit instead of
    // wrapping to 0.
    const DWORD rows = DWORD(index) + 1;
    if (rows > NDynamicTable::kMaxRows)
        return;
    while (m_Table.GetCount() > rows)
        m_Table.Delete(static_cast<WORD>(m_Table.GetCount() - 1));
    while (m_Table.GetCount() < rows) {
        if (!m_Table.Append(CPressureData()))
            return;
    }
    CPressureData& row = m_Table.GetRow(index);
    row.GetValue(0) = absolutePressure;
    row.GetValue(2) = amount;
    row.GetPoTag() = poTag;
    // An adsorption point extends the branch to its own row; a desorption point leaves the count
    // alone.
    if (isAdsorption != 0 && rows > m_AdsorptionCount)
        m_AdsorptionCount = static_cast<WORD>(rows);
    // Dropping rows can leave the count too high: with 10 rows and a count of 8, setting index 4
    // leaves 5 rows and a count of 5.
    if (m_AdsorptionCount > rows)
        m_AdsorptionCount = static_cast<WORD>(rows);
}

void CGasCollPressTable::AppendPoint(double absolutePressure, double relativePressure, double quantity,
                                     double amount)
{
    const WORD count = m_Table.GetCount();
    // Must be read before the append, after which the last row is the new point itself.
    const double previous = count == 0 ? 0.0 : m_Table.GetRow(static_cast<WORD>(count - 1)).GetValue(1);
    if (!m_Table.Append(CPressureData(absolutePressure, relativePressure, quantity, amount, 0)))
        return;
    // A rise in relative pressure puts every row so far on the adsorption branch: 0.1, 0.5, 0.3
    // gives a count of 2, and a following 0.4 raises it to 4.
    if (relativePressure > previous)
        m_AdsorptionCount = m_Table.GetCount();
}

void CGasCollPressTable::GetRelativePressuresAndQuantities(double* relative, double* quantity, WORD n) const
{
    // Array entries beyond the row count are not written, so the caller needs the row count to
    // know how many are valid.
    n = std::min(n, m_Table.GetCount());
    for (WORD i = 0; i < n; ++i) {
        relative[i] = m_Table.GetRow(i).GetValue(1);
        quantity[i] = m_Table.GetRow(i).GetValue(3);
    }
}

void CGasCollPressTable::GetAbsolutePressures(double* values, WORD n) const
{
    n = std::min(n, m_Table.GetCount());
    for (WORD i = 0; i < n; ++i)
        values[i] = m_Table.GetRow(i).GetValue(0);
}

void CGasCollPressTable::GetPoTags(WORD* tags, WORD n) const
{
    n = std::min(n, m_Table.GetCount());
    for (WORD i = 0; i < n; ++i)
        tags[i] = m_Table.GetRow(i).GetPoTag();
}

// ---- branches -------------------------------------------------------------------------------

WORD CGasCollPressTable::GetDesorptionCount() const
{
    const int rows = m_Table.GetCount();
    // With 10 rows and 6 adsorption points this gives 5 when m_TopShared is 0, so that the last
    // adsorption row also starts desorption, and 4 otherwise. The clamp makes an empty table give
    // 0 and not 1.
    const int count = rows - int(m_AdsorptionCount) + (m_TopShared != 0 ? 0 : 1);
    return static_cast<WORD>(std::clamp(count, 0, rows));
}

WORD CGasCollPressTable::GetFirstDesorptionRow() const
{
    return static_cast<WORD>(m_Table.GetCount() - GetDesorptionCount());
}

// ---- merges -----------------------------------------------------------------------------------

WORD CGasCollPressTable::MergeFrom(const CGasCollPressTable& other)
{
    // The old row count separates rows that are only refreshed from those appended whole.
    const WORD before = m_Table.GetCount();
    m_TopShared = other.m_TopShared;
    m_AdsorptionCount = other.m_AdsorptionCount;
    if (other.m_Table.GetCount() < before) {
        // The other count describes rows this table does not have.
        m_AdsorptionCount = std::min(m_AdsorptionCount, before);
        return 0;
    }
    for (WORD i = before; i < other.m_Table.GetCount(); ++i)
        m_Table.Append(other.m_Table.GetRow(i));
    // A mismatch means an append failed; the older rows are then left unrefreshed.
    if (m_Table.GetCount() != other.m_Table.GetCount())
        return 0;
    // Rows already present take over only the absolute pressure, amount and tag. Their other
    // values and assignment bits stay as they were.
    for (WORD i = 0; i < before; ++i) {
        CPressureData& row = m_Table.GetRow(i);
        const CPressureData& stored = other.m_Table.GetRow(i);
        row.GetValue(0) = stored.GetValue(0);
        row.GetValue(2) = stored.GetValue(2);
        row.GetPoTag() = stored.GetPoTag();
    }
    return 1;
}

// Returns the other table's row count, which can exceed the number of rows copied when this table
// is shorter. Bits from 30 upwards are left unchanged.
WORD CGasCollPressTable::CopyExclusions(const CGasCollPressTable& other)
{
    constexpr int kCopiedBits = 30;
    const WORD rows = other.m_Table.GetCount();
    for (WORD r = 0; r < rows && r < m_Table.GetCount(); ++r) {
        CPressureData& row = m_Table.GetRow(r);
        const CPressureData& source = other.m_Table.GetRow(r);
        for (int bit = 0; bit < kCopiedBits; ++bit)
            row.SetAssigned(bit, source.IsAssigned(bit));
    }
    return rows;
}

// ---- older data -------------------------------------------------------------------------------

void CGasCollPressTable::FillFromOlderRecord(EOlderFill variant, const SOlderPointRecord& record,
                                             const ICollectedPointSource& data)
{
    // The shortest array sets the row count, so no row is built from a missing value.
    const std::size_t available =
        std::min({record.pressures.size(), record.quantities.size(), record.tags.size(),
                  std::size_t(NDynamicTable::kMaxRows)});
    const WORD n = static_cast<WORD>(available);
    double factor = 1.0;
    if ((variant == FILL_A || variant == FILL_B) && record.nKind == 4) {
        // For this kind the stored pressures are relative and are scaled to absolute ones: 0.5 at
        // a saturation pressure of 760 becomes 380.
        factor = data.GetSaturationPressure();
        m_AuxWord = 0;
    }
    m_Table.SetSize(n);
    const double mass = record.dSampleMass;
    for (WORD p = 0; p < n; ++p) {
        const double pressure = double(record.pressures[p]) * factor;
        // Quantities are stored for the whole sample and divided by its mass first, so dSampleMass
        // must not be 0.
        const double amount = data.AmountFromQuantity(double(record.quantities[p]) / mass, pressure);
        m_Table.GetRow(p) = CPressureData(pressure, 0.0, 0.0, amount, record.tags[p]);
    }
    if (variant == FILL_D) {
        WORD count = n;
        for (WORD i = 1; i < n; ++i) {
            // The branch turns at the first row where pressure and quantity both fall: pressures
            // 100, 300, 500, 400 with quantities 1, 3, 5, 4 give a count of 3. A dip in only one
            // of them is ignored.
            if (record.pressures[i] < record.pressures[i - 1] && record.quantities[i] < record.quantities[i - 1]) {
                count = i;
                break;
            }
        }
        m_AdsorptionCount = count;
    } else {
        m_AdsorptionCount = record.nStoredCount;
    }
    // The flags come last because the loop above replaces whole rows.
    if (record.pFlagRecord != nullptr)
        m_Table.ApplyLegacyPointFlags(*record.pFlagRecord);
}

// Rewrites each assignment bit from "point is used" to "point is excluded from the range". Old
// bits are read from the copy and new ones written to m_Table, so the two meanings never mix.
// Returns false, with nothing changed, for other versions.
bool CGasCollPressTable::UpgradeVersion1(ICollectedReportOptions& options, const ICollectedPointSource& data)
{
    if (GetVersion() != 1)
        return false;
    // Any thermal transpiration correction affects only this copy: it shapes the ranges, while the
    // stored pressures stay as collected.
    CPressureTable copy(m_Table);
    if (options.UsesThermalTranspiration())
        data.ApplyThermalTranspiration(copy, options.GetTubeDiameter());

    const WORD n = copy.GetCount();
    const WORD first = std::min(GetFirstDesorptionRow(), n);
    const WORD adsorption = std::min(m_AdsorptionCount, n);
    const IReportList* pList = copy.GetAssignmentList();
    const int entries = std::min(GetReportCount(pList), CPressureData::kMaxCodes);
    constexpr double kLargest = std::numeric_limits<double>::max();

    ShortArray q;
    for (int i = 0; i < entries; ++i) {
        q.Resize(n);
        q.Zero();
        const WORD code = pList->GetTypeCode(i);
        const bool desorption = code == kCodeBjhDesorption || code == kCodeDollimoreHealDesorption;
        // Each report looks only at its own branch, so rows outside b0 to b1 are not marked by the
        // range step.
        const WORD b0 = desorption ? first : 0;
        const WORD b1 = desorption ? n : adsorption;
        int mode = 0;
        const bool registered = options.GetRangeMode(code, mode);

        // With the word at 0 no range is derived; each report simply excludes the deselected rows.
        if (m_RangeUpgrade == 0) {
            for (WORD j = 0; j < n; ++j)
                q[j] = copy.GetRow(j).IsDeselected() ? 1 : 0;
        } else {
            // A nonzero mode means the range is in relative pressure, topping out at 1; otherwise
            // it is in absolute pressure.
            const int column = mode != 0 ? 1 : 0;
            const double top = mode != 0 ? 1.0 : kAbsoluteTop;
            double lo = kLargest;
            double hi = -kLargest;
            bool mark = true;
            const auto value = [&](WORD r) { return copy.GetRow(r).GetValue(column); };
            if (code == kCodeSummary) {
                double adsorptionPressure = -1.0;
                double desorptionPressure = -1.0;
                for (WORD k = 0; k < n; ++k) {
                    // If several rows of a branch are assigned, the last one wins; -1 remains when
                    // there is none.
                    if (!copy.GetRow(k).IsAssigned(i))
                        continue;
                    (k < first ? adsorptionPressure : desorptionPressure) = copy.GetRow(k).GetValue(1);
                }
                options.SetSummaryPointPressures(adsorptionPressure, desorptionPressure);
                lo = 0.0;
                hi = 1.0;
                mark = false;
            } else if (code == kCodeIsotherm) {
                lo = 0.0;
                hi = 1.0;
                mark = false;
            } else {
                int firstSet = -1;
                int lastSet = -1;
                for (WORD r = b0; r < b1; ++r) {
                    if (copy.GetRow(r).IsAssigned(i)) {
                        if (firstSet < 0)
                            firstSet = r;
                        lastSet = r;
                    }
                }
                if (firstSet >= 0) {
                    // The limit lies halfway to the neighbouring unused point: 0.05 unused and
                    // 0.10 used give 0.075. A selection that starts at the branch's first row
                    // opens the range to 0, or to the top for desorption.
                    const double lower = (firstSet != 0 && firstSet != b0)
                                             ? (value(WORD(firstSet)) + value(WORD(firstSet - 1))) / 2.0
                                             : (desorption ? top : 0.0);
                    const double upper = (lastSet != b1 - 1)
                                             ? (value(WORD(lastSet)) + value(WORD(lastSet + 1))) / 2.0
                                             : (desorption ? 0.0 : top);
                    // Pressures fall along desorption, so the limit from the first row can be the
                    // larger one.
                    lo = std::min(lower, upper);
                    hi = std::max(lower, upper);
                    if (lo < 0.0)
                        lo = 0.0;
                }
                // With no point selected the range collapses to the top, and since no value lies
                // strictly between equal limits, nothing is marked below.
                if (firstSet < 0 || lo == kLargest || hi < 0.0)
                    lo = hi = top;
            }
            if (mark) {
                for (WORD m = b0; m < b1; ++m) {
                    const double x = value(m);
                    // Only gaps inside the range become exclusions. Unused points outside it need
                    // no bit, as the limits already leave them out.
                    if (!copy.GetRow(m).IsAssigned(i) && x > lo && x < hi)
                        q[m] = 1;
                }
            }
            if (registered)
                options.SetRange(code, lo, hi);
        }
        for (WORD r = 0; r < m_Table.GetCount() && r < n; ++r)
            m_Table.GetRow(r).SetAssigned(i, q[r] != 0);
    }
    q.Clear();
    return true;
}
