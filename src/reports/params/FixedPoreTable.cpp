/*
 * Keeps a list of pore sizes, largest first, prints it in the user's units and works out the
 * values for edits. A table starts with two default rows. An insert or append first derives a size
 * from the neighbouring rows and hands it to the table only if there is one, so a refused value
 * changes nothing. Sizes stay in stored units and are converted just for printing.
 */
#include "reports/params/FixedPoreTable.h"

#include <algorithm>
#include <cstdio>

#include "core/BaseUnits.h"
#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/UnitTables.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/Thickness.h"
#include "reports/params/ReportParamStrings.h"

WORD CFixedPoreData::ReadData(std::istream& is)
{
    // Read into a local so that a failed read leaves the previous size in place.
    double size = 0.0;
    if (!NBinaryIO::ReadDouble(is, size))
        return 0;
    m_dSize = size;
    return 1;
}

WORD CFixedPoreData::WriteData(std::ostream& os) { return NBinaryIO::WriteDouble(os, m_dSize) && os.good() ? 1 : 0; }

CFixedPoreTable::CFixedPoreTable() { CFixedPoreTable::SetDefaults(); }

void CFixedPoreTable::SetDefaults()
{
    TDynamicTableDC<CFixedPoreData, 0, true>::SetDefaults();
    // Clears whatever rows the base reset leaves, so that the two appends become rows 0 and 1, the
    // larger size first.
    RemoveAll();
    Append(CFixedPoreData(kDefaultLarge));
    Append(CFixedPoreData(kDefaultSmall));
}

void CFixedPoreTable::PrintOptions(CReportParamTable& table) const
{
    const CBaseUnits& units = CBaseUnits::Instance();
    CUnitList sizeUnits(SmallLength_T::Instance());
    sizeUnits.Add(BJHPoreDim_T::Instance());
    const CUnitList lengthUnits(SmallLength_T::Instance());
    const CUnitList dimUnits(BJHPoreDim_T::Instance());
    const CStr lengthText = units.GetUnitLabel(lengthUnits, 1);

    table.AddRow(CStr(IDS_FIXED_PORE_HEADING), CStr(u" "));
    table.AddRow(CStr(u" "), FormatToStr(MakeFormatFromId(IDS_FIXED_PORE_CAPTION) %
                                         units.GetUnitLabel(dimUnits, 0) % lengthText));
    for (WORD i = 0; i < GetCount(); ++i) {
        char number[64];
        // The conversion takes both the length unit and the pore dimension, while the text
        // appended after it names the length unit alone. A display value of 10 becomes "  10.00 ",
        // and its trailing space separates it from the unit.
        std::snprintf(number, sizeof number, "%7.2f ", units.ToDisplay(Size(i), sizeUnits));
        CStr value;
        value.AssignNarrow(number);
        value.Append(lengthText);
        char label[16];
        std::snprintf(label, sizeof label, "%d", static_cast<int>(i));
        CStr labelText;
        labelText.AssignNarrow(label);
        table.AddRow(labelText, value);
    }
    table.AddRow(CStr(u" "), CStr(u" "));
}

namespace NFixedPore {

namespace {

double Lower() { return DPoreSize().GetLowerLimit(); }
double Upper() { return DPoreSize().GetUpperLimit(); }

} // namespace

void Pad(CFixedPoreTable& table)
{
    if (table.GetCount() == 0) {
        table.Append(CFixedPoreData(CFixedPoreTable::kDefaultLarge));
        table.Append(CFixedPoreData(CFixedPoreTable::kDefaultSmall));
    } else if (table.GetCount() == 1) {
        // Half of the single size keeps the order: 8 is followed by 4.
        table.Append(CFixedPoreData(table.Size(0) / 2.0));
    }
}

// Compares v with the neighbours only, not with the size it would replace or with the quantity's
// limits. Row 0 is checked against row 1, so the table must already hold the two rows that Pad
// provides. With 10, 7 and 5, row 1 takes 6 but refuses 10 and 5 themselves.
bool Accepts(const CFixedPoreTable& table, WORD r, double v)
{
    const WORD count = table.GetCount();
    if (r >= count)
        return false;
    if (r == 0)
        return v > table.Size(1);
    if (r == count - 1)
        return v < table.Size(static_cast<WORD>(r - 1));
    return table.Size(static_cast<WORD>(r - 1)) > v && v > table.Size(static_cast<WORD>(r + 1));
}

std::optional<double> InsertValue(const CFixedPoreTable& table, WORD r)
{
    const WORD count = table.GetCount();
    if (count >= kMaxRows || r > count)
        return std::nullopt;
    if (count == 0)
        return Lower();
    if (count == 1)
        return table.Size(0) / 2.0;
    if (r >= 1)
        return (table.Size(static_cast<WORD>(r - 1)) + table.Size(r)) / 2.0;
    // Before row 0 the first step is repeated upwards: 10 and 5 give 15, or the upper limit if
    // that is smaller.
    return std::min(2.0 * table.Size(0) - table.Size(1), Upper());
}

std::optional<double> AppendValue(const CFixedPoreTable& table)
{
    const WORD count = table.GetCount();
    if (count >= kMaxRows)
        return std::nullopt;
    if (count == 0)
        return Lower();
    if (count == 1)
        return table.Size(0) / 2.0;
    const double last = table.Size(static_cast<WORD>(count - 1));
    // Repeats the last step downwards: 12 and 9 give 6, while 10 and 5 give 0, which then has to
    // pass the lower limit.
    double value = std::min(2.0 * last - table.Size(static_cast<WORD>(count - 2)), Upper());
    // Extrapolating down may leave the quantity's range: raise it to the
    // smallest pore size, unless the last row already holds that size.
    if (value < Lower())
        value = Lower();
    if (!(value < last))
        return std::nullopt;
    return value;
}

bool InsertBefore(CFixedPoreTable& table, WORD r)
{
    const std::optional<double> value = InsertValue(table, r);
    return value && table.Insert(CFixedPoreData(*value), table.GetCount() == 0 ? 0 : r);
}

bool Append(CFixedPoreTable& table)
{
    const std::optional<double> value = AppendValue(table);
    return value && table.Append(CFixedPoreData(*value));
}

bool DeleteRow(CFixedPoreTable& table, WORD r)
{
    if (table.GetCount() <= kMinRows)
        return false;
    return table.Delete(r);
}

void DeleteToMinimum(CFixedPoreTable& table)
{
    // Deleting from the end means rows 0 and 1 never shift.
    while (table.GetCount() > kMinRows)
        table.Delete(static_cast<WORD>(table.GetCount() - 1));
}

} // namespace NFixedPore
