/*
 * Produces the pages of a sample's selected reports in a report model, with all the work done in
 * the constructor. The sample's data set and those of its overlays are built first, then each
 * selected report type calculates, and only then are pages added. Problems met on the way are
 * collected as texts and printed on one page ahead of the reports, so whatever can add such a text
 * has to run before that page is made.
 */
#include "sample/GasAdsReportGen.h"

#include <exception>

#include "collecteddata/GasAdsCollectedData.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/VersionInfo.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportType.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/ReportHeaderData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "sample/GasAdsSample.h"
#include "sample/SampleHeaderBlock.h"
#include "sample/SampleReports.h"

namespace {

// Layout of the error table (hundredths of an inch).
constexpr std::int32_t kTableLeft = 75;
constexpr std::int32_t kTableRight = 775;
constexpr std::int32_t kTableBottom = 50;
constexpr std::int32_t kErrorColumnWidth = 500;

// An entry of the file system that may be read; a failure of the file
// system counts as missing.
bool FileExists(const CFileSpec& spec)
{
    try {
        return spec.Exists();
    } catch (const std::exception&) {
        return false;
    }
}

// Option key 0 marks a type that depends on no option; any other key must be switched on.
bool IsAvailable(const CReportTypeBase& type)
{
    return type.GetOptionKey() == 0 || IsOptionKeyOn(type.GetOptionKey());
}

// The program's name line of the page headers.
CStr ApplicationName()
{
    return CStr(u"Halden Version ") + CStr::FromUtf8(GetProgramVersionText());
}

void FillHeader(CReportDataItemBase& item, const CSampleHeaderBlock& block, const CReportOptionsBase* pOptions)
{
    // An item that is not a header is left alone. Without report options the header gets the
    // sample's block but no caption.
    auto* pHeader = dynamic_cast<CReportHeaderData*>(&item);
    if (pHeader == nullptr)
        return;
    block.Fill(*pHeader);
    if (pOptions != nullptr) {
        pHeader->SetFlag(pOptions->GetShowCaption() != 0 ? 1 : 0);
        pHeader->SetCaption(pOptions->GetCaption());
    }
}

} // namespace

CGasAdsReportGen::CGasAdsReportGen(CGasAdsSample* pSample, CReportModel* pModel) : m_pSample(pSample)
{
    if (m_pSample == nullptr)
        return;
    // Comes before the model is tested, so a generator made without a model still holds its data
    // sets and overlays.
    BuildDataSets();
    if (pModel == nullptr)
        return;
    CReportModel& model = *pModel;
    CGasAdsReportOpt* pOptions = m_pSample->GetReportOptions();
    if (pOptions == nullptr)
        return;

    // The calculation pass: each type once, before any page is printed.
    struct SRunType {
        // Points into the option's report list and does not own the type.
        CReportType* pType;
        bool bCalculated;
    };
    std::vector<SRunType> types;
    const CReportListBase& list = pOptions->GetReportList();
    for (WORD i = 0; i < list.GetCount(); ++i) {
        auto* pType = dynamic_cast<CReportType*>(list.GetAt(i));
        if (pType != nullptr && pOptions->IsReportTypeSelected(i) && IsAvailable(*pType))
            types.push_back({pType, false});
    }
    // All types calculate before the first page exists, and the result is kept because it decides
    // below how many pages a type gets.
    for (SRunType& run : types)
        run.bCalculated = run.pType->Calculate(*this) != 0;
    // Runs after the calculation, so the count of sub-reports is the one left by Calculate.
    for (const SRunType& run : types) {
        if (run.pType->GetSubReportCount() == 0)
            AddPreparationError(PREP_NO_SUB_REPORT, m_pSample, run.pType->GetTitle(), 0);
    }

    const CSampleHeaderBlock block(*m_pSample, ApplicationName());
    // The texts are copied to the page here; one added later would not appear on it.
    if (!m_aPrepErrors.empty())
        AddErrorPage(model, block);

    const CWaitCursorScope wait;
    for (const SRunType& run : types) {
        // A type whose calculation failed still gets one page under its own title. One that
        // succeeded gets a page for each sub-report, and so none when there are none.
        const int pages = run.bCalculated ? run.pType->GetSubReportCount() : 1;
        for (int s = 0; s < pages; ++s) {
            const CStr title = run.bCalculated ? run.pType->GetSubReportTitle(s) : run.pType->GetTitle();
            CReportTypeData* pPage = AddPageWithHeader(model, title, block);
            if (pPage == nullptr)
                return;
            run.pType->PrintPage(s, model, *pPage, *this, nullptr);
        }
    }
}

CGasAdsReportGen::~CGasAdsReportGen()
{
    for (std::unique_ptr<CGasAdsSample>& pOverlay : m_aOverlays)
        pOverlay.reset();
    m_aPrepErrors.clear();
}

// Null for an index out of range and also for a slot whose overlay was not given or was left out.
CGasAdsSample* CGasAdsReportGen::GetOverlay(int n) const
{
    return n >= 0 && n < kMaxOverlays ? m_aOverlays[static_cast<std::size_t>(n)].get() : nullptr;
}

void CGasAdsReportGen::BuildDataSets()
{
    auto pOwn = std::make_unique<GAD>(m_pSample);
    // A failure is noted for the error page, but the data set is inserted all the same.
    if (const WORD code = m_pSample->PrepareDataSet(*pOwn); code != 0)
        AddPreparationError(PREP_DATA_FAILED, m_pSample, CStr(), code);
    // The pointer is released only when the list has taken the data set; otherwise the unique_ptr
    // still deletes it.
    if (Insert(pOwn.get(), 0))
        (void)pOwn.release();   // the list owns it

    const CGasAdsReportOpt* pOptions = m_pSample->GetReportOptions();
    if (pOptions == nullptr)
        return;
    const OverlayList& overlays = pOptions->GetOverlays();
    // The slot number is kept for each overlay while the data sets are appended without gaps:
    // files in slots 0 and 2 stay at 0 and 2 in m_aOverlays, but their data sets follow one
    // another in the list.
    for (int n = 0; n < kMaxOverlays && n < OverlayList::kCount; ++n) {
        const CStr& name = overlays.GetFile(n);
        if (!name.IsEmpty())
            AddOverlay(n, name);
    }
}

