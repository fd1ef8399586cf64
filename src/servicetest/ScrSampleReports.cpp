/*
 * Builds the report pages of a script sample in a report model. PrintReports makes a page for each
 * report that is enabled and has an item to show, while BuildInformationReport makes a single page
 * and lets AddExportItems fill it. Both paths get their header from FillHeader, whose kind
 * argument selects caption, lines and their order. Tables are chained: each call receives the last
 * item so far and returns the new last one. The sample is asked for its parts one by one, and a
 * part it does not have is left out.
 */
#include "servicetest/ScrSampleReports.h"

#include "reports/model/ReportHeaderData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "sample/SampleLog.h"
#include "scriptreports/ScrRpt.h"
#include "scriptreports/ScrRptList.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrReportOpt.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleInfo.h"

namespace NScrSampleReports {

namespace {

CStr DateTimeText(CDateTime time) { return time.GetDateTimeText(); }

CStr Number(int n)
{
    const std::string text = std::to_string(n);
    return CStr::FromUtf8(text);
}

CReportHeaderData* NewHeader(CReportTypeData& page)
{
    // Null when the page's new item is not a header; callers then go on without filling one.
    return dynamic_cast<CReportHeaderData*>(page.AddItem(4));
}

} // namespace

CStr HeaderLabel(const CStr& caption)
{
    // The empty test comes first because the last character would otherwise be looked up at index
    // -1. A caption that already ends in a colon is returned unchanged, so no label gets two.
    if (caption.IsEmpty() || caption.GetAt(caption.GetLength() - 1) == u':')
        return caption;
    return caption + CStr(u":");
}

bool HasRecordedDataToList(WORD nStatus) { return nStatus != 8 && nStatus != 32 && nStatus != 64; }

CFileSpec RunResultSpec(const CFileSpec& sampleSpec, const char16_t* pszExtension)
{
    CFileSpec spec(sampleSpec);
    // The extension is replaced only for a bare name or an .SVT file. Otherwise the new one is
    // appended to the whole file name: with REP, "Leak.SVT" gives "Leak.REP", but "Leak.SVT-Kex"
    // gives "Leak.SVT-Kex.REP".
    if (sampleSpec.GetExtension().IsEmpty() || sampleSpec.HasExtensionOf(CStr(kAnalyzerTestMask)))
        spec.SetExtension(CStr(pszExtension));
    else
        spec.SetFileName(sampleSpec.GetFileName() + CStr(u".") + CStr(pszExtension));
    return spec;
}

bool HasRunResults(const CFileSpec& sampleSpec)
{
    return RunResultSpec(sampleSpec, kRunResultExtension).Exists() ||
           RunResultSpec(sampleSpec, kNativeReportExtension).Exists();
}

// Lines appear in the order of the calls, so moving a call changes the printed header. A sample
// without collected data still gets a header, with an empty source text and no run start or end.
void FillHeader(const CScrSample& sample, CReportHeaderData& header, EHeaderKind kind, bool bDescription)
{
    const bool bItemPage = kind == HEADER_ITEM_PAGE;
    header.SetFlag(1);
    if (!bItemPage)
        header.SetLogoShown(0);
    header.SetCaption(CStr(bItemPage ? IDS_ITEM_CAPTION : IDS_INFO_CAPTION));
    header.SetSampleLine(CStr(kProgramName));
    const CScrCollectedData* pData = sample.GetCollectedData();
    CReportHeaderData::SSampleInfo info;
    if (pData != nullptr)
        info.sourceText = DateTimeText(pData->GetStartTime());
    header.SetSampleInfo(info);
    if (bItemPage)
        header.SetAnalysisInfo(1);
    if (const CSampleInformationBase* pInfo = sample.GetSampleInfo()) {
        header.AddInfoLine(HeaderLabel(pInfo->GetPromptCaption(1)), pInfo->GetPromptValue(1));
        // Prompts 2 and 3 are for item pages only; the other kinds stop after prompt 1.
        if (bItemPage)
            for (WORD i = 2; i <= 3; ++i)
                if (pInfo->IsPromptOmitted(i) == 0)
                    header.AddInfoLine(HeaderLabel(pInfo->GetPromptCaption(i)), pInfo->GetPromptValue(i));
    }
    if (bItemPage && pData != nullptr) {
        header.AddPairLine(CStr(IDS_RUN_START), DateTimeText(pData->GetStartTime()));
        header.AddPairLine(CStr(IDS_RUN_END), DateTimeText(pData->GetEndTime()));
    }
    // The report time is the moment the header is filled, so pages of one printout can differ
    // slightly.
    CDateTime now;
    now.SetNow();
    const CStr path = sample.GetFileSpec().GetCompactPath(kFileLineLength);
    // An export passes an empty label with its path; the other two kinds use the label string.
    const CStr fileLabel = kind == HEADER_EXPORT ? CStr() : CStr(IDS_FILE_LABEL);
    if (bItemPage) {
        header.AddInfoLine(CStr(IDS_REPORT_TIME), now.GetDateTimeText());
        header.AddFileLine(path, fileLabel);
        // The two branches add the same two lines in opposite order: item pages put the time
        // before the file, the others the file before the time.
        if (bDescription && sample.GetSampleInfo() != nullptr)
            header.SetNote(sample.GetSampleInfo()->m_Comments);
    } else {
        header.AddFileLine(path, fileLabel);
        header.AddInfoLine(CStr(IDS_REPORT_TIME), now.GetDateTimeText());
    }
}

int PrintReports(CScrSample& sample, CReportModel& model)
{
    // Without report options there is no list to go through, and the model stays untouched.
    CScrReportOpt* pOptions = sample.GetReportOptions();
    if (pOptions == nullptr)
        return 0;
    CScrRptList& list = pOptions->GetReportList();
    CScrCollectedData* pData = sample.GetCollectedData();
    // The registry belongs to the script of the conditions, so a sample without conditions hands
    // null to the reports.
    CScrRecordDataRegistry* pRegistry =
        sample.GetConditions() != nullptr ? sample.GetConditions()->GetScript().GetRecordDataRegistry() : nullptr;
    int nPages = 0;
    for (WORD i = 0; i < list.GetCount(); ++i) {
        CScrRpt* pReport = list.GetAt(i);
        // Skipped reports still use up their position. If the first and third of three reports
        // qualify, the pages end in " - 1" and " - 3" and the result is 2.
        if (pReport == nullptr || !pReport->IsOutputEnabled() || !pReport->AnyItemShown(pData))
            continue;
        CReportTypeData& page = model.AddPage(pReport->GetTitle() + CStr(u" - ") + Number(i + 1));
        // The description goes with list position 0, not with the first page made: when that
        // report is skipped, no page carries it.
        if (CReportHeaderData* pHeader = NewHeader(page))
            FillHeader(sample, *pHeader, HEADER_ITEM_PAGE, i == 0);
        pReport->AddResults(page, model, nullptr, pRegistry, pData, sample.GetSampleLog(), sample.m_bPrintFlag != 0);
        ++nPages;
    }
    return nPages;
}

CReportDataItemBase* AddExportItems(CScrSample& sample, CReportTypeData& page, CReportModel& model,
                                    CReportDataItemBase* pAfter, EHeaderKind kind)
{
    if (CReportHeaderData* pHeader = NewHeader(page))
        FillHeader(sample, *pHeader, kind, false);
    // The header is not part of the chain. If the sample has none of the parts below, pAfter
    // itself is returned.
    CReportDataItemBase* pLast = pAfter;
    if (const CScrSampleInfo* pInfo = sample.GetScrSampleInfo())
        pLast = pInfo->AddSettingsTable(page, model, pLast);
    if (CScrAnalysisCond* pCond = sample.GetConditions())
        pLast = pCond->AddSettingsTable(page, model, pLast);
    if (CScrReportOpt* pOptions = sample.GetReportOptions())
        pLast = pOptions->AddSettingsTable(page, model, pLast);
    // The status is tested before the data, so at 8, 32 or 64 the run table is left out even if a
    // collected-data object exists.
    if (HasRecordedDataToList(sample.GetStatus()))
        if (const CScrCollectedData* pData = sample.GetCollectedData())
            pLast = pData->AddRunInfoTable(page, pLast, model);
    if (const CSampleLog* pLog = sample.GetSampleLog())
        pLast = pLog->BuildReportTable(page, model, pLast);
    return pLast;
}

void BuildInformationReport(CScrSample& sample, CReportModel& model)
{
    const CStr title = CStr(IDS_INFO_TITLE) + CStr(u"  :  ") + sample.GetFileSpec().GetFileName();
    model.SetTitle(title);
    CReportTypeData& page = model.AddPage(title);
    AddExportItems(sample, page, model, nullptr, HEADER_INFORMATION);
}

} // namespace NScrSampleReports
