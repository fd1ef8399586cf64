/*
 * Stores, compares and displays two small records: the identity of a kernel model and the
 * smoothing weight chosen for a fit. Both read bodies of two layouts, picked by GetVersion, and
 * write only the newer one, so the version must be known before ReadData runs. Changing an
 * identifier's kind, temperature or adsorptive through its setter also calls an attached editor,
 * while reading, assigning and resetting do not. The smoothing record keeps an index into its own
 * table of weights, and its value lookups go through that index with a range check.
 */
#include "reports/dft/DFTModelID.h"

#include <string>

#include "core/BinaryIO.h"
#include "core/Format.h"

namespace {

const char16_t kInvalid[] = u"Invalid";

bool ReadNarrowField(std::istream& is, std::size_t width, CStr& out)
{
    std::string bytes(width, '\0');
    if (!is.read(bytes.data(), static_cast<std::streamsize>(width)))
        return false;
    // The text ends at the first zero byte; a field filled to its full width still ends, because
    // c_str() adds a terminator.
    out.AssignNarrow(bytes.c_str());
    return true;
}

} // namespace

// ---- CDFTModelID -----------------------------------------------------------

CDFTModelID::CDFTModelID()
{
    SetDefaults();
}

// The format and the editor pointer are not copied, so a copy starts with format 0 and no editor
// and its setters notify nobody.
CDFTModelID::CDFTModelID(const CDFTModelID& other)
    : CDataContainer(other)
{
    *this = other;
}

CDFTModelID::CDFTModelID(WORD kind, WORD choice1, WORD choice2, double temperature, const CStr& adsorptive,
                         const CStr& name, const CStr& type, const CStr& description)
    : m_nKind(kind), m_nChoice1(choice1), m_nChoice2(choice2), m_dTemperature(temperature),
      m_strAdsorptive(adsorptive), m_strName(name), m_strType(type), m_strDescription(description)
{
}

CDFTModelID& CDFTModelID::operator=(const CDFTModelID& other)
{
    if (this == &other)
        return *this;
    m_nKind = other.m_nKind;
    m_nChoice1 = other.m_nChoice1;
    m_nChoice2 = other.m_nChoice2;
    m_dTemperature = other.m_dTemperature;
    m_strAdsorptive = other.m_strAdsorptive;
    m_strName = other.m_strName;
    m_strType = other.m_strType;
    m_strDescription = other.m_strDescription;
    return *this;
}

CDFTModelID::~CDFTModelID() = default;

// The editor stays attached but is not told of the reset.
void CDFTModelID::SetDefaults()
{
    m_nKind = 0;
    m_nChoice1 = 0;
    m_nChoice2 = 0;
    m_dTemperature = 0.0;
    m_strAdsorptive = kInvalid;
    m_strName = kInvalid;
    m_strType = kInvalid;
    m_strDescription = kInvalid;
    m_nFormat = 0;
}

DWORD CDFTModelID::GetSize() const
{
    // One version byte, then 14 bytes of numbers: three 2-byte words and an 8-byte double. The
    // texts are counted as CStr records, so the size is that of the version 2 layout even after a
    // version 1 body was read.
    return 1 + 14 + m_strAdsorptive.GetStreamSize() + m_strName.GetStreamSize() + m_strType.GetStreamSize() +
           m_strDescription.GetStreamSize();
}

WORD CDFTModelID::ReadData(std::istream& is)
{
    NBinaryIO::ReadU16(is, m_nKind);
    NBinaryIO::ReadU16(is, m_nChoice1);
    NBinaryIO::ReadU16(is, m_nChoice2);
    NBinaryIO::ReadDouble(is, m_dTemperature);
    if (!is)
        return 0;
    // Each && chain stops at the first text that fails, and the stream state then gives the
    // result. A version 1 body is always 14 + 4 + 40 + 40 + 128 = 226 bytes. Fields read before a
    // failure keep their new values.
    if (GetVersion() > 1) {
        m_strAdsorptive.ReadBinary(is) && m_strName.ReadBinary(is) && m_strType.ReadBinary(is) &&
            m_strDescription.ReadBinary(is);
    } else {
        ReadNarrowField(is, kNarrowAdsorptive, m_strAdsorptive) && ReadNarrowField(is, kNarrowName, m_strName) &&
            ReadNarrowField(is, kNarrowType, m_strType) &&
            ReadNarrowField(is, kNarrowDescription, m_strDescription);
    }
    return is.good() ? 1 : 0;
}

