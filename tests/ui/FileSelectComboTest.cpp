// The file-select combos: the current entry, the first file, the required
// type, the browse entry (cancelled and chosen, and opening no chooser
// unless the user chose it), the folder-change check and the default-method
// entry, in a form driven headless with a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "ChooserFormSupport.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/TestHooks.h"
#include "support/Screenshot.h"
#include "ui/FileSelectCombo.h"
#include "ui/ZVFormDialog.h"

using namespace choosertest;

namespace {

// (A name of its own: in a unity build the list field tests' kComboId is
// beside it.)
constexpr UINT kComboDialogId = DialogId(39061);
constexpr UINT kFileComboId = 201;

class FileSelectComboTest : public ChooserTest {
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        m_pSubsystem->SetModelList({{CStr(u"Model"), 0}});
        m_Params = m_Folder / "params";
        fs::create_directories(m_Params);
        Adsorptive(m_Params / "a.ADP", u"Nitrogen");
        Adsorptive(m_Params / "b.ADP", u"Argon");
        m_pSubsystem->GetParamFilesLocation()->SetFolder(CStr(U(m_Params)) + u"/");
        m_Location = CDataLocation(u"Params", CStr(U(m_Params)) + u"/", u"*.ADP", 0, 0);
    }
    void Adsorptive(const fs::path& path, const char16_t* description)
    {
        halden::test::filemgr::WriteContainer(path, {320}, {{0, CStr(u"Model")}, {4, CStr(description)}});
    }
    // A dialog with the field, shown modeless.
    CFileSelectComboField* Open(CZVFormDialog& dialog, bool bShowCurrent, const CStr& requiredType)
    {
        auto* pCombo = new CFileSelectComboField(kFileComboId, &m_Location, &m_strBound, u"*.ADP", bShowCurrent,
                                                 requiredType);
        dialog.AddField(pCombo);
        EXPECT_TRUE(dialog.CreateModeless(Top()));
        return pCombo;
    }
    // One step of the mouse wheel over the list (negative: towards the
    // user, down the list), as the window system sends it.
    static void Wheel(CComboAddBrowseCtrl& combo, int nDelta)
    {
        QWidget* pWidget = platform::WidgetOf(combo.GetSafeHwnd());
        ASSERT_NE(pWidget, nullptr);
        const QPointF at(pWidget->width() / 2.0, pWidget->height() / 2.0);
        QWheelEvent wheel(at, pWidget->mapToGlobal(at), QPoint(), QPoint(0, nDelta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(pWidget, &wheel);
    }
    static std::vector<std::u16string> Texts(CComboAddBrowseCtrl& combo)
    {
        std::vector<std::u16string> texts;
        for (int i = 0; i < combo.GetItemCount(); ++i)
            texts.push_back(combo.GetItemText(i).ToU16String());
        return texts;
    }
    fs::path m_Params;
    CDataLocation m_Location;
    CStr m_strBound;
};

TEST_F(FileSelectComboTest, AnEmptyBoundTextSelectsTheFirstFile)
{
    CZVFormDialog dialog(kComboDialogId, Top());
    CFileSelectComboField* pCombo = Open(dialog, true, CStr());
    const std::vector<std::u16string> texts = Texts(*pCombo);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts.back(), CStr(UINT{5350}).ToU16String());   // read without the bullet
    EXPECT_EQ(std::u16string(pCombo->CComboBox::GetLBText(2)), u"\u2022 " + CStr(UINT{5350}).ToU16String());
    EXPECT_EQ(pCombo->GetSelection(), 0);
    EXPECT_EQ(pCombo->GetItemData(0), 0);
    EXPECT_EQ(pCombo->GetItemData(2), -1);
    EXPECT_EQ(pCombo->GetEntryPaths().size(), 2u);
    dialog.DestroyWindow();
}

TEST_F(FileSelectComboTest, AFileWithoutADescriptionIsListedByItsFileName)
{
    Adsorptive(m_Params / "c.ADP", u"");
    CZVFormDialog dialog(kComboDialogId, Top());
    CFileSelectComboField* pCombo = Open(dialog, true, CStr());
    const std::vector<std::u16string> texts = Texts(*pCombo);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"c.ADP"), texts.end());
    EXPECT_EQ(std::count(texts.begin(), texts.end(), u""), 0);
    dialog.DestroyWindow();
}

