// Dialogs from templates: controls at their ids, notifications to the owner,
// OK and Cancel, modal dialogs driven by a test, dialog units, and every
// template id that the code names.
#include "UiTest.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Menu.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestHooks.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QTest>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <filesystem>
#include <memory>
#include <fstream>
#include <cctype>
#include <set>
#include <sstream>

namespace {

using DialogTest = UiTest;

// A dialog that records the commands its controls send.
class RecordingDialog : public CDialog {
public:
    explicit RecordingDialog(UINT id) : CDialog(id) {}
    std::vector<std::pair<UINT, UINT>> commands; // id, code
    bool initialised = false;
    BOOL OnInitDialog() override
    {
        initialised = true;
        return CDialog::OnInitDialog();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }
};

TEST_F(DialogTest, TemplateControlsAreAtTheirIds)
{
    RecordingDialog dlg(DialogId(100));
    ASSERT_TRUE(dlg.Create(DialogId(100)));
    EXPECT_TRUE(dlg.initialised);
    const platform::DialogTemplateData* t = platform::FindDialogTemplate(100);
    ASSERT_NE(t, nullptr);
    for (unsigned i = 0; i < t->controlCount; ++i) {
        const auto& c = t->controls[i];
        CWnd* w = dlg.GetDlgItem(c.id);
        ASSERT_NE(w, nullptr) << "control " << c.id;
        EXPECT_EQ(w->GetDlgCtrlID(), c.id);
        EXPECT_EQ(w->GetClassName(), std::u16string(c.className));
        // Position and size follow the template in dialog units.
        CRect r;
        w->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        CRect expected(c.x, c.y, c.x + c.cx, c.y + c.cy);
        dlg.MapDialogRect(&expected);
        EXPECT_EQ(r.left, expected.left) << "control " << c.id;
        EXPECT_EQ(r.top, expected.top) << "control " << c.id;
        EXPECT_EQ(r.Width(), expected.Width()) << "control " << c.id;
    }
    EXPECT_EQ(dlg.GetDlgItemText(102), u"Product");
    if (std::getenv("HALDEN_SCREENSHOT_DIR") != nullptr) {
        dlg.ShowWindow(SW_SHOW);
        platform::PumpMessages();
        halden::test::SaveShot(&dlg, "platform-about.png");
    }
    EXPECT_EQ(dlg.GetDlgItem(999), nullptr);
    // The z-order is the template's order: the icon first, OK last.
    EXPECT_EQ(dlg.GetWindow(GW_CHILD)->GetDlgCtrlID(), 106);
    EXPECT_EQ(dlg.GetDlgItem(1)->GetWindow(GW_HWNDNEXT), nullptr);
    dlg.DestroyWindow();
}

TEST_F(DialogTest, ClickingAControlNotifiesItsOwner)
{
    RecordingDialog dlg(DialogId(2241));
    ASSERT_TRUE(dlg.Create(DialogId(2241)));
    dlg.ShowWindow(SW_SHOW);
    dlg.commands.clear();
    ASSERT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    ASSERT_EQ(dlg.commands.size(), 1u);
    EXPECT_EQ(dlg.commands[0], std::make_pair(static_cast<UINT>(IDCANCEL), BN_CLICKED));
    // A modeless dialog's EndDialog hides it.
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_FALSE(platform::test::ClickControl(&dlg, 4711));
}

TEST_F(DialogTest, ModalOkAndCancelEndWithTheirResults)
{
    struct Case {
        int button;
        INT_PTR result;
    };
    for (const Case c : {Case{IDOK, IDOK}, Case{IDCANCEL, IDCANCEL}}) {
        RecordingDialog dlg(DialogId(2237));
        platform::test::OnNextModalDialog([&](CDialog& d) {
            d.SetDlgItemText(1007, u"A message");
            EXPECT_TRUE(platform::test::ClickControl(&d, c.button));
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.m_hWnd, nullptr); // the window is gone after the loop
        ASSERT_FALSE(dlg.commands.empty());
        EXPECT_EQ(dlg.commands.back().first, static_cast<UINT>(c.button));
    }
}

// A modal dialog blocks the rest of the program however it is set up:
// also one that shows itself while it is being set up (OnInitDialog showing
// the window, as dialogs often do before they place their controls), and
// also after a question it asked went.
TEST_F(DialogTest, AModalDialogBlocksTheProgramEvenWhenItShowedItselfEarly)
{
    class ShowsEarly : public CDialog {
    public:
        ShowsEarly() : CDialog(DialogId(2241)) {}
        BOOL OnInitDialog() override
        {
            ShowWindow(SW_SHOW);
            return CDialog::OnInitDialog();
        }
    };
    for (const bool bEarly : {false, true}) {
        std::unique_ptr<CDialog> pDlg = bEarly ? std::unique_ptr<CDialog>(new ShowsEarly)
                                               : std::make_unique<CDialog>(DialogId(2241));
        QWindow* pModalWindow = nullptr;
        QWindow* pAfterQuestion = nullptr;
        QWindow* pOwn = nullptr;
        platform::test::OnNextModalDialog([&](CDialog& d) {
            pOwn = platform::WidgetOf(d.m_hWnd)->windowHandle();
            pModalWindow = QGuiApplication::modalWindow();
            // A real box on the screen, closed as a user would.
            QTimer::singleShot(20, [] {
                if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    pBox->done(QMessageBox::Ok);
            });
            platform::test::CModalWindowsShown shown;
            d.MessageBox(u"A question", u"Title", MB_OK);
            pAfterQuestion = QGuiApplication::modalWindow();
            d.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(pDlg->DoModal(), IDCANCEL);
        ASSERT_NE(pOwn, nullptr) << bEarly;
        EXPECT_EQ(pModalWindow, pOwn) << bEarly;
        EXPECT_EQ(pAfterQuestion, pOwn) << bEarly;
        EXPECT_EQ(QGuiApplication::modalWindow(), nullptr) << bEarly;
    }
}

TEST_F(DialogTest, ModalDialogEndsWithTheValueOfEndDialog)
{
    class Ending : public CDialog {
    public:
        Ending() : CDialog(DialogId(2241)) {}
        std::u16string text;
        void OnOK() override
        {
            text = GetDlgItemText(1007);
            EndDialog(17);
        }
    } dlg;
    platform::test::OnNextModalDialog([](CDialog& d) {
        EXPECT_TRUE(platform::test::TypeText(&d, 1007, u"typed") == false); // read-only edit refuses typing
        d.SetDlgItemText(1007, u"set");
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(dlg.DoModal(), 17);
    EXPECT_EQ(dlg.text, u"set");
}

TEST_F(DialogTest, MissingTemplateGivesMinusOne)
{
    CDialog dlg(DialogId(59999));
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(dlg.Create(59999));
    EXPECT_EQ(platform::TemplateSizeInPixels(59999), CSize(0, 0));
}

TEST_F(DialogTest, DialogUnitsFollowTheDialogFont)
{
    const platform::DialogTemplateData* t = platform::FindDialogTemplate(2241);
    ASSERT_NE(t, nullptr);
    const CSize base = platform::TemplateBaseUnits(*t);
    // An 8-point sans font at 96 dpi gives base units near the platform's 6 x 13.
    EXPECT_GE(base.cx, 5);
    EXPECT_LE(base.cx, 7);
    EXPECT_GE(base.cy, 12);
    EXPECT_LE(base.cy, 15);
    const CRect px = platform::DialogUnitsToPixels(*t, CRect(4, 8, 8, 16));
    EXPECT_EQ(px, CRect(base.cx, base.cy, 2 * base.cx, 2 * base.cy));
    EXPECT_EQ(platform::TemplateSizeInPixels(2241), CSize(MulDiv(t->cx, base.cx, 4), MulDiv(t->cy, base.cy, 8)));
}

TEST_F(DialogTest, EscapeAndTheCloseBoxCancel)
{
    RecordingDialog dlg(DialogId(2241));
    platform::test::OnNextModalDialog([](CDialog& d) { d.SendMessage(WM_CLOSE); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// The key that closes a dialog's drop-down list is the list's alone: Return
// chooses the entry and Escape keeps the one shown, and neither reaches the
// dialog's OK (its default button) or Cancel, whatever key follows.
TEST_F(DialogTest, TheKeyThatClosesAListIsTheListsAlone)
{
    struct Case {
        const char* what;
        Qt::Key close;
        int chosen; // the entry the list shows after the key
    };
    for (const Case c : {Case{"Return", Qt::Key_Return, 2}, Case{"Escape", Qt::Key_Escape, 0}}) {
        SCOPED_TRACE(c.what);
        RecordingDialog dlg(DialogId(2240));
        bool open = false, focused = false;
        int shown = -1;
        platform::test::OnNextModalDialog([&](CDialog& d) {
            auto* list = static_cast<CComboBox*>(d.GetDlgItem(1446));
            ASSERT_NE(list, nullptr);
            for (const char16_t* entry : {u"Report file", u"PDF document", u"Text file"}) list->AddString(entry);
            list->SetCurSel(0);
            auto* combo = qobject_cast<QComboBox*>(platform::WidgetOf(list->m_hWnd));
            ASSERT_NE(combo, nullptr);
            QWidget* top = platform::WidgetOf(d.m_hWnd);
            top->activateWindow();
            QApplication::setActiveWindow(top);
            combo->setFocus();
            platform::PumpMessages();
            focused = QApplication::focusWidget() == combo;
            if (!focused) {
                d.EndDialog(IDABORT);
                return;
            }
            combo->showPopup();
            platform::PumpMessages();
            ASSERT_NE(QApplication::activePopupWidget(), nullptr);
            QWidget* view = combo->view();
            QTest::keyClick(view, Qt::Key_End);
            // As the window system delivers a key to the open list: Qt asks
            // whether it overrides a shortcut (the list closes there on
            // Return and Escape), then the press and the release follow to
            // the same widget.
            const QString text = c.close == Qt::Key_Return ? QStringLiteral("\r") : QString(QChar(27));
            for (const QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent key(type, c.close, Qt::NoModifier, text);
                QApplication::sendEvent(view, &key);
            }
            platform::PumpMessages();
            // A key that comes after it is the dialog's again.
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            open = ::IsWindow(d.m_hWnd) && d.IsWindowVisible();
            shown = list->GetCurSel();
            if (open) d.EndDialog(IDABORT);
        });
        EXPECT_EQ(dlg.DoModal(), IDABORT);
        if (!focused) GTEST_SKIP() << "the window system gives no keyboard focus here";
        EXPECT_TRUE(open) << c.what << " in the list closed the dialog";
        EXPECT_EQ(shown, c.chosen);
        for (const auto& [id, code] : dlg.commands)
            EXPECT_TRUE(id != IDOK && id != IDCANCEL) << c.what << " in the list pressed " << id;
    }
}

// A dialog without a sizing border keeps the user from resizing it, yet the
// program moves it to any size, larger or smaller.
TEST_F(DialogTest, ProgramResizesADialogOfFixedSize)
{
    CDialog dlg(DialogId(2241));
    ASSERT_TRUE(dlg.Create(DialogId(2241)));
    const platform::DialogTemplateData* t = platform::FindDialogTemplate(2241);
    ASSERT_NE(t, nullptr);
    ASSERT_FALSE(t->style & WS_THICKFRAME);
    dlg.ShowWindow(SW_SHOW);
    platform::PumpMessages();
    QWidget* w = platform::WidgetOf(dlg.m_hWnd);
    ASSERT_NE(w, nullptr);
    CRect start;
    dlg.GetWindowRect(&start);
    struct Step {
        int dx;
        int dy;
        bool setWindowPos;
    };
    for (const Step step : {Step{60, 23, false}, Step{-40, -20, false}, Step{30, 45, true}, Step{-30, -45, true}}) {
        CRect before;
        dlg.GetWindowRect(&before);
        const int cx = before.Width() + step.dx;
        const int cy = before.Height() + step.dy;
        if (step.setWindowPos) {
            EXPECT_TRUE(dlg.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER));
        }
        else
            dlg.MoveWindow(before.left, before.top, cx, cy);
        platform::PumpMessages();
        CRect after;
        dlg.GetWindowRect(&after);
        EXPECT_EQ(after.Width(), cx);
        EXPECT_EQ(after.Height(), cy);
        EXPECT_EQ(after.TopLeft(), before.TopLeft());
        // Still of fixed size for the user.
        EXPECT_EQ(w->minimumSize(), w->maximumSize());
        EXPECT_EQ(w->minimumSize(), w->size());
    }
    dlg.DestroyWindow();
}

// Every DialogId(n), MenuId(n), IconId(n) and BitmapId(n) in the sources
// names a resource that exists.
TEST_F(DialogTest, EveryResourceIdTheCodeNamesExists)
{
    const char* tests = std::getenv("HALDEN_TEST_SOURCE");
    ASSERT_NE(tests, nullptr);
    const std::filesystem::path src = std::filesystem::path(tests).parent_path() / "src";
    ASSERT_TRUE(std::filesystem::is_directory(src));
    std::set<std::string> missing;
    int seen = 0;
    const char* const kinds[] = {"DialogId(", "MenuId(", "IconId(", "BitmapId("};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        if (entry.path().filename() == "ResourceData.h") continue; // the definitions themselves
        std::ifstream in(entry.path());
        std::stringstream all;
        all << in.rdbuf();
        const std::string text = all.str();
        for (int kind = 0; kind < 4; ++kind) {
            const std::string mark = kinds[kind];
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
                if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) continue;
                size_t pos = at + mark.size();
                while (pos < text.size() && text[pos] == ' ') ++pos;
                size_t used = 0;
                unsigned long id = 0;
                try {
                    id = std::stoul(text.substr(pos, 12), &used, 0);
                } catch (const std::exception&) {
                    continue; // not a literal id (a declaration or a variable)
                }
                ++seen;
                bool ok = false;
                if (kind == 0) ok = platform::FindDialogTemplate(static_cast<unsigned>(id)) != nullptr;
                else if (kind == 1) ok = platform::FindMenuTemplate(static_cast<unsigned>(id)) != nullptr;
                else if (kind == 2) ok = HasIconResource(static_cast<UINT>(id));
                else ok = HasBitmapResource(static_cast<UINT>(id));
                if (!ok)
                    missing.insert(mark + std::to_string(id) + ") in " + entry.path().lexically_relative(src).string());
            }
        }
    }
    EXPECT_GT(seen, 0);
    for (const auto& m : missing) ADD_FAILURE() << "missing resource: " << m;
}

// Every template builds: each control exists at its id.
TEST_F(DialogTest, EveryTemplateBuilds)
{
    for (unsigned i = 0; i < platform::g_dialogTemplateCount; ++i) {
        const auto& t = platform::g_dialogTemplates[i];
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, u"", WS_OVERLAPPED, CRect(0, 0, 400, 300), nullptr, 0));
        CDialog dlg;
        ASSERT_TRUE(dlg.Create(t.id, &parent)) << "template " << t.id << " of " << t.source;
        for (unsigned c = 0; c < t.controlCount; ++c)
            EXPECT_NE(dlg.GetDlgItem(t.controls[c].id), nullptr) << "template " << t.id << " control " << t.controls[c].id;
        dlg.DestroyWindow();
    }
    for (unsigned i = 0; i < platform::g_menuTemplateCount; ++i) {
        CMenu menu;
        EXPECT_TRUE(menu.LoadMenu(platform::g_menuTemplates[i].id));
        EXPECT_GT(menu.GetMenuItemCount(), 0);
    }
}

} // namespace
