// File export of the report view: the native report file, UTF-16 text, ECD
// text, the workbook and the PDF document.
#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "core/Format.h"
#include "core/LogonAccess.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "platform/AtomicFile.h"
#include "reports/model/ReportModel.h"
#include "reports/model/XlsSheetWriter.h"
#include "reportui/ReportTextStreams.h"
#include "reportui/ReportTypeWin.h"
#include "reportui/reportout/PdfReportWriter.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/ReportFrame.h"
#include "storage/FileSubsystem.h"
#include "ui/FileSelector.h"

namespace {

// The chooser preset and the file kinds of Save As.
constexpr LONG kSaveAsPreset = 2;
constexpr LONG kKindPdf = 24;
constexpr LONG kKindTxt = 25;
constexpr LONG kKindRep = 26;
constexpr LONG kKindXls = 27;

// A temporary report window that leaves its report and goes with the scope.
class CExportWindow {
public:
    // The window's first argument is passed on as it stands; creation can fail, so callers ask
    // IsCreated before they call Show.
    CExportWindow(CWnd* pParent, const char16_t* title) : m_window(2)
    {
        m_bCreated = m_window.Create(CStr(title), CRect(), pParent) != FALSE;
    }
    // Unlinking comes first so that the window lets go of a report it doesn't own; the window is
    // then destroyed only if creation gave it a handle.
    ~CExportWindow()
    {
        m_window.Unlink();
        if (m_window.GetSafeHwnd() != nullptr)
            m_window.DestroyWindow();
    }
    // Copying is barred because two objects would otherwise unlink and destroy the same window.
    CExportWindow(const CExportWindow&) = delete;
    CExportWindow& operator=(const CExportWindow&) = delete;
    bool IsCreated() const { return m_bCreated; }
    // Reuses the one window for report after report: the previous link is dropped, the new report
    // linked, and the window told to respond before it is handed out. The reference lives no
    // longer than this object, and the next Show changes what it displays.
    CReportTypeWin& Show(CReportTypeData* pReport)
    {
        m_window.Unlink();
        m_window.Link(pReport);
        m_window.RespondToChange(0);
        return m_window;
    }

private:
    CReportTypeWin m_window;
    bool m_bCreated = false;
};

} // namespace

// Refuses only when three things hold together: secured mode is on, a user name is present and the
// logon access flag is 0. In secured mode with an empty user name, saving is therefore still
// allowed.
bool CRSysView::IsSaveAsAllowed()
{
    return !(IsOptionKeyOn(kOptionKeySecuredMode) && SystemLogUserNameLength() > 0 && GetLogonAccessFlag() == 0);
}

// Shared last step of the text and ECD exports, which build all their bytes in memory first. An
// error code other than 0 is logged with the path and turned into false.
bool CRSysView::WriteWholeFile(const CStr& path, const std::string& bytes)
{
    const int nError = platform::WriteFileAtomically(path.ToUtf8(), bytes);
    if (nError != 0) {
        LogPostErrorCodeText(nError, path);
        return false;
    }
    return true;
}

void CRSysView::OnFileSaveAs()
{
    if (!IsSaveAsAllowed()) {
        LogPostError(CStr(u"Your access rights do not allow reports to be saved to files."), this);
        return;
    }
    if (m_bSaveAs)
        return;
    // The flag keeps a second Save As from starting while the chooser or the save is running, so
    // every way out below this point has to clear it.
    m_bSaveAs = true;
    CFileSpec proposal(m_pFrame != nullptr ? m_pFrame->GetFileName() : CStr());
    // A proposed folder that doesn't exist is replaced by the export location, or by the samples
    // location when there is no export location. With neither, the proposal keeps its folder.
    if (!proposal.DirectoryExists()) {
        CFileSubsystem* pFiles = GetFileSubsystem();
        CDataLocation* pLocation = pFiles != nullptr ? pFiles->GetExportLocation() : nullptr;
        if (pLocation == nullptr && pFiles != nullptr)
            pLocation = pFiles->GetSamplesLocation();
        if (pLocation != nullptr)
            proposal.SetDirectoryPath(pLocation->GetFolder());
    }
    proposal.SetExtension(CStr(u"*.REP"));
    const SFileSelectorPreset* pShared = GetFileSelectorPreset(kSaveAsPreset);
    if (pShared == nullptr) {
        m_bSaveAs = false;
        return;
    }
    // The chooser takes a pointer to a modifiable preset, so it gets a local copy and the shared
    // one stays as it is.
    SFileSelectorPreset preset(*pShared);
    {
        CFileSelector chooser(&preset, proposal, nullptr, 0, CStr(), this);
        chooser.AddFileType(kKindRep);
        chooser.AddFileType(kKindXls);
        chooser.AddFileType(kKindTxt);
        if (CPdfReportWriter::IsPdfLibraryPresent())
            chooser.AddFileType(kKindPdf);
        chooser.DoModal();
        // Both a result of 0 and a non-empty path are needed before anything is written; otherwise
        // the command ends without saving.
        const CStr chosen = chooser.GetFirstSelectedFile();
        if (chooser.GetResult() == 0 && !chosen.IsEmpty())
            SaveReports(CFileSpec(chosen));
    }
    m_bSaveAs = false;
}

