/*
 * Keeps the gas volume left around a sample and turns recorded gas amounts into adsorbed amounts,
 * and back. Conditions, measurements, a stream record or an older analyzer's record fill the
 * members, and the mode then picks which of them GetFreeSpaceOfMode reads. ComputeAmountAdsorbed
 * and ComputeAmountRecorded both go through that choice, add the port-volume offset and hand the
 * volumes to the gas formulas; the quasi-equilibrium path works from its own table instead.
 * Measurements are stored less the offset, so the offset has to be set before SetMeasuredCold or
 * SetMeasuredWarm is called. The calculated mode needs LinkSampleTube first and falls back to the
 * entered values without it.
 */
#include "collecteddata/GasCollFreespace.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "collecteddata/FreeSpaceGas.h"
#include "core/BinaryIO.h"
#include "gas/GasFormulas.h"
#include "numerics/Table2D.h"
#include "storage/CoordSubset.h"
#include "storage/FileAttributes.h"
#include "storage/SubsetFile.h"

namespace {

constexpr double kStandardTemperature = 273.15;
// Used for the warm zone where no ambient temperature is passed down: the empty-tube calculation
// and the sample term of the quasi-equilibrium path. Both take the same value, so their difference
// is not disturbed by room temperature.
constexpr double kWarmZoneTemperature = 298.0;

constexpr UINT IDS_FREESPACE_MEASURED = 8644;
constexpr UINT IDS_FREESPACE_ENTERED = 8645;
constexpr UINT IDS_FREESPACE_CALCULATED = 8646;
constexpr UINT IDS_QUASI_EQUILIBRIUM = 8350;
constexpr UINT IDS_NONE = 8361;
constexpr UINT IDS_NOT_MEASURED = 24345;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Folds infinities into NaN, so that callers have one kind of failed result to test for.
double FiniteOrNaN(double d)
{
    return std::isfinite(d) ? d : kNaN;
}

// A density of 0 gives a sample volume of 0 instead of a division by zero, so the sample then
// displaces no gas. For example, 0.5 g at 2 g/cm³ gives 0.25 cm³.
double SampleVolume(double mass, double density)
{
    return density == 0.0 ? 0.0 : mass / density;
}

// The byte at an offset of an older record; 0 past its end.
unsigned RawByteAt(const unsigned char* pRecord, std::size_t nBytes, std::size_t at)
{
    return pRecord != nullptr && at < nBytes ? pRecord[at] : 0u;
}

bool Holds(const unsigned char* pRecord, std::size_t nBytes, std::size_t at, std::size_t count)
{
    // Comparing count with nBytes - at avoids the overflow that at + count could have, and the
    // test before it keeps the unsigned subtraction from wrapping. A 4-byte field at 197 needs 201
    // bytes: with 200, 4 <= 3 fails.
    return pRecord != nullptr && at <= nBytes && count <= nBytes - at;
}

// The little-endian single-precision float at an offset; the caller checked
// the record holds it.
double FloatAt(const unsigned char* pRecord, std::size_t at)
{
    // Building the word by shifts makes the result independent of the host's byte order and needs
    // no alignment, which matters for odd offsets such as 197. The bytes 00 00 80 3F give
    // 0x3F800000, which is 1.0f.
    const std::uint32_t bits = std::uint32_t(pRecord[at]) | (std::uint32_t(pRecord[at + 1]) << 8) |
                               (std::uint32_t(pRecord[at + 2]) << 16) | (std::uint32_t(pRecord[at + 3]) << 24);
    float f;
    // Copying the bits is the defined way to reinterpret them; reading them through a float
    // pointer would break the aliasing rules.
    std::memcpy(&f, &bits, sizeof f);
    return static_cast<double>(f);
}

// Offsets of the older records' free-space fields.
constexpr std::size_t kOldSourceKind = 0;   // 4: the record's own program, which measured none
constexpr BYTE kOldNotMeasured = 4;
// Shared by the Si, Sm and Sk readers, so a change here moves the cold value for all three.
constexpr std::size_t kOldColdFloat = 197;
constexpr std::size_t kSmMeasuredByte = 685;
constexpr std::size_t kSmWarmFloat = 1729;
constexpr std::size_t kVqtMeasuredByte = 260;
constexpr std::size_t kVqtColdFloat = 8596;
constexpr std::size_t kVqtTotalFloat = 8406;

} // namespace