TEST_F(FileSelectComboTest, ABoundTextIsTheCurrentEntryAndFindsItsFile)
{
    // The current entry names a file of the folder: that file is the
    // current entry, listed once.
    m_strBound = u"Argon";
    CZVFormDialog dialog(kComboDialogId, Top());
    CFileSelectComboField* pCombo = Open(dialog, true, CStr());
    const std::vector<std::u16string> texts = Texts(*pCombo);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), u"Argon"), 1);
    EXPECT_EQ(pCombo->GetItemText(0), CStr(u"Argon"));
    EXPECT_EQ(pCombo->GetItemText(1), CStr(u"Nitrogen"));
    EXPECT_TRUE(pCombo->GetEntryPaths()[0].IsEmpty());
    EXPECT_EQ(pCombo->GetSelection(), 0);
    pCombo->Refresh(true);
    EXPECT_EQ(pCombo->GetSelection(), 0);
    ASSERT_EQ(Texts(*pCombo).size(), 3u);
    for (bool bNoBrowse : {true, false}) {
        CFileSpec spec;
        ASSERT_TRUE(pCombo->GetSelectedFile(spec, bNoBrowse));
        EXPECT_EQ(spec.GetPath(), CStr(U(m_Params / "b.ADP")));
        EXPECT_EQ(m_strBound, CStr(u"Argon"));
    }
    dialog.DestroyWindow();
}

TEST_F(FileSelectComboTest, ABoundTextOfNoFileIsTheCurrentEntryBeforeTheFiles)
{
    m_strBound = u"Xenon";
    CZVFormDialog dialog(kComboDialogId, Top());
    CFileSelectComboField* pCombo = Open(dialog, true, CStr());
    ASSERT_EQ(Texts(*pCombo).size(), 4u);
    EXPECT_EQ(pCombo->GetItemText(0), CStr(u"Xenon"));
    EXPECT_EQ(pCombo->GetItemData(0), -1);
    EXPECT_EQ(pCombo->GetSelection(), 0);
    CFileSpec spec;
    EXPECT_FALSE(pCombo->GetSelectedFile(spec, true));
    EXPECT_FALSE(pCombo->GetSelectedFile(spec, false));
    EXPECT_EQ(m_strBound, CStr(u"Xenon"));
    dialog.DestroyWindow();
}

TEST_F(FileSelectComboTest, ARequiredTypeNoFileCarriesLeavesTheBrowseEntry)
{
    for (const bool bCurrent : {false, true}) {
        m_strBound = bCurrent ? u"Argon" : u"";
        CZVFormDialog dialog(kComboDialogId, Top());
        CFileSelectComboField* pCombo = Open(dialog, true, u"Other");
        std::vector<std::u16string> expected;
        if (bCurrent)
            expected.push_back(u"Argon");
        expected.push_back(CStr(UINT{5350}).ToU16String());
        EXPECT_EQ(Texts(*pCombo), expected);
        dialog.DestroyWindow();
    }
}

