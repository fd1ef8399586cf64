#include "reportui/RptRichEditCtrl.h"

#include <algorithm>

CStr RtfToStr(const std::string& rtf)
{
    std::u16string text;
    text.reserve(rtf.size());
    for (char c : rtf)
        text.push_back(static_cast<unsigned char>(c));
    return CStr(std::move(text));
}

std::string StrToRtf(const CStr& text)
{
    std::string rtf;
    const std::u16string wide = text.ToU16String();
    rtf.reserve(wide.size());
    for (char16_t c : wide) {
        if (c <= 0xFF)
            rtf.push_back(static_cast<char>(c));
        else
            rtf += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "?";
    }
    return rtf;
}

CHARFORMAT ToRichEditFormat(const SReportCharFormat& format)
{
    CHARFORMAT cf;
    cf.cbSize = format.cbSize;
    cf.dwMask = format.dwMask;
    cf.dwEffects = format.dwEffects;
    cf.yHeight = format.yHeight;
    cf.crTextColor = format.crTextColor;
    const std::u16string face = format.szFaceName.ToU16String();
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), 31), cf.szFaceName);
    return cf;
}

bool CRptRichEditCtrl::Create(const RECT& rect, CWnd* pParent, UINT nID)
{
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_WANTRETURN | ES_AUTOVSCROLL | ES_MULTILINE;
    return CRichEditCtrl::Create(style, rect, pParent, nID) != FALSE;
}

CStr CRptRichEditCtrl::StreamOutText() const
{
    return RtfToStr(StreamOutRtf());
}

void CRptRichEditCtrl::StreamInText(const CStr& rtf)
{
    if (rtf.IsEmpty())
        return;
    if (StreamInRtf(StrToRtf(rtf)) && (m_nOptions & kAutoHeight))
        FitHeight();
}

void CRptRichEditCtrl::SetAlignment(int nAlign)
{
    SetParaAlignment(nAlign == 1 ? PFA_CENTER : nAlign == 2 ? PFA_RIGHT : PFA_LEFT);
}

void CRptRichEditCtrl::ApplyCharFormat(const SReportCharFormat& format)
{
    SetCharFormatAll(ToRichEditFormat(format));
    if (m_nOptions & kAutoHeight)
        FitHeight();
}

void CRptRichEditCtrl::SetControlOptions(unsigned nOptions)
{
    m_nOptions = nOptions;
    DWORD flags = 0;
    if (nOptions & kAutoVScroll)
        flags |= ECO_AUTOVSCROLL;
    if (nOptions & kAutoHScroll)
        flags |= ECO_AUTOHSCROLL;
    if (nOptions & kReadOnly)
        flags |= ECO_READONLY;
    SetOptions(ECOOP_SET, flags | ECO_WANTRETURN);
    SetTextMode((nOptions & kUniformFormat) ? TM_PLAINTEXT : TM_RICHTEXT);
    if (nOptions & kAutoHeight)
        FitHeight();
}

void CRptRichEditCtrl::OnContentsChanged()
{
    if (m_nOptions & kAutoHeight)
        FitHeight();
}

void CRptRichEditCtrl::FitHeight()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect r;
    GetClientRect(&r);
    const int nHeight = GetContentHeight();
    if (nHeight > 0 && nHeight != r.Height())
        SetWindowPos(nullptr, 0, 0, r.Width(), nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
