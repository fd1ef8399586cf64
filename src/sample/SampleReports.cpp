/*
 * Turns a sample into a report model and sends that model to a destination. ReportSampleFile opens
 * a file and hands a sample over to RunSampleReports, which lets the sample fill the model and
 * passes it to the installed report services. The CSampleBase members here are neutral defaults
 * for kinds of sample that do not override them.
 */
#include "sample/SampleReports.h"

#include "core/Format.h"
#include "core/Logger.h"
#include "reports/model/ReportFont.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "sample/SampleBase.h"
#include "sample/SampleReportServices.h"
#include "storage/CoordSubset.h"
#include "storage/Hub.h"
#include "storage/ReportDest.h"
#include "storage/ShellServices.h"

namespace {

// Layout of a section caption (hundredths of an inch).
constexpr SReportRect kCaptionRect{30, 0, 775, 20};
constexpr LONG kCaptionHeight = 18;
constexpr std::int32_t kCaptionGap = 6;

} // namespace

// ---- summary forms ----------------------------------------------------------------------------

ISummaryForm::~ISummaryForm() = default;

CWaitCursorScope::CWaitCursorScope() { GetShellServices().BeginWaitCursor(); }
CWaitCursorScope::~CWaitCursorScope() { GetShellServices().EndWaitCursor(); }

// ---- CSampleBase ------------------------------------------------------------------------------

int CSampleBase::GetInteractiveReportCount() { return 0; }
CStr CSampleBase::GetInteractiveReportTitle(int) { return CStr(); }
int CSampleBase::OpenInteractiveReport(CWnd*, int) { return 0; }
void CSampleBase::RunReports(CReportModel&) {}

bool CSampleBase::IsReportable()
{
    // One shared bit is enough; a status of 0 is not reportable under any mask.
    return (GetStatus() & GetSampleReportServices().GetReportableStatusMask()) != 0;
}

bool CSampleBase::ChooseReports() { return false; }
int CSampleBase::CountSelectedReports() { return 0; }
void CSampleBase::ReportCollectedData(const CReportDest&) {}
CReportDataItemBase* CSampleBase::AddCollectedDataItems(CReportTypeData&, CReportModel&) { return nullptr; }
void CSampleBase::SetUpSummaryControls(ISummaryForm&) {}

CReportDataItemBase* CSampleBase::AddParameterItems(CReportTypeData&, CReportModel&, CReportDataItemBase* pAfter)
{
    // Handing back the item it was given keeps the caller's chain of linked items intact when
    // nothing is added.
    return pAfter;
}

CReportDataItemBase* CSampleBase::AddReportOptionItems(CReportTypeData&, CReportModel&, CReportOptionsBase*, WORD,
                                                       CReportDataItemBase* pLink)
{
    return pLink;
}

void CSampleBase::SetOutputMark(DWORD) {}

// ---- free operations ----------------------------------------------------------------------------

void RunSampleReports(std::unique_ptr<CSampleBase> pSample, const CReportDest& dest, bool bChoose, bool bEcd)
{
    using namespace NSampleReports;
    if (!pSample)
        return;
    // The choice comes before the count, because it can change what is selected. Declining it ends
    // the run without a message.
    if (bChoose && !pSample->ChooseReports())
        return;
    const CFileSpec spec = pSample->GetFileSpec();
    if (pSample->CountSelectedReports() == 0) {
        LogPostMessage(FormatToStr(MakeFormatFromId(IDS_NOTHING_AVAILABLE) % spec.GetFileName()));
        return;
    }
    // Starts only after the choice, and its destructor ends the wait cursor on every way out of
    // the function.
    const CWaitCursorScope wait;
    CReportModel model;
    model.SetTitle(CStr(IDS_REPORTS_TITLE) + CStr(u" ") + spec.GetCompactPath(kTitlePathLength));
    pSample->RunReports(model);
    (void)GetSampleReportServices().OutputReportModel(nullptr, model, dest, spec);
    // The reports are not run again: the same model goes out a second time, to a file named after
    // the sample file with its extension replaced. The mark is set only after the first output, so
    // that output runs without it.
    if (bEcd) {
        pSample->SetOutputMark(1);
        CFileSpec ecd(spec);
        ecd.SetExtension(CStr(kEcdExtension));
        const CReportDest ecdDest(REPORT_DEST_FILE, ecd, 1, 1, EXPORT_FILE_ECD, 1);
        (void)GetSampleReportServices().OutputReportModel(nullptr, model, ecdDest, spec);
    }
}

void ReportSampleFile(const CFileSpec& spec, const CReportDest& dest, bool bChoose, bool bEcd)
{
    // A path with no file behind it has nothing to open: only the notice
    // below says so.
    const bool bExists = spec.Exists();
    std::unique_ptr<CCoordSubset> pObject = bExists ? CreateObjectForFile(spec, Hub::ACCESS_READ, true) : nullptr;
    // An object that is missing, not valid or not a sample gives null here and falls through to
    // the checks below.
    if (auto* pSample = pObject && pObject->IsValid() ? dynamic_cast<CSampleBase*>(pObject.get()) : nullptr) {
        (void)pObject.release();
        // The release above gives up ownership of the same object that pSample points to, so it
        // has exactly one owner and is not deleted twice.
        RunSampleReports(std::unique_ptr<CSampleBase>(pSample), dest, bChoose, bEcd);
        return;
    }
    // A file that could not be opened has been named with its reason.
    if (bExists && pObject == nullptr)
        return;
    // The object is deleted before the notice is posted, so the file is no longer held by it at
    // that point.
    pObject.reset();
    LogPostMessage(MakeFormatFromId(NSampleReports::IDS_NOT_REPORTED) % spec.GetFileName());
}

CReportDataItemBase* AddSectionCaption(CReportTypeData& page, CReportDataItemBase* pAfter, UINT nStringId)
{
    CReportTextData& text = page.AddTextItem();
    text.SetCaptionText(CStr(nStringId));
    // This is a copy; the changes reach the item only through SetFontRecord below. Face and second
    // value are carried over, and the style is read again after SetBold so that clearing italic
    // keeps its other bits.
    ReportFont font = text.GetFont();
    font.SetUseDefault(false);
    font.SetFont(font.GetOwn().face, kCaptionHeight, font.GetOwn().secondValue);
    font.SetBold(true);
    font.SetStyle(static_cast<BYTE>(font.GetOwn().style & ~RF_ITALIC));
    text.SetFontRecord(font);
    text.SetRect(kCaptionRect, true);
    text.SetFlag(0, true);
    if (pAfter != nullptr)
        text.LinkTo(pAfter, kCaptionGap);
    else
        text.ResetLinks();
    return &text;
}
