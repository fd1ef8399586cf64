#pragma once
// CRptRichEditCtrl: the rich-edit control of report text windows, over the
// window layer's rich-text control. This is the part that report text
// windows need: creation as a report control, RTF in and out of the
// program's strings, the alignment and the character format of the whole
// text, the text item's display options and the content height. The script
// reports complete it with their own keys and menu.
//
// The keys of report texts with Ctrl held: B, I and U toggle bold, italic
// and underline of the selection (of the word at the caret without one),
// L, E and R align its paragraphs, numeric-pad plus and minus change its
// size by 72 twips, Z undoes the last of these changes, C and Insert copy.
// In whole-text mode every change takes the whole text and the selection
// stays; in automatic-height mode the control fits its height to the text.
// Escape leaves the control: the parent takes the focus and the text shows
// from its top.
//
// RTF lives in the program's strings as one character per byte; a character
// above 0xFF (RTF that went through a wide-character conversion) goes in as
// its \u escape.
// No Qt here.
#include <functional>
#include <string>
#include <vector>

#include "core/Str.h"
#include "platform/ui/RichEditCtrl.h"
#include "reports/model/ReportFont.h"

class CRptRichEditCtrl : public CRichEditCtrl {
public:
    // The display options of a text item (its flag bits 2 to 6).
    enum : unsigned {
        kAutoVScroll = 0x01,
        kAutoHScroll = 0x02,
        kAutoHeight = 0x04,
        kReadOnly = 0x08,
        kUniformFormat = 0x10,
    };

    // A visible child with tab stop, want-return, automatic vertical
    // scrolling and multiple lines; without an id the control takes one
    // of its own (derived from the object, so unique among live controls).
    bool Create(const RECT& rect, CWnd* pParent, UINT nID);
    bool Create(const RECT& rect, CWnd* pParent);
    UINT GetOwnControlId() const;

    // The format a new control starts with: Verdana at 144 twips in the
    // automatic colour, plain.
    static CHARFORMAT DefaultCharFormat();
    static constexpr const char16_t* kWindowText = u"My Rich Edit Window";

    // The contents as RTF in a string, and RTF from a string (nothing for
    // an empty string or a text that is not RTF).
    CStr StreamOutText() const;
    void StreamInText(const CStr& rtf);

    // Paragraph alignment of the whole text: 0 left, 1 centre, 2 right.
    void SetAlignment(int nAlign);
    // A report font's character format for the whole text.
    void ApplyCharFormat(const SReportCharFormat& format);
    // The options as kAutoVScroll .. kUniformFormat.
    void SetControlOptions(unsigned nOptions);
    unsigned GetControlOptions() const { return m_nOptions; }

    // With automatic height the control sizes itself to its content.
    void OnContentsChanged() override;

    // The whole content as RTF; an empty string changes nothing.
    void GetRtfText(CStr& rtf) const { rtf = StreamOutText(); }
    void SetRtfText(const CStr& rtf) { StreamInText(rtf); }
    // Alignment of the whole text, the caret then at the end.
    void SetAlignLeft() { AlignAll(PFA_LEFT); }
    void SetAlignCentre() { AlignAll(PFA_CENTER); }
    void SetAlignRight() { AlignAll(PFA_RIGHT); }
    // The format for the whole text; the caret then at the end.
    void SetWholeTextFormat(const CHARFORMAT& cf);
    // Mode bit 0: formatting keys take the whole text.
    void SetWholeTextMode(bool bOn);
    bool IsWholeTextMode() const { return (m_nMode & 1u) != 0; }
    // Mode bit 1: the control's height follows its text (fitted at once).
    void SetAutoHeight(bool bOn);
    bool IsAutoHeight() const { return (m_nMode & 2u) != 0; }
    // The height the text needs; 0 without a window or a width.
    int GetContentHeight() const;
    // A key pressed with Ctrl held; true when it was one of the control's.
    bool OnCtrlKey(UINT key);
    bool CanUndo() const { return !m_Undo.empty(); }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Escape, with automatic height, fits the height to the text; then the
    // parent takes the focus and the text scrolls back to its top.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    // Tabs and characters typed with Ctrl held do not go into the text;
    // key releases stop here.
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    // The rectangles and the border of the last resize.
    void OnSize(UINT type, int cx, int cy) override;
    const CRect& GetLastClientRect() const { return m_rcClient; }
    const CRect& GetLastWindowRect() const { return m_rcWindow; }
    CSize GetBorderOffsets() const { return CSize(m_nBorderX, m_nBorderY); }
    CSize GetEdgeSizes() const { return CSize(m_nEdgeX, m_nEdgeY); }
    // The right button pops up the first menu of kMenuId at the point.
    void OnRButtonDown(UINT flags, CPoint point) override;
    // The menu's commands, as their Ctrl keys.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    enum : UINT {
        kMenuId = 207,
        kCmdUndo = 34030,
        kCmdCut = 34031,
        kCmdCopy = 34032,
        kCmdPaste = 34033,
        kCmdBold = 34034,
        kCmdItalic = 34035,
        kCmdUnderline = 34036,
        kCmdLeft = 34037,
        kCmdCentre = 34038,
        kCmdRight = 34039,
    };

    static constexpr UINT kVkAdd = 0x6B;
    static constexpr UINT kVkSubtract = 0x6D;
    static constexpr LONG kSizeStep = 72;   // twips

protected:
    // The starting format and window text; automatic height fits at once.
    int OnCreate() override;

private:
    void TakeSizes();
    void TakeSizes(const CRect& client);
    void FitHeight();
    void AlignAll(WORD nAlign);
    // Applies the change to the selection (the word at the caret without
    // one; the whole text in whole-text mode), keeping the selection and
    // the text before the change for undo.
    void FormatSelection(const std::function<void(SRtfCharFormat&)>& change);
    void AlignSelection(ERtfAlign align);
    void Remember();

    unsigned m_nMode = 0;
    std::vector<SRtfDocument> m_Undo;

    unsigned m_nOptions = kAutoVScroll;

    CRect m_rcClient;
    CRect m_rcWindow; // in client coordinates
    int m_nBorderX = 0;
    int m_nBorderY = 0;
    int m_nEdgeX = 0;
    int m_nEdgeY = 0;
};

// The program's string of an RTF text, and back.
CStr RtfToStr(const std::string& rtf);
std::string StrToRtf(const CStr& text);
// A report font's character format as the control takes it.
CHARFORMAT ToRichEditFormat(const SReportCharFormat& format);
