// The summary page, its settings tables and the isotherm editor's live
// table.
#include <array>
#include <cstdio>

#include "analysiscond/AnalysisCondValues.h"
#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/SummaryRows.h"
#include "reports/listing/SummaryReportType.h"
#include "reports/listing/SummaryValues.h"
#include "reports/mesopore/PoreValues.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/SurfaceArea.h"
#include "reports/model/Thickness.h"

namespace {

// The page's own tables take their edges from CSummaryRows, so the heading, the check table and
// the rows built through CSummaryRows share the same left and right borders.
constexpr std::int32_t kSummaryTableLeft = CSummaryRows::kTableLeft;
constexpr std::int32_t kSummaryTableRight = CSummaryRows::kTableRight;
constexpr UINT IDS_YES = 3700;
constexpr UINT IDS_NO = 3701;
constexpr UINT IDS_NOT_FOUND = 6072;
constexpr UINT IDS_HEADING = 7662;
constexpr UINT IDS_NOTHING = 7623;
constexpr UINT IDS_PASS_FAIL = 7625;

// Error reporting of the types the page borrows results from: switched off
// for the print and given back as it was, whatever way the print ends.
class CQuietTypes {
public:
    // Notes the current reporting state before switching it off; the reverse order would record
    // every type as off. Add a type once only: a second call would note the state already switched
    // off, and since the destructor restores in the order of adding, that later entry would win
    // and leave the type silent. A null type is skipped.
    void Add(CReportType* pType)
    {
        if (pType == nullptr)
            return;
        m_aTypes.push_back({pType, pType->GetErrorList().IsErrorReporting()});
        pType->SetErrorReporting(false);
    }
    // Uses the stored pointers without owning them, so the types have to outlive this object.
    ~CQuietTypes()
    {
        for (const auto& [pType, bOn] : m_aTypes)
            pType->SetErrorReporting(bOn);
    }

private:
    // Each type with the reporting state it had before Add switched it off.
    std::vector<std::pair<CReportType*, bool>> m_aTypes;
};

} // namespace

// The sub-report number plays no part: whichever one is asked for, the same single page is
// printed.
CReportDataItemBase* CSummaryReportType::PrintReport(int /*nSubReport*/, CReportModel& model, CReportTypeData& page,
                                                     GADList& dataSets, CReportDataItemBase* pAfter)
{
    return PrintPage(model, page, dataSets, pAfter);
}

