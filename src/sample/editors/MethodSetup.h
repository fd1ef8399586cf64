#pragma once
// What the new-method wizard fills into a method from a few choices: the
// sample class (0 to 6; 7 when no class is chosen, which selects nothing),
// the morphology, the degas soak temperature, the kind of the analysis
// adsorptive and the report choices.
//
// Report choices: 0 Horvath-Kawazoe (108) and DFT pore size (118), 1 BET
// (103), 2 t-Plot (105), 3 the near-saturation points only, 4 BJH
// adsorption (106), 5 BJH desorption (107). Every choice adds pressure
// points.
//
// The report kinds' own settings (thickness equation and range, pore
// geometry and parameter set, DFT model, summary items) are set through
// IMethodReportSettings, answered for the kinds' own types by
// KindReportSettings.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

class CDegasTable;
class CGasAdsAnalysisCond;
class CPressureTable;
class CReportOptionsBase;
class CReportTypeBase;

namespace NMethodSetup {

enum : int { kClassCount = 7, kNoClass = 7, kChoiceCount = 6 };
// The kind of the analysis adsorptive: its name field is "N2", "Kr", or
// anything else (also when none is chosen).
enum EAdsorptiveKind : int { ADS_N2 = 0, ADS_KR = 1, ADS_OTHER = 2 };

struct SMethodChoices {
    int nClass = kNoClass;
    int nMorphology = 0;
    double dSoakTemperature = 300.0;
    int nAdsorptiveKind = ADS_OTHER;
    std::array<bool, kChoiceCount> choices{};   // checked and offered
    bool Has(int nChoice) const { return nChoice >= 0 && nChoice < kChoiceCount && choices[nChoice]; }
};

// Whether the class offers the choice (class 0 with krypton only BET).
bool IsChoiceOffered(int nClass, int nChoice, int nAdsorptiveKind);
// The soak temperature a class sets: 190 for class 3, 40 for class 6, 300
// otherwise.
double DefaultSoakTemperature(int nClass);
// Classes 0 and 6 list only the N2 and Kr adsorptives.
bool LimitsAdsorptivesToN2AndKr(int nClass);
// The kind of an adsorptive name field.
int AdsorptiveKindOfName(const CStr& name);

// Pressure rows (absolute pressure 0): relative pressure, target, dose
// increment, equilibration interval in seconds.
void AddTargetPoint(CPressureTable& table, double p, double target, WORD interval);
void AddPoint(CPressureTable& table, double p, WORD interval);
void AddDosePoint(CPressureTable& table, double p, double dose, WORD interval);
// A degas step at the end of the table: soak temperature (whole degrees),
// prep-station ramp rate, soak time in minutes.
void AddDegasStep(CDegasTable& table, double temperature, double rate, WORD soakTime);

// The degas steps of the class (the table emptied first).
void FillDegasTable(CDegasTable& table, const SMethodChoices& choices);
// The pressure table of the class and choices (emptied first).
void FillPressureTable(CPressureTable& table, const SMethodChoices& choices);
// Preparation value (10 for morphology 0, else 50), free-space mode, Po
// selection and the word written last; the adsorptives are the caller's.
void ApplyConditionSettings(CGasAdsAnalysisCond& conditions, const SMethodChoices& choices);

// The settings of a report kind the wizard sets; each kind's own answer
// implements the members that concern it.
class IMethodReportSettings {
public:
    virtual ~IMethodReportSettings();
    virtual void SetDefaults() = 0;
    // Summary (100): every item off.
    virtual void SwitchSummaryItemsOff() {}
    // Summary: on with the items that belong to the report code.
    virtual void SwitchSummaryItemsOn(WORD /*nReportCode*/) {}
    // t-Plot.
    virtual void SetThicknessEquation(WORD /*nEquation*/, double /*dLower*/, double /*dUpper*/) {}
    // Horvath-Kawazoe: geometry and parameter-set entry (kept when the
    // list has no such entry).
    virtual void SetPoreGeometry(WORD /*nGeometry*/, WORD /*nEntry*/) {}
    // DFT: the first model, in list order, whose name contains one of the
    // texts (case-sensitive); false, keeping the default, when none does.
    virtual bool SelectModelContaining(const std::vector<CStr>& /*texts*/) { return false; }
};
// The settings of the report type object of the report code, or null for a
// type the wizard sets nothing of but its defaults.
using ReportSettingsLookup =
    std::function<std::unique_ptr<IMethodReportSettings>(CReportTypeBase& type, WORD nReportCode)>;
// The report kinds' own settings: the summary, t-Plot, Horvath-Kawazoe and
// DFT pore size types (MethodReportKinds.cpp); a type of another class (a
// test's stand-in kind) answers its defaults only.
std::unique_ptr<IMethodReportSettings> KindReportSettings(CReportTypeBase& type, WORD nReportCode);
// A test's replacement of KindReportSettings; null restores it.
void SetReportSettingsLookup(ReportSettingsLookup lookup);

// Selects the summary, isotherm and the types of the checked choices in
// the options and sets their settings.
void ApplyReportSettings(CReportOptionsBase& options, const SMethodChoices& choices);

} // namespace NMethodSetup
