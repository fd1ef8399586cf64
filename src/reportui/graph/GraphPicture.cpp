// The picture copy of a report graph: the enhanced metafile of the
// platform becomes an SVG drawing and a PNG picture on the clipboard.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSvgGenerator>

#include "platform/ui/PaintDeviceDC.h"
#include "reportui/graph/ReportGraphWin.h"

bool CReportGraphWin::CopyPicture()
{
    // The copy has the size of the last drawing; without one, the method fails before the
    // clipboard is changed.
    const int nWidth = m_nLastWidth;
    const int nHeight = m_nLastHeight;
    QClipboard* pClipboard = QGuiApplication::clipboard();
    if (nWidth <= 0 || nHeight <= 0 || pClipboard == nullptr)
        return false;
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    {
        // This scope ends the generator before the buffer is read, so the SVG is complete by then.
        QSvgGenerator generator;
        generator.setOutputDevice(&svg);
        generator.setSize(QSize(nWidth, nHeight));
        generator.setViewBox(QRect(0, 0, nWidth, nHeight));
        generator.setResolution(96);
        generator.setTitle(QStringLiteral("meta"));
        CDC dc;
        if (!platform::BeginOnPaintDevice(dc, &generator))
            return false;
        DrawGraph(dc);
        dc.DeleteDC();
    }
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background must be filled before drawing.
    image.fill(Qt::white);
    {
        CDC dc;
        if (!platform::BeginOnPaintDevice(dc, &image))
            return false;
        DrawGraph(dc);
        dc.DeleteDC();
    }
    // Created only after both drawings have succeeded, so no early return leaks it; setMimeData
    // then takes ownership.
    auto* pData = new QMimeData;
    pData->setData(QStringLiteral("image/svg+xml"), svg.data());
    pData->setImageData(image);
    pClipboard->setMimeData(pData);
    return true;
}