// Works in three stages: the summary's own results are calculated into members, then the section
// rows are printed from them, then the pass/fail checks. Each printed item is linked below the one
// before through pLast, and the last one is returned so that the caller can continue the chain.
CReportDataItemBase* CSummaryReportType::PrintPage(CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                                   CReportDataItemBase* pAfter)
{
    // The sample and its options come from the first data set alone. An empty list leaves all
    // three pointers null, and the kinds list then stays empty.
    GAD* pFirst = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    IReportSample* pSample = pFirst != nullptr ? pFirst->GetSample() : nullptr;
    CReportOptionsBase* pOptions = pSample != nullptr ? pSample->GetReportOptions() : nullptr;
    // The kinds the page takes rows from, in the kinds table's order.
    std::vector<CReportType*> kinds;
    if (pOptions != nullptr) {
        // Kinds absent from the options are left out, and so is the summary itself, which would
        // otherwise be asked for rows as one of its own sources.
        for (const SReportKindInfo& kind : GetReportKinds()) {
            CReportType* pType = FindReportTypeIn(pOptions->GetReportList(), kind.nCode);
            if (pType != nullptr && kind.nCode != RC_SUMMARY)
                kinds.push_back(pType);
        }
    }
    CReportType* pBET = FindReportTypeIn(pOptions, RC_BET);
    CReportType* pLangmuir = FindReportTypeIn(pOptions, RC_LANGMUIR);

    // Has to stand before the first calculation, because the calculations below are what the kinds
    // would report errors about. It lives until the function returns, so the rows and the checks
    // are printed with reporting off too.
    CQuietTypes quiet;
    for (CReportType* p : kinds)
        quiet.Add(p);

    // The summary's own results, from the BET and Langmuir results.
    auto calculates = [&](CReportType* p) { return p != nullptr && p->Calculate(dataSets) != 0; };
    // Comes before the average widths, since CalcAveragePoreWidths falls back to this area when
    // neither BET nor Langmuir gives one.
    if (m_wSinglePointArea != 0 && pBET != nullptr && pFirst != nullptr)
        CalcSinglePointArea(*pFirst);
    // Repeats the conditions of the call above. When the call was skipped, m_bSinglePointArea may
    // still hold the outcome of an earlier print or check.
    const bool SPA = pBET != nullptr && m_wSinglePointArea != 0 && m_bSinglePointArea != 0;
    (void)calculates(pBET);
    (void)calculates(pLangmuir);
    // Follows both calculations because it asks the two types for their fit results.
    // CalcAveragePoreWidths notes the sources again, but it is skipped while the average width
    // item is off, and the flags would then stay as they were.
    NoteAreaSources(pBET, pLangmuir);
    // Runs whether or not the volume items are on; the item words are applied just below. The
    // widths need the volumes found here, so this call has to come before CalcAveragePoreWidths.
    CalcSinglePointVolumes(dataSets, pOptions);
    const bool VA = m_wAdsTotalVolume != 0 && m_aFound[0] != 0;
    const bool VD = m_wDesTotalVolume != 0 && m_aFound[1] != 0;
    // With the item off the calculation is skipped and m_aAverageValid keeps older flags, which is
    // why bWidths is tested again in both lines below.
    const bool bWidths = m_wAverageWidth != 0 && CalcAveragePoreWidths(dataSets, pOptions, pBET, pLangmuir);
    // A branch's average width is printed only together with its total volume: switching off the
    // adsorption volume item also removes the adsorption width, even when that width was
    // calculated.
    const bool AWA = bWidths && m_aAverageValid[0] != 0 && VA;
    const bool AWD = bWidths && m_aAverageValid[1] != 0 && VD;

    CReportDataItemBase* pLast = pAfter;
    {
        CReportParamTable heading(&page, pLast, CStr(IDS_HEADING), kSummaryTableLeft, kSummaryTableRight, model);
        pLast = &heading.GetTableData();
    }
    // The callback lets the rows ask whether an item is on without knowing this class. It captures
    // this object, so the rows must not be used after it is gone.
    CSummaryRows rows(page, model, dataSets, pLast, [this](ESummaryItem item) { return IsItemOn(item); });
    const CStr V = CSummaryRows::PoreDimensionText();
    const CStr relative = CSummaryRows::UnitText(GasRelativePressure_T::Instance());
    // Each section: the summary's own rows, then those of every kind.
    const std::array<std::pair<ESummarySection, UINT>, kSummarySectionCount> sections{{
        {SUMMARY_SURFACE_AREA, 7650}, {SUMMARY_PORE_VOLUME, 7651}, {SUMMARY_PORE_SIZE, 7652},
        {SUMMARY_FREUNDLICH, 0}, {SUMMARY_TEMKIN, 0}, {SUMMARY_ALPHA_S, 0}, {SUMMARY_DFT_PORE_SIZE, 0},
        {SUMMARY_DFT_SURFACE_ENERGY, 0}, {SUMMARY_DFT_DUAL_MODEL, 0}, {SUMMARY_NANOPARTICLE, 0},
        {SUMMARY_HORVATH_KAWAZOE, 0}, {SUMMARY_DUBININ, 0}, {SUMMARY_MP, 0}}};
    // The array's order is the printing order. A new section needs an entry there: a list that is
    // too short still compiles, and its missing tail becomes pairs of zeros instead of the new
    // section.
    for (const auto& [section, nTitle] : sections) {
        rows.BeginSection(section, nTitle);
        switch (section) {
        case SUMMARY_SURFACE_AREA:
            if (SPA) {
                CStr pressure;
                // Shows the pressure CalcSinglePointArea chose for display, which in the automatic
                // mode is that of the measured point and not the setting of 0.
                DPressureRel(m_dSinglePointShown).FormatForEdit(pressure);
                rows.AddTextRow(FormatToStr(MakeFormatFromId(7500) % relative % pressure),
                                CSummaryRows::WithUnits(DSurfaceArea(m_dSinglePointArea)));
            }
            break;
        case SUMMARY_PORE_VOLUME:
            // Index 0 is adsorption and 1 is desorption, as in m_aFound, m_aVolume and m_aWidth.
            for (int i = 0; i < 2; ++i) {
                if (i == 0 ? !VA : !VD)
                    continue;
                rows.AddHeadingRow(static_cast<UINT>(i == 0 ? 7510 : 7511));
                // The width is 0 when the pressure lies above the limit for widths or when the BJH
                // adsorption type gives no diameter. The row is printed all the same, because the
                // volume itself was found.
                DPoreSize width(m_aWidth[i]);
                CStr pressure;
                DPressureRel(i == 0 ? m_dAdsTotalVolumePressure : m_dDesTotalVolumePressure).FormatForEdit(pressure);
                rows.AddTextRow(FormatToStr(MakeFormatFromId(7512) % CSummaryRows::EditText(width) % CSummaryRows::UnitsOf(width) % V %
                                            relative % pressure),
                                CSummaryRows::WithUnits(DPoreVolume(m_aVolume[i])));
            }
            break;
        case SUMMARY_PORE_SIZE:
            // Both branches name the same area source, as one area serves both widths.
            if (AWA)
                rows.AddTextRow(FormatToStr(MakeFormatFromId(7521) % m_strAreaSource), CSummaryRows::WithUnits(DLength(m_aAverage[0])));
            if (AWD)
                rows.AddTextRow(FormatToStr(MakeFormatFromId(7522) % m_strAreaSource), CSummaryRows::WithUnits(DLength(m_aAverage[1])));
            break;
        case SUMMARY_NANOPARTICLE:
            if (m_wNanoparticleSize != 0 && calculates(pBET)) {
                // The area has to come from a successful BET calculation; without it the table is
                // not even opened, so no empty title appears.
                if (const std::optional<double> area = pBET->GetChartValue(EKindValue::BETArea, dataSets)) {
                    rows.OpenTable(7566);
                    rows.AddValueRow(7624, DNanoparticleSize(MakeNanoparticleSize(*area, GetSampleDensity(dataSets))));
                }
            }
            break;
        default: break;
        }
        // Every kind is called in every section and receives nothing but the rows object, so the
        // open section has to be known from that object.
        for (CReportType* pType : kinds)
            pType->AddSummaryRows(rows);
        rows.EndSection();
    }
    bool bAny = rows.HasPrinted();
    pLast = rows.GetLast();

    // Pass/fail checks.
    bool bChecks = false;
    // The table is built only when at least one check is enabled, which avoids a title with no
    // rows under it.
    for (const CSummaryPassFail& record : m_PassFail)
        bChecks = bChecks || record.m_wEnabled != 0;
    if (bChecks) {
        CReportParamTable table(&page, pLast, CStr(IDS_PASS_FAIL), kSummaryTableLeft, kSummaryTableRight, model);
        for (const CSummaryPassFail& record : m_PassFail) {
            if (record.m_wEnabled == 0)
                continue;
            CStr label;
            // Must be a statement of its own before AddCheckRows: it fills the label, and within
            // one argument list the order of evaluation would not be fixed. It may also
            // recalculate the summary's result members, so it belongs after the sections that
            // print them.
            const std::optional<double> value = GetPassFailValue(record, dataSets, label);
            record.AddCheckRows(table, label, value);
        }
        pLast = &table.GetTableData();
    }

    if (!bAny) {
        CReportTextData& text = page.AddTextItem();
        text.SetCaptionText(CStr(IDS_NOTHING));
        text.SetRect(SReportRect{kSummaryTableLeft, 0, kSummaryTableRight, 25}, true);
        if (pLast != nullptr)
            text.LinkTo(pLast, kBuilderLinkGap);
        else
            text.ResetLinks();
        pLast = &text;
    }
    return pLast;
}

