// Dialogs from templates.
#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinImpl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>

#include <map>

using namespace platform;

namespace {

// Builds dialogs from templates and runs them modal or modeless. CreateDialogWindow looks up the
// template, makes the host widget and its controls, then sends WM_CREATE and WM_INITDIALOG in that
// order. Escape and the close box arrive as IDCANCEL commands; OnCmdMsg turns IDOK and IDCANCEL
// into OnOK and OnCancel, which by default call EndDialog. For a modal dialog EndDialog stores the
// result in the handle and stops the event loop noted in g_modal, after which DoModal destroys the
// window and returns the result.
class DialogWidget : public QDialog {
public:
    explicit DialogWidget(QWidget* parent) : QDialog(parent) {}

    void reject() override
    {
        // Escape and the close box come as IDCANCEL, as the dialog manager sends it.
        HWND h = HandleOfWidget(this);
        if (!h) return QDialog::reject();
        Guarded([&] {
            CWnd* cancel = ObjectOf(h)->GetDlgItem(IDCANCEL);
            // The command is sent even when the template has no cancel button; lParam is then
            // null.
            Dispatch(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
        });
    }
    // Empty, like done below, so that Qt cannot hide the dialog by itself; ending it is left to
    // EndDialog.
    void accept() override {}
    void done(int) override {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        HWND h = HandleOfWidget(this);
        if (h && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            Guarded([&] {
                // A focused push button takes Enter; else the default button does.
                HWND focus = HandleAtOrAbove(QApplication::focusWidget());
                // Only a direct child of this dialog counts. A focused check box or radio button
                // fails the type test below, so Enter goes on to the default button.
                if (focus && focus->parent == h && focus->kind == WndKind::Button) {
                    const DWORD type = focus->style & BS_TYPEMASK;
                    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
                        if (auto* b = qobject_cast<QAbstractButton*>(focus->widget)) b->click();
                        return;
                    }
                }
                CWnd* def = ObjectOf(h)->GetDlgItem(h->defaultId);
                // A disabled default button swallows Enter. If no control has the default id, the
                // command is still sent, with a null lParam.
                if (def && !def->IsWindowEnabled()) return;
                Dispatch(h, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(h->defaultId), BN_CLICKED),
                         reinterpret_cast<LPARAM>(def ? def->m_hWnd : nullptr));
            });
            return;
        }
        QDialog::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent* e) override
    {
        HWND h = HandleOfWidget(this);
        if (!h) return;
        Guarded([&] { PaintWindow(h, this, e->rect()); });
    }
};

// The loop is null until DoModal is about to run it, so a dialog ended earlier is known only by
// its ended flag.
struct ModalState {
    QEventLoop* loop = nullptr;
    bool ended = false;
};
// An entry is made by whichever comes first, DoModal or an EndDialog during set-up. Nested dialogs
// add entries of their own, which leaves references to the others valid, as std::map guarantees.
std::map<HWND, ModalState> g_modal;

} // namespace