// The extension alone picks the writer. REP saves the whole model, while the other kinds work on
// the list from ListReports. ECD isn't among the types OnFileSaveAs offers, but a path that ends
// in it is accepted here.
bool CRSysView::SaveReports(const CFileSpec& target)
{
    CReportModel* pModel = GetModel();
    if (pModel == nullptr)
        return false;
    const CStr path = target.GetPath();
    if (target.HasExtensionOf(CStr(u"*.REP"))) {
        if (const int nError = pModel->SaveToFile(path)) {
            LogPostErrorCodeText(nError, path);
            return false;
        }
        return true;
    }
    ReportList reports;
    ListReports(reports);
    if (target.HasExtensionOf(CStr(u"*.XLS")))
        return ExportXLS(path, reports);
    if (target.HasExtensionOf(CStr(u"*.TXT")))
        return ExportText(path, reports);
    if (target.HasExtensionOf(CStr(u"*.ECD")))
        return ExportECD(path, reports);
    if (target.HasExtensionOf(CStr(u"*.PDF")))
        return ExportPDF(path, reports);
    LogPostError(CStr(u"The reports were not written: the kind of file is not known (") + path + CStr(u")."), this);
    return false;
}

bool CRSysView::ExportText(const CStr& path, const ReportList& reports)
{
    // The reports are laid out on the PDF's page canvas, so the text breaks
    // into the pages the PDF has: each page starts with the header and its
    // page number, numbered on across the reports as the PDF is.
    CWideTextStream stream;
    {
        // CountPages lays out m_printList and not the parameter, so the list has to be set before
        // the pages are counted.
        SetPrintList(reports);
        CPdfReportWriter canvas;
        CDC* pDC = canvas.GetCanvasDC();
        if (pDC == nullptr)
            return false;
        const int nTotal = CountPages(pDC);
        for (int nPage = 0; nPage < nTotal; ++nPage)
            WriteAbsolutePageText(stream, nPage);
        // The print windows were set up on this canvas's device context, so they are released
        // while the canvas still exists.
        ReleasePrintWindows();
    }
    // UTF-16LE with its byte-order mark; every line ends with a carriage
    // return and a line feed, whichever part of the page wrote it.
    const std::u16string& text = stream.GetText();
    std::string bytes;
    // Two bytes for the mark, two for each unit and an eighth as spare for line ends that grow.
    // For 800 units that is 2 + 1600 + 100 = 1702 bytes, enough for 50 single line feeds that each
    // become a pair.
    bytes.reserve(2 + 2 * text.size() + text.size() / 8);
    bytes.push_back(static_cast<char>(0xFF));
    bytes.push_back(static_cast<char>(0xFE));
    // Low byte first, to match the mark: "A" (0x0041) is stored as 41 00.
    auto put = [&bytes](char16_t ch) {
        bytes.push_back(static_cast<char>(ch & 0xFF));
        bytes.push_back(static_cast<char>(ch >> 8));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch == u'\r' || ch == u'\n') {
            put(u'\r');
            put(u'\n');
            // A carriage return and line feed that belong together count as one line end.
            // "a\r\n\nb" thus gives two line ends between the letters, not three.
            if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            continue;
        }
        put(ch);
    }
    return WriteWholeFile(path, bytes);
}

