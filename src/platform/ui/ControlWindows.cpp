// The control windows: their Qt widgets, their own handling of their
// messages and the notifications they send their parents. The control
// objects that send those messages are in Controls.cpp.
#include "platform/ui/ControlWindows.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QValidator>

#include <algorithm>
#include <utility>

using namespace platform;

namespace {

// Looked up anew at each use rather than kept, since a widget does not know its window. Null is a
// normal answer, and the callers test for it.
HWND Self(const QObject* o) { return HandleOfWidget(o); }

// --- Buttons ---------------------------------------------------------------

class PushWidget : public QPushButton {
public:
    using QPushButton::QPushButton;
protected:
    void paintEvent(QPaintEvent* e) override
    {
        HWND h = Self(this);
        // The button type is a number in the low bits and not a set of flags, so it is masked and
        // compared whole.
        if (!h || (h->style & BS_TYPEMASK) != BS_OWNERDRAW) {
            QPushButton::paintEvent(e);
            return;
        }
        QPainter p(this);
        UINT state = 0;
        if (isDown()) state |= ODS_SELECTED;
        if (hasFocus()) state |= ODS_FOCUS;
        if (!isEnabled()) state |= ODS_DISABLED;
        Guarded([&] { SendDrawItem(h, &p, ODT_BUTTON, 0, state, rect(), 0); });
    }
};

// Qt calls nextCheckState when the box is clicked, before it emits clicked. The override lets the
// window's style decide what the click changes, so by the time the parent gets BN_CLICKED an
// automatic box already has its new state.
class CheckWidget : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
protected:
    void nextCheckState() override
    {
        HWND h = Self(this);
        // Without a window the box behaves as a plain automatic one.
        const DWORD type = h ? (h->style & BS_TYPEMASK) : BS_AUTOCHECKBOX;
        if (type == BS_CHECKBOX || type == BS_3STATE) return; // the owner sets the state
        // Three clicks go round once: unchecked, checked, indeterminate and back to unchecked.
        if (type == BS_AUTO3STATE) {
            setCheckState(checkState() == Qt::Unchecked ? Qt::Checked
                          : checkState() == Qt::Checked ? Qt::PartiallyChecked : Qt::Unchecked);
            return;
        }
        setChecked(!isChecked());
    }
};

// Automatic radio buttons exclude each other by WS_GROUP among the windows of one parent. Qt's own
// exclusion, which would take in all sibling radio buttons, is switched off in MakeControlWidget;
// without that, two groups in one dialog would clear each other.
class RadioWidget : public QRadioButton {
public:
    using QRadioButton::QRadioButton;
protected:
    void nextCheckState() override
    {
        HWND h = Self(this);
        // A radio button that is not automatic keeps its state: the click is only reported, and
        // the owner sets the check with BM_SETCHECK.
        if (!h || (h->style & BS_TYPEMASK) != BS_AUTORADIOBUTTON) return;
        setChecked(true);
        // Clear the other automatic radio buttons of the group: the siblings
        // from the one with WS_GROUP up to the next one.
        if (!h->parent) return;
        auto& sib = h->parent->children;
        auto it = std::find(sib.begin(), sib.end(), h);
        if (it == sib.end()) return;
        // Walks back to the button that starts the group, or to the first child if none does. With
        // children A (WS_GROUP), B, C (WS_GROUP), D and a click on B, first becomes A; the loop
        // below clears A, skips B and ends at C.
        auto first = it;
        while (first != sib.begin() && !((*first)->style & WS_GROUP)) --first;
        for (auto j = first; j != sib.end(); ++j) {
            // The group's first window carries WS_GROUP itself, so only a later one ends the walk.
            if (j != first && ((*j)->style & WS_GROUP)) break;
            if (*j == h || (*j)->kind != WndKind::Button || ((*j)->style & BS_TYPEMASK) != BS_AUTORADIOBUTTON) continue;
            // setChecked emits no clicked signal, so the buttons cleared here send no BN_CLICKED;
            // the parent hears only of the one that was pressed.
            if (auto* r = qobject_cast<QRadioButton*>((*j)->widget)) r->setChecked(false);
        }
    }
};

// A button keeps its caption (its window text) in this property: a button
// with the BS_ICON or BS_BITMAP style that has an image shows the image
// alone, yet its caption stays its window text.
constexpr const char* kCaptionProperty = "halden.caption";

// Decides the text on the button from the image, the style and the stored caption together. It
// runs after each of the three has changed (BM_SETIMAGE, ApplyStyle, SetWindowTextOf), so the
// order in which a program sets them does not matter.
void ShowButtonCaption(HWND h, QAbstractButton* b)
{
    const bool imageOnly = !b->icon().isNull() && (h->style & (BS_ICON | BS_BITMAP));
    const QVariant caption = b->property(kCaptionProperty);
    // A button that was never given a caption keeps the text it has.
    const QString shown = imageOnly ? QString() : caption.isValid() ? caption.toString() : b->text();
    if (b->text() != shown) b->setText(shown);
}

// --- Edits ------------------------------------------------------------------

class CaseValidator : public QValidator {
public:
    // Filters what is entered into a single-line edit. Letters are changed in place through the
    // reference, so the edit takes the converted text; a character that is no digit makes the
    // whole entry Invalid, and the edit refuses it.
    CaseValidator(QObject* parent, bool digits) : QValidator(parent), m_digits(digits) {}
    int mode = 0; // 0 none, 1 upper, 2 lower
    State validate(QString& input, int&) const override
    {
        if (m_digits) {
            for (QChar c : input)
                if (!c.isDigit()) return Invalid;
        }
        if (mode == 1) input = input.toUpper();
        else if (mode == 2) input = input.toLower();
        return Acceptable;
    }
private:
    bool m_digits;
};

// An edit window has either a QLineEdit or, with ES_MULTILINE, a QPlainTextEdit. Of LineOf and
// TextOf at most one is therefore not null, and the code below tells the two sorts apart by that
// alone.
QLineEdit* LineOf(HWND h) { return qobject_cast<QLineEdit*>(h->widget); }
QPlainTextEdit* TextOf(HWND h) { return qobject_cast<QPlainTextEdit*>(h->widget); }

// An edit control's text limit holds back only what the user enters: text
// the program sets (WM_SETTEXT) is kept whole, however long. The widget
// itself therefore never cuts, and each user edit is checked afterwards.
constexpr int kWidgetMaxLength = 0x7FFFFFFE;
// The limit of a control that was never given one.
constexpr qsizetype kDefaultEditLimit = 32767;

// A stretch to cut, counted in the text as it stands after the edit. A count of 0 means that
// everything fits.
struct EditExcess {
    qsizetype from = 0;
    qsizetype count = 0;
};

