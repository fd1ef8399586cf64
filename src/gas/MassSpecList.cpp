/*
 * Keeps a list of gases with their peaks, looks them up by name and streams them in binary form.
 * Gases enter through Append, which keeps the order of arrival, or Store, which keeps names sorted
 * and unique; both refuse invalid entries. Reading and Assign go through Append, so they neither
 * sort nor merge. A separate single snapshot can bring back an earlier state of the list.
 */
#include "gas/MassSpecList.h"

#include <cmath>

#include "core/BinaryIO.h"

// ---- SMassSpecGas -----------------------------------------------------------

SMassSpecGas::SMassSpecGas()
{
    // Both arrays get their full length here because SetPeak writes only to existing slots and
    // does not grow them.
    m_Abundances.Resize(kPeakCount);
    m_Abundances.Fill(0.0);
    m_Ratios.Resize(kPeakCount);
    m_Ratios.Fill(0.0);
}

bool SMassSpecGas::operator==(const SMassSpecGas& other) const
{
    if (m_strName.Compare(other.m_strName) != 0)
        return false;
    // Values are compared exactly, without the tolerance GetPeakFraction uses, so a difference in
    // the last bit makes two gases unequal.
    auto same = [](const SDoubleArray& a, const SDoubleArray& b) {
        if (a.GetCount() != b.GetCount())
            return false;
        for (DWORD k = 0; k < a.GetCount(); ++k) {
            if (a[k] != b[k])
                return false;
        }
        return true;
    };
    return same(m_Abundances, other.m_Abundances) && same(m_Ratios, other.m_Ratios);
}

void SMassSpecGas::SetPeak(DWORD k, double ratio, double abundance)
{
    // Both lengths are checked before either write, so a ratio is not stored without its
    // abundance. Peaks are left unsorted until SortPeaks runs.
    if (k >= m_Ratios.GetCount() || k >= m_Abundances.GetCount())
        return;
    m_Ratios[k] = ratio;
    m_Abundances[k] = abundance;
}

void SMassSpecGas::SortPeaks()
{
    // Abundances 20, 100, 0, 50 become 100, 50, 20, 0. Moving zeros behind the positive values
    // matters to GetPeakFraction, which stops at the first 0.
    const DWORD n = std::min(m_Abundances.GetCount(), m_Ratios.GetCount());
    for (DWORD i = 1; i < n; ++i) {
        const double abundance = m_Abundances[i];
        const double ratio = m_Ratios[i];
        DWORD j = i;
        // Strictly larger moves up: equal abundances keep their order.
        while (j > 0 && m_Abundances[j - 1] < abundance) {
            m_Abundances[j] = m_Abundances[j - 1];
            m_Ratios[j] = m_Ratios[j - 1];
            --j;
        }
        m_Abundances[j] = abundance;
        m_Ratios[j] = ratio;
    }
}

double SMassSpecGas::GetPeakFraction(double ratio) const
{
    const DWORD n = std::min(m_Abundances.GetCount(), m_Ratios.GetCount());
    double sum = 0.0;
    double match = 0.0;
    bool found = false;
    // With abundances 100, 50, 0, 50 the sum is 150, and the second peak yields 50 / 150. The
    // entry behind the 0 is not seen, so a gap in unsorted peaks hides what follows.
    for (DWORD k = 0; k < n && m_Abundances[k] != 0.0; ++k) {
        sum += m_Abundances[k];
        if (std::fabs(m_Ratios[k] - ratio) <= kRatioTolerance) {
            match = m_Abundances[k];
            found = true;
        }
    }
    if (!found || sum == 0.0)
        return 0.0;
    return match / sum;
}

DWORD SMassSpecGas::GetSize() const
{
    return m_strName.GetStreamSize() + m_Abundances.GetSize() + m_Ratios.GetSize();
}

bool SMassSpecGas::ReadData(std::istream& is)
{
    // Reading into locals leaves the gas unchanged when any part fails. The order of name,
    // abundances, ratios must match WriteData.
    CStr name;
    SDoubleArray abundances;
    SDoubleArray ratios;
    if (!name.ReadBinary(is) || abundances.ReadData(is) == 0 || ratios.ReadData(is) == 0)
        return false;
    if (abundances.GetCount() != kPeakCount || ratios.GetCount() != kPeakCount) {
        // Marks the stream as failed, so that a caller testing only the stream also sees the
        // refusal.
        is.setstate(std::ios::failbit);
        return false;
    }
    m_strName = name;
    m_Abundances = abundances;
    m_Ratios = ratios;
    return true;
}

bool SMassSpecGas::WriteData(std::ostream& os) const
{
    m_strName.WriteBinary(os);
    m_Abundances.WriteData(os);
    m_Ratios.WriteData(os);
    return os.good();
}

// ---- CMassSpecList -----------------------------------------------------------

CMassSpecList::CMassSpecList(const CMassSpecList& other) : CDataContainer(other), m_Gases(other.m_Gases) {}

CMassSpecList& CMassSpecList::operator=(const CMassSpecList& other)
{
    if (this != &other) {
        CDataContainer::operator=(other);
        m_Gases = other.m_Gases;
        // The old snapshot belongs to the replaced contents; keeping it would let RestoreSnapshot
        // bring those gases back.
        m_pSnapshot.reset();
    }
    return *this;
}

CMassSpecList::~CMassSpecList() = default;

const SMassSpecGas& CMassSpecList::EmptyGas()
{
    // Built on the first call and kept until the program ends, so GetAt can hand out a reference
    // to it. Its empty name tells it apart from listed gases, since IsValidGas demands a name.
    static const SMassSpecGas s_empty;
    return s_empty;
}

