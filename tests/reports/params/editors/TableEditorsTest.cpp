// The table editors of the report parameters in a child frame of their own:
// the fixed pore-size grid (cell checks, insert, append, delete, clear) and
// its picture.
#include <gtest/gtest.h>

#include <vector>

#include "support/ReportEditorTest.h"
#include "support/WindowTest.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "storage/BaseRequest.h"
#include "storage/BaseZVI.h"
#include "storage/Hub.h"
#include "core/UnitTables.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Frame.h"
#include "reports/params/Equation.h"
#include "reports/params/FixedPoreTable.h"
#include "reports/params/editors/EquationEditors.h"
#include "reports/params/editors/ParamEditorTestUtil.h"
#include "reports/params/editors/ThicknessCurveEditor.h"
#include "reports/params/ThicknessFile.h"
#include "reports/params/UserDefinedEquation.h"
#include "platform/AtomicFile.h"
#include "reports/params/editors/FixedPoreTableEditor.h"
#include "ui/Container.h"
#include "ui/ZVGridField.h"
#include "ui/ZVStaticField.h"

using namespace wintest;

namespace {

// Holds the edited objects as members, because the editors get plain pointers to them and write
// the edits straight into them. SetUp gives only the three equations their defaults. The pore
// table and the curve stay as constructed, so a test that needs other contents fills them before
// it opens an editor.
class TableEditorTest : public CReportEditorTest {
protected:
    TableEditorTest() : CReportEditorTest({.main = {900, 700}, .frame = {410, 410}}) {}
    void SetUp() override
    {
        CReportEditorTest::SetUp();
        m_Halsey.SetDefaults();
        m_Broekhoff.SetDefaults();
        m_Kjs.SetDefaults();
    }

    // The edited objects outlive the frames, which go in TearDown.
    CFixedPoreTable m_Pores;
    HalseyEquation m_Halsey;
    BroekhoffDeBoerEquation m_Broekhoff;
    KrukJaroniecSayariEquation m_Kjs;
    UserDefinedEquation m_Curve;
};

// Whether a post begins like the string (up to its first argument) and
// names the path.
bool PostedWithPath(const SLogUIRecord& record, UINT nStringId, const std::string& path)
{
    // The stored string is a template, so only the text before its first argument can be compared
    // with a finished post. A string without "%1%" is compared whole, since find then gives npos
    // and substr keeps everything.
    std::u16string head = CStr(nStringId).ToU16String();
    head = head.substr(0, head.find(u"%1%"));
    // Both conditions must hold for one and the same post. The right message about another file,
    // or another message about this file, does not count.
    for (const auto& post : record.posts)
        if (post.text.rfind(head, 0) == 0 && CStr(post.text).ToUtf8().find(path) != std::string::npos)
            return true;
    return false;
}

// Gives nullptr when no field of the editor has the id. Takes uses the result without a check, so
// its callers must pass an id that the editor really has.
CZVNumericEditField<double>* FieldOf(EquationEditor* pEditor, UINT nId)
{
    for (CZVNumericEditField<double>* pField : pEditor->GetFields())
        if (pField->GetID() == nId)
            return pField;
    return nullptr;
}

// Whether the field takes the text (its validation code is 0).
bool Takes(EquationEditor* pEditor, UINT nId, const char16_t* text)
{
    // The text stays in the field after the check, valid or not, and nothing here commits it.
    // Tests that commit later depend on what was typed last.
    EXPECT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(nId), text));
    return FieldOf(pEditor, nId)->Validate() == FIELD_VALID;
}

std::vector<double> Sizes(const CFixedPoreTable& table)
{
    // Comparing the whole vector checks the number of rows, their order and their exact values in
    // one step.
    std::vector<double> sizes;
    for (WORD i = 0; i < table.GetCount(); ++i)
        sizes.push_back(table.Size(i));
    return sizes;
}

using V = std::vector<double>;

