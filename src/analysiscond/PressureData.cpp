/*
 * Holds one row of pressure data with its report assignments, and reads and writes the row as a
 * binary record. Assignments exist in two forms: report codes, which are stored in the record, and
 * a bit mask by position in a report list, which is not. MaskFromCodes therefore belongs after a
 * read and CodesFromMask before a write whenever the mask is in use. Reading tells several record
 * forms apart by trying one and going back to the start of the row, so it needs a seekable stream
 * once the first byte is the marker.
 */
#include "analysiscond/PressureData.h"

#include <cmath>
#include <limits>

#include "analysiscond/ReportListLink.h"
#include "core/BinaryIO.h"

namespace {

// The x coordinate answered for an axis that names no value.
double s_dPlaceholderX = 0.0;

// A pressure of a version-1 record is plausible when its magnitude is below
// 1e10 and it is either exactly 0 or of magnitude above 1e-20.
bool IsPlausiblePressure(double d)
{
    // The comparisons also turn away NaN and infinity. 760.0 and 0.0 pass, 1e-30 does not.
    const double magnitude = std::fabs(d);
    return magnitude < 1e10 && (d == 0.0 || magnitude > 1e-20);
}

} // namespace

AssignmentData::~AssignmentData() = default;

CPressureData::CPressureData() = default;

CPressureData::CPressureData(double dAbsolute, double dRelative, double dQuantity, double dAmount,
                             WORD nTag, const std::vector<double>* pPerGas)
{
    m_dValues[0] = dAbsolute;
    m_dValues[1] = dRelative;
    // Slots 2 and 3 are filled in the reverse order of the arguments: the quantity goes to 3 and
    // the amount to 2.
    m_dValues[3] = dQuantity;
    m_dValues[2] = dAmount;
    m_nPoTag = nTag;
    if (pPerGas != nullptr) {
        // At most five per-gas values are taken, into slots 4 to 8; a vector of three fills 4 to 6
        // and leaves the rest alone.
        for (std::size_t i = 0; i < 5 && i < pPerGas->size(); ++i)
            m_dValues[4 + i] = (*pPerGas)[i];
    }
}

CPressureData::CPressureData(const CPressureData& other)
    : CBaseDataContainer(other), AssignmentData()
{
    CopyFrom(other);
}

