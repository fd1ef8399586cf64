/*
 * Supplies the physical constants of a solid and a gas and combines them into one interaction
 * parameter. Both tables start from built-in rows and may then be edited or replaced by a stored
 * record. The solid is chosen by row index and the gas by name, so a gas lookup can miss and then
 * falls back to a fixed set. Calculations return 0 in place of a result that is not finite.
 */
#include "reports/params/HKPhysicalParams.h"

#include <cmath>

#include "core/BinaryIO.h"

namespace {

// The rows are built on the first call and live until the program ends, so the returned reference
// stays valid. The index is not checked and must be below kDefaultAdsorbents, which has to follow
// any change in the number of rows.
const CPhysParameter& DefaultAdsorbent(int i)
{
    static const CPhysParameter s_rows[] = {
        {CStr(u"Aluminophosphate"), 2.6, 2.232, 1.48e15, 2.5e-24, 1.3e-29},
        {CStr(u"Aluminosilicate"), 2.76, 2.369, 1.31e15, 2.5e-24, 1.3e-29},
        {CStr(u"Carbon-Graphite (Ross/Olivier)"), 3.4, 2.918, 3.845e15, 1.02e-24, 1.05e-29},
        {CStr(u"Carbon-Graphite (HK)"), 3.4, 2.918, 3.845e15, 1.02e-24, 1.35e-28},
        {CStr(u"Zeolite"), 3.04, 2.609, 3.75e15, 8.5e-25, 1.94e-29},
        {CStr(u"Other"), 3.0, 2.575, 1.5e15, 1e-24, 1e-29},
    };
    return s_rows[i];
}
constexpr int kDefaultAdsorbents = 6;

const CPhysParameter& DefaultAdsorbateRow(int i)
{
    static const CPhysParameter s_rows[] = {
        {CStr(u"N2"), 3.0, 2.574, 6.71e14, 1.76e-24, 3.6e-29},
        {CStr(u"Ar"), 2.95, 2.53, 7.608e14, 1.63e-24, 3.22e-29},
        {CStr(u"CO2"), 3.23, 2.77, 5.45e14, 2.7e-24, 5e-29},
    };
    return s_rows[i];
}
constexpr int kDefaultAdsorbates = 3;
// Row 2 of the default adsorbents, Carbon-Graphite (Ross/Olivier); reordering those rows means
// changing this index.
constexpr WORD kDefaultSelectedAdsorbent = 2;

void ResetTable(CPhysParameterTable& table)
{
    // The template row is set before the reset so that the reset works from the empty row.
    table.SetDefault(CPhysParameter());
    table.SetDefaults();
}

} // namespace

const CPhysParameter& CHKPhysicalParams::DefaultAdsorbate()
{
    // A separate copy of the built-in row, so editing or renaming N2 in the adsorbate table does
    // not alter the fallback.
    static const CPhysParameter s_fallback(DefaultAdsorbateRow(0));
    return s_fallback;
}

CHKPhysicalParams::CHKPhysicalParams() { CHKPhysicalParams::SetDefaults(); }
CHKPhysicalParams::CHKPhysicalParams(const CHKPhysicalParams& other) = default;
CHKPhysicalParams& CHKPhysicalParams::operator=(const CHKPhysicalParams& other) = default;
CHKPhysicalParams::~CHKPhysicalParams() = default;

void CHKPhysicalParams::SetDefaults()
{
    ResetTable(m_Adsorbents);
    ResetTable(m_Adsorbates);
    // Six of the eight adsorbent rows and three of the eight adsorbate rows are filled. The others
    // keep an empty name, which is how StoreAdsorbate recognises a free row.
    for (int i = 0; i < kDefaultAdsorbents; ++i)
        m_Adsorbents.GetAt(static_cast<WORD>(i)) = DefaultAdsorbent(i);
    for (int i = 0; i < kDefaultAdsorbates; ++i)
        m_Adsorbates.GetAt(static_cast<WORD>(i)) = DefaultAdsorbateRow(i);
    m_nSelectedAdsorbent = kDefaultSelectedAdsorbent;
    m_strSelectedAdsorbate = m_Adsorbates.GetAt(0).m_strName;
}

DWORD CHKPhysicalParams::GetSize() const
{
    // The 1 is the version byte and the 2 is the u16 index of the selected adsorbent.
    return 1 + m_strSelectedAdsorbate.GetStreamSize() + m_Adsorbents.GetSize() + m_Adsorbates.GetSize() + 2;
}