// The part of a user's edit (the text went from `before` to `after`) that
// does not fit the limit: what the edit inserted is cut to the room left
// beside the text it kept, so a paste goes in as far as it fits and a key
// typed into a full control goes nowhere. Deletions are never undone, and a
// text the program made longer than the limit stays as long as the user does
// not add to it. `cursor` (the caret after the edit, -1 unknown) tells where
// the insertion ended when the texts alone leave it open.
EditExcess UserEditExcess(const QString& before, const QString& after, qsizetype limit, qsizetype cursor)
{
    EditExcess x;
    // Also the way out for a deletion that brings the text within the limit.
    if (after.size() <= limit)
        return x;
    // An example for the steps below: limit 5, "abcd" became "abXYcd", caret at 4. The common end
    // is "cd" and the common start "ab", so 2 characters were inserted; there is room for 1, and
    // the cut is 1 character from index 3, which leaves "abXcd".
    const qsizetype common = std::min(before.size(), after.size());
    qsizetype maxSuffix = common;
    // What was inserted ends at the caret, so the kept end cannot reach back beyond it. When "aa"
    // became "aaa", the letters alone do not tell where the new one is: caret 3 allows no common
    // end and puts it last, caret 1 puts it first.
    if (cursor >= 0 && cursor <= after.size())
        maxSuffix = std::min(maxSuffix, after.size() - cursor);
    qsizetype suffix = 0;
    while (suffix < maxSuffix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    qsizetype prefix = 0;
    // The kept start stops where the kept end begins, or characters of the shorter text would be
    // counted twice.
    while (prefix < common - suffix && before[prefix] == after[prefix])
        ++prefix;
    const qsizetype inserted = after.size() - prefix - suffix;
    // Never below 0: when the kept text alone is longer than the limit, the edit has no room at
    // all.
    const qsizetype room = std::max<qsizetype>(0, limit - (prefix + suffix));
    // A deletion from a text that is still too long ends here, as it inserted nothing.
    if (inserted <= room)
        return x;
    x.from = prefix + room;
    x.count = inserted - room;
    return x;
}

// Cuts the user's last edit of the control to its limit (see
// UserEditExcess). True when nothing of the edit remains, so that the text
// is the same as before it.
bool LimitUserEdit(HWND h)
{
    // A limit of 0 stands for none given, whether it was never set or was set to 0 with
    // EM_LIMITTEXT.
    const qsizetype limit = h->limitText > 0 ? h->limitText : kDefaultEditLimit;
    if (QLineEdit* e = LineOf(h)) {
        // h->editText must still hold the text from before this edit. The signal handlers in
        // MakeControlWidget therefore call this function first and record the new text afterwards.
        const EditExcess x = UserEditExcess(h->editText, e->text(), limit, e->cursorPosition());
        if (x.count > 0) {
            // The cut is no edit of its own: with its signals let through, the handlers would run
            // again inside this one.
            QSignalBlocker block(e);
            e->setSelection(static_cast<int>(x.from), static_cast<int>(x.count));
            e->del();
        }
        return e->text() == h->editText;
    }
    if (QPlainTextEdit* t = TextOf(h)) {
        const QString now = t->toPlainText();
        const EditExcess x = UserEditExcess(h->editText, now, limit, t->textCursor().position());
        if (x.count > 0) {
            QSignalBlocker block(t);
            // A cursor of its own selects and removes the stretch. Handing it to the widget
            // afterwards leaves the caret where the cut was made, at the end of what was let in.
            QTextCursor c(t->document());
            c.setPosition(static_cast<int>(x.from));
            c.setPosition(static_cast<int>(x.from + x.count), QTextCursor::KeepAnchor);
            c.removeSelectedText();
            t->setTextCursor(c);
        }
        return t->toPlainText() == h->editText;
    }
    return false;
}

// --- Statics ------------------------------------------------------------------

class StaticWidget : public QLabel {
public:
    using QLabel::QLabel;
protected:
    // A caption that marks a letter with "&" shows that letter underlined at
    // all times, as the dialog manager draws it with keyboard cues on: the
    // letter Alt takes the label with is on the screen. QLabel shows the text
    // without its marks (the accessible name reads it so); the picture is
    // drawn here from the caption itself ("&&" is one "&").
    void paintEvent(QPaintEvent* e) override
    {
        HWND h = Self(this);
        const QString caption = property("halden.text").toString();
        // QLabel draws the label itself when there is nothing to underline, when an image is
        // shown, or when its text is not the one that belongs to the stored caption, as after a
        // setText that did not go through SetWindowTextOf.
        if (!h || (h->style & SS_NOPREFIX) || !pixmap().isNull() || MnemonicOf(caption).isNull() ||
            text() != WithoutMnemonic(caption)) {
            QLabel::paintEvent(e);
            return;
        }
        // QFrame's painting and not QLabel's: the frame is drawn, but the text is not, which would
        // otherwise appear twice.
        QFrame::paintEvent(e);
        QPainter painter(this);
        QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        int indent = this->indent();
        // The place has to match QLabel's own, or a label would shift when its caption gains or
        // loses a mark. As in QLabel, a negative indent on a framed label means half the width of
        // an "x".
        if (indent < 0 && frameWidth() > 0) indent = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
        if (indent > 0) {
            if (alignment() & Qt::AlignLeft) r.setLeft(r.left() + indent);
            if (alignment() & Qt::AlignRight) r.setRight(r.right() - indent);
        }
        const int flags = static_cast<int>(alignment()) | Qt::TextShowMnemonic | (wordWrap() ? Qt::TextWordWrap : 0);
        style()->drawItemText(&painter, r, flags, palette(), isEnabled(), caption, foregroundRole());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Labels without SS_NOTIFY send their parent nothing about the mouse.
        QLabel::mouseReleaseEvent(e);
        HWND h = Self(this);
        if (h && (h->style & SS_NOTIFY)) Guarded([&] { NotifyParent(h, STN_CLICKED); });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        QLabel::mouseDoubleClickEvent(e);
        HWND h = Self(this);
        if (h && (h->style & SS_NOTIFY)) Guarded([&] { NotifyParent(h, STN_DBLCLK); });
    }
};

// --- Combo boxes ----------------------------------------------------------------

class ComboWidget : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        // Sent before the list opens, so that an owner can still fill it in its handler.
        if (HWND h = Self(this)) Guarded([&] { NotifyParent(h, CBN_DROPDOWN); });
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        // Here the order is the other way round: the parent is told once the list is closed. The
        // window is looked up after that call, not before.
        QComboBox::hidePopup();
        if (HWND h = Self(this)) Guarded([&] { NotifyParent(h, CBN_CLOSEUP); });
    }
    // Set while a change of the current entry is being reported, so that the
    // user's choice that caused it is not reported a second time.
    bool m_bChangeReported = false;

protected:
    // A drop-down list with the keys shows it however it got them, the mouse
    // included: a letter typed now chooses one of its entries. Qt draws the
    // focus mark only after the keyboard moved the focus.
    void initStyleOption(QStyleOptionComboBox* option) const override
    {
        QComboBox::initStyleOption(option);
        if (!isEditable() && hasFocus()) option->state |= QStyle::State_KeyboardFocusChange;
    }
};

// --- List boxes -------------------------------------------------------------------

class ListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws an entry in one of three ways: the parent draws it (owner-drawn lists other than check
    // lists), Qt draws it, or, for text with tabs in a list with LBS_USETABSTOPS, Qt draws all but
    // the text and the pieces are placed here.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The delegate's parent is the list widget it was made with; that is how it finds the
        // window.
        HWND h = HandleOfWidget(parent());
        if (!h) return QStyledItemDelegate::paint(painter, option, index);
        // A check list draws its own boxes and texts, as the owner-drawn
        // style it asks for means there; other owner-drawn lists ask the owner.
        if ((h->style & LBS_OWNERDRAWFIXED) && h->kind != WndKind::CheckListBox) {
            UINT state = 0;
            if (option.state & QStyle::State_Selected) state |= ODS_SELECTED;
            if (option.state & QStyle::State_HasFocus) state |= ODS_FOCUS;
            if (!(option.state & QStyle::State_Enabled)) state |= ODS_DISABLED;
            // The parent draws with the painter that Qt goes on to use for the next entries, so
            // whatever it changes is put back.
            painter->save();
            Guarded([&] {
                SendDrawItem(h, painter, ODT_LISTBOX, static_cast<UINT>(index.row()), state, option.rect,
                             static_cast<DWORD_PTR>(index.data(kDataRole).toULongLong()));
            });
            painter->restore();
            return;
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!(h->style & LBS_USETABSTOPS) || !text.contains(QLatin1Char('\t')))
            return QStyledItemDelegate::paint(painter, option, index);
        // Text with tab stops: each piece starts at the next stop.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // With its text emptied, the entry still gets its background and selection from the style;
        // the pieces are drawn over that.
        opt.text.clear();
        const QWidget* w = opt.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        const QStringList pieces = text.split(QLatin1Char('\t'));
        const CSize base = DialogBaseUnits(opt.font);
        std::vector<int> stops;
        // Tab stops are given in quarters of the dialog font's average width. With a base width of
        // 8 a stop at 32 lies 64 pixels from the left; multiplying before dividing keeps the
        // fraction until the end.
        for (int s : h->tabStops) stops.push_back(s * base.cx / 4);
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        int x = opt.rect.x() + 2;
        // Stops count from this fixed edge, while x moves on with each piece.
        const int left = opt.rect.x() + 2;
        const QFontMetrics fm(opt.font);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                // The next stop is the first in the list that lies beyond x, so the stops have to
                // be in rising order. Text that ends exactly on a stop moves on to the one after
                // it.
                int next = -1;
                for (int s : stops)
                    if (left + s > x) { next = left + s; break; }
                if (next < 0) {
                    // Past the last stop a single stop repeats at its own distance; with none or
                    // several, stops follow every 32 units. With one stop at 40 pixels and text
                    // ending at 95, the next is (95 / 40 + 1) * 40 = 120. A step of 0 would divide
                    // by zero, so it is replaced by a gap of 8 pixels.
                    const int step = stops.size() == 1 ? stops[0] : 32 * base.cx / 4;
                    next = step > 0 ? left + ((x - left) / step + 1) * step : x + 8;
                }
                x = next;
            }
            painter->drawText(QRect(x, opt.rect.y(), opt.rect.right() - x, opt.rect.height()),
                              Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, pieces[i]);
            x += fm.horizontalAdvance(pieces[i]);
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // A height set with LB_SETITEMHEIGHT replaces Qt's; 0 or less leaves the height to the
        // font.
        if (HWND h = HandleOfWidget(parent()); h && h->itemHeight > 0) s.setHeight(h->itemHeight);
        return s;
    }
};

QComboBox* ComboOf(HWND h) { return qobject_cast<QComboBox*>(h->widget); }

// The place for a new text in a list that is sorted already, without regard to case. Equal texts
// stay in the order they were added: "APPLE" goes to index 1 of "Apple", "banana".
int SortedIndex(const QStringList& items, const QString& text)
{
    int i = 0;
    while (i < items.size() && QString::compare(items[i], text, Qt::CaseInsensitive) <= 0) ++i;
    return i;
}

