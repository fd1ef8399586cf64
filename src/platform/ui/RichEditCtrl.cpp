/*
 * Implements a rich edit control on a QTextEdit, whose document holds the text, while the control
 * object adds the modified flag, the options and the text mode. Methods that work on the text look
 * the widget up from the window handle each time and do nothing or return a neutral value when it
 * is gone. RTF travels through SRtfDocument, with helpers converting formats to and from Qt's.
 * Program changes are bracketed by CProgrammatic, so the widget's change signal reaches
 * NoteUserEdit only for the user's edits. Line and height queries lay the document out first, and
 * printing works on a clone.
 */
#include "platform/ui/RichEditCtrl.h"

#include "platform/ui/QtBridge.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WinImpl.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The margin of the text inside the control, pixels.
constexpr int kDocumentMargin = 2;

// The editor behind the control. Pasted rich text comes in as plain text, and the colours are
// fixed to black on white whatever the system palette says.
class RichEditWidget : public QTextEdit {
public:
    explicit RichEditWidget(QWidget* parent) : QTextEdit(parent)
    {
        setAcceptRichText(false);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setFrameStyle(QFrame::NoFrame);
        document()->setDocumentMargin(kDocumentMargin);
        QPalette pal = palette();
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        setPalette(pal);
        // Qt sends this signal for program changes as well as for typing, hence the counter.
        // Before the widget is attached it has no window, and changes are ignored.
        connect(document(), &QTextDocument::contentsChanged, this, [this] {
            HWND h = platform::WindowOf(this);
            if (programmatic > 0 || h == nullptr)
                return;
            platform::Guarded([&] {
                if (auto* ctrl = dynamic_cast<CRichEditCtrl*>(platform::ObjectOf(h)))
                    ctrl->NoteUserEdit();
            });
        });
    }

    // The number of program changes under way. A count lets guards nest: it goes 1, 2, 1, 0, and
    // edits are reported only at 0.
    int programmatic = 0;

protected:
    // The owner shows its own menu on the right button.
    void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }
};

// Counts a change of the program, which neither notifies nor marks the text
// modified.
class CProgrammatic {
public:
    // The widget must outlive the guard, whose destructor writes to it.
    explicit CProgrammatic(RichEditWidget* w) : m_w(w) { ++m_w->programmatic; }
    ~CProgrammatic() { --m_w->programmatic; }
    CProgrammatic(const CProgrammatic&) = delete;
    CProgrammatic& operator=(const CProgrammatic&) = delete;

private:
    RichEditWidget* m_w;
};

// Null when the control has no window, the window is no longer live, or its widget is of another
// class. The live check comes first so that a stale handle never reaches WidgetOf.
RichEditWidget* RichEditOf(const CWnd* wnd)
{
    return wnd->m_hWnd != nullptr && platform::IsLive(wnd->m_hWnd)
               ? dynamic_cast<RichEditWidget*>(platform::WidgetOf(wnd->m_hWnd))
               : nullptr;
}

Qt::Alignment ToQtAlign(ERtfAlign align)
{
    switch (align) {
    case ERtfAlign::Center: return Qt::AlignHCenter;
    case ERtfAlign::Right: return Qt::AlignRight;
    case ERtfAlign::Justify: return Qt::AlignJustify;
    case ERtfAlign::Left: break;
    }
    return Qt::AlignLeft;
}

// Tests single bits because a Qt alignment can carry vertical flags too; a value with none of the
// three bits counts as left.
ERtfAlign FromQtAlign(Qt::Alignment align)
{
    if (align & Qt::AlignHCenter)
        return ERtfAlign::Center;
    if (align & Qt::AlignRight)
        return ERtfAlign::Right;
    if (align & Qt::AlignJustify)
        return ERtfAlign::Justify;
    return ERtfAlign::Left;
}

