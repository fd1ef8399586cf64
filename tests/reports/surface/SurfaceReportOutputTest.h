#pragma once
// What the tests of printed surface-area reports share beyond the report
// output fixture: the count of red pixels (the sample's curve colour) of a
// picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <filesystem>

#include "reportui/ReportOutputTest.h"
#include "reportui/reportout/RSysView.h"
#include "support/SurfaceAreaTestSupport.h"

namespace fs = std::filesystem;

namespace surftest {

// Pixels of the sample's curve colour (red).
inline int RedPixels(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    return red;
}

} // namespace surftest

namespace {

using halden::test::RunTool;
using surftest::RedPixels;

class SurfaceReportOutputTest : public ReportOutputTest {};

} // namespace
