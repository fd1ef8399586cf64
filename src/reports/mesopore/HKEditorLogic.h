#pragma once
// What the Horvath-Kawazoe editors decide, kept apart from their forms so
// that it holds without a display: the overlay choices of a plot kind, the
// rule that a plot keeps its line or its points, the sub-report list, and
// the physical-parameter session of the parameters dialog, which works on
// copies of both tables so that Cancel leaves the report's tables exactly as
// they were.
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"
#include "reports/mesopore/HKReportType.h"
#include "reports/params/HKPhysicalParams.h"

namespace NHKEditor {

// Limits of the parameter fields (Å, cm³, per cm²).
inline constexpr double kMinDiameter = 2.0, kMaxDiameter = 100.0;
inline constexpr double kMinSigma = 1.0, kMaxSigma = 10.0;
inline constexpr double kMinPolarizability = 1e-25, kMaxPolarizability = 9.99e-23;
inline constexpr double kMinSusceptibility = 1e-30, kMaxSusceptibility = 9.99e-28;
inline constexpr double kMinSurfaceDensity = 1e13, kMaxSurfaceDensity = 9.99e15;
// The entered interaction parameter, erg·cm⁴.
inline constexpr double kMinEntered = 1e-46, kMaxEntered = 9.99e-40;

// The overlay values a plot of the kind offers, in list order (0, 1, 7, 2
// to 6 without the kind itself).
std::vector<WORD> OverlayChoices(std::int32_t nKind);
// An overlay equal to the plot's kind becomes 0; true when it changed.
bool FixOverlay(HKPlotData& plot);
// After flag 0 or 1 (line, points) was cleared: when both are clear the
// other one is set again. Answers the flag that was set, -1 for none.
int KeepOneCurve(HKPlotData& plot, int nCleared);
// A stored interaction-parameter source the radio group does not have
// becomes 0; true when it changed.
bool NormalizeSource(CHKReportType& type);

// The lines of the sub-report list: (text id, flag index) of the tabular
// report and of each plot of kind 2 (7227) or 3 (7228).
struct SSubReportLine {
    UINT nTextId;
    int nFlag;
};
std::vector<SSubReportLine> SubReportLines(const CHKReportType& type);

// The computed interaction parameter as the option form shows it ("%8.2e").
CStr ComputedParameterText(const CHKPhysicalParams& params);

// Whether two folders are one: links, "." and ".." resolved and a trailing
// separator ignored (the secured mode's lock on the data folder).
bool SameFolder(const CStr& first, const CStr& second);

// The parameters dialog's session over the report's physical parameters.
class CAdsOptionsSession {
public:
    CAdsOptionsSession(CHKPhysicalParams& params, bool bComputed, bool bReadOnly);

    // The names the two lists show (entries with a name, in table order) and
    // the table index of each line.
    std::vector<CStr> AdsorbentNames() const;
    std::vector<int> AdsorbentRows() const;
    std::vector<CStr> AdsorbateNames() const;

    // The working copies the fields edit.
    CPhysParameter& Adsorbent() { return m_solid; }
    CPhysParameter& Adsorbate() { return m_gas; }
    int GetAdsorbentRow() const { return m_nSolidRow; }

    // Another adsorbent row: the copy goes back into the working table, the
    // row's entry becomes the copy.
    void ChooseAdsorbent(int nRow);
    // Another adsorbate by name: the copy goes back into the working table
    // (its row, else an empty row); the named entry becomes the copy, or a
    // new set of that name with the defaults.
    void ChooseAdsorbate(const CStr& name);

    // Whether the polarizability, susceptibility and surface-density fields
    // may be edited, and the lists, diameters and σ.
    bool DispersionEnabled() const { return m_bComputed && !m_bReadOnly; }
    bool SelectionEnabled() const { return !m_bReadOnly; }

    // Whether every field of both copies lies within its limits.
    bool IsValid() const;
    // OK: the working tables with both copies, the adsorbent row and the
    // adsorbate name go into the report's parameters; false (nothing
    // changes) when a value is out of range or the dialog is read-only.
    bool Accept();

private:
    CHKPhysicalParams& m_target;
    CHKPhysicalParams m_work;
    CPhysParameter m_solid;
    CPhysParameter m_gas;
    int m_nSolidRow = 0;
    bool m_bComputed;
    bool m_bReadOnly;
};

} // namespace NHKEditor