// A missing face, size or colour stays unset, so the document's defaults show through. Sizes are
// half points: 15 becomes 7.5 points.
QTextCharFormat ToQtFormat(const SRtfCharFormat& f)
{
    QTextCharFormat q;
    if (!f.face.empty())
        q.setFontFamilies(QStringList{platform::ToQString(f.face)});
    if (f.halfPoints > 0)
        q.setFontPointSize(f.halfPoints / 2.0);
    q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    q.setFontItalic(f.italic);
    q.setFontUnderline(f.underline);
    q.setFontStrikeOut(f.strikeOut);
    if (f.hasColour)
        q.setForeground(platform::ToQColor(f.colour));
    return q;
}

// The reverse of ToQtFormat, with some loss: only the first font family is kept, demi-bold and
// heavier all count as bold, and sizes round to half points, so 7.2 points (14.4 halves) becomes
// 14 halves, or 7 points.
SRtfCharFormat FromQtFormat(const QTextCharFormat& q)
{
    SRtfCharFormat f;
    const QStringList families = q.fontFamilies().toStringList();
    if (!families.isEmpty())
        f.face = platform::FromQString(families.front());
    if (q.hasProperty(QTextFormat::FontPointSize) && q.fontPointSize() > 0)
        f.halfPoints = std::clamp(static_cast<int>(std::lround(q.fontPointSize() * 2)), 1, kMaxRtfHalfPoints);
    f.bold = q.fontWeight() >= QFont::DemiBold;
    f.italic = q.fontItalic();
    f.underline = q.fontUnderline();
    f.strikeOut = q.fontStrikeOut();
    if (q.foreground().style() != Qt::NoBrush) {
        f.hasColour = true;
        f.colour = platform::FromQColor(q.foreground().color());
    }
    return f;
}

// Text that goes into one paragraph: its own line and paragraph breaks
// become line breaks inside it.
QString ParagraphText(std::u16string_view text)
{
    QString s = platform::ToQString(text);
    // QTextCursor::insertText would start a new block at these characters. They are replaced one
    // for one, so the length stays the same and a "\r\n" pair gives two line breaks.
    for (QChar& c : s)
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator)
            c = QChar::LineSeparator;
    return s;
}

// Lays the document out for the control's width even while the control is
// hidden (a widget that was never shown has not had its size events).
void EnsureLayoutWidth(RichEditWidget* w)
{
    // Qt takes a negative text width as no wrapping at all; the floor of 1 keeps a control without
    // room wrapped.
    const qreal width = std::max(1, w->contentsRect().width());
    if (w->document()->textWidth() != width)
        w->document()->setTextWidth(width);
}

// One line as displayed. The start counts from the beginning of the block, not of the document,
// and the reference holds only until the text or its layout changes.
struct SLineRef {
    QTextBlock block;
    int start = 0;
    int length = 0;
};

// Lists the wrapped lines from top to bottom: a paragraph that wraps over three lines gives three
// entries with the same block.
std::vector<SLineRef> VisualLines(RichEditWidget* w)
{
    EnsureLayoutWidth(w);
    QTextDocument* doc = w->document();
    doc->documentLayout()->documentSize(); // lays everything out
    std::vector<SLineRef> lines;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        const int n = layout != nullptr ? layout->lineCount() : 0;
        // A block without laid-out lines still takes one entry, so no paragraph drops out of the
        // line numbering.
        if (n == 0) {
            lines.push_back({b, 0, 0});
            continue;
        }
        for (int i = 0; i < n; ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.push_back({b, line.textStart(), line.textLength()});
        }
    }
    return lines;
}

int ScreenDpiY()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchY()))) : 96;
}

} // namespace

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (parent == nullptr || parent->m_hWnd == nullptr)
        return FALSE;
    // Made without a parent because AttachWidget places it. Once attached, it belongs to the
    // window layer; if attaching fails, it is still owned here and must be deleted.
    auto* widget = new RichEditWidget(nullptr);
    if (style & WS_BORDER)
        widget->setFrameStyle(QFrame::Box | QFrame::Plain);
    widget->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    widget->setGeometry(rect.left, rect.top, std::max(0, static_cast<int>(rect.right - rect.left)),
                        std::max(0, static_cast<int>(rect.bottom - rect.top)));
    if (!platform::AttachWidget(*this, widget, parent, id, style | ES_MULTILINE)) {
        delete widget;
        return FALSE;
    }
    m_options = style & (ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY | ES_WANTRETURN | ES_NOHIDESEL);
    // Comes after the assignment to m_options, because SetReadOnly works through SetOptions, which
    // updates those bits and passes the state to the widget.
    SetReadOnly((style & ES_READONLY) != 0);
    return TRUE;
}

