// The kernel-model fields of a DFT editor page driven headless over a small
// library of synthetic model files: the variant and sample filters, the
// dual-model page, an empty library, two models of one name, and the
// identifier's own changes refilling the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DFTModelFiles.h"
#include "support/WindowTest.h"
#include "reports/dft/DFTModelID.h"
#include "reports/dft/DFTModelList.h"
#include "reports/dft/ModelIDChangeNotify.h"
#include "reports/dft/editors/DFTModelIDEdit.h"
#include "support/TestSupport.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVFormView.h"
#include "../../../storage/PostWatch.h"

using namespace wintest;
namespace fs = std::filesystem;

namespace {

constexpr UINT kBase = 110;

struct ModelChangeCounter : CModelIDChangeNotify {
    int models = 0;
    void ModelChanged() override { ++models; }
};

CDFTModelID Model(WORD choice2, double temperature, const char16_t* adsorptive, const char16_t* name)
{
    return CDFTModelID(0, 0, choice2, temperature, CStr(adsorptive), CStr(name), CStr(u"Pore Size"), CStr());
}

class DFTModelIDEditTest : public EditorWindowTest {
protected:
    // Writes the files into a fresh library folder and reads it.
    void Library(const std::vector<std::pair<const char*, CDFTModelID>>& files)
    {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const fs::path program = halden::test::HomeFolder() / (test + std::to_string(++m_nLibrary));
        fs::create_directories(program / "models");
        for (const auto& [file, id] : files)
            dfttest::WriteModel(program / "models" / file, id);
        m_pLibrary = std::make_unique<CDFTModelList>(CStr::FromUtf8(program.string()));
    }
    void Open(bool bDual)
    {
        Close();
        m_pView = new CZVFormView(m_pTop, 11160);
        m_pEdit = new CDFTModelIDEdit(m_pLibrary.get(), m_id, m_pView, kBase, &m_sink, bDual);
        ASSERT_TRUE(m_pView->AttachFields());
        m_pEdit->Refresh();
        m_pView->MoveWindow(0, 0, 600, 400, TRUE);
        m_pView->ShowWindow(SW_SHOW);
        platform::PumpMessages();
    }
    void Close()
    {
        if (m_pView != nullptr)
            m_pView->DestroyWindow();
        m_pView = nullptr;
        m_pEdit = nullptr;
        platform::PumpMessages();
    }
    void TearDown() override
    {
        Close();
        EditorWindowTest::TearDown();
    }
    std::vector<CStr> Listed() const
    {
        std::vector<CStr> names;
        CZVComboBoxField* pList = m_pEdit->GetModelList();
        for (int i = 0; i < pList->GetItemCount(); ++i)
            names.push_back(pList->GetItemText(i));
        return names;
    }

