// Alt with a letter pressed on the keyboard: the control nearest to the
// focus that marks the letter takes it (a label gives the focus to the
// control after it, a button is clicked), else the main window's menu bar;
// the key never types into a field and never changes a list.
#include "UiTest.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Frame.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ResourceData.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using MnemonicKeysTest = UiTest;

// A view that records the clicks of its buttons, and what its edits tell
// of their focus ("+1040": the control 1040 got it, "-1040": lost it).
class View : public CWnd {
public:
    std::vector<UINT> clicks;
    std::vector<std::string> focus;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == BN_CLICKED) clicks.push_back(LOWORD(wParam));
        if (HIWORD(wParam) == EN_SETFOCUS || HIWORD(wParam) == EN_KILLFOCUS)
            focus.push_back((HIWORD(wParam) == EN_SETFOCUS ? "+" : "-") + std::to_string(LOWORD(wParam)));
        return CWnd::OnCommand(wParam, lParam);
    }
};

// A document window as the file frames build it: a form of labels, fields,
// a list, a check box and a radio group, and a bar of buttons below it,
// inside the main window with the program's menu bar.
struct Document {
    CMDIFrameWnd* main = new CMDIFrameWnd;
    CMDIChildWnd* frame = new CMDIChildWnd;
    View form, bar;
    CStatic sampleLabel, adsorptiveLabel;
    CEdit sample, comments;
    CComboBox adsorptive;
    CButton use, direct, difference, save, close;

    Document()
    {
        EXPECT_TRUE(main->LoadFrame(MenuId(128), WS_OVERLAPPEDWINDOW));
        main->MoveWindow(0, 0, 900, 650);
        main->ShowWindow(SW_SHOW);
        EXPECT_TRUE(frame->Create(nullptr, u"Sample", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                  CRect(10, 10, 610, 410), main));
        EXPECT_TRUE(form.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 560, 260), frame, 100));
        EXPECT_TRUE(bar.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 270, 560, 320), frame, 101));
        EXPECT_TRUE(sampleLabel.Create(u"Sample:", WS_VISIBLE, CRect(10, 10, 90, 30), &form, 1001));
        EXPECT_TRUE(sample.Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER, CRect(100, 10, 300, 30), &form, 1002));
        EXPECT_TRUE(adsorptiveLabel.Create(u"Ad&sorptive:", WS_VISIBLE, CRect(10, 40, 90, 60), &form, 11786));
        EXPECT_TRUE(adsorptive.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(100, 40, 300, 160), &form,
                                      11787));
        EXPECT_TRUE(use.Create(u"&Use the free space", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                               CRect(10, 70, 200, 90), &form, 1010));
        EXPECT_TRUE(direct.Create(u"Entered &directly", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
                                  CRect(10, 100, 150, 120), &form, 1020));
        EXPECT_TRUE(difference.Create(u"By diff&erence", WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(160, 100, 300, 120),
                                      &form, 1021));
        EXPECT_TRUE(comments.Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_GROUP, CRect(10, 130, 300, 150), &form,
                                    1040));
        EXPECT_TRUE(save.Create(u"&Save", WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 90, 35), &bar, 1422));
        EXPECT_TRUE(close.Create(u"&Close", WS_VISIBLE | WS_TABSTOP, CRect(100, 10, 180, 35), &bar, IDCANCEL));
        sample.SetWindowText(u"000-001");
        comments.SetWindowText(u"R&D samples"); // the user's text: no mnemonic
        adsorptive.AddString(u"Nitrogen");
        adsorptive.AddString(u"Carbon Dioxide");
        adsorptive.AddString(u"Argon");
        adsorptive.SetCurSel(0);
        difference.SetCheck(BST_CHECKED);
        platform::PumpMessages();
        QWidget* top = platform::WidgetOf(main->m_hWnd);
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }
    ~Document()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        main->DestroyWindow();
        platform::PumpMessages();
    }

    // What the user entered or chose, as the controls show it.
    std::vector<std::u16string> Values()
    {
        return {sample.GetWindowText(), comments.GetWindowText(),
                std::u16string(adsorptive.GetCurSel() == 0 ? u"Nitrogen" : u"other"),
                std::u16string(use.GetCheck() == BST_CHECKED ? u"use" : u"-"),
                std::u16string(direct.GetCheck() == BST_CHECKED ? u"direct" : u"difference")};
    }
};