WORD CDFTModelID::WriteData(std::ostream& os)
{
    NBinaryIO::WriteU16(os, m_nKind);
    NBinaryIO::WriteU16(os, m_nChoice1);
    NBinaryIO::WriteU16(os, m_nChoice2);
    NBinaryIO::WriteDouble(os, m_dTemperature);
    m_strAdsorptive.WriteBinary(os);
    m_strName.WriteBinary(os);
    m_strType.WriteBinary(os);
    m_strDescription.WriteBinary(os);
    return os.good() ? 1 : 0;
}

bool CDFTModelID::HasSameChoices(const CDFTModelID& other) const
{
    return m_nKind == other.m_nKind && m_nChoice1 == other.m_nChoice1 && m_nChoice2 == other.m_nChoice2;
}

bool CDFTModelID::IsSameModel(const CDFTModelID& other) const
{
    // Adsorptive, temperature, type and description are left out of the comparison, so models
    // differing only in those count as the same.
    return HasSameChoices(other) && m_strName.CompareNoCase(other.m_strName) == 0;
}

bool CDFTModelID::MatchesAdsorptive(const CStr& name) const
{
    return name.CompareNoCase(m_strAdsorptive) == 0;
}

bool CDFTModelID::MatchesTemperature(double temperature) const
{
    // Both ends are excluded: a model at 77 K accepts 75.1 and 78.9 but not 75 or 79.
    return m_dTemperature - 2.0 < temperature && temperature < m_dTemperature + 2.0;
}

void CDFTModelID::NotifyEditor()
{
    // The pointer is not tested here; callers must do so first.
    m_pEditor->OnModelIDChanged();
}

void CDFTModelID::SetKind(WORD kind)
{
    // An equal value returns before the notification, so an editor that sets the same kind again
    // from its callback does not start a loop. The new value is stored first, so the callback
    // already reads it.
    if (kind == m_nKind)
        return;
    m_nKind = kind;
    if (m_pEditor != nullptr)
        NotifyEditor();
}

void CDFTModelID::SetTemperature(double temperature)
{
    if (temperature == m_dTemperature)
        return;
    m_dTemperature = temperature;
    if (m_pEditor != nullptr)
        NotifyEditor();
}

void CDFTModelID::SetAdsorptive(const CStr& name)
{
    // A name differing only in case counts as equal, so the old spelling stays.
    if (name.CompareNoCase(m_strAdsorptive) == 0)
        return;
    m_strAdsorptive = name;
    if (m_pEditor != nullptr)
        NotifyEditor();
}

CStr CDFTModelID::GetKindText() const
{
    // Kind 1 gives string 9453. Kinds must stay below 5, as 9451 + 10 is already the first id of
    // the first choice's texts.
    return CStr(IDS_KIND_BASE + 2u * m_nKind);
}

CStr CDFTModelID::GetChoice1Text() const
{
    return CStr(IDS_CHOICE1_BASE + 2u * m_nChoice1);
}

CStr CDFTModelID::GetChoice2Text() const
{
    return CStr(IDS_CHOICE2_BASE + 2u * m_nChoice2);
}

// ---- CDFTRegularization ------------------------------------------------------

const double CDFTRegularization::kDefaultValues[kValueCount] = {
    0.0, 1e-5, 3.16e-5, 1e-4, 3.16e-4, 1e-3, 3.16e-3, 0.01, 0.0316, 0.1, 0.316, 1.0, 3.16, 10.0, 0.2};

CDFTRegularization::DRegParam::DRegParam() : TFormattedNumeric<double>(&Formatter(), Formatter().GetDefault()) {}
CDFTRegularization::DRegParam::DRegParam(double value) : TFormattedNumeric<double>(&Formatter(), value) {}
CDFTRegularization::DRegParam::DRegParam(const DRegParam& other) : TFormattedNumeric<double>(other) {}
CDFTRegularization::DRegParam::~DRegParam() = default;

