// Menus over QMenuBar and QMenu. Our own list of items is the truth; the Qt
// actions show it.
#include "platform/TestChecks.h"
#include "platform/ui/Menu.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinImpl.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStyleOptionMenuItem>

#include <deque>
#include <functional>

using namespace platform;

struct HMENU__ {
    struct Item {
        UINT id = 0;
        QString text;
        UINT flags = 0; // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR, MF_POPUP
        HMENU sub = nullptr;
        QPointer<QAction> action;
        // The key of an item of a menu bar's popup (see AddAction).
        QPointer<QShortcut> shortcut;
    };
    bool bar = false;
    QPointer<QMenuBar> barWidget;
    QMenu* popup = nullptr; // owned
    std::vector<Item> items;
    HWND owner = nullptr;
    HMENU parent = nullptr;
    CMenu* object = nullptr;
    std::unique_ptr<CMenu> temp;
    bool destroying = false;
};

namespace {

// A window's menu bar. Alt pressed and released alone gives it the keys (its
// keyboard mode: a letter opens the menu whose title marks it, the arrows
// move along the titles, Escape or Alt gives the keys back to the control
// that had them). While it has them it shows it: the title the keys are on
// is drawn as the title of an open menu is, which the style draws only
// while the menu is open.
class MenuBarWidget : public QMenuBar {
protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override
    {
        QMenuBar::initStyleOption(option, action);
        if (hasFocus() && action && action == activeAction()) option->state |= QStyle::State_Sunken;
    }
};

std::vector<HMENU>& LiveMenus()
{
    static auto& menus = *new std::vector<HMENU>;
    return menus;
}

bool IsLiveMenu(HMENU m)
{
    auto& v = LiveMenus();
    return m && std::find(v.begin(), v.end(), m) != v.end();
}

HMENU Root(HMENU m)
{
    while (m && m->parent) m = m->parent;
    return m;
}

void Rebuild(HMENU m);

// An item's key goes with its action. Later, as its key may be what is
// being answered now; it takes no key from here on.
void DropShortcut(HMENU__::Item& item)
{
    if (!item.shortcut) return;
    item.shortcut->setEnabled(false);
    item.shortcut->deleteLater();
    item.shortcut = nullptr;
}

void ApplyState(HMENU__::Item& item)
{
    if (!item.action) return;
    const bool checked = (item.flags & MF_CHECKED) != 0;
    item.action->setCheckable(checked);
    item.action->setChecked(checked);
    item.action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
}

// Whether the item of the popup is there and neither it nor a popup above
// it (up to the menu bar) is greyed.
bool IsChoosableItem(HMENU m, UINT id)
{
    const auto found = std::find_if(m->items.begin(), m->items.end(), [id](const HMENU__::Item& item) {
        return !(item.flags & (MF_POPUP | MF_SEPARATOR)) && item.id == id;
    });
    if (found == m->items.end() || (found->flags & (MF_GRAYED | MF_DISABLED))) return false;
    for (HMENU p = m; p->parent; p = p->parent)
        for (const auto& item : p->parent->items)
            if (item.sub == p && (item.flags & (MF_GRAYED | MF_DISABLED))) return false;
    return true;
}

void OnTriggered(HMENU m, UINT id)
{
    HMENU root = Root(m);
    if (!root || !IsLive(root->owner)) return;
    // Keep the check mark as the program set it.
    for (auto& item : m->items)
        if (item.id == id) ApplyState(item);
    ::PostMessage(root->owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void OnAboutToShow(HMENU popup);

// The key of an item of a menu bar's popup, pressed: as the window library
// does for an accelerator, the owner hears WM_INITMENU and WM_INITMENUPOPUP
// for the popups on the way to the item first, so that it sets the item's
// state for the window active now; a greyed item sends no command. (An
// item's state is otherwise set only when its popup opens, and would be
// that of the window that was active then.)
void OnShortcut(HMENU m, UINT id)
{
    if (!IsLiveMenu(m)) return;
    HMENU root = Root(m);
    if (!root || !IsLive(root->owner)) return;
    std::vector<HMENU> path;
    for (HMENU p = m; p && p != root; p = p->parent) path.insert(path.begin(), p);
    for (HMENU popup : path) {
        if (!IsLiveMenu(popup)) return;
        OnAboutToShow(popup);
    }
    if (!IsLiveMenu(m) || !IsChoosableItem(m, id)) return;
    OnTriggered(m, id);
}

void OnAboutToShow(HMENU popup)
{
    HMENU root = Root(popup);
    if (!root || !IsLive(root->owner)) return;
    HWND owner = root->owner;
    int index = 0;
    if (HMENU p = popup->parent) {
        for (size_t i = 0; i < p->items.size(); ++i)
            if (p->items[i].sub == popup) index = static_cast<int>(i);
        if (p->bar) Dispatch(owner, WM_INITMENU, reinterpret_cast<WPARAM>(p), 0);
    }
    if (IsLive(owner) && IsLiveMenu(popup))
        Dispatch(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(static_cast<unsigned>(index), 0));
}

QMenu* EnsurePopup(HMENU m)
{
    if (!m->popup) {
        m->popup = new QMenu;
        QObject::connect(m->popup, &QMenu::aboutToShow, m->popup, [m] { Guarded([&] { OnAboutToShow(m); }); });
    }
    return m->popup;
}

void AddAction(HMENU m, QWidget* container, HMENU__::Item& item)
{
    if (item.flags & MF_SEPARATOR) {
        QAction* sep = new QAction(container);
        sep->setSeparator(true);
        container->addAction(sep);
        item.action = sep;
        return;
    }
    if ((item.flags & MF_POPUP) && item.sub) {
        QMenu* sub = EnsurePopup(item.sub);
        sub->setTitle(item.text);
        QAction* a = sub->menuAction();
        container->addAction(a);
        item.action = a;
        a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        return;
    }
    QString label = item.text;
    QString shortcut;
    if (const qsizetype tab = label.indexOf(QLatin1Char('\t')); tab >= 0) shortcut = label.mid(tab + 1);
    auto* a = new QAction(label, container);
    const UINT id = item.id;
    if (!shortcut.isEmpty()) {
        const QKeySequence seq(shortcut);
        HMENU root = Root(m);
        if (!seq.isEmpty() && root != m && root->bar && root->barWidget) {
            // The key belongs to the window of the menu bar, not to the
            // action: a greyed action takes no key, and its state may be
            // that of another window (OnShortcut). The menu shows the key
            // from the text after the tab.
            item.shortcut = new QShortcut(seq, root->barWidget.data());
            item.shortcut->setContext(Qt::WindowShortcut);
            QObject::connect(item.shortcut.data(), &QShortcut::activated, item.shortcut.data(),
                             [m, id] { Guarded([&] { OnShortcut(m, id); }); });
        } else if (!seq.isEmpty()) {
            a->setShortcut(seq);
            a->setShortcutContext(Qt::WindowShortcut);
        }
    }
    QObject::connect(a, &QAction::triggered, a, [m, id] { Guarded([&] { OnTriggered(m, id); }); });
    container->addAction(a);
    item.action = a;
    ApplyState(item);
}

void Rebuild(HMENU m)
{
    if (!m) return;
    QWidget* container = m->bar ? static_cast<QWidget*>(m->barWidget.data()) : static_cast<QWidget*>(EnsurePopup(m));
    if (!container) return;
    const auto old = container->actions();
    for (QAction* a : old) {
        container->removeAction(a);
        // Actions of our own go; a popup's menu action belongs to the popup.
        if (a->parent() == container) delete a;
    }
    for (auto& item : m->items) {
        DropShortcut(item);
        AddAction(m, container, item);
    }
}

HMENU NewMenu(bool bar)
{
    auto* m = new HMENU__;
    m->bar = bar;
    if (!bar) EnsurePopup(m);
    LiveMenus().push_back(m);
    return m;
}

void FreeMenu(HMENU m)
{
    if (!IsLiveMenu(m) || m->destroying) return;
    m->destroying = true;
    for (auto& item : m->items) {
        DropShortcut(item);
        if (item.sub && item.sub->parent == m) FreeMenu(item.sub);
    }
    auto& v = LiveMenus();
    v.erase(std::remove(v.begin(), v.end(), m), v.end());
    if (m->barWidget) m->barWidget->clear();
    delete m->popup;
    if (m->object) m->object->m_hMenu = nullptr;
    if (m->temp) m->temp->m_hMenu = nullptr;
    std::unique_ptr<CMenu> temp = std::move(m->temp);
    delete m;
}

// The item at a position or with a command id (searched in the popups too).
HMENU__::Item* FindItem(HMENU m, UINT item, UINT flags, HMENU* holder = nullptr)
{
    if (!m) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return nullptr;
        if (holder) *holder = m;
        return &m->items[item];
    }
    for (auto& i : m->items) {
        if (!(i.flags & (MF_POPUP | MF_SEPARATOR)) && i.id == item) {
            if (holder) *holder = m;
            return &i;
        }
    }
    for (auto& i : m->items)
        if (i.sub)
            if (auto* found = FindItem(i.sub, item, flags, holder)) return found;
    return nullptr;
}

HMENU__::Item MakeItem(HMENU parent, UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    HMENU__::Item item;
    item.flags = flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP);
    item.text = text ? ToQString(text) : QString();
    if (flags & MF_POPUP) {
        item.sub = reinterpret_cast<HMENU>(idOrPopup);
        if (IsLiveMenu(item.sub)) item.sub->parent = parent;
        else item.sub = nullptr;
    } else {
        item.id = static_cast<UINT>(idOrPopup);
    }
    return item;
}

UINT ItemStateOf(const HMENU__::Item& item)
{
    UINT s = item.flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR);
    if (item.sub) s |= MF_POPUP | (static_cast<UINT>(item.sub->items.size()) << 8);
    return s;
}

} // namespace

