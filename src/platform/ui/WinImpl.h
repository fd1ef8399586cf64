#pragma once
// Inside of the window layer (Qt). Only the layer's own sources and the
// window classes that need Qt itself include this header.
#include "platform/ui/Gdi.h"
#include "platform/ui/Message.h"
#include "platform/ui/Wnd.h"

#include <QEventLoop>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CMenu;

class QFocusEvent;
class QKeyEvent;
class QMdiSubWindow;

namespace platform {

enum class WndKind {
    Generic,
    Button,
    Edit,
    Static,
    ComboBox,
    ListBox,
    CheckListBox,
    ListView,
    Tab,
    StatusBar,
    Progress,
    ToolTip,
    Dialog,
    Frame,
    MDIFrame,
    MDIClient,
    MDIChild,
    UpDown,
};

} // namespace platform

// One window: its Qt widget, its place among its siblings (z-order, which is
// also the tab order), its id, styles and the object that gets its messages.
struct HWND__ {
    platform::WndKind kind = platform::WndKind::Generic;
    std::u16string className;
    QPointer<QWidget> widget;  // the whole window
    QPointer<QWidget> client;  // the client area, parent of the child windows
    CWnd* object = nullptr;    // the object that created or subclassed the window
    std::unique_ptr<CWnd> temp; // the object of the window when nobody subclassed it
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> children; // z-order: first is on top (first in tab order)
    UINT id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    unsigned serial = 0;
    bool destroying = false;
    HFONT font = nullptr;
    CMenu* menu = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    std::map<UINT_PTR, QTimer*> timers;
    QPainter* painter = nullptr; // while the window paints
    QRect paintRect;
    int redrawOff = 0;
    // Controls.
    int programmatic = 0; // > 0 while the program changes the control
    int limitText = 0;
    // An edit control's text as of its last change, against which the next
    // user edit is held to the limit; the edit left nothing (no EN_CHANGE);
    // the program is setting the text of a multi-line edit.
    QString editText;
    bool editRejected = false;
    bool editTextSet = false;
    std::vector<int> tabStops;
    int itemHeight = 0;
    CSize tabItemSize;
    bool simpleStatus = false;
    std::u16string simpleText;
    std::vector<int> statusParts;
    std::vector<std::u16string> partTexts;
    int progressStep = 10;
    std::map<HWND, std::u16string> tips; // tooltip: tool window -> text
    // Dialogs.
    int defaultId = IDOK;
    int modalResult = 0;
    bool modal = false;
    CSize dialogBase{6, 13};
    // Plain windows.
    int eraseColour = -1;  // system colour that WM_ERASEBKGND fills with, -1 the kind's own
    bool scrolling = false;
    // A top-level window placed by its frame rectangle before the window
    // system told the size of its frame: the rectangle, applied again once
    // the frame is known.
    QRect pendingFrame;
    int pendingFrameChecks = 0; // asked again for the frame since it was placed
    QRect normalRect; // an MDI child's place when neither minimised nor maximised // a scroll view: the client is the document, the view shows part of it
};