namespace platform {

namespace {

std::map<unsigned, const DialogTemplateData*>& TemplateOverrides()
{
    // Allocated once and never freed, so the map stays usable while other static objects are
    // destroyed.
    static auto& overrides = *new std::map<unsigned, const DialogTemplateData*>;
    return overrides;
}

} // namespace

// Keeps the pointer, not a copy: the template must live until the overrides are cleared or
// replaced. A second override with the same id replaces the first; null is ignored.
void test::OverrideDialogTemplate(const DialogTemplateData* pTemplate)
{
    if (pTemplate != nullptr)
        TemplateOverrides()[pTemplate->id] = pTemplate;
}

void test::ClearDialogTemplateOverrides() { TemplateOverrides().clear(); }

// Overrides are searched before the built-in table, so measuring a template and building its
// controls both see the replacement.
const DialogTemplateData* FindDialogTemplate(unsigned id)
{
    const auto& overrides = TemplateOverrides();
    if (auto it = overrides.find(id); it != overrides.end()) return it->second;
    for (unsigned i = 0; i < g_dialogTemplateCount; ++i)
        if (g_dialogTemplates[i].id == id) return &g_dialogTemplates[i];
    return nullptr;
}

const MenuTemplateData* FindMenuTemplate(unsigned id)
{
    for (unsigned i = 0; i < g_menuTemplateCount; ++i)
        if (g_menuTemplates[i].id == id) return &g_menuTemplates[i];
    return nullptr;
}

const ImageResourceData* FindImageResource(unsigned id, unsigned kind)
{
    // The id alone does not decide: an entry of another kind with the same id is passed over.
    for (unsigned i = 0; i < g_imageResourceCount; ++i)
        if (g_imageResources[i].id == id && g_imageResources[i].kind == kind) return &g_imageResources[i];
    return nullptr;
}

// Fonts are shared per size and face and never freed, so that windows can go on using the handles.
// The face is copied into the key, which also gives CreatePointFont a terminated string; the size
// is passed in tenths of a point, 8 becoming 80.
HFONT TemplateFont(unsigned points, std::u16string_view face)
{
    static auto& fonts = *new std::map<std::pair<unsigned, std::u16string>, CFont*>;
    auto key = std::make_pair(points, std::u16string(face));
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second->m_hObject;
    auto* font = new CFont;
    font->CreatePointFont(static_cast<int>(points) * 10, key.second.c_str());
    fonts.emplace(key, font);
    return font->m_hObject;
}

CSize TemplateBaseUnits(const DialogTemplateData& tmpl)
{
    return DialogBaseUnits(FontOf(TemplateFont(tmpl.fontPoints, tmpl.fontFace)));
}

// A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height,
// and MulDiv rounds to the nearest pixel. With a base of 6 by 13, a 50 by 14 button at the origin
// becomes 75 by 23 pixels (14 * 13 / 8 = 22.75).
CRect DialogUnitsToPixels(const DialogTemplateData& tmpl, const RECT& rect)
{
    const CSize base = TemplateBaseUnits(tmpl);
    return CRect(MulDiv(rect.left, base.cx, 4), MulDiv(rect.top, base.cy, 8), MulDiv(rect.right, base.cx, 4),
                 MulDiv(rect.bottom, base.cy, 8));
}

CSize TemplateSizeInPixels(unsigned templateId)
{
    const DialogTemplateData* t = FindDialogTemplate(templateId);
    if (!t) return {};
    return DialogUnitsToPixels(*t, CRect(0, 0, t->cx, t->cy)).Size();
}

// Fills the parent with the template's controls, in its client widget if it has one. It fails only
// before the first control is made; a control whose widget cannot be made is skipped.
bool CreateTemplateControls(HWND parent, unsigned templateId)
{
    const DialogTemplateData* t = FindDialogTemplate(templateId);
    if (!t || !IsLive(parent)) return false;
    QWidget* pw = parent->client ? parent->client.data() : parent->widget.data();
    if (!pw) return false;
    const HFONT font = TemplateFont(t->fontPoints, t->fontFace);
    parent->font = font;
    parent->dialogBase = TemplateBaseUnits(*t);
    pw->setFont(FontOf(font));
    for (unsigned i = 0; i < t->controlCount; ++i) {
        const DialogControlData& c = t->controls[i];
        const WndKind kind = KindOfClass(c.className, c.style);
        QWidget* w = kind == WndKind::Generic ? MakePlainWidget(pw) : MakeControlWidget(kind, c.style, pw);
        if (!w) continue;
        HWND h = NewHandle(kind, w, nullptr, parent, static_cast<UINT>(c.id), c.style, c.exStyle, c.className);
        h->font = font;
        const CRect r = DialogUnitsToPixels(*t, CRect(c.x, c.y, c.x + c.cx, c.y + c.cy));
        w->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, WindowHeightFor(h, r.Height())));
        ApplyStyle(h);
        ApplyFont(h);
        const std::u16string_view text(c.text);
        // The text of an icon static is the icon's number in decimal. Text that is not a number
        // leaves the control with neither icon nor text.
        if (kind == WndKind::Static && (c.style & SS_TYPEMASK) == SS_ICON) {
            bool ok = false;
            const UINT iconId = ToQString(text).toUInt(&ok);
            if (ok) ::SendMessage(h, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(iconId)), 0);
        } else {
            SetWindowTextOf(h, ToQString(text));
        }
        if ((c.style & WS_DISABLED)) w->setEnabled(false);
        w->setVisible((c.style & WS_VISIBLE) != 0);
        // If several buttons carry the default style, the last one in the template wins.
        if (kind == WndKind::Button && (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) parent->defaultId = c.id;
    }
    // Done after the loop, when all the controls exist.
    RebuildTabOrder(parent);
    return true;
}

// Turns WM_CLOSE on a dialog into an IDCANCEL command, so that closing runs OnCancel instead of
// destroying the window directly. For anything else handled stays false.
LRESULT DialogProc(HWND h, UINT message, WPARAM, LPARAM, bool& handled)
{
    handled = false;
    if (h->kind != WndKind::Dialog) return 0;
    if (message == WM_CLOSE) {
        handled = true;
        CWnd* cancel = ObjectOf(h)->GetDlgItem(IDCANCEL);
        Dispatch(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
        return 0;
    }
    return 0;
}

} // namespace platform

