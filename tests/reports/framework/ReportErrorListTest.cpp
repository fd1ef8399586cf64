// The error list of a report type: storing, switching off, the fixed
// messages and the rows of the error page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/framework/ReportErrorList.h"

namespace {

// Converts the rows to std::string so that a whole page can be compared at once and a mismatch
// prints readable text.
std::vector<std::string> Rows(const CReportErrorList& list)
{
    std::vector<std::string> rows;
    for (const CStr& row : list.GetPageRows())
        rows.push_back(row.ToUtf8());
    return rows;
}

} // namespace

TEST(ReportErrorList, PageRowsFollowTheList)
{
    CReportErrorList list;
    EXPECT_FALSE(list.ErrorsAdded());
    // A page without messages still has one row. This wording belongs to a list that has never
    // stored anything.
    EXPECT_EQ(Rows(list), std::vector<std::string>{"No calculation of this report has recorded a message."});

    EXPECT_EQ(list.AddError(CStr(u"2001- first")), 1);
    // The argument is the class name that ends message 1001.
    EXPECT_EQ(list.ReportNoData(CStr(u"CBETReportType")), 1);
    EXPECT_EQ(list.ReportOutOfMemory(), 1);
    EXPECT_TRUE(list.ErrorsAdded());
    EXPECT_EQ(list.GetLastError().ToUtf8(), "1002-  INTERNAL: Memory Exhausted Generating This Report");
    EXPECT_EQ(Rows(list), (std::vector<std::string>{
                              "2001- first",
                              "1001-  INTERNAL ERROR: No sample data items passed to class CBETReportType",
                              "1002-  INTERNAL: Memory Exhausted Generating This Report",
                          }));

    // A new calculation starts with an empty list: its page names no stale
    // messages.
    list.Clear();
    // ErrorsAdded survives Clear, and the standing row changes with it: the page can tell "nothing
    // recorded yet" from "the last calculation was silent".
    EXPECT_TRUE(list.ErrorsAdded());
    EXPECT_EQ(Rows(list), std::vector<std::string>{"The last calculation of this report recorded no message."});
    list.AddError(CStr(u"2002- second"));
    EXPECT_EQ(Rows(list), std::vector<std::string>{"2002- second"});
}

TEST(ReportErrorList, ReportingOffStoresNothing)
{
    CReportErrorList list;
    list.SetErrorReporting(false);
    EXPECT_FALSE(list.IsErrorReporting());
    // With reporting off, all four ways of adding return 0 and drop the message.
    EXPECT_EQ(list.AddError(CStr(u"x")), 0);
    EXPECT_EQ(list.AddErrorRes(6251), 0);
    EXPECT_EQ(list.ReportNoData(CStr(u"K")), 0);
    EXPECT_EQ(list.ReportOutOfMemory(), 0);
    EXPECT_FALSE(list.ErrorsAdded());
    EXPECT_TRUE(list.GetErrors().empty());
    // Dropped messages do not count as added, so the row for an untouched list remains.
    EXPECT_EQ(Rows(list), std::vector<std::string>{"No calculation of this report has recorded a message."});

    list.SetErrorReporting(true);
    // Id 6251 is looked up as a string resource, giving "BET Reports". Switching reporting on
    // again does not bring back the messages dropped before.
    EXPECT_EQ(list.AddErrorRes(6251), 1);
    EXPECT_EQ(Rows(list), std::vector<std::string>{"BET Reports"});
}
