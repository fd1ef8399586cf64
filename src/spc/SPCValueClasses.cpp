/*
 * Chooses how each process-control variable is formatted and supplies the texts that go with it. A
 * variable id is turned into a table position, and the function stored there returns the formatter
 * of its value class; the unit text is taken from that same formatter. The formatters defined here
 * are function-local statics, built on first use and handed out by reference, so a change made
 * through one reference is seen by every other user. User parameter names and omit flags come from
 * the default sample instead, with fallbacks when there is none.
 */
#include "spc/SPCValueClasses.h"

#include <array>

#include "analysiscond/AnalysisCondValues.h"
#include "core/BaseUnits.h"
#include "core/UnitTables.h"
#include "reports/dft/DFTValues.h"
#include "reports/listing/SummaryValues.h"
#include "reports/mesopore/PoreValues.h"
#include "reports/model/SurfaceArea.h"
#include "reports/model/Thickness.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/SampleMass.h"
#include "spc/SPCVariable.h"
#include "storage/FileSubsystem.h"

namespace {

// The display and edit formats share the same number of decimals and differ only in width. Leaving
// out the last argument gives an empty unit list.
TFormatter<double> Fixed(double lower, double upper, double dflt, int width, int decimals, int editWidth,
                         const CUnitList& units = CUnitList())
{
    return TFormatter<double>(lower, upper, dflt, SNumberFormat(width, decimals, SNumberFormat::FIXED),
                              SNumberFormat(editWidth, decimals, SNumberFormat::FIXED), units);
}

} // namespace