// Works for list boxes and combo boxes alike: the window's widget is one or the other, so only one
// of the two loops runs. Any other window gives an empty list.
QStringList ListTexts(HWND h)
{
    QStringList out;
    if (auto* l = ListOf(h))
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    if (auto* c = ComboOf(h))
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// The search begins after start, goes round the end and looks at start itself last: with 3 entries
// and start 1 the order is 2, 0, 1. A start of -1 begins at the top. The answer is the index, or
// -1, which the callers hand on as the message's error or test for.
int FindIn(const QStringList& items, int start, const QString& text, bool exact)
{
    const int n = static_cast<int>(items.size());
    if (n == 0) return -1;
    // A start outside the list is treated as -1, so the remainder below never works on a stale
    // index.
    if (start < -1 || start >= n) start = -1;
    for (int step = 1; step <= n; ++step) {
        const int i = (start + step) % n;
        const QString& s = items[i];
        if (exact ? QString::compare(s, text, Qt::CaseInsensitive) == 0 : s.startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// --- Tabs ---------------------------------------------------------------------

class TabWidget : public QTabBar {
public:
    using QTabBar::QTabBar;
protected:
    QSize tabSizeHint(int index) const override
    {
        HWND h = Self(this);
        // The size from TCM_SETITEMSIZE counts only with TCS_FIXEDWIDTH and when both sides are
        // positive; until then Qt measures the tabs by their texts.
        if (h && (h->style & TCS_FIXEDWIDTH) && h->tabItemSize.cx > 0 && h->tabItemSize.cy > 0)
            return QSize(h->tabItemSize.cx, h->tabItemSize.cy);
        return QTabBar::tabSizeHint(index);
    }
    // The least size is the full size, so a narrow bar does not squeeze its tabs but scrolls them
    // (setUsesScrollButtons in MakeControlWidget).
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent* e) override
    {
        // Qt draws the tabs first and the parent draws over their insides; the rectangle it gets
        // is a little smaller, which leaves the tab's edges visible.
        QTabBar::paintEvent(e);
        HWND h = Self(this);
        if (!h || !(h->style & TCS_OWNERDRAWFIXED)) return;
        QPainter p(this);
        for (int i = 0; i < count(); ++i) {
            const UINT state = i == currentIndex() ? ODS_SELECTED : 0;
            QRect r = tabRect(i).adjusted(2, 2, -2, -1);
            Guarded([&] {
                SendDrawItem(h, &p, ODT_TAB, static_cast<UINT>(i), state, r,
                             static_cast<DWORD_PTR>(tabData(i).toULongLong()));
            });
            // The control, not its owner, shows which tab has the keys.
            if (i == currentIndex() && hasFocus()) {
                QStyleOptionFocusRect focus;
                focus.initFrom(this);
                focus.rect = r.adjusted(1, 1, -1, -1);
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
            }
        }
    }
};

// --- Status bar ---------------------------------------------------------------

class StatusWidget : public QFrame {
public:
    explicit StatusWidget(QWidget* parent) : QFrame(parent) { setFrameStyle(QFrame::Panel | QFrame::Sunken); }
protected:
    void paintEvent(QPaintEvent* e) override
    {
        QFrame::paintEvent(e);
        HWND h = Self(this);
        if (!h) return;
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        const QRect r = contentsRect().adjusted(3, 0, -3, 0);
        // In simple mode, or while no parts are set, one text takes the whole width. The simple
        // text is kept apart from the parts' texts, so leaving simple mode brings these back
        // unchanged.
        if (h->simpleStatus || h->statusParts.empty()) {
            const QString t = ToQString(h->simpleStatus ? h->simpleText : (h->partTexts.empty() ? u"" : h->partTexts[0]));
            p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, t);
            return;
        }
        int left = r.left();
        for (size_t i = 0; i < h->statusParts.size(); ++i) {
            // Each number is the right edge of a part, not its width, and a negative one reaches
            // to the end of the bar. With edges 100 and -1 the first text runs from 3 to 100 and
            // the second from 104 to the right edge.
            const int right = h->statusParts[i] < 0 ? r.right() : std::min(r.right(), h->statusParts[i]);
            // There may be fewer texts than parts; a part without one stays empty.
            const QString t = i < h->partTexts.size() ? ToQString(h->partTexts[i]) : QString();
            p.drawText(QRect(left, r.top(), right - left, r.height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, t);
            left = right + 4;
        }
    }
};

void ListSelectionChanged(HWND h)
{
    if (!IsLive(h)) return;
    // A list box reports its selection only if it was created with LBS_NOTIFY; a check list does
    // so without it.
    if ((h->style & LBS_NOTIFY) || h->kind == WndKind::CheckListBox) NotifyParent(h, LBN_SELCHANGE);
}

// Remembers the selected rows of a list view to tell the owner which changed.
void ViewSelectionChanged(HWND h)
{
    // Qt says only that the selection changed, not where. The state last reported is therefore
    // kept with each row, and every row that differs from it gets its own LVN_ITEMCHANGED. They go
    // out in row order: when the selection moves from row 5 to row 2, the gain of row 2 is told
    // before the loss of row 5.
    auto* v = ViewOf(h);
    if (!v || h->programmatic > 0) return;
    const int n = v->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* item = v->topLevelItem(i);
        const bool now = item->isSelected();
        const bool before = item->data(0, kDataRole + 1).toBool();
        if (now == before) continue;
        // Stored before the parent is told, so that a selection change made inside its handler
        // does not report this row's change again.
        item->setData(0, kDataRole + 1, now);
        NMLISTVIEW nm;
        nm.hdr.code = LVN_ITEMCHANGED;
        nm.iItem = i;
        nm.uChanged = LVIF_STATE;
        nm.uNewState = now ? LVIS_SELECTED : 0;
        nm.uOldState = before ? LVIS_SELECTED : 0;
        nm.lParam = static_cast<LPARAM>(item->data(0, kDataRole).toLongLong());
        if (h->parent) {
            nm.hdr.hwndFrom = h;
            nm.hdr.idFrom = h->id;
            Dispatch(h->parent, WM_NOTIFY, h->id, reinterpret_cast<LPARAM>(&nm));
        }
        // The parent's handler may have destroyed the list, and the items with it.
        if (!IsLive(h)) return;
    }
}

} // namespace

namespace platform {

// Null when the window's widget is of another sort; callers use that as their test.
QListWidget* ListOf(HWND h) { return qobject_cast<QListWidget*>(h->widget); }
QTreeWidget* ViewOf(HWND h) { return qobject_cast<QTreeWidget*>(h->widget); }
QTabBar* TabsOf(HWND h) { return qobject_cast<QTabBar*>(h->widget); }

WndKind KindOfClass(std::u16string_view className, DWORD)
{
    // Class names are compared in lower case, so "Button" and "BUTTON" are the same class. A name
    // not in the list gives Generic, for which MakeControlWidget makes no widget.
    const QString c = ToQString(className).toLower();
    if (c == u"button") return WndKind::Button;
    if (c == u"edit") return WndKind::Edit;
    if (c == u"static") return WndKind::Static;
    if (c == u"combobox") return WndKind::ComboBox;
    if (c == u"listbox") return WndKind::ListBox;
    if (c == u"checklistbox") return WndKind::CheckListBox;
    if (c == u"syslistview32") return WndKind::ListView;
    if (c == u"systabcontrol32") return WndKind::Tab;
    if (c == u"msctls_statusbar32") return WndKind::StatusBar;
    if (c == u"msctls_progress32") return WndKind::Progress;
    if (c == u"tooltips_class32") return WndKind::ToolTip;
    if (c == u"msctls_updown32") return WndKind::UpDown;
    return WndKind::Generic;
}

// Makes the widget and joins its signals to the notifications of the window. The window is not
// known here yet, so each handler looks it up when its signal comes and does nothing if there is
// none. The widget is the context of its connections, so they end with it. Null for kinds that are
// not controls.
QWidget* MakeControlWidget(WndKind kind, DWORD style, QWidget* parent)
{
    switch (kind) {
    case WndKind::Button: {
        const DWORD type = style & BS_TYPEMASK;
        QAbstractButton* b = nullptr;
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE) {
            auto* c = new CheckWidget(parent);
            c->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
            b = c;
        } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
            auto* r = new RadioWidget(parent);
            // RadioWidget clears the other buttons of the group itself, by WS_GROUP.
            r->setAutoExclusive(false);
            b = r;
        } else if (type == BS_GROUPBOX) {
            auto* g = new QGroupBox(parent);
            g->setFocusPolicy(Qt::NoFocus);
            // Returned early: a group box is no QAbstractButton and has no click to report.
            return g;
        } else {
            auto* p = new PushWidget(parent);
            // In a dialog Qt would otherwise let each push button become the default one as it
            // gets the focus; here BS_DEFPUSHBUTTON alone decides.
            p->setAutoDefault(false);
            p->setDefault(type == BS_DEFPUSHBUTTON);
            b = p;
        }
        // clicked comes from the user and from click() (BM_CLICK, an Alt letter), but not from
        // setChecked, so BM_SETCHECK changes a button without a BN_CLICKED.
        QObject::connect(b, &QAbstractButton::clicked, b, [b] {
            if (HWND h = Self(b)) Guarded([&] { NotifyParent(h, BN_CLICKED); });
        });
        return b;
    }
    case WndKind::Edit: {
        if (style & ES_MULTILINE) {
            auto* e = new QPlainTextEdit(parent);
            // Tab leaves the edit for the next control instead of being typed.
            e->setTabChangesFocus(true);
            e->setLineWrapMode((style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
            e->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            e->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            // The program sets its text through SetWindowTextOf, which
            // records it first: any other change is the user's.
            QObject::connect(e, &QPlainTextEdit::textChanged, e, [e] {
                HWND h = Self(e);
                if (!h) return;
                Guarded([&] {
                    // The order matters: the edit is cut against the old h->editText, the text is
                    // read again because the cut may have changed it, and only then is it recorded
                    // as the base for the next edit.
                    const bool unchanged = LimitUserEdit(h);
                    const QString now = e->toPlainText();
                    // A key that the limit held back altogether changed nothing and is not
                    // reported. Text set by the program equals the recorded text too, since it was
                    // recorded first; editTextSet tells the two apart, so that one is still
                    // reported.
                    if (unchanged && now == h->editText && !h->editTextSet) return;
                    h->editTextSet = false;
                    h->editText = now;
                    NotifyParent(h, EN_CHANGE);
                });
            });
            return e;
        }
        auto* e = new QLineEdit(parent);
        // The widget's own limit would also cut text set by the program, so it is set out of the
        // way and LimitUserEdit does the work.
        e->setMaxLength(kWidgetMaxLength);
        // textEdited comes only from the user (typing, pasting, dropping,
        // undoing), before textChanged.
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString&) {
            // The result is kept for textChanged, which follows for the same edit and cannot
            // itself tell a user's edit from the program's.
            if (HWND h = Self(e)) Guarded([&] { h->editRejected = LimitUserEdit(h); });
        });
        QObject::connect(e, &QLineEdit::textChanged, e, [e] {
            HWND h = Self(e);
            if (!h) return;
            Guarded([&] {
                // Read and cleared in one go, so a refused edit silences its own EN_CHANGE and not
                // a later one.
                const bool rejected = h->editRejected;
                h->editRejected = false;
                // Recorded for each change, the program's included, because the next user edit is
                // measured against it.
                h->editText = e->text();
                if (!rejected) NotifyParent(h, EN_CHANGE);
            });
        });
        return e;
    }
    case WndKind::Static: {
        auto* l = new StaticWidget(parent);
        l->setFocusPolicy(Qt::NoFocus);
        // Only plain left, centred and right-aligned texts wrap; with SS_CENTERIMAGE they stay on
        // one line.
        l->setWordWrap(!(style & SS_CENTERIMAGE) && (style & SS_TYPEMASK) <= SS_RIGHT);
        return l;
    }
    case WndKind::ComboBox: {
        auto* c = new ComboWidget(parent);
        // The combo's type is a number in the two lowest style bits.
        const DWORD type = style & 3;
        c->setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
        // By default Qt adds what the user typed to the list when Enter is pressed; here entries
        // come from the program alone.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(12);
        QObject::connect(c, &QComboBox::currentIndexChanged, c, [c](int) {
            // A new choice by the user raises this signal and then activated, which finds the flag
            // and does not report again. A change by the program has no activated after it; the
            // timer clears the flag on the next turn of the loop, so that the user's next choice
            // is not swallowed.
            c->m_bChangeReported = true;
            QTimer::singleShot(0, c, [c] { c->m_bChangeReported = false; });
            if (HWND h = Self(c)) Guarded([&] { NotifyParent(h, CBN_SELCHANGE); });
        });
        // A user who chooses the entry that is already current has still
        // made a choice (a file listed as the current entry is taken again).
        QObject::connect(c, &QComboBox::activated, c, [c](int) {
            // Reads the flag and clears it. When the current entry is chosen again,
            // currentIndexChanged does not come, the flag is false, and the choice is reported
            // from here.
            const bool bReported = std::exchange(c->m_bChangeReported, false);
            if (!bReported)
                if (HWND h = Self(c)) Guarded([&] { NotifyParent(h, CBN_SELCHANGE); });
        });
        if (c->lineEdit()) {
            // Qt would complete what is typed from the entries, putting text into the edit that
            // the user did not enter.
            c->lineEdit()->setCompleter(nullptr);
            // textEdited and not textChanged: an edit text set by the program sends no
            // CBN_EDITCHANGE.
            QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [c](const QString&) {
                if (HWND h = Self(c)) Guarded([&] { NotifyParent(h, CBN_EDITCHANGE); });
            });
        }
        return c;
    }
    case WndKind::ListBox:
    case WndKind::CheckListBox: {
        auto* l = new QListWidget(parent);
        // The list is passed as parent on purpose: the delegate finds its window through it.
        l->setItemDelegate(new ListDelegate(l));
        // Qt measures one entry and uses its size for all, which holds because h->itemHeight is
        // one height for the whole list.
        l->setUniformItemSizes(true);
        // LBS_EXTENDEDSEL is asked first and wins when both styles are set.
        if (style & LBS_EXTENDEDSEL) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        else if (style & LBS_MULTIPLESEL) l->setSelectionMode(QAbstractItemView::MultiSelection);
        else l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        QObject::connect(l, &QListWidget::itemSelectionChanged, l, [l] {
            if (HWND h = Self(l)) Guarded([&] { ListSelectionChanged(h); });
        });
        QObject::connect(l, &QListWidget::itemDoubleClicked, l, [l](QListWidgetItem*) {
            HWND h = Self(l);
            if (h && ((h->style & LBS_NOTIFY) || h->kind == WndKind::CheckListBox)) Guarded([&] { NotifyParent(h, LBN_DBLCLK); });
        });
        if (kind == WndKind::CheckListBox) {
            // itemChanged comes for a change of any of an entry's data, not just its check mark.
            // The state last reported, kept beside the item data, tells whether the box was really
            // ticked or cleared.
            QObject::connect(l, &QListWidget::itemChanged, l, [l](QListWidgetItem* item) {
                HWND h = Self(l);
                if (!h) return;
                const int state = static_cast<int>(item->checkState());
                if (item->data(kDataRole + 1).toInt() == state) return;
                // Changing this data raises itemChanged once more; the states are equal by then,
                // and that inner call returns at once.
                item->setData(kDataRole + 1, state);
                // Makes the ticked entry the current one without selecting it, so that the parent
                // can learn from LB_GETCARETINDEX which box changed.
                l->setCurrentItem(item, QItemSelectionModel::NoUpdate);
                Guarded([&] { NotifyParent(h, CLBN_CHKCHANGE); });
            });
        }
        MapObject(l->viewport(), nullptr);
        return l;
    }
    case WndKind::ListView: {
        auto* v = new QTreeWidget(parent);
        // A tree without branches serves as the list view: rows are its top-level items, with
        // neither the column of branch marks nor anything to open.
        v->setRootIsDecorated(false);
        v->setUniformRowHeights(true);
        v->setItemsExpandable(false);
        v->setAllColumnsShowFocus(true);
        // A new tree widget has one column; the list view starts with none until columns are
        // added.
        v->setColumnCount(0);
        v->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
        v->header()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
        v->header()->setStretchLastSection(false);
        QObject::connect(v, &QTreeWidget::itemSelectionChanged, v, [v] {
            if (HWND h = Self(v)) Guarded([&] { ViewSelectionChanged(h); });
        });
        QObject::connect(v->header(), &QHeaderView::sectionClicked, v, [v](int column) {
            HWND h = Self(v);
            if (!h) return;
            NMLISTVIEW nm;
            nm.hdr.code = LVN_COLUMNCLICK;
            nm.iSubItem = column;
            Guarded([&] { NotifyParent(h, &nm.hdr); });
        });
        // Shared by click and double click. It is copied into both connections, since they outlive
        // this call.
        auto clickNotify = [v](QTreeWidgetItem* item, int column, UINT code) {
            HWND h = Self(v);
            if (!h) return;
            NMLISTVIEW nm;
            nm.hdr.code = code;
            nm.iItem = v->indexOfTopLevelItem(item);
            nm.iSubItem = column;
            Guarded([&] { NotifyParent(h, &nm.hdr); });
        };
        QObject::connect(v, &QTreeWidget::itemClicked, v, [clickNotify](QTreeWidgetItem* i, int c) { clickNotify(i, c, NM_CLICK); });
        QObject::connect(v, &QTreeWidget::itemDoubleClicked, v, [clickNotify](QTreeWidgetItem* i, int c) { clickNotify(i, c, NM_DBLCLK); });
        return v;
    }
    case WndKind::Tab: {
        auto* t = new TabWidget(parent);
        t->setExpanding(false);
        t->setDrawBase(true);
        t->setUsesScrollButtons(true);
        QObject::connect(t, &QTabBar::currentChanged, t, [t](int) {
            HWND h = Self(t);
            if (!h) return;
            NMHDR nm;
            nm.code = TCN_SELCHANGE;
            Guarded([&] { NotifyParent(h, &nm); });
        });
        return t;
    }
    case WndKind::StatusBar:
        return new StatusWidget(parent);
    case WndKind::Progress: {
        auto* p = new QProgressBar(parent);
        p->setTextVisible(false);
        // Qt's bar starts with no value, reported as -1. Setting 0 makes the first PBM_SETPOS
        // answer 0 as the old position.
        p->setRange(0, 100);
        p->setValue(0);
        return p;
    }
    case WndKind::ToolTip: {
        // A tool tip window has nothing of its own to show; the hidden widget is there so that the
        // window has one like any other.
        auto* w = new QWidget(parent);
        w->hide();
        return w;
    }
    case WndKind::UpDown:
        return MakeSpinWidget(style, parent);
    default:
        return nullptr;
    }
}