TEST_F(FileSelectComboTest, BrowseCancelledSelectsTheFirstEntryAndBrowseChosenAddsTheFile)
{
    fs::create_directories(m_Folder / "more");
    Adsorptive(m_Folder / "more" / "k.ADP", u"Krypton");
    CZVFormDialog dialog(kComboDialogId, Top());
    CFileSelectComboField* pCombo = Open(dialog, true, CStr());
    const std::vector<std::u16string> before = Texts(*pCombo);

    platform::test::OnNextFileDialog([](CShellFileDialog& d) { d.PressCancel(); });
    ASSERT_TRUE(platform::test::ChooseListEntry(&dialog, kFileComboId, 2));
    EXPECT_EQ(platform::test::PendingFileDialogActions(), 0);
    EXPECT_EQ(Texts(*pCombo), before);
    EXPECT_EQ(pCombo->GetSelection(), 0);

    const std::u16string more = U(m_Folder / "more") + u"/";
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
        d.SetFolder(more);
        d.WaitForFolder();
        EXPECT_TRUE(d.SelectNames({u"k.ADP"}));
        EXPECT_TRUE(d.PressOk());
    });
    ASSERT_TRUE(platform::test::ChooseListEntry(&dialog, kFileComboId, 2));
    EXPECT_EQ(Texts(*pCombo), (std::vector<std::u16string>{before[0], before[1], u"Krypton", before[2]}));
    EXPECT_EQ(pCombo->GetSelection(), 2);
    EXPECT_EQ(m_strBound, CStr(u"Krypton"));
    CFileSpec spec;
    ASSERT_TRUE(pCombo->GetSelectedFile(spec, true));
    EXPECT_EQ(spec.GetPath(), CStr(U(m_Folder / "more" / "k.ADP")));
    halden::test::SaveShot(&dialog, "file-select-combo.png");
    dialog.DestroyWindow();
}

