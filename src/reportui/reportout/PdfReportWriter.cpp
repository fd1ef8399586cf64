// The PDF document writer over QPdfWriter: canvases are recorded as
// pictures and played onto the pages when the document is saved.
#include "reportui/reportout/PdfReportWriter.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

#include <cerrno>

#include "core/Format.h"
#include "core/Logger.h"
#include "platform/AtomicFile.h"
#include "platform/ui/App.h"
#include "platform/ui/PaintDeviceDC.h"

namespace {

// Page size in points: the canvas at 96 dpi (797 x 0.75, 1123 x 0.75).
constexpr double kPageWidthPt = CPdfReportWriter::kCanvasWidth * 72.0 / CPdfReportWriter::kResolution;
constexpr double kPageHeightPt = CPdfReportWriter::kCanvasHeight * 72.0 / CPdfReportWriter::kResolution;

// The page layout keeps whole points, so the writer states each page's
// box as 598 x 842; the box is set to the exact size afterwards, in text of
// the same length so that no offset of the file moves.
const QByteArray kRoundedBox = "/MediaBox [0 0 598.000000 842.000000]";
const QByteArray kExactBox = "/MediaBox [0 0 597.750000 842.250000]";
static_assert(kPageWidthPt == 597.75 && kPageHeightPt == 842.25);

} // namespace

CPdfReportWriter::CPdfReportWriter() = default;

CPdfReportWriter::~CPdfReportWriter()
{
    m_pCanvasDC.reset(); // ends the canvas's painter before its picture goes
}

UINT CPdfReportWriter::ErrorStringId(int code)
{
    if (code == 0)
        return 5570;
    if (code >= 101 && code <= 104)
        return static_cast<UINT>(5571 + code - 101);
    if (code == 201)
        return 5575;
    if (code == 202)
        return 5576;
    if (code >= 301 && code <= 303)
        return static_cast<UINT>(5577 + code - 301);
    if (code >= 401 && code <= 412)
        return static_cast<UINT>(5580 + code - 401);
    if (code == 501)
        return 5592;
    if (code == 999)
        return 5593;
    return 0;
}

CDC* CPdfReportWriter::GetCanvasDC()
{
    platform::EnsureWindowSystem(); // fonts need the application object
    m_pCanvasDC.reset();
    m_pCanvas = std::make_unique<QPicture>();
    m_pCanvasDC = std::make_unique<CDC>();
    if (!platform::BeginOnPaintDevice(*m_pCanvasDC, m_pCanvas.get(), DT_RASDISPLAY, -1, kCanvasWidth,
                                      kCanvasHeight, kResolution)) {
        m_pCanvasDC.reset();
        m_pCanvas.reset();
        m_nLastError = ERR_CANVAS;
        ReportLastError();
        return nullptr;
    }
    // A blank white page to draw on.
    m_pCanvasDC->FillSolidRect(0, 0, kCanvasWidth, kCanvasHeight, RGB(255, 255, 255));
    return m_pCanvasDC.get();
}

bool CPdfReportWriter::TakeCanvas()
{
    if (!m_pCanvas) {
        m_nLastError = ERR_NO_CANVAS;
        ReportLastError();
        return false;
    }
    m_pCanvasDC.reset(); // ends the recording
    m_Pages.push_back(std::move(m_pCanvas));
    return true;
}

void CPdfReportWriter::AddFirstPage()
{
    if (m_pCanvas)
        m_Pages.clear();
    TakeCanvas();
}

void CPdfReportWriter::AddPage()
{
    TakeCanvas();
}

bool CPdfReportWriter::SaveToFile(const CStr& target)
{
    m_pCanvasDC.reset();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setCreator(QStringLiteral("Halden"));
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(kPageWidthPt, kPageHeightPt), QPageSize::Point, QString(),
                                                   QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer)) {
            m_nLastError = ERR_DOCUMENT;
            ReportLastError();
            return false;
        }
        for (std::size_t i = 0; i < m_Pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            painter.drawPicture(0, 0, *m_Pages[i]);
        }
        painter.end();
    }
    QByteArray bytes = buffer.data();
    for (qsizetype at = bytes.indexOf(kRoundedBox); at >= 0; at = bytes.indexOf(kRoundedBox, at))
        bytes.replace(at, kRoundedBox.size(), kExactBox);

    const int error = platform::WriteFileAtomically(target.ToUtf8(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (error != 0) {
        m_nLastError = (error == ENOSPC || error == EIO || error == EFBIG || error == EDQUOT) ? ERR_FILE_WRITE
                                                                                              : ERR_FILE_CREATE;
        LogPostErrorCodeText(error, target);
        ReportLastError();
        return false;
    }
    LogPostLogOnly(CStr(MakeFormatFromId(5594) % target));
    return true;
}

void CPdfReportWriter::ReportLastError()
{
    const UINT id = ErrorStringId(m_nLastError);
    if (id != 0)
        LogPostLogOnlyId(id);
}