void CMassSpecList::SetDefaults()
{
    Clear();
}

void CMassSpecList::Clear()
{
    // The snapshot is left alone, so a cleared list can still be restored.
    m_Gases.clear();
}

DWORD CMassSpecList::GetSize() const
{
    // The 2 is the 16-bit count. The extra 1 is not something WriteData puts out itself.
    DWORD size = 1 + 2;
    for (const SMassSpecGas& gas : m_Gases)
        size += gas.GetSize();
    return size;
}

WORD CMassSpecList::ReadData(std::istream& is)
{
    Clear();
    std::uint16_t count = 0;
    if (!NBinaryIO::ReadU16(is, count))
        return 0;
    for (std::uint16_t i = 0; i < count && is.good(); ++i) {
        SMassSpecGas gas;
        // A failure here leaves the gases read so far in the list, so callers must check for a
        // return of 0.
        if (!gas.ReadData(is))
            return 0;
        // The result is ignored on purpose: an invalid gas has been consumed from the stream and
        // reading goes on with the next one, so the list may end up shorter than count.
        Append(gas);
    }
    return is.good() ? 1 : 0;
}

WORD CMassSpecList::WriteData(std::ostream& os)
{
    // The count is 16-bit; a longer list is not written.
    if (m_Gases.size() > 0xFFFF) {
        os.setstate(std::ios::failbit);
        return 0;
    }
    // The size check above makes this cast lossless; otherwise 65537 gases would be announced as
    // 1.
    NBinaryIO::WriteU16(os, static_cast<std::uint16_t>(m_Gases.size()));
    for (const SMassSpecGas& gas : m_Gases) {
        if (!gas.WriteData(os))
            return 0;
    }
    return os.good() ? 1 : 0;
}

void CMassSpecList::PushSnapshot()
{
    // Replaces any earlier snapshot, so there is one level of undo and not a stack. For the same
    // reason DropSnapshot and ClearSnapshots do the same thing.
    m_pSnapshot = std::make_unique<std::vector<SMassSpecGas>>(m_Gases);
}

void CMassSpecList::RestoreSnapshot()
{
    if (m_pSnapshot)
        m_Gases = *m_pSnapshot;
}

bool CMassSpecList::HasSnapshots() const
{
    return m_pSnapshot != nullptr;
}

void CMassSpecList::DropSnapshot()
{
    m_pSnapshot.reset();
}

void CMassSpecList::ClearSnapshots()
{
    m_pSnapshot.reset();
}

bool CMassSpecList::IsValidGas(const SMassSpecGas& gas)
{
    if (gas.m_strName.IsEmpty())
        return false;
    // Taking the longer array lets the getters supply 0 for missing entries, so an abundance
    // without a matching ratio is rejected. Unused slots, 0 in both arrays, pass.
    const DWORD n = std::max(gas.m_Abundances.GetCount(), gas.m_Ratios.GetCount());
    for (DWORD k = 0; k < n; ++k) {
        if (gas.GetRatio(k) == 0.0 && gas.GetAbundance(k) != 0.0)
            return false;
    }
    return true;
}

bool CMassSpecList::Append(const SMassSpecGas& gas)
{
    if (!IsValidGas(gas))
        return false;
    m_Gases.push_back(gas);
    return true;
}

bool CMassSpecList::Store(const SMassSpecGas& gas)
{
    if (!IsValidGas(gas))
        return false;
    std::size_t passed = 0;
    // The scan relies on names already being in ascending order. With A and C listed, B stops at 1
    // and is inserted there; C runs to 2, finds its equal at 1 and overwrites it. Behind unsorted
    // Appends, an equal name beyond the first larger one is not found.
    while (passed < m_Gases.size() && m_Gases[passed].m_strName.Compare(gas.m_strName) <= 0)
        ++passed;
    std::size_t stored = passed;
    if (passed > 0 && m_Gases[passed - 1].m_strName.Compare(gas.m_strName) == 0) {
        stored = passed - 1;
        m_Gases[stored] = gas;
    } else {
        m_Gases.insert(m_Gases.begin() + static_cast<std::ptrdiff_t>(passed), gas);
    }
    // Sorts the list's own copy; the caller's gas keeps its peak order.
    m_Gases[stored].SortPeaks();
    return true;
}

bool CMassSpecList::Remove(const SMassSpecGas& gas)
{
    const int index = IndexOf(gas);
    if (index < 0)
        return false;
    // Later gases move down by one, so indexes and references obtained earlier from GetAt no
    // longer hold.
    m_Gases.erase(m_Gases.begin() + index);
    return true;
}

const SMassSpecGas& CMassSpecList::GetAt(int index) const
{
    // Accepting -1 here is what lets FindByName pass on the result of IndexOf unchecked.
    if (index < 0 || index >= GetCount())
        return EmptyGas();
    return m_Gases[static_cast<std::size_t>(index)];
}

int CMassSpecList::IndexOf(const SMassSpecGas& gas) const
{
    // Only names are compared, and the whole list is scanned, so this also works on lists that
    // Append left unsorted.
    for (std::size_t i = 0; i < m_Gases.size(); ++i) {
        if (m_Gases[i].m_strName.Compare(gas.m_strName) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void CMassSpecList::Assign(const CMassSpecList& other)
{
    // Without this test Clear would empty the source before it is copied. Unlike operator=, the
    // rest leaves this list's snapshot in place.
    if (&other == this)
        return;
    Clear();
    for (const SMassSpecGas& gas : other.m_Gases) {
        if (!Append(gas))
            break;
    }
}
