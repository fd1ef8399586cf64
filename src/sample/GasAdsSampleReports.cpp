// The report side of the gas-adsorption sample: interactive entries, report
// runs, printed items, summary controls, imported files and the reference
// curve.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "platform/AtomicFile.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportType.h"
#include "reports/model/ExportOpts.h"
#include "reports/model/PointInterpolator.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "sample/DegasCond.h"
#include "sample/GasAdsReportGen.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/SampleLog.h"
#include "sample/SampleReportServices.h"
#include "sample/SampleReports.h"
#include "sample/SampleTube.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileSubsystem.h"
#include "storage/ReportDest.h"

namespace {

// Layout of the validation report's option tables (hundredths of an inch).
constexpr SReportRect kOptionsTableRect{75, 0, 775, 50};
constexpr SReportRect kNothingValidatedRect{75, 0, 775, 25};
constexpr std::int32_t kItemGap = 6;
constexpr int kValidatedCodes = 25;

// Places an item below its predecessor. A null predecessor means the item is the first of its
// chain, and its links are reset instead.
void LinkBelow(CReportDataItemBase& item, CReportDataItemBase* pAfter)
{
    if (pAfter != nullptr)
        item.LinkTo(pAfter, kItemGap);
    else
        item.ResetLinks();
}

// The report type whose interactive editors hold entry n, and n within them.
CReportType* FindInteractiveType(const CReportListBase& list, int nEntry, int& nSub)
{
    // Entries are numbered through all report types, and `total` counts those of the types already
    // passed. With types of 2, 0 and 3 editors, entry 3 passes the first two (3 is not below 2)
    // and matches the third (3 < 5) with nSub = 1. Entry 5 matches nothing: the result is null and
    // nSub is left as it was.
    int total = 0;
    for (WORD i = 0; i < list.GetCount(); ++i) {
        auto* pType = dynamic_cast<CReportType*>(list.GetAt(i));
        if (pType == nullptr)
            continue;
        const int count = pType->GetInteractiveCount();
        if (nEntry < total + count) {
            nSub = nEntry - total;
            return pType;
        }
        total += count;
    }
    return nullptr;
}

// The key is asked anew on each call. An entry number means something different in the two modes,
// so a number obtained under one setting must not be used under the other.
bool InteractiveEntriesFixed() { return IsOptionKeyOn(kOptionKeyInteractiveEntries); }

// A number in the "C" locale with `digits` significant digits (as "%.*g").
std::string GeneralNumber(double value, int digits)
{
    // At most 9 digits are asked for here; with sign, point, leading zeros and exponent they stay
    // far below 64 characters, so the result's error code needs no test.
    char buffer[64];
    // std::to_chars ignores the locale, so the decimal separator is a point on every system.
    // Trailing zeros are dropped as by "%g": with 4 digits 0.123456 gives "0.1235" and 1.0 gives
    // "1".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return std::string(buffer, result.ptr);
}

bool StatusHasData(WORD status)
{
    return status == CSampleBase::STATUS_COMPLETE || status == CSampleBase::STATUS_RUNNING ||
           status == CSampleBase::STATUS_ENTERED;
}

} // namespace

// ---- interactive entries --------------------------------------------------------------------------

int CGasAdsSample::GetInteractiveReportCount()
{
    return InteractiveEntriesFixed() ? 2 : GetReportEditorCount();
}

CStr CGasAdsSample::GetInteractiveReportTitle(int nEntry)
{
    if (InteractiveEntriesFixed())
        return nEntry == 0 ? CStr(NSampleReports::IDS_ISOTHERM_REPORTS)
                           : CStr(NSampleReports::kInteractiveReportsTitle);
    return GetReportEditorTitle(nEntry);
}

int CGasAdsSample::OpenInteractiveReport(CWnd* pParent, int nEntry)
{
    if (!InteractiveEntriesFixed())
        return OpenReportEditor(pParent, nEntry);
    // The form needs the isotherm type, so without it the services are not called and the result
    // is 0. Entry numbers other than 0 and 1 also give 0.
    if (nEntry == 1)
        return HasIsothermType() && GetSampleReportServices().OpenInteractiveForm(pParent, *this) ? 1 : 0;
    // The first entry opens the first type's first editor.
    return nEntry == 0 ? OpenReportEditor(pParent, 0) : 0;
}

