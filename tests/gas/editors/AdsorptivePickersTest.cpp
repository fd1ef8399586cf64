// The adsorptive pickers and the novice sub-editor on a form: names and
// formulas listed from the adsorptive files, the owner's own entry, picks
// that copy a file into a bound record (or refuse a file that is no
// adsorptive), typed renames and the restore of the bound record.
#include <algorithm>

#include "AdsEditorsTestUtil.h"
#include "gas/editors/AdsorptivePickers.h"
#include "gas/editors/NoviceAdsDataSubEditor.h"
#include "ui/ZVFormView.h"

using namespace adstest;

namespace {

constexpr UINT kForm = 39420;
constexpr UINT kAdsorptiveCombo = 39421;
constexpr UINT kGasCombo = 39422;
constexpr UINT kLocalCombo = 39423;
constexpr UINT kNoviceCombo = 39428;

class CPickerForm : public CZVFormView {
public:
    CPickerForm(CWnd* pParent) : CZVFormView(pParent, kForm) {}
};

class PickersTest : public AdsEditorTest {
protected:
    void SetUp() override
    {
        AdsEditorTest::SetUp();
        WriteAdsorptive("a.ADP", u"Nitrogen", u"Ar", 28.0);
        WriteAdsorptive("b.ADP", u"Argon", u"AR", 39.9);
        WriteAdsorptive("c.ADP", u"Argon", u"N2", 39.95);
        m_pForm = new CPickerForm(m_pMain);
        m_pForm->MoveWindow(0, 0, 600, 300, TRUE);
    }
    std::vector<std::u16string> Texts(CZVComboBoxField& combo)
    {
        std::vector<std::u16string> texts;
        for (int i = 0; i < combo.GetItemCount(); ++i)
            texts.push_back(combo.GetItemText(i).ToU16String());
        return texts;
    }
    int IndexOf(CZVComboBoxField& combo, const char16_t* text)
    {
        for (int i = 0; i < combo.GetItemCount(); ++i)
            if (combo.GetItemText(i) == CStr(text))
                return i;
        return -1;
    }

