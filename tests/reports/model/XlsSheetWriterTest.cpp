// The worksheet writer: origin and largest row and column, cells past the
// sheet's edge counted instead of wrapped onto other cells, the save on
// destruction and a workbook that cannot be written.
#include "reports/model/XlsSheetWriter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ModelTestUtil.h"
#include "support/TestSupport.h"

using namespace modeltest;
namespace fs = std::filesystem;

namespace {

std::u16string TextAt(const CXlsSheetWriter& w, unsigned row, unsigned col)
{
    const auto* cell = w.GetWorkbook().FindCell(row, col);
    if (!cell || !cell->isText)
        return u"<none>";
    return w.GetWorkbook().GetString(cell->stringIndex);
}

} // namespace

TEST(XlsSheetWriter, OriginMovesEveryCell)
{
    CXlsSheetWriter w{CStr()};
    w.SetOrigin(0, 4);
    w.WriteText(2, 3, CStr(u"BET"));
    EXPECT_EQ(TextAt(w, 2, 7), u"BET");
    EXPECT_EQ(w.GetMaxColumn(), 7);
    EXPECT_EQ(w.GetMaxRow(), 2);
    // A new origin replaces the old one instead of adding to it: (5, 0) lands at (15, 1), not (15,
    // 5). The largest column stays 7, since 1 is below it.
    w.SetOrigin(10, 1);
    w.WriteNumber(5, 0, 2.5);
    const auto* cell = w.GetWorkbook().FindCell(15, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->isText);
    EXPECT_EQ(cell->number, 2.5);
    EXPECT_EQ(w.GetMaxRow(), 15);
    EXPECT_EQ(w.GetMaxColumn(), 7);
    EXPECT_EQ(w.GetSkippedCells(), 0u);
    ASSERT_EQ(w.GetWorkbook().GetCells().size(), 2u);
    EXPECT_EQ(w.GetWorkbook().GetCells()[1].row, 15);
}

TEST(XlsSheetWriter, CellsPastTheSheetAreCountedNotWrapped)
{
    CXlsSheetWriter w{CStr()};
    w.WriteText(0, 0, CStr(u"kept"));
    w.WriteNumber(0, 1, 1.0);
    w.SetOrigin(65535, 255);
    w.WriteNumber(0, 0, 7.0);     // the last cell of the sheet
    w.WriteText(1, 0, CStr(u"x")); // row 65,536 would wrap to 0
    w.WriteNumber(0, 1, 3.0);     // column 256 would wrap to 0
    // The sums are row 131070 and column 65790. Added in 16 bits the row would come out as 65534,
    // inside the sheet, so the check needs a wider type.
    w.WriteNumber(65535, 65535, 3.0);
    // The position is valid, but a NaN is skipped and counted as well, and the 7.0 already there
    // stays.
    w.WriteNumber(0, 0, std::nan(""));
    EXPECT_EQ(w.GetSkippedCells(), 4u);
    EXPECT_EQ(TextAt(w, 0, 0), u"kept");
    const auto* one = w.GetWorkbook().FindCell(0, 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->number, 1.0);
    EXPECT_EQ(w.GetWorkbook().FindCell(65535, 255)->number, 7.0);
    EXPECT_EQ(w.GetMaxRow(), 65535);
    EXPECT_EQ(w.GetMaxColumn(), 255);
}

TEST(XlsSheetWriter, SavesWhenItGoes)
{
    const fs::path file = halden::test::FreshFolder() / "report.xls";
    {
        CXlsSheetWriter w(CStr::FromUtf8(file.string()));
        w.WriteText(0, 0, CStr(u"Isotherm"));
        w.WriteNumber(1, 0, 0.05);
        EXPECT_FALSE(fs::exists(file));
    }
    const std::string bytes = halden::test::ReadFileText(file);
    // An .xls workbook is stored as an OLE compound file, which opens with these eight bytes and
    // is made of whole sectors, hence the multiple of 512.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    EXPECT_EQ(bytes.size() % 512, 0u);
}

TEST(XlsSheetWriter, UnwritableWorkbookIsPostedWithItsPathAndTheOldFileStays)
{
    const fs::path folder = halden::test::FreshFolder();
    halden::test::WriteFileText(folder / "old.xls", "old");
    // The folder part of this path is an ordinary file, so creating anything below it fails for
    // every user, whatever the permissions.
    const std::string target = (folder / "old.xls" / "report.xls").string();
    CPosted posted;
    {
        CXlsSheetWriter w(CStr::FromUtf8(target));
        w.WriteNumber(0, 0, 1.0);
        EXPECT_NE(w.Save(), 0);
        // A failed save is not tried again, neither here nor in the destructor, so exactly one
        // message is posted.
        EXPECT_EQ(w.Save(), 0) << "saved once only";
    }
    const auto texts = posted.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(target), std::string::npos) << texts[0];
    EXPECT_EQ(halden::test::ReadFileText(folder / "old.xls"), "old");
}
