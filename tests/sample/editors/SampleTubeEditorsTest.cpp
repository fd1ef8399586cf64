// The sample-tube editors: the form of each tube mode with the fields the
// family allows, the stem volumes only in service mode, the free space
// taken from an analysed sample, and pickers or choosers that choose
// nothing and change nothing.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <memory>

#include "collecteddata/GasAdsCollectedData.h"
#include "core/Defaults.h"
#include "core/EditorRegistry.h"
#include "core/SettingsFile.h"
#include "platform/ui/App.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinConst.h"
#include "PartEditorTestUtil.h"
#include "sample/SampleTube.h"
#include "sample/editors/SampleEditors.h"
#include "sample/editors/SampleTubeEditors.h"
#include "runlink/CapabilityRegistry.h"
#include "ui/FileSelectCombo.h"

namespace {

namespace fs = std::filesystem;

using parttest::IsShown;
using parttest::SaveShot;

// Opens the editor of a sample tube for different modes and capabilities and checks which form and
// fields appear, and when the tube's data may change. A test calls NewTube to make the tube and
// then OpenEditor, which picks the form by the tube's GetFormId. The tube is owned by the fixture
// and the open view works on it by plain pointer, so a view is closed before its tube goes. The
// import tests compare the stored data, the shown text and the modified flag, since a refused
// import must leave them alone.
class TubeEditorTest : public parttest::PartEditorTest {
protected:
    void TearDown() override
    {
        // The base closes the view and releases the tube first; the editor row that SetUp
        // registered goes after them.
        parttest::PartEditorTest::TearDown();
        RemoveEditorRow(RecordEditors(CSampleTube::kDataId));
    }
    // Members are destroyed only after TearDown, which would be too late: the tube holds a plain
    // pointer to the file manager, so it is released at this point of the base TearDown.
    void ReleaseParts() override { m_pTube.reset(); }
    // A tube file of a family with the capabilities, in the mode.
    CSampleTube& NewTube(const std::vector<LONG>& capabilities, WORD nMode)
    {
        // The view points at the old tube, so it closes before the tube is reset. A reference from
        // an earlier NewTube call is dead from here on.
        CloseView();
        m_pTube.reset();
        // NewFamily gives a new model name at each call, so capabilities of an earlier tube do not
        // reach this one.
        const CStr model = NewFamily(capabilities);
        m_pTube = std::make_unique<CSampleTube>(m_pManager.get(), Spec("edit.STB"), 4);
        m_pTube->SetCapabilitiesFromText(model);
        m_pTube->GetData().SetTubeMode(nMode);
        return *m_pTube;
    }
    CSampleTubeEditor* OpenEditor()
    {
        // The fixture tracks one view at a time. The old one deletes itself when closed, so an
        // editor pointer from an earlier call must not be used again.
        CloseView();
        return Show(new CSampleTubeEditor(m_pTube->GetFormId(), m_pTube.get(), m_pTop));
    }