// The key pressed where the focus is, as the keyboard sends it: Qt asks the
// focused widget whether it overrides a shortcut, then sends the press.
void Press(CWnd& focus, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::AltModifier)
{
    QTest::keyClick(platform::WidgetOf(focus.m_hWnd), key, modifiers);
    platform::PumpMessages();
}

bool Focused(CWnd& w)
{
    CWnd* focus = CWnd::GetFocus();
    return focus != nullptr && focus->m_hWnd == w.m_hWnd;
}

TEST_F(MnemonicKeysTest, TheControlNearestToTheFocusTakesTheLetterAndNothingIsTyped)
{
    enum class Effect { FocusAdsorptive, ClickSave, ClickClose, UseToggled, DirectChosen, FileMenu, Nothing };
    struct Case {
        const char* what;
        CWnd& (*focus)(Document&);
        Qt::Key key;
        Effect effect;
    };
    const Case cases[] = {
        {"a label of the form takes its letter before the bar's button", +[](Document& d) -> CWnd& { return d.sample; },
         Qt::Key_S, Effect::FocusAdsorptive},
        {"a letter the form lacks goes to the bar", +[](Document& d) -> CWnd& { return d.adsorptive; },
         Qt::Key_C, Effect::ClickClose},
        {"the bar's own button before the form's label", +[](Document& d) -> CWnd& { return d.close; },
         Qt::Key_S, Effect::ClickSave},
        {"a check box's own letter clicks it", +[](Document& d) -> CWnd& { return d.sample; }, Qt::Key_U,
         Effect::UseToggled},
        {"a radio button's own letter, not the letter in the user's text", +[](Document& d) -> CWnd& { return d.sample; },
         Qt::Key_D, Effect::DirectChosen},
        {"no control marks it: the menu bar's File", +[](Document& d) -> CWnd& { return d.comments; },
         Qt::Key_F, Effect::FileMenu},
        {"nothing marks it", +[](Document& d) -> CWnd& { return d.sample; }, Qt::Key_Q, Effect::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc;
        CWnd& focus = c.focus(doc);
        focus.SetFocus();
        platform::PumpMessages();
        if (!Focused(focus)) GTEST_SKIP() << "the window system gives no keyboard focus here";
        std::vector<std::u16string> expected = doc.Values();
        if (c.effect == Effect::UseToggled) expected[3] = u"use";
        if (c.effect == Effect::DirectChosen) expected[4] = u"direct";

        Press(focus, c.key);

        EXPECT_EQ(doc.Values(), expected);
        const std::vector<UINT> formClicks =
            c.effect == Effect::UseToggled ? std::vector<UINT>{1010}
            : c.effect == Effect::DirectChosen ? std::vector<UINT>{1020} : std::vector<UINT>{};
        EXPECT_EQ(doc.form.clicks, formClicks);
        const std::vector<UINT> barClicks = c.effect == Effect::ClickSave    ? std::vector<UINT>{1422}
                                            : c.effect == Effect::ClickClose ? std::vector<UINT>{IDCANCEL}
                                                                             : std::vector<UINT>{};
        EXPECT_EQ(doc.bar.clicks, barClicks);
        if (c.effect == Effect::FocusAdsorptive) {
            EXPECT_TRUE(Focused(doc.adsorptive));
        }
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (c.effect == Effect::FileMenu) {
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->title(), QStringLiteral("&File"));
        } else {
            EXPECT_EQ(menu, nullptr);
        }
        if (c.effect == Effect::Nothing) {
            EXPECT_TRUE(Focused(focus));
        }
    }
}

