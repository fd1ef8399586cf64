/*
 * Holds the mass block of a sample and moves it to and from its binary record. Mass, tare and
 * gross are three separately stored values: a setter changes one of them alone, so the caller must
 * then run UpdateGrossMass or UpdateMassFromGross to bring the others back in step. Reading takes
 * gross from the record as stored and does not recompute it.
 */
#include "sample/SampleMass.h"

#include "core/BinaryIO.h"
#include "core/Formatter.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"

HALDEN_FORMATTED_VALUE_BODY(DSampleMass, double)
TFormatter<double>& DSampleMass::Formatter()
{
    static TFormatter<double> s_formatter(0.0, 99.9999, 1.0, SNumberFormat(7, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED), CUnitList(Mass_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DSampleDensity, double)
TFormatter<double>& DSampleDensity::Formatter()
{
    static TFormatter<double> s_formatter(0.0, 99.999, 1.0, SNumberFormat(6, 3, SNumberFormat::FIXED),
                                          SNumberFormat(0, 3, SNumberFormat::FIXED), CUnitList(Density_T::Instance()));
    return s_formatter;
}

CSampleMass::CSampleMass()
{
    CSampleMass::SetDefaults();
}

CSampleMass::CSampleMass(const CSampleMass& other) = default;
CSampleMass& CSampleMass::operator=(const CSampleMass& other) = default;
CSampleMass::~CSampleMass() = default;

void CSampleMass::SetDefaults()
{
    m_MassType = MASS_ENTERED;
    m_Mass = DSampleMass();
    m_TareMass = DSampleMass();
    // Gross is a sum, so it must follow mass and tare: with both at their default of 1 it becomes
    // 2.
    UpdateGrossMass();
    m_Density = DSampleDensity();
}

DWORD CSampleMass::GetSize() const
{
    // Version byte, i32 type and four doubles: 37 bytes. A new field must be added here, in
    // ReadData and in WriteData, in the same order.
    return 1 + 4 + 4 * 8;
}

WORD CSampleMass::ReadData(std::istream& is)
{
    std::int32_t type = 0;
    double mass = 0.0;
    double tare = 0.0;
    double gross = 0.0;
    double density = 0.0;
    NBinaryIO::ReadI32(is, type);
    NBinaryIO::ReadDouble(is, mass);
    NBinaryIO::ReadDouble(is, tare);
    NBinaryIO::ReadDouble(is, gross);
    NBinaryIO::ReadDouble(is, density);
    // Everything is read into locals first, so a short or failed record returns 0 and leaves the
    // members as they were.
    if (!is)
        return 0;
    m_MassType = type;
    m_Mass = DSampleMass(mass);
    m_TareMass = DSampleMass(tare);
    m_GrossMass = DSampleMass(gross);
    m_Density = DSampleDensity(density);
    return 1;
}

WORD CSampleMass::WriteData(std::ostream& os)
{
    NBinaryIO::WriteI32(os, m_MassType);
    NBinaryIO::WriteDouble(os, m_Mass.GetValue());
    NBinaryIO::WriteDouble(os, m_TareMass.GetValue());
    NBinaryIO::WriteDouble(os, m_GrossMass.GetValue());
    NBinaryIO::WriteDouble(os, m_Density.GetValue());
    return os.good() ? 1 : 0;
}

void CSampleMass::UpdateGrossMass()
{
    m_GrossMass = DSampleMass(m_Mass.GetValue() + m_TareMass.GetValue());
}

void CSampleMass::UpdateMassFromGross()
{
    m_Mass = DSampleMass(m_GrossMass.GetValue() - m_TareMass.GetValue());
}

void CSampleMass::SetUnitMass()
{
    // These values satisfy both update methods: 1 + 0 = 1 and 1 - 0 = 1.
    m_TareMass = DSampleMass(0.0);
    m_GrossMass = DSampleMass(1.0);
    m_Mass = DSampleMass(1.0);
    m_Density = DSampleDensity(1.0);
}