CGasCollFreespace::CGasCollFreespace(CCoordSubset* pCollectedData)
    : CLinkSubsetOptions(pCollectedData), m_StoredTube(pCollectedData)
{
    // The call is qualified because virtual dispatch does not reach a derived class during
    // construction. The link base must be built by now, since SetDefaults asks it for a
    // capability.
    CGasCollFreespace::SetDefaults();
}

CGasCollFreespace::~CGasCollFreespace() = default;

// ---- data container -----------------------------------------------------------------------

void CGasCollFreespace::SetDefaults()
{
    m_EnteredCold = DFreespaceVolume();
    m_EnteredWarm = DFreespaceVolume();
    m_MeasuredCold = DFreespaceVolume();
    m_MeasuredWarm = DFreespaceVolume();
    m_NonIdeality = DNonIdeality();
    m_PortVolume = DPortVolume(0.0);
    // The default depends on the owner's file, so two objects with different owners can start with
    // different calculation methods.
    m_bUseNonIdealityFactor = HasCapability(CAP_METHOD_FLAG) ? 1 : 0;
    m_StoredTube.SetDefaults();
    m_QuasiTable.SetDefaults();
    m_eMode = FREESPACE_ENTERED;
    m_bWarmMeasured = 0;
    m_bColdMeasured = 0;
    m_nWarmTag = 0;
    m_nColdTag = 0;
    m_bStoredTube = 0;
    m_nSpare = 0;
    m_dTotalFreeSpace = 0.0;
}

DWORD CGasCollFreespace::GetSize() const
{
    // In order: the version byte, six doubles (four volumes, the factor and the offset), the two
    // nested records, seven 16-bit fields, the total and the method flag. The version byte is
    // counted although WriteData does not write it. A new field must be added here, in WriteData
    // and in ReadData.
    return 1 + 6 * 8 + m_StoredTube.GetSize() + m_QuasiTable.GetSize() + 7 * 2 + 8 + 2;
}