    std::unique_ptr<CSampleTube> m_pTube;
};

TEST_F(TubeEditorTest, GeometryFormShowsStemVolumesOnlyInServiceMode)
{
    NewTube({1049}, 0);
    auto* pEditor = OpenEditor();
    EXPECT_EQ(pEditor->CZVBaseView::GetTemplateId(), UINT(IDD_TUBE_GEOMETRY));
    EXPECT_FALSE(pEditor->GetDataEditor()->HasSystemFields());
    for (UINT nID = IDC_TUBE_SYSTEM_FIRST; nID <= IDC_TUBE_SYSTEM_LAST; ++nID) {
        // Not every number in the range need have a control on this form; those that exist must be
        // hidden.
        if (pEditor->GetDlgItem(static_cast<int>(nID))) {
            EXPECT_FALSE(IsShown(pEditor, nID)) << nID;
        }
    }
    EXPECT_TRUE(IsShown(pEditor, IDC_TUBE_VOLUME));
    SaveShot(pEditor, "TubeGeometry.png");

    // Own system data: hidden outside service mode.
    m_pTube->GetData().m_HasSystemData = 1;
    pEditor = OpenEditor();
    EXPECT_FALSE(pEditor->GetDataEditor()->HasSystemFields());
    EXPECT_FALSE(IsShown(pEditor, 201));

    const CFileSpec settings = MakePrivateSettingsFileSpec();
    // Written before CDefaults is built, which has to report service mode in the block below.
    ProfileWriteStringIdx(CSettingsFile(settings), SETTINGS_PRIVATE, CStr(u"StartServiceMode"), CStr(u"1"));
    {
        CDefaults defaults;
        ASSERT_TRUE(defaults.IsServiceMode());
        // Element [2][1] shows in control 208: the fields start at 201 and run in rows of three,
        // so 201 + 2 * 3 + 1 = 208.
        m_pTube->GetData().m_SystemData.m_StemVolumes[2][1].SetStoredValue(3.5);
        pEditor = OpenEditor();
        EXPECT_TRUE(pEditor->GetDataEditor()->HasSystemFields());
        for (UINT nID = 201; nID <= 212; ++nID)
            EXPECT_TRUE(IsShown(pEditor, nID)) << nID;
        // Row 2 (extra warm) of the middle stem size.
        EXPECT_EQ(CStr(pEditor->GetDlgItem(207 + 1)->GetWindowText()).ToUtf8(), "3.5000");
        SaveShot(pEditor, "TubeGeometryService.png");
        CloseView();
    }
    // Put back to 0, so that editors opened later do not find service mode on.
    ProfileWriteStringIdx(CSettingsFile(settings), SETTINGS_PRIVATE, CStr(u"StartServiceMode"), CStr(u"0"));
}

TEST_F(TubeEditorTest, EnteredFormShowsTheFactorOnlyWithItsCapability)
{
    NewTube({}, 2);
    auto* pEditor = OpenEditor();
    EXPECT_EQ(pEditor->CZVBaseView::GetTemplateId(), UINT(IDD_TUBE_ENTERED));
    EXPECT_FALSE(IsShown(pEditor, IDC_TUBE_NONIDEALITY));
    EXPECT_FALSE(IsShown(pEditor, 119));
    EXPECT_TRUE(IsShown(pEditor, IDC_TUBE_WARM));

    // Both capabilities are given at once and both effects are checked together, so the test does
    // not tell which one brings the factor and which the other seal text.
    NewTube({1056, 1043}, 2);
    pEditor = OpenEditor();
    EXPECT_TRUE(IsShown(pEditor, IDC_TUBE_NONIDEALITY));
    EXPECT_EQ(CStr(pEditor->GetDlgItem(114)->GetWindowText()), CStr(IDS_TUBE_SEAL_ALT));
    SaveShot(pEditor, "TubeEntered.png");
}

TEST_F(TubeEditorTest, ModeOneFormsByFamily)
{
    NewTube({1034}, 1);
    auto* pEditor = OpenEditor();
    EXPECT_EQ(pEditor->CZVBaseView::GetTemplateId(), UINT(IDD_TUBE_MODE1_1034));
    // A null control, not a hidden one: this form has no factor field at all, which is why IsShown
    // is not used here.
    EXPECT_EQ(pEditor->GetDlgItem(IDC_TUBE_NONIDEALITY), nullptr);
    SaveShot(pEditor, "TubeMode1HighRange.png");

    NewTube({1024, 1025}, 1);
    pEditor = OpenEditor();
    EXPECT_EQ(pEditor->CZVBaseView::GetTemplateId(), UINT(IDD_TUBE_MODE1));
    EXPECT_TRUE(IsShown(pEditor, IDC_TUBE_NONIDEALITY));
    EXPECT_FALSE(IsShown(pEditor, IDC_TUBE_SEAL_LAST));
    SaveShot(pEditor, "TubeMode1.png");
}

TEST_F(TubeEditorTest, ImportTakesTheSamplesFreeSpaceAndFactor)
{
    {
        auto sample = Open("analysed.SMP");
        ASSERT_TRUE(sample->IsValid());
        // The local name fs hides the namespace alias of the same name within this block.
        CGasCollFreespace& fs = sample->GetGasAdsCollectedData()->GetFreespace();
        fs.m_eMode = 2;
        fs.m_EnteredWarm.SetStoredValue(15.25);
        fs.m_EnteredCold.SetStoredValue(40.5);
        fs.m_NonIdeality.SetStoredValue(0.0000455);
        // With an empty file spec the sample is saved to its own file, where the import below
        // reads the values. The block then closes the sample before the import opens that file.
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    NewTube({1056}, 2);
    auto* pEditor = OpenEditor();
    CSampleTubeData& data = m_pTube->GetData();
    EXPECT_TRUE(pEditor->GetDataEditor()->ImportFreeSpaceFrom(Spec("analysed.SMP")));
    EXPECT_DOUBLE_EQ(data.m_WarmFreeSpace.GetValue(), 15.25);
    EXPECT_DOUBLE_EQ(data.m_ColdFreeSpace.GetValue(), 40.5);
    EXPECT_DOUBLE_EQ(data.m_NonIdeality.GetValue(), 0.0000455);
    EXPECT_TRUE(pEditor->IsModified());
    EXPECT_EQ(CStr(pEditor->GetDlgItem(IDC_TUBE_WARM)->GetWindowText()).ToUtf8(), "15.2500");

    // A file that is no sample changes nothing.
    pEditor->SetModified(false);
    EXPECT_FALSE(pEditor->GetDataEditor()->ImportFreeSpaceFrom(Spec("missing.SMP")));
    EXPECT_DOUBLE_EQ(data.m_WarmFreeSpace.GetValue(), 15.25);
    EXPECT_FALSE(pEditor->IsModified());
}

TEST_F(TubeEditorTest, CancelledChooserAndEmptyPickerChangeNothing)
{
    NewTube({1056}, 2);
    auto* pEditor = OpenEditor();
    CSampleTubeData& data = m_pTube->GetData();
    // A marker value: an import that went through would overwrite it.
    data.m_WarmFreeSpace.SetStoredValue(7.0);
    platform::test::OnNextFileDialog([](CShellFileDialog& d) { d.PressCancel(); });
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_TUBE_IMPORT));
    platform::PumpMessages();
    // Nothing left in the queue proves that the click did open the file dialog; without this check
    // the test would also pass if the button did nothing.
    EXPECT_EQ(platform::test::PendingFileDialogActions(), 0);
    EXPECT_DOUBLE_EQ(data.m_WarmFreeSpace.GetValue(), 7.0);
    EXPECT_FALSE(pEditor->IsModified());