int CGasAdsSample::GetReportEditorCount() const
{
    if (!m_pReportOptions)
        return 0;
    // Must walk the list just as FindInteractiveType does, with the same cast and the same order.
    // Then every number from 0 to the count minus 1 leads to an editor.
    int total = 0;
    const CReportListBase& list = m_pReportOptions->GetReportList();
    for (WORD i = 0; i < list.GetCount(); ++i) {
        if (const auto* pType = dynamic_cast<const CReportType*>(list.GetAt(i)))
            total += pType->GetInteractiveCount();
    }
    return total;
}

CStr CGasAdsSample::GetReportEditorTitle(int nEntry) const
{
    if (!m_pReportOptions)
        return CStr();
    int sub = 0;
    const CReportType* pType = FindInteractiveType(m_pReportOptions->GetReportList(), nEntry, sub);
    // `sub` has a meaning only when a type was found; a number past the last entry gives an empty
    // title.
    return pType != nullptr ? pType->GetInteractiveTitle(sub) : CStr();
}

int CGasAdsSample::OpenReportEditor(CWnd* pParent, int nEntry)
{
    // This test also covers m_pReportOptions, which HasIsothermType checks first; the dereference
    // below relies on it.
    if (!HasIsothermType())
        return 0;
    const CReportListBase& list = m_pReportOptions->GetReportList();
    // The isotherm type is handed to every editor, whichever type the entry belongs to, which is
    // why no editor opens without it.
    auto* pIsotherm = dynamic_cast<CReportType*>(list.FindByCode(RC_ISOTHERM));
    int sub = 0;
    CReportType* pType = FindInteractiveType(list, nEntry, sub);
    if (pType == nullptr)
        return 0;
    // Built without a report model, unlike in RunReports. It lives on this stack frame, so the
    // editor may use it only until EditInteractive returns.
    CGasAdsReportGen dataSets(this, nullptr);
    return pType->EditInteractive(pParent, pIsotherm, &dataSets, sub) ? 1 : 0;
}

bool CGasAdsSample::HasIsothermType() const
{
    // A code missing from the list and an entry of another class both end as null here, and both
    // count as "no isotherm type".
    return m_pReportOptions &&
           dynamic_cast<const CReportType*>(m_pReportOptions->GetReportList().FindByCode(RC_ISOTHERM)) != nullptr;
}

int CGasAdsSample::GetExtraEditorCount() { return GetInteractiveReportCount(); }

CStr CGasAdsSample::GetExtraEditorName(int index) { return GetInteractiveReportTitle(index); }

CZVIEditor* CGasAdsSample::OpenExtraEditor(CContainer* pContainer, int index)
{
    return GetSampleReportServices().OpenInteractiveEntry(pContainer, *this, index);
}

// ---- imported files ----------------------------------------------------------------------------------

WORD CGasAdsSample::OnAttached()
{
    RegisterImportTypes();
    return CSampleBase::OnAttached();
}

// OpenRelatedFile walks the types registered here. A new type also needs its own branch there;
// without one, a matching file would return 1 with nothing done.
void CGasAdsSample::RegisterImportTypes()
{
    AddRelatedFileType({NSampleReports::IMPORT_THICKNESS, CStr(NSampleReports::kThicknessMask)});
    AddRelatedFileType({NSampleReports::IMPORT_REFERENCE, CStr(NSampleReports::kReferenceMask)});
}

WORD CGasAdsSample::OpenRelatedFile(const CFileSpec& spec)
{
    for (const SObjectTag& type : GetRelatedFileTypes()) {
        if (!spec.HasExtensionOf(type.name))
            continue;
        // The curve comes from the sample in the active window, which need not be this one. The
        // cast alone would accept a derived class too; the code test keeps out an object that
        // reports another data id.
        auto* pActive = dynamic_cast<CGasAdsSample*>(GetSampleReportServices().GetActiveObject());
        if (pActive == nullptr || pActive->GetCode() != kDataId)
            return 1;
        if (type.nCode == NSampleReports::IMPORT_THICKNESS)
            (void)GetSampleReportServices().ExportThicknessCurve(nullptr, spec);
        else if (type.nCode == NSampleReports::IMPORT_REFERENCE)
            (void)pActive->ExportReferenceCurve(spec);
        return 1;
    }
    return 1;
}