TEST_F(TableEditorTest, PoreSizeGridKeepsTheTableFalling)
{
    CFixedPoreTable& table = m_Pores;
    // Sizes typed in Å.
    CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), 1);
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    // The grid works on the table behind this pointer, not on a copy of its own, which is why the
    // test can check each edit in the table itself.
    auto* pEditor = new BJHPoreTableEditor(IDD_FIXED_PORE_TABLE, pFrame, &table, 6720, false);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    EXPECT_EQ(pEditor->GetTitle(), CStr(u"Fixed Pore Sizes - Fixed Pore Sizes"));
    CFPTable* pGrid = pEditor->GetGrid();
    ASSERT_NE(pGrid, nullptr);
    EXPECT_EQ(pGrid->GetDataRowCount(), 2);

    bool bShowError = true;
    // The row below holds 5, so 5 in the first row would make two equal sizes, and the sizes must
    // fall strictly from row to row. ValidateCell only judges the text; the accepted 12 reaches
    // the table through StoreCell.
    EXPECT_FALSE(pGrid->ValidateCell(0, 0, CStr(u"5"), bShowError));
    EXPECT_TRUE(pGrid->ValidateCell(0, 0, CStr(u"12"), bShowError));
    pGrid->StoreCell(0, 0, CStr(u"12"));
    EXPECT_EQ(Sizes(table), V({12, 5}));

    // A row inserted between two others gets their mean: (12 + 5) / 2 = 8.5.
    ASSERT_TRUE(pGrid->InsertRow(1));
    EXPECT_EQ(Sizes(table), V({12, 8.5, 5}));
    // An appended row repeats the last step downwards: from 8.5 to 5 is -3.5, so the new size is 5
    // - 3.5 = 1.5.
    ASSERT_TRUE(pGrid->AppendRow());
    EXPECT_EQ(Sizes(table), V({12, 8.5, 5, 1.5}));
    EXPECT_EQ(pGrid->GetDataRowCount(), 4);
    // Searches for the number inside the cell text, so only the two decimals matter and not what
    // may stand around them.
    EXPECT_EQ(pGrid->GetCellText(3, 0).ToUtf8().find("1.50") != std::string::npos, true)
        << pGrid->GetCellText(3, 0).ToUtf8();
    ASSERT_TRUE(pGrid->DeleteRow(1));
    EXPECT_EQ(Sizes(table), V({12, 5, 1.5}));
    EXPECT_EQ(pGrid->GetDataRowCount(), 3);
    SaveShot(pFrame, "BJHPoreTableEditor.png");
    // Clearing keeps the first two rows, here 12 and 5, because the table may not fall below two.
    // For the same reason DeleteRow refuses just below and leaves the count alone.
    pGrid->DeleteAllRows();
    EXPECT_EQ(Sizes(table), V({12, 5}));
    EXPECT_EQ(pGrid->GetDataRowCount(), 2);
    EXPECT_FALSE(pGrid->DeleteRow(0));
    EXPECT_EQ(pGrid->GetDataRowCount(), 2);
}

TEST_F(TableEditorTest, PoreSizeGridPadsAShortTable)
{
    CFixedPoreTable& table = m_Pores;
    table.RemoveAll();
    table.Append(CFixedPoreData(40));
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    // Opening the editor already changes the caller's table: one row is too few, so a second is
    // added with half the size, 40 / 2 = 20. This happens even though the last argument makes the
    // grid read-only.
    auto* pEditor = new BJHPoreTableEditor(IDD_FIXED_PORE_TABLE, pFrame, &table, 6720, true);
    platform::PumpMessages();
    EXPECT_EQ(Sizes(table), V({40, 20}));
    EXPECT_EQ(pEditor->GetGrid()->GetDataRowCount(), 2);
    EXPECT_TRUE(pEditor->GetGrid()->IsReadOnly());
}