// Returns 1 for a complete record and 0 at the first failure; fields read before the failure have
// already replaced their members. A field that an old version lacks keeps its earlier value, apart
// from the offset and the method flag, which are derived below.
WORD CGasCollFreespace::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    const BYTE v = GetVersion();
    // Fields 1 to 7: each only while everything before it was read. A nested
    // record that is refused fails the whole record: the bytes after it
    // cannot be placed.
    if (!m_EnteredCold.ReadData(is) || !m_EnteredWarm.ReadData(is))
        return 0;
    if (v >= 3 && !m_NonIdeality.ReadData(is))
        return 0;
    if (!m_MeasuredCold.ReadData(is) || !m_MeasuredWarm.ReadData(is))
        return 0;
    if (!m_StoredTube.Read(is) || !m_QuasiTable.Read(is) || !is.good())
        return 0;

    // The short-circuit keeps the stream order and stops at the first failed field, so this order
    // must match WriteData exactly.
    if (!ReadU16(is, m_eMode) || !ReadI16(is, m_bWarmMeasured) || !ReadI16(is, m_bColdMeasured) ||
        !ReadU16(is, m_nWarmTag) || !ReadU16(is, m_nColdTag) || !ReadI16(is, m_bStoredTube) ||
        !ReadU16(is, m_nSpare))
        return 0;
    if (v >= 2 && !ReadDouble(is, m_dTotalFreeSpace))
        return 0;

    if (v < 4) {
        m_PortVolume = DPortVolume(0.0);
    } else {
        if (!m_PortVolume.ReadData(is))
            return 0;
        if (v == 4) {
            // The standard part was already inside the stored free space, so it is taken off to
            // leave the excess. A stored 5.00 becomes 5.00 - 2.77 = 2.23, and 0 or less becomes 0.
            // Without the capability the stored number is used as it is.
            if (HasCapability(CAP_PORT_VOLUME)) {
                const double port = m_PortVolume.GetValue();
                m_PortVolume = DPortVolume(port <= 0.0 ? 0.0 : port - kBasePortVolume);
            }
            const double offset = m_PortVolume.GetValue();
            const double defaultVolume = m_EnteredCold.GetDefault();
            // An entered value that still displays as the default was not a real volume including
            // the port, so it is not shifted. With an offset of 2.23, an entered 50.00 becomes
            // 47.77, while a default of 1 stays 1 rather than turning negative.
            if (m_EnteredCold.DisplaysDifferent(defaultVolume))
                m_EnteredCold = DFreespaceVolume(m_EnteredCold.GetValue() - offset);
            if (m_EnteredWarm.DisplaysDifferent(defaultVolume))
                m_EnteredWarm = DFreespaceVolume(m_EnteredWarm.GetValue() - offset);
            // Measured values have no such exception: the offset comes off whatever they hold,
            // because the gas-amount methods add it back.
            m_MeasuredCold = DFreespaceVolume(m_MeasuredCold.GetValue() - offset);
            m_MeasuredWarm = DFreespaceVolume(m_MeasuredWarm.GetValue() - offset);
        }
    }

    // A version-5 record has these two bytes in one family of files only. Reading them elsewhere,
    // or skipping them there, would misplace whatever follows in the stream.
    if (v >= 6 || (v == 5 && GetOwnerTypeName() == CStr(kMethodFlagModel))) {
        if (!ReadI16(is, m_bUseNonIdealityFactor))
            return 0;
    } else {
        m_bUseNonIdealityFactor = HasCapability(CAP_METHOD_FLAG) ? 1 : 0;
    }

    // Makes room for the seeded mode 1: a stored 1 becomes 2 (entered) and a stored 3 becomes 4
    // (calculated), while 0 stays 0. It has to run once, on reading, since WriteData stores the
    // current numbering.
    if (v < 7 && m_eMode > 0)
        ++m_eMode;
    return is.good() ? 1 : 0;
}

WORD CGasCollFreespace::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    // Writes the newest layout whatever version was read. The sequence is the one ReadData expects
    // from version 6 on, with the fields simply joined and no markers between them.
    if (!m_EnteredCold.WriteData(os) || !m_EnteredWarm.WriteData(os) || !m_NonIdeality.WriteData(os) ||
        !m_MeasuredCold.WriteData(os) || !m_MeasuredWarm.WriteData(os) || !m_StoredTube.Write(os) ||
        !m_QuasiTable.Write(os))
        return 0;
    if (!WriteU16(os, m_eMode) || !WriteI16(os, m_bWarmMeasured) || !WriteI16(os, m_bColdMeasured) ||
        !WriteU16(os, m_nWarmTag) || !WriteU16(os, m_nColdTag) || !WriteI16(os, m_bStoredTube) ||
        !WriteU16(os, m_nSpare) || !WriteDouble(os, m_dTotalFreeSpace) || !m_PortVolume.WriteData(os) ||
        !WriteI16(os, m_bUseNonIdealityFactor))
        return 0;
    return os.good() ? 1 : 0;
}

CStr CGasCollFreespace::GetOwnerTypeName() const
{
    // Each link of the chain may be missing. The result is then empty, which does not match the
    // family name in ReadData, so a version-5 flag falls back to the capability.
    const CCoordSubset* pOwner = GetOwnerPart();
    const CSubsetFile* pFile = pOwner != nullptr ? pOwner->GetSubsetFile() : nullptr;
    return pFile != nullptr ? pFile->GetAttribute(FATTR_MODEL) : CStr();
}

// ---- conditions and measurements ------------------------------------------------------------