// The flag is set before the parent is told, so a handler that asks already finds the text
// modified. The handler may also destroy the window, so that is checked before the control's own
// hook runs.
void CRichEditCtrl::NoteUserEdit()
{
    m_modified = TRUE;
    platform::NotifyParent(m_hWnd, EN_CHANGE);
    if (platform::IsLive(m_hWnd))
        OnContentsChanged();
}

// Joins paragraphs with "\r\n", with none after the last, and gives line breaks inside a paragraph
// as '\v', which SetText reads back. Paragraphs "ab" and "c" give five units here, while
// GetTextLength counts four, since a paragraph end is one position in the document.
std::u16string CRichEditCtrl::GetText() const
{
    RichEditWidget* w = RichEditOf(this);
    if (w == nullptr)
        return {};
    std::u16string text;
    for (QTextBlock b = w->document()->begin(); b.isValid(); b = b.next()) {
        if (b != w->document()->begin())
            text += u"\r\n";
        for (QChar c : b.text())
            text.push_back(c == QChar::LineSeparator ? u'\v' : c.unicode());
    }
    return text;
}

void CRichEditCtrl::SetText(std::u16string_view text)
{
    RichEditWidget* w = RichEditOf(this);
    if (w == nullptr)
        return;
    CProgrammatic guard(w);
    QString s = platform::ToQString(text);
    // The pairs go first; if single '\r' characters were replaced before them, each "\r\n" would
    // turn into two paragraph ends.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    s.replace(u'\v', QChar::LineSeparator);
    w->setPlainText(s);
    m_modified = FALSE;
}

long CRichEditCtrl::GetTextLength() const
{
    RichEditWidget* w = RichEditOf(this);
    // Qt counts the end of the last block as a character, so an empty document has a count of 1
    // and a length of 0.
    return w != nullptr ? std::max(0, w->document()->characterCount() - 1) : 0;
}

SRtfDocument CRichEditCtrl::GetDocument() const
{
    SRtfDocument doc;
    RichEditWidget* w = RichEditOf(this);
    if (w == nullptr)
        return doc;
    doc.paragraphs.clear();
    for (QTextBlock b = w->document()->begin(); b.isValid(); b = b.next()) {
        SRtfParagraph p;
        p.align = FromQtAlign(b.blockFormat().alignment());
        // Qt splits a block into fragments of uniform format, and each one becomes a run.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                p.runs.push_back({platform::FromQString(fragment.text()), FromQtFormat(fragment.charFormat())});
        }
        doc.paragraphs.push_back(std::move(p));
    }
    doc.Normalize();
    return doc;
}

void CRichEditCtrl::SetDocument(const SRtfDocument& doc)
{
    RichEditWidget* w = RichEditOf(this);
    if (w == nullptr)
        return;
    CProgrammatic guard(w);
    w->clear();
    QTextCursor cursor(w->document());
    // The edit block holds the change signal back until endEditBlock, which runs while the guard
    // still counts, so loading a document is not taken for typing.
    cursor.beginEditBlock();
    for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
        const SRtfParagraph& p = doc.paragraphs[i];
        QTextBlockFormat block;
        block.setAlignment(ToQtAlign(p.align));
        // The cleared document still has one block, which the first paragraph takes over;
        // inserting a block for it as well would leave an empty paragraph on top. Later blocks
        // start with an empty character format, so the previous run's format does not carry over.
        if (i == 0)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block, QTextCharFormat());
        for (const SRtfRun& r : p.runs)
            cursor.insertText(ParagraphText(r.text), ToQtFormat(r.format));
    }
    cursor.endEditBlock();
    w->moveCursor(QTextCursor::Start);
    m_modified = FALSE;
}

std::string CRichEditCtrl::StreamOutRtf() const
{
    return WriteRtf(GetDocument());
}