CDialog::CDialog(UINT templateId, CWnd* parent) : m_lpszTemplateName(templateId), m_pParentWnd(parent) {}

// Fails if the object already has a window. A FALSE may also come after handlers have run, when
// one of them refused or destroyed the window.
BOOL CDialog::CreateDialogWindow(bool modal)
{
    if (m_hWnd) return FALSE;
    const DialogTemplateData* t = FindDialogTemplate(m_lpszTemplateName);
    if (!t) return FALSE;
    EnsureWindowSystem();
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (owner && !IsLive(owner->m_hWnd)) owner = nullptr;
    const bool child = (t->style & WS_CHILD) != 0;
    // A child dialog goes inside the owner's client area; any other is attached to the owner's
    // top-level window.
    QWidget* ownerWidget = owner ? (child ? (owner->m_hWnd->client ? owner->m_hWnd->client.data() : owner->m_hWnd->widget.data())
                                          : owner->m_hWnd->widget->window())
                                 : nullptr;
    QWidget* w = nullptr;
    if (child) {
        w = MakePlainWidget(ownerWidget);
    } else {
        auto* d = new DialogWidget(ownerWidget);
        d->setModal(false);
        // Modal before anything can show it: a dialog that shows itself while
        // it is set up (OnInitDialog) would otherwise be on the screen
        // without blocking the rest of the program, since the system takes
        // a window's modality only when it is shown.
        if (modal) d->setWindowModality(Qt::ApplicationModal);
        d->setSizeGripEnabled(false);
        d->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        w = d;
    }
    HWND h = NewHandle(WndKind::Dialog, w, nullptr, child && owner ? owner->m_hWnd : nullptr, 0, t->style, t->exStyle, u"#32770");
    if (!child) h->owner = owner ? owner->m_hWnd : nullptr;
    // Object and handle are tied together before the messages below, which have to reach this
    // object's handlers.
    h->object = this;
    h->modal = modal;
    m_hWnd = h;
    SetWindowTextOf(h, ToQString(t->caption));
    if (!CreateTemplateControls(h, m_lpszTemplateName)) {
        DestroyWindow();
        return FALSE;
    }
    const CRect r = DialogUnitsToPixels(*t, CRect(t->x, t->y, t->x + t->cx, t->y + t->cy));
    if (child) {
        w->setGeometry(r.left, r.top, r.Width(), r.Height());
    } else {
        w->resize(r.Width(), r.Height());
        if (!(t->style & WS_THICKFRAME)) w->setFixedSize(r.Width(), r.Height());
        CenterWindow();
    }
    // A handler refuses creation by returning -1, or may have destroyed the window itself.
    if (Dispatch(h, WM_CREATE, 0, 0) == -1 || !IsLive(h)) {
        DestroyWindow();
        return FALSE;
    }
    // The result says who sets the focus: nonzero lets the code below choose the first tab stop,
    // zero keeps the handler's choice.
    const LRESULT focusDefault = Dispatch(h, WM_INITDIALOG, 0, 0);
    if (!IsLive(h)) return FALSE;
    // A child dialog made unseen (a form measured, a page built before it
    // is shown) leaves the focus where it is, as the dialog manager does
    // for a control dialog that is not visible.
    if (focusDefault && (!child || (t->style & WS_VISIBLE))) {
        if (CWnd* first = GetNextDlgTabItem(nullptr)) {
            if (first->m_hWnd->widget) first->m_hWnd->widget->setFocus(Qt::TabFocusReason);
        }
    }
    return TRUE;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_lpszTemplateName = templateId;
    // A null parent keeps the one given to the constructor.
    if (parent) m_pParentWnd = parent;
    if (!CreateDialogWindow(false)) return FALSE;
    const DialogTemplateData* t = FindDialogTemplate(templateId);
    // Without WS_VISIBLE in the template the caller has to show the dialog.
    if (t && (t->style & WS_VISIBLE)) ShowWindow(SW_SHOW);
    return TRUE;
}