CPressureData& CPressureData::operator=(const CPressureData& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CPressureData::~CPressureData() = default;

// Both the copy constructor and the assignment rely on this list, so a new field of the row has to
// be added here to survive a copy.
void CPressureData::CopyFrom(const CPressureData& other)
{
    m_nPoTag = other.m_nPoTag;
    for (int i = 0; i < kValueCount; ++i)
        m_dValues[i] = other.m_dValues[i];
    m_nCodeCount = other.m_nCodeCount;
    for (int i = 0; i < kMaxCodes; ++i)
        m_AssignedCodes[i] = other.m_AssignedCodes[i];
    m_bDeselected = other.m_bDeselected;
    m_nAssignMask = other.m_nAssignMask;
    m_PressureIncrement = other.m_PressureIncrement;
    m_DoseIncrement = other.m_DoseIncrement;
    m_EquilInterval = other.m_EquilInterval;
}

// ---- data container ----------------------------------------------------------------

void CPressureData::SetDefaults()
{
    for (int i = 0; i <= 3; ++i)
        m_dValues[i] = 0.0;
    m_nPoTag = 0;
    // Setting the count to 0 is enough to drop the codes, since searches and writes stop at the
    // count.
    m_nCodeCount = 0;
    m_bDeselected = 0;
    m_nAssignMask = 0;
    m_PressureIncrement.SetStoredValue(0.0);
    m_DoseIncrement.SetStoredValue(0.0);
    m_EquilInterval = UIEquilibrationInterval();
}

DWORD CPressureData::GetSize() const
{
    // The variable part is two bytes per code: a row with 3 codes takes 64 bytes.
    return 58 + 2 * static_cast<DWORD>(m_nCodeCount);
}

// The record carries slots 0 to 2 only; slot 3 and the per-gas slots keep their values through a
// read.
bool CPressureData::ReadValues(std::istream& is)
{
    for (int i = 0; i <= 2; ++i) {
        if (!NBinaryIO::ReadDouble(is, m_dValues[i]))
            return false;
    }
    return true;
}

bool CPressureData::ReadCodes(std::istream& is, WORD nCount)
{
    // A row holds at most 31 codes; a larger count is a damaged record.
    if (nCount > kMaxCodes) {
        // Failing the stream as well as the call matters to ReadDataWithFlag, which ignores the
        // result of ReadData and looks at the stream.
        is.setstate(std::ios::failbit);
        return false;
    }
    m_nCodeCount = nCount;
    for (WORD i = 0; i < nCount; ++i) {
        if (!NBinaryIO::ReadU16(is, m_AssignedCodes[i]))
            return false;
    }
    return true;
}

WORD CPressureData::ReadOldestForm(std::istream& is)
{
    // Values 0 to 2, the tag, a one-byte code count, one dropped byte, the
    // codes; no deselected flag.
    std::uint8_t count = 0;
    std::uint8_t dropped = 0;
    if (!ReadValues(is) || !NBinaryIO::ReadU16(is, m_nPoTag) || !NBinaryIO::ReadU8(is, count) ||
        !NBinaryIO::ReadU8(is, dropped) || !ReadCodes(is, count))
        return 0;
    return is.good() ? 1 : 0;
}

// A first byte other than the marker settles the oldest form at once. Otherwise the NaN form is
// tried first, then version 1, and the oldest form takes what is left.
WORD CPressureData::ReadData(std::istream& is)
{
    std::uint8_t first = 0;
    if (!NBinaryIO::PeekU8(is, first))
        return 0;
    if (first != kMarker)
        return ReadOldestForm(is);

    // The marked forms are told apart by looking ahead; the reader returns
    // to the start of the record when a guess does not hold.
    const std::streampos start = is.tellg();
    // Without a known position a wrong guess could not be undone, so the read stops before
    // consuming anything.
    if (start == std::streampos(-1)) {
        is.setstate(std::ios::failbit);
        return 0;
    }

    std::uint8_t marker = 0;
    double dMark = 0.0;
    WORD nVersion = 0;
    if (NBinaryIO::ReadU8(is, marker) && NBinaryIO::ReadDouble(is, dMark) &&
        NBinaryIO::ReadU16(is, nVersion) && std::isnan(dMark) && nVersion >= 2) {
        WORD nCount = 0;
        std::uint8_t dropped = 0;
        // Once NaN and version have matched, the form is settled: a later failure returns 0 and no
        // other form is tried.
        if (!ReadValues(is) || !NBinaryIO::ReadU16(is, m_nPoTag))
            return 0;
        // Versions 2 and 3 have one extra byte between the tag and the code count.
        if (nVersion < 4 && !NBinaryIO::ReadU8(is, dropped))
            return 0;
        if (!NBinaryIO::ReadU16(is, nCount) || !ReadCodes(is, nCount) ||
            !NBinaryIO::ReadU8(is, m_bDeselected))
            return 0;
        // Version 2 ends with the deselected flag, so the two increments and the interval keep
        // their earlier values.
        if (nVersion >= 3) {
            if (!m_PressureIncrement.ReadData(is) || !m_DoseIncrement.ReadData(is) ||
                !m_EquilInterval.ReadData(is))
                return 0;
        }
        return is.good() ? 1 : 0;
    }

    // Version 1: the marker and the version word 1, no NaN field, and three
    // plausible pressures.
    is.clear();
    // The state must be cleared before the seek: looking ahead past the end of a short record sets
    // failbit, and seekg does not move a failed stream.
    is.seekg(start);
    std::uint8_t b = 0;
    WORD w = 0;
    if (NBinaryIO::ReadU8(is, b) && NBinaryIO::ReadU16(is, w) && b == kMarker && w == 1) {
        double d[3] = {};
        // In the oldest form the doubles begin at byte 0, here at byte 3. The range test guards
        // against taking such a row, with matching first bytes, for version 1.
        if (NBinaryIO::ReadDouble(is, d[0]) && NBinaryIO::ReadDouble(is, d[1]) &&
            NBinaryIO::ReadDouble(is, d[2]) && IsPlausiblePressure(d[0]) &&
            IsPlausiblePressure(d[1]) && IsPlausiblePressure(d[2])) {
            for (int i = 0; i <= 2; ++i)
                m_dValues[i] = d[i];
            WORD nCount = 0;
            std::uint8_t dropped = 0;
            if (!NBinaryIO::ReadU16(is, m_nPoTag) || !NBinaryIO::ReadU8(is, dropped) ||
                !NBinaryIO::ReadU16(is, nCount) || !ReadCodes(is, nCount) ||
                !NBinaryIO::ReadU8(is, m_bDeselected))
                return 0;
            return is.good() ? 1 : 0;
        }
    }

    // Anything else is the oldest form, whose first byte was 0xE0 by chance.
    is.clear();
    is.seekg(start);
    return ReadOldestForm(is);
}

// Writes the NaN that ReadData uses to recognise the form. The layout has no dropped byte and
// includes the increments, which ReadData expects from version 4 on, so kRowVersion and this order
// must change together.
WORD CPressureData::WriteData(std::ostream& os)
{
    NBinaryIO::WriteU8(os, kMarker);
    NBinaryIO::WriteDouble(os, std::numeric_limits<double>::quiet_NaN());
    NBinaryIO::WriteU16(os, kRowVersion);
    for (int i = 0; i <= 2; ++i)
        NBinaryIO::WriteDouble(os, m_dValues[i]);
    NBinaryIO::WriteU16(os, m_nPoTag);
    NBinaryIO::WriteU16(os, m_nCodeCount);
    for (WORD i = 0; i < m_nCodeCount && i < kMaxCodes; ++i)
        NBinaryIO::WriteU16(os, m_AssignedCodes[i]);
    NBinaryIO::WriteU8(os, m_bDeselected);
    m_PressureIncrement.WriteData(os);
    m_DoseIncrement.WriteData(os);
    m_EquilInterval.WriteData(os);
    return os.good() ? 1 : 0;
}

// For rows followed by one more flag byte, which overrides the deselected flag from the record
// itself. If that byte cannot be read, the earlier flag stays.
WORD CPressureData::ReadDataWithFlag(std::istream& is)
{
    ReadData(is);
    std::uint8_t flag = 0;
    if (NBinaryIO::ReadU8(is, flag))
        m_bDeselected = flag;
    return is.good() ? 1 : 0;
}

// ---- AssignmentData ----------------------------------------------------------------------

double& CPressureData::GetX()
{
    if (m_nAxis == 0 || m_nAxis == 1)
        return m_dValues[m_nAxis];
    // The result must be a reference, so other axes get one static double shared by all rows; a
    // value written through it belongs to no row.
    return s_dPlaceholderX;
}

double& CPressureData::GetPointX() { return GetX(); }

bool CPressureData::IsAssignedToCurrent() const { return IsAssigned(m_nReportIndex); }

// ---- report assignment -----------------------------------------------------------------

void CPressureData::SetAssigned(int n, bool bOn)
{
    // Keeps the shift within the bits of the mask; an index outside the range is ignored. Index 3
    // stands for the bit 0x8.
    if (n < 0 || n >= kMaxCodes)
        return;
    if (bOn)
        m_nAssignMask |= DWORD(1) << n;
    else
        m_nAssignMask &= ~(DWORD(1) << n);
}

// Sets all 32 bits whatever the length of the report list; CodesFromMask later looks only at
// positions the list has.
void CPressureData::SetAllAssigned(bool bOn) { m_nAssignMask = bOn ? 0xFFFFFFFFu : 0u; }

// Keeps codes free of duplicates and in the order they were added. Adding a code already present,
// adding to a full row and removing an absent code all change nothing.
void CPressureData::UpdateCode(WORD nCode, bool bOn)
{
    int found = -1;
    for (int i = 0; i < m_nCodeCount; ++i) {
        if (m_AssignedCodes[i] == nCode) {
            found = i;
            break;
        }
    }
    if (bOn) {
        if (found < 0 && m_nCodeCount < kMaxCodes)
            m_AssignedCodes[m_nCodeCount++] = nCode;
    } else if (found >= 0) {
        // Closes the gap to keep the codes contiguous: removing 20 from 10, 20, 30 leaves 10, 30,
        // a zero in the third slot and a count of 2.
        for (int i = found; i + 1 < m_nCodeCount; ++i)
            m_AssignedCodes[i] = m_AssignedCodes[i + 1];
        m_AssignedCodes[--m_nCodeCount] = 0;
    }
}

// Rebuilds the mask from nothing. A code the list does not contain sets no bit but stays among the
// codes.
void CPressureData::MaskFromCodes(const IReportList* pList)
{
    m_nAssignMask = 0;
    for (int i = 0; i < m_nCodeCount; ++i) {
        const int index = FindReportIndexByCode(pList, m_AssignedCodes[i]);
        if (index >= 0)
            SetAssigned(index, true);
    }
}

// Adds or removes only codes of reports in the list, so codes of other reports survive the round
// trip through the mask.
void CPressureData::CodesFromMask(const IReportList* pList)
{
    const int count = GetReportCount(pList);
    for (int i = 0; i < count; ++i)
        UpdateCode(pList->GetTypeCode(i), IsAssigned(i));
}

DWORD CPressureData::GetSizeForList(const IReportList* pList) const
{
    // Works on a copy because CodesFromMask changes the codes. A row with 2 codes whose mask adds
    // a third gives 64, while its own GetSize still gives 62.
    CPressureData copy(*this);
    copy.CodesFromMask(pList);
    return copy.GetSize();
}
