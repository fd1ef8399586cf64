#pragma once
// CRichEditCtrl: the rich-text control. It holds paragraphs of text in
// character formats (face, size, bold, italic, underline, strike-out,
// colour) with a paragraph alignment, lets the user edit them, streams its
// contents out as RTF and in again (RtfText.h), and renders its whole text
// into a rectangle of any device context, as a printer page needs it.
//
// Sizes of character formats are in twips (1/1440 inch); rectangles of
// FormatRange are in twips of the target context too. The control lays its
// text out at the screen's resolution and scales it to the target's, so a
// printed text breaks its lines where the screen does for the same width.
//
// Text positions count every character, a paragraph end as one. Long words
// break where the width ends, as the platform's control does. The user's
// edits reach the parent as EN_CHANGE and the object as OnContentsChanged;
// the program's own changes do neither. Pasting inserts plain text in the
// format at the caret. The control has no context menu of its own: its
// owner shows one on the right button.
// No Qt here.
#include "platform/ui/Gdi.h"
#include "platform/ui/RtfText.h"
#include "platform/ui/Wnd.h"

#include <string>
#include <string_view>

// Character format: which fields count (dwMask) and the effects.
constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_PROTECTED = 0x00000010;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFE_BOLD = 0x00000001;
constexpr DWORD CFE_ITALIC = 0x00000002;
constexpr DWORD CFE_UNDERLINE = 0x00000004;
constexpr DWORD CFE_STRIKEOUT = 0x00000008;
constexpr DWORD CFE_PROTECTED = 0x00000010;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000; // with CFM_COLOR: the automatic colour

struct CHARFORMAT {
    UINT cbSize = 92;
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    LONG yHeight = 0; // twips
    LONG yOffset = 0;
    COLORREF crTextColor = 0;
    BYTE bCharSet = 0;
    BYTE bPitchAndFamily = 0;
    char16_t szFaceName[32] = {};
};

// Paragraph alignment.
constexpr WORD PFA_LEFT = 1;
constexpr WORD PFA_RIGHT = 2;
constexpr WORD PFA_CENTER = 3;

// Options (SetOptions): how they combine with the current ones, and the bits.
constexpr WORD ECOOP_SET = 1;
constexpr WORD ECOOP_OR = 2;
constexpr WORD ECOOP_AND = 3;
constexpr WORD ECOOP_XOR = 4;
constexpr DWORD ECO_AUTOVSCROLL = 0x00000040;
constexpr DWORD ECO_AUTOHSCROLL = 0x00000080;
constexpr DWORD ECO_NOHIDESEL = 0x00000100;
constexpr DWORD ECO_READONLY = 0x00000800;
constexpr DWORD ECO_WANTRETURN = 0x00001000;

// Text modes: one format for the whole text, or a format per run.
constexpr UINT TM_PLAINTEXT = 1;
constexpr UINT TM_RICHTEXT = 2;

class CRichEditCtrl : public CWnd {
public:
    // A multi-line control; ES_READONLY, ES_AUTOVSCROLL, ES_AUTOHSCROLL
    // become its first options, WS_BORDER gives it a frame.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The whole text as plain text ("\r\n" between paragraphs, "\v" for a
    // line break inside one), and its replacement in the default format.
    std::u16string GetText() const;
    void SetText(std::u16string_view text);
    long GetTextLength() const;

    // The contents as RTF, and new contents from RTF; StreamInRtf leaves
    // the contents and answers false when the text is not RTF.
    std::string StreamOutRtf() const;
    bool StreamInRtf(std::string_view rtf);
    SRtfDocument GetDocument() const;
    void SetDocument(const SRtfDocument& doc);

    // Formats of the whole text (also what typing adds from then on).
    BOOL SetParaAlignment(WORD alignment);
    WORD GetParaAlignment() const; // of the first paragraph
    BOOL SetCharFormatAll(const CHARFORMAT& cf);
    // The format of the character at a position (the fields it has).
    CHARFORMAT GetCharFormatAt(long position) const;

    // Selection and clipboard.
    void SetSel(long start, long end); // (0, -1) selects all
    void GetSel(long& start, long& end) const;
    std::u16string GetSelText() const;
    void ReplaceSel(std::u16string_view text);
    void Copy();

    // Options and modes.
    DWORD SetOptions(WORD operation, DWORD flags);
    DWORD GetOptions() const { return m_options; }
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    BOOL SetTextMode(UINT mode);
    UINT GetTextMode() const { return m_textMode; }
    BOOL GetModify() const { return m_modified; }
    void SetModify(BOOL modified = TRUE) { m_modified = modified; }

    // Lines as the control shows them (wrapped at its width).
    int GetLineCount() const;
    // The characters of line i without a paragraph end or line break.
    std::u16string GetLine(int index) const;
    // Scrolls the text by whole lines (negative: back towards the top;
    // beyond either end it stops there), and the first line shown.
    void LineScroll(int lines);
    int GetFirstVisibleLine() const;
    // The height the text takes: its lines, the margin above and below
    // them and the frame.
    int GetContentHeight() const;

    // Draws the characters from cpMin to cpMax (-1: to the end; this
    // control always renders the whole text) into the rectangle rc (twips
    // of the context's resolution, clipped to it) on the context; with
    // render false it only measures. The answer is the position after the
    // last character drawn, 0 without a window.
    long FormatRange(CDC* dc, const RECT& rcTwips, const RECT& rcPageTwips, long cpMin, long cpMax, bool render);

    // Called after each edit of the user.
    virtual void OnContentsChanged() {}

    // For the window layer: the user changed the text.
    void NoteUserEdit();

private:
    DWORD m_options = 0;
    UINT m_textMode = TM_RICHTEXT;
    BOOL m_modified = FALSE;
};