TEST_F(TableEditorTest, HalseyFieldsKeepTheirLimitsAndTellTheParentOnce)
{
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    pedtest::SParent parent;
    auto* pEditor = new HalseyEditor(pFrame, &m_Halsey, &parent);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    ASSERT_EQ(pEditor->GetFields().size(), 3u);
    // The numerator C0 (11261) and the exponent C2 (11262).
    EXPECT_TRUE(Takes(pEditor, 11261, u"-0.01"));
    // The lower limit -100 belongs to the range, while 0 does not: the numerator has to stay
    // negative. For the exponent the upper limit 1 is included and 1.01 is already refused.
    EXPECT_TRUE(Takes(pEditor, 11261, u"-100"));
    EXPECT_FALSE(Takes(pEditor, 11261, u"0"));
    EXPECT_FALSE(Takes(pEditor, 11261, u"-100.5"));
    EXPECT_TRUE(Takes(pEditor, 11262, u"1"));
    EXPECT_FALSE(Takes(pEditor, 11262, u"1.01"));

    // The checks above left refused texts in both fields. Valid ones are typed again so that the
    // commit below starts from fields that all pass.
    ASSERT_TRUE(Takes(pEditor, 11262, u"0.333"));
    ASSERT_TRUE(Takes(pEditor, 11261, u"-4.5"));
    // Counted after the typing, so that the difference shows the notifications of the commit
    // alone.
    const int nBefore = parent.nChanges;
    FieldOf(pEditor, 11261)->CommitFromText();
    EXPECT_EQ(parent.nChanges, nBefore + 1);
    EXPECT_DOUBLE_EQ(*m_Halsey.Coefficient(0), -4.5);
    SaveShot(pFrame, "HalseyEditor.png");
}

TEST_F(TableEditorTest, EquationCaptionsFollowTheRelativePressureUnit)
{
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new HalseyEditor(pFrame, &m_Halsey, nullptr);
    platform::PumpMessages();
    // Reads the window text anew on each call, so the same lambda serves before and after a change
    // of unit.
    auto caption = [&] { return pEditor->GetCaptions().at(0)->GetWindowText(); };
    CBaseUnits& units = CBaseUnits::Instance();
    // Builds the caption from the format string and the label of the unit active at the time of
    // the call. It therefore moves with the unit, as the caption should.
    auto expected = [&] {
        const CStr unit = units.GetUnitLabel(CUnitList(GasRelativePressure_T::Instance()), 1);
        return FormatToStr(MakeFormatFromId(8060) % unit).ToU16String();
    };
    EXPECT_EQ(caption(), expected());
    const std::u16string before = caption();
    const short old = units.GetActiveUnit(GasRelativePressure_T::Instance());
    // Picks a unit that surely differs from the current one: 38 becomes 39, and anything else
    // becomes 38. The caption is read right afterwards without pumping messages, so it has to be
    // updated within this call.
    units.SetActiveUnit(GasRelativePressure_T::Instance(), old == 38 ? 39 : 38);
    EXPECT_EQ(caption(), expected());
    EXPECT_NE(caption(), before);
    // The active unit belongs to a shared instance and would otherwise carry over into later
    // tests. The way back also shows that the caption follows in both directions.
    units.SetActiveUnit(GasRelativePressure_T::Instance(), old);
    EXPECT_EQ(caption(), before);
}

TEST_F(TableEditorTest, OtherEquationEditorsLimitsAndFormats)
{
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pBroekhoff = new BroekhoffEditor(pFrame, &m_Broekhoff, nullptr);
    platform::PumpMessages();
    // The upper limit of this field lies at or above 0.0001 and below 0.001.
    EXPECT_TRUE(Takes(pBroekhoff, 102, u"0.0001"));
    EXPECT_FALSE(Takes(pBroekhoff, 102, u"0.001"));
    CContainer* pSecond = NewFrame();
    ASSERT_NE(pSecond, nullptr);
    auto* pKjs = new KrukJaroniecSayariEditor(pSecond, &m_Kjs, nullptr);
    platform::PumpMessages();
    // Takes the text as displayed, not the stored number, because the point here is that enough
    // decimals are shown. The failure message prints the stored coefficient next to it.
    const std::u16string shown = pKjs->GetDlgItem(11272)->GetWindowText();
    EXPECT_NE(shown.find(u"0.03071"), std::u16string::npos) << "[" << CStr(shown).ToUtf8() << "] " << *m_Kjs.Coefficient(1);
}