HALDEN_FORMATTED_VALUE_BODY(DSPCGeneric3Dec, double)
TFormatter<double>& DSPCGeneric3Dec::Formatter()
{
    // Serves the three user parameters, ids 143 to 145.
    static TFormatter<double> s_formatter = Fixed(0.0, 10.0, 0.0, 10, 3, 10);
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DSPCGeneric6Dec, double)
TFormatter<double>& DSPCGeneric6Dec::Formatter()
{
    // Serves ids 119 and 122, the BET C value and the Langmuir constant.
    static TFormatter<double> s_formatter = Fixed(1.0, 900.0, 760.0, 10, 6, 10);
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DSPCGeneric7Dec, double)
TFormatter<double>& DSPCGeneric7Dec::Formatter()
{
    // Width 9 just fits the upper bound: 9.9999999 is one digit, the point and seven decimals. Ids
    // 121 and 124, the two correlations, use it.
    static TFormatter<double> s_formatter = Fixed(0.0, 9.9999999, 0.0, 9, 7, 9);
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DSPCVolume4Dec, double)
TFormatter<double>& DSPCVolume4Dec::Formatter()
{
    // Id 132 uses this one; unlike the generic classes above, it carries a volume unit.
    static TFormatter<double> s_formatter = Fixed(0.0, 10.0, 0.0, 10, 4, 10, CUnitList(Volume_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DSPCArea6Dec, double)
TFormatter<double>& DSPCArea6Dec::Formatter()
{
    // The upper bound 9999.999999 fills the width of 11 exactly, and the lower bound is the
    // smallest step six decimals can show. Ids 127 and 129 use it.
    static TFormatter<double> s_formatter =
        Fixed(0.000001, 9999.999999, 1.0, 11, 6, 0, CUnitList(SurfaceArea_T::Instance()));
    return s_formatter;
}

TFormatter<double>& GetSPCPlainFormatter()
{
    static TFormatter<double> s_formatter = Fixed(0.0, 0.0, 0.0, 5, 1, 5);
    return s_formatter;
}

// The table is positional, so its entries must stay in id order without gaps: id 132 is the third
// entry of the row marked 130-132. If kSPCIdCount grows without new entries the code still
// compiles, but the added places hold null function pointers.
TFormatter<double>& GetSPCFormatter(short id)
{
    using FormatterOf = TFormatter<double>& (*)();
    // The value class of each id from 100 on (see the catalogue in
    // SPCVariable.cpp, which names them).
    static const std::array<FormatterOf, kSPCIdCount> kClasses{
        &DSampleMass::Formatter,     &DFreespaceVolume::Formatter, &DEquilibrationInterval::Formatter,   // 100-102
        &DEvacRate::Formatter,       &DEvacRateMin::Formatter,     &DBathTemp::Formatter,                // 103-105
        &DPressureAbs::Formatter,    &DSurfaceArea::Formatter,     &DSurfaceArea::Formatter,             // 106-108
        &DSurfaceArea::Formatter,    &DSurfaceArea::Formatter,     &DSurfaceArea::Formatter,             // 109-111
        &DSurfaceArea::Formatter,    &DSurfaceArea::Formatter,     &DPoreVolume::Formatter,              // 112-114
        &DPoreVolume::Formatter,     &DPoreVolume::Formatter,      &DPoreVolume::Formatter,              // 115-117
        &DPoreVolume::Formatter,     &DSPCGeneric6Dec::Formatter,  &DMonolayerCapacity::Formatter,       // 118-120
        &DSPCGeneric7Dec::Formatter, &DSPCGeneric6Dec::Formatter,  &DMonolayerCapacity::Formatter,       // 121-123
        &DSPCGeneric7Dec::Formatter, &DPoreSize::Formatter,        &DPoreSize::Formatter,                // 124-126
        &DSPCArea6Dec::Formatter,    &DPoreVolume::Formatter,      &DSPCArea6Dec::Formatter,             // 127-129
        &DMonolayerCapacity::Formatter, &DSurfaceArea::Formatter,  &DSPCVolume4Dec::Formatter,           // 130-132
        &DLength::Formatter,         &DFreespaceVolume::Formatter, &DFreespaceVolume::Formatter,         // 133-135
        &DSurfaceArea::Formatter,    &DSurfaceArea::Formatter,     &DDFTSurfaceArea::Formatter,          // 136-138
        &DDFTPoreVolume::Formatter,  &DDFTSurfaceArea::Formatter,  &DPoreVolume::Formatter,              // 139-141
        &DLength::Formatter,         &DSPCGeneric3Dec::Formatter,  &DSPCGeneric3Dec::Formatter,          // 142-144
        &DSPCGeneric3Dec::Formatter, &DNanoparticleSize::Formatter, &DSurfaceArea::Formatter,            // 145-147
        &DSurfaceArea::Formatter,    &DPoreVolume::Formatter,      &DPoreVolume::Formatter,              // 148-150
        &DPoreSize::Formatter,       &DPoreSize::Formatter,        &DLength::Formatter,                  // 151-153
        &DLength::Formatter,         &DDFTSurfaceArea::Formatter,  &DDFTPoreVolume::Formatter,           // 154-156
    };
    const int n = id - kSPCFirstId;
    // Both ends are tested before the cast below, since a negative n would become a huge index.
    // Ids outside the table get the plain formatter, so callers always receive a usable reference.
    if (n < 0 || n >= kSPCIdCount)
        return GetSPCPlainFormatter();
    // The formatter is fetched only now, so looking up one id does not build the others.
    return kClasses[static_cast<std::size_t>(n)]();
}

CStr GetSPCUnitText(short id)
{
    CStr text;
    // An id outside the table takes its text from the plain formatter, which has an empty unit
    // list.
    GetSPCFormatter(id).GetUnitsText(text);
    return text;
}

CStr GetSPCPoreLabel()
{
    return CBaseUnits::Instance().GetUnitLabel(CUnitList(BJHPoreDim_T::Instance()), 1);
}

namespace {

// The default sample's user parameter of that index, or none.
const CUserParameter* DefaultUserParameter(int index)
{
    const CFileSubsystem* pFiles = GetFileSubsystem();
    // The cast gives null if the default object is absent or of another type, and the checks below
    // then end in no parameter.
    auto* pSample =
        pFiles != nullptr ? dynamic_cast<CGasAdsSample*>(pFiles->GetDefaultObject(CGasAdsSample::kDataId)) : nullptr;
    const CGasAdsSmpInfo* pInfo = pSample != nullptr ? pSample->GetGasAdsSmpInfo() : nullptr;
    // The index is tested as an int because the cast to WORD would turn -1 into 65535.
    if (pInfo == nullptr || index < 0 || index >= static_cast<int>(CUserParameterList::kCount))
        return nullptr;
    // Points into the default sample's own list, so callers here read it at once and neither keep
    // nor delete it.
    return &pInfo->GetUserParameterList().GetAt(static_cast<WORD>(index));
}

} // namespace

CStr GetSPCUserParameterName(int index)
{
    const CUserParameter* pParameter = DefaultUserParameter(index);
    // The name is returned by value, so the caller's text does not depend on the default sample
    // staying unchanged.
    return pParameter != nullptr ? pParameter->m_Name : CStr();
}

bool IsSPCUserParameterOmitted(int index)
{
    const CUserParameter* pParameter = DefaultUserParameter(index);
    // A parameter that cannot be found counts as not omitted, so false does not prove that it
    // exists.
    return pParameter != nullptr && pParameter->m_Omit != 0;
}
