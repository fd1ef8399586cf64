/*
 * Edits the rich text of a report: it turns RTF into control contents and back, formats text by
 * key or menu command, and can keep the window as high as its text. Ctrl keys reach OnCtrlKey
 * through PreTranslateMessage and menu commands through OnCommand, so both take the same path. A
 * format change reads the document, stores it with Remember for undo, changes the copy, sets it
 * back and restores the selection. FitHeight works with the window width that TakeSizes last
 * recorded.
 */
#include "reportui/RptRichEditCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/ui/Menu.h"
#include "platform/ui/Shell.h"
#include "platform/ui/WinConst.h"
#include "reportui/RptFontDialog.h"

namespace {

// The characters of the document as positions count them: every
// paragraph's text and one character for its end.
std::u16string Flat(const SRtfDocument& doc)
{
    std::u16string text;
    for (const SRtfParagraph& paragraph : doc.paragraphs)
        text += paragraph.Text() + u'\n';
    return text;
}

// Changes the format of the characters from `start` to `end`, splitting
// the runs at both ends.
void ChangeRange(SRtfDocument& doc, long start, long end, const std::function<void(SRtfCharFormat&)>& change)
{
    long position = 0;
    for (SRtfParagraph& paragraph : doc.paragraphs) {
        std::vector<SRtfRun> runs;
        for (const SRtfRun& run : paragraph.runs) {
            const long first = position;
            const long last = position + long(run.text.size());
            position = last;
            // Clamping gives the part of the range inside this run. For a run at 4 to 10 and a
            // range of 6 to 8, the run is split into three pieces of two characters; a run outside
            // the range gives from == to and is copied whole.
            const long from = std::clamp(start, first, last);
            const long to = std::clamp(end, first, last);
            if (from >= to) {
                runs.push_back(run);
                continue;
            }
            if (from > first)
                runs.push_back(SRtfRun{run.text.substr(0, std::size_t(from - first)), run.format});
            SRtfRun middle{run.text.substr(std::size_t(from - first), std::size_t(to - from)), run.format};
            change(middle.format);
            runs.push_back(middle);
            if (to < last)
                runs.push_back(SRtfRun{run.text.substr(std::size_t(to - first)), run.format});
        }
        paragraph.runs = std::move(runs);
        // Counts the paragraph's end character, as Flat does; without it the positions in later
        // paragraphs would be off by one more each time.
        ++position;
    }
}

} // namespace

CStr RtfToStr(const std::string& rtf)
{
    std::u16string text;
    text.reserve(rtf.size());
    // Each byte becomes the character of the same value. Without the unsigned cast, a byte such as
    // 0xE9 could be widened with its sign to 0xFFE9.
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
    m_nEdgeX = GetSystemMetrics(SM_CXEDGE);
    m_nEdgeY = GetSystemMetrics(SM_CYEDGE);
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_WANTRETURN | ES_AUTOVSCROLL | ES_MULTILINE;
    if (CRichEditCtrl::Create(style, rect, pParent, nID) == FALSE)
        return false;
    TakeSizes();
    return true;
}

bool CRptRichEditCtrl::Create(const RECT& rect, CWnd* pParent) { return Create(rect, pParent, GetOwnControlId()); }

UINT CRptRichEditCtrl::GetOwnControlId() const
{
    // The object's address, folded into the id's width; ids 0 and below
    // 0x100 (the dialog's own buttons and the like) are never taken.
    const auto address = reinterpret_cast<std::uintptr_t>(this);
    // Two shifts by 16 instead of one by 32, which would be undefined where an address has only 32
    // bits. An id such as 0x42 then becomes 0x142.
    const auto id = static_cast<UINT>(address ^ ((address >> 16) >> 16));
    return id < 0x100 ? id | 0x100 : id;
}

CHARFORMAT CRptRichEditCtrl::DefaultCharFormat()
{
    CHARFORMAT cf;
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE;
    cf.dwEffects = CFE_AUTOCOLOR;
    cf.yHeight = 144;
    const std::u16string_view face = u"Verdana";
    std::copy(face.begin(), face.end(), cf.szFaceName);
    return cf;
}

int CRptRichEditCtrl::OnCreate()
{
    if (CRichEditCtrl::OnCreate() == -1)
        return -1;
    SetCharFormatAll(DefaultCharFormat());
    SetWindowText(kWindowText);
    if (IsAutoHeight())
        FitHeight();
    return 0;
}

void CRptRichEditCtrl::OnSize(UINT type, int cx, int cy)
{
    CRichEditCtrl::OnSize(type, cx, cy);
    // The size told, as the text area inside may not have followed yet.
    TakeSizes(CRect(0, 0, cx, cy));
}