bool CGasAdsSample::ExportReferenceCurve(const CFileSpec& spec)
{
    // Missing collected data counts as zero points, so both cases end in the same message, before
    // a data set is built.
    const int count = m_pCollected ? m_pCollected->GetPointCount() : 0;
    if (count == 0) {
        LogPostError(FormatToStr(MakeFormatFromId(NSampleReports::IDS_NO_COLLECTED_DATA) % spec.GetPath()));
        return false;
    }
    std::vector<CZVPoint> points;
    {
        // The data set is needed only for this block. The values are copied into `points`, so it
        // can be destroyed before the interpolation starts.
        GAD dataSet(this);
        PrepareDataSet(dataSet);
        const CPressureTable& rows = dataSet.GetPoints();
        // Two limits, because the prepared table may differ in length from the collected points:
        // the shorter of the two ends the loop.
        for (WORD r = 0; r < count && r < rows.GetCount(); ++r) {
            const CPressureData& row = rows.GetRow(r);
            // A point the analysis could not compute has no quantity.
            if (!std::isnan(row.GetValue(3)))
                points.emplace_back(row.GetValue(1), row.GetValue(3));
        }
    }
    CPointInterpolator interpolator;
    const double reference =
        interpolator.Build(points, points.size(), 0) ? interpolator.Evaluate(0.4) : 0.0;
    if (!(std::isfinite(reference) && reference != 0.0)) {
        LogPostError(FormatToStr(MakeFormatFromId(NSampleReports::IDS_NO_REFERENCE_QUANTITY) % spec.GetPath()));
        return false;
    }
    std::string text;
    // Each quantity is scaled by the one at relative pressure 0.4. With a reference of 40, the
    // point (0.5, 50) becomes "0.5", a tab and "1.25".
    for (const CZVPoint& point : points)
        text += GeneralNumber(point.x, 9) + "\t" + GeneralNumber(point.y / reference, 4) + "\r\n";
    // The text is complete before the file is touched, so the early returns above leave an
    // existing file alone. A result other than 0 means failure and posts its own message.
    if (platform::WriteFileAtomically(spec.GetPath().ToUtf8(), text) != 0) {
        LogPostError(FormatToStr(MakeFormatFromId(NSampleReports::IDS_NOT_WRITTEN) % spec.GetPath()));
        return false;
    }
    return true;
}

// ---- reports -------------------------------------------------------------------------------------------

void CGasAdsSample::RunReports(CReportModel& model)
{
    // The run happens within the lifetime of this object: its constructor receives the model to
    // fill, and nothing else is called on it. The variable looks unused but must stay.
    CGasAdsReportGen run(this, &model);
}

bool CGasAdsSample::IsReportable()
{
    // The base's conditions come first; the null test must precede the counts below, which
    // dereference the collected data.
    if (!CSampleBase::IsReportable() || !m_pCollected)
        return false;
    return m_pCollected->GetPointCount() >= 1 && m_pCollected->GetRowCount() >= 1;
}

bool CGasAdsSample::ChooseReports()
{
    return m_pReportOptions && m_pReportOptions->ChooseReports() != 0;
}

int CGasAdsSample::CountSelectedReports()
{
    return m_pReportOptions ? m_pReportOptions->CountSelectedAvailable() : 0;
}

void CGasAdsSample::ReportCollectedData(const CReportDest& dest)
{
    const CFileSpec spec = GetFileSpec();
    const CStr title = CStr(NSampleReports::IDS_COLLECTED_TITLE) + CStr(u" ") + spec.GetFileName();
    CReportModel model;
    CReportTypeData& page = model.AddPage(title);
    // When a part is missing this adds nothing, and the page goes out with its title alone.
    AddCollectedDataItems(page, model);
    (void)GetSampleReportServices().OutputReportModel(nullptr, model, dest, spec);
}

CReportDataItemBase* CGasAdsSample::AddCollectedDataItems(CReportTypeData& page, CReportModel& model)
{
    // Starts from the default options and sets six of them explicitly, so AddExportItems prints
    // the collected data with its caption but neither the parameter parts nor the log.
    CExportOpts options;
    options.Set(CExportOpts::kParameterParts, 0);
    options.Set(CExportOpts::kPassOn, 0);
    options.Set(CExportOpts::kCollectedData1, 1);
    options.Set(CExportOpts::kCollectedData2, 1);
    options.Set(CExportOpts::kCaptions, 1);
    options.Set(CExportOpts::kSampleLog, 0);
    return AddExportItems(&page, &model, &options, nullptr);
}

// ---- printed items -------------------------------------------------------------------------------------

