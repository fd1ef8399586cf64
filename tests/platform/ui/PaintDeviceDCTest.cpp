// A device context over a paint device: the device's size and resolution,
// the technology its owner gives, and drawing that lands on the device.
#include "platform/ui/PaintDeviceDC.h"

#include <QImage>

#include "UiTest.h"

// Opens a CDC on a QImage and checks that the context reports the image's pixels and resolution
// along with the technology and colour count passed in, then reads the image to see the drawing.
// Screen and memory contexts are checked for contrast.
class PaintDeviceDCTest : public UiTest {};

TEST_F(PaintDeviceDCTest, AnswersTheDevicesSizeResolutionAndTechnology)
{
    QImage page(850, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    // 11811 dots per metre times 0.0254 is 299.9994, which must be reported as 300 and not cut to
    // 299.
    page.setDotsPerMeterX(11811); // 300 dpi
    page.setDotsPerMeterY(11811);
    {
        // The context lives in its own scope so that drawing has ended before the pixels are read.
        CDC dc;
        ASSERT_TRUE(platform::BeginOnPaintDevice(dc, &page, DT_RASPRINTER, 2));
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 850);
        EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 1100);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 300);
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(dc.GetDeviceCaps(NUMCOLORS), 2);
        // Left, top, width and height: red covers x 10 to 39, so x 15 is red and x 45 stays white.
        dc.FillSolidRect(10, 20, 30, 40, RGB(255, 0, 0));
    }
    EXPECT_EQ(page.pixelColor(15, 25), QColor(255, 0, 0));
    EXPECT_EQ(page.pixelColor(45, 25), QColor(255, 255, 255));
}

TEST_F(PaintDeviceDCTest, ScreenAndImageContextsAreRasterDisplays)
{
    CDC info;
    info.CreateIC();
    EXPECT_EQ(info.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(info.GetDeviceCaps(NUMCOLORS), -1);
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    EXPECT_EQ(memory.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_FALSE(platform::BeginOnPaintDevice(memory, nullptr));
}
