// The summary page, its settings tables and the isotherm editor's live
// table.
#include <array>
#include <cstdio>

#include "analysiscond/AnalysisCondValues.h"
#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "reports/dft/DFTReportType.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/listing/SummaryReportType.h"
#include "reports/listing/SummaryValues.h"
#include "reports/mesopore/BJHReportType.h"
#include "reports/mesopore/HKReportType.h"
#include "reports/mesopore/MPMethodReportType.h"
#include "reports/mesopore/PoreValues.h"
#include "reports/micropore/DubininReportType.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/SurfaceArea.h"
#include "reports/model/Thickness.h"
#include "reports/surface/AlphaSReportType.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/FreundlichReportType.h"
#include "reports/surface/LangmuirReportType.h"
#include "reports/surface/TemkinReportType.h"
#include "reports/surface/TPlotReportType.h"

namespace {

constexpr std::int32_t kSummaryTableLeft = 75;
constexpr std::int32_t kSummaryTableRight = 775;
constexpr UINT IDS_YES = 3700;
constexpr UINT IDS_NO = 3701;
constexpr UINT IDS_PLUS_MINUS = 6040;
constexpr UINT IDS_NOT_FOUND = 6072;
constexpr UINT IDS_HEADING = 7662;
constexpr UINT IDS_NOTHING = 7623;
constexpr UINT IDS_PASS_FAIL = 7625;

// Error reporting of the types the page borrows results from: switched off
// for the print and given back as it was, whatever way the print ends.
class CQuietTypes {
public:
    void Add(CReportType* pType)
    {
        if (pType == nullptr)
            return;
        m_aTypes.push_back({pType, pType->GetErrorList().IsErrorReporting()});
        pType->SetErrorReporting(false);
    }
    ~CQuietTypes()
    {
        for (const auto& [pType, bOn] : m_aTypes)
            pType->SetErrorReporting(bOn);
    }

private:
    std::vector<std::pair<CReportType*, bool>> m_aTypes;
};

CStr UnitText(CUnitsType type) { return CBaseUnits::Instance().GetUnitLabel(CUnitList(type), 1); }

CStr WithUnits(const TFormattedNumeric<double>& value)
{
    CStr text;
    value.FormatWithUnits(text, 0);
    return text;
}

CStr EditText(const TFormattedNumeric<double>& value)
{
    CStr text;
    value.FormatForEdit(text);
    return text;
}

CStr UnitsOf(const TFormattedNumeric<double>& value)
{
    CStr text;
    value.GetUnitsText(text);
    return text;
}

CStr Printf(const char16_t* pattern, double value, const CStr& text)
{
    return FormatToStr(MakeFormat(CStr(pattern)) % value % text);
}

} // namespace

CReportDataItemBase* CSummaryReportType::PrintReport(int /*nSubReport*/, CReportModel& model, CReportTypeData& page,
                                                     GADList& dataSets, CReportDataItemBase* pAfter)
{
    return PrintPage(model, page, dataSets, pAfter);
}

