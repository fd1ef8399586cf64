// The free-space form of the collected data: modes the form lacks, the full
// form's plain cold correction, the measured texts and the mode buttons they
// govern, the mode-1 marker, the tube button, and the fluid-property import
// (taken only when accepted) and export.
#include <gtest/gtest.h>

#include <filesystem>

#include "CollEditorsTestUtil.h"
#include "collecteddata/GasCollFreespace.h"
#include "platform/ui/FileDialog.h"
#include "collecteddata/editors/GasCollFreespaceEditor.h"
#include "core/DataLocation.h"
#include "gas/FluidPropertyModel.h"
#include "storage/FileSubsystem.h"
#include "ui/ZVRadioField.h"

namespace {

namespace fs = std::filesystem;
using colltest::IsChecked;
using colltest::IsEnabled;
using colltest::IsShown;
using colltest::TextOf;

// As with the other editors, NewData comes first, then the part is filled, then the form is opened
// on it. Mode buttons are numbered 100 plus the mode, so button 102 stands for mode 2, the entered
// values.
class CollFreespaceTest : public colltest::CollEditorTest {
protected:
    CGasCollFreespaceEditor* Open(UINT nTemplateId)
    {
        // The earlier form is destroyed before Show replaces m_pView, so a test can open several
        // forms in turn and only the last one is left for TearDown.
        CloseView();
        return Show(new CGasCollFreespaceEditor(nTemplateId, &m_pData->GetFreespace(), m_pTop));
    }
};

// On two of the templates a stored mode of 5, 6 or 7 is written back to the part as 0 when the
// form opens. The full form has a button for mode 6, namely 106, so there the same value has to
// survive.
TEST_F(CollFreespaceTest, ModesWithoutAButtonOpenAsMeasured)
{
    for (UINT nTemplate : {IDD_COLL_FREESPACE, IDD_COLL_FREESPACE_PORT}) {
        for (WORD nMode : {5, 6, 7}) {
            // Opening changes the stored mode, so each combination gets fresh data.
            NewData({1050, 1056});
            m_pData->GetFreespace().m_eMode = nMode;
            auto* pEditor = Open(nTemplate);
            EXPECT_EQ(m_pData->GetFreespace().m_eMode, 0) << nTemplate << " " << nMode;
            EXPECT_EQ(pEditor->GetModeField()->GetLastID(), IDC_FS_MODE_LAST);
        }
    }
    NewData({1032});
    m_pData->GetFreespace().m_eMode = 6;
    auto* pEditor = Open(IDD_COLL_FREESPACE_FULL);
    EXPECT_EQ(m_pData->GetFreespace().m_eMode, 6);
    EXPECT_TRUE(IsChecked(pEditor, 106));
}

// A stored value beyond the limit becomes 0 and is not cut to the limit: 12.5 and -10.5 both open
// as 0. The value -10 is kept, so the lower limit itself still counts as inside.
TEST_F(CollFreespaceTest, FullFormKeepsOnlyACorrectionWithinTen)
{
    const struct {
        double dStored;
        double dShown;
    } cases[] = {{12.5, 0.0}, {-10.0, -10.0}, {3.25, 3.25}, {-10.5, 0.0}};
    for (const auto& c : cases) {
        NewData({1032});
        CGasCollFreespace& part = m_pData->GetFreespace();
        // Stored before the form opens, because the range is applied on opening and the result is
        // read back from the part.
        part.m_EnteredCold.SetStoredValue(c.dStored);
        part.m_eMode = 2;
        auto* pEditor = Open(IDD_COLL_FREESPACE_FULL);
        EXPECT_DOUBLE_EQ(part.m_EnteredCold.GetValue(), c.dShown) << c.dStored;
        EXPECT_TRUE(pEditor->IsFullForm());
        // The full form has neither a warm field nor the choice of the factor method; FindField
        // reports a missing field as null.
        EXPECT_EQ(pEditor->FindField(IDC_FS_WARM), nullptr);
        EXPECT_EQ(pEditor->FindField(IDC_FS_BY_FACTOR), nullptr);
        EXPECT_TRUE(IsEnabled(pEditor, IDC_FS_COLD));
    }
    // A typed correction reaches the part.
    auto* pEditor = static_cast<CGasCollFreespaceEditor*>(m_pView);
    // m_pView still holds the form of the last case, where -10.5 was replaced by 0. Typing -2.5 is
    // therefore a real change of the value.
    ASSERT_TRUE(platform::test::TypeText(pEditor, IDC_FS_COLD, u"-2.5"));
    platform::PumpMessages();
    EXPECT_DOUBLE_EQ(m_pData->GetFreespace().m_EnteredCold.GetValue(), -2.5);
    adstest::SaveShot(pEditor, "CollFreespaceFull.png");
}

// Button 100 needs both measured values. With the warm one alone it is disabled and the cold text
// says that nothing was measured; once the cold value is added, it is enabled.
TEST_F(CollFreespaceTest, MeasuredTextsFollowBothFlags)
{
    NewData({1050, 1056});
    CGasCollFreespace& part = m_pData->GetFreespace();
    part.m_eMode = 0;
    part.SetMeasuredWarm(20.5, 1);
    auto* pEditor = Open(IDD_COLL_FREESPACE);
    EXPECT_FALSE(IsEnabled(pEditor, 100));
    EXPECT_FALSE(IsEnabled(pEditor, 101));
    EXPECT_FALSE(IsEnabled(pEditor, IDC_FS_MEASURED_COLD));
    EXPECT_NE(TextOf(pEditor, IDC_FS_MEASURED_COLD).ToU16String().find(CGasCollFreespaceEditor::kNotMeasured),
              std::u16string::npos);
    // The texts carry four decimals, so 20.5 must appear as 20.5000.
    EXPECT_NE(TextOf(pEditor, IDC_FS_MEASURED_WARM).ToU16String().find(u"20.5000"), std::u16string::npos);

    // The flag passed here is 2, while the warm value has 1. The form is opened again to show both
    // values.
    part.SetMeasuredCold(60.25, 2);
    pEditor = Open(IDD_COLL_FREESPACE);
    EXPECT_TRUE(IsEnabled(pEditor, 100));
    EXPECT_FALSE(IsEnabled(pEditor, 101));
    EXPECT_TRUE(IsEnabled(pEditor, IDC_FS_MEASURED_COLD));
    EXPECT_NE(TextOf(pEditor, IDC_FS_MEASURED_COLD).ToU16String().find(u"60.2500"), std::u16string::npos);
    // The entered fields belong to mode 2.
    EXPECT_FALSE(IsEnabled(pEditor, IDC_FS_WARM));
    // Leaving mode 0 swaps the two groups: the entered fields open and the measured cold text is
    // disabled, although its value is still stored.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, 102));
    EXPECT_EQ(part.m_eMode, 2);
    EXPECT_TRUE(IsEnabled(pEditor, IDC_FS_WARM));
    EXPECT_TRUE(IsEnabled(pEditor, IDC_FS_COLD));
    EXPECT_FALSE(IsEnabled(pEditor, IDC_FS_MEASURED_COLD));
    adstest::SaveShot(pEditor, "CollFreespace.png");
}

// The mode is never set in this test, yet button 101 must be shown and checked in place of 100
// after the conditions and both measured values are stored. Button 104 depends on a linked sample
// tube only, as the second opening shows.
TEST_F(CollFreespaceTest, MarkerShowsTheSeededButtonAndTheTubeButtonNeedsATube)
{
    NewData({1037, 1050, 1056});
    CGasCollFreespace& part = m_pData->GetFreespace();
    part.SetConditions(1, 40.0, 15.0, 0.00005, DPortVolume(3.0));
    part.SetMeasuredWarm(15.0, 1);
    part.SetMeasuredCold(40.0, 1);
    auto* pEditor = Open(IDD_COLL_FREESPACE_PORT);
    EXPECT_FALSE(IsShown(pEditor, 100));
    EXPECT_TRUE(IsShown(pEditor, 101));
    EXPECT_TRUE(IsEnabled(pEditor, 101));
    EXPECT_TRUE(IsChecked(pEditor, 101));
    EXPECT_FALSE(IsShown(pEditor, 103));
    EXPECT_FALSE(IsEnabled(pEditor, 104));
    EXPECT_FALSE(TextOf(pEditor, IDC_FS_PORT_VOLUME).IsEmpty());
    adstest::SaveShot(pEditor, "CollFreespacePort.png");

    CSampleTubeData tube;
    part.LinkSampleTube(&tube);
    // Button 104 was disabled on the first opening; with the tube linked, a new form must enable
    // it.
    pEditor = Open(IDD_COLL_FREESPACE_PORT);
    EXPECT_TRUE(IsEnabled(pEditor, 104));
    pEditor->RestrictModeButtons();
    // RestrictModeButtons must disable these modes in the radio field's own button objects, while
    // 102 stays available for entered values.
    for (UINT nID : {100U, 101U, 103U})
        EXPECT_FALSE(pEditor->GetModeField()->GetButton(static_cast<int>(nID))->IsEnabled()) << nID;
    EXPECT_TRUE(IsEnabled(pEditor, 102));
}

TEST_F(CollFreespaceTest, ImportTakesAcceptedFilesOnly)
{
    NewData({1050, 1056});
    CGasAdsCollectedData& data = *m_pData;
    // A recognisable name, so that a failed import which touches the file name would show up.
    data.SetFluidFile(CStr(u"kept.FPI"));
    data.GetFreespace().m_bUseNonIdealityFactor = 0;
    auto* pEditor = Open(IDD_COLL_FREESPACE);
    const DWORD nSizeBefore = data.GetFluidData().GetSize();

    // A missing file (status 8): message 8206, nothing changes.
    m_pLog->posts.clear();
    // Cleared so that the flag checked after each import reports the import and not the opening of
    // the form.
    pEditor->SetModified(false);
    const fs::path missing = Path("missing.FPI");
    EXPECT_FALSE(pEditor->ImportFluidPropertyPath(CStr::FromUtf8(missing.string())));
    EXPECT_TRUE(m_pLog->Posted(8206));
    EXPECT_EQ(data.GetFluidFile(), CStr(u"kept.FPI"));
    EXPECT_EQ(data.GetFluidData().GetSize(), nSizeBefore);
    EXPECT_FALSE(pEditor->IsModified());

    // A file of an older version (status 2): message 8200, accepted.
    const fs::path old = Path("old.FPI");
    halden::test::WriteFileText(old, "some older text\n1 2 3\n");
    m_pLog->posts.clear();
    EXPECT_TRUE(pEditor->ImportFluidPropertyPath(CStr::FromUtf8(old.string())));
    EXPECT_TRUE(m_pLog->Posted(8200));
    EXPECT_EQ(data.GetFluidFile(), CStr::FromUtf8(old.string()));
    EXPECT_TRUE(pEditor->IsModified());

    // A cancelled chooser changes nothing.
    CDataLocation* pLocation = CFileSubsystem::GetDefaultLocation();
    // The default location is shared beyond this test, so its folder is remembered here and put
    // back at the end.
    const CStr folder = pLocation->GetFolder();
    pLocation->SetFolder(CStr::FromUtf8(Path("").string()));
    m_pLog->posts.clear();
    // The answer has to be queued before the click, because the chooser is modal and the click
    // does not return while it is open.
    platform::test::OnNextFileDialog([](CShellFileDialog& d) { d.PressCancel(); });
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FS_IMPORT));
    platform::PumpMessages();
    // Each unexpected message is reported with its text, which tells more than a failed count
    // would.
    for (const auto& post : m_pLog->posts)
        ADD_FAILURE() << CStr(post.text).ToUtf8();
    EXPECT_EQ(data.GetFluidFile(), CStr::FromUtf8(old.string()));
    pLocation->SetFolder(folder);
}