void CRptRichEditCtrl::TakeSizes()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    TakeSizes(client);
}

void CRptRichEditCtrl::TakeSizes(const CRect& client)
{
    if (GetSafeHwnd() == nullptr)
        return;
    m_rcClient = client;
    GetWindowRect(&m_rcWindow);
    ScreenToClient(&m_rcWindow);
    // Window and client rectangles differ by both borders, so half the difference is one: 104
    // against 100 pixels gives 2.
    m_nBorderX = (m_rcWindow.Width() - m_rcClient.Width()) / 2;
    m_nBorderY = (m_rcWindow.Height() - m_rcClient.Height()) / 2;
}

CStr CRptRichEditCtrl::StreamOutText() const
{
    return RtfToStr(StreamOutRtf());
}

void CRptRichEditCtrl::StreamInText(const CStr& rtf)
{
    // An empty string leaves the present contents alone instead of clearing them.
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
    // ECOOP_SET replaces the whole set of options, so a flag missing here is switched off.
    // ECO_WANTRETURN is added each time, or Enter would lose its line break.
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
    // The width stays that of the last resize.
    CRect r;
    GetWindowRect(&r);
    const int nWidth = m_rcWindow.Width() > 0 ? m_rcWindow.Width() : r.Width();
    const int nHeight = GetContentHeight();
    // A height of 0 means there is no width to lay the text out in, and the window is left alone.
    // It is also left alone when its size would not change, so repeated calls cause no resize.
    if (nHeight > 0 && (nHeight != r.Height() || nWidth != r.Width()))
        SetWindowPos(nullptr, 0, 0, nWidth, nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CRptRichEditCtrl::GetContentHeight() const
{
    if (GetSafeHwnd() == nullptr)
        return 0;
    CRect rect;
    GetClientRect(&rect);
    return rect.Width() > 0 ? CRichEditCtrl::GetContentHeight() : 0;
}

void CRptRichEditCtrl::AlignAll(WORD nAlign)
{
    SetParaAlignment(nAlign);
    const long nEnd = GetTextLength();
    SetSel(nEnd, nEnd);
}

void CRptRichEditCtrl::SetWholeTextFormat(const CHARFORMAT& cf)
{
    if (GetSafeHwnd() == nullptr)
        return;
    SetCharFormatAll(cf);
    const long nEnd = GetTextLength();
    SetSel(nEnd, nEnd);
    if (IsAutoHeight())
        FitHeight();
}

// Switching the mode on gives the whole text the format found at the start of the selection, then
// puts the selection back. Switching it off changes no text. Colour isn't among the parts added to
// the mask.
void CRptRichEditCtrl::SetWholeTextMode(bool bOn)
{
    m_nMode = bOn ? (m_nMode | 1u) : (m_nMode & ~1u);
    if (!bOn || GetSafeHwnd() == nullptr)
        return;
    long start = 0;
    long end = 0;
    GetSel(start, end);
    CHARFORMAT cf = GetCharFormatAt(start);
    cf.dwMask |= CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_FACE;
    SetCharFormatAll(cf);
    SetSel(start, end);
}

void CRptRichEditCtrl::SetAutoHeight(bool bOn)
{
    m_nMode = bOn ? (m_nMode | 2u) : (m_nMode & ~2u);
    // The setting lives in two places, and both must change together: OnContentsChanged and
    // StreamInText test the bit in m_nOptions, while m_nMode has its own.
    m_nOptions = bOn ? (m_nOptions | kAutoHeight) : (m_nOptions & ~kAutoHeight);
    if (bOn)
        FitHeight();
}

// Has to run before the contents change, since it stores a full copy of the document as it stands.
// At 100 copies the oldest one goes.
void CRptRichEditCtrl::Remember()
{
    constexpr std::size_t kMaxUndo = 100;
    if (m_Undo.size() >= kMaxUndo)
        m_Undo.erase(m_Undo.begin());
    m_Undo.push_back(GetDocument());
}

void CRptRichEditCtrl::FormatSelection(const std::function<void(SRtfCharFormat&)>& change)
{
    long start = 0;
    long end = 0;
    GetSel(start, end);
    SRtfDocument doc = GetDocument();
    long from = start;
    long to = end;
    if (IsWholeTextMode()) {
        from = 0;
        to = long(Flat(doc).size());
    } else if (from == to) {
        // The word at the caret.
        const std::u16string text = Flat(doc);
        // Anything but a space, a tab or a paragraph end belongs to the word, punctuation
        // included. In "one two" a caret at 5 widens to 4 up to 7.
        auto isWord = [&text](long i) {
            return i >= 0 && i < long(text.size()) && text[std::size_t(i)] != u' ' && text[std::size_t(i)] != u'\n' &&
                   text[std::size_t(i)] != u'\t';
        };
        while (isWord(from - 1))
            --from;
        while (isWord(to))
            ++to;
    }
    // A caret with no word beside it ends here, before Remember, so no undo step is stored for a
    // change that did nothing.
    if (from >= to)
        return;
    Remember();
    ChangeRange(doc, from, to, change);
    doc.Normalize();
    SetDocument(doc);
    SetSel(start, end);
}

void CRptRichEditCtrl::AlignSelection(ERtfAlign align)
{
    long start = 0;
    long end = 0;
    GetSel(start, end);
    SRtfDocument doc = GetDocument();
    Remember();
    long position = 0;
    for (SRtfParagraph& paragraph : doc.paragraphs) {
        const long last = position + long(paragraph.Text().size());
        // A paragraph counts as soon as the selection touches either end of it, so a caret in an
        // empty paragraph aligns it. With "ab" at 0 to 2 and "cd" at 3 to 5, a selection of 1 to 3
        // aligns both.
        if (IsWholeTextMode() || (end >= position && start <= last))
            paragraph.align = align;
        position = last + 1;
    }
    SetDocument(doc);
    SetSel(start, end);
}

bool CRptRichEditCtrl::OnCtrlKey(UINT key)
{
    if (GetSafeHwnd() == nullptr)
        return false;
    long start = 0;
    long end = 0;
    GetSel(start, end);
    // The format at the start of the selection decides each toggle: if it is bold, Ctrl+B takes
    // bold off the whole selection, mixed or not.
    const CHARFORMAT current = GetCharFormatAt(start);
    bool bFit = false;
    switch (key) {
    case 'C':
    case VK_INSERT:
        Copy();
        return true;
    case 'B': {
        const bool bBold = (current.dwEffects & CFE_BOLD) == 0;
        FormatSelection([bBold](SRtfCharFormat& f) { f.bold = bBold; });
        bFit = true;
        break;
    }
    case 'I': {
        const bool bItalic = (current.dwEffects & CFE_ITALIC) == 0;
        FormatSelection([bItalic](SRtfCharFormat& f) { f.italic = bItalic; });
        break;
    }
    case 'U': {
        const bool bUnderline = (current.dwEffects & CFE_UNDERLINE) == 0;
        FormatSelection([bUnderline](SRtfCharFormat& f) { f.underline = bUnderline; });
        bFit = true;
        break;
    }
    case 'F': {
        // The report font dialog on the selection's format (sizes in
        // hundredths of an inch there, twips here).
        ReportFont font;
        font.SetUseDefault(false);
        SReportFontEntry& entry = font.GetOwn();
        entry.face = CStr(std::u16string(current.szFaceName));
        // An inch has 1440 twips, so 14.4 make a hundredth: 240 twips give 17. On the way back, 17
        // * 14.4 / 10 rounds to 24 half points, again 12 points.
        entry.height = LONG(std::lround(double(current.yHeight) / 14.4));
        entry.style = BYTE(((current.dwEffects & CFE_BOLD) ? RF_BOLD : 0) |
                           ((current.dwEffects & CFE_ITALIC) ? RF_ITALIC : 0) |
                           ((current.dwEffects & CFE_UNDERLINE) ? RF_UNDERLINE : 0) |
                           ((current.dwEffects & CFE_STRIKEOUT) ? RF_STRIKEOUT : 0) |
                           ((current.dwEffects & CFE_AUTOCOLOR) ? RF_AUTOCOLOR : 0));
        entry.red = BYTE(current.crTextColor & 0xFF);
        entry.green = BYTE((current.crTextColor >> 8) & 0xFF);
        entry.blue = BYTE((current.crTextColor >> 16) & 0xFF);
        if (EditReportFont(font, this, CF_SCREENFONTS | CF_EFFECTS)) {
            // GetEffective, because the user may have ticked the box to follow a default font; the
            // font's own entry wouldn't be the choice then.
            const SReportFontEntry chosen = font.GetEffective();
            const int nHalfPoints =
                std::clamp(int(std::lround(double(chosen.height) * 14.4 / 10.0)), 2, kMaxRtfHalfPoints);
            FormatSelection([&chosen, nHalfPoints](SRtfCharFormat& f) {
                f.face = chosen.face.ToU16String();
                f.halfPoints = nHalfPoints;
                f.bold = (chosen.style & RF_BOLD) != 0;
                f.italic = (chosen.style & RF_ITALIC) != 0;
                f.underline = (chosen.style & RF_UNDERLINE) != 0;
                f.strikeOut = (chosen.style & RF_STRIKEOUT) != 0;
                f.hasColour = (chosen.style & RF_AUTOCOLOR) == 0;
                f.colour = chosen.GetColorRef();
            });
            bFit = true;
        }
        SetFocus();
        break;
    }
    case 'L':
        AlignSelection(ERtfAlign::Left);
        break;
    case 'E':
        AlignSelection(ERtfAlign::Center);
        break;
    case 'R':
        AlignSelection(ERtfAlign::Right);
        break;
    case 'X': {
        // Without a selection the clipboard and the undo list stay as they are.
        if (start == end)
            return true;
        Copy();
        Remember();
        ReplaceSel(u"");
        break;
    }
    case 'V':
        Remember();
        ReplaceSel(platform::GetClipboardText());
        break;
    case 'Z':
        if (!m_Undo.empty()) {
            SetDocument(m_Undo.back());
            m_Undo.pop_back();
            SetSel(start, end);
            bFit = true;
        }
        break;
    case kVkAdd:
    case kVkSubtract: {
        // Sizes in half points; the step is 72 twips.
        const int nStep = int(kSizeStep / 10) * (key == kVkAdd ? 1 : -1);
        const int nCurrent = current.yHeight > 0 ? int(current.yHeight / 10) : 24;
        const int nSize = std::clamp(nCurrent + nStep, 2, kMaxRtfHalfPoints);
        FormatSelection([nSize](SRtfCharFormat& f) { f.halfPoints = nSize; });
        bFit = true;
        break;
    }
    default:
        return false;
    }
    if (bFit && IsAutoHeight())
        FitHeight();
    return true;
}

BOOL CRptRichEditCtrl::PreTranslateMessage(MSG* pMsg)
{
    // Bit 30 of lParam is set when the key was already down, so holding Ctrl+B toggles once. A
    // repeat, or a key that OnCtrlKey refuses, goes on to the base class.
    if (pMsg != nullptr && pMsg->hwnd == GetSafeHwnd() && pMsg->message == WM_KEYDOWN &&
        GetKeyState(VK_CONTROL) < 0 && (pMsg->lParam & (1L << 30)) == 0 && OnCtrlKey(UINT(pMsg->wParam)))
        return TRUE;
    return CRichEditCtrl::PreTranslateMessage(pMsg);
}

void CRptRichEditCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    CRichEditCtrl::OnKeyDown(key, repeat, flags);
    if (key != VK_ESCAPE || GetKeyState(VK_CONTROL) < 0)
        return;
    if (IsAutoHeight())
        FitHeight();
    if (CWnd* pParent = GetParent())
        pParent->SetFocus();
    LineScroll(-1000);
}

void CRptRichEditCtrl::OnChar(UINT ch, UINT repeat, UINT flags)
{
    // Ctrl combinations are dealt with as key presses, and their control characters must not land
    // in the text; a tab is dropped as well.
    if (ch == u'\t' || GetKeyState(VK_CONTROL) < 0)
        return;
    CRichEditCtrl::OnChar(ch, repeat, flags);
}

void CRptRichEditCtrl::OnKeyUp(UINT, UINT, UINT) {}

void CRptRichEditCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    CMenu menu;
    if (menu.LoadMenu(kMenuId) && menu.GetSubMenu(0) != nullptr) {
        CPoint screen = point;
        ClientToScreen(&screen);
        menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTBUTTON, screen.x, screen.y, this);
    }
    CRichEditCtrl::OnRButtonDown(flags, point);
}

BOOL CRptRichEditCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Each menu command is turned into its key, so it gets the same undo and height handling.
    static constexpr struct {
        UINT nCommand;
        UINT nKey;
    } kKeys[] = {{kCmdUndo, 'Z'},      {kCmdCut, 'X'},  {kCmdCopy, 'C'},    {kCmdPaste, 'V'},
                 {kCmdBold, 'B'},      {kCmdItalic, 'I'}, {kCmdUnderline, 'U'}, {kCmdLeft, 'L'},
                 {kCmdCentre, 'E'},    {kCmdRight, 'R'}};
    for (const auto& entry : kKeys)
        if (entry.nCommand == LOWORD(wParam))
            return OnCtrlKey(entry.nKey) ? TRUE : FALSE;
    return CRichEditCtrl::OnCommand(wParam, lParam);
}
