// The collected data's report items: its summary (header table, Po and
// temperature, free space and the collected points) and the texts that name
// where a report's saturation pressures come from.
#include "analysiscond/SummaryOutput.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/UnitTables.h"
#include "reports/model/ExportOpts.h"
#include "reports/model/ReportTableBuilders.h"

namespace {

constexpr UINT IDS_TITLE_ENTERED = 8720;
constexpr UINT IDS_TITLE_COLLECTED = 8721;
constexpr UINT IDS_TITLE_SUFFIX = 8728;
constexpr UINT IDS_START = 8723;
constexpr UINT IDS_END = 8724;
constexpr UINT IDS_KIND = 8725;
constexpr UINT IDS_UNIT = 8726;
constexpr UINT IDS_INSTRUMENT = 8727;
constexpr UINT IDS_HEADER_OPTION = 8730;
constexpr UINT IDS_FREE_SPACE = 8400;
constexpr UINT IDS_MEASURED = 8347;
constexpr UINT IDS_MODE_3 = 8350;
constexpr UINT IDS_CALCULATED = 8351;
constexpr UINT IDS_ENTERED = 8352;
constexpr UINT IDS_WARM = 8353;
constexpr UINT IDS_COLD = 8354;
constexpr UINT IDS_MODE_6 = 8360;
constexpr UINT IDS_MODE_7 = 8361;
constexpr UINT IDS_WARM_1034 = 8380;
constexpr UINT IDS_COLD_1034 = 8381;
constexpr UINT IDS_SEPARATE = 24317;
constexpr UINT IDS_COLD_1032 = 24320;
constexpr UINT IDS_PORT_VOLUME = 22382;
constexpr UINT IDS_PO_MEAN = 7725;
constexpr UINT IDS_PO_RELATIVE = 8113;
constexpr UINT IDS_PO_UNIT = 8115;

constexpr LONG kCapLabels = 1034;
constexpr LONG kCapPortVolume = 1037;

} // namespace

// Each section is added after pLast and hands back the item the next one has to follow, so a
// section that is switched off leaves the chain as it was. Without options the header, Po and
// free-space sections are left out and only the point table is asked for its items.
CReportDataItemBase* CGasAdsCollectedData::PrintSummary(CReportModel& report, CReportTypeData& page,
                                                        const CExportOpts* pOptions, CReportDataItemBase* pAfter)
{
    using namespace NSummary;
    const bool bShowLabels = pOptions != nullptr && pOptions->ShowLabels();
    // A nonzero mode word selects the title for entered data, and the same flag goes on to the
    // point table. Without linked sample information the data counts as collected.
    const bool bEntered = m_pSampleInfo != nullptr && m_pSampleInfo->GetCollectedModeWord() != 0;
    CReportDataItemBase* pLast = pAfter;
    if (pOptions != nullptr && pOptions->Get(CExportOpts::kParameterParts) != 0) {
        const CStr title =
            Text(bEntered ? IDS_TITLE_ENTERED : IDS_TITLE_COLLECTED) + CStr(u" ") + Text(IDS_TITLE_SUFFIX);
        CReportParamTable table(bShowLabels, &page, pLast, title, kSummaryLeft, kSummaryRight, report);
        table.AddTextRow(IDS_START, GetStartTimeText());
        table.AddTextRow(IDS_END, GetEndTimeText());
        table.AddTextRow(IDS_KIND, CStr(MakeFormat(CStr(u"%c")) % GetInstrumentKindLetter()));
        table.AddDoubleRow(IDS_UNIT, 0, m_UnitNumber);
        table.AddTextRow(IDS_INSTRUMENT, m_InstrumentName);
        table.AddYesNoRow(IDS_HEADER_OPTION, m_HeaderOption != 0);
        pLast = &table.GetTableData();
    }
    if (pOptions != nullptr && pOptions->Get(CExportOpts::kCollectedData2) != 0) {
        pLast = m_PoAndT.BuildSummaryTable(report, page, pLast, bShowLabels);
        pLast = PrintFreeSpaceSummary(report, page, pLast, bShowLabels);
    }
    // Runs whatever the options say, and has to come before the next line, which builds the report
    // items from the point table.
    Recalculate(-1, true);
    return m_PressTable.m_Table.AddPointTableItems(report, page, pLast, bEntered, pOptions);
}

