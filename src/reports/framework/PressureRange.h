#pragma once
// CPressureRange: the bounds of the isotherm points a report calculation
// uses, as relative pressures (p/p0) or as absolute pressures in mmHg.
//
// Record (after the version byte, 2; little-endian):
//   low        f64
//   high       f64
//   relative   u16, 1 relative, 0 absolute
// Version 1 has no flag but two 16-bit words after high, which are skipped;
// the range is relative exactly when high is not above 1.5 (a high that is
// not a number counts as relative). Versions above 2 are refused and leave
// the defaults (0, 1, relative).
//
// The range is edited on forms by a sub-editor of the report-parameter
// editors, which register its creator at start-up (this library links no
// editors): AttachToForm reaches it.
#include <cmath>
#include <iosfwd>

#include "core/DataContainer.h"
#include "platform/Types.h"

class CPressureRange;
class CSubEditor;
class CZVBaseView;

// Builds the range's sub-editor on the view: the low field and its units
// caption, the high field and its units caption (control ids); null when it
// cannot.
using PressureRangeEditorCreator = CSubEditor* (*)(CZVBaseView* pView, CPressureRange* pRange, UINT nLowId,
                                                   UINT nLowUnitsId, UINT nHighId, UINT nHighUnitsId);
// Registers the creator; null removes it.
void SetPressureRangeEditorCreator(PressureRangeEditorCreator pCreator);

class CPressureRange : public CDataContainer {
public:
    static constexpr BYTE kVersion = 2;
    // Highest high of a version-1 record that still reads as relative.
    static constexpr double kOldRelativeLimit = 1.5;

    // (0, 1, relative).
    CPressureRange();
    CPressureRange(double dLow, double dHigh, WORD wRelative);
    CPressureRange(const CPressureRange& other);
    CPressureRange& operator=(const CPressureRange& other);
    ~CPressureRange() override;

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // Further virtual operations, in slot order.
    virtual void SetRelative(WORD wRelative);
    virtual void Set(double dLow, double dHigh, WORD wRelative);

    double GetLow() const { return m_dLow; }
    double GetHigh() const { return m_dHigh; }
    void SetLow(double dLow) { m_dLow = dLow; }
    void SetHigh(double dHigh) { m_dHigh = dHigh; }
    WORD IsRelative() const { return m_wRelative; }
    WORD IsAbsolute() const { return m_wRelative == 0 ? 1 : 0; }
    // The bounds themselves, for the fields that edit them in place.
    double* GetLowAddress() { return &m_dLow; }
    double* GetHighAddress() { return &m_dHigh; }

    // The registered sub-editor for this range on the view; null without a
    // creator or when it fails.
    CSubEditor* AttachToForm(CZVBaseView* pView, UINT nLowId, UINT nLowUnitsId, UINT nHighId, UINT nHighUnitsId);

    // The three members compared (the version byte and snapshots are not).
    bool operator==(const CPressureRange& other) const;

private:
    double m_dLow;
    double m_dHigh;
    WORD m_wRelative;
};

// The range that takes every point: -7500 to 7500 mmHg, absolute (the full
// span of the high-range absolute pressure, negated and plain). Report code
// passes it where no bound applies.
const CPressureRange& AllPointsPressureRange();

// How far, relative to an end, a pressure may lie past that end and still
// count as on it: four units in the last place of a single-precision
// number. The analyzer measures and sends pressures in single precision,
// so a point taken at a range end (a target of 0.30) arrives rounded a
// little past it (0.300000020); it belongs to the range all the same.
inline constexpr double kPressureEndSlack = 4.0 / 16777216.0;

// The ends of a range with the slack above, worked out once for a walk
// over many points.
struct SPressureBounds {
    SPressureBounds(double dLow, double dHigh)
        : m_dLowest(dLow - kPressureEndSlack * std::fabs(dLow)),
          m_dHighest(dHigh + kPressureEndSlack * std::fabs(dHigh))
    {
    }
    bool Contains(double dPressure) const { return dPressure >= m_dLowest && dPressure <= m_dHighest; }

    double m_dLowest;
    double m_dHighest;
};

// Whether the pressure lies between low and high, the ends included with
// the slack above. Inline: the point selections ask it of every point.
inline bool PressureWithin(double dLow, double dPressure, double dHigh)
{
    return SPressureBounds(dLow, dHigh).Contains(dPressure);
}
