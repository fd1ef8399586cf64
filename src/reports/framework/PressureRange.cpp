/*
 * Holds a low and a high pressure bound with a relative flag and moves them to and from versioned
 * binary records. ReadData and WriteData must keep the same field order, and GetSize has to match
 * it. The form editor is reached through a function pointer that another library registers, so
 * AttachToForm yields null until then.
 */
#include "reports/framework/PressureRange.h"
#include "core/Seams.h"

#include <cmath>

#include "core/BinaryIO.h"

namespace {

constexpr double kDefaultLow = 0.0;
constexpr double kDefaultHigh = 1.0;
constexpr WORD kDefaultRelative = 1;
// Upper limit of the high-range absolute pressure, mmHg.
constexpr double kAbsHighLimit = 7500.0;

PressureRangeEditorCreator g_pEditorCreator = nullptr;

} // namespace

CPressureRange::CPressureRange() : m_dLow(kDefaultLow), m_dHigh(kDefaultHigh), m_wRelative(kDefaultRelative) {}

CPressureRange::CPressureRange(double dLow, double dHigh, WORD wRelative)
    : m_dLow(dLow), m_dHigh(dHigh), m_wRelative(wRelative)
{
}

CPressureRange::CPressureRange(const CPressureRange& other) = default;
CPressureRange& CPressureRange::operator=(const CPressureRange& other) = default;
CPressureRange::~CPressureRange() = default;

void CPressureRange::SetDefaults()
{
    m_dLow = kDefaultLow;
    m_dHigh = kDefaultHigh;
    m_wRelative = kDefaultRelative;
}

// Version byte, two doubles and the 16-bit flag: 19 bytes.
DWORD CPressureRange::GetSize() const { return 1 + 8 + 8 + 2; }

WORD CPressureRange::ReadData(std::istream& is)
{
    // Read into locals first, so that a record that breaks off leaves the range's members as they
    // were.
    double low = 0.0;
    double high = 0.0;
    if (!NBinaryIO::ReadDouble(is, low) || !NBinaryIO::ReadDouble(is, high))
        return 0;
    WORD relative = 0;
    // Records before version 2 lack the flag, so it is derived from high: 1.0 gives relative,
    // 760.0 gives absolute.
    if (GetVersion() < 2) {
        // Written as !(high > limit) so that a NaN high reads as relative.
        relative = !(high > kOldRelativeLimit) ? 1 : 0;
        // Version 0 ends after high; the two extra words of version 1 are consumed so that the
        // stream stands at the end of the record.
        if (GetVersion() == 1) {
            std::uint16_t skipped = 0;
            if (!NBinaryIO::ReadU16(is, skipped) || !NBinaryIO::ReadU16(is, skipped))
                return 0;
        }
    } else if (!NBinaryIO::ReadU16(is, relative)) {
        return 0;
    }
    m_dLow = low;
    m_dHigh = high;
    m_wRelative = relative;
    return is.fail() ? 0 : 1;
}

WORD CPressureRange::WriteData(std::ostream& os)
{
    if (!NBinaryIO::WriteDouble(os, m_dLow) || !NBinaryIO::WriteDouble(os, m_dHigh) ||
        !NBinaryIO::WriteU16(os, m_wRelative))
        return 0;
    return os.good() ? 1 : 0;
}

void CPressureRange::SetRelative(WORD wRelative) { m_wRelative = wRelative; }

void CPressureRange::Set(double dLow, double dHigh, WORD wRelative)
{
    m_dLow = dLow;
    m_dHigh = dHigh;
    m_wRelative = wRelative;
}

void SetPressureRangeEditorCreator(PressureRangeEditorCreator pCreator)
{
    g_pEditorCreator = pCreator;
}

CSubEditor* CPressureRange::AttachToForm(CZVBaseView* pView, UINT nLowId, UINT nLowUnitsId, UINT nHighId,
                                         UINT nHighUnitsId)
{
    if (g_pEditorCreator == nullptr)
        return nullptr;
    return g_pEditorCreator(pView, this, nLowId, nLowUnitsId, nHighId, nHighUnitsId);
}

bool CPressureRange::operator==(const CPressureRange& other) const
{
    // Exact comparison without a tolerance; a bound that is NaN makes the range unequal even to
    // itself.
    return m_dLow == other.m_dLow && m_dHigh == other.m_dHigh && m_wRelative == other.m_wRelative;
}

const CPressureRange& AllPointsPressureRange()
{
    // Built on the first call, so static initialisers elsewhere may use it too.
    static const CPressureRange s_allPoints(-kAbsHighLimit, kAbsHighLimit, 0);
    return s_allPoints;
}

// This library's seam (core/Seams.h).
const CSeam kPressureRangeEditorSeam("Pressure range editor", "reports/framework", [] { return g_pEditorCreator != nullptr; });