CReportDataItemBase* CGasAdsSample::AddExportItems(CReportTypeData* page, CReportModel* model,
                                                   const CExportOpts* options, CReportDataItemBase* after)
{
    // Returning `after` unchanged lets a caller go on linking as if this sample had not been
    // asked. HasAllParts also covers the parts dereferenced below without a test of their own.
    if (page == nullptr || model == nullptr || !HasAllParts())
        return after;
    const CExportOpts defaults;
    // A reference, not a copy: `defaults` has to stay in scope for as long as `opts` is used.
    const CExportOpts& opts = options != nullptr ? *options : defaults;
    const bool bCaptions = opts.Captions() != 0;
    CReportDataItemBase* pLast = after;
    // A caption becomes the new last item, so the section that follows hangs below it. With
    // captions off, pLast is unchanged and the section links straight to the one before. The order
    // of the calls below is therefore the order on the page.
    auto caption = [&](UINT id) {
        if (bCaptions)
            pLast = AddSectionCaption(*page, pLast, id);
    };
    if (opts.ParameterParts() != 0) {
        caption(NSampleReports::IDS_SAMPLE_INFORMATION);
        pLast = m_pSmpInfo->AddSummaryTable(*model, *page, pLast, opts.ShowLabels());
        if (m_pTube) {
            caption(NSampleReports::IDS_SAMPLE_TUBE);
            pLast = m_pTube->AddExportItems(page, model, &opts, pLast);
        }
        if (m_pDegas) {
            caption(NSampleReports::IDS_DEGAS_CONDITIONS);
            pLast = m_pDegas->AddExportItems(page, model, &opts, pLast);
        }
        caption(NSampleReports::IDS_ANALYSIS_CONDITIONS);
        pLast = m_pAnalysisCond->AddSummaryItems(*model, *page, &opts, pLast, GetSampleType() == 0);
        if (m_pAdsorptive != nullptr) {
            caption(NSampleReports::IDS_ADSORPTIVE);
            pLast = m_pAdsorptive->AddExportItems(page, model, &opts, pLast);
        }
        caption(NSampleReports::IDS_REPORT_OPTIONS);
        pLast = m_pReportOptions->AddExportItems(page, model, &opts, pLast);
    }
    // Either collected-data flag is enough to enter; the options are passed on, so PrintSummary
    // can still tell the two apart. At other statuses the section is left out together with its
    // caption.
    if (StatusHasData(GetStatus()) && (opts.CollectedData1() != 0 || opts.CollectedData2() != 0)) {
        // A sample type of 0 is captioned as collected data, any other type as entered data. The
        // conditions above receive the same distinction as their last argument.
        caption(GetSampleType() != 0 ? NSampleReports::IDS_ENTERED_DATA : NSampleReports::IDS_COLLECTED_DATA);
        pLast = m_pCollected->PrintSummary(*model, *page, &opts, pLast);
    }
    if (opts.SampleLog() != 0) {
        caption(NSampleReports::IDS_SAMPLE_LOG);
        pLast = m_pSampleLog->BuildReportTable(*page, *model, pLast);
    }
    return pLast;
}

CReportDataItemBase* CGasAdsSample::AddParameterItems(CReportTypeData& page, CReportModel& model,
                                                      CReportDataItemBase* pAfter)
{
    // The calls below dereference the tube, the degas conditions and the adsorptive directly; this
    // test is what permits it.
    if (!HasAllParts())
        return pAfter;
    // No section captions are added here, unlike in AddExportItems. The captions flag only travels
    // with the options to the parts that receive them.
    CExportOpts opts;
    opts.Set(CExportOpts::kCaptions, 1);
    opts.Set(CExportOpts::kParameterParts, 1);
    CReportDataItemBase* pLast = m_pSmpInfo->AddSummaryTable(model, page, pAfter, opts.ShowLabels());
    pLast = m_pTube->AddExportItems(&page, &model, &opts, pLast);
    pLast = m_pDegas->AddExportItems(&page, &model, &opts, pLast);
    pLast = m_pAnalysisCond->AddSummaryItems(model, page, &opts, pLast, GetSampleType() == 0);
    pLast = m_pAdsorptive->AddExportItems(&page, &model, &opts, pLast);
    // Both must hold: the capability is present and the report options use the correction.
    // Otherwise the adsorptive's last item is the one returned.
    if (LookUpCapability(GetPartMap(), NSampleReports::CAP_TRANSPIRATION) &&
        m_pReportOptions->UsesThermalTranspiration()) {
        CReportParamTable table(true, &page, pLast, CStr(NSampleReports::IDS_TRANSPIRATION_TITLE), 75, 775, model);
        table.AddTextRow(NSampleReports::IDS_TUBE_DIAMETER,
                         FormatToStr(MakeFormat(CStr(u"%0.2f %s")) % m_pReportOptions->GetTubeDiameter() %
                                     CStr(NSampleReports::IDS_MM)));
        // The table becomes the last item, so whatever the caller adds next is placed below it.
        pLast = &table.GetTableData();
    }
    return pLast;
}