    // The picker with no entry chosen yields no file.
    ASSERT_NE(pEditor->GetPicker(), nullptr);
    EXPECT_FALSE(LoadTubeFromPicker(*m_pTube, *pEditor->GetPicker(), *pEditor, true));
    EXPECT_DOUBLE_EQ(data.m_WarmFreeSpace.GetValue(), 7.0);
    EXPECT_FALSE(pEditor->IsModified());
}

TEST_F(TubeEditorTest, TubeOpensItsEditorsThroughTheHooks)
{
    NewTube({1056}, 2);
    auto* pView = new CZVFormView(m_pTop, IDD_TUBE_ENTERED);
    // The view is made without Show, so it is entered by hand; otherwise CloseView would not
    // destroy it in TearDown.
    m_pView = pView;
    CSubEditor* pGroup = m_pTube->CreateEditor(pView);
    ASSERT_NE(dynamic_cast<CSampleTubeDataEditor*>(pGroup), nullptr);
    CSubEditor* pNovice = m_pTube->CreateNoviceEditor(pView, IDC_TUBE_PICKER);
    ASSERT_NE(dynamic_cast<CNoviceSampleTubeEditor*>(pNovice), nullptr);
    // Without the row the hooks find no editor: Edit gives 0 and CreateEditor null. TearDown
    // removes the same row again, so RemoveEditorRow must accept one that is already gone.
    RemoveEditorRow(RecordEditors(CSampleTube::kDataId));
    EXPECT_EQ(m_pTube->Edit(nullptr), 0);
    EXPECT_EQ(m_pTube->CreateEditor(pView), nullptr);
}

} // namespace