bool CRSysView::ExportECD(const CStr& path, const ReportList& reports)
{
    CEcdWriter writer;
    {
        CExportWindow window(this, u"ECDOutTempReportWin");
        if (!window.IsCreated())
            return false;
        // One window serves all the reports in turn, and the writer gathers their output; the file
        // is written once the window is gone.
        for (CReportTypeData* pReport : reports)
            if (HasReport(pReport))
                window.Show(pReport).WriteECD(writer);
    }
    return WriteWholeFile(path, writer.GetBytes());
}

// Puts the reports side by side from row 0, with one column between neighbours for a bar. If the
// first is 5 rows by 3 columns, the second starts at column 4; if that one has 8 rows and 2
// columns, the bar fills column 3 for 8 rows and the next report starts at column 7.
bool CRSysView::ExportXLS(const CStr& path, const ReportList& reports)
{
    CXlsSheetWriter sheet(path);
    unsigned nPreviousRows = 0;
    unsigned nColumn = 0;
    CStr cut;
    sheet.SetOrigin(0, 0);
    for (CReportTypeData* pReport : reports) {
        if (!HasReport(pReport))
            continue;
        const DWORD nSkippedBefore = sheet.GetSkippedCells();
        int nRows = 0;
        int nWidth = 0;
        pReport->ExportToSheet(sheet, nRows, nWidth);
        // Negative sizes become 0 before the casts below, where they would turn into huge unsigned
        // values.
        nRows = std::max(0, nRows);
        nWidth = std::max(0, nWidth);
        if (nPreviousRows != 0) {
            sheet.SetOrigin(0, 0);
            nPreviousRows = std::max(nPreviousRows, static_cast<unsigned>(nRows));
            // A non-zero nPreviousRows means that a report has been placed already, so nColumn is
            // at least 1 and the subtraction can't wrap.
            const WORD nBar = static_cast<WORD>(std::min(nColumn - 1, 0xFFFFu));
            for (unsigned r = 0; r < nPreviousRows && r <= 0xFFFFu; ++r)
                sheet.WriteText(static_cast<WORD>(r), nBar, CStr(u"|"));
        }
        // A skip count that has grown since this report began means that cells were lost, so its
        // title joins the warning.
        if (sheet.GetSkippedCells() != nSkippedBefore) {
            if (!cut.IsEmpty())
                cut += CStr(u", ");
            cut += pReport->GetTitle();
        }
        nPreviousRows = static_cast<unsigned>(nRows);
        nColumn += static_cast<unsigned>(nWidth) + 1;
        sheet.SetOrigin(0, static_cast<WORD>(std::min(nColumn, 0xFFFFu)));
    }
    const int nError = sheet.Save();
    // Lost cells are reported only for a workbook that was saved, and they don't make the export
    // fail.
    if (nError == 0 && !cut.IsEmpty())
        LogPostError(CStr(u"The workbook could not hold every cell of these reports: ") + cut + CStr(u" (") + path +
                         CStr(u")."),
                     this);
    return nError == 0;
}

bool CRSysView::ExportPDF(const CStr& path, const ReportList& reports)
{
    SetPrintList(reports);
    if (m_printList.empty())
        return false;
    CPdfReportWriter writer;
    CDC* pDC = writer.GetCanvasDC();
    const int nTotal = pDC != nullptr ? CountPages(pDC) : 0;
    for (int nPage = 0; nPage < nTotal && pDC != nullptr; ++nPage) {
        // Set again for every page, because the device context is fetched anew after each page is
        // added.
        pDC->SetBkMode(TRANSPARENT);
        DrawAbsolutePage(pDC, nPage);
        // The page is drawn on the canvas first and then added to the document, the first one
        // through its own call.
        if (nPage == 0)
            writer.AddFirstPage();
        else
            writer.AddPage();
        pDC = writer.GetCanvasDC();
        m_nPageCounter = nPage + 1;
    }
    const bool bSaved = writer.SaveToFile(path);
    ReleasePrintWindows();
    m_bUnderWay = false;
    m_bSaveAs = false;
    return bSaved;
}