CReportDataItemBase* CGasAdsSample::AddReportOptionItems(CReportTypeData& page, CReportModel& model,
                                                         CReportOptionsBase* pOptions, WORD nRequest,
                                                         CReportDataItemBase* pLink)
{
    // The title table is added before the options are looked at, so the result is never null:
    // without options or without a validation type, the caller gets this table to link to.
    CReportTableData& table = page.AddTableItem();
    table.SetTitleText(CStr(NSampleReports::IDS_VALIDATED_OPTIONS));
    table.SetRect(kOptionsTableRect, true);
    table.SetDisplayFlag0(false);
    table.SetDisplayFlag1(false);
    table.SetDisplayFlag2(false);
    LinkBelow(table, pLink);
    CReportDataItemBase* pLast = &table;
    if (pOptions == nullptr)
        return pLast;
    const CReportListBase& list = pOptions->GetReportList();
    const auto* pValidation = dynamic_cast<const CReportType*>(list.FindByCode(RC_VALIDATION));
    if (pValidation == nullptr)
        return pLast;
    bool bAny = false;
    for (int j = 0; j < kValidatedCodes; ++j) {
        // The loop covers the type codes 100 to 124; for j = 2 it asks for 102, the isotherm type.
        const WORD code = static_cast<WORD>(100 + j);
        if (pValidation->GetValidationSwitch(code) == 0)
            continue;
        // Set by the switch alone, before the type is looked up. A type that is switched on but
        // missing from the list, or has no options, prints nothing, yet it still suppresses the
        // "nothing validated" text.
        bAny = true;
        auto* pType = dynamic_cast<CReportType*>(list.FindByCode(code));
        if (pType != nullptr && pType->HasOptions())
            pLast = pType->PrintOptions(page, model, pLast, nRequest != 0);
    }
    if (!bAny) {
        CReportTextData& text = page.AddTextItem();
        text.SetCaptionText(CStr(NSampleReports::IDS_NOTHING_VALIDATED));
        text.SetRect(kNothingValidatedRect, true);
        text.SetLayoutMode();
        // No type has printed in this case, so pLast is still the title table and the text appears
        // directly below it.
        LinkBelow(text, pLast);
        pLast = &text;
    }
    return pLast;
}

// ---- summary controls ------------------------------------------------------------------------------------

void CGasAdsSample::SetUpSummaryControls(ISummaryForm& form)
{
    // With a part missing the form is left exactly as it is, neither filled nor hidden; the parts
    // are dereferenced below without further tests.
    if (!HasAllParts())
        return;
    if (LookUpCapability(GetPartMap(), NSampleReports::CAP_TUBE_SUMMARY)) {
        form.FillControl(NSampleReports::IDC_TUBE_SUMMARY, *m_pTube);
    } else {
        // The label is a control of its own and has to be hidden with the summary, or it would
        // stand beside an empty place.
        form.HideControl(NSampleReports::IDC_TUBE_SUMMARY);
        form.HideControl(NSampleReports::IDC_TUBE_LABEL);
    }
    const CFileSubsystem* pFiles = GetFileSubsystem();
    // No file subsystem is treated like the setting being off: the degas controls are hidden.
    if (pFiles != nullptr && pFiles->GetShowDegasConditions() != 0) {
        form.FillControl(NSampleReports::IDC_DEGAS_SUMMARY, *m_pDegas);
    } else {
        form.HideControl(NSampleReports::IDC_DEGAS_SUMMARY);
        form.HideControl(NSampleReports::IDC_DEGAS_LABEL);
    }
    form.FillControl(NSampleReports::IDC_CONDITIONS_SUMMARY, *m_pAnalysisCond);
    // Only this control is asked for first, so a form without it can still be set up.
    if (form.HasControl(NSampleReports::IDC_ADSORPTIVE_SUMMARY))
        form.FillControl(NSampleReports::IDC_ADSORPTIVE_SUMMARY, *m_pAdsorptive);
    form.FillControl(NSampleReports::IDC_OPTIONS_SUMMARY, *m_pReportOptions);
}