TEST_F(MnemonicKeysTest, ALetterSeveralControlsOfAFormMarkMovesTheFocusFromOneToTheNext)
{
    // "Entered &directly" and "&Degas:" mark the same letter: the key
    // presses neither, it moves the focus to each in turn (a label's to the
    // field after it), and the radio group keeps the choice the user made.
    Document doc;
    CStatic degasLabel;
    CEdit degas;
    ASSERT_TRUE(degasLabel.Create(u"&Degas:", WS_VISIBLE, CRect(10, 160, 90, 180), &doc.form, 1050));
    ASSERT_TRUE(degas.Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_GROUP, CRect(100, 160, 300, 180), &doc.form, 1051));
    degas.SetWindowText(u"300 °C");
    platform::PumpMessages();
    doc.sample.SetFocus();
    platform::PumpMessages();
    if (!Focused(doc.sample)) GTEST_SKIP() << "the window system gives no keyboard focus here";
    const std::vector<std::u16string> expected = doc.Values();

    Press(doc.sample, Qt::Key_D);
    EXPECT_TRUE(Focused(doc.direct));
    Press(doc.direct, Qt::Key_D);
    EXPECT_TRUE(Focused(degas));
    Press(degas, Qt::Key_D);
    EXPECT_TRUE(Focused(doc.direct));

    EXPECT_EQ(doc.Values(), expected);
    EXPECT_EQ(degas.GetWindowText(), u"300 °C");
    EXPECT_TRUE(doc.form.clicks.empty());
    EXPECT_TRUE(doc.bar.clicks.empty());
}

TEST_F(MnemonicKeysTest, TheMainWindowsOwnAreaTakesNoLetterOfADocumentWindow)
{
    // The focus on the main window's empty area (its MDI client): a letter
    // the document window's form and bar mark is not theirs, the menu
    // bar's letter opens its menu.
    Document doc;
    CWnd* area = doc.main->GetMDIClient();
    ASSERT_NE(area, nullptr);
    area->SetFocus();
    platform::PumpMessages();
    if (!Focused(*area)) GTEST_SKIP() << "the main window's area takes no keyboard focus here";
    const std::vector<std::u16string> expected = doc.Values();
    Press(*area, Qt::Key_S);
    Press(*area, Qt::Key_C);
    EXPECT_EQ(doc.Values(), expected);
    EXPECT_TRUE(doc.bar.clicks.empty());
    EXPECT_FALSE(Focused(doc.adsorptive));
    Press(*area, Qt::Key_F);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("&File"));
}

