#pragma once
// CPdfReportWriter: a PDF document made of report pages. Each page is drawn
// on a canvas of 797 x 1123 pixels at 96 dpi (GetCanvasDC), the first
// canvas becomes the document (AddFirstPage), every later one a new page
// (AddPage), and SaveToFile writes the document: pages of 597.75 x 842.25
// points, the drawing kept as vector graphics and text.
//
// The PDF library is QPdfWriter, built into the program: it is always
// loaded and IsPdfLibraryPresent is always true. Failures carry the
// library's error codes, each with its message string (ReportLastError):
//   0 -> 5570, 101..104 -> 5571..5574, 201 -> 5575 (file not created),
//   202 -> 5576 (write failed), 301..303 -> 5577..5579,
//   401..412 -> 5580..5591, 501 -> 5592, 999 -> 5593; other codes none.
// A file that cannot be written is posted as an error naming it and leaves
// no file behind (the document goes to a temporary file renamed over the
// target); success is written to the error log only (string 5594).
// No Qt here.
#include <memory>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"
#include "platform/ui/Gdi.h"

class QPicture;

class CPdfReportWriter {
public:
    static constexpr int kResolution = 96;
    static constexpr int kCanvasWidth = 797;
    static constexpr int kCanvasHeight = 1123;

    enum : int {
        ERR_NONE = 0,
        ERR_DOCUMENT = 101,
        ERR_CANVAS = 103,
        ERR_NO_CANVAS = 104,
        ERR_FILE_CREATE = 201,
        ERR_FILE_WRITE = 202,
    };

    CPdfReportWriter();
    ~CPdfReportWriter();
    CPdfReportWriter(const CPdfReportWriter&) = delete;
    CPdfReportWriter& operator=(const CPdfReportWriter&) = delete;

    bool IsLoaded() const { return true; }
    static bool IsPdfLibraryPresent() { return true; }

    // A device context on a new blank canvas (a canvas not added yet is
    // dropped); it stays valid until the next canvas or the writer's end.
    CDC* GetCanvasDC();
    // The canvas becomes the document's only page, or is added as a page.
    void AddFirstPage();
    void AddPage();
    // Writes the document; the outcome is logged or posted (see above).
    // True when the file was written.
    bool SaveToFile(const CStr& target);
    // Writes the text of the last error's message string to the error log;
    // nothing for a code without one.
    void ReportLastError();

    int GetLastErrorCode() const { return m_nLastError; }
    void SetLastErrorCode(int code) { m_nLastError = code; }
    int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
    // The message string of an error code, 0 when it has none.
    static UINT ErrorStringId(int code);

private:
    bool TakeCanvas();

    std::vector<std::unique_ptr<QPicture>> m_Pages;
    std::unique_ptr<QPicture> m_pCanvas;
    std::unique_ptr<CDC> m_pCanvasDC;
    int m_nLastError = ERR_NONE;
};
