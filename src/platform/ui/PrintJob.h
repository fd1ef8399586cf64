#pragma once
// The print framework of the window layer: a print job runs its client's
// preparation (where the client shows its print dialog, or not when the job
// is direct), then the beginning on the printer's device context, one call
// per page from the first to the last page, and the end. A preview runs the
// same calls on the preview's pages, as often and in whatever order the
// preview asks, so clients draw each page by its absolute number.
//
// Printers are Qt's. A test setting sends every job to a PDF file of its own
// in a folder (QPrinter's PDF output), so tests print without a print
// server; the test printer is then the only, default printer.
// No Qt here.
#include <string>
#include <vector>

#include "platform/ui/Gdi.h"
#include "platform/ui/Wnd.h"

struct CPrintInfo {
    // Set: no dialog, the default printer with its default settings.
    BOOL m_bDirect = FALSE;
    // Set while a preview draws its pages.
    BOOL m_bPreview = FALSE;
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
    // The page being drawn (from m_nMinPage).
    UINT m_nCurPage = 1;
    // The drawing rectangle, in device pixels; the client sets it.
    CRect m_rectDraw;
    // The printer chosen in the dialog (empty: the default printer) and the
    // copies asked for.
    std::u16string m_strPrinter;
    int m_nCopies = 1;
};

class CPrintJobClient {
public:
    virtual ~CPrintJobClient();
    // False cancels the job before the printer is opened.
    virtual BOOL OnPreparePrinting(CPrintInfo& info) = 0;
    // Sets the page range (m_nMaxPage) and the drawing rectangle.
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo& info) = 0;
    virtual void OnPrint(CDC* pDC, CPrintInfo& info) = 0;
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo& info) = 0;
};

namespace platform {

enum EPrintResult : int {
    PRINT_DONE = 0,
    PRINT_CANCELLED = 1,
    PRINT_NO_PRINTER = 2,
    PRINT_FAILED = 3,
};

// The installed printers by name, and the default one (empty when there is
// none).
std::vector<std::u16string> GetPrinterNames();
std::u16string GetDefaultPrinterName();

// Test support: with a folder, every job writes "print-job-N.pdf" there
// (N counting from 1 over the process) on an A4 page at 300 dpi, and the
// printer list is that one test printer; an empty folder turns it off.
void SetTestPrintFolder(const std::u16string& folder);
// The files the test printer wrote, oldest first.
const std::vector<std::u16string>& TestPrintedFiles();
// The name of the test printer.
std::u16string TestPrinterName();
// Test support: while on, no printer is installed (whatever the system has).
void SetTestPrintersAbsent(bool absent);

// Runs a print job with the client; see EPrintResult. A job whose range is
// empty after the beginning prints nothing (and counts as done).
int RunPrintJob(CPrintJobClient& client, CPrintInfo& info);
// Runs the preparation, then a modal print preview over the client's pages.
int RunPrintPreview(CWnd* pParent, CPrintJobClient& client, CPrintInfo& info);
// Draws the pages of a preview into the files of the test printer without
// showing the preview (tests): the preview's paint request, as Qt sends it.
int RenderPreviewPages(CPrintJobClient& client, CPrintInfo& info, const std::vector<UINT>& pages);

} // namespace platform