CMenu::CMenu() = default;

CMenu::~CMenu()
{
    if (m_hMenu && IsLiveMenu(m_hMenu) && m_hMenu->object == this) DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    if (!IsLiveMenu(menu)) return nullptr;
    if (menu->object) return menu->object;
    if (!menu->temp) {
        menu->temp = std::make_unique<CMenu>();
        menu->temp->m_hMenu = menu;
    }
    return menu->temp.get();
}

BOOL CMenu::CreateMenu()
{
    if (m_hMenu) return FALSE;
    m_hMenu = NewMenu(true);
    m_hMenu->object = this;
    return TRUE;
}

BOOL CMenu::CreatePopupMenu()
{
    if (m_hMenu) return FALSE;
    m_hMenu = NewMenu(false);
    m_hMenu->object = this;
    return TRUE;
}

BOOL CMenu::LoadMenu(UINT id)
{
    const MenuTemplateData* t = FindMenuTemplate(id);
    if (!t || m_hMenu) return FALSE;
    CreateMenu();
    std::vector<HMENU> stack{m_hMenu};
    for (unsigned i = 0; i < t->count; ++i) {
        const MenuItemData& d = t->items[i];
        while (stack.size() > static_cast<size_t>(d.depth) + 1) stack.pop_back();
        HMENU into = stack.back();
        if (d.flags & MF_POPUP) {
            HMENU sub = NewMenu(false);
            into->items.push_back(MakeItem(into, MF_POPUP | (d.flags & (MF_GRAYED | MF_CHECKED)), reinterpret_cast<UINT_PTR>(sub), d.text));
            stack.push_back(sub);
        } else {
            into->items.push_back(MakeItem(into, d.flags, d.id, d.text));
        }
    }
    for (HMENU m : LiveMenus())
        if (Root(m) == m_hMenu && m != m_hMenu) Rebuild(m);
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu) return FALSE;
    HMENU m = m_hMenu;
    m_hMenu = nullptr;
    if (!IsLiveMenu(m)) return FALSE;
    if (m->parent) {
        auto& items = m->parent->items;
        items.erase(std::remove_if(items.begin(), items.end(), [m](const HMENU__::Item& i) { return i.sub == m; }), items.end());
    }
    if (IsLive(m->owner) && m->owner->menu == this) m->owner->menu = nullptr;
    FreeMenu(m);
    return TRUE;
}