// The height a program gives a combo box includes the opened list, while Qt's widget is the closed
// box only. With a natural height of 24, a request for 120 gives 24 and one for 18 stays 18.
int WindowHeightFor(HWND h, int height)
{
    if (h->kind != WndKind::ComboBox || !h->widget) return height;
    return std::min(height, h->widget->sizeHint().height());
}

// Carries the style bits over to the widget. It also runs after a style has changed (BM_SETSTYLE,
// EM_SETREADONLY), so a property has to be set both ways, on and off, and not just switched on.
void ApplyStyle(HWND h)
{
    QWidget* w = h->widget;
    if (!w) return;
    const DWORD s = h->style;
    // Labels, bars, tool tips, spin controls and group boxes are left out, and so is a window
    // without a parent. For the others WS_TABSTOP decides whether Tab reaches them; a click gives
    // them the focus either way.
    if (h->kind != WndKind::Static && h->kind != WndKind::StatusBar && h->kind != WndKind::Progress &&
        h->kind != WndKind::ToolTip && h->kind != WndKind::UpDown && !(h->kind == WndKind::Button && (s & BS_TYPEMASK) == BS_GROUPBOX) &&
        h->parent) {
        w->setFocusPolicy((s & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    }
    if (h->kind == WndKind::Generic && h->parent) w->setFocusPolicy((s & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    if (auto* e = LineOf(h)) {
        e->setAlignment((s & ES_RIGHT) ? Qt::AlignRight | Qt::AlignVCenter
                        : (s & ES_CENTER) ? Qt::AlignHCenter | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        e->setReadOnly((s & ES_READONLY) != 0);
        e->setEchoMode((s & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
        // CaseValidator has no Q_OBJECT, so qobject_cast cannot find it. The edit hands out its
        // validator as const, but the object was made here and may be changed.
        auto* v = const_cast<CaseValidator*>(dynamic_cast<const CaseValidator*>(e->validator()));
        const int mode = (s & ES_UPPERCASE) ? 1 : (s & ES_LOWERCASE) ? 2 : 0;
        if (mode != 0 || (s & ES_NUMBER)) {
            if (!v) {
                v = new CaseValidator(e, (s & ES_NUMBER) != 0);
                e->setValidator(v);
            }
            v->mode = mode;
            if (mode != 0) {
                // The validator judges what is entered, not what the edit already holds, so that
                // text is converted here. It is set only if it differs, because setText leads to
                // an EN_CHANGE.
                const QString t = e->text();
                const QString c = mode == 1 ? t.toUpper() : t.toLower();
                if (c != t) e->setText(c);
            }
        } else if (v) {
            e->setValidator(nullptr);
        }
    }
    if (auto* t = TextOf(h)) t->setReadOnly((s & ES_READONLY) != 0);
    if (auto* l = qobject_cast<QLabel*>(w)) {
        const DWORD type = s & SS_TYPEMASK;
        l->setAlignment((type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) |
                        ((s & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
        // Otherwise Qt would guess from the text whether it is markup, and a caption with tags in
        // it would lose them.
        l->setTextFormat(Qt::PlainText);
        if (type == SS_ETCHEDHORZ) l->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        else if (s & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        else if (type == SS_BLACKRECT) {
            // A label leaves its background to its parent unless it is told to fill it; without
            // this the black would not show.
            l->setAutoFillBackground(true);
            QPalette p = l->palette();
            p.setColor(QPalette::Window, Qt::black);
            l->setPalette(p);
        }
    }
    if (auto* p = qobject_cast<QPushButton*>(w)) p->setDefault((s & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    // The new style may have gained or lost BS_ICON or BS_BITMAP, which decides whether the
    // caption is shown.
    if (h->kind == WndKind::Button)
        if (auto* b = qobject_cast<QAbstractButton*>(w)) ShowButtonCaption(h, b);
    if (h->exStyle & WS_EX_CLIENTEDGE) {
        if (auto* f = qobject_cast<QFrame*>(w); f && h->kind == WndKind::Generic) f->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    }
}

void ApplyFont(HWND h)
{
    if (h->widget && h->font) h->widget->setFont(FontOf(h->font));
}

// Gives the text as the program set it, not as the screen shows it: a button's caption even while
// only its image is visible, a label's with its "&" marks. The Alt keys rely on this, since
// MnemonicOf finds the letter by its mark.
QString WindowTextOf(HWND h)
{
    QWidget* w = h->widget;
    if (!w) return {};
    switch (h->kind) {
    case WndKind::Button:
        if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            const QVariant caption = b->property(kCaptionProperty);
            return caption.isValid() ? caption.toString() : b->text();
        }
        break;
    case WndKind::Edit:
        if (auto* e = LineOf(h)) return e->text();
        // Qt separates lines with one character, the window text with two: "a", newline, "b" is 3
        // characters in the widget and 4 in the answer. SetWindowTextOf does the reverse.
        if (auto* t = TextOf(h)) return t->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        break;
    case WndKind::ComboBox:
        if (auto* c = ComboOf(h)) return c->isEditable() ? c->currentText() : (c->currentIndex() < 0 ? QString() : c->currentText());
        break;
    case WndKind::StatusBar:
        return ToQString(h->simpleStatus ? h->simpleText : (h->partTexts.empty() ? u"" : h->partTexts[0]));
    default:
        break;
    }
    // The other kinds keep their text in this property, where SetWindowTextOf puts it.
    return w->property("halden.text").toString();
}

void SetWindowTextOf(HWND h, const QString& text)
{
    QWidget* w = h->widget;
    if (!w) return;
    switch (h->kind) {
    case WndKind::Button:
        if (auto* g = qobject_cast<QGroupBox*>(w)) {
            g->setTitle(text);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // Stored first, because ShowButtonCaption takes the text from the property.
            b->setProperty(kCaptionProperty, text);
            ShowButtonCaption(h, b);
        }
        return;
    case WndKind::Edit:
        if (auto* e = LineOf(h)) {
            // QLineEdit stays silent when the text is the same, so EN_CHANGE is sent by hand:
            // setting a text is reported whether or not it differs.
            if (e->text() != text) e->setText(text);
            else NotifyParent(h, EN_CHANGE);
        } else if (auto* t = TextOf(h)) {
            QString plain = text;
            plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // Recorded first, so that the change is not taken for the user's
            // and cut to the limit.
            h->editText = plain;
            // Tells the textChanged handler that this change, though equal to the recorded text,
            // is to be reported.
            h->editTextSet = true;
            t->setPlainText(plain);
            // Cleared here as well, in case no signal came; a flag left standing would have the
            // next refused key reported as a change.
            h->editTextSet = false;
        }
        return;
    case WndKind::Static:
        // The caption is kept with its marks, while the label gets the text without them: for
        // "&Name" it holds "Name". StaticWidget draws the underline from the property.
        w->setProperty("halden.text", text);
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText((h->style & SS_NOPREFIX) ? text : WithoutMnemonic(text));
        return;
    case WndKind::ComboBox:
        if (auto* c = ComboOf(h)) {
            // A combo box without an edit shows its current entry, and no text can be set for it.
            if (c->isEditable()) c->setEditText(text);
        }
        return;
    case WndKind::StatusBar:
        if (h->partTexts.empty()) h->partTexts.resize(1);
        h->partTexts[0] = FromQString(text);
        w->update();
        return;
    case WndKind::Generic:
    case WndKind::Dialog:
    case WndKind::Frame:
    case WndKind::MDIFrame:
    case WndKind::MDIChild:
        w->setProperty("halden.text", text);
        // A document window is no top-level window for Qt, but it has a title to show, so it is
        // named apart.
        if (w->isWindow() || h->kind == WndKind::MDIChild) w->setWindowTitle(text);
        return;
    default:
        w->setProperty("halden.text", text);
        return;
    }
}

// Asks the parent for the control's colours with the WM_CTLCOLOR message of its kind and puts the
// answer into the widget's palette: the returned brush gives the background, and the text colour
// is what the parent left in the device context.
void ApplyControlColours(HWND h)
{
    if (!h->parent || !h->widget) return;
    UINT msg = 0;
    QPalette::ColorRole back = QPalette::Window;
    QPalette::ColorRole fore = QPalette::WindowText;
    switch (h->kind) {
    case WndKind::Edit:
        // An edit that cannot be typed into asks as a label does, so a parent can give it the
        // dialog's look.
        msg = ((h->style & ES_READONLY) || !h->widget->isEnabled()) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
        back = QPalette::Base;
        fore = QPalette::Text;
        break;
    case WndKind::Static: msg = WM_CTLCOLORSTATIC; break;
    case WndKind::ListBox: case WndKind::CheckListBox:
        msg = WM_CTLCOLORLISTBOX;
        back = QPalette::Base;
        fore = QPalette::Text;
        break;
    case WndKind::Button: {
        const DWORD type = h->style & BS_TYPEMASK;
        // Push buttons keep the style's colours; check boxes, radio buttons and group boxes ask as
        // labels.
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW) return;
        msg = WM_CTLCOLORSTATIC;
        break;
    }
    default:
        return;
    }
    CDC dc;
    dc.CreateIC();
    // Set beforehand, so a parent that returns a brush but chooses no text colour gets the normal
    // one.
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    const auto brush = reinterpret_cast<HBRUSH>(Dispatch(h->parent, msg, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(h)));
    // The parent's handler may have destroyed the control.
    if (!IsLive(h) || !h->widget) return;
    QWidget* w = h->widget;
    COLORREF colour = 0;
    const bool custom = BrushColour(brush, &colour);
    // Remembers that the control was coloured before. When the parent stops answering with a
    // brush, the palette has to go back to the normal one once; a control that never had colours
    // is left alone.
    const bool wasCustom = w->property("halden.coloured").toBool();
    if (!custom && !wasCustom) return;
    // Begins from the application's palette and not the widget's present one, which may still hold
    // the colours of an earlier answer.
    QPalette pal = QApplication::palette(w);
    if (custom) {
        pal.setColor(back, ToQColor(colour));
        pal.setColor(fore, ToQColor(dc.GetTextColor()));
        if (h->kind == WndKind::Static || h->kind == WndKind::Button) pal.setColor(QPalette::Window, ToQColor(colour));
    }
    w->setProperty("halden.coloured", custom);
    // A label fills its background only in opaque mode; with a transparent one its parent shows
    // through.
    if (h->kind == WndKind::Static) w->setAutoFillBackground(custom && dc.GetBkMode() == OPAQUE);
    if (pal != w->palette()) w->setPalette(pal);
}

// Lets the parent draw a part of the control. The painter is the one the control is painting with,
// wrapped in a device context. Context and structure both live on the stack, so the parent may use
// them only while it handles the message.
void SendDrawItem(HWND h, QPainter* painter, UINT ctlType, UINT itemId, UINT state, const QRect& rect, DWORD_PTR itemData)
{
    if (!IsLive(h) || !h->parent) return;
    CDC dc;
    BeginOnPainter(dc, painter, rect, h->widget ? h->widget->font() : QFont());
    DRAWITEMSTRUCT dis;
    dis.CtlType = ctlType;
    dis.CtlID = h->id;
    dis.itemID = itemId;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = h;
    dis.hDC = &dc;
    // Right and bottom lie just outside the area: x 10 and width 50 give 60. QRect::right() would
    // give 59, hence the sum.
    dis.rcItem = CRect(rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height());
    dis.itemData = itemData;
    Dispatch(h->parent, WM_DRAWITEM, h->id, reinterpret_cast<LPARAM>(&dis));
}

namespace {

// Answers the messages of a button. handled is set to true at the start and taken back in the
// default branch, so a new case counts as handled without further ado; the other procedures below
// work alike. For a group box b is null, which the cases that use it allow for.
LRESULT ButtonProc(HWND h, UINT m, WPARAM w, LPARAM l, bool& handled)
{
    auto* b = qobject_cast<QAbstractButton*>(h->widget);
    handled = true;
    switch (m) {
    case BM_GETCHECK: {
        if (auto* c = qobject_cast<QCheckBox*>(b)) return c->checkState() == Qt::Checked ? BST_CHECKED
                                                        : c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED;
        return b && b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    }
    case BM_SETCHECK:
        // Neither call emits clicked, so the parent is not notified of a state it set itself.
        if (auto* c = qobject_cast<QCheckBox*>(b)) c->setCheckState(w == BST_CHECKED ? Qt::Checked : w == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
        else if (b && b->isCheckable()) b->setChecked(w == BST_CHECKED);
        return 0;
    case BM_GETSTATE: {
        LRESULT s = 0;
        if (b && b->isCheckable() && b->isChecked()) s |= BST_CHECKED;
        if (b && b->isDown()) s |= 0x4;
        if (b && b->hasFocus()) s |= 0x8;
        return s;
    }
    case BM_SETSTYLE:
        // The low 16 bits are the button's own style and are replaced; the high ones belong to the
        // window and stay. 0x50010002 with 1 becomes 0x50010001.
        h->style = (h->style & ~0xFFFFu) | (static_cast<DWORD>(w) & 0xFFFF);
        ApplyStyle(h);
        if (l) h->widget->update();
        return 0;
    case BM_CLICK:
        if (b && b->isEnabled()) b->click();
        return 0;
    case BM_SETIMAGE: {
        if (!b) return 0;
        // The message tells in w whether l is an icon or a bitmap. A bitmap without an image gives
        // an empty icon, which brings the caption back.
        const QIcon icon = w == IMAGE_ICON ? IconOf(reinterpret_cast<HICON>(l))
                                           : QIcon(QPixmap::fromImage(BitmapImage(reinterpret_cast<HBITMAP>(l)) ? *BitmapImage(reinterpret_cast<HBITMAP>(l)) : QImage()));
        // Set before ShowButtonCaption, which looks at the button's icon to decide whether the
        // caption is shown.
        b->setIcon(icon);
        ShowButtonCaption(h, b);
        // At most 32 pixels, and 4 less than the button on each side: a button 24 high gets 20.
        // The size counts as it is when the image is set.
        b->setIconSize(QSize(std::min(32, h->widget->width() - 4), std::min(32, h->widget->height() - 4)));
        return 0;
    }
    default:
        handled = false;
        return 0;
    }
}

LRESULT EditProc(HWND h, UINT m, WPARAM w, LPARAM l, bool& handled)
{
    QLineEdit* e = LineOf(h);
    QPlainTextEdit* t = TextOf(h);
    handled = true;
    switch (m) {
    case EM_LIMITTEXT:
        // Only what the user enters from now on is held to it: the text the
        // control holds already stays (see LimitUserEdit).
        h->limitText = static_cast<int>(std::min<WPARAM>(w, kWidgetMaxLength));
        return 0;
    case EM_GETLIMITTEXT:
        // The same fallback as in LimitUserEdit, so the answer is the limit that is really
        // applied.
        return h->limitText > 0 ? h->limitText : 32767;
    // w is the start and l the end. A negative start removes the selection; a negative end, or one
    // past the text, selects up to the end.
    case EM_SETSEL: {
        const int start = static_cast<int>(static_cast<std::intptr_t>(w));
        const int end = static_cast<int>(l);
        if (e) {
            if (start < 0) e->deselect();
            else if (end < 0 || end > e->text().size()) e->setSelection(start, static_cast<int>(e->text().size()) - start);
            else e->setSelection(start, end - start);
        } else if (t) {
            QTextCursor c = t->textCursor();
            if (start < 0) c.clearSelection();
            else {
                const int len = static_cast<int>(t->toPlainText().size());
                // The first position becomes the anchor and the second the caret. Both are held to
                // the text's length, as Qt does not accept a position outside the document.
                c.setPosition(std::min(start, len));
                c.setPosition(end < 0 ? len : std::min(end, len), QTextCursor::KeepAnchor);
            }
            t->setTextCursor(c);
        }
        return 0;
    }
    case EM_GETSEL: {
        int start = 0;
        int end = 0;
        if (e) {
            // Without a selection both ends are the caret's position.
            start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
            end = e->hasSelectedText() ? e->selectionEnd() : e->cursorPosition();
        } else if (t) {
            start = t->textCursor().selectionStart();
            end = t->textCursor().selectionEnd();
        }
        if (w) *reinterpret_cast<DWORD*>(w) = static_cast<DWORD>(start);
        if (l) *reinterpret_cast<DWORD*>(l) = static_cast<DWORD>(end);
        // The packed answer has 16 bits for each end; positions above 65535 come out right only
        // through the two pointers, and either of these may be null.
        return MAKELPARAM(static_cast<unsigned>(start), static_cast<unsigned>(end));
    }
    case EM_SCROLLCARET:
        if (t) t->ensureCursorVisible();
        return 0;
    // The text takes the place of the selection. In a multi-line edit it is not recorded
    // beforehand as SetWindowTextOf does, so the textChanged handler holds it to the limit like
    // something the user entered.
    case EM_REPLACESEL: {
        const QString s = l ? ToQString(reinterpret_cast<LPCTSTR>(l)) : QString();
        if (e) e->insert(s);
        else if (t) t->insertPlainText(QString(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return 0;
    }
    case EM_GETMODIFY:
        return e ? e->isModified() : t ? t->document()->isModified() : 0;
    case EM_SETMODIFY:
        if (e) e->setModified(w != 0);
        if (t) t->document()->setModified(w != 0);
        return 0;
    case EM_GETLINECOUNT:
        return t ? t->document()->blockCount() : 1;
    case EM_SETREADONLY:
        // The bit is changed in the style and applied from there, because ApplyControlColours
        // reads it too when it chooses the message for the parent.
        if (w) h->style |= ES_READONLY;
        else h->style &= ~ES_READONLY;
        ApplyStyle(h);
        return TRUE;
    case WM_PASTE:
        // One of e and t is null, so only one of the two lines acts; the same holds for the next
        // three messages.
        if (e) e->paste();
        if (t) t->paste();
        return 0;
    case WM_COPY:
        if (e) e->copy();
        if (t) t->copy();
        return 0;
    case WM_CUT:
        if (e) e->cut();
        if (t) t->cut();
        return 0;
    case WM_CLEAR:
        if (e) e->del();
        if (t) t->textCursor().removeSelectedText();
        return 0;
    default:
        handled = false;
        return 0;
    }
}

LRESULT ComboProc(HWND h, UINT m, WPARAM w, LPARAM l, bool& handled)
{
    QComboBox* c = ComboOf(h);
    // Returns with handled still false, as ControlProc set it, so the message counts as not taken.
    if (!c) return 0;
    handled = true;
    // Converted on demand: only some messages carry a string in l, and reading it as one for the
    // others would follow a number as a pointer.
    const auto text = [l] { return l ? ToQString(reinterpret_cast<LPCTSTR>(l)) : QString(); };
    // Kept signed, so that -1 arrives as -1 and not as a huge index.
    const int index = static_cast<int>(static_cast<std::intptr_t>(w));
    switch (m) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        Programmatic guard(h);
        // Remembered because Qt selects the first entry added to an empty box, and with it changes
        // the edit's text. Both are put back at the end.
        const int before = c->currentIndex();
        const QString editText = c->isEditable() ? c->currentText() : QString();
        // CB_INSERTSTRING with -1 or an index past the end appends. Only CB_ADDSTRING looks at
        // CBS_SORT; an insert goes where it is told.
        int at = static_cast<int>(c->count());
        if (m == CB_INSERTSTRING && index >= 0 && index <= c->count()) at = index;
        if (m == CB_ADDSTRING && (h->style & CBS_SORT)) at = SortedIndex(ListTexts(h), text());
        c->insertItem(at, text());
        c->setItemData(at, QVariant::fromValue<qulonglong>(0), kDataRole);
        // Adding entries selects nothing.
        if (before < 0) c->setCurrentIndex(-1);
        if (c->isEditable()) c->setEditText(editText);
        return at;
    }
    case CB_DELETESTRING: {
        if (index < 0 || index >= c->count()) return CB_ERR;
        Programmatic guard(h);
        // What is answered is the number of entries left, not the index.
        c->removeItem(index);
        return c->count();
    }
    case CB_RESETCONTENT: {
        Programmatic guard(h);
        c->clear();
        if (c->isEditable()) c->setEditText(QString());
        return 0;
    }
    case CB_GETCOUNT: return c->count();
    case CB_GETCURSEL: return c->currentIndex();
    case CB_SETCURSEL: {
        Programmatic guard(h);
        // An index outside the list, -1 included, clears the choice and answers CB_ERR even though
        // it did its work.
        if (index < 0 || index >= c->count()) {
            c->setCurrentIndex(-1);
            if (c->isEditable()) c->setEditText(QString());
            return CB_ERR;
        }
        c->setCurrentIndex(index);
        return index;
    }
    case CB_GETLBTEXTLEN:
        return index >= 0 && index < c->count() ? c->itemText(index).size() : CB_ERR;
    // The caller's buffer must hold one character more than CB_GETLBTEXTLEN answers, for the
    // closing zero.
    case CB_GETLBTEXT: {
        if (index < 0 || index >= c->count() || !l) return CB_ERR;
        const QString s = c->itemText(index);
        auto* out = reinterpret_cast<char16_t*>(l);
        for (qsizetype i = 0; i < s.size(); ++i) out[i] = s[i].unicode();
        out[s.size()] = 0;
        return s.size();
    }
    // The index names the entry before the first one looked at; see FindIn.
    case CB_FINDSTRING: return FindIn(ListTexts(h), index, text(), false);
    case CB_FINDSTRINGEXACT: return FindIn(ListTexts(h), index, text(), true);
    case CB_SELECTSTRING: {
        const int found = FindIn(ListTexts(h), index, text(), false);
        if (found < 0) return CB_ERR;
        Programmatic guard(h);
        c->setCurrentIndex(found);
        return found;
    }
    case CB_GETITEMDATA:
        if (index < 0 || index >= c->count()) return CB_ERR;
        return static_cast<LRESULT>(c->itemData(index, kDataRole).toULongLong());
    case CB_SETITEMDATA:
        if (index < 0 || index >= c->count()) return CB_ERR;
        c->setItemData(index, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(l)), kDataRole);
        return 0;
    case CB_LIMITTEXT:
        // Here 0 means the usual limit and not an edit that takes nothing.
        if (c->lineEdit()) c->lineEdit()->setMaxLength(w == 0 ? 32767 : static_cast<int>(w));
        return TRUE;
    case CB_SHOWDROPDOWN:
        if (w) c->showPopup();
        else c->hidePopup();
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return c->view() && c->view()->isVisible();
    case CB_SETEDITSEL:
        if (!c->lineEdit()) return CB_ERR;
        // l holds the start in its low half and the end in its high half, while Qt wants a start
        // and a length: 2 and 5 become 2 and 3. A high half of -1 selects to the end; the whole
        // text's length is passed, which Qt cuts to what is there.
        c->lineEdit()->setSelection(LOWORD(static_cast<std::uintptr_t>(l)),
                                    static_cast<short>(HIWORD(static_cast<std::uintptr_t>(l))) < 0
                                        ? static_cast<int>(c->lineEdit()->text().size())
                                        : HIWORD(static_cast<std::uintptr_t>(l)) - LOWORD(static_cast<std::uintptr_t>(l)));
        return TRUE;
    case WM_SETTEXT:
        if (c->isEditable()) {
            c->setEditText(text());
            return TRUE;
        }
        return CB_ERR;
    default:
        handled = false;
        return 0;
    }
}

LRESULT ListProc(HWND h, UINT m, WPARAM w, LPARAM l, bool& handled)
{
    QListWidget* list = ListOf(h);
    if (!list) return 0;
    handled = true;
    const auto text = [l] { return l ? ToQString(reinterpret_cast<LPCTSTR>(l)) : QString(); };
    const int index = static_cast<int>(static_cast<std::intptr_t>(w));
    // Several messages make sense for one sort of list only and answer LB_ERR for the other.
    const bool single = list->selectionMode() == QAbstractItemView::SingleSelection;
    const int n = list->count();
    switch (m) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        Programmatic guard(h);
        int at = n;
        if (m == LB_INSERTSTRING && index >= 0 && index <= n) at = index;
        if (m == LB_ADDSTRING && (h->style & LBS_SORT)) at = SortedIndex(ListTexts(h), text());
        // The entry gets its data and its check state before it joins the list, so this setting up
        // raises no itemChanged and no box is reported as ticked.
        auto* item = new QListWidgetItem(text());
        item->setData(kDataRole, QVariant::fromValue<qulonglong>(0));
        if (h->kind == WndKind::CheckListBox) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            // The unticked state, recorded where the itemChanged handler compares it; the first
            // tick then shows as a change.
            item->setData(kDataRole + 1, 0);
        }
        list->insertItem(at, item);
        return at;
    }
    case LB_DELETESTRING: {
        if (index < 0 || index >= n) return LB_ERR;
        Programmatic guard(h);
        // takeItem hands the entry over to the caller, who has to delete it.
        delete list->takeItem(index);
        return list->count();
    }
    case LB_RESETCONTENT: {
        Programmatic guard(h);
        list->clear();
        return 0;
    }
    case LB_GETCOUNT: return n;
    case LB_GETCURSEL:
        // With single selection the answer is the selected row, which can be missing although a
        // row is current. A list with multiple selection answers the row that has the focus mark.
        if (single) {
            const auto sel = list->selectedItems();
            return sel.isEmpty() ? LB_ERR : list->row(sel.first());
        }
        return list->currentRow();
    case LB_SETCURSEL: {
        if (!single) return LB_ERR;
        Programmatic guard(h);
        if (index < 0 || index >= n) {
            list->clearSelection();
            // The current row is cleared as well as the selection, or LB_GETCARETINDEX would go on
            // naming the old one.
            list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
            return index < 0 ? LB_ERR : LB_ERR;
        }
        list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        list->scrollToItem(list->item(index));
        return index;
    }
    case LB_GETSEL: {
        if (index < 0 || index >= n) return LB_ERR;
        return list->item(index)->isSelected() ? 1 : 0;
    }
    case LB_SETSEL: {
        if (single) return LB_ERR;
        Programmatic guard(h);
        // The row is in l here, and w says whether to select or clear it. A row of -1 means all
        // rows.
        const int at = static_cast<int>(l);
        if (at == -1) {
            for (int i = 0; i < n; ++i) list->item(i)->setSelected(w != 0);
            return 0;
        }
        if (at < 0 || at >= n) return LB_ERR;
        list->item(at)->setSelected(w != 0);
        return 0;
    }
    case LB_GETSELCOUNT:
        if (single) return LB_ERR;
        return list->selectedItems().size();
    case LB_GETSELITEMS: {
        if (single) return LB_ERR;
        auto* out = reinterpret_cast<int*>(l);
        int count = 0;
        // index is the room in the caller's array for this message, not a row. Rows are stored in
        // rising order, and the walk stops when the array is full.
        for (int i = 0; i < n && count < index; ++i)
            if (list->item(i)->isSelected()) {
                if (out) out[count] = i;
                ++count;
            }
        return count;
    }
    case LB_GETTEXTLEN:
        return index >= 0 && index < n ? list->item(index)->text().size() : LB_ERR;
    // As with CB_GETLBTEXT, the buffer needs LB_GETTEXTLEN plus one characters.
    case LB_GETTEXT: {
        if (index < 0 || index >= n || !l) return LB_ERR;
        const QString s = list->item(index)->text();
        auto* out = reinterpret_cast<char16_t*>(l);
        for (qsizetype i = 0; i < s.size(); ++i) out[i] = s[i].unicode();
        out[s.size()] = 0;
        return s.size();
    }
    case LB_FINDSTRING: return FindIn(ListTexts(h), index, text(), false);
    case LB_FINDSTRINGEXACT: return FindIn(ListTexts(h), index, text(), true);
    case LB_SELECTSTRING: {
        if (!single) return LB_ERR;
        const int found = FindIn(ListTexts(h), index, text(), false);
        if (found < 0) return LB_ERR;
        Programmatic guard(h);
        list->setCurrentRow(found, QItemSelectionModel::ClearAndSelect);
        return found;
    }
    case LB_GETITEMDATA:
        if (index < 0 || index >= n) return LB_ERR;
        return static_cast<LRESULT>(list->item(index)->data(kDataRole).toULongLong());
    case LB_SETITEMDATA:
        if (index < 0 || index >= n) return LB_ERR;
        list->item(index)->setData(kDataRole, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(l)));
        return 0;
    case LB_GETCARETINDEX: return list->currentRow();
    case LB_SETCARETINDEX: {
        if (index < 0 || index >= n) return LB_ERR;
        Programmatic guard(h);
        // With single selection the caret and the selected row go together; with multiple
        // selection the caret moves and the selection stays.
        list->setCurrentRow(index, single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
        return 0;
    }
    case LB_GETTOPINDEX: {
        // The row under a point just inside the corner of the visible area is the top one. An
        // empty list has none there and answers 0.
        const QModelIndex top = list->indexAt(QPoint(1, 1));
        return top.isValid() ? top.row() : 0;
    }
    case LB_SETTOPINDEX:
        if (index < 0 || index >= n) return LB_ERR;
        list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
        return 0;
    case LB_SETTABSTOPS: {
        h->tabStops.clear();
        const auto* stops = reinterpret_cast<const int*>(l);
        // Copied, so the caller's array need not outlive the call. w is the number of stops.
        for (WPARAM i = 0; stops && i < w; ++i) h->tabStops.push_back(stops[i]);
        // No stops given means one every 32 units: ListDelegate repeats a single stop along the
        // line.
        if (w == 0) h->tabStops.push_back(32);
        list->viewport()->update();
        return TRUE;
    }
    case LB_SETITEMHEIGHT:
        h->itemHeight = static_cast<int>(l);
        // The delegate reports the new height only when it is asked again, so the layout is done
        // anew.
        list->doItemsLayout();
        return 0;
    case LB_GETITEMRECT: {
        if (index < 0 || index >= n || !l) return LB_ERR;
        const QRect r = list->visualItemRect(list->item(index));
        *reinterpret_cast<RECT*>(l) = CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
        return 0;
    }
    default:
        handled = false;
        return 0;
    }
}

LRESULT TabProc(HWND h, UINT m, WPARAM, LPARAM l, bool& handled)
{
    // Only one message is handled here, so this procedure starts from false instead.
    handled = false;
    if (m == TCM_SETITEMSIZE) {
        handled = true;
        // The answer to the message is the size before it, width in the low half and height in the
        // high half, packed as the new size comes in.
        const CSize old = h->tabItemSize;
        h->tabItemSize = CSize(LOWORD(static_cast<std::uintptr_t>(l)), HIWORD(static_cast<std::uintptr_t>(l)));
        if (auto* t = TabsOf(h)) {
            // The bar measures its tabs again after a style change.
            QEvent change(QEvent::StyleChange);
            QCoreApplication::sendEvent(t, &change);
            t->updateGeometry();
            t->update();
        }
        return MAKELPARAM(static_cast<unsigned>(old.cx), static_cast<unsigned>(old.cy));
    }
    return 0;
}

LRESULT StatusProc(HWND h, UINT m, WPARAM w, LPARAM l, bool& handled)
{
    handled = true;
    switch (m) {
    case SB_SIMPLE:
        // Changes only which text is drawn; StatusWidget keeps both sets.
        h->simpleStatus = w != 0;
        h->widget->update();
        return 0;
    case SB_SETTEXT: {
        // Only the low byte of w is the part's number.
        const UINT part = static_cast<UINT>(w & 0xFF);
        const std::u16string text = l ? std::u16string(reinterpret_cast<LPCTSTR>(l)) : std::u16string();
        if (part == SB_SIMPLEID) h->simpleText = text;
        else {
            // A text may come for a part that SB_SETPARTS has not made yet; it is kept and appears
            // when the part does.
            if (h->partTexts.size() <= part) h->partTexts.resize(part + 1);
            h->partTexts[part] = text;
        }
        h->widget->update();
        return TRUE;
    }
    case SB_GETTEXT: {
        const UINT part = static_cast<UINT>(w & 0xFF);
        const std::u16string text = part == SB_SIMPLEID ? h->simpleText : part < h->partTexts.size() ? h->partTexts[part] : std::u16string();
        // Without a buffer only the length is answered, so a caller can ask first and make room
        // for that many characters and the closing zero.
        if (l) {
            auto* out = reinterpret_cast<char16_t*>(l);
            std::copy(text.begin(), text.end(), out);
            out[text.size()] = 0;
        }
        return static_cast<LRESULT>(text.size());
    }
    case SB_SETPARTS: {
        h->statusParts.clear();
        const auto* edges = reinterpret_cast<const int*>(l);
        // At most 256 edges are taken. No edges, or a null array, leave the bar undivided, and it
        // shows the first text alone.
        for (WPARAM i = 0; edges && i < w && i < 256; ++i) h->statusParts.push_back(edges[i]);
        h->widget->update();
        return TRUE;
    }
    default:
        handled = false;
        return 0;
    }
}

LRESULT ProgressProc(HWND h, UINT m, WPARAM w, LPARAM l, bool& handled)
{
    auto* p = qobject_cast<QProgressBar*>(h->widget);
    if (!p) return 0;
    handled = true;
    // Taken before any change, since the messages that move the bar answer the position it had.
    const int old = p->value();
    switch (m) {
    case PBM_SETRANGE:
        p->setRange(LOWORD(static_cast<std::uintptr_t>(l)), HIWORD(static_cast<std::uintptr_t>(l)));
        return 0;
    case PBM_SETRANGE32:
        p->setRange(static_cast<int>(w), static_cast<int>(l));
        return 0;
    case PBM_SETPOS:
        // Qt ignores a value outside the range, which would leave the bar where it was; held to
        // the range, it goes to the nearer end.
        p->setValue(std::clamp(static_cast<int>(w), p->minimum(), p->maximum()));
        return old;
    case PBM_DELTAPOS:
        // w is read as a signed number, so a negative step moves the bar back.
        p->setValue(std::clamp(old + static_cast<int>(static_cast<std::intptr_t>(w)), p->minimum(), p->maximum()));
        return old;
    case PBM_SETSTEP: {
        const int s = h->progressStep;
        h->progressStep = static_cast<int>(w);
        return s;
    }
    case PBM_STEPIT: {
        int next = old + h->progressStep;
        // Past the end the bar starts again with what was left over: in a range of 0 to 100,
        // position 95 and step 10 give 105 and then 5. The clamp below catches a step larger than
        // the range.
        if (next > p->maximum()) next = p->minimum() + (next - p->maximum());
        p->setValue(std::clamp(next, p->minimum(), p->maximum()));
        return old;
    }
    case PBM_GETPOS:
        return old;
    default:
        handled = false;
        return 0;
    }
}

} // namespace

// Hands a message to the procedure of the window's kind. handled tells the caller whether the
// result counts; while it is false the returned 0 means nothing, and the message is still open for
// other handling.
LRESULT ControlProc(HWND h, UINT m, WPARAM w, LPARAM l, bool& handled)
{
    handled = false;
    switch (h->kind) {
    case WndKind::Button: return ButtonProc(h, m, w, l, handled);
    case WndKind::Edit: return EditProc(h, m, w, l, handled);
    case WndKind::ComboBox: return ComboProc(h, m, w, l, handled);
    case WndKind::ListBox: case WndKind::CheckListBox: return ListProc(h, m, w, l, handled);
    case WndKind::Tab: return TabProc(h, m, w, l, handled);
    case WndKind::StatusBar: return StatusProc(h, m, w, l, handled);
    case WndKind::Progress: return ProgressProc(h, m, w, l, handled);
    case WndKind::UpDown: return SpinProc(h, m, w, l, handled);
    case WndKind::Static:
        if (m == STM_SETICON || (m == STM_SETIMAGE && w == IMAGE_ICON)) {
            handled = true;
            auto* label = qobject_cast<QLabel*>(h->widget);
            // STM_SETICON carries the icon in w, STM_SETIMAGE in l, where w names the sort of
            // image.
            const HICON icon = reinterpret_cast<HICON>(m == STM_SETICON ? static_cast<LPARAM>(w) : l);
            if (label) label->setPixmap(IconOf(icon).pixmap(32, 32));
            return 0;
        }
        if (m == STM_SETIMAGE) {
            handled = true;
            auto* label = qobject_cast<QLabel*>(h->widget);
            // A handle without an image leaves the label as it is. Once a label has a pixmap,
            // StaticWidget leaves the painting to QLabel.
            if (QImage* img = BitmapImage(reinterpret_cast<HBITMAP>(l)); img && label) label->setPixmap(QPixmap::fromImage(*img));
            return 0;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace platform