// ---- settings tables -------------------------------------------------------------------------------------

CReportDataItemBase* CSummaryReportType::PrintOptions(CReportTypeData& page, CReportModel& model,
                                                      CReportDataItemBase* pAfter, bool bShow)
{
    // pLast is moved on by the table helper after each table, so the order of the calls below is
    // the order on the page.
    CReportDataItemBase* pLast = pAfter;
    // Builds one table, lets the given function fill it, and only then makes it the item the next
    // table hangs under.
    auto table = [&](UINT nTitle, auto&& fill) {
        CReportParamTable t(bShow, &page, pLast, CStr(nTitle), kSummaryTableLeft, kSummaryTableRight, model);
        fill(t);
        pLast = &t.GetTableData();
    };
    auto yesNo = [](CReportParamTable& t, UINT nLabel, WORD w) { t.AddResRow(nLabel, w != 0 ? IDS_YES : IDS_NO); };
    const CStr relative = CSummaryRows::UnitText(GasRelativePressure_T::Instance());
    // Prints nine decimals and the unit: a pressure of 0.95 becomes 0.950000000 followed by the
    // relative pressure unit.
    auto pressureRow = [&](CReportParamTable& t, double x) {
        t.AddTextRow(7589, FormatToStr(MakeFormat(CStr(u"%.9f %s")) % x % relative));
    };
    table(7543, [&](CReportParamTable& t) {
        yesNo(t, 7551, m_wSinglePointArea);
        yesNo(t, 7552, m_wBETArea);
        yesNo(t, 7553, m_wLangmuirArea);
        yesNo(t, 7554, m_wTPlotMicroporeArea);
        yesNo(t, 7555, m_wTPlotExternalArea);
        yesNo(t, 7556, m_wBJHAdsArea);
        yesNo(t, 7557, m_wBJHDesArea);
        yesNo(t, 7576, m_wDHAdsArea);
        yesNo(t, 7577, m_wDHDesArea);
    });
    table(7544, [&](CReportParamTable& t) {
        yesNo(t, 7558, m_wAdsTotalVolume);
        // A pressure is listed only under a volume that is switched on, since it has no effect on
        // the page otherwise.
        if (m_wAdsTotalVolume != 0)
            pressureRow(t, m_dAdsTotalVolumePressure);
        yesNo(t, 7559, m_wDesTotalVolume);
        if (m_wDesTotalVolume != 0)
            pressureRow(t, m_dDesTotalVolumePressure);
        yesNo(t, 7560, m_wTPlotMicroporeVolume);
        yesNo(t, 7561, m_wBJHAdsVolume);
        yesNo(t, 7562, m_wBJHDesVolume);
        yesNo(t, 7578, m_wDHAdsVolume);
        yesNo(t, 7579, m_wDHDesVolume);
    });
    table(7545, [&](CReportParamTable& t) {
        yesNo(t, 7563, m_wAverageWidth);
        yesNo(t, 7564, m_wBJHAdsWidth);
        yesNo(t, 7565, m_wBJHDesWidth);
        yesNo(t, 7580, m_wDHAdsWidth);
        yesNo(t, 7581, m_wDHDesWidth);
    });
    table(7546, [&](CReportParamTable& t) {
        yesNo(t, 7584, m_wFreundlich);
        yesNo(t, 7585, m_wTemkin);
        yesNo(t, 7586, m_wAlphaS);
        yesNo(t, 7587, m_wDFTPoreSize);
        yesNo(t, 7588, m_wDFTSurfaceEnergy);
        yesNo(t, 7566, m_wNanoparticleSize);
    });
    // The option keys decide here only what is listed; the item words of a hidden group keep their
    // values.
    if (IsOptionKeyOn(1)) {
        table(7550, [&](CReportParamTable& t) {
            yesNo(t, 7574, m_wHKPoreVolume);
            yesNo(t, 7575, m_wHKPoreWidth);
        });
    }
    if (IsOptionKeyOn(8)) {
        table(7549, [&](CReportParamTable& t) {
            yesNo(t, 7569, m_wDRArea);
            yesNo(t, 7570, m_wDRVolume);
        });
        table(7547, [&](CReportParamTable& t) {
            yesNo(t, 7567, m_wDAArea);
            yesNo(t, 7568, m_wDAVolume);
        });
        table(7648, [&](CReportParamTable& t) {
            yesNo(t, 7571, m_wMPArea);
            yesNo(t, 7572, m_wMPVolume);
            yesNo(t, 7573, m_wMPHydraulicRadius);
        });
    }
    // Every check slot gets a row, numbered from 1, so slot 0 appears as number 1. A disabled one
    // shows the text for no and none of its limits or notes.
    table(IDS_PASS_FAIL, [&](CReportParamTable& t) {
        for (int i = 0; i < kPassFailCount; ++i) {
            const CSummaryPassFail& record = m_PassFail[static_cast<std::size_t>(i)];
            const CStr label = FormatToStr(MakeFormat(CStr(u"%s %d:")) % CStr(IDS_PASS_FAIL) % (i + 1));
            t.AddRow(label, record.m_wEnabled != 0 ? record.GetLabel() : CStr(IDS_NO));
            if (record.m_wEnabled == 0)
                continue;
            // A limit and its note are shown only while that limit is on; the stored value of a
            // limit that is off would mislead the reader.
            if (record.m_wUpperOn != 0) {
                t.AddValueRow(7591, record.m_UpperLimit);
                t.AddTextRow(7592, record.m_strUpperNote);
            }
            if (record.m_wLowerOn != 0) {
                t.AddValueRow(7593, record.m_LowerLimit);
                t.AddTextRow(7594, record.m_strLowerNote);
            }
        }
    });
    return pLast;
}