CReportDataItemBase* CSummaryReportType::PrintPage(CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                                   CReportDataItemBase* pAfter)
{
    GAD* pFirst = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    IReportSample* pSample = pFirst != nullptr ? pFirst->GetSample() : nullptr;
    CReportOptionsBase* pOptions = pSample != nullptr ? pSample->GetReportOptions() : nullptr;
    auto find = [&](WORD nCode) {
        return pOptions != nullptr ? dynamic_cast<CReportType*>(pOptions->GetReportList().FindByCode(nCode))
                                   : nullptr;
    };
    auto* pBET = dynamic_cast<CBETReportType*>(find(RC_BET));
    auto* pLangmuir = dynamic_cast<CLangmuirReportType*>(find(RC_LANGMUIR));
    auto* pTPlot = dynamic_cast<CTPlotReportType*>(find(RC_TPLOT));
    auto* pBJHA = dynamic_cast<CBJHBaseReportType*>(find(RC_BJH_ADS));
    auto* pBJHD = dynamic_cast<CBJHBaseReportType*>(find(RC_BJH_DES));
    auto* pDHA = dynamic_cast<CBJHBaseReportType*>(find(RC_DH_ADS));
    auto* pDHD = dynamic_cast<CBJHBaseReportType*>(find(RC_DH_DES));
    auto* pDubinin = dynamic_cast<CDubininReportType*>(find(RC_DUBININ));
    auto* pFreundlich = dynamic_cast<CFreundlichReportType*>(find(RC_FREUNDLICH));
    auto* pTemkin = dynamic_cast<CTemkinReportType*>(find(RC_TEMKIN));
    auto* pAlphaS = dynamic_cast<CAlphaSReportType*>(find(RC_ALPHA_S));
    auto* pDFTPore = dynamic_cast<CDFTReportType*>(find(RC_DFT_PORE_SIZE));
    auto* pDFTEnergy = dynamic_cast<CDFTReportType*>(find(RC_DFT_SURFACE_ENERGY));
    auto* pHK = dynamic_cast<CHKReportType*>(find(RC_HK));
    auto* pMP = dynamic_cast<CMPMethodReportType*>(find(RC_MP));
    auto* pDFTDual = dynamic_cast<CDFTReportType*>(find(RC_DFT_DUAL_MODEL));

    CQuietTypes quiet;
    for (CReportType* p : std::initializer_list<CReportType*>{pBET, pLangmuir, pTPlot, pBJHA, pBJHD, pDHA, pDHD,
                                                              pDubinin, pFreundlich, pTemkin, pAlphaS, pDFTPore,
                                                              pDFTEnergy, pHK, pMP, pDFTDual})
        quiet.Add(p);

    auto calculates = [&](CReportType* p) { return p != nullptr && p->Calculate(dataSets) != 0; };
    const CStr V = [] {
        CStr text = UnitText(BJHPoreDim_T::Instance());
        text.MakeLower();
        return text;
    }();

    if (m_wSinglePointArea != 0 && pBET != nullptr && pFirst != nullptr)
        CalcSinglePointArea(*pFirst);
    const bool SPA = pBET != nullptr && m_wSinglePointArea != 0 && m_bSinglePointArea != 0;
    const bool BET = calculates(pBET) && m_wBETArea != 0;
    const bool LANG = calculates(pLangmuir) && m_wLangmuirArea != 0;
    NoteAreaSources(pBET, pLangmuir);
    const bool bTPlot = calculates(pTPlot);
    const bool TMA = bTPlot && m_wTPlotMicroporeArea != 0;
    const bool TEA = bTPlot && m_wTPlotExternalArea != 0;
    const bool BJA = calculates(pBJHA) && m_wBJHAdsArea != 0;
    const bool BJD = calculates(pBJHD) && m_wBJHDesArea != 0;
    const bool DHA = calculates(pDHA) && m_wDHAdsArea != 0;
    const bool DHD = calculates(pDHD) && m_wDHDesArea != 0;
    CalcSinglePointVolumes(dataSets, pOptions);
    const bool VA = m_wAdsTotalVolume != 0 && m_aFound[0] != 0;
    const bool VD = m_wDesTotalVolume != 0 && m_aFound[1] != 0;
    const bool TMV = pTPlot != nullptr && m_wTPlotMicroporeVolume != 0 && calculates(pTPlot);
    const bool BVA = calculates(pBJHA) && m_wBJHAdsVolume != 0;
    const bool BVD = calculates(pBJHD) && m_wBJHDesVolume != 0;
    const bool DVA = calculates(pDHA) && m_wDHAdsVolume != 0;
    const bool DVD = calculates(pDHD) && m_wDHDesVolume != 0;
    const bool bWidths = m_wAverageWidth != 0 && CalcAveragePoreWidths(dataSets, pOptions, pBET, pLangmuir);
    const bool AWA = bWidths && m_aAverageValid[0] != 0 && VA;
    const bool AWD = bWidths && m_aAverageValid[1] != 0 && VD;
    const bool BWA = calculates(pBJHA) && m_wBJHAdsWidth != 0;
    const bool BWD = calculates(pBJHD) && m_wBJHDesWidth != 0;
    const bool DWA = calculates(pDHA) && m_wDHAdsWidth != 0;
    const bool DWD = calculates(pDHD) && m_wDHDesWidth != 0;

    DWORD nItem = static_cast<DWORD>(RC_SUMMARY) << 16;
    CReportDataItemBase* pLast = pAfter;
    {
        CReportParamTable heading(&page, pLast, CStr(IDS_HEADING), kSummaryTableLeft, kSummaryTableRight, model);
        pLast = &heading.GetTableData();
        nItem += 10;
    }
    bool bAny = false;
    auto section = [&](UINT nTitle, auto&& fill) {
        CReportParamTable table(&page, pLast, CStr(nTitle), kSummaryTableLeft, kSummaryTableRight, model);
        fill(table);
        pLast = &table.GetTableData();
        nItem += 10;
        bAny = true;
    };
    auto valueRow = [](CReportParamTable& t, UINT nLabel, const TFormattedNumeric<double>& value) {
        t.AddValueRow(nLabel, value);
        t.AddBlankRow();
    };
    auto textRow = [](CReportParamTable& t, const CStr& label, const CStr& value) {
        t.AddRow(label, value);
        t.AddBlankRow();
    };
    const CStr smallLength = UnitText(SmallLength_T::Instance());
    auto rangeLabel = [&](CBJHBaseReportType& type, bool bOwnUnits) {
        DPoreSize low(type.GetLowerPoreLimit());
        DPoreSize high(type.GetUpperPoreLimit());
        const CStr lowUnit = bOwnUnits ? UnitsOf(low) : smallLength;
        const CStr highUnit = bOwnUnits ? UnitsOf(high) : smallLength;
        return FormatToStr(MakeFormatFromId(7507) % EditText(low) % lowUnit % EditText(high) % highUnit % V);
    };
    auto areaBlock = [&](CReportParamTable& t, UINT nTitle, CBJHBaseReportType& type, bool bPrintf, bool bOwnUnits) {
        t.AddRow(CStr(nTitle), CStr(u" "));
        DSurfaceArea area(type.GetCumulativeAreaValue());
        const CStr value =
            bPrintf ? Printf(u"%.3f %s", area.GetDisplayValue(), UnitsOf(area)) : WithUnits(area);
        textRow(t, rangeLabel(type, bOwnUnits), value);
    };
    auto volumeBlock = [&](CReportParamTable& t, UINT nTitle, CBJHBaseReportType& type, bool bOwnUnits) {
        t.AddRow(CStr(nTitle), CStr(u" "));
        textRow(t, rangeLabel(type, bOwnUnits), WithUnits(DPoreVolume(type.GetCumulativeVolumeValue())));
    };

    // Surface area.
    double dMicroArea = 0.0;
    if (TMA)
        dMicroArea = pTPlot->GetResult(0).dMicroArea;
    if (SPA || BET || LANG || TMA || TEA || BJA || BJD || DHA || DHD) {
        section(7650, [&](CReportParamTable& t) {
            if (SPA) {
                CStr pressure;
                DPressureRel(m_dSinglePointUsed).FormatForEdit(pressure);
                textRow(t,
                        FormatToStr(MakeFormatFromId(7500) % UnitText(GasRelativePressure_T::Instance()) % pressure),
                        WithUnits(DSurfaceArea(m_dSinglePointArea)));
            }
            if (BET)
                valueRow(t, 7501, DSurfaceArea(pBET->GetSurfaceArea(dataSets, 0)));
            if (LANG)
                valueRow(t, 7502, pLangmuir->GetSurfaceArea());
            if (TMA && dMicroArea >= 0.0)
                valueRow(t, 7503, DSurfaceArea(dMicroArea));
            if (TEA)
                valueRow(t, 7504, DSurfaceArea(pTPlot->GetResult(0).dExternalArea));
            if (BJA)
                areaBlock(t, 7505, *pBJHA, true, false);
            if (BJD)
                areaBlock(t, 7506, *pBJHD, false, false);
            if (DHA)
                areaBlock(t, 7508, *pDHA, true, true);
            if (DHD)
                areaBlock(t, 7509, *pDHD, false, true);
        });
    }

    // Pore volume.
    if (VA || VD || TMV || BVA || BVD || DVA || DVD) {
        section(7651, [&](CReportParamTable& t) {
            const CStr relative = UnitText(GasRelativePressure_T::Instance());
            for (int i = 0; i < 2; ++i) {
                if (i == 0 ? !VA : !VD)
                    continue;
                t.AddRow(CStr(static_cast<UINT>(i == 0 ? 7510 : 7511)), CStr(u" "));
                DPoreSize width(m_aWidth[i]);
                CStr pressure;
                DPressureRel(i == 0 ? m_dAdsTotalVolumePressure : m_dDesTotalVolumePressure).FormatForEdit(pressure);
                textRow(t,
                        FormatToStr(MakeFormatFromId(7512) % EditText(width) % UnitsOf(width) % V % relative %
                                    pressure),
                        WithUnits(DPoreVolume(m_aVolume[i])));
            }
            if (TMV)
                valueRow(t, 7516, DPoreVolume(pTPlot->GetResult(0).dMicroVolume));
            if (BVA)
                volumeBlock(t, 7517, *pBJHA, false);
            if (BVD)
                volumeBlock(t, 7518, *pBJHD, false);
            if (DVA)
                volumeBlock(t, 7519, *pDHA, true);
            if (DVD)
                volumeBlock(t, 7520, *pDHD, true);
        });
    }

    // Pore size.
    if (AWA || AWD || BWA || BWD || DWA || DWD) {
        section(7652, [&](CReportParamTable& t) {
            const CStr W(static_cast<UINT>(CBaseUnits::Instance().GetActiveUnit(BJHPoreDim_T::Instance()) == 30
                                               ? 7524
                                               : 7523));
            if (AWA)
                textRow(t, FormatToStr(MakeFormatFromId(7521) % m_strAreaSource), WithUnits(DLength(m_aAverage[0])));
            if (AWD)
                textRow(t, FormatToStr(MakeFormatFromId(7522) % m_strAreaSource), WithUnits(DLength(m_aAverage[1])));
            const std::array<std::pair<bool, std::pair<UINT, CBJHBaseReportType*>>, 4> rows{{
                {BWA, {7530, pBJHA}}, {BWD, {7531, pBJHD}}, {DWA, {7538, pDHA}}, {DWD, {7539, pDHD}}}};
            for (const auto& [bOn, row] : rows) {
                if (bOn)
                    textRow(t, FormatToStr(MakeFormatFromId(row.first) % V % W),
                            WithUnits(DPoreSize(row.second->GetAverageWidthValue())));
            }
        });
    }

    // Freundlich.
    if (m_wFreundlich != 0 && calculates(pFreundlich)) {
        section(7653, [&](CReportParamTable& t) {
            DVolumeAds k(pFreundlich->GetConstantValue());
            textRow(t, CStr(9136),
                    FormatToStr(MakeFormat(CStr(u"%s %s %.4f %s")) % EditText(k) % CStr(IDS_PLUS_MINUS) %
                                pFreundlich->GetConstantError() % UnitsOf(k)));
            textRow(t, CStr(9134),
                    FormatToStr(MakeFormat(CStr(u"%0.4f %s %0.4f")) % pFreundlich->GetExponent() %
                                CStr(IDS_PLUS_MINUS) % pFreundlich->GetExponentError()));
        });
    }

    // Temkin.
    if (m_wTemkin != 0 && calculates(pTemkin)) {
        section(7654, [&](CReportParamTable& t) {
            textRow(t, CStr(9164),
                    FormatToStr(MakeFormat(CStr(u"%0.6f %s %0.6f %s")) % pTemkin->GetHeatOfAdsorption() %
                                CStr(IDS_PLUS_MINUS) % pTemkin->GetHeatOfAdsorptionError() %
                                FormatToStr(MakeFormatFromId(9165) % UnitText(GasAmountAdsorbed_T::Instance()))));
            textRow(t, CStr(9171),
                    FormatToStr(MakeFormat(CStr(u"%0.4f %s %0.4f %s")) % pTemkin->GetBindingConstant() %
                                CStr(IDS_PLUS_MINUS) % pTemkin->GetBindingConstantError() %
                                UnitsOf(DPressureAbs(0.0))));
        });
    }

    // Alpha-s.
    if (m_wAlphaS != 0 && calculates(pAlphaS)) {
        section(7655, [&](CReportParamTable& t) {
            if (pAlphaS->ReferenceArea().GetValue() > 0.0) {
                DSurfaceArea0 area(0.0);
                textRow(t, CStr(23244), pAlphaS->ComputeSurfaceArea(area) ? WithUnits(area) : CStr(23247));
            }
            const double factor = pFirst != nullptr ? pFirst->GetProperty(GAD::PROP_DENSITY_CONVERSION) : 0.0;
            valueRow(t, 23245, DPoreVolume(pAlphaS->GetLineFit().m_dIntercept * factor));
        });
    }

    // DFT blocks.
    for (const auto& [bWord, pDFT] : std::array<std::pair<bool, CDFTReportType*>, 3>{
             {{m_wDFTPoreSize != 0, pDFTPore}, {m_wDFTSurfaceEnergy != 0, pDFTEnergy},
              {m_wDFTDualModel != 0, pDFTDual}}}) {
        if (!bWord || !calculates(pDFT) || !pDFT->HasPrimaryResult())
            continue;
        nItem += 10;
        if (CReportDataItemBase* pBlock = pDFT->AddSummaryBlock(page, model, pLast))
            pLast = pBlock;
        bAny = true;
    }

    // Nanoparticle size.
    if (m_wNanoparticleSize != 0 && calculates(pBET)) {
        section(7566, [&](CReportParamTable& t) {
            valueRow(t, 7624,
                     DNanoparticleSize(MakeNanoparticleSize(pBET->GetSurfaceArea(dataSets, 0),
                                                            GetSampleDensity(dataSets))));
        });
    }

    // Horvath-Kawazoe.
    if ((m_wHKPoreVolume != 0 || m_wHKPoreWidth != 0) && calculates(pHK)) {
        section(7656, [&](CReportParamTable& t) {
            if (m_wHKPoreVolume != 0) {
                CStr pressure;
                DPressureRel(pHK->GetResultPressureValue()).FormatForEdit(pressure);
                textRow(t,
                        FormatToStr(MakeFormatFromId(7532) % UnitText(GasRelativePressure_T::Instance()) % pressure),
                        WithUnits(DPoreVolume(pHK->GetResultVolumeValue())));
            }
            if (m_wHKPoreWidth != 0)
                valueRow(t, 7533, DPoreWidth3(pHK->GetResultWidthValue()));
        });
    }

    // Dubinin.
    if ((m_wDRArea != 0 || m_wDRVolume != 0 || m_wDAArea != 0 || m_wDAVolume != 0) && calculates(pDubinin)) {
        if (pDubinin->GetOutputWord(1) != 0 && (m_wDRArea != 0 || m_wDRVolume != 0)) {
            section(7657, [&](CReportParamTable& t) {
                if (m_wDRArea != 0)
                    valueRow(t, 7534, DSurfaceArea(pDubinin->GetRadushkevichAreaValue()));
                if (m_wDRVolume != 0)
                    valueRow(t, 7535, DMonolayerCapacity(pDubinin->GetRadushkevichVolumeValue()));
            });
        }
        if (pDubinin->GetOutputWord(0) != 0 && (m_wDAArea != 0 || m_wDAVolume != 0)) {
            section(7660, [&](CReportParamTable& t) {
                if (m_wDAArea != 0)
                    valueRow(t, 7534, DSurfaceArea(pDubinin->GetAstakhovAreaValue()));
                if (m_wDAVolume != 0)
                    valueRow(t, 7536, DPoreVolume(pDubinin->GetAstakhovVolumeValue()));
            });
        }
    }

    // MP.
    if ((m_wMPArea != 0 || m_wMPVolume != 0 || m_wMPHydraulicRadius != 0) && calculates(pMP)) {
        section(7661, [&](CReportParamTable& t) {
            const DLength first = pMP->GetSmallestThickness();
            const DLength last = pMP->GetLargestThickness();
            const CStr range =
                FormatToStr(MakeFormatFromId(7541) % EditText(first) % UnitsOf(first) % EditText(last) % UnitsOf(last));
            if (m_wMPArea != 0) {
                t.AddRow(CStr(7537), CStr(u" "));
                textRow(t, range, WithUnits(pMP->GetTotalSurfaceArea()));
            }
            if (m_wMPVolume != 0) {
                const DPoreVolume volume = pMP->GetTotalPoreVolume();
                t.AddRow(CStr(7540), CStr(u" "));
                textRow(t, range, Printf(u"%.4f %s", volume.GetDisplayValue(), UnitsOf(volume)));
            }
            if (m_wMPHydraulicRadius != 0)
                valueRow(t, 7542, pMP->GetMeanHydraulicRadius());
        });
    }

    // Pass/fail checks.
    bool bChecks = false;
    for (const CSummaryPassFail& record : m_PassFail)
        bChecks = bChecks || record.m_wEnabled != 0;
    if (bChecks) {
        nItem += 10;
        CReportParamTable table(&page, pLast, CStr(IDS_PASS_FAIL), kSummaryTableLeft, kSummaryTableRight, model);
        for (const CSummaryPassFail& record : m_PassFail) {
            if (record.m_wEnabled == 0)
                continue;
            CStr label;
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
    (void)nItem;
    return pLast;
}

// ---- settings tables -------------------------------------------------------------------------------------

CReportDataItemBase* CSummaryReportType::PrintOptions(CReportTypeData& page, CReportModel& model,
                                                      CReportDataItemBase* pAfter, bool bShow)
{
    CReportDataItemBase* pLast = pAfter;
    auto table = [&](UINT nTitle, auto&& fill) {
        CReportParamTable t(bShow, &page, pLast, CStr(nTitle), kSummaryTableLeft, kSummaryTableRight, model);
        fill(t);
        pLast = &t.GetTableData();
    };
    auto yesNo = [](CReportParamTable& t, UINT nLabel, WORD w) { t.AddResRow(nLabel, w != 0 ? IDS_YES : IDS_NO); };
    const CStr relative = UnitText(GasRelativePressure_T::Instance());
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
    table(IDS_PASS_FAIL, [&](CReportParamTable& t) {
        for (int i = 0; i < kPassFailCount; ++i) {
            const CSummaryPassFail& record = m_PassFail[static_cast<std::size_t>(i)];
            const CStr label = FormatToStr(MakeFormat(CStr(u"%s %d:")) % CStr(IDS_PASS_FAIL) % (i + 1));
            t.AddRow(label, record.m_wEnabled != 0 ? record.GetLabel() : CStr(IDS_NO));
            if (record.m_wEnabled == 0)
                continue;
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
    GAD* pFirst = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    IReportSample* pSample = pFirst != nullptr ? pFirst->GetSample() : nullptr;
    CalcSinglePointVolumes(dataSets, pSample != nullptr ? pSample->GetReportOptions() : nullptr);
    CStr dimension = UnitText(BJHPoreDim_T::Instance());
    dimension.MakeLower();
    for (int i = 0; i < 2; ++i) {
        const double x = GetItemPressure(i);
        const bool bMissing = !IsPressureItemOn(i) || x <= 0.0 || m_aFound[static_cast<std::size_t>(i)] == 0;
        table.AddRow(CStr(static_cast<UINT>(i == 0 ? 7643 : 7647)), CStr(u" "));
        table.AddRow(CStr(7644), bMissing ? CStr(u"---") : WithUnits(DPoreVolume(m_aVolume[static_cast<std::size_t>(i)])));
        CStr pressure;
        if (bMissing)
            pressure = CStr(IDS_NOT_FOUND);
        else
            DPressureRel(x).FormatForEdit(pressure);
        table.AddRow(CStr(7645), pressure);
        table.AddRow(FormatToStr(MakeFormatFromId(7646) % dimension),
                     bMissing ? CStr(u"---") : WithUnits(DPoreSize(m_aWidth[static_cast<std::size_t>(i)])));
        table.AddBlankRow();
    }
    const bool bValid = m_wSinglePointArea != 0 && pFirst != nullptr && CalcSinglePointArea(*pFirst);
    table.AddRow(CStr(7633), bValid ? WithUnits(DSurfaceArea(m_dSinglePointArea)) : CStr(u"---"));
    CStr pressure;
    if (bValid)
        DPressureRel(m_dSinglePointUsed).FormatForEdit(pressure);
    else
        pressure = CStr(IDS_NOT_FOUND);
    table.AddRow(CStr(7645), pressure);
}