void CGasCollFreespace::SetConditions(WORD mode, double cold, double warm, double nonIdeality,
                                      const DPortVolume& portVolume)
{
    m_EnteredCold = DFreespaceVolume(cold);
    m_EnteredWarm = DFreespaceVolume(warm);
    m_NonIdeality = DNonIdeality(nonIdeality);
    m_eMode = mode;
    // Seeding leaves the measured flags alone, so the mode text goes on reading as not measured
    // until both measurements arrive.
    if (mode == FREESPACE_MEASURED_SEEDED) {
        m_MeasuredCold = DFreespaceVolume(cold);
        m_MeasuredWarm = DFreespaceVolume(warm);
    }
    m_bMode1Marker = mode == FREESPACE_MEASURED_SEEDED ? 1 : 0;
    // Without the capability the previous offset stays in force and the argument is ignored. A
    // change of offset does not restate measured values stored earlier, so conditions belong
    // before measurements.
    if (HasCapability(CAP_PORT_VOLUME)) {
        const double port = portVolume.GetValue();
        m_PortVolume = DPortVolume(port <= 0.0 ? 0.0 : port - kBasePortVolume);
    }
}

void CGasCollFreespace::SetConditionsAndMethod(WORD mode, double cold, double warm, BYTE bUseFactor,
                                               double nonIdeality, const DPortVolume& portVolume)
{
    // Set separately because SetConditions leaves the method flag as it was.
    m_bUseNonIdealityFactor = static_cast<std::int16_t>(bUseFactor);
    SetConditions(mode, cold, warm, nonIdeality, portVolume);
}

void CGasCollFreespace::LinkSampleTube(const CSampleTubeData* pTube)
{
    // Only the pointer is kept and the tube is never deleted here, so it must stay alive as long
    // as this object may calculate with it. Later changes to the tube show up in the next
    // calculation.
    m_pSampleTube = pTube;
    m_bTubeLinked = 1;
}

void CGasCollFreespace::SetMeasuredCold(double volume, WORD tag)
{
    // Uses the offset in force now: with an offset of 2.23, a measured 52.23 is stored as 50.00,
    // and the gas-amount methods restore 52.23.
    m_MeasuredCold = DFreespaceVolume(volume - m_PortVolume.GetValue());
    m_nColdTag = tag;
    m_bColdMeasured = 1;
}

void CGasCollFreespace::SetMeasuredWarm(double volume, WORD tag)
{
    m_MeasuredWarm = DFreespaceVolume(volume - m_PortVolume.GetValue());
    m_nWarmTag = tag;
    m_bWarmMeasured = 1;
}

// ---- free space of the modes -----------------------------------------------------------------

DNonIdeality CGasCollFreespace::GetNonIdeality() const
{
    // The gas-amount methods do not call this; they take their factor as alpha, so a caller who
    // wants the tube's factor has to pass it on.
    if (m_eMode == FREESPACE_CALCULATED && m_pSampleTube != nullptr && m_pSampleTube->GetTubeMode() == 1)
        return m_pSampleTube->GetNonIdeality();
    return m_NonIdeality;
}

void CGasCollFreespace::GetFreeSpaceOfMode(WORD mode, double& warm, double& cold, double mass, double density,
                                           double ambientT, double analysisT, WORD fallback) const
{
    switch (mode) {
    case FREESPACE_MEASURED:
    case FREESPACE_MEASURED_SEEDED:
    case FREESPACE_MEASURED_6:
        warm = m_MeasuredWarm.GetValue();
        cold = m_MeasuredCold.GetValue();
        break;
    case FREESPACE_ENTERED:
        warm = m_EnteredWarm.GetValue();
        cold = m_EnteredCold.GetValue();
        break;
    case FREESPACE_QUASI_EQUILIBRIUM:
        // The nested call gets a fallback of none, and a fallback of mode 3 is replaced before the
        // call, so the recursion goes one level deep at most.
        GetFreeSpaceOfMode(fallback == FREESPACE_QUASI_EQUILIBRIUM ? WORD(FREESPACE_NONE) : fallback, warm, cold,
                           mass, density, ambientT, analysisT, FREESPACE_NONE);
        break;
    case FREESPACE_CALCULATED:
        // The ambient temperature stands for the warm zone and the analysis temperature for the
        // cold zone.
        ComputeTubeFreeSpace(warm, cold, SampleVolume(mass, density), ambientT, analysisT);
        break;
    case FREESPACE_TOTAL:
        ComputeTotalFreeSpace(warm, cold, mass, density, analysisT);
        break;
    case FREESPACE_NONE:
        warm = 0.0;
        cold = 0.0;
        break;
    // An unknown mode writes nothing, so callers should initialise warm and cold before the call,
    // as the gas-amount methods do with 0.
    default:
        break;
    }
}

