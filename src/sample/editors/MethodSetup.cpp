/*
 * Turns the wizard's choices into the content of a method: degas steps, pressure rows, analysis
 * conditions and selected reports. The functions share no state but the replaceable settings
 * lookup; each works on the object it is given and the same SMethodChoices. The sample class picks
 * the branch, and the report choices then add rows or reports within it. The table fillers and
 * ApplyReportSettings start by clearing or resetting their target, so changes made to it earlier
 * are lost.
 */
#include "sample/editors/MethodSetup.h"

#include <cmath>

#include "analysiscond/DegasTable.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "analysiscond/PressureData.h"
#include "analysiscond/PressureTable.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportOptions.h"

namespace NMethodSetup {

namespace {

// The choices each class offers, bit n for choice n.
constexpr std::array<unsigned, kClassCount> kOffered = {
    0b111010,   // 0: 1, 3, 4, 5
    0b111110,   // 1: 1 to 5
    0b111111,   // 2: 0 to 5
    0b111111,   // 3
    0b000110,   // 4: 1, 2
    0b111111,   // 5
    0b000010,   // 6: 1
};
// Seconds. Every pressure row filled in here uses it except the dose row, which takes 45.
constexpr WORD kInterval = 10;
constexpr double kPrepStationRate = 10.0;

ReportSettingsLookup& Lookup()
{
    // Built at the first call, so it can be set from other static initialisation. An empty
    // function means KindReportSettings is used.
    static ReportSettingsLookup lookup;
    return lookup;
}

} // namespace

bool IsChoiceOffered(int nClass, int nChoice, int nAdsorptiveKind)
{
    // This must come before the table is indexed. kNoClass (7) fails here, so without a class
    // nothing is offered.
    if (nClass < 0 || nClass >= kClassCount || nChoice < 0 || nChoice >= kChoiceCount)
        return false;
    // Krypton narrows class 0 only; class 4 with krypton still offers choices 1 and 2.
    if (nClass == 0 && nAdsorptiveKind == ADS_KR)
        return nChoice == 1;
    // Moves the choice's bit to the lowest place. Class 4 is 0b000110: shifted by 2 it gives 1, so
    // choice 2 is offered; shifted by 3 it gives 0, so choice 3 is not.
    return (kOffered[static_cast<std::size_t>(nClass)] >> nChoice & 1u) != 0;
}

double DefaultSoakTemperature(int nClass)
{
    return nClass == 3 ? 190.0 : nClass == 6 ? 40.0 : 300.0;
}

bool LimitsAdsorptivesToN2AndKr(int nClass)
{
    return nClass == 0 || nClass == 6;
}

int AdsorptiveKindOfName(const CStr& name)
{
    // The whole name has to match: a longer text that merely contains N2 counts as ADS_OTHER.
    if (name == CStr(u"N2"))
        return ADS_N2;
    if (name == CStr(u"Kr"))
        return ADS_KR;
    return ADS_OTHER;
}

void AddTargetPoint(CPressureTable& table, double p, double target, WORD interval)
{
    CPressureData row;
    row.GetValue(0) = 0.0;
    row.GetValue(1) = p;
    row.GetPressureIncrement().SetStoredValue(target);
    row.GetDoseIncrement().SetStoredValue(0.0);
    row.GetEquilInterval().SetStoredValue(interval);
    table.Append(row);
}

void AddPoint(CPressureTable& table, double p, WORD interval)
{
    AddTargetPoint(table, p, 0.0, interval);
}

void AddDosePoint(CPressureTable& table, double p, double dose, WORD interval)
{
    // The reverse of a target row: here the dose carries the value and the pressure increment is
    // 0.
    CPressureData row;
    row.GetValue(0) = 0.0;
    row.GetValue(1) = p;
    row.GetPressureIncrement().SetStoredValue(0.0);
    row.GetDoseIncrement().SetStoredValue(dose);
    row.GetEquilInterval().SetStoredValue(interval);
    table.Append(row);
}

void AddDegasStep(CDegasTable& table, double temperature, double rate, WORD soakTime)
{
    CDegasTableEntry step;
    step.m_SoakTemp.SetStoredValue(temperature);
    step.m_PrepStationRate.SetStoredValue(rate);
    step.m_SoakTime.SetStoredValue(soakTime);
    // Inserting at the current step count puts the step behind the last one, so steps run in the
    // order they are added.
    table.InsertStep(step, table.GetStepCount());
}

void FillDegasTable(CDegasTable& table, const SMethodChoices& choices)
{
    table.RemoveAll();
    // Cuts the fraction instead of rounding: 190.7 becomes 190.
    const double t = std::trunc(choices.dSoakTemperature);
    // Classes 2 and 5 get a step at 90 before the long soak of 480 minutes, class 4 a short one at
    // 25. All others, also no class, get the single step.
    switch (choices.nClass) {
    case 2:
    case 5:
        AddDegasStep(table, 90.0, kPrepStationRate, 60);
        AddDegasStep(table, t, kPrepStationRate, 480);
        break;
    case 4:
        AddDegasStep(table, 25.0, kPrepStationRate, 10);
        AddDegasStep(table, t, kPrepStationRate, 60);
        break;
    default:
        AddDegasStep(table, t, kPrepStationRate, 60);
        break;
    }
}

namespace {

void AddDesorptionPoints(CPressureTable& table)
{
    // Desorption runs downwards from 0.998, so these rows have to follow the rising adsorption
    // rows.
    for (double p : {0.998, 0.995, 0.99, 0.95, 0.9})
        AddPoint(table, p, kInterval);
    AddTargetPoint(table, 0.1, 0.05, kInterval);
}

} // namespace

// Rows are appended in measuring order, with relative pressure rising until the desorption rows.
// Points that several choices need share one condition and so appear once. Class 0 with choices 1
// and 3 gives 0.3, 0.95, 0.99, 0.995 and 0.998. Without a class the table stays empty.
void FillPressureTable(CPressureTable& table, const SMethodChoices& c)
{
    table.RemoveAll();
    switch (c.nClass) {
    case 0:
    case 4:
    case 6:
        // Krypton gets this one row whatever is checked, and the return skips the desorption rows
        // too.
        if (c.nAdsorptiveKind == ADS_KR) {
            AddTargetPoint(table, 0.25, 0.05, kInterval);
            return;
        }
        if (c.Has(4)) {
            AddPoint(table, 0.01, kInterval);
            AddPoint(table, 0.025, kInterval);
        }
        if (c.Has(1) || c.Has(4))
            AddTargetPoint(table, 0.3, 0.05, kInterval);
        if (c.Has(2))
            AddTargetPoint(table, 0.7, 0.05, kInterval);
        if (c.Has(4))
            AddTargetPoint(table, 0.9, 0.05, kInterval);
        if (c.Has(3) || c.Has(4))
            for (double p : {0.95, 0.99, 0.995, 0.998})
                AddPoint(table, p, kInterval);
        if (c.Has(5))
            AddDesorptionPoints(table);
        break;
    case 1:
        if (c.Has(2) || c.Has(4))
            AddTargetPoint(table, 0.05, 0.01, kInterval);
        if (c.Has(1) || c.Has(2) || c.Has(4))
            AddTargetPoint(table, 0.3, 0.05, kInterval);
        if (c.Has(2) || c.Has(4))
            AddTargetPoint(table, 0.8, 0.05, kInterval);
        if (c.Has(3) || c.Has(4)) {
            AddTargetPoint(table, 0.95, 0.05, kInterval);
            for (double p : {0.99, 0.995, 0.998})
                AddPoint(table, p, kInterval);
        }
        if (c.Has(5))
            AddDesorptionPoints(table);
        break;
    case 2:
    case 3:
    case 5:
        if (c.Has(0)) {
            // The micropore start: class 3 doses 10, classes 2 and 5 dose 3, up to 0.001. The next
            // row goes on to 0.01 in steps of 0.001.
            AddDosePoint(table, 0.001, c.nClass == 3 ? 10.0 : 3.0, 45);
            AddTargetPoint(table, 0.01, 0.001, kInterval);
        }
        if (c.Has(1) || c.Has(2) || c.Has(4)) {
            AddTargetPoint(table, 0.1, 0.01, kInterval);
            AddTargetPoint(table, 0.3, 0.05, kInterval);
        }
        if (c.Has(2) || c.Has(4))
            AddTargetPoint(table, 0.8, 0.05, kInterval);
        if (c.Has(4))
            AddTargetPoint(table, 0.95, 0.05, kInterval);
        if (c.Has(3) || c.Has(4))
            for (double p : {0.99, 0.995, 0.998})
                AddPoint(table, p, kInterval);
        if (c.Has(5))
            AddDesorptionPoints(table);
        break;
    default:
        break;
    }
}

void ApplyConditionSettings(CGasAdsAnalysisCond& conditions, const SMethodChoices& choices)
{
    CGasAdsAnalysisPrep& prep = conditions.GetPrep();
    prep.m_dEvacuationRate = choices.nMorphology == 0 ? 10.0 : 50.0;
    CGasAdsFreespace& freespace = conditions.GetFreespace();
    // m_bEvacuate is written only in the other branch; for these classes it keeps the value it
    // had.
    if (choices.nClass == 2 || choices.nClass == 3 || choices.nClass == 5) {
        freespace.m_eType = 2;
    } else {
        freespace.m_eType = 0;
        freespace.m_bEvacuate = 1;
    }
    PoAndTDC& poAndT = conditions.GetPoAndT();
    poAndT.SetPoSelection(choices.nAdsorptiveKind == ADS_KR ? 2 : 5);
    poAndT.SetTemperatureMode(1);
}

IMethodReportSettings::~IMethodReportSettings() = default;

void SetReportSettingsLookup(ReportSettingsLookup lookup)
{
    Lookup() = std::move(lookup);
}

void ApplyReportSettings(CReportOptionsBase& options, const SMethodChoices& c)
{
    // Comes first, because it would undo the selections and settings made below.
    options.SetDefaults();
    auto settingsOf = [&options](WORD nCode) -> std::unique_ptr<IMethodReportSettings> {
        // Null when the list has no type of this code. An installed lookup may answer null as
        // well, so each user of the result tests it.
        CReportTypeBase* pType = options.GetReportList().FindByCode(nCode);
        if (!pType)
            return nullptr;
        return Lookup() ? Lookup()(*pType, nCode) : KindReportSettings(*pType, nCode);
    };
    // Selects the type and resets it.
    auto select = [&](WORD nCode) -> std::unique_ptr<IMethodReportSettings> {
        options.SelectReport(nCode);
        std::unique_ptr<IMethodReportSettings> pSettings = settingsOf(nCode);
        if (pSettings)
            pSettings->SetDefaults();
        return pSettings;
    };
    options.SelectReport(RC_SUMMARY);
    // Kept for the whole function, since each chosen report adds its items through it. Switching
    // the items off any later would clear those already added.
    const std::unique_ptr<IMethodReportSettings> pSummary = settingsOf(RC_SUMMARY);
    if (pSummary)
        pSummary->SwitchSummaryItemsOff();
    // A chosen type: selected, reset, its summary items on.
    auto choose = [&](WORD nCode) -> std::unique_ptr<IMethodReportSettings> {
        std::unique_ptr<IMethodReportSettings> pSettings = select(nCode);
        if (pSummary)
            pSummary->SwitchSummaryItemsOn(nCode);
        return pSettings;
    };
    // Selected for every method and without a summary item, hence select and not choose.
    select(RC_ISOTHERM);
    if (c.Has(1))
        choose(RC_BET);
    if (c.Has(2)) {
        const std::unique_ptr<IMethodReportSettings> pTPlot = choose(RC_TPLOT);
        if (pTPlot && c.nClass == 4)
            pTPlot->SetThicknessEquation(2, 4.5, 6.5);
    }
    if (c.Has(4))
        choose(RC_BJH_ADS);
    if (c.Has(5))
        choose(RC_BJH_DES);
    if (c.Has(0)) {
        if (const std::unique_ptr<IMethodReportSettings> pHK = choose(RC_HK))
            pHK->SetPoreGeometry(c.nClass == 5 ? 0 : 1, c.nClass == 5 ? 2 : 1);
        if (const std::unique_ptr<IMethodReportSettings> pDFT = choose(RC_DFT_PORE_SIZE)) {
            // The result is not needed: when no model matches, the one set by the reset in select
            // stays.
            if (c.nClass == 5)
                pDFT->SelectModelContaining({CStr(u"Carbon Slit"), CStr(u"Tarazona")});
            else
                pDFT->SelectModelContaining({CStr(u"Tarazona")});
        }
    }
}

} // namespace NMethodSetup