TEST_F(TableEditorTest, ThicknessCurveGridImportAndExport)
{
    CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), 1);   // Å
    // Recording has to begin before the imports below, whose error posts are looked up in it.
    auto pLog = RecordLog();
    m_Curve.RemoveAllPoints();
    m_Curve.AddPoint(CZVPoint(0.1, 3.0));
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    pedtest::SParent parent;
    auto* pEditor = new CTCurveFileEditor(pFrame, &m_Curve, &parent);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    CTCurveTable* pTable = pEditor->GetTable();
    ASSERT_EQ(pTable->GetDataRowCount(), 1);
    SaveShot(pFrame, "ThicknessCurveEditor.png");

    // The new first row lies halfway between the lower limits and the old first point:
    // (0.000000001 + 0.1) / 2 = 0.0500000005 for the pressure and (0.001 + 3.0) / 2 = 1.5005 for
    // the thickness.
    ASSERT_TRUE(pTable->InsertRow(0));
    EXPECT_DOUBLE_EQ(m_Curve.GetPoint(0).x, 0.0500000005);
    EXPECT_DOUBLE_EQ(m_Curve.GetPoint(0).y, 1.5005);
    EXPECT_EQ(parent.nChanges, 1);
    ASSERT_TRUE(pTable->AppendRow());
    // Appending repeats the last pressure step: 0.1 + (0.1 - 0.0500000005) = 0.1499999995.
    EXPECT_DOUBLE_EQ(m_Curve.GetPoint(2).x, 0.1499999995);
    EXPECT_EQ(pTable->GetDataRowCount(), 3);
    bool bShowError = true;
    EXPECT_TRUE(pTable->ValidateCell(2, 0, CStr(u"1"), bShowError));
    EXPECT_FALSE(pTable->ValidateCell(2, 1, CStr(u"100"), bShowError));
    pTable->StoreCell(2, 1, CStr(u"4.5"));
    EXPECT_DOUBLE_EQ(m_Curve.GetPoint(2).y, 4.5);

    const std::string folder = halden::test::FreshFolder().string();
    const std::string out = folder + "/curve.THK";
    ASSERT_TRUE(pTable->ExportPath(CStr::FromUtf8(out)));
    std::string bytes;
    ASSERT_EQ(platform::ReadWholeFile(out, bytes), 0);
    // The export writes pressures with nine decimals and thicknesses with four, separated by a
    // tab, with CR LF after each row. The tenth decimal of the pressures is lost, so 0.1499999995
    // becomes 0.150000000.
    EXPECT_EQ(bytes, "0.050000001\t1.5005\r\n0.100000000\t3.0000\r\n0.150000000\t4.5000\r\n");
    // The grid still shows every row after the edits and the export.
    platform::PumpMessages();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_FALSE(pTable->GetCellText(r, c).IsEmpty()) << r << "," << c;
    SaveShot(pFrame, "ThicknessCurveEditorEdited.png");

    // Unlike the pore grid, the curve keeps a single row as its minimum, and that row cannot be
    // deleted.
    pTable->DeleteAllRows();
    EXPECT_EQ(pTable->GetDataRowCount(), 1);
    EXPECT_FALSE(pTable->DeleteRow(0));

    // A long path: the name is compacted, the title is the path.
    const std::string deep = folder + "/a-rather-long-folder-name-for-curves/and-another-level";
    std::filesystem::create_directories(deep);
    const std::string longPath = deep + "/reference curve.THK";
    // Clearing the grid did not touch the exported file, so the copy still has three rows. The
    // import has to bring the grid back from one row to three.
    std::filesystem::copy_file(out, longPath);
    ASSERT_TRUE(pTable->ImportPath(CStr::FromUtf8(longPath)));
    EXPECT_EQ(pTable->GetDataRowCount(), 3);
    EXPECT_EQ(pEditor->GetTitle().ToUtf8(), longPath);
    EXPECT_LE(m_Curve.GetName().GetLength(), 54);
    EXPECT_EQ(m_Curve.GetName(), CFileSpec(CStr::FromUtf8(longPath)).GetCompactPath(54));
    EXPECT_EQ(pTable->GetCellText(2, 1).ToUtf8().find("4.5000") != std::string::npos, true);

    // A file that cannot be read and an unsorted file change nothing.
    const std::string missing = folder + "/missing.THK";
    EXPECT_FALSE(pTable->ImportPath(CStr::FromUtf8(missing)));
    EXPECT_TRUE(PostedWithPath(*pLog, 7003, missing));
    const std::string unsorted = folder + "/unsorted.THK";
    ASSERT_EQ(platform::WriteFileAtomically(unsorted, "0.3\t5\r\n0.2\t4\r\n"), 0);
    EXPECT_FALSE(pTable->ImportPath(CStr::FromUtf8(unsorted)));
    EXPECT_TRUE(PostedWithPath(*pLog, 7005, unsorted));
    // Still the three points of the last good import. The unsorted file is refused for its second
    // row, where the pressure falls from 0.3 to 0.2, and its first row must not reach the curve
    // either.
    EXPECT_EQ(m_Curve.GetPointCount(), 3);
    EXPECT_EQ(pTable->GetDataRowCount(), 3);

    // The export button: a cancelled chooser writes no file and answers 0;
    // a chosen name gets the curve.
    const std::string chosen = folder + "/chosen.THK";
    // The answer has to be set up before ExportFile is called, as the dialog opens inside that
    // call.
    platform::test::OnNextFileDialog([](CShellFileDialog& d) { d.PressCancel(); });
    EXPECT_EQ(pTable->ExportFile(nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(chosen));
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
        d.SetFileName(CStr::FromUtf8(chosen).ToU16String());
        EXPECT_TRUE(d.PressOk());
    });
    EXPECT_EQ(pTable->ExportFile(nullptr), 1);
    std::string written;
    ASSERT_EQ(platform::ReadWholeFile(chosen, written), 0);
    // The curve now comes from the imported file, whose values were already rounded, so a second
    // export gives the same bytes.
    EXPECT_EQ(written, bytes);
    GetLogger()->Detach();
}

