/*
 * Holds one named row of constants and moves it to and from its binary record. The default
 * constructor and SetDefaults use the same constants, so a new row equals a reset one. Writing
 * produces just the current layout, while reading also accepts the older fixed-width name.
 */
#include "reports/params/PhysParameter.h"

#include "core/BinaryIO.h"

namespace {

constexpr double kDefaultDiameter = 2.0;
constexpr double kDefaultSecondLength = 1.0;
constexpr double kDefaultDensity = 1e14;
constexpr double kDefaultPolarizability = 1e-24;
constexpr double kDefaultSusceptibility = 1e-29;

} // namespace

CPhysParameter::CPhysParameter()
    : m_dDiameter(kDefaultDiameter),
      m_dSecondLength(kDefaultSecondLength),
      m_dDensity(kDefaultDensity),
      m_dPolarizability(kDefaultPolarizability),
      m_dSusceptibility(kDefaultSusceptibility)
{
}

CPhysParameter::CPhysParameter(const CStr& name, double dDiameter, double dSecondLength, double dDensity,
                               double dPolarizability, double dSusceptibility)
    : m_strName(name),
      m_dDiameter(dDiameter),
      m_dSecondLength(dSecondLength),
      m_dDensity(dDensity),
      m_dPolarizability(dPolarizability),
      m_dSusceptibility(dSusceptibility)
{
}

CPhysParameter::CPhysParameter(const CPhysParameter& other) = default;
CPhysParameter& CPhysParameter::operator=(const CPhysParameter& other) = default;
CPhysParameter::~CPhysParameter() = default;

void CPhysParameter::SetDefaults()
{
    m_strName.Empty();
    m_dDiameter = kDefaultDiameter;
    m_dSecondLength = kDefaultSecondLength;
    m_dDensity = kDefaultDensity;
    m_dPolarizability = kDefaultPolarizability;
    m_dSusceptibility = kDefaultSusceptibility;
}

// One version byte, the name's own record and five 8-byte doubles; a further stored field must be
// counted here too.
DWORD CPhysParameter::GetSize() const { return 1 + m_strName.GetStreamSize() + 40; }

WORD CPhysParameter::ReadData(std::istream& is)
{
    // The name and the numbers go into locals first, so a record that ends early leaves the row as
    // it was.
    CStr name;
    // Only the name's form depends on the version; the five doubles that follow are the same in
    // both.
    const bool nameRead = GetVersion() < 2 ? name.AssignFromBuffer(is, kNarrowNameLength) : name.ReadBinary(is);
    if (!nameRead)
        return 0;
    double values[5];
    for (double& value : values) {
        if (!NBinaryIO::ReadDouble(is, value))
            return 0;
    }
    m_strName = name;
    // The order of assignment must match the order in WriteData, since the record carries no field
    // tags.
    m_dDiameter = values[0];
    m_dSecondLength = values[1];
    m_dDensity = values[2];
    m_dPolarizability = values[3];
    m_dSusceptibility = values[4];
    return is.fail() ? 0 : 1;
}

WORD CPhysParameter::WriteData(std::ostream& os)
{
    if (!m_strName.WriteBinary(os))
        return 0;
    // Stops at the first failed write and returns 0, by which time part of the record may already
    // be in the stream.
    for (double value : {m_dDiameter, m_dSecondLength, m_dDensity, m_dPolarizability, m_dSusceptibility}) {
        if (!NBinaryIO::WriteDouble(os, value))
            return 0;
    }
    return os.good() ? 1 : 0;
}

bool CPhysParameter::operator==(const CPhysParameter& other) const
{
    // The doubles are compared exactly, without a tolerance, so a change in the last bit makes two
    // rows differ and a NaN makes a row unequal even to itself.
    return m_strName == other.m_strName && m_dDiameter == other.m_dDiameter &&
           m_dSecondLength == other.m_dSecondLength && m_dDensity == other.m_dDensity &&
           m_dPolarizability == other.m_dPolarizability && m_dSusceptibility == other.m_dSusceptibility;
}