TEST_F(MnemonicKeysTest, ALetterThatReachesAClosedMenuMadeActiveGoesToTheWindowItOpenedFrom)
{
    // Alt+F then Alt+S typed fast: the second Alt closes the File menu, and
    // the server's word that the menu took the keyboard, read while it was
    // open, makes the closed menu Qt's active window a moment later. The
    // window the menu opened from takes the activation back, and the S that
    // reaches the closed menu meanwhile is the form's (its Adsorptive label),
    // never one of the menu's items.
    Document doc;
    doc.comments.SetFocus();
    platform::PumpMessages();
    if (!Focused(doc.comments)) GTEST_SKIP() << "the window system gives no keyboard focus here";
    const std::vector<std::u16string> expected = doc.Values();
    Press(doc.comments, Qt::Key_F);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    menu->hide();
    platform::PumpMessages();
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    QApplication::setActiveWindow(menu);
    platform::PumpMessages();
    // The keyboard never left the main window: it is active again at once.
    EXPECT_EQ(QApplication::activeWindow(), platform::WidgetOf(doc.main->m_hWnd)->window());

    QTest::keyClick(menu, Qt::Key_S, Qt::AltModifier);
    platform::PumpMessages();

    EXPECT_EQ(platform::WidgetOf(doc.main->m_hWnd)->focusWidget(), platform::WidgetOf(doc.adsorptive.m_hWnd));
    EXPECT_EQ(doc.Values(), expected);
    EXPECT_TRUE(doc.bar.clicks.empty());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(MnemonicKeysTest, EscapeOnAMenuOfTheBarGivesTheKeysBackToTheForm)
{
    // The File menu opened from the Comments field by its letter, and by a
    // click on its title, then closed with Escape: the field has the keys
    // again (the menu bar none, which would show no sign of them), a plain
    // letter types into it, and Alt+S is the form's Adsorptive label.
    enum class Way { Letter, Mouse };
    for (const Way way : {Way::Letter, Way::Mouse}) {
        SCOPED_TRACE(way == Way::Letter ? "Alt+F" : "a click on File");
        Document doc;
        doc.comments.SetFocus();
        platform::PumpMessages();
        if (!Focused(doc.comments)) GTEST_SKIP() << "the window system gives no keyboard focus here";
        auto* main = qobject_cast<QMainWindow*>(platform::WidgetOf(doc.main->m_hWnd)->window());
        ASSERT_NE(main, nullptr);
        auto* bar = qobject_cast<QMenuBar*>(main->menuWidget());
        ASSERT_NE(bar, nullptr);
        if (way == Way::Letter) {
            Press(doc.comments, Qt::Key_F);
        } else {
            const QList<QAction*> titles = bar->actions();
            const auto file = std::find_if(titles.begin(), titles.end(),
                                           [](QAction* a) { return a->text() == QStringLiteral("&File"); });
            ASSERT_NE(file, titles.end());
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(*file).center());
            platform::PumpMessages();
        }
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->title(), QStringLiteral("&File"));

        QTest::keyClick(menu, Qt::Key_Escape);
        platform::PumpMessages();

        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(Focused(doc.comments));
        EXPECT_FALSE(bar->hasFocus());
        EXPECT_EQ(bar->activeAction(), nullptr);
        Press(doc.comments, Qt::Key_5, Qt::NoModifier);
        EXPECT_EQ(doc.comments.GetWindowText(), u"R&D samples5");
        Press(doc.comments, Qt::Key_S);
        EXPECT_TRUE(Focused(doc.adsorptive));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

// Alt pressed and released alone, as the keyboard sends it: the press to
// the focus, the release to the focus then.
void AltAlone()
{
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
    platform::PumpMessages();
}

TEST_F(MnemonicKeysTest, AltAloneGivesTheKeysToTheMenuBarWhichShowsThemUntilTheyGoBack)
{
    // Alt alone puts the menu bar in its keyboard mode: its first title is
    // drawn as the title of an open menu is, a digit typed now types
    // nothing, and the field hears nothing of the keys the bar took. Each
    // way out gives the keys back to the field, the bar drawn as before, or
    // (a click) to another field, the field told then that it lost them.
    // Another window made active and the main window again gives the keys
    // back too, the field told that it lost them and has them again.
    enum class Way { Escape, AltAgain, LetterThenEscape, Click, OtherWindow };
    const std::pair<Way, const char*> ways[] = {{Way::Escape, "Escape"},
                                               {Way::AltAgain, "Alt again"},
                                               {Way::LetterThenEscape, "F, then Escape on the File menu"},
                                               {Way::Click, "a click into the Sample field"},
                                               {Way::OtherWindow, "another window active, then the main window"}};
    for (const auto& [way, name] : ways) {
        SCOPED_TRACE(name);
        Document doc;
        doc.comments.SetFocus();
        platform::PumpMessages();
        if (!Focused(doc.comments)) GTEST_SKIP() << "the window system gives no keyboard focus here";
        auto* main = qobject_cast<QMainWindow*>(platform::WidgetOf(doc.main->m_hWnd)->window());
        ASSERT_NE(main, nullptr);
        auto* bar = qobject_cast<QMenuBar*>(main->menuWidget());
        ASSERT_NE(bar, nullptr);
        const QImage plain = bar->grab().toImage();
        doc.form.focus.clear();

        AltAlone();
        ASSERT_TRUE(bar->hasFocus());
        ASSERT_NE(bar->activeAction(), nullptr);
        EXPECT_EQ(bar->activeAction()->text(), QStringLiteral("&File"));
        const QImage marked = bar->grab().toImage();
        EXPECT_TRUE(marked != plain) << "the menu bar has the keys but draws no sign of them";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
        platform::PumpMessages();
        EXPECT_EQ(doc.comments.GetWindowText(), u"R&D samples");
        EXPECT_TRUE(bar->hasFocus());
        EXPECT_TRUE(bar->grab().toImage() == marked) << "the bar's title is drawn differently after the 5";
        EXPECT_TRUE(doc.form.focus.empty());

        switch (way) {
        case Way::Escape: QTest::keyClick(bar, Qt::Key_Escape); break;
        case Way::AltAgain: AltAlone(); break;
        case Way::LetterThenEscape: {
            QTest::keyClick(bar, Qt::Key_F);
            platform::PumpMessages();
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->title(), QStringLiteral("&File"));
            QTest::keyClick(menu, Qt::Key_Escape);
            break;
        }
        case Way::Click: {
            QWidget* sample = platform::WidgetOf(doc.sample.m_hWnd);
            QTest::mouseClick(sample, Qt::LeftButton, {}, sample->rect().center());
            break;
        }
        case Way::OtherWindow: {
            QWidget other;
            other.show();
            QApplication::setActiveWindow(&other);
            platform::PumpMessages();
            EXPECT_EQ(doc.form.focus, (std::vector<std::string>{"-1040"}));
            QApplication::setActiveWindow(main);
            break;
        }
        }
        platform::PumpMessages();

        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_FALSE(bar->hasFocus());
        EXPECT_EQ(bar->activeAction(), nullptr);
        EXPECT_TRUE(bar->grab().toImage() == plain) << "the bar still draws a title marked";
        if (way == Way::Click) {
            EXPECT_TRUE(Focused(doc.sample));
            EXPECT_EQ(doc.form.focus, (std::vector<std::string>{"-1040", "+1002"}));
            continue;
        }
        EXPECT_TRUE(Focused(doc.comments));
        const std::vector<std::string> heard =
            way == Way::OtherWindow ? std::vector<std::string>{"-1040", "+1040"} : std::vector<std::string>{};
        EXPECT_EQ(doc.form.focus, heard);
        Press(doc.comments, Qt::Key_5, Qt::NoModifier);
        EXPECT_EQ(doc.comments.GetWindowText(), u"R&D samples5");
    }
}