// The report file's holder: answers the editors' state question with a word.
class CStateHolder : public CBaseZVI {
public:
    CStateHolder(Hub* pHub, const CStr& path, WORD wState) : CBaseZVI(pHub), m_wState(wState)
    {
        // Registers the holder for the path in the constructor, so it can answer as soon as an
        // editor asks about that file.
        pHub->SendRequest(this, 0, path, Hub::ACCESS_HOLD);
    }
    void OnFileEvent(const SEventSourceKey& /*key*/, CBaseRequest& /*request*/) override {}
    // Answers code requests alone and declares itself not concerned with others, so they are
    // neither agreed to nor counted.
    int RespondToRequest(const SEventSourceKey& /*key*/, CBaseRequest& request) override
    {
        auto* pCodes = dynamic_cast<CodeRequest*>(&request);
        if (!pCodes)
            return ANSWER_NOT_CONCERNED;
        ++nAsked;
        pCodes->SetCodes(m_wState, 0, nullptr);
        return ANSWER_AGREE;
    }
    int nAsked = 0;

private:
    WORD m_wState;
};

TEST_F(TableEditorTest, ThicknessCurveEditorTakesTheFileStateOnOpen)
{
    ASSERT_EQ(SystemLogIsEnabled(), 0); // restricted: state bit 2 closes the fields
    SetOptionKey(kOptionKeySecuredMode);
    // The test writes no file at this path. It only has to be the same for the holder and the
    // editor, so that the question finds its answer.
    const CFileSpec spec(CStr::FromUtf8((halden::test::FreshFolder() / "report.SMP").string()));
    // State 0 must leave the five controls enabled, and state 2 must disable them.
    for (WORD wState : {WORD(0), WORD(2)}) {
        Hub hub;
        CStateHolder holder(&hub, spec.GetPath(), wState);
        CContainer* pFrame = NewFrame();
        ASSERT_NE(pFrame, nullptr);
        auto* pEditor = new CTCurveFileEditor(pFrame, &m_Curve, nullptr, &hub, &spec);
        platform::PumpMessages();
        // The holder stands before the editor is created, because the state is asked for on
        // opening, and exactly once.
        EXPECT_EQ(holder.nAsked, 1) << wState;
        for (int id : {2162, 2160, 101, 102, 103})
            EXPECT_EQ(pEditor->GetDlgItem(id)->IsWindowEnabled() != FALSE, wState == 0) << wState << " " << id;
        // The editor was given the address of this round's hub, which ends with the loop body. The
        // frame therefore has to go here and cannot wait for TearDown.
        pFrame->DestroyWindow();
        platform::PumpMessages();
    }
    // The option key is set outside the fixture's members, so it is cleared by hand to keep it
    // from later tests.
    ClearOptionKey(kOptionKeySecuredMode);
}

} // namespace
