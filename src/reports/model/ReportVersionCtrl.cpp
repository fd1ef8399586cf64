/*
 * Writes and reads the four bytes, class code then version, that open a record.
 */
#include "reports/model/ReportVersionCtrl.h"

#include "core/BinaryIO.h"

bool CReportVersionCtrl::WriteVersionPair(std::ostream& os) const
{
    NBinaryIO::WriteU16(os, m_nClassCode);
    return NBinaryIO::WriteU16(os, m_nVersion);
}

bool CReportVersionCtrl::ReadVersionPair(std::istream& is)
{
    std::uint16_t nClassCode = 0;
    std::uint16_t nVersion = 0;
    if (!NBinaryIO::ReadU16(is, nClassCode) || !NBinaryIO::ReadU16(is, nVersion))
        return false;
    // Set only after both reads succeed, so a failed read keeps the previous value.
    m_nReadVersion = nVersion;
    return true;
}