void CGasCollFreespace::GetCurrentFreeSpace(double& warm, double& cold, double mass, double density,
                                            double ambientT, double analysisT) const
{
    // Differs from GetFreeSpaceWithText in mode 3 only: here the entered values stand in, there
    // both volumes come out as 0.
    GetFreeSpaceOfMode(m_eMode, warm, cold, mass, density, ambientT, analysisT, FREESPACE_ENTERED);
}

void CGasCollFreespace::GetFreeSpaceWithText(double ambientT, double analysisT, double mass, double density,
                                             double& warm, double& cold, CStr& text) const
{
    GetFreeSpaceOfMode(m_eMode, warm, cold, mass, density, ambientT, analysisT, FREESPACE_NONE);
    text = GetModeText();
}

UINT CGasCollFreespace::GetModeTextId() const
{
    switch (m_eMode) {
    case FREESPACE_MEASURED:
    case FREESPACE_MEASURED_SEEDED:
    case FREESPACE_MEASURED_6:
        // Both flags are needed: one measured zone alone still reads as not measured, although
        // GetFreeSpaceOfMode returns the stored values either way.
        return m_bWarmMeasured != 0 && m_bColdMeasured != 0 ? IDS_FREESPACE_MEASURED : IDS_NOT_MEASURED;
    case FREESPACE_ENTERED:
        return IDS_FREESPACE_ENTERED;
    case FREESPACE_QUASI_EQUILIBRIUM:
        return IDS_QUASI_EQUILIBRIUM;
    case FREESPACE_CALCULATED:
    case FREESPACE_TOTAL:
        return IDS_FREESPACE_CALCULATED;
    case FREESPACE_NONE:
        return IDS_NONE;
    default:
        return 0;
    }
}

CStr CGasCollFreespace::GetModeText() const
{
    const UINT id = GetModeTextId();
    // An id of 0 means the mode is unknown, so no string resource is requested for it.
    return id != 0 ? CStr(id) : CStr();
}

void CGasCollFreespace::ComputeTubeFreeSpace(double& warm, double& cold, double sampleVolume, double warmT,
                                             double coldT) const
{
    // Without a tube the entered values are returned as they stand; sample volume and temperatures
    // have no influence on them.
    if (m_pSampleTube == nullptr) {
        warm = m_EnteredWarm.GetValue();
        cold = m_EnteredCold.GetValue();
    } else if (m_pSampleTube->GetTubeMode() != 0) {
        FreeSpaceFromTubeValues(warm, cold, m_pSampleTube->GetWarmFreeSpace().GetValue(),
                                m_pSampleTube->GetColdFreeSpace().GetValue(), sampleVolume, warmT, coldT);
    } else {
        FreeSpaceFromTubeVolumes(warm, cold, m_pSampleTube->GetWarmVolume(), m_pSampleTube->GetColdVolume(),
                                 sampleVolume, coldT);
    }
}

// Gives the empty-tube term for the quasi-equilibrium path. The stored tube data is preferred so
// that the reference stays with the tube that produced the points; otherwise the linked tube is
// used with a sample volume of 0.
void CGasCollFreespace::ComputeStoredTubeFreeSpace(double& warm, double& cold, double coldT) const
{
    if (m_bStoredTube != 0)
        EmptyTubeFreeSpace(warm, cold, m_StoredTube.GetWarmVolume(), m_StoredTube.GetColdVolume(), coldT);
    else
        ComputeTubeFreeSpace(warm, cold, 0.0, kWarmZoneTemperature, coldT);
}

