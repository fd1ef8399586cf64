/*
 * Stores the three user parameters and fills them from defaults, from a stream or from the secured
 * mode's settings. Reading accepts both name formats, but writing uses the current one, so GetSize
 * and WriteData must change together.
 */
#include "sample/UserParameter.h"

#include <string>

#include "core/BinaryIO.h"
#include "core/OptionKeys.h"
#include "sample/SampleSettings.h"

namespace {

constexpr UINT kIdsUserParameterName = 4025;
// Narrow characters of a version-1 name.
constexpr int kLegacyNameLength = 16;
// Characters of the settings buffer of a user-parameter key.
constexpr int kSettingSize = 500;

} // namespace

CUserParameter::CUserParameter()
{
    CUserParameter::SetDefaults();
}

CUserParameter::CUserParameter(const CUserParameter& other) = default;
CUserParameter& CUserParameter::operator=(const CUserParameter& other) = default;
CUserParameter::~CUserParameter() = default;

void CUserParameter::SetDefaults()
{
    m_Name = CStr(kIdsUserParameterName);
    m_Value = 0.0;
    m_Omit = 1;
}

DWORD CUserParameter::GetSize() const
{
    // Version byte, name, 64-bit value and 16-bit flag: a name of 20 stream bytes gives 31.
    return 1 + m_Name.GetStreamSize() + 8 + 2;
}

WORD CUserParameter::ReadData(std::istream& is)
{
    // The record's version must already be set when this runs, since it selects the name format.
    if (GetVersion() < 2)
        m_Name.AssignFromBuffer(is, kLegacyNameLength);
    else
        m_Name.ReadBinary(is);
    NBinaryIO::ReadDouble(is, m_Value);
    NBinaryIO::ReadU16(is, m_Omit);
    return is.good() ? 1 : 0;
}

WORD CUserParameter::WriteData(std::ostream& os)
{
    m_Name.WriteBinary(os);
    NBinaryIO::WriteDouble(os, m_Value);
    NBinaryIO::WriteU16(os, m_Omit);
    return os.good() ? 1 : 0;
}

CUserParameterList::CUserParameterList()
{
    CUserParameterList::SetDefaults();
}

void CUserParameterList::SetDefaults()
{
    // The reset comes first, otherwise a second call would append another number to each name.
    TDynamicTableDC::SetDefaults();
    for (WORD i = 0; i < GetCount(); ++i) {
        CUserParameter& entry = GetAt(i);
        entry.m_Name = entry.m_Name + CStr::FromUtf8(" " + std::to_string(i + 1));
    }
}

void CUserParameterList::LoadUserParameterSettings()
{
    if (!IsOptionKeyOn(kOptionKeySecuredMode))
        return;
    // If kCount grows, add keys here too, because missing initializers become null pointers.
    static const char16_t* const s_names[kCount] = {u"UserParameter1", u"UserParameter2", u"UserParameter3"};
    static const char16_t* const s_omits[kCount] = {u"OmitUserParam1", u"OmitUserParam2", u"OmitUserParam3"};
    for (WORD i = 0; i < kCount; ++i)
        GetAt(i).m_Name = NSampleSettings::ReadPrivateKey(s_names[i], kSettingSize);
    // A missing key reads as empty, so the flag becomes 0 and the parameter is shown.
    for (WORD i = 0; i < kCount; ++i)
        GetAt(i).m_Omit = NSampleSettings::ReadPrivateKey(s_omits[i], kSettingSize).Collate(u"Yes") == 0 ? 1 : 0;
}
