#pragma once
// Shared helpers of the manual-control tests: the window system, memory
// pictures read back pixel by pixel, and the ink of the bitmap strips.
#include <gtest/gtest.h>

#include <clocale>

#include "platform/ui/App.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ResourceData.h"

namespace mctest {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A memory picture filled with one colour.
class CPicture {
public:
    CPicture(int cx, int cy, COLORREF fill = kWhite)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateCompatibleBitmap(&m_dc, cx, cy);
        m_pOld = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, cx, cy, fill);
    }
    ~CPicture() { m_dc.SelectObject(m_pOld); }
    CDC* DC() { return &m_dc; }
    COLORREF Pixel(int x, int y) const { return m_dc.GetPixel(x, y) & 0xFFFFFF; }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOld = nullptr;
};

// A bitmap strip of the resources, read as ink (black) or paper.
class CStrip {
public:
    explicit CStrip(UINT nId)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bOk = m_bitmap.LoadBitmap(nId) != FALSE;
        if (m_bOk)
            m_pOld = m_dc.SelectObject(&m_bitmap);
    }
    ~CStrip()
    {
        if (m_pOld)
            m_dc.SelectObject(m_pOld);
    }
    bool Ok() const { return m_bOk; }
    CSize Size() const { return m_bitmap.GetBitmapDimension(); }
    bool Ink(int x, int y) const { return GetRValue(m_dc.GetPixel(x, y)) < 128; }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOld = nullptr;
    bool m_bOk = false;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
    }
};

} // namespace mctest