// Returns -1 if the window could not be made, else the value given to EndDialog.
INT_PTR CDialog::DoModal()
{
    if (!CreateDialogWindow(true)) return -1;
    HWND h = m_hWnd;
    // If OnInitDialog already called EndDialog, this finds its entry with ended set, and the
    // dialog is never run. EndDialog(IDOK) there makes DoModal return IDOK at once.
    ModalState& state = g_modal[h];
    // Under the tests' main a dialog that nothing is queued for closes at
    // once, cancelled (the test has failed, naming it).
    if (!state.ended && !platform::test::BeginModalDialog(this)) {
        h->modalResult = IDCANCEL;
        state.ended = true;
    }
    // Read before the loop as well, because the handle may be gone afterwards; this earlier value
    // is then returned.
    INT_PTR result = h->modalResult;
    if (!state.ended) {
        EnterModal();
        h->widget->setWindowModality(Qt::ApplicationModal);
        h->widget->show();
        h->widget->raise();
        h->widget->activateWindow();
        QEventLoop loop;
        // Checked again because showing the dialog can run handlers that end or destroy it. An
        // exit requested before the loop starts has no effect, so the loop would wait for good.
        if (IsLive(h) && !g_modal[h].ended) {
            g_modal[h].loop = &loop;
            ExecLoop(loop);
        }
        LeaveModal();
    }
    // The window is destroyed here and not in EndDialog, so a handler that calls EndDialog can
    // still use its controls.
    if (IsLive(h)) {
        result = h->modalResult;
        g_modal.erase(h);
        DestroyWindow();
    } else {
        g_modal.erase(h);
    }
    // Comes last, so that an exception leaves neither the window nor its g_modal entry behind.
    RethrowLoopException();
    return result;
}

// Ends the dialog without destroying it. A modal one is destroyed by DoModal; a modeless one is
// only hidden, and its owner must destroy it.
void CDialog::EndDialog(int result)
{
    if (!IsLive(m_hWnd)) return;
    m_hWnd->modalResult = result;
    if (m_hWnd->modal) {
        ModalState& state = g_modal[m_hWnd];
        state.ended = true;
        // The loop is null while the dialog is being set up; the ended flag alone then stops
        // DoModal.
        if (state.loop) state.loop->exit(0);
        m_hWnd->widget->hide();
    } else {
        ShowWindow(SW_HIDE);
    }
}

BOOL CDialog::IsModal() const
{
    return IsLive(m_hWnd) && m_hWnd->modal;
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCmdMsg(UINT id, int code)
{
    // Other notifications from the OK and Cancel buttons, such as focus changes, must not close
    // the dialog.
    if (code != BN_CLICKED && code != 0) return FALSE;
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_INITDIALOG) {
        const BOOL r = OnInitDialog();
        // CreateDialogWindow receives this value and decides by it whether to set the focus.
        if (result) *result = r;
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

void CDialog::MapDialogRect(RECT* rect) const
{
    if (!rect) return;
    const CSize base = GetDialogBaseUnits();
    *rect = CRect(MulDiv(rect->left, base.cx, 4), MulDiv(rect->top, base.cy, 8), MulDiv(rect->right, base.cx, 4),
                  MulDiv(rect->bottom, base.cy, 8));
}

CSize CDialog::GetDialogBaseUnits() const
{
    // A live dialog answers with the base of its template's font; without a window the standard
    // dialog font is measured.
    return IsLive(m_hWnd) ? m_hWnd->dialogBase : DialogBaseUnits(DialogFont());
}

void CDialog::SetDefID(UINT id)
{
    if (!IsLive(m_hWnd)) return;
    if (CWnd* old = GetDlgItem(m_hWnd->defaultId)) {
        if (auto* b = qobject_cast<QPushButton*>(old->m_hWnd->widget)) b->setDefault(false);
    }
    // Enter goes by this id, and the setDefault calls only keep the push buttons in step. The id
    // is stored even if no control has it.
    m_hWnd->defaultId = static_cast<int>(id);
    if (CWnd* now = GetDlgItem(static_cast<int>(id))) {
        if (auto* b = qobject_cast<QPushButton*>(now->m_hWnd->widget)) b->setDefault(true);
    }
}

DWORD CDialog::GetDefID() const
{
    // The id is in the low word under a fixed high word, so id 1 gives 0x534B0001. Callers must
    // mask it; 0 means there is no window.
    return IsLive(m_hWnd) ? static_cast<DWORD>(m_hWnd->defaultId) | 0x534B0000u : 0;
}

void CDialog::NextDlgCtrl() const
{
    // The search starts at the focused window; if it finds nothing the focus stays put.
    if (CWnd* next = GetNextDlgTabItem(GetFocus(), FALSE)) next->SetFocus();
}

void CDialog::PrevDlgCtrl() const
{
    if (CWnd* prev = GetNextDlgTabItem(GetFocus(), TRUE)) prev->SetFocus();
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control) control->SetFocus();
}
