#pragma once
// The fixed pore sizes at which the BJH and Dollimore-Heal reports may
// tabulate their distributions: a growable table of sizes in ångström, kept
// in strictly decreasing order (row 0 largest), 2 to 1,000 rows as edited.
//
// Record (after the version byte, 1; little-endian):
//   count      u16
//   reserved   u16, written 0
//   template   f64, the template row
//   rows       count x f64, row 0 first
//
// NFixedPore holds the editing rules the pore-size grid applies, so that the
// table's order can be checked without a display.
#include <iosfwd>
#include <optional>

#include "core/DataContainer.h"
#include "core/DynamicTable.h"
#include "platform/Types.h"

class CReportParamTable;

// One pore size, Å, stored as the 8 bytes of the double.
class CFixedPoreData : public CBaseDataContainer {
public:
    CFixedPoreData() = default;
    explicit CFixedPoreData(double dSize) : m_dSize(dSize) {}

    void SetDefaults() override { m_dSize = 0.0; }
    DWORD GetSize() const override { return 8; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    double m_dSize = 0.0;
};

class CFixedPoreTable : public TDynamicTableDC<CFixedPoreData, 0, true> {
public:
    static constexpr double kDefaultLarge = 10.0;
    static constexpr double kDefaultSmall = 5.0;

    CFixedPoreTable();
    // Exactly two rows, 10 and 5 Å.
    void SetDefaults() override;

    double Size(WORD row) const { return GetAt(row).m_dSize; }

    // The heading (string 6720), the column caption (string 6721 with the
    // pore-dimension and length unit texts), one row per size labelled from
    // 0 with "%7.2f %s" in display units, and a blank row.
    void PrintOptions(CReportParamTable& table) const;
};

namespace NFixedPore {

inline constexpr WORD kMinRows = 2;
inline constexpr WORD kMaxRows = 1000;

// Pads a table of fewer than two rows so that its order holds: an empty
// table gets 10 and 5, a single row half of its size after it.
void Pad(CFixedPoreTable& table);
// Whether v (stored units) may stand in row r: strictly between its
// neighbours (row 0 only below nothing, the last row only above nothing).
bool Accepts(const CFixedPoreTable& table, WORD r, double v);
// The size an insert before row r or an append would put in; nothing when
// refused (the table is full, or an append would reach the lower limit of
// the pore size only by tying the last row).
std::optional<double> InsertValue(const CFixedPoreTable& table, WORD r);
std::optional<double> AppendValue(const CFixedPoreTable& table);
// The edits themselves; false (nothing changes) when refused.
bool InsertBefore(CFixedPoreTable& table, WORD r);
bool Append(CFixedPoreTable& table);
bool DeleteRow(CFixedPoreTable& table, WORD r);
// Removes every row after the first two.
void DeleteToMinimum(CFixedPoreTable& table);

} // namespace NFixedPore