void CGasCollFreespace::ComputeTotalFreeSpace(double& warm, double& cold, double mass, double density,
                                              double T) const
{
    FreeSpaceFromTotal(warm, cold, mass, density, T, m_dTotalFreeSpace);
}

// ---- gas amounts -------------------------------------------------------------------------------

double CGasCollFreespace::ComputeAmountAdsorbed(double amount, double P, WORD tag, double alpha, double ambientT,
                                                double analysisT, double mass, double density, double fsFactor,
                                                double correction, bool bSimple, const Table2D& model,
                                                double ell) const
{
    const double sampleVolume = SampleVolume(mass, density);
    // All three conditions must hold. If the table is empty or no tube is linked, mode 3 drops
    // through to the ordinary calculation below, with the calculated free space as its fallback.
    if (m_eMode == FREESPACE_QUASI_EQUILIBRIUM && m_QuasiTable.GetCount() > 0 && m_pSampleTube != nullptr) {
        // The empty tube took up q1 at q2 at this tag; the sample's free
        // space scales it by the non-ideal pressure ratio.
        const double q1 = m_QuasiTable.GetQuasiAmount(tag, P);
        const double q2 = m_QuasiTable.GetQuasiPressure(tag, P);
        // Equals q2 + alpha x q2². Besides 0 it can overflow or be NaN, and testing it first keeps
        // the ratio below meaningful.
        const double denominator = q2 * (q2 * alpha + 1.0);
        if (denominator == 0.0 || !std::isfinite(denominator))
            return kNaN;
        // With alpha 0 this is plain P / q2, for example 100 / 80 = 1.25.
        const double r = P * (P * alpha + 1.0) / denominator;
        double warm = 0.0;
        double cold = 0.0;
        // The order matters: warm and cold are reused, so g1 must be computed from the sample's
        // tube before the next call overwrites them with the empty tube's volumes. g1 is taken at
        // P, g2 at the table's pressure q2.
        ComputeTubeFreeSpace(warm, cold, sampleVolume, kWarmZoneTemperature, analysisT);
        const double g1 = FreespaceGasAmount(warm, cold, P, analysisT, alpha, correction, fsFactor);
        ComputeStoredTubeFreeSpace(warm, cold, analysisT);
        const double g2 = FreespaceGasAmount(warm, cold, q2, analysisT, alpha, correction, fsFactor);
        // q1 - g2 is what the empty tube took up beyond its free-space gas. With q1 = 10, g2 = 6,
        // r = 1.25 and g1 = 7, the amount to take off is 4 x 1.25 + 7 = 12, so a recorded 15
        // leaves 3.
        return FiniteOrNaN(amount - ((q1 - g2) * r + g1));
    }

    double warm = 0.0;
    double cold = 0.0;
    GetFreeSpaceOfMode(m_eMode, warm, cold, mass, density, ambientT, analysisT, FREESPACE_CALCULATED);
    // The offset is added to both zones because the stored volumes exclude it;
    // ComputeAmountRecorded does the same, which keeps the two methods inverse to each other.
    warm += m_PortVolume.GetValue();
    cold += m_PortVolume.GetValue();
    if (m_bUseNonIdealityFactor != 0)
        return FiniteOrNaN(
            SubtractFreeSpaceGas(amount, warm, cold, P, analysisT, alpha, correction, fsFactor, bSimple));
    // Without a compressibility at the point the gas in the free space is
    // unknown.
    if (!(model.LookupWithFallback(P, analysisT, nullptr) > 0.0))
        return kNaN;
    return FiniteOrNaN(AbsoluteAmountAdsorbed(amount, warm, cold, P, ambientT, analysisT, model, ell));
}