// ---- the isotherm editor's live table ---------------------------------------------------------------------

void CSummaryReportType::PrintSinglePointTable(CReportParamTable& table, GADList& dataSets)
{
    // Recalculates from the current settings on each call, so an editor sees a changed pressure at
    // once. The results are written into the same members that PrintPage uses.
    GAD* pFirst = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    IReportSample* pSample = pFirst != nullptr ? pFirst->GetSample() : nullptr;
    CalcSinglePointVolumes(dataSets, pSample != nullptr ? pSample->GetReportOptions() : nullptr);
    const CStr dimension = CSummaryRows::PoreDimensionText();
    for (int i = 0; i < 2; ++i) {
        // The loop index serves both as item number and as index of the result arrays, so the two
        // volume items have to keep the numbers 0 and 1.
        const double x = GetItemPressure(i);
        // A branch that is off, has no positive pressure or found no volume still gets all its
        // rows, filled with dashes and the not-found text. The table therefore keeps the same rows
        // whatever the settings are.
        const bool bMissing = !IsPressureItemOn(i) || x <= 0.0 || m_aFound[static_cast<std::size_t>(i)] == 0;
        table.AddRow(CStr(static_cast<UINT>(i == 0 ? 7643 : 7647)), CStr(u" "));
        table.AddRow(CStr(7644), bMissing ? CStr(u"---") : CSummaryRows::WithUnits(DPoreVolume(m_aVolume[static_cast<std::size_t>(i)])));
        CStr pressure;
        if (bMissing)
            pressure = CStr(IDS_NOT_FOUND);
        else
            DPressureRel(x).FormatForEdit(pressure);
        table.AddRow(CStr(7645), pressure);
        table.AddRow(FormatToStr(MakeFormatFromId(7646) % dimension),
                     bMissing ? CStr(u"---") : CSummaryRows::WithUnits(DPoreSize(m_aWidth[static_cast<std::size_t>(i)])));
        table.AddBlankRow();
    }
    // The order of the tests matters: the data set is checked before it is dereferenced, and
    // nothing is calculated while the item is off. The members read below are current only when
    // this is true.
    const bool bValid = m_wSinglePointArea != 0 && pFirst != nullptr && CalcSinglePointArea(*pFirst);
    table.AddRow(CStr(7633), bValid ? CSummaryRows::WithUnits(DSurfaceArea(m_dSinglePointArea)) : CStr(u"---"));
    CStr pressure;
    if (bValid)
        DPressureRel(m_dSinglePointShown).FormatForEdit(pressure);
    else
        pressure = CStr(IDS_NOT_FOUND);
    table.AddRow(CStr(7645), pressure);
}