    CPickerForm* m_pForm = nullptr;
};

TEST_F(PickersTest, AdsorptiveComboListsNamesWithTheOwnersFirst)
{
    auto* pCombo = new CAdsorptiveComboBox(kAdsorptiveCombo, CStr(u"Krypton"));
    m_pForm->AddField(pCombo);
    ASSERT_TRUE(m_pForm->AttachFields());
    EXPECT_EQ(Texts(*pCombo), (std::vector<std::u16string>{u"Krypton", u"Nitrogen", u"Argon", u"Argon"}));
    EXPECT_EQ(pCombo->GetSelection(), 0);
    EXPECT_TRUE(pCombo->HasNoFile());
    EXPECT_EQ(pCombo->GetSelectedAdsorptive(), nullptr);

    // Two files of one name: the later one is selected.
    auto* pSecond = new CAdsorptiveComboBox(kGasCombo, CStr(u"Argon"));
    m_pForm->AddField(pSecond);
    ASSERT_TRUE(m_pForm->AttachFields());
    EXPECT_EQ(Texts(*pSecond), (std::vector<std::u16string>{u"Nitrogen", u"Argon", u"Argon"}));
    ASSERT_EQ(pSecond->GetSelection(), 2);
    EXPECT_FALSE(pSecond->HasNoFile());
    CGasAdsAdsorptiveData* pPicked = pSecond->GetSelectedAdsorptive();
    ASSERT_NE(pPicked, nullptr);
    EXPECT_EQ(pPicked->GetFormula(), CStr(u"N2"));
    EXPECT_EQ(pSecond->GetSelectedAdsorptive(), pPicked);   // kept while the name stays
    SaveShot(m_pForm, "AdsorptivePickers.png");
}

TEST_F(PickersTest, GasComboListsEachFormulaOnce)
{
    auto* pCombo = new GasComboBox(kGasCombo, CStr(u"n2"));
    m_pForm->AddField(pCombo);
    ASSERT_TRUE(m_pForm->AttachFields());
    EXPECT_EQ(pCombo->GetGasList().GetCount(), 2);
    ASSERT_GE(pCombo->GetItemCount(), 3);
    EXPECT_EQ(pCombo->GetItemText(0), CStr(u"Ar"));
    EXPECT_EQ(pCombo->GetItemText(1), CStr(u"N2"));
    EXPECT_EQ(pCombo->GetItemText(2), pCombo->GetBrowseText());
    EXPECT_EQ(pCombo->GetSelection(), 1);
    EXPECT_EQ(pCombo->AddItem(CStr(u"AR"), 5, false), -1);

    GasList list;
    EXPECT_EQ(list.AddUnique(CStr(u"CO2")), 1);
    EXPECT_EQ(list.AddUnique(CStr(u"co2")), 0);
    EXPECT_EQ(list.GetCount(), 1);
    auto* pGiven = new GasComboBox(kAdsorptiveCombo, list, CStr(u"CO2"));
    m_pForm->AddField(pGiven);
    ASSERT_TRUE(m_pForm->AttachFields());
    EXPECT_EQ(pGiven->GetItemText(0), CStr(u"CO2"));
    EXPECT_EQ(pGiven->GetSelection(), 0);
}

TEST_F(PickersTest, LocalComboCopiesAPickIntoTheRecord)
{
    CGasAdsAdsorptiveData* pRecord = NewRecord("own.ADP");
    pRecord->SetName(CStr(u"Mine"));
    pRecord->SetHardSphereDiameter(3.3);
    auto* pCombo = new CLocalAdsorptiveCombo(kLocalCombo, pRecord);
    m_pForm->AddField(pCombo);
    ASSERT_TRUE(m_pForm->AttachFields());
    EXPECT_EQ(pCombo->GetItemText(0), CStr(u"Mine"));
    EXPECT_EQ(pCombo->GetSelection(), 0);
    const int nNitrogen = IndexOf(*pCombo, u"Nitrogen");
    ASSERT_GT(nNitrogen, 0);

    // The first item changes nothing.
    ASSERT_TRUE(platform::test::ChooseListEntry(m_pForm, kLocalCombo, nNitrogen));
    ASSERT_TRUE(platform::test::ChooseListEntry(m_pForm, kLocalCombo, 0));
    EXPECT_EQ(pRecord->GetName(), CStr(u"Nitrogen"));

    // A file's adsorptive replaces the record's; with the reset flag the
    // fluid-property model goes too.
    pRecord->GetFluidPropertyModel().SetMolecularWeight(40.0);
    const double grid[] = {10.0, 700.0};
    pRecord->GetFluidPropertyModel().m_Pressures.Assign(2, grid);
    pRecord->GetFluidPropertyModel().m_Temperatures.Assign(2, grid);
    pRecord->GetFluidPropertyModel().GetZTable().Resize(2, 2);
    ASSERT_FALSE(pRecord->GetFluidPropertyModel().IsEmpty());
    pCombo->SetResetModelOnPick(true);
    const int nArgon = IndexOf(*pCombo, u"Argon");
    ASSERT_GT(nArgon, 0);
    ASSERT_TRUE(platform::test::ChooseListEntry(m_pForm, kLocalCombo, nArgon));
    EXPECT_EQ(pRecord->GetName(), CStr(u"Argon"));
    EXPECT_DOUBLE_EQ(pRecord->GetMolecularWeight().GetValue(), 39.9);
    EXPECT_TRUE(pRecord->GetFluidPropertyModel().IsEmpty());
    EXPECT_TRUE(m_pForm->IsModified());

    // A file that is no adsorptive posts its error and leaves the record.
    const fs::path bad = Path("bad.ADP");
    halden::test::WriteFileText(bad, "no container");
    m_pLog->posts.clear();
    EXPECT_FALSE(pCombo->PickFile(SpecOf(bad)));
    EXPECT_FALSE(m_pLog->posts.empty());
    EXPECT_EQ(pRecord->GetName(), CStr(u"Argon"));
    EXPECT_DOUBLE_EQ(pRecord->GetMolecularWeight().GetValue(), 39.9);
    EXPECT_FALSE(pCombo->PickFile(SpecOf(Path("missing.ADP"))));
    EXPECT_EQ(pRecord->GetName(), CStr(u"Argon"));

    // Typed text renames the record.
    ASSERT_TRUE(platform::test::TypeText(m_pForm, kLocalCombo, u"Dry air"));
    pCombo->Commit();
    EXPECT_EQ(pRecord->GetName(), CStr(u"Dry air"));

    // RestoreOwner returns the record as it was.
    pCombo->RestoreOwner();
    EXPECT_EQ(pRecord->GetName(), CStr(u"Mine"));
    EXPECT_DOUBLE_EQ(pRecord->GetHardSphereDiameter(), 3.3);
}

TEST_F(PickersTest, LocalComboListsTheFileOfTheRecordsNameBesideItsOwnEntry)
{
    // The record is named as a file's adsorptive but holds values of its
    // own: its own entry keeps them, the file's entry takes the file's (an
    // adsorptive file updated since the record was taken from it).
    CGasAdsAdsorptiveData* pRecord = NewRecord("own.ADP");
    pRecord->SetName(CStr(u"Nitrogen"));
    pRecord->SetHardSphereDiameter(3.3);
    pRecord->GetMolecularWeight().SetStoredValue(30.0);
    auto* pCombo = new CLocalAdsorptiveCombo(kLocalCombo, pRecord);
    m_pForm->AddField(pCombo);
    ASSERT_TRUE(m_pForm->AttachFields());
    // Its own entry, then every file (the Argon files include own.ADP).
    const std::vector<std::u16string> listed = Texts(*pCombo);
    ASSERT_GE(listed.size(), 5u);
    EXPECT_EQ(listed[0], u"Nitrogen");
    EXPECT_EQ(listed[1], u"Nitrogen");
    EXPECT_EQ(std::count(listed.begin(), listed.end(), u"Nitrogen"), 2);
    EXPECT_EQ(listed.back(), pCombo->GetBrowseText().ToU16String());
    EXPECT_EQ(pCombo->GetItemData(0), -1);
    EXPECT_GE(pCombo->GetItemData(1), 0);
    EXPECT_EQ(pCombo->GetSelection(), 0);
    ASSERT_TRUE(platform::test::ChooseListEntry(m_pForm, kLocalCombo, 0));
    EXPECT_EQ(pRecord->GetName(), CStr(u"Nitrogen"));
    EXPECT_DOUBLE_EQ(pRecord->GetHardSphereDiameter(), 3.3);
    EXPECT_DOUBLE_EQ(pRecord->GetMolecularWeight().GetValue(), 30.0);
    EXPECT_FALSE(m_pForm->IsModified());

    // The second Nitrogen is a.ADP: the record takes it, and the list is
    // the same afterwards, its own entry first.
    ASSERT_TRUE(platform::test::ChooseListEntry(m_pForm, kLocalCombo, 1));
    EXPECT_EQ(pRecord->GetName(), CStr(u"Nitrogen"));
    EXPECT_EQ(pRecord->GetFormula(), CStr(u"Ar"));
    EXPECT_DOUBLE_EQ(pRecord->GetMolecularWeight().GetValue(), 28.0);
    EXPECT_NE(pRecord->GetHardSphereDiameter(), 3.3);
    EXPECT_TRUE(m_pForm->IsModified());
    EXPECT_EQ(Texts(*pCombo), listed);
    EXPECT_EQ(pCombo->GetSelection(), 0);
}

TEST_F(PickersTest, NoviceSubEditorLoadsTheChosenFile)
{
    CGasAdsAdsorptiveData* pRecord = NewRecord("own.ADP");
    CSubEditor* pSub = pRecord->CreateNoviceSubEditor(m_pForm, kNoviceCombo);
    ASSERT_NE(pSub, nullptr);
    auto* pNovice = dynamic_cast<CNoviceAdsDataSubEditor*>(pSub);
    ASSERT_NE(pNovice, nullptr);
    CFileSelectComboField* pCombo = pNovice->GetCombo();
    const int nNitrogen = IndexOf(*pCombo, u"Nitrogen");
    ASSERT_GE(nNitrogen, 0);
    ASSERT_TRUE(platform::test::ChooseListEntry(m_pForm, kNoviceCombo, nNitrogen));
    EXPECT_EQ(pRecord->GetName(), CStr(u"Nitrogen"));
    EXPECT_DOUBLE_EQ(pRecord->GetMolecularWeight().GetValue(), 28.0);
    EXPECT_TRUE(m_pForm->IsModified());

    const fs::path bad = Path("bad.ADP");
    halden::test::WriteFileText(bad, "no container");
    m_pLog->posts.clear();
    EXPECT_FALSE(pNovice->LoadAdsorptiveFile(SpecOf(bad)));
    EXPECT_FALSE(m_pLog->posts.empty());
    EXPECT_EQ(pRecord->GetName(), CStr(u"Nitrogen"));
    EXPECT_DOUBLE_EQ(pRecord->GetMolecularWeight().GetValue(), 28.0);
    SaveShot(m_pForm, "NoviceAdsorptiveCombo.png");
}

TEST_F(PickersTest, NoviceSubEditorShowsTheAdsorptiveTheRecordTookMeanwhile)
{
    // The record takes another adsorptive while its view is open (a method
    // chosen for the sample brings its own): the view's refresh shows it,
    // and changes nothing.
    CGasAdsAdsorptiveData* pRecord = NewRecord("own.ADP");
    pRecord->SetName(CStr(u"Nitrogen"));
    auto* pNovice = dynamic_cast<CNoviceAdsDataSubEditor*>(pRecord->CreateNoviceSubEditor(m_pForm, kNoviceCombo));
    ASSERT_NE(pNovice, nullptr);
    CFileSelectComboField* pCombo = pNovice->GetCombo();
    ASSERT_GE(pCombo->GetSelection(), 0);
    EXPECT_EQ(pCombo->GetItemText(pCombo->GetSelection()), CStr(u"Nitrogen"));

    ASSERT_NE(pRecord->LoadFromFile(SpecOf(Path("b.ADP")), 3), 0);
    ASSERT_EQ(pRecord->GetName(), CStr(u"Argon"));
    for (int nRefresh = 0; nRefresh < 2; ++nRefresh) {
        m_pForm->UpdateAllFields();
        platform::PumpMessages();
        ASSERT_GE(pCombo->GetSelection(), 0) << nRefresh;
        EXPECT_EQ(pCombo->GetItemText(pCombo->GetSelection()), CStr(u"Argon")) << nRefresh;
        EXPECT_EQ(pRecord->GetName(), CStr(u"Argon")) << nRefresh;
        EXPECT_DOUBLE_EQ(pRecord->GetMolecularWeight().GetValue(), 39.9) << nRefresh;
        EXPECT_FALSE(m_pForm->IsModified()) << nRefresh;
    }
}

} // namespace