namespace platform {

// The smallest frame a placement gives a top-level window (less on a smaller
// screen).
constexpr int kMinPlacedWidth = 400;
constexpr int kMinPlacedHeight = 300;
// A top-level window's frame rectangle kept on the screen it overlaps most
// (the primary screen when it overlaps none): at least the smallest size, at
// most the screen's available area, and wholly inside that area.
QRect KeepOnScreen(const RECT& frame);
// A document window moved (and, only when larger, made smaller) so that it
// lies whole inside its window area's visible part, as the framework's own
// placing of a new window may put it partly below the area's edge.
void KeepInsideArea(QMdiSubWindow* sub);
// Gives a top-level window the frame rectangle: its frame at the rectangle's
// place and of its size. Before the window system knows the frame, the
// frame's place is asked for (Qt places the frame of a window not yet made)
// and the rectangle is kept, to set the size once the frame is known.
void PlaceFrame(HWND h, const QRect& frame);

// Handles and objects.
HWND NewHandle(WndKind kind, QWidget* widget, QWidget* client, HWND parent, UINT id, DWORD style,
               DWORD exStyle, std::u16string_view className);
bool IsLive(HWND h);
// The serial number of a live window, 0 when it is gone; safe on any thread.
unsigned SerialOf(HWND h);
HWND HandleOfWidget(const QObject* object);
// The handle of the widget or of its nearest ancestor that has one.
HWND HandleAtOrAbove(const QObject* object);
void MapObject(QObject* object, HWND h);
CWnd* ObjectOf(HWND h);
void DestroyHandle(HWND h);
// The widgets that show a window (Wnd.cpp); none when it is gone.
//  outer: its own widget, which holds the others.
//  client: the widget its client coordinates start at: the client (where
//   its child windows and its drawing lie) or, when the client is a scroll
//   area, the viewport that shows the area's content. A scrolled view's
//   client is the document it scrolls.
//  seen: the widget its client area fills on the screen: a scrolled view's
//   viewport, else the client.
//  painted: each widget that Qt paints without the widgets inside it, which
//   keep their last picture: the outer widget, the viewport of an outer
//   scroll area and the client.
struct WindowWidgets {
    QWidget* outer = nullptr;
    QWidget* client = nullptr;
    QWidget* seen = nullptr;
    std::vector<QWidget*> painted;
};
WindowWidgets WidgetsShowing(HWND h);

// Creation of the widget of a window kind under a parent widget.
QWidget* MakeControlWidget(WndKind kind, DWORD style, QWidget* parentWidget);
// The height window h takes when it is given a height: a drop-down combo
// box is as tall as its face (the height given is its dropped list's, as a
// template gives it too); every other window takes the height given.
int WindowHeightFor(HWND h, int height);
WndKind KindOfClass(std::u16string_view className, DWORD style);
void ApplyStyle(HWND h);
void ApplyFont(HWND h);
void AddChild(HWND parent, HWND child);
void RebuildTabOrder(HWND parent);

// Message dispatch.
LRESULT Dispatch(HWND h, UINT message, WPARAM wParam, LPARAM lParam, const QEvent* origin = nullptr,
                 bool* defaultRequested = nullptr);
struct CurrentMessage {
    MSG msg;
    const QEvent* origin = nullptr;
    bool defaultRequested = false;
};
CurrentMessage* TopMessage();
LRESULT DefaultProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
// Sends a WM_COMMAND notification of a control to its parent.
void NotifyParent(HWND control, UINT code);
LRESULT NotifyParent(HWND control, NMHDR* header);
// Runs code called from Qt: an escaping exception ends the message loop.
template <typename F>
void Guarded(F&& f)
{
    try {
        f();
    } catch (...) {
        RecordLoopException(std::current_exception());
    }
}
// Counts input for the idle calls: the idle count starts again at 0.
void NoteInput();
void EnterModal();
void LeaveModal();
int ModalDepth();
void StartIdleCalls();
void StopIdleCalls();
// Runs a loop of the message queue that ends when an exception escapes a
// handler; the loops end with ExitLoops.
int ExecLoop(QEventLoop& loop);
int ExecApplication();
void ExitLoops(int code);
void InitMessageQueue();
void InstallEventTranslation(QObject* object);
// Colours of a control from its parent's WM_CTLCOLOR answer, before it paints.
void ApplyControlColours(HWND h);
// Draws the control's items through WM_DRAWITEM.
void SendDrawItem(HWND h, QPainter* painter, UINT ctlType, UINT itemId, UINT state, const QRect& rect,
                  DWORD_PTR itemData);

// Text.
QString WindowTextOf(HWND h);
void SetWindowTextOf(HWND h, const QString& text);

// Alt with a letter (AltKeys.cpp, which tells its whole way).
// A caption without its "&" marks ("&&" is one ampersand), and the letter it
// marks, upper case (none without one).
QString WithoutMnemonic(const QString& text);
QChar MnemonicOf(const QString& text);
// The window whose controls share a window's mnemonics: its dialog (or
// pop-up window), the document window (MDI child) it lies in, or the bar
// of the main window it lies in (the main window itself for its own).
HWND MnemonicScope(HWND h);
// Whether a key is Alt with a letter, a mnemonic.
bool IsMnemonicKey(const QKeyEvent* k);
// Watches every key of the application for mnemonics (once, at the start).
void InstallAltKeyFilter();

// The mouse wheel (MouseWheel.cpp): a control whose value the wheel steps
// takes it only while it has the keys, else it goes on to the widgets round
// it (a view that scrolls). Watches the application's events (once, at the
// start).
void InstallWheelRule();

// Menus and lists, and the activation of windows (PopupFocus.cpp, which
// tells the rule that a menu or list never takes the activation or the
// keys). Watches the application's events and the X server's for it (once,
// at the start; its filter sees each event before those installed before it).
void InstallPopupRule();
// Whether the widget lies in a menu or list that is open.
bool InOpenPopup(const QWidget* w);
// Whether a popup holds the focus event of window h (FocusIn or FocusOut):
// the control hears nothing of a focus a popup took with its window's
// activation, nor of its return, nor of the keys the menu bar takes in its
// keyboard mode and gives back.
bool PopupHoldsFocus(HWND h, const QFocusEvent* e);
// Tells window h that it lost the focus to the control that has it now
// (WM_KILLFOCUS, and its notification to the parent) (WindowHandles.cpp).
void TellFocusLost(HWND h);
// The window whose menu bar an open popup menu belongs to (Menu.cpp), or
// null for any other popup (a context menu, a drop-down list).
HWND MenuBarOwnerOf(const QWidget* popup);
// Alt with the letter pressed in window h, once its handlers have had it:
// the control, view or menu it is for takes it.
void RouteAltKey(HWND h, QChar key);
// The event translation of a window's widget (WindowHandles.cpp): true when
// the window took the event.
bool TranslateWindowEvent(HWND h, QObject* o, QEvent* e);

// Colours and drawing objects.
QColor ToQColor(COLORREF c);
COLORREF FromQColor(const QColor& c);
QFont DialogFont(int pointSize = 8, std::u16string_view face = u"MS Shell Dlg 2");
QFont FontOf(HFONT font);
HFONT DefaultGuiFont();
int ScreenDpi();
CSize DialogBaseUnits(const QFont& font);
HICON IconHandle(const QIcon& icon);
QIcon IconOf(HICON icon);
QImage* BitmapImage(HBITMAP bitmap);
HGDIOBJ NewBitmapHandle(const QImage& image);

// A device context over a painter (painting a window or an item).
void BeginOnPainter(CDC& dc, QPainter* painter, const QRect& deviceRect, const QFont& font);
// The painter of a context that draws, with the context's clipping set; null
// for a context that only measures.
QPainter* ReadyPainter(CDC& dc);
// A rectangle of the context's logical coordinates in the painter's.
QRect MapToPainter(CDC& dc, const RECT& rect);

} // namespace platform

namespace platform {
// Kind-specific default handling; handled tells whether the kind took it.
LRESULT ControlProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
LRESULT DialogProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
LRESULT FrameProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
// The typed temporary object of a window kind.
std::unique_ptr<CWnd> MakeTemporaryObject(HWND h);
// Paints a plain window: WM_ERASEBKGND, then WM_PAINT.
void PaintWindow(HWND h, QWidget* widget, const QRect& rect);
// The plain window widget.
QWidget* MakePlainWidget(QWidget* parent);
// Sets the parent of a top-level widget (dialogs, frames) to its owner.
// A key of the numeric pad (keypad) has virtual keys of its own.
UINT VirtualKeyOf(int qtKey, bool keypad = false);
} // namespace platform

namespace platform {
// The colour of a solid brush; false for a hollow brush or none.
bool BrushColour(HBRUSH brush, COLORREF* colour);
} // namespace platform

namespace platform {
std::unique_ptr<CWnd> MakeTemporaryFrameObject(HWND h);
} // namespace platform

namespace platform {
// The up-down control (SpinButtonCtrl.cpp): its widget and its messages.
QWidget* MakeSpinWidget(DWORD style, QWidget* parent);
LRESULT SpinProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
} // namespace platform
