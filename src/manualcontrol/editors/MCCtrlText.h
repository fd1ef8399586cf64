#pragma once
// The text elements of a schematic: a plain text, a framed text and a red
// warning. They draw no bitmap; their size is given when constructed and
// copies take the prototype's size.
#include "core/Str.h"
#include "manualcontrol/editors/MCCtrlBitmap.h"

class CMCCtrlText : public CMCCtrlBitmap {
public:
    // The text format is a set of DrawText flags (single-line is added).
    CMCCtrlText(CSize size, char chKey, short nFormat);

    // Fills its rectangle, one pixel wider than the erased one, with the
    // context's background colour and writes the text in it.
    void Draw(CDC* pDC) override;
    void Erase(CDC* pDC) override;
    std::unique_ptr<CMCControl> Copy(CPoint position, char chSuffix) override;

    void SetText(const CStr& strText) { m_strText = strText; }
    const CStr& GetText() const { return m_strText; }

protected:
    CStr m_strText;
    short m_nFormat;
};

// A text in a frame of nested outlines.
class CMCCtrlBorderText : public CMCCtrlBitmap {
public:
    CMCCtrlBorderText(CSize size, CSize margins, short nBorder, short nFlags, char chKey, short nFormat);

    void Draw(CDC* pDC) override;
    void Erase(CDC* pDC) override;
    std::unique_ptr<CMCControl> Copy(CPoint position, char chSuffix) override;

    // Replaces the text only when it differs; whether it did.
    bool SetTextIfChanged(const CStr& strText);
    const CStr& GetText() const { return m_strText; }

    // The smallest height h, from nHeight x nNumerator / nDpi up, for which
    // h x nDpi / nNumerator is not below nHeight.
    static int ScaleFontHeight(int nHeight, int nNumerator, int nDpi);

protected:
    CStr m_strText;
    CSize m_Margins;
    short m_nBorder;
    short m_nFlags;
    short m_nFormat;
};

// A warning in pale yellow on pure red.
class CMCRedWarningCtrl : public CMCCtrlBitmap {
public:
    CMCRedWarningCtrl(CSize size, CSize margins, short nBorder, short nFlags, char chKey);

    void Draw(CDC* pDC) override;
    std::unique_ptr<CMCControl> Copy(CPoint position, char chSuffix) override;

    bool SetTextIfChanged(const CStr& strText);
    const CStr& GetText() const { return m_strText; }

protected:
    CStr m_strText;
    CSize m_Margins;
    short m_nBorder;
    short m_nFlags;
    short m_nFormat = 16; // word break
};