// Works out the current warm and cold free space first, then lets the free-space mode decide which
// of the two are shown and under which labels. The table is created for every mode, so the caller
// gets an item to continue from even when no row is added.
CReportDataItemBase* CGasAdsCollectedData::PrintFreeSpaceSummary(CReportModel& report, CReportTypeData& page,
                                                                 CReportDataItemBase* pAfter, bool bShowLabels) const
{
    using namespace NSummary;
    const bool bFull = HasCapability(CAP_FULL_FORM);
    const UINT warmLabel = HasCapability(kCapLabels) ? IDS_WARM_1034 : IDS_WARM;
    // The order of the tests matters: capability 1034 decides first, and the full form changes the
    // cold label only where 1034 is absent.
    const UINT coldLabel = HasCapability(kCapLabels) ? IDS_COLD_1034 : bFull ? IDS_COLD_1032 : IDS_COLD;
    double warm = 0.0;
    double cold = 0.0;
    m_Freespace.GetCurrentFreeSpace(warm, cold, SampleMassOr(1.0), SampleDensityOr(0.0),
                                    m_PoAndT.GetAmbientTemperature(), GetAnalysisTemperature());
    const CStr warmText = ValueWithUnits(DFreespaceVolume(warm));
    const CStr coldText = ValueWithUnits(DFreespaceVolume(cold));

    CReportParamTable table(bShowLabels, &page, pAfter, Text(IDS_FREE_SPACE), kSummaryLeft, kSummaryRight, report);
    const WORD mode = m_Freespace.GetMode();
    // The mode's name goes into the value column beside an empty label, so it reads as a heading
    // for the rows below it.
    const auto modeRow = [&](UINT id) { table.AddRow(CStr(), Text(id)); };
    switch (mode) {
    case 0:
        modeRow(IDS_MEASURED);
        // The full form leaves out the warm row here and in modes 2, 4 and 5. Mode 1 shows both
        // values in either form.
        if (!bFull)
            table.AddTextRow(warmLabel, warmText);
        table.AddTextRow(coldLabel, coldText);
        break;
    case 1:
        modeRow(IDS_SEPARATE);
        table.AddTextRow(warmLabel, warmText);
        table.AddTextRow(coldLabel, coldText);
        break;
    case 2:
        modeRow(IDS_ENTERED);
        if (!bFull)
            table.AddTextRow(warmLabel, warmText);
        table.AddTextRow(coldLabel, coldText);
        break;
    case 3:
        // There is no separate mode row here: the label names the mode and the cold value stands
        // beside it.
        table.AddTextRow(IDS_MODE_3, coldText);
        break;
    case 4:
    case 5:
        modeRow(IDS_CALCULATED);
        if (!bFull)
            table.AddTextRow(warmLabel, warmText);
        table.AddTextRow(coldLabel, coldText);
        // The port volume depends on its own capability and not on the full form, so it can appear
        // with or without the warm row.
        if (HasCapability(kCapPortVolume))
            table.AddTextRow(IDS_PORT_VOLUME, ValueWithUnits(m_Freespace.GetPortVolume()));
        break;
    case 6:
        modeRow(IDS_MODE_6);
        // Uses this cold label directly, whatever the capabilities chose for coldLabel above.
        table.AddTextRow(IDS_COLD_1032, coldText);
        break;
    case 7:
        modeRow(IDS_MODE_7);
        break;
    // An unknown mode gives a table with its title and no rows.
    default:
        break;
    }
    CReportDataItemBase* pLast = &table.GetTableData();
    // In this mode the free space adds items of its own after the table, and what it returns
    // becomes the item that the point table follows in PrintSummary.
    if (mode == FREESPACE_QUASI_EQUILIBRIUM)
        pLast = m_Freespace.AddReportItems(report, page, pLast, bShowLabels);
    return pLast;
}

// Kind 1 puts the current saturation pressure into the text, kind 2 the label of the relative
// pressure unit, and kind 3 is a fixed text. Any other kind gives an empty text, not an error.
CStr CGasAdsCollectedData::GetPoDescription(int kind) const
{
    using namespace NSummary;
    switch (kind) {
    case 1: {
        // The number passes through the Po value class so that it is shown with that class's
        // format and units.
        DPoPress po;
        po.SetStoredValue(GetSaturationPressure());
        return FormatId(IDS_PO_MEAN, ValueWithUnits(po));
    }
    case 2:
        return FormatId(IDS_PO_UNIT,
                        CBaseUnits::Instance().GetUnitLabel(CUnitList(GasRelativePressure_T::Instance()), 1));
    case 3:
        return Text(IDS_PO_RELATIVE);
    default:
        return CStr();
    }
}