// The formatter is built on first use, so a DRegParam made during static initialisation already
// finds it. All weights share this one object.
TFormatter<double>& CDFTRegularization::DRegParam::Formatter()
{
    static TFormatter<double> s_formatter(0.0, 10.0, 0.0, SNumberFormat(8, 5, SNumberFormat::FIXED),
                                          SNumberFormat(8, 5, SNumberFormat::FIXED), CUnitList());
    return s_formatter;
}

CDFTRegularization::CDFTRegularization()
{
    SetDefaults();
}

CDFTRegularization::CDFTRegularization(WORD index)
{
    SetDefaults();
    // The index is stored unchecked; one above 14 makes GetValue return 0.
    m_nIndex = index;
}

CDFTRegularization::CDFTRegularization(const CDFTRegularization& other)
    : CDataContainer(other)
{
    *this = other;
}

CDFTRegularization& CDFTRegularization::operator=(const CDFTRegularization& other)
{
    if (this == &other)
        return *this;
    CDataContainer::operator=(other);
    m_nIndex = other.m_nIndex;
    for (WORD i = 0; i < kValueCount; ++i)
        m_aValues[i] = other.m_aValues[i];
    return *this;
}

CDFTRegularization::~CDFTRegularization() = default;

void CDFTRegularization::SetDefaults()
{
    // Index 0 selects the weight 0, which means no smoothing, while the user's slot starts at 0.2.
    m_nIndex = 0;
    for (WORD i = 0; i < kValueCount; ++i)
        m_aValues[i] = DRegParam(kDefaultValues[i]);
}

DWORD CDFTRegularization::GetSize() const
{
    // 1 version byte, 2 for the index and 15 doubles: 123 bytes.
    return 1 + 2 + 8 * kValueCount;
}

WORD CDFTRegularization::ReadData(std::istream& is)
{
    NBinaryIO::ReadU16(is, m_nIndex);
    // The index is used as a subscript below, so an impossible one falls back to 0 first.
    if (m_nIndex > kUserIndex)
        m_nIndex = 0;
    const WORD count = GetVersion() == 1 ? kOldValueCount : kValueCount;
    // After a failed read the loop ends and the remaining slots keep their earlier values.
    for (WORD i = 0; i < count && is; ++i) {
        double value = 0.0;
        if (NBinaryIO::ReadDouble(is, value))
            m_aValues[i] = DRegParam(value);
    }
    if (GetVersion() == 1) {
        // An old choice survives as the user's value.
        const DRegParam kept = m_aValues[m_nIndex];
        // The chosen weight is copied out beforehand because SetDefaults overwrites the whole
        // table and the index. With old index 3 and a fourth value of 0.02, the ladder returns to
        // its defaults, slot 14 holds 0.02 and the index becomes 14.
        SetDefaults();
        m_aValues[kUserIndex] = kept;
        m_nIndex = kUserIndex;
    }
    return is.good() ? 1 : 0;
}

WORD CDFTRegularization::WriteData(std::ostream& os)
{
    NBinaryIO::WriteU16(os, m_nIndex);
    // The full table is written, not just the selected weight, so edited values at other indexes
    // survive.
    for (WORD i = 0; i < kValueCount; ++i)
        NBinaryIO::WriteDouble(os, m_aValues[i].GetValue());
    return os.good() ? 1 : 0;
}

double CDFTRegularization::GetValueAt(WORD index) const
{
    return index < kValueCount ? m_aValues[index].GetValue() : 0.0;
}

void CDFTRegularization::SetValueAt(WORD index, double value)
{
    // An index out of range is ignored, whereas GetParam would hand out the user's slot for it.
    if (index < kValueCount)
        m_aValues[index] = DRegParam(value);
}

CStr CDFTRegularization::GetValueText() const
{
    if (m_nIndex >= kValueCount)
        return CStr();
    CStr edit;
    m_aValues[m_nIndex].FormatForEdit(edit);
    // Trimmed so that padding from the edit format does not end up inside the formatted string.
    edit.Trim();
    return FormatToStr(MakeFormatFromId(IDS_VALUE_FORMAT) % edit);
}
