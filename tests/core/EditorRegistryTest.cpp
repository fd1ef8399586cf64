// The editor registry: one row per record class (data id) or report kind
// (code), holding the class's own table of entry points; an editor
// library's rows enter together and the registry's one seam counts as
// installed only once every loaded library's rows are in.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/EditorRegistry.h"
#include "core/Seams.h"

namespace {

struct SRecordHooks {
    int (*pEdit)(int) = nullptr;
};
struct SReportHooks {
    int (*pEdit)(int) = nullptr;
    int (*pInteractive)(int) = nullptr;
};

int Twice(int n) { return 2 * n; }
int Thrice(int n) { return 3 * n; }

bool EditorsSeamInstalled()
{
    for (const SSeamState& seam : ListSeams())
        if (seam.name == "Editors")
            return seam.bInstalled;
    ADD_FAILURE() << "the registry's seam is not declared";
    return false;
}

bool IsLeftOut(const std::string& library)
{
    const auto left = EditorRowsLeftOut();
    return std::find(left.begin(), left.end(), library) != left.end();
}

class EditorRegistryTest : public ::testing::Test {
protected:
    void TearDown() override { ClearEditorRows(); }
};

TEST_F(EditorRegistryTest, ARowIsFoundByItsKeyWithItsOwnTable)
{
    SetEditorRow(RecordEditorRow(300, SRecordHooks{&Twice}));
    SetEditorRow(ReportKindEditorRow(300, SReportHooks{&Thrice, &Twice}));

    // A data id and a report code of the same number are different keys.
    EXPECT_EQ(GetEditors<SRecordHooks>(RecordEditors(300)).pEdit, &Twice);
    EXPECT_EQ(GetEditors<SReportHooks>(ReportKindEditors(300)).pEdit, &Thrice);
    EXPECT_EQ(GetEditors<SReportHooks>(ReportKindEditors(300)).pInteractive, &Twice);

    const struct {
        const char* what;
        SEditorKey key;
    } kMissing[] = {
        {"another data id", RecordEditors(301)},
        {"another code", ReportKindEditors(102)},
    };
    for (const auto& c : kMissing) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetEditors<SRecordHooks>(c.key).pEdit, nullptr);
        EXPECT_FALSE(FindEditorRow(c.key).has_value());
    }
    // Asked for another class's table, the row answers with no editors.
    EXPECT_EQ(GetEditors<SReportHooks>(RecordEditors(300)).pEdit, nullptr);
}

TEST_F(EditorRegistryTest, ARowIsReplacedAndRemoved)
{
    SetEditorRow(RecordEditorRow(725, SRecordHooks{&Twice}));
    SetEditorRow(RecordEditorRow(725, SRecordHooks{&Thrice}));
    EXPECT_EQ(GetEditors<SRecordHooks>(RecordEditors(725)).pEdit, &Thrice);

    RemoveEditorRow(RecordEditors(725));
    EXPECT_EQ(GetEditors<SRecordHooks>(RecordEditors(725)).pEdit, nullptr);

    // A row without a table removes the key's row too.
    SetEditorRow(RecordEditorRow(725, SRecordHooks{&Twice}));
    SetEditorRow({RecordEditors(725), {}});
    EXPECT_FALSE(FindEditorRow(RecordEditors(725)).has_value());
}

TEST_F(EditorRegistryTest, ALibrarysRowsEnterTogetherAndTheSeamWaitsForThem)
{
    // The program's libraries are not loaded here: only the tables below.
    ASSERT_TRUE(EditorRowsLeftOut().empty());
    ASSERT_TRUE(EditorsSeamInstalled());
    {
        const CEditorRows rows("tests/editors",
                               {RecordEditorRow(1021, SRecordHooks{&Twice}),
                                ReportKindEditorRow(106, SReportHooks{&Thrice, nullptr}),
                                ReportKindEditorRow(107, SReportHooks{&Thrice, nullptr})});
        const CEditorRows other("tests/other", {ReportKindEditorRow(108, SReportHooks{&Twice, &Twice})});
        EXPECT_FALSE(rows.IsInstalled());
        EXPECT_EQ(EditorRowsLeftOut(), (std::vector<std::string>{"tests/editors", "tests/other"}));
        EXPECT_FALSE(EditorsSeamInstalled());

        rows.Install();
        EXPECT_TRUE(rows.IsInstalled());
        EXPECT_EQ(GetEditors<SRecordHooks>(RecordEditors(1021)).pEdit, &Twice);
        EXPECT_EQ(GetEditors<SReportHooks>(ReportKindEditors(107)).pEdit, &Thrice);
        EXPECT_EQ(EditorRowsLeftOut(), std::vector<std::string>{"tests/other"});
        EXPECT_FALSE(EditorsSeamInstalled());

        other.Install();
        EXPECT_TRUE(EditorRowsLeftOut().empty());
        EXPECT_TRUE(EditorsSeamInstalled());

        // A row another table (or a test) replaced is no longer this
        // table's: the library counts as left out again.
        SetEditorRow(ReportKindEditorRow(106, SReportHooks{&Twice, nullptr}));
        EXPECT_FALSE(rows.IsInstalled());
        EXPECT_TRUE(IsLeftOut("tests/editors"));
        rows.Install();
        EXPECT_TRUE(rows.IsInstalled());

        other.Remove();
        EXPECT_EQ(GetEditors<SReportHooks>(ReportKindEditors(108)).pEdit, nullptr);
        EXPECT_TRUE(IsLeftOut("tests/other"));
        EXPECT_FALSE(IsLeftOut("tests/editors"));
    }
    // Tables that end (a library unloaded) take their rows and their
    // registration with them.
    EXPECT_FALSE(FindEditorRow(RecordEditors(1021)).has_value());
    EXPECT_TRUE(EditorRowsLeftOut().empty());
    EXPECT_TRUE(EditorsSeamInstalled());
}

TEST_F(EditorRegistryTest, ALibraryWithSeveralTablesIsNamedOnce)
{
    const CEditorRows first("tests/surface", {ReportKindEditorRow(103, SReportHooks{&Twice, nullptr})});
    const CEditorRows second("tests/surface", {ReportKindEditorRow(113, SReportHooks{&Thrice, nullptr})});
    EXPECT_EQ(EditorRowsLeftOut(), std::vector<std::string>{"tests/surface"});
    first.Install();
    EXPECT_EQ(EditorRowsLeftOut(), std::vector<std::string>{"tests/surface"});
    second.Install();
    EXPECT_TRUE(EditorRowsLeftOut().empty());
}

} // namespace