    int m_nLibrary = 0;
    std::unique_ptr<CDFTModelList> m_pLibrary;
    CDFTModelID m_id{0, 0, 0, 77.35, CStr(u"N2"), CStr(u"N2 slit"), CStr(u"Pore Size"), CStr()};
    ModelChangeCounter m_sink;
    CZVFormView* m_pView = nullptr;
    CDFTModelIDEdit* m_pEdit = nullptr;
};

TEST_F(DFTModelIDEditTest, TheSampleAndTheVariantsFilterTheList)
{
    Library({{"n2.df2", Model(0, 77.35, u"N2", u"N2 slit")},
             {"ar793.df3", Model(0, 79.3, u"ar", u"Ar near")},
             {"ar7935.df3", Model(0, 79.35, u"Ar", u"Ar far")},
             {"cyl.df3", Model(1, 77.35, u"N2", u"N2 cylinder")}});
    halden::test::CPostWatch watch;
    Open(false);
    EXPECT_EQ(watch.Count(), 0u);
    ASSERT_NE(m_pEdit->GetFirstChoice(), nullptr);
    // No sample: the variants alone (the cylinder model has another).
    EXPECT_EQ(Listed().size(), 3u);
    EXPECT_EQ(m_pEdit->GetModelList()->GetItemText(m_pEdit->GetModelList()->GetSelection()), CStr(u"N2 slit"));

    // 77.35 K and "Ar": within 2 K strictly, the name ignoring case.
    m_pEdit->SetSample(4, 77.35, CStr(u"Ar"));
    EXPECT_EQ(Listed(), std::vector<CStr>{CStr(u"Ar near")});
    // Status 8 keeps the temperature filter it had; the adsorptive changes.
    m_pEdit->SetSample(CDFTModelIDEdit::kUnfilteredStatus, 300.0, CStr(u"N2"));
    EXPECT_EQ(m_pEdit->GetFilterTemperature(), 77.35);
    EXPECT_EQ(Listed(), std::vector<CStr>{CStr(u"N2 slit")});

    // Another second variant refills the list and stores the choice.
    ASSERT_TRUE(platform::test::ChooseListEntry(m_pView, static_cast<int>(kBase + 2), 1));
    EXPECT_EQ(m_id.GetChoice2(), 1);
    EXPECT_EQ(Listed(), std::vector<CStr>{CStr(u"N2 cylinder")});
    // The slit model is not among them: nothing chosen, no name.
    EXPECT_EQ(m_pEdit->GetModelList()->GetSelection(), -1);
    EXPECT_TRUE(m_id.GetName().IsEmpty());
    EXPECT_TRUE(m_pView->IsModified());
    EXPECT_GE(m_sink.models, 1);
    SaveShot(m_pView, "DFTModelFields.png");
}

TEST_F(DFTModelIDEditTest, DualModelPagesListOnlyNewerFilesWithoutAFirstChoice)
{
    Library({{"n2.df2", Model(0, 77.35, u"N2", u"N2 old")}, {"n2.df3", Model(0, 77.35, u"N2", u"N2 new")}});
    Open(true);
    EXPECT_EQ(m_pEdit->GetFirstChoice(), nullptr);
    EXPECT_EQ(m_pEdit->FindField(kBase + 1), nullptr);
    EXPECT_EQ(Listed(), std::vector<CStr>{CStr(u"N2 new")});
}

TEST_F(DFTModelIDEditTest, AnEmptyLibraryIsReportedOnceAndListsTheNoMatchText)
{
    Library({});
    halden::test::CPostWatch watch;
    Open(false);
    EXPECT_EQ(watch.Count(), 1u);
    EXPECT_TRUE(watch.AnyContains(CStr(CDFTModelIDEdit::IDS_NO_MODELS).ToUtf8()));
    EXPECT_EQ(Listed(), std::vector<CStr>{CStr(CDFTModelIDEdit::IDS_NO_MATCHING_MODEL)});
    EXPECT_EQ(m_pEdit->GetModelList()->GetSelection(), 0);
    // Refilling posts nothing more; choosing the text keeps the name.
    m_pEdit->SetSample(4, 77.35, CStr(u"N2"));
    m_pEdit->OnModelSelected(nullptr);
    EXPECT_EQ(watch.Count(), 1u);
    EXPECT_EQ(m_id.GetName(), CStr(u"N2 slit"));
}

TEST_F(DFTModelIDEditTest, TwoModelsOfOneNameGiveTheLaterOnesData)
{
    Library({{"a.df3", Model(0, 77.0, u"N2", u"Twin")}, {"b.df3", Model(0, 78.0, u"n2", u"Twin")}});
    ASSERT_EQ(m_pLibrary->GetCount(), 2u);
    const CDFTModelID& later = *m_pLibrary->GetAt(1);
    Open(false);
    ASSERT_EQ(Listed().size(), 2u);
    ASSERT_TRUE(platform::test::ChooseListEntry(m_pView, static_cast<int>(kBase + 4), 0));
    EXPECT_EQ(m_id.GetName(), CStr(u"Twin"));
    EXPECT_EQ(m_id.GetTemperature(), later.GetTemperature());
    EXPECT_EQ(m_id.GetAdsorptive(), later.GetAdsorptive());
    EXPECT_EQ(m_sink.models, 1);
    // The identifier's own changes refill the list at once.
    m_id.SetTemperature(150.0);
    EXPECT_EQ(Listed().size(), 2u);   // no sample filter yet
    m_pEdit->SetSample(4, 150.0, CStr());
    EXPECT_EQ(Listed(), std::vector<CStr>{CStr(CDFTModelIDEdit::IDS_NO_MATCHING_MODEL)});
    // Closing the page detaches the identifier.
    Close();
    EXPECT_EQ(m_id.GetEditor(), nullptr);
}

} // namespace