double CGasCollFreespace::ComputeAmountRecorded(double q, double P, double alpha, double ambientT,
                                                double analysisT, double mass, double density, double fsFactor,
                                                double correction, bool bSimple, const Table2D& model) const
{
    double warm = 0.0;
    double cold = 0.0;
    // Uses the same fallback as ComputeAmountAdsorbed, so mode 3 means the calculated free space
    // here even when the table has points.
    GetFreeSpaceOfMode(m_eMode, warm, cold, mass, density, ambientT, analysisT, FREESPACE_CALCULATED);
    warm += m_PortVolume.GetValue();
    cold += m_PortVolume.GetValue();
    if (m_bUseNonIdealityFactor != 0)
        return FiniteOrNaN(
            AddFreeSpaceGas(q * mass, warm, cold, P, analysisT, alpha, correction, fsFactor, bSimple));
    return FiniteOrNaN(AddFreespaceAmount(q * mass, warm, cold, P, ambientT, analysisT, model));
}

// ---- copies -------------------------------------------------------------------------------------

void CGasCollFreespace::CopyConditionsFrom(const CGasCollFreespace& other)
{
    // Leaves the tube link and the mode-1 marker as they are in this object; the measurements come
    // over with CopyMeasurementsFrom. Measured values exclude the offset copied here, so copying
    // them without the conditions pairs them with this object's own offset.
    if (this == &other)
        return;
    m_eMode = other.m_eMode;
    m_EnteredCold = other.m_EnteredCold;
    m_EnteredWarm = other.m_EnteredWarm;
    m_bUseNonIdealityFactor = other.m_bUseNonIdealityFactor;
    m_NonIdeality = other.m_NonIdeality;
    m_bStoredTube = other.m_bStoredTube;
    m_StoredTube = other.m_StoredTube;
    m_PortVolume = other.m_PortVolume;
}

WORD CGasCollFreespace::CopyMeasurementsFrom(const CGasCollFreespace& other)
{
    if (this == &other)
        return 0;
    m_bWarmMeasured = other.m_bWarmMeasured;
    m_bColdMeasured = other.m_bColdMeasured;
    m_MeasuredCold = other.m_MeasuredCold;
    m_MeasuredWarm = other.m_MeasuredWarm;
    m_nWarmTag = other.m_nWarmTag;
    m_nColdTag = other.m_nColdTag;
    m_QuasiTable = other.m_QuasiTable;
    m_nSpare = other.m_nSpare;
    m_dTotalFreeSpace = other.m_dTotalFreeSpace;
    return 0;
}

CReportDataItemBase* CGasCollFreespace::AddReportItems(CReportModel& report, CReportTypeData& page,
                                                       CReportDataItemBase* pAfter, bool bShowLabels) const
{
    // The table's last item becomes the anchor for the tube items, which fixes their order on the
    // page.
    pAfter = m_QuasiTable.AddReportTable(report, page, pAfter, bShowLabels);
    return m_StoredTube.AddReportItems(page, report, pAfter, bShowLabels);
}

// ---- older records ---------------------------------------------------------------------------------

void CGasCollFreespace::FinishOlderValues()
{
    // Common end of the four readers below. The total free space is not reset here because the Vqt
    // reader has just set it. A zero offset means the gas-amount methods use the imported volumes
    // unchanged.
    m_QuasiTable.RemoveAll();
    m_nSpare = 0;
    m_PortVolume = DPortVolume(0.0);
}

void CGasCollFreespace::TakeOlderSiValues(const unsigned char* pRecord, std::size_t nBytes)
{
    m_eMode = FREESPACE_MEASURED;
    // A missing source byte reads as 0 and so does not count as unmeasured; the length test then
    // decides, and it fails for a null or short record.
    const bool bMeasured = RawByteAt(pRecord, nBytes, kOldSourceKind) != kOldNotMeasured &&
                           Holds(pRecord, nBytes, kOldColdFloat, 4);
    m_bWarmMeasured = m_bColdMeasured = bMeasured ? 1 : 0;
    if (bMeasured) {
        // The factor 273.15 brings the stored number to the reduced volume used by this class: 0.1
        // becomes 27.315. This record supplies no warm part, so the warm volume is 0.
        m_MeasuredCold = DFreespaceVolume(FloatAt(pRecord, kOldColdFloat) * kStandardTemperature);
        m_MeasuredWarm = DFreespaceVolume(0.0);
        m_nWarmTag = m_nColdTag = 0;
    }
    m_dTotalFreeSpace = 0.0;
    FinishOlderValues();
}