BOOL CMenu::Attach(HMENU menu)
{
    if (m_hMenu || !IsLiveMenu(menu) || (menu->object && menu->object != this)) return FALSE;
    m_hMenu = menu;
    menu->object = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU m = m_hMenu;
    if (IsLiveMenu(m) && m->object == this) m->object = nullptr;
    m_hMenu = nullptr;
    return m;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    if (!IsLiveMenu(m_hMenu)) return FALSE;
    m_hMenu->items.push_back(MakeItem(m_hMenu, flags, idOrPopup, text));
    Rebuild(m_hMenu);
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    if (!IsLiveMenu(m_hMenu)) return FALSE;
    auto& items = m_hMenu->items;
    size_t at = items.size();
    if (flags & MF_BYPOSITION) {
        if (position != static_cast<UINT>(-1)) at = std::min<size_t>(position, items.size());
    } else {
        for (size_t i = 0; i < items.size(); ++i)
            if (!(items[i].flags & (MF_POPUP | MF_SEPARATOR)) && items[i].id == position) at = i;
    }
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), MakeItem(m_hMenu, flags, idOrPopup, text));
    Rebuild(m_hMenu);
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    HMENU holder = nullptr;
    auto* item = FindItem(m_hMenu, position, flags, &holder);
    if (!item) return FALSE;
    HMENU__::Item fresh = MakeItem(holder, flags, idOrPopup, text);
    DropShortcut(*item);
    *item = fresh;
    Rebuild(holder);
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags)
{
    HMENU holder = nullptr;
    auto* item = FindItem(m_hMenu, position, flags, &holder);
    if (!item) return FALSE;
    HMENU sub = item->sub;
    DropShortcut(*item);
    holder->items.erase(holder->items.begin() + (item - holder->items.data()));
    if (sub) FreeMenu(sub);
    Rebuild(holder);
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags)
{
    HMENU holder = nullptr;
    auto* item = FindItem(m_hMenu, position, flags, &holder);
    if (!item) return FALSE;
    HMENU sub = item->sub;
    if (sub) sub->parent = nullptr;
    DropShortcut(*item);
    holder->items.erase(holder->items.begin() + (item - holder->items.data()));
    Rebuild(holder);
    // Its items' keys no longer belong to the bar.
    if (sub) Rebuild(sub);
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags)
{
    auto* i = FindItem(m_hMenu, item, flags);
    if (!i) return static_cast<UINT>(-1);
    const UINT old = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    ApplyState(*i);
    return old;
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags)
{
    auto* i = FindItem(m_hMenu, item, flags);
    if (!i) return static_cast<UINT>(-1);
    const UINT old = i->flags & (MF_GRAYED | MF_DISABLED);
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    if (i->sub && i->action) i->action->setEnabled(!(i->flags & (MF_GRAYED | MF_DISABLED)));
    else ApplyState(*i);
    return old;
}

BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags)
{
    if (!IsLiveMenu(m_hMenu)) return FALSE;
    bool found = false;
    if (flags & MF_BYPOSITION) {
        for (UINT p = first; p <= last && p < m_hMenu->items.size(); ++p) {
            CheckMenuItem(p, MF_BYPOSITION | (p == item ? MF_CHECKED : MF_UNCHECKED));
            found = found || p == item;
        }
    } else {
        for (UINT id = first; id <= last; ++id) {
            if (!FindItem(m_hMenu, id, MF_BYCOMMAND)) continue;
            CheckMenuItem(id, id == item ? MF_CHECKED : MF_UNCHECKED);
            found = found || id == item;
        }
    }
    return found ? TRUE : FALSE;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const
{
    const auto* i = FindItem(m_hMenu, item, flags);
    return i ? ItemStateOf(*i) : static_cast<UINT>(-1);
}

int CMenu::GetMenuItemCount() const
{
    return IsLiveMenu(m_hMenu) ? static_cast<int>(m_hMenu->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const
{
    if (!IsLiveMenu(m_hMenu) || position < 0 || static_cast<size_t>(position) >= m_hMenu->items.size()) return 0;
    const auto& i = m_hMenu->items[static_cast<size_t>(position)];
    if (i.sub) return static_cast<UINT>(-1);
    return (i.flags & MF_SEPARATOR) ? 0 : i.id;
}

CMenu* CMenu::GetSubMenu(int position) const
{
    if (!IsLiveMenu(m_hMenu) || position < 0 || static_cast<size_t>(position) >= m_hMenu->items.size()) return nullptr;
    return FromHandle(m_hMenu->items[static_cast<size_t>(position)].sub);
}

std::u16string CMenu::GetMenuString(UINT item, UINT flags) const
{
    const auto* i = FindItem(m_hMenu, item, flags);
    return i ? FromQString(i->text) : std::u16string();
}

int CMenu::GetMenuString(UINT item, std::u16string& text, UINT flags) const
{
    text = GetMenuString(item, flags);
    return static_cast<int>(text.size());
}

namespace {

std::deque<std::function<UINT(CMenu&)>>& PopupAnswers()
{
    static auto& answers = *new std::deque<std::function<UINT(CMenu&)>>;
    return answers;
}

// The answers queued for popup menus that never came, emptied after each
// test.
std::vector<std::string> PopupAnswersLeft()
{
    return test::EmptyQueue(PopupAnswers(), "OnNextPopupMenu", "popup menus");
}
[[maybe_unused]] const bool g_popupAnswersChecked = (test::AddLeftoverCheck(&PopupAnswersLeft), true);

// "the popup menu "Open", "Close", ..." (its first items), for a test's
// failure.
std::string PopupName(HMENU popup)
{
    std::string out = "the popup menu";
    int n = 0;
    for (const auto& item : popup->items) {
        if (item.text.isEmpty()) continue;
        if (++n > 4) {
            out += ", ...";
            break;
        }
        out += (n == 1 ? " \"" : ", \"") + item.text.toStdString() + "\"";
    }
    return out;
}

// Whether the user could choose the command in the popup: the item exists,
// and neither it nor a popup on the way to it is greyed.
bool IsChoosable(HMENU popup, UINT id)
{
    HMENU holder = nullptr;
    auto* item = id != 0 ? FindItem(popup, id, MF_BYCOMMAND, &holder) : nullptr;
    if (!item || (item->flags & (MF_GRAYED | MF_DISABLED))) return false;
    for (HMENU m = holder; m && m != popup; m = m->parent) {
        if (!m->parent) return false;
        for (auto& i : m->parent->items)
            if (i.sub == m && (i.flags & (MF_GRAYED | MF_DISABLED))) return false;
    }
    return true;
}

} // namespace

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT*)
{
    if (!IsLiveMenu(m_hMenu) || m_hMenu->bar) return FALSE;
    HMENU m = m_hMenu;
    m->owner = owner ? owner->m_hWnd : nullptr;
    if (IsLive(m->owner)) Dispatch(m->owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m), 0);
    if (!IsLiveMenu(m)) return FALSE;
    // Commands come back from exec instead of being posted, so that
    // TPM_RETURNCMD can answer them.
    const HWND savedOwner = m->owner;
    m->owner = nullptr;
    UINT id = 0;
    if (!PopupAnswers().empty()) {
        auto answer = std::move(PopupAnswers().front());
        PopupAnswers().pop_front();
        const UINT wanted = answer(*this);
        if (!IsLiveMenu(m)) return FALSE;
        id = IsChoosable(m, wanted) ? wanted : 0;
    } else if (test::CloseUnqueuedModal(PopupName(m))) {
        // Under the tests' main a popup that nothing answers closes at once
        // with nothing chosen (the test has failed, naming it).
        id = 0;
    } else {
        EnterModal();
        QAction* chosen = EnsurePopup(m)->exec(QPoint(x, y));
        LeaveModal();
        if (!IsLiveMenu(m)) return FALSE;
        for (HMENU any : LiveMenus())
            for (auto& item : any->items)
                if (chosen && item.action == chosen && !(item.flags & (MF_POPUP | MF_SEPARATOR))) id = item.id;
    }
    m->owner = savedOwner;
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(id);
    if (id && IsLive(savedOwner) && !(flags & TPM_NONOTIFY)) ::PostMessage(savedOwner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return TRUE;
}

BOOL CWnd::SetMenu(CMenu* menu)
{
    if (!IsLive(m_hWnd)) return FALSE;
    auto* main = qobject_cast<QMainWindow*>(m_hWnd->widget);
    if (m_hWnd->menu && IsLiveMenu(m_hWnd->menu->m_hMenu)) {
        m_hWnd->menu->m_hMenu->owner = nullptr;
        m_hWnd->menu->m_hMenu->barWidget = nullptr;
    }
    m_hWnd->menu = menu;
    if (!menu || !IsLiveMenu(menu->m_hMenu)) {
        if (main) main->setMenuBar(new MenuBarWidget);
        return TRUE;
    }
    HMENU m = menu->m_hMenu;
    m->owner = m_hWnd;
    if (main && m->bar) {
        auto* bar = new MenuBarWidget;
        m->barWidget = bar;
        main->setMenuBar(bar);
        // The popups too: their items' keys belong to the new bar.
        for (HMENU any : std::vector<HMENU>(LiveMenus()))
            if (IsLiveMenu(any) && Root(any) == m) Rebuild(any);
    }
    return TRUE;
}

void CWnd::DrawMenuBar()
{
    if (IsLive(m_hWnd) && m_hWnd->menu && IsLiveMenu(m_hWnd->menu->m_hMenu)) Rebuild(m_hWnd->menu->m_hMenu);
}

namespace platform {

HWND MenuOwner(HMENU menu)
{
    HMENU root = Root(menu);
    return IsLiveMenu(root) ? root->owner : nullptr;
}

HWND MenuBarOwnerOf(const QWidget* popup)
{
    for (HMENU m : LiveMenus())
        if (m->popup && m->popup == popup) {
            HMENU root = Root(m);
            return root->bar ? root->owner : nullptr;
        }
    return nullptr;
}

bool OpenMenuBarPopup(CWnd* owner, int position)
{
    if (!owner || !IsLive(owner->m_hWnd) || !owner->m_hWnd->menu) return false;
    HMENU bar = owner->m_hWnd->menu->m_hMenu;
    if (!IsLiveMenu(bar) || position < 0 || static_cast<size_t>(position) >= bar->items.size()) return false;
    HMENU sub = bar->items[static_cast<size_t>(position)].sub;
    if (!sub) return false;
    QMenu* popup = EnsurePopup(sub);
    popup->popup(QPoint(0, 0));
    popup->hide();
    RethrowLoopException();
    return true;
}

bool SaveMenuBarPopupScreenshot(CWnd* owner, int position, std::u16string_view path)
{
    if (!owner || !IsLive(owner->m_hWnd) || !owner->m_hWnd->menu) return false;
    HMENU bar = owner->m_hWnd->menu->m_hMenu;
    if (!IsLiveMenu(bar) || position < 0 || static_cast<size_t>(position) >= bar->items.size()) return false;
    HMENU sub = bar->items[static_cast<size_t>(position)].sub;
    if (!sub) return false;
    QMenu* popup = EnsurePopup(sub);
    popup->popup(QPoint(0, 0));
    const QPixmap picture = popup->grab();
    popup->hide();
    RethrowLoopException();
    return !picture.isNull() && picture.save(ToQString(path), "PNG");
}

bool ChooseMenuItem(CWnd* owner, UINT id)
{
    if (!owner || !IsLive(owner->m_hWnd) || !owner->m_hWnd->menu) return false;
    auto* item = FindItem(owner->m_hWnd->menu->m_hMenu, id, MF_BYCOMMAND);
    if (!item || !item->action || !item->action->isEnabled()) return false;
    item->action->trigger();
    return true;
}

} // namespace platform

namespace platform::test {

void OnNextPopupMenu(std::function<UINT(CMenu&)> answer)
{
    PopupAnswers().push_back(std::move(answer));
}

int PendingPopupMenuAnswers()
{
    return static_cast<int>(PopupAnswers().size());
}

} // namespace platform::test