WORD CHKPhysicalParams::ReadData(std::istream& is)
{
    const BYTE version = GetVersion();
    if (version == 1) {
        // Version 1 stores no adsorbents, so the defaults must be in place before the fields it
        // does store are read over them.
        SetDefaults();
        // Its value is discarded, but it must be read to bring the stream to the start of the
        // adsorbate table.
        CPhysParameter skipped;
        if (!m_strSelectedAdsorbate.AssignFromBuffer(is, kNarrowNameLength) || !skipped.Read(is) ||
            !m_Adsorbates.Read(is))
            return 0;
        return is.fail() ? 0 : 1;
    }
    const bool nameRead = version == 2 ? m_strSelectedAdsorbate.AssignFromBuffer(is, kNarrowNameLength)
                                       : m_strSelectedAdsorbate.ReadBinary(is);
    if (!nameRead || !NBinaryIO::ReadU16(is, m_nSelectedAdsorbent) || !m_Adsorbents.Read(is) ||
        !m_Adsorbates.Read(is))
        return 0;
    return is.fail() ? 0 : 1;
}

WORD CHKPhysicalParams::WriteData(std::ostream& os)
{
    if (!m_strSelectedAdsorbate.WriteBinary(os) || !NBinaryIO::WriteU16(os, m_nSelectedAdsorbent) ||
        !m_Adsorbents.Write(os) || !m_Adsorbates.Write(os))
        return 0;
    return os.good() ? 1 : 0;
}

const CPhysParameter& CHKPhysicalParams::GetAdsorbent(int nIndex) const
{
    const int index = nIndex < 0 ? m_nSelectedAdsorbent : nIndex;
    // The bound is tested before the cast, since 65536 would otherwise wrap to row 0.
    return index <= 0xFFFF ? m_Adsorbents.GetAt(static_cast<WORD>(index)) : m_Adsorbents.GetDefault();
}

const CPhysParameter& CHKPhysicalParams::GetAdsorbate(int nIndex) const
{
    // A negative index has no special meaning here, because the selected adsorbate is kept as a
    // name; it gives the default row.
    return nIndex >= 0 && nIndex <= 0xFFFF ? m_Adsorbates.GetAt(static_cast<WORD>(nIndex))
                                           : m_Adsorbates.GetDefault();
}

int CHKPhysicalParams::FindAdsorbate(const CStr& name) const
{
    for (WORD i = 0; i < m_Adsorbates.GetCount(); ++i) {
        if (m_Adsorbates.GetAt(i).m_strName.CompareNoCase(name) == 0)
            return i;
    }
    return -1;
}

const CPhysParameter& CHKPhysicalParams::GetAdsorbateByName(const CStr& name) const
{
    const int index = FindAdsorbate(name);
    return index >= 0 ? m_Adsorbates.GetAt(static_cast<WORD>(index)) : DefaultAdsorbate();
}

int CHKPhysicalParams::StoreAdsorbate(const CPhysParameter& parameter)
{
    int index = FindAdsorbate(parameter.m_strName);
    // An unknown name goes to the first unnamed row, found by searching for the empty string.
    if (index < 0)
        index = FindAdsorbate(CStr());
    if (index < 0)
        return -1;
    m_Adsorbates.GetAt(static_cast<WORD>(index)) = parameter;
    return index;
}

double CHKPhysicalParams::AdsorbentConstant(const CPhysParameter& solid, const CPhysParameter& gas)
{
    // With either susceptibility 0 its quotient is infinite and the
    // constant goes to 0.
    if (solid.m_dSusceptibility == 0.0 || gas.m_dSusceptibility == 0.0)
        return 0.0;
    const double denominator =
        solid.m_dPolarizability / solid.m_dSusceptibility + gas.m_dPolarizability / gas.m_dSusceptibility;
    const double a = 6.0 * kElectronRestEnergy * solid.m_dPolarizability * gas.m_dPolarizability / denominator;
    return std::isfinite(a) ? a : 0.0;
}

double CHKPhysicalParams::AdsorbateConstant(const CPhysParameter& gas)
{
    const double a = 1.5 * kElectronRestEnergy * gas.m_dSusceptibility * gas.m_dPolarizability;
    return std::isfinite(a) ? a : 0.0;
}

// Sums each density times its dispersion constant. For the default solid and N2, A_S is about
// 6.04e-59 and A_G about 7.78e-59; times 3.845e15 and 6.71e14 they give about 2.32e-43 + 0.52e-43
// = 2.84e-43. An unknown gas name is calculated with the N2 fallback.
double CHKPhysicalParams::GetInteractionParameter(const CStr& adsorbateName) const
{
    const CPhysParameter solid = GetAdsorbent(-1);
    const CPhysParameter gas = GetAdsorbateByName(adsorbateName);
    const double result = solid.m_dDensity * AdsorbentConstant(solid, gas) + gas.m_dDensity * AdsorbateConstant(gas);
    return std::isfinite(result) ? result : 0.0;
}