bool CRichEditCtrl::StreamInRtf(std::string_view rtf)
{
    SRtfDocument doc;
    // Parsing fills a separate document, so RTF that cannot be read leaves the control's text
    // untouched.
    if (!ReadRtf(rtf, doc))
        return false;
    SetDocument(doc);
    return true;
}

// Aligns every paragraph, whatever is selected. A value other than left, center or right is
// refused before anything changes, and merging keeps the other block properties.
BOOL CRichEditCtrl::SetParaAlignment(WORD alignment)
{
    RichEditWidget* w = RichEditOf(this);
    if (w == nullptr)
        return FALSE;
    Qt::Alignment a = Qt::AlignLeft;
    if (alignment == PFA_CENTER)
        a = Qt::AlignHCenter;
    else if (alignment == PFA_RIGHT)
        a = Qt::AlignRight;
    else if (alignment != PFA_LEFT)
        return FALSE;
    CProgrammatic guard(w);
    QTextCursor cursor(w->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setAlignment(a);
    cursor.mergeBlockFormat(block);
    return TRUE;
}

WORD CRichEditCtrl::GetParaAlignment() const
{
    RichEditWidget* w = RichEditOf(this);
    if (w == nullptr)
        return PFA_LEFT;
    // The first paragraph speaks for the whole text, and justified text is reported as left.
    switch (FromQtAlign(w->document()->begin().blockFormat().alignment())) {
    case ERtfAlign::Center: return PFA_CENTER;
    case ERtfAlign::Right: return PFA_RIGHT;
    default: return PFA_LEFT;
    }
}

// Collects the properties named in dwMask into one format and merges it over the whole text, so
// each run keeps what the mask leaves out, such as its own size when only bold is set. The
// modified flag stays as it was.
BOOL CRichEditCtrl::SetCharFormatAll(const CHARFORMAT& cf)
{
    RichEditWidget* w = RichEditOf(this);
    if (w == nullptr)
        return FALSE;
    QTextCharFormat q;
    if (cf.dwMask & CFM_FACE) {
        std::u16string face;
        // Stops at the zero or at the end of the array, so a name that fills the array completely
        // is read correctly too.
        for (char16_t c : cf.szFaceName) {
            if (c == 0)
                break;
            face.push_back(c);
        }
        if (!face.empty())
            q.setFontFamilies(QStringList{platform::ToQString(face)});
    }
    // The height is in twips, 20 to a point: 240 gives 12 points. The cap is the RTF limit in
    // twips, ten to each half point; zero and negative heights are ignored.
    if ((cf.dwMask & CFM_SIZE) && cf.yHeight > 0)
        q.setFontPointSize(std::min(cf.yHeight, LONG{kMaxRtfHalfPoints * 10}) / 20.0);
    if (cf.dwMask & CFM_BOLD)
        q.setFontWeight((cf.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (cf.dwMask & CFM_ITALIC)
        q.setFontItalic((cf.dwEffects & CFE_ITALIC) != 0);
    if (cf.dwMask & CFM_UNDERLINE)
        q.setFontUnderline((cf.dwEffects & CFE_UNDERLINE) != 0);
    if (cf.dwMask & CFM_STRIKEOUT)
        q.setFontStrikeOut((cf.dwEffects & CFE_STRIKEOUT) != 0);
    // The automatic colour wins over crTextColor. Merging can set a property but not remove one,
    // so this case needs the separate pass below.
    const bool autoColour = (cf.dwMask & CFM_COLOR) && (cf.dwEffects & CFE_AUTOCOLOR);
    if ((cf.dwMask & CFM_COLOR) && !autoColour)
        q.setForeground(platform::ToQColor(cf.crTextColor));
    CProgrammatic guard(w);
    QTextCursor cursor(w->document());
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(q);
    if (autoColour) {
        // The automatic colour: no colour of its own.
        std::vector<std::pair<int, int>> parts;
        // The ranges are collected first because changing formats can split or join fragments
        // under the iterator; the positions stay valid, as no text moves.
        for (QTextBlock b = w->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                parts.emplace_back(it.fragment().position(), it.fragment().length());
        for (const auto& [position, length] : parts) {
            QTextCursor part(w->document());
            part.setPosition(position);
            part.setPosition(position + length, QTextCursor::KeepAnchor);
            // A cursor reports the format of the character before its position, here the last one
            // of the fragment, so this is the fragment's own format, and only its colour is
            // dropped.
            QTextCharFormat f = part.charFormat();
            f.clearForeground();
            part.setCharFormat(f);
        }
    }
    // What the user types from now on takes the format too.
    QTextCharFormat current = w->currentCharFormat();
    current.merge(q);
    if (autoColour)
        current.clearForeground();
    w->setCurrentCharFormat(current);
    return TRUE;
}

CHARFORMAT CRichEditCtrl::GetCharFormatAt(long position) const
{
    CHARFORMAT cf;
    RichEditWidget* w = RichEditOf(this);
    if (w == nullptr)
        return cf;
    QTextCursor cursor(w->document());
    // A cursor reports the character before it, so one is added to read the character at the
    // position. In "abc", position 0 puts the cursor at 1, and position 10 is held at 3, giving
    // the format of the last character.
    cursor.setPosition(std::clamp<int>(static_cast<int>(position) + 1, 0, std::max(0, w->document()->characterCount() - 1)));
    const QTextCharFormat q = cursor.charFormat();
    const QFont font = q.font();
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_FACE | CFM_COLOR;
    const SRtfCharFormat f = FromQtFormat(q);
    if (f.bold) cf.dwEffects |= CFE_BOLD;
    if (f.italic) cf.dwEffects |= CFE_ITALIC;
    if (f.underline) cf.dwEffects |= CFE_UNDERLINE;
    if (f.strikeOut) cf.dwEffects |= CFE_STRIKEOUT;
    if (f.hasColour)
        cf.crTextColor = f.colour;
    else
        cf.dwEffects |= CFE_AUTOCOLOR;
    // The size as set (RTF keeps half points only, 144 twips is 7.2 points).
    const qreal points = q.hasProperty(QTextFormat::FontPointSize) && q.fontPointSize() > 0 ? q.fontPointSize()
                         : f.halfPoints > 0                                                  ? f.halfPoints / 2.0
                                                                                             : font.pointSizeF();
    // Twips are twentieths of a point, so 12 points give 240.
    cf.yHeight = static_cast<LONG>(std::lround(points * 20));
    const std::u16string face = f.face.empty() ? platform::FromQString(font.family()) : f.face;
    // At most 31 units are copied, leaving room for the closing zero in the 32 units of the Win32
    // field.
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), 31), cf.szFaceName);
    return cf;
}

// The pair 0 and -1 selects everything; otherwise a negative value means the end of the text, and
// larger values are cut to it. With ten characters, 4 and -1 select from 4 to 10, and -1 and -1
// put the caret at the end without a selection.
void CRichEditCtrl::SetSel(long start, long end)
{
    RichEditWidget* w = RichEditOf(this);
    if (w == nullptr)
        return;
    const int last = std::max(0, w->document()->characterCount() - 1);
    QTextCursor cursor(w->document());
    if (start == 0 && end == -1) {
        cursor.select(QTextCursor::Document);
    } else {
        const int s = start < 0 ? last : std::min<int>(static_cast<int>(start), last);
        const int e = end < 0 ? last : std::min<int>(static_cast<int>(end), last);
        cursor.setPosition(s);
        cursor.setPosition(e, QTextCursor::KeepAnchor);
    }
    w->setTextCursor(cursor);
}

// The result is in ascending order even when the selection was made backwards, and both values are
// 0 without a widget.
void CRichEditCtrl::GetSel(long& start, long& end) const
{
    start = end = 0;
    if (RichEditWidget* w = RichEditOf(this)) {
        const QTextCursor cursor = w->textCursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    }
}

std::u16string CRichEditCtrl::GetSelText() const
{
    RichEditWidget* w = RichEditOf(this);
    if (w == nullptr)
        return {};
    QString s = w->textCursor().selectedText();
    // Qt marks paragraph ends in selected text with its own separator. They become "\r\n" as in
    // GetText, so the text can be longer than the distance GetSel reports.
    s.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    s.replace(QChar::LineSeparator, u'\v');
    return platform::FromQString(s);
}

// Replaces the selection, or inserts at the caret when there is none. The text stays in one
// paragraph, and as a program change it neither marks the control modified nor notifies the
// parent.
void CRichEditCtrl::ReplaceSel(std::u16string_view text)
{
    if (RichEditWidget* w = RichEditOf(this)) {
        CProgrammatic guard(w);
        w->textCursor().insertText(ParagraphText(text));
    }
}

void CRichEditCtrl::Copy()
{
    if (RichEditWidget* w = RichEditOf(this))
        w->copy();
}

DWORD CRichEditCtrl::SetOptions(WORD operation, DWORD flags)
{
    switch (operation) {
    case ECOOP_SET: m_options = flags; break;
    case ECOOP_OR: m_options |= flags; break;
    case ECOOP_AND: m_options &= flags; break;
    case ECOOP_XOR: m_options ^= flags; break;
    // An unknown operation changes nothing and reports the present options.
    default: return m_options;
    }
    if (RichEditWidget* w = RichEditOf(this)) {
        w->setReadOnly((m_options & ECO_READONLY) != 0);
        // Comes after setReadOnly, which resets the interaction flags; read-only text thus stays
        // selectable with both mouse and keyboard.
        if (m_options & ECO_READONLY)
            w->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    return m_options;
}

BOOL CRichEditCtrl::SetReadOnly(BOOL readOnly)
{
    SetOptions(readOnly ? ECOOP_OR : ECOOP_AND, readOnly ? ECO_READONLY : ~ECO_READONLY);
    return TRUE;
}

BOOL CRichEditCtrl::SetTextMode(UINT mode)
{
    if (mode != TM_PLAINTEXT && mode != TM_RICHTEXT)
        return FALSE;
    m_textMode = mode;
    return TRUE;
}

// Counts lines as wrapped at the present width, so resizing the control can change the result; an
// empty text has one line.
int CRichEditCtrl::GetLineCount() const
{
    RichEditWidget* w = RichEditOf(this);
    return w != nullptr ? static_cast<int>(VisualLines(w).size()) : 0;
}

std::u16string CRichEditCtrl::GetLine(int index) const
{
    RichEditWidget* w = RichEditOf(this);
    if (w == nullptr || index < 0)
        return {};
    const std::vector<SLineRef> lines = VisualLines(w);
    if (static_cast<std::size_t>(index) >= lines.size())
        return {};
    const SLineRef& line = lines[static_cast<std::size_t>(index)];
    QString text = line.block.text().mid(line.start, line.length);
    // A line that ends at a break inside its paragraph can include the separator in its range; it
    // is not part of the text returned.
    text.remove(QChar::LineSeparator);
    return platform::FromQString(text);
}

void CRichEditCtrl::LineScroll(int lines)
{
    RichEditWidget* w = RichEditOf(this);
    if (w == nullptr || lines == 0)
        return;
    QScrollBar* bar = w->verticalScrollBar();
    // The bar moves in pixels, so lines are converted with the widget font's spacing, and text in
    // a larger font scrolls by less than its own lines. The 64-bit type keeps a huge count from
    // overflowing before it is clamped.
    const qint64 step = std::max(1, w->fontMetrics().lineSpacing());
    const qint64 target = std::clamp<qint64>(bar->value() + lines * step, bar->minimum(), bar->maximum());
    bar->setValue(static_cast<int>(target));
}

// Finds the first line whose lower edge lies below the scroll position, so a line that is partly
// scrolled out still counts. With lower edges at 18, 34 and 50 and the bar at 20, the result is 1.
int CRichEditCtrl::GetFirstVisibleLine() const
{
    RichEditWidget* w = RichEditOf(this);
    if (w == nullptr)
        return 0;
    const int top = w->verticalScrollBar()->value();
    int index = 0;
    for (const SLineRef& line : VisualLines(w)) {
        const QTextLayout* layout = line.block.layout();
        const qreal blockTop = w->document()->documentLayout()->blockBoundingRect(line.block).top();
        const QTextLine shown = layout != nullptr ? layout->lineForTextPosition(line.start) : QTextLine();
        const qreal bottom = blockTop + (shown.isValid() ? shown.y() + shown.height() : 0);
        if (bottom > top)
            return index;
        ++index;
    }
    // No line reaches below the scroll position, so the last one is reported.
    return std::max(0, index - 1);
}

int CRichEditCtrl::GetContentHeight() const
{
    RichEditWidget* w = RichEditOf(this);
    if (w == nullptr)
        return 0;
    EnsureLayoutWidth(w);
    const QSizeF size = w->document()->documentLayout()->documentSize();
    // Rounded up so that a fraction of a pixel does not cut the last line; the frame is added for
    // top and bottom.
    return static_cast<int>(std::ceil(size.height())) + 2 * w->frameWidth();
}

long CRichEditCtrl::FormatRange(CDC* dc, const RECT& rcTwips, const RECT& rcPageTwips, long cpMin, long cpMax,
                                bool render)
{
    (void)rcPageTwips;
    (void)cpMin;
    (void)cpMax;
    RichEditWidget* w = RichEditOf(this);
    if (w == nullptr || dc == nullptr)
        return 0;
    const long end = GetTextLength();
    if (!render)
        return end;
    const int dpiX = std::max(1, dc->GetDeviceCaps(LOGPIXELSX));
    const int dpiY = std::max(1, dc->GetDeviceCaps(LOGPIXELSY));
    // There are 1440 twips to an inch, and adding 720 rounds to the nearest pixel: 100 twips at
    // 300 dpi are 20.83 and give 21. The product is formed in 64 bits so that large values do not
    // overflow.
    auto px = [](LONG twips, int dpi) { return static_cast<int>((std::int64_t(twips) * dpi + 720) / 1440); };
    const CRect target(px(rcTwips.left, dpiX), px(rcTwips.top, dpiY), px(rcTwips.right, dpiX),
                       px(rcTwips.bottom, dpiY));
    QPainter* painter = platform::ReadyPainter(*dc);
    if (painter == nullptr || target.Width() <= 0 || target.Height() <= 0)
        return end;
    // The text laid out for the device itself (its fonts at the device's
    // resolution); a context whose resolution differs from its device's
    // (a recorded page) scales the drawing.
    QPaintDevice* device = painter->device();
    const double scaleX = device != nullptr ? static_cast<double>(dpiX) / std::max(1, device->logicalDpiX()) : 1.0;
    const double scaleY = device != nullptr ? static_cast<double>(dpiY) / std::max(1, device->logicalDpiY()) : 1.0;
    // Margin, font and paint device are changed on a clone, so the text on screen keeps its
    // layout.
    std::unique_ptr<QTextDocument> doc(w->document()->clone());
    doc->setDocumentMargin(0);
    QFont font = w->document()->defaultFont();
    // A size in pixels would stay the same number of pixels on a printer and come out tiny, so it
    // becomes points by the screen's resolution: 16 pixels at 96 dpi are 12 points. A font set in
    // points reports no pixel size and is left alone.
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / ScreenDpiY());
    doc->setDefaultFont(font);
    if (device != nullptr)
        doc->documentLayout()->setPaintDevice(device);
    // The layout works in device units before scaling: at a scale of 2, a target 2400 wide is laid
    // out 1200 wide and drawn at double size.
    const double layoutWidth = target.Width() / scaleX;
    const double layoutHeight = target.Height() / scaleY;
    doc->setTextWidth(layoutWidth);
    const QRect mapped = platform::MapToPainter(*dc, target);
    painter->save();
    // Intersecting keeps a clip that the caller has already set in force.
    painter->setClipRect(mapped, Qt::IntersectClip);
    // Moving comes before scaling; the other way round, the offset of the rectangle would be
    // scaled too.
    painter->translate(mapped.topLeft());
    painter->scale(scaleX, scaleY);
    QAbstractTextDocumentLayout::PaintContext context;
    // Text without a colour of its own takes the palette's, which could be light under a dark
    // system theme.
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = QRectF(0, 0, layoutWidth, layoutHeight);
    doc->documentLayout()->draw(painter, context);
    painter->restore();
    return end;
}