TEST_F(MnemonicKeysTest, AltGrTypesItsCharacterAndPlainLettersStillType)
{
    Document doc;
    doc.sample.SetFocus();
    platform::PumpMessages();
    doc.sample.SetSel(-1, -1);
    QWidget* w = platform::WidgetOf(doc.sample.m_hWnd);
    // AltGr as Windows reports it, Ctrl with Alt: the layout's character.
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_Q, QStringLiteral("@"), Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(w, Qt::Key_S);
    platform::PumpMessages();
    EXPECT_EQ(doc.sample.GetWindowText(), u"000-001@s");
}

TEST_F(MnemonicKeysTest, ALetterInAPartOfAWindowIsTheWindowsMnemonic)
{
    // A widget of a window that is no window itself (a grid cell's editor).
    Document doc;
    QWidget* client = platform::WidgetOf(doc.form.m_hWnd);
    auto* part = new QLineEdit(client);
    part->setGeometry(320, 10, 100, 20);
    part->setText(QStringLiteral("1.5"));
    part->show();
    part->setFocus();
    platform::PumpMessages();
    if (QApplication::focusWidget() != part) GTEST_SKIP() << "the window system gives no keyboard focus here";
    QTest::keyClick(part, Qt::Key_S, Qt::AltModifier);
    platform::PumpMessages();
    EXPECT_EQ(part->text(), QStringLiteral("1.5"));
    EXPECT_TRUE(Focused(doc.adsorptive));
}

TEST_F(MnemonicKeysTest, ADialogsLabelsMoveTheFocusAndItsFieldsKeepTheirText)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_OVERLAPPED, CRect(0, 0, 400, 300), nullptr, 0));
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(DialogId(39101), &parent));
    dlg.ShowWindow(SW_SHOW);
    platform::PumpMessages();
    CWnd* name = dlg.GetDlgItem(1101);
    CWnd* temperature = dlg.GetDlgItem(1111);
    CWnd* pressure = dlg.GetDlgItem(1121);
    ASSERT_TRUE(name && temperature && pressure);
    name->SetWindowText(u"alumina");
    name->SetFocus();
    platform::PumpMessages();
    if (!Focused(*name)) GTEST_SKIP() << "the window system gives no keyboard focus here";
    Press(*name, Qt::Key_T);
    EXPECT_TRUE(Focused(*temperature));
    Press(*temperature, Qt::Key_P);
    EXPECT_TRUE(Focused(*pressure));
    Press(*pressure, Qt::Key_Z); // nothing marks it
    EXPECT_TRUE(Focused(*pressure));
    EXPECT_EQ(name->GetWindowText(), u"alumina");
    EXPECT_EQ(temperature->GetWindowText(), u"");
    EXPECT_EQ(pressure->GetWindowText(), u"");
    dlg.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(MnemonicKeysTest, AWindowNotOfOursTypesNoLetterWithAlt)
{
    // A window of Qt's own (the file chooser is one): its shortcuts work,
    // yet Alt with a letter types nothing into its field.
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    edit->setText(QStringLiteral("name"));
    dialog.show();
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    platform::PumpMessages();
    QTest::keyClick(edit, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(edit, Qt::Key_Y);
    platform::PumpMessages();
    EXPECT_EQ(edit->text(), QStringLiteral("namey"));
}

} // namespace
