// The DFT model library's dialog over two synthetic models, driven headless
// with a picture.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/BaseUnits.h"
#include "core/BinaryIO.h"
#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "reports/dft/DFTModelList.h"
#include "reports/dft/editors/EditModelList.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "DFTModelFiles.h"
#include "ui/ZVListBoxField.h"

namespace fs = std::filesystem;

namespace {

using dfttest::WriteModel;

std::string Text(CWnd& dialog, int id)
{
    return CStr(std::u16string_view(dialog.GetDlgItemText(id))).ToUtf8();
}

class EditModelListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        // The temperature check compares text with a decimal point; the C locale has one, whatever
        // locale an earlier test set.
        std::setlocale(LC_ALL, "C");
        CBaseUnits::Instance().ResetToDefaults();
        const fs::path program = halden::test::HomeFolder() / "program";
        fs::create_directories(program / "models");
        // The two identifiers differ in every field the dialog shows, so a field filled from the
        // wrong entry cannot match by chance.
        WriteModel(program / "models" / "slit.df3",
                   CDFTModelID(0, 0, 0, 77.35, u"N2", u"N2 slit pores", u"Pore Size", u"synthetic slit kernel"));
        WriteModel(program / "models" / "energy.df2",
                   CDFTModelID(1, 1, 1, 87.27, u"Ar", u"Ar energies", u"Surface Energy", u"synthetic energies"));
        // Made only after both files are written, as the test expects two entries without a
        // further call on the list.
        m_pList = std::make_unique<CDFTModelList>(CStr::FromUtf8(program.string()));
    }
    std::unique_ptr<CDFTModelList> m_pList;
};

TEST_F(EditModelListTest, SelectingARowShowsItsIdentifier)
{
    ASSERT_EQ(m_pList->GetCount(), 2u);
    // The second row in the file system's order.
    const auto* second = m_pList->GetAt(1);
    // The file system promises no order, so the entry itself tells which model sits in row 1, and
    // each expectation below picks its text by that.
    const bool energy = second->GetKind() == 1;
    CEditModelList dialog(*m_pList, nullptr);
    // The hook must be set before RunModal, which returns only once the dialog closes; the checks
    // run while it is open.
    platform::test::OnNextModalDialog([&](CDialog& d) {
        auto* pList = dialog.GetListField();
        ASSERT_EQ(pList->GetItemCount(), 2);
        EXPECT_EQ(pList->GetItemText(1).ToUtf8(), energy ? "energy.df2" : "slit.df3");
        pList->SetSelection(1, true);
        platform::PumpMessages();
        // The identifier's numbers come out as words: 0, 0, 0 of the slit model reads Pore Size,
        // Standard, Slit Pores, and 1, 1, 1 of the energy model reads Surface Energy, Modified,
        // Cylindrical Pores.
        EXPECT_EQ(Text(d, CEditModelList::IDC_KIND), energy ? "Surface Energy" : "Pore Size");
        EXPECT_EQ(Text(d, CEditModelList::IDC_CHOICE1), energy ? "Modified" : "Standard");
        EXPECT_EQ(Text(d, CEditModelList::IDC_CHOICE2), energy ? "Cylindrical Pores" : "Slit Pores");
        EXPECT_EQ(Text(d, CEditModelList::IDC_ADSORPTIVE), energy ? "Ar" : "N2");
        // Five characters hold the value as written, 77.35 or 87.27; what the dialog puts after
        // them is left open.
        EXPECT_EQ(Text(d, CEditModelList::IDC_TEMPERATURE).substr(0, 5), energy ? "87.27" : "77.35");
        EXPECT_EQ(Text(d, CEditModelList::IDC_NAME), energy ? "Ar energies" : "N2 slit pores");
        EXPECT_EQ(Text(d, CEditModelList::IDC_TYPE), energy ? "Surface Energy" : "Pore Size");
        EXPECT_EQ(Text(d, CEditModelList::IDC_DESCRIPTION), energy ? "synthetic energies" : "synthetic slit kernel");

        // Past the end: nothing changes.
        dialog.ShowEntry(2);
        EXPECT_EQ(Text(d, CEditModelList::IDC_NAME), energy ? "Ar energies" : "N2 slit pores");

        const fs::path local = halden::test::SaveShot(&d, "dft_model_list.png");
        EXPECT_GT(fs::file_size(local), 1000u);
        // This click ends the modal loop and makes RunModal return true below.
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(dialog.RunModal());
}

} // namespace
