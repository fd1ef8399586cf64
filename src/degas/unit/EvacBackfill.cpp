/*
 * Holds and stores what a user enters to evacuate or backfill ports, and answers the wizard's
 * questions for a six-port degas unit. CWizRecord owns no data: it reads and writes the conditions
 * and selection flags of the CConfig it refers to, so that configuration must outlive it.
 * CEvacBackfillConfigKex keeps the flags itself and passes the busy question on to the unit
 * configuration.
 */
#include "degas/unit/EvacBackfill.h"

#include "core/BinaryIO.h"
#include "core/UnitTables.h"
#include "degas/unit/InstConfigKex.h"

namespace NEvacBackfill {

TFormatter<double>& BackfillTargetFormatter()
{
    static TFormatter<double> s_formatter(0.0, 925.0, 760.0, SNumberFormat(10, 1, SNumberFormat::FIXED),
                                          SNumberFormat(0, 1, SNumberFormat::FIXED),
                                          CUnitList(GasPressure_T::Instance()));
    return s_formatter;
}

// The target needs its formatter when it is constructed; the other fields get their defaults from
// SetDefaults, called with its class name so that no override runs during construction.
CCond::CCond() : m_BackfillTarget(&BackfillTargetFormatter(), BackfillTargetFormatter().GetDefault())
{
    CCond::SetDefaults();
}

CCond::CCond(const CCond& other)
    : CDataContainer(other),
      m_EvacRate(other.m_EvacRate),
      m_UnresEvac(other.m_UnresEvac),
      m_VacLevel(other.m_VacLevel),
      m_BackfillTarget(other.m_BackfillTarget),
      m_GasName(other.m_GasName)
{
}

CCond& CCond::operator=(const CCond& other)
{
    if (this != &other) {
        CDataContainer::operator=(other);
        m_EvacRate = other.m_EvacRate;
        m_UnresEvac = other.m_UnresEvac;
        m_VacLevel = other.m_VacLevel;
        m_BackfillTarget = other.m_BackfillTarget;
        m_GasName = other.m_GasName;
    }
    return *this;
}

CCond::~CCond() = default;

void CCond::SetDefaults()
{
    m_EvacRate = DQxEvacRate();
    m_UnresEvac = DQxUnresEvac();
    m_VacLevel = DVacLevelStd();
    m_BackfillTarget.SetStoredValue(BackfillTargetFormatter().GetDefault());
    m_GasName = CStr(kDefaultGas);
}

DWORD CCond::GetSize() const
{
    // One version byte and four 8-byte doubles make 33 bytes, plus the gas name's own record.
    return 1 + 4 * 8 + m_GasName.GetStreamSize();
}

WORD CCond::ReadData(std::istream& is)
{
    if (!m_EvacRate.ReadData(is) || !m_UnresEvac.ReadData(is) || !m_VacLevel.ReadData(is) ||
        !m_BackfillTarget.ReadData(is))
        return 0;
    // Version 1 records end here, so reading a name from them would consume bytes that belong to
    // whatever follows.
    if (GetVersion() > 1)
        return m_GasName.ReadBinary(is) && is.good() ? 1 : 0;
    m_GasName = CStr(kDefaultGas);
    return 1;
}

WORD CCond::WriteData(std::ostream& os)
{
    const bool bOk = m_EvacRate.WriteData(os) && m_UnresEvac.WriteData(os) && m_VacLevel.WriteData(os) &&
                     m_BackfillTarget.WriteData(os) && m_GasName.WriteBinary(os);
    return bOk && os.good() ? 1 : 0;
}

CConfig::CConfig(bool bEvacuate) : m_bEvacuate(bEvacuate ? 1 : 0) {}

CConfig::~CConfig() = default;

void CWizRecord::SetDefaults()
{
    m_Config.GetConditions().SetDefaults();
    for (int i = 0; i < m_Config.GetPortCount(); ++i)
        m_Config.GetSelectionFlag(i) = 0;
}

DWORD CWizRecord::GetSize() const
{
    // The 1 is this record's own version byte; the conditions count theirs themselves. Six ports
    // add 2 x 6 = 12 bytes of flags.
    return 1 + m_Config.GetConditions().GetSize() + 2u * static_cast<DWORD>(m_Config.GetPortCount());
}

WORD CWizRecord::ReadData(std::istream& is)
{
    if (!m_Config.GetConditions().Read(is))
        return 0;
    // The record holds no port count, so reader and writer must use configurations with the same
    // number of ports. If a read fails part-way, the ports before it keep their new flags.
    for (int i = 0; i < m_Config.GetPortCount(); ++i) {
        std::uint16_t flag = 0;
        if (!NBinaryIO::ReadU16(is, flag))
            return 0;
        m_Config.GetSelectionFlag(i) = flag;
    }
    return is.good() ? 1 : 0;
}

WORD CWizRecord::WriteData(std::ostream& os)
{
    if (!m_Config.GetConditions().Write(os))
        return 0;
    for (int i = 0; i < m_Config.GetPortCount(); ++i)
        NBinaryIO::WriteU16(os, m_Config.GetSelectionFlag(i));
    return os.good() ? 1 : 0;
}

} // namespace NEvacBackfill

CEvacBackfillConfigKex::CEvacBackfillConfigKex(bool bEvacuate, CDegasSystemInterfaceKex* pSystem,
                                               std::shared_ptr<CInstConfigKex> pConfig)
    : CConfig(bEvacuate), m_pSystem(pSystem), m_pConfig(std::move(pConfig))
{
}

CEvacBackfillConfigKex::~CEvacBackfillConfigKex() = default;

WORD& CEvacBackfillConfigKex::GetSelectionFlag(int nPort)
{
    // The caller gets a reference and may write through it, so a port outside 0 to 5 is given a
    // spare word. It is zeroed on each such call, so an earlier write to it is not seen as a
    // selection.
    if (nPort < 0 || nPort >= kPorts) {
        m_Spare = 0;
        return m_Spare;
    }
    return m_Flags[static_cast<std::size_t>(nPort)];
}

bool CEvacBackfillConfigKex::IsPortBusy(int nPort) const
{
    return m_pConfig != nullptr && m_pConfig->IsPortBusy(nPort);
}
