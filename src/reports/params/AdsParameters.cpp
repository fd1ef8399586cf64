/*
 * Holds a fixed set of entries, each a name with two numbers, and streams them. AdsParameters
 * finds entries by name without regard to case and treats one with an empty name and two zeros as
 * a free slot. AdsData::Empty serves both as the blank put into a slot and as the answer when a
 * lookup finds nothing or no slot is free. Entries are stored in order without a count, so kCount
 * is part of the stored form.
 */
#include "reports/params/AdsParameters.h"

#include <istream>
#include <ostream>

#include "core/BinaryIO.h"

// ---- AdsData ----------------------------------------------------------------

AdsData::AdsData() : m_dValues{0.0, 0.0} {}

AdsData::AdsData(const CStr& name, double value0, double value1) : m_strName(name), m_dValues{value0, value1} {}

AdsData::AdsData(const AdsData& other) = default;
AdsData& AdsData::operator=(const AdsData& other) = default;
AdsData::~AdsData() = default;

const AdsData& AdsData::Empty()
{
    static const AdsData s_empty;
    return s_empty;
}

void AdsData::SetDefaults() { *this = Empty(); }

void AdsData::Set(const CStr& name, double value0, double value1)
{
    m_strName = name;
    m_dValues[0] = value0;
    m_dValues[1] = value1;
}

bool AdsData::IsNamed(const CStr& name) const { return m_strName.CompareNoCase(name) == 0; }

bool AdsData::Equals(const AdsData& other) const
{
    return IsNamed(other.m_strName) && m_dValues[0] == other.m_dValues[0] && m_dValues[1] == other.m_dValues[1];
}

bool AdsData::IsEmpty() const { return m_strName.IsEmpty() && m_dValues[0] == 0.0 && m_dValues[1] == 0.0; }

double AdsData::Value(int i) const { return i == 0 || i == 1 ? m_dValues[i] : 0.0; }

// Adding 2 brings a negative remainder back into range: -1 gives index 1, as 3 does.
double& AdsData::ValueRef(int i) { return m_dValues[((i % 2) + 2) % 2]; }

// The 17 bytes are the marker and two 8-byte doubles.
DWORD AdsData::GetSize() const { return m_strName.GetStreamSize() + 17; }

WORD AdsData::ReadData(std::istream& is)
{
    const int next = is.peek();
    if (next == std::istream::traits_type::eof()) {
        // At the end of the stream peek sets only the end-of-file bit, so the failure is marked
        // here for callers that test fail().
        is.setstate(std::ios::failbit);
        return 0;
    }
    CStr name;
    bool nameRead = false;
    // The marker tells this layout from the older one, which begins directly with a name of fixed
    // length; peek leaves that first byte in place for AssignFromBuffer.
    if (static_cast<BYTE>(next) == kMarker) {
        is.get();
        nameRead = name.ReadBinary(is);
    } else {
        nameRead = name.AssignFromBuffer(is, kOldNameLength);
    }
    double values[2] = {0.0, 0.0};
    if (!nameRead || !NBinaryIO::ReadDouble(is, values[0]) || !NBinaryIO::ReadDouble(is, values[1]))
        return 0;
    // Reached only when all parts were read, so a broken record leaves the entry unchanged.
    Set(name, values[0], values[1]);
    return is.fail() ? 0 : 1;
}

WORD AdsData::WriteData(std::ostream& os)
{
    if (!NBinaryIO::WriteU8(os, kMarker) || !m_strName.WriteBinary(os) || !NBinaryIO::WriteDouble(os, m_dValues[0]) ||
        !NBinaryIO::WriteDouble(os, m_dValues[1]))
        return 0;
    return os.good() ? 1 : 0;
}

// ---- AdsParameters ----------------------------------------------------------------

AdsParameters::AdsParameters() = default;
AdsParameters::AdsParameters(const AdsParameters& other) = default;

AdsParameters& AdsParameters::operator=(const AdsParameters& other)
{
    if (this != &other) {
        CDataContainer::operator=(other);
        m_Entries = other.m_Entries;
    }
    return *this;
}

AdsParameters::~AdsParameters() = default;

void AdsParameters::SetDefaults()
{
    for (AdsData& entry : m_Entries)
        entry.Assign(AdsData::Empty());
}

DWORD AdsParameters::GetSize() const
{
    DWORD size = 1;
    for (const AdsData& entry : m_Entries)
        size += entry.GetSize();
    return size;
}

WORD AdsParameters::ReadData(std::istream& is)
{
    // A failure part way leaves the entries before it already replaced.
    for (AdsData& entry : m_Entries) {
        if (!entry.ReadData(is))
            return 0;
    }
    return 1;
}

WORD AdsParameters::WriteData(std::ostream& os)
{
    for (AdsData& entry : m_Entries) {
        if (!entry.WriteData(os))
            return 0;
    }
    return 1;
}

const AdsData& AdsParameters::Find(const CStr& name) const
{
    const int i = IndexOf(name);
    return i == kNotFound ? AdsData::Empty() : m_Entries[static_cast<std::size_t>(i)];
}

// The first match wins. Free slots are not skipped, so an empty name finds the first slot without
// a name.
int AdsParameters::IndexOf(const CStr& name) const
{
    for (int i = 0; i < kCount; ++i) {
        if (m_Entries[static_cast<std::size_t>(i)].IsNamed(name))
            return i;
    }
    return kNotFound;
}

const AdsData& AdsParameters::Set(const CStr& name, double value0, double value1)
{
    int firstEmpty = -1;
    for (int i = 0; i < kCount; ++i) {
        AdsData& entry = m_Entries[static_cast<std::size_t>(i)];
        // The scan goes on past a free slot because the name may sit further on: with slot 0 free
        // and the name in slot 2, slot 2 is updated and slot 0 gets no duplicate.
        if (entry.IsEmpty()) {
            if (firstEmpty < 0)
                firstEmpty = i;
            continue;
        }
        if (entry.IsNamed(name)) {
            entry.Set(name, value0, value1);
            return entry;
        }
    }
    if (firstEmpty < 0)
        return AdsData::Empty();
    AdsData& entry = m_Entries[static_cast<std::size_t>(firstEmpty)];
    entry.Set(name, value0, value1);
    return entry;
}

const AdsData& AdsParameters::Set(const AdsData& entry)
{
    return Set(entry.GetName(), entry.Value(0), entry.Value(1));
}

void AdsParameters::Remove(const CStr& name)
{
    const int i = IndexOf(name);
    // The slot is blanked, not closed up, so the other entries keep their index and Set can reuse
    // the gap.
    if (i != kNotFound)
        m_Entries[static_cast<std::size_t>(i)].Assign(AdsData::Empty());
}