// Import is available with an empty model, export is not. The export by path must return 0 and
// must not leave an empty file behind.
TEST_F(CollFreespaceTest, ExportNeedsAModel)
{
    NewData({1050, 1056});
    CGasAdsCollectedData& data = *m_pData;
    data.GetFreespace().m_bUseNonIdealityFactor = 0;
    auto* pEditor = Open(IDD_COLL_FREESPACE);
    EXPECT_TRUE(IsEnabled(pEditor, IDC_FS_IMPORT));
    EXPECT_FALSE(IsEnabled(pEditor, IDC_FS_EXPORT));
    const fs::path target = Path("out.FPI");
    EXPECT_EQ(pEditor->ExportFluidPropertyPath(CStr::FromUtf8(target.string())), 0);
    EXPECT_FALSE(fs::exists(target));
    // The handler with an empty model opens no chooser.
    EXPECT_EQ(pEditor->ExportFluidPropertyFile(nullptr), 1);
    // No answer was queued for a dialog in this test, and none may be waiting after the handler
    // has returned.
    EXPECT_EQ(platform::test::PendingModalActions(), 0);
    // The factor method disables the file controls and enables the factor.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FS_BY_FACTOR));
    EXPECT_EQ(data.GetFreespace().m_bUseNonIdealityFactor, 1);
    EXPECT_FALSE(IsEnabled(pEditor, IDC_FS_IMPORT));
    EXPECT_TRUE(IsEnabled(pEditor, IDC_FS_NONIDEALITY));
}

// The same template is opened twice, so the differences come from the capabilities alone. With
// none, all the method controls are hidden; with 1056 the factor value appears, while the model
// choice and the import stay hidden.
TEST_F(CollFreespaceTest, MethodControlsNeedTheirCapabilities)
{
    NewData({});
    auto* pEditor = Open(IDD_COLL_FREESPACE);
    for (UINT nID : {IDC_FS_BY_MODEL, IDC_FS_BY_FACTOR, IDC_FS_IMPORT, IDC_FS_EXPORT, IDC_FS_MODEL_IN_USE,
                     IDC_FS_FLUID_FILE, IDC_FS_NONIDEALITY})
        EXPECT_FALSE(IsShown(pEditor, nID)) << nID;
    NewData({1056});
    pEditor = Open(IDD_COLL_FREESPACE);
    EXPECT_FALSE(IsShown(pEditor, IDC_FS_BY_MODEL));
    EXPECT_FALSE(IsShown(pEditor, IDC_FS_IMPORT));
    EXPECT_TRUE(IsShown(pEditor, IDC_FS_NONIDEALITY));
}

} // namespace