// The chooser is the user's: what the program does to the list, also while
// the list shows its browse entry, opens none (under the tests' main a
// chooser nobody asked for fails the test, naming it); the user's choice of
// the entry opens it.
TEST_F(FileSelectComboTest, OnlyTheUsersChoiceOfTheBrowseEntryOpensTheChooser)
{
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(m_Params, now - std::chrono::seconds(30));
    CZVFormDialog dialog(kComboDialogId, Top());
    CFileSelectComboField* pCombo = Open(dialog, true, CStr());
    const auto browse = [&] { return pCombo->GetItemCount() - 1; };
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"the program selects the browse entry by its text",
         [&] {
             pCombo->SetSelection(0, true);
             EXPECT_EQ(pCombo->SelectString(CStr(CComboAddBrowseCtrl::kBullet), true), browse());
         }},
        {"the program asks for the chosen file",
         [&] {
             CFileSpec spec;
             EXPECT_FALSE(pCombo->GetSelectedFile(spec, false));
         }},
        {"a file comes into the folder and the list drops down",
         [&] {
             Adsorptive(m_Params / "c.ADP", u"Krypton");
             fs::last_write_time(m_Params, now + std::chrono::seconds(60));
             pCombo->OnDropDown();
             EXPECT_EQ(Texts(*pCombo).size(), 4u);
             EXPECT_EQ(pCombo->GetSelection(), 0);
         }},
        {"the list shows its value again", [&] { pCombo->UpdateFromValue(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The list shows its browse entry.
        pCombo->CComboBox::SetCurSel(browse());
        c.act();
    }

    platform::test::OnNextFileDialog([](CShellFileDialog& d) { d.PressCancel(); });
    ASSERT_TRUE(platform::test::ChooseListEntry(&dialog, kFileComboId, browse()));
    EXPECT_EQ(platform::test::PendingFileDialogActions(), 0);
    EXPECT_EQ(pCombo->GetSelection(), 0);
    dialog.DestroyWindow();
}

// The wheel over the list with the keys moves through its files but never
// onto the browse entry (without the keys it leaves the list alone); a key
// in the list still chooses that entry and opens the chooser.
TEST_F(FileSelectComboTest, TheWheelStopsBeforeTheBrowseEntryAndAKeyChoosesIt)
{
    CZVFormDialog dialog(kComboDialogId, Top());
    CFileSelectComboField* pCombo = Open(dialog, true, CStr());
    ASSERT_EQ(Texts(*pCombo).size(), 3u);
    ASSERT_EQ(pCombo->GetSelection(), 0);
    QWidget* pList = platform::WidgetOf(pCombo->GetSafeHwnd());
    ASSERT_FALSE(pList->hasFocus());
    Wheel(*pCombo, -120);
    EXPECT_EQ(pCombo->GetSelection(), 0);
    // The list given the keys, as a click or Tab gives them.
    QApplication::setActiveWindow(pList->window());
    pList->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(pList->hasFocus());
    Wheel(*pCombo, -120);
    EXPECT_EQ(pCombo->GetSelection(), 1);
    Wheel(*pCombo, -120);
    EXPECT_EQ(pCombo->GetSelection(), 1);
    Wheel(*pCombo, 120);
    EXPECT_EQ(pCombo->GetSelection(), 0);
    EXPECT_EQ(Texts(*pCombo).size(), 3u);

    platform::test::OnNextFileDialog([](CShellFileDialog& d) { d.PressCancel(); });
    fieldtest::PressKey(pCombo, Qt::Key_End);
    EXPECT_EQ(platform::test::PendingFileDialogActions(), 0);
    EXPECT_EQ(pCombo->GetSelection(), 0);
    dialog.DestroyWindow();
}

TEST_F(FileSelectComboTest, RefreshWithoutAFolderChangeLeavesTheList)
{
    // The folder was last written well before the dialog opens, so a file the
    // listing itself adds there (the folder's attribute cache) moves its time.
    fs::last_write_time(m_Params, fs::file_time_type::clock::now() - std::chrono::seconds(30));
    CZVFormDialog dialog(kComboDialogId, Top());
    CFileSelectComboField* pCombo = Open(dialog, true, CStr());
    pCombo->SetSelection(1, true);
    const std::vector<std::u16string> before = Texts(*pCombo);
    // The folder's time is the one seen after the list was made.
    EXPECT_FALSE(pCombo->Refresh(false));
    EXPECT_EQ(Texts(*pCombo), before);
    EXPECT_EQ(pCombo->GetSelection(), 1);
    EXPECT_FALSE(pCombo->FoldersChanged());
    // Forcing rebuilds it.
    pCombo->Refresh(true);
    EXPECT_EQ(pCombo->GetSelection(), 0);
    dialog.DestroyWindow();
}

TEST_F(FileSelectComboTest, TheMethodComboAddsNoDefaultEntryWithoutADefaultMethod)
{
    fs::create_directories(m_Folder / "methods");
    halden::test::filemgr::WriteContainer(m_Folder / "methods" / "m.MTH", {301},
                                          {{0, CStr(u"Model")}, {4, CStr(u"BET method")}});
    m_pSubsystem->GetMethodsLocation()->SetFolder(CStr(U(m_Folder / "methods")) + u"/");
    CZVFormDialog dialog(kComboDialogId, Top());
    auto* pCombo = new CMethodCombo(kFileComboId, &m_strBound, 300, CStr());
    dialog.AddField(pCombo);
    ASSERT_TRUE(dialog.CreateModeless(Top()));
    EXPECT_EQ(pCombo->GetMask(), CStr(u"*.MTH"));
    EXPECT_EQ(Texts(*pCombo), (std::vector<std::u16string>{u"BET method", CStr(UINT{5350}).ToU16String()}));
    dialog.DestroyWindow();
}

TEST_F(FileSelectComboTest, AMethodWhoseDescriptionIsTheIdentifierMarkShowsItsFileName)
{
    fs::create_directories(m_Folder / "methods");
    halden::test::filemgr::WriteContainer(m_Folder / "methods" / "Carbons.MTH", {301},
                                          {{0, CStr(u"Model")}, {4, CStr(u"$")}});
    halden::test::filemgr::WriteContainer(m_Folder / "methods" / "zeolite.MTH", {301},
                                          {{0, CStr(u"Model")}, {4, CStr(u"Zeolite $")}});
    m_pSubsystem->GetMethodsLocation()->SetFolder(CStr(U(m_Folder / "methods")) + u"/");
    CZVFormDialog dialog(kComboDialogId, Top());
    auto* pCombo = new CMethodCombo(kFileComboId, &m_strBound, 300, CStr());
    dialog.AddField(pCombo);
    ASSERT_TRUE(dialog.CreateModeless(Top()));
    EXPECT_EQ(Texts(*pCombo),
              (std::vector<std::u16string>{u"Carbons", u"Zeolite $", CStr(UINT{5350}).ToU16String()}));
    dialog.DestroyWindow();
}

} // namespace