void CGasCollFreespace::TakeOlderSmValues(const unsigned char* pRecord, std::size_t nBytes)
{
    // Checking the warm float alone is enough: it ends at byte 1733, beyond both the cold float
    // and the measured byte.
    const bool bMeasured = RawByteAt(pRecord, nBytes, kOldSourceKind) != kOldNotMeasured &&
                           RawByteAt(pRecord, nBytes, kSmMeasuredByte) != 0 && Holds(pRecord, nBytes, kSmWarmFloat, 4);
    m_bWarmMeasured = m_bColdMeasured = bMeasured ? 1 : 0;
    if (bMeasured) {
        m_eMode = FREESPACE_MEASURED;
        m_MeasuredCold = DFreespaceVolume(FloatAt(pRecord, kOldColdFloat) * kStandardTemperature);
        m_MeasuredWarm = DFreespaceVolume(FloatAt(pRecord, kSmWarmFloat) * kStandardTemperature);
        m_nWarmTag = m_nColdTag = 0;
    } else {
        // Unlike the Si reader, an unmeasured record switches to the entered values. Measured
        // volumes and tags keep what they held, but their flags are 0.
        m_eMode = FREESPACE_ENTERED;
    }
    m_dTotalFreeSpace = 0.0;
    FinishOlderValues();
}

void CGasCollFreespace::TakeOlderSkValues(const unsigned char* pRecord, std::size_t nBytes)
{
    m_eMode = FREESPACE_MEASURED;
    // The source byte is not consulted for this record; its length alone decides.
    const bool bMeasured = Holds(pRecord, nBytes, kOldColdFloat, 4);
    m_bWarmMeasured = m_bColdMeasured = bMeasured ? 1 : 0;
    if (bMeasured) {
        m_MeasuredCold = DFreespaceVolume(FloatAt(pRecord, kOldColdFloat) * kStandardTemperature);
        m_MeasuredWarm = DFreespaceVolume(0.0);
        m_nWarmTag = m_nColdTag = 0;
    }
    m_dTotalFreeSpace = 0.0;
    FinishOlderValues();
}

void CGasCollFreespace::TakeOlderVqtValues(const unsigned char* pRecord, std::size_t nBytes)
{
    // The mode is not touched by this reader, so it stays as the caller set it.
    const bool bComplete = Holds(pRecord, nBytes, kVqtColdFloat, 4) && Holds(pRecord, nBytes, kVqtTotalFloat, 4);
    m_bWarmMeasured = m_bColdMeasured = bComplete ? 1 : 0;
    if (bComplete) {
        m_MeasuredWarm = DFreespaceVolume(0.0);
        m_nWarmTag = m_nColdTag = 0;
        // A measured byte of 0 gives a cold volume of 0, yet the flags above still say measured
        // because the record is complete. Otherwise a stored 0.05 becomes 0.05 x 760 = 38.
        m_MeasuredCold = DFreespaceVolume(
            RawByteAt(pRecord, nBytes, kVqtMeasuredByte) != 0 ? FloatAt(pRecord, kVqtColdFloat) * 760.0 : 0.0);
        m_dTotalFreeSpace = FloatAt(pRecord, kVqtTotalFloat);
    }
    FinishOlderValues();
}

WORD CGasCollFreespace::GetEditorTemplateId() const
{
    // The order decides when a file has both capabilities: the full form wins over the port-volume
    // form.
    if (HasCapability(CAP_FULL_FORM))
        return kFormFull;
    if (HasCapability(CAP_PORT_VOLUME))
        return kFormPortVolume;
    return kFormPlain;
}
