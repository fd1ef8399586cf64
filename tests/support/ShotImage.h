#pragma once
// A picture a test saved (support/Screenshot.h) read back, so that the test
// can assert what the window shows: its size, and that a region of it drew
// something.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <filesystem>
#include <string>

#include "platform/ui/TestHooks.h"
#include "platform/ui/Wnd.h"

namespace halden::test {

class CShotImage {
public:
    explicit CShotImage(const std::filesystem::path& picture)
        : m_Image(QString::fromStdString(picture.string())), m_Name(picture.filename().string())
    {
    }
    bool IsNull() const { return m_Image.isNull(); }
    CSize Size() const { return CSize(m_Image.width(), m_Image.height()); }
    // The whole picture.
    CRect Whole() const { return CRect(0, 0, m_Image.width(), m_Image.height()); }

    // Whether the rectangle (right and bottom excluded) lies inside the
    // picture and shows more than one colour: a region where nothing was
    // drawn is one flat colour.
    ::testing::AssertionResult RegionNotBlank(const CRect& region) const
    {
        if (m_Image.isNull())
            return ::testing::AssertionFailure() << m_Name << " could not be read";
        const QRect wanted(region.left, region.top, region.right - region.left, region.bottom - region.top);
        if (wanted.isEmpty() || !m_Image.rect().contains(wanted))
            return ::testing::AssertionFailure() << Describe(region) << " is not inside " << m_Name << " ("
                                                 << m_Image.width() << "x" << m_Image.height() << ")";
        const QRgb first = m_Image.pixel(wanted.left(), wanted.top());
        for (int y = wanted.top(); y <= wanted.bottom(); ++y)
            for (int x = wanted.left(); x <= wanted.right(); ++x)
                if (m_Image.pixel(x, y) != first)
                    return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << Describe(region) << " of " << m_Name << " is blank (all "
                                             << QColor(first).name().toStdString() << ")";
    }

private:
    static std::string Describe(const CRect& r)
    {
        return "region (" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
               "," + std::to_string(r.bottom) + ")";
    }

    QImage m_Image;
    std::string m_Name;
};

// The size of a picture of the window: a frame's caption and menu show in
// it too (platform::test::ScreenshotRect).
inline CSize ShotSize(CWnd* pWnd)
{
    CRect shown;
    platform::test::ScreenshotRect(pWnd, &shown);
    return CSize(shown.right - shown.left, shown.bottom - shown.top);
}

// Where the child window lies in a picture of the window.
inline CRect RectInShot(CWnd* pWnd, CWnd* pChild)
{
    CRect shown;
    if (pChild == nullptr || !platform::test::ScreenshotRect(pWnd, &shown))
        return CRect();
    CRect child;
    pChild->GetWindowRect(&child);
    return CRect(child.left - shown.left, child.top - shown.top, child.right - shown.left, child.bottom - shown.top);
}

} // namespace halden::test
