/*
 * Builds an axis record, writes and reads its versioned stream form, and keeps one saved copy of
 * its range ends, automatic flags and scale flag. The stream holds no field names, so WriteTo and
 * ReadFrom must go through the fields in the same order. A good read ends in SaveView, so
 * RestoreView brings back the range as loaded until SaveView is called again.
 */
#include "reports/model/RSGraphAxisData.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "core/BinaryIO.h"
#include "reports/model/ReportStream.h"

using namespace NBinaryIO;

double Pow10(int n) { return std::pow(10.0, n); }

namespace {

void FollowDefault(ReportFont& font, WORD nIndex)
{
    font.SetUseDefault(true);
    font.SetDefaultIndex(nIndex);
    font.SetRGB(0, 0, 0);
}

} // namespace

CRSGraphAxisData::CRSGraphAxisData(std::uint8_t nKind, std::int32_t nId) : m_nKind(nKind), m_nId(nId)
{
    FollowDefault(m_captionFont, 6);
    FollowDefault(m_labelFont, 7);
    // Angles count tenths of a degree: 900 is a turn by 90 degrees.
    if (nKind == kLeft)
        m_captionFont.SetAngle(900);
    else if (nKind == kRight)
        m_captionFont.SetAngle(2700);
}

CRSGraphAxisData::CRSGraphAxisData() : CRSGraphAxisData(0, 0) { m_nMajorGrid = 2; }

void CRSGraphAxisData::SetAxisColor(std::uint32_t rgb)
{
    m_nAxisColor = static_cast<std::int32_t>(rgb);
    m_labelFont.SetColorRef(rgb);
}

bool CRSGraphAxisData::WriteTo(std::ostream& os) const
{
    WriteU8(os, kVersion);
    WriteU8(os, m_nKind);
    WriteI32(os, m_nId);
    NReportStream::WriteStr(os, m_strCaption);
    m_captionFont.Write(os);
    WriteU8(os, m_nLinear);
    WriteU8(os, m_nAutoMin);
    WriteU8(os, m_nAutoMax);
    WriteDouble(os, m_dMin);
    WriteDouble(os, m_dMax);
    m_labelFont.Write(os);
    WriteU8(os, m_nReversed);
    WriteU8(os, m_nMajorGrid);
    WriteU8(os, m_nMinorGrid);
    WriteI32(os, m_nAxisColor);
    return WriteDouble(os, m_dMinSpan);
}

bool CRSGraphAxisData::ReadFrom(std::istream& is)
{
    std::uint8_t nVersion = 0;
    if (!ReadU8(is, nVersion))
        return false;
    if (nVersion < 1 || nVersion > kVersion) {
        is.setstate(std::ios::failbit);
        return false;
    }
    bool ok = ReadU8(is, m_nKind) && ReadI32(is, m_nId) && NReportStream::ReadStr(is, m_strCaption) &&
              m_captionFont.Read(is) && ReadU8(is, m_nLinear) && ReadU8(is, m_nAutoMin) && ReadU8(is, m_nAutoMax) &&
              ReadDouble(is, m_dMin) && ReadDouble(is, m_dMax) && m_labelFont.Read(is) && ReadU8(is, m_nReversed) &&
              ReadU8(is, m_nMajorGrid);
    // Older records lack this byte; without the reset, an object that is read into again would
    // keep its former style.
    m_nMinorGrid = 0;
    if (ok && nVersion >= 3)
        ok = ReadU8(is, m_nMinorGrid);
    ok = ok && ReadI32(is, m_nAxisColor);
    m_dMinSpan = 0;
    if (ok && nVersion >= 2)
        ok = ReadDouble(is, m_dMinSpan);
    if (!ok) {
        // Fields read before the failure keep their new values, while the saved view stays as it
        // was.
        is.setstate(std::ios::failbit);
        return false;
    }
    SaveView();
    return true;
}

void CRSGraphAxisData::SaveView()
{
    m_dSavedMin = m_dMin;
    m_dSavedMax = m_dMax;
    m_nSavedAutoMin = m_nAutoMin;
    m_nSavedAutoMax = m_nAutoMax;
    m_nSavedLinear = m_nLinear;
    m_bViewSaved = true;
}

void CRSGraphAxisData::RestoreView()
{
    // Before the first save the saved fields hold only their initial values, which would overwrite
    // the current range.
    if (!m_bViewSaved)
        return;
    m_dMin = m_dSavedMin;
    m_dMax = m_dSavedMax;
    m_nAutoMin = m_nSavedAutoMin;
    m_nAutoMax = m_nSavedAutoMax;
    m_nLinear = m_nSavedLinear;
}
