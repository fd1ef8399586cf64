// The print framework over Qt PrintSupport.
#include "platform/ui/PrintJob.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

#include "platform/ui/PaintDeviceDC.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TestHooks.h"

// Turns a client's page drawing into output on a QPrinter: an installed printer, a numbered PDF
// file under the test setting, or the pages a preview dialog asks for. RunPrintJob and
// RunPrintPreview let the client prepare first, because the printer, copies and direct flag it
// leaves in CPrintInfo decide what MakePrinter opens. DrawPages then runs the beginning, the pages
// and the end on one device context. The test settings are shared by the whole process, and the
// printer lists consult them too, so lists and jobs agree on which printers exist.
CPrintJobClient::~CPrintJobClient() = default;

namespace platform {

namespace {

constexpr int kTestResolution = 300;

struct TestPrinter {
    std::u16string folder;
    std::vector<std::u16string> files;
    int nJobs = 0;
    bool bAbsent = false;
};

TestPrinter& Test()
{
    static TestPrinter test;
    return test;
}

// A printer for the job: the test printer's next file, else the chosen or
// the default printer; null when there is none.
std::unique_ptr<QPrinter> MakePrinter(const CPrintInfo& info, std::u16string* pTestFile)
{
    // Absence wins over a test folder, in the same order as in GetPrinterNames and
    // GetDefaultPrinterName.
    TestPrinter& test = Test();
    if (test.bAbsent)
        return nullptr;
    if (!test.folder.empty()) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(kTestResolution);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setFullPage(true);
        // The number goes up before use and is not reset with the folder: the first file is
        // print-job-1.pdf, and a preview or a job without pages uses up a number too.
        const std::u16string file = test.folder + u"/print-job-" + FromQString(QString::number(++test.nJobs)) + u".pdf";
        printer->setOutputFileName(ToQString(file));
        if (pTestFile != nullptr)
            *pTestFile = file;
        return printer;
    }
    // A direct job takes the default printer even when a name is set. A name that matches no
    // installed printer gives a null info, and so no printer.
    QPrinterInfo chosen = info.m_strPrinter.empty() || info.m_bDirect
                              ? QPrinterInfo::defaultPrinter()
                              : QPrinterInfo::printerInfo(ToQString(info.m_strPrinter));
    if (chosen.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(chosen, QPrinter::HighResolution);
    printer->setCopyCount(info.m_nCopies > 0 ? info.m_nCopies : 1);
    return printer;
}

// The beginning, the pages in the order given and the end on a device.
bool DrawPages(CPrintJobClient& client, CPrintInfo& info, QPrinter& printer, const std::vector<UINT>* pOrder)
{
    CDC dc;
    if (!BeginOnPaintDevice(dc, &printer, DT_RASPRINTER))
        return false;
    // The client may set the page range here, so the page list can only be built after this call.
    client.OnBeginPrinting(&dc, info);
    std::vector<UINT> pages;
    if (pOrder != nullptr) {
        pages = *pOrder;
    } else {
        // The second test stops a wrapped counter: with a range from 1 to the largest UINT, the
        // step after the last page gives 0, which is below 1.
        for (UINT page = info.m_nMinPage; page <= info.m_nMaxPage && page >= info.m_nMinPage; ++page)
            pages.push_back(page);
    }
    bool bFirst = true;
    for (UINT page : pages) {
        // An order of 3, 9, 1 with a range of 1 to 4 draws page 3, then page 1.
        if (page < info.m_nMinPage || page > info.m_nMaxPage)
            continue;
        // The printer starts with a page open, so a new one begins only between drawn pages;
        // skipped pages leave no blank sheet.
        if (!bFirst)
            printer.newPage();
        bFirst = false;
        info.m_nCurPage = page;
        dc.SaveDC();
        client.OnPrint(&dc, info);
        dc.RestoreDC(-1);
    }
    client.OnEndPrinting(&dc, info);
    // Nothing was drawn, so the job is dropped instead of putting out the blank page that is
    // already open.
    if (bFirst)
        printer.abort();
    dc.DeleteDC();
    return !bFirst;
}

} // namespace

std::vector<std::u16string> GetPrinterNames()
{
    if (Test().bAbsent)
        return {};
    if (!Test().folder.empty())
        return {TestPrinterName()};
    std::vector<std::u16string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(FromQString(name));
    return names;
}

std::u16string GetDefaultPrinterName()
{
    if (Test().bAbsent)
        return {};
    if (!Test().folder.empty())
        return TestPrinterName();
    return FromQString(QPrinterInfo::defaultPrinterName());
}

void SetTestPrintFolder(const std::u16string& folder)
{
    Test().folder = folder;
    Test().files.clear();
}

// Refers to the live list: later jobs add to it and SetTestPrintFolder empties it.
const std::vector<std::u16string>& TestPrintedFiles() { return Test().files; }

std::u16string TestPrinterName() { return u"PDF Test Printer"; }

void SetTestPrintersAbsent(bool absent) { Test().bAbsent = absent; }

int RunPrintJob(CPrintJobClient& client, CPrintInfo& info)
{
    info.m_bPreview = FALSE;
    if (!client.OnPreparePrinting(info))
        return PRINT_CANCELLED;
    std::u16string file;
    std::unique_ptr<QPrinter> printer = MakePrinter(info, &file);
    if (!printer)
        return PRINT_NO_PRINTER;
    const bool bPrinted = DrawPages(client, info, *printer, nullptr);
    if (bPrinted && !file.empty())
        Test().files.push_back(file);
    return PRINT_DONE;
}

int RunPrintPreview(CWnd* pParent, CPrintJobClient& client, CPrintInfo& info)
{
    info.m_bPreview = TRUE;
    if (!client.OnPreparePrinting(info))
        return PRINT_CANCELLED;
    std::unique_ptr<QPrinter> printer = MakePrinter(info, nullptr);
    if (!printer)
        return PRINT_NO_PRINTER;
    // Under the tests' main the preview closes at once (the test has failed,
    // naming it): nothing can be queued for it.
    if (platform::test::CloseUnqueuedModal("the print preview"))
        return PRINT_DONE;
    QPrintPreviewDialog dialog(printer.get(), pParent != nullptr ? WidgetOf(pParent->GetSafeHwnd()) : nullptr);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* pPrinter) {
        // The dialog can ask for painting again and again. Each pass works on a copy, so the range
        // and current page of one pass do not carry over to the next.
        CPrintInfo pass = info;
        DrawPages(client, pass, *pPrinter, nullptr);
    });
    dialog.exec();
    return PRINT_DONE;
}

// OnPreparePrinting is not called here, so the caller fills info beforehand; the drawing changes
// that same object, not a copy.
int RenderPreviewPages(CPrintJobClient& client, CPrintInfo& info, const std::vector<UINT>& pages)
{
    info.m_bPreview = TRUE;
    std::u16string file;
    std::unique_ptr<QPrinter> printer = MakePrinter(info, &file);
    if (!printer)
        return PRINT_NO_PRINTER;
    if (DrawPages(client, info, *printer, &pages) && !file.empty())
        Test().files.push_back(file);
    return PRINT_DONE;
}

} // namespace platform