void CGasAdsReportGen::AddOverlay(int n, const CStr& name)
{
    CFileSpec spec(name);
    // A name that is not valid by itself is resolved against the sample's own file.
    if (!spec.IsValidName())
        spec.ResolveAgainst(m_pSample->GetFileSpec());
    if (!FileExists(spec)) {
        AddPreparationError(PREP_OVERLAY_MISSING, nullptr, spec.GetPath(), 0);
        return;
    }
    auto pOverlay = std::make_unique<CGasAdsSample>(m_pSample->GetManager(), spec, CSampleBase::MODE_SHARED);
    // Such an overlay never enters its slot, so GetOverlay gives null for it.
    if (!pOverlay->IsValid() || !pOverlay->HasAllParts())
        return;
    // Taken before the move, which leaves pOverlay empty. The slot has to keep the sample alive
    // because the data set is built on this pointer.
    CGasAdsSample* pSample = pOverlay.get();
    m_aOverlays[static_cast<std::size_t>(n)] = std::move(pOverlay);

    auto pDataSet = std::make_unique<GAD>(pSample);
    // A failed preparation does not end the work here; whether the overlay stays is decided by its
    // mass alone.
    if (const WORD code = pSample->PrepareDataSet(*pDataSet); code != 0)
        AddPreparationError(PREP_DATA_FAILED, pSample, spec.GetPath(), code);
    // An overlay without a mass has no quantity per gram to draw: it is
    // left out, and the error page says why.
    if (!pDataSet->HasSampleMass()) {
        m_aPrepErrors.push_back(CStr(u"\n") + CStr(IDS_OVERLAY_SAMPLE) + CStr(u" ") + spec.GetPath() + CStr(u"\n") +
                                pDataSet->NoMassMessage() + CStr(u" The overlay is left out.\n"));
        // The data set goes first, as it was built on the sample that the next line destroys.
        pDataSet.reset();
        m_aOverlays[static_cast<std::size_t>(n)].reset();
        return;
    }
    if (Append(pDataSet.get()))
        (void)pDataSet.release();   // the list owns it
}

// The text depends on the kind: the path of an overlay or the title of a report type. The code is
// used only for failed data, and an unknown kind adds nothing.
void CGasAdsReportGen::AddPreparationError(int nKind, CGasAdsSample* pSample, const CStr& text, WORD nCode)
{
    CStr line;
    switch (nKind) {
    case PREP_OVERLAY_MISSING:
        line = FormatToStr(MakeFormatFromId(IDS_OVERLAY_MISSING) % text);
        break;
    case PREP_NO_SUB_REPORT:
        line = CStr(IDS_WARNING) + CStr(u"  ") + FormatToStr(MakeFormatFromId(IDS_NO_SUB_REPORT) % text);
        break;
    case PREP_DATA_FAILED:
        // Only an overlay is introduced by its path; for the main sample the message stands alone.
        if (pSample != m_pSample)
            line = CStr(u"\n") + CStr(IDS_OVERLAY_SAMPLE) + CStr(u" ") + text + CStr(u"\n");
        line = line + CGasAdsCollectedData::GetPrepareMessage(nCode) + CStr(u"\n");
        break;
    default:
        break;
    }
    if (!line.IsEmpty())
        m_aPrepErrors.push_back(line);
}

CReportTypeData* CGasAdsReportGen::AddPageWithHeader(CReportModel& model, const CStr& title,
                                                     const CSampleHeaderBlock& block)
{
    CReportTypeData& page = model.AddPage(title);
    CReportDataItemBase* pHeader = page.AddItem(CReportDataItemBase::kHeader);
    // The page is already in the model at this point; null tells the caller to add nothing more to
    // it.
    if (pHeader == nullptr)
        return nullptr;
    FillHeader(*pHeader, block, m_pSample->GetReportOptions());
    return &page;
}

void CGasAdsReportGen::AddErrorPage(CReportModel& model, const CSampleHeaderBlock& block)
{
    CReportTypeData* pPage = AddPageWithHeader(model, CStr(kErrorPageTitle), block);
    if (pPage == nullptr)
        return;
    CReportTableData& table = pPage->AddTableItem();
    table.SetTitleText(CStr(kErrorTableTitle));
    // From 75 to 775 hundredths, the table is 7 inches wide.
    table.SetRect(SReportRect{kTableLeft, 0, kTableRight, kTableBottom}, true);
    table.ResetLinks();
    table.SetDisplayFlag1(false);
    table.SetDisplayFlag0(false);
    table.SetDisplayFlag2(false);
    // The column is looked up by its key first, so a model that already has it does not get a
    // second one.
    CDataSetColumn* pColumn = model.FindColumn(kErrorColumnKey);
    if (pColumn == nullptr)
        pColumn = &model.AddColumn(kErrorColumnKey);
    // Each collected text becomes one entry of the column, in the order in which the problems were
    // found.
    for (const CStr& text : m_aPrepErrors)
        pColumn->AppendString(text);
    STableColumnInfo& info = table.InsertColumnInfo(static_cast<std::uint32_t>(table.GetInfoCount()), CStr(), pColumn);
    info.m_nColumnWidth = kErrorColumnWidth;
    info.ClearJustify();
}
