// Process-control records: the variables with their titles and comparisons,
// the variable list in the data file, the values each sample keeps with
// their dirty test and recomputation, and the sample list with its x values
// and order.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>

#include "core/BinaryIO.h"
#include "spc/SPCData.h"
#include "spc/SPCRecalculate.h"
#include "spc/SPCSampleList.h"
#include "spc/SPCTestUtil.h"
#include "spc/SPCVarList.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using halden::test::HexBytes;

namespace {

using spctest::Spec;
using spctest::Written;

// Comparing hex text keeps a mismatch between binary records readable in the failure message.
std::string Hex(const std::string& bytes) { return HexBytes(bytes); }

// Loads the expected text from the string table, so the title tests check which string is chosen
// and not its wording.
CStr Res(UINT id)
{
    CStr text;
    text.LoadResString(id);
    return text;
}

// Gives a test a file manager and an empty folder of its own. Tests that stay in memory do without
// it and pass a null manager.
class SPCFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
        m_Folder = halden::test::FreshFolder();
    }
    void TearDown() override { m_pManager.reset(); }

    std::unique_ptr<CFileManager> m_pManager;
    fs::path m_Folder;
};

// The empty variable alone: the list's version, the table's version, one
// slot, its flag 0 and an all-zero variable.
const std::string kEmptyListRecord = std::string("\x01\x01\x01\x00\x00\x00\x00\x00", 8) + std::string(16, '\0');

TEST(SPCVariableTest, TitleStringIdsFollowTheCatalogue)
{
    // The four title forms lie in consecutive blocks of 43 strings, one for each id from 100 to
    // 142. Id 108 has 9608 as column title, 9651 in the list box, 9694 as heading and 9737 on a
    // graph.
    for (short id = 100; id <= 142; ++id) {
        EXPECT_EQ(GetSPCTitleStringId(id, ESPCTitle::Column, false), static_cast<UINT>(id + 9500));
        EXPECT_EQ(GetSPCTitleStringId(id, ESPCTitle::ListBox, false), static_cast<UINT>(id + 9543));
        EXPECT_EQ(GetSPCTitleStringId(id, ESPCTitle::Heading, false), static_cast<UINT>(id + 9586));
        EXPECT_EQ(GetSPCTitleStringId(id, ESPCTitle::Graph, false), static_cast<UINT>(id + 9629));
    }
    struct Case { short id; ESPCTitle kind; bool cap; UINT expected; };
    // These are the cases around the plain formula. The capability flag moves 134 and 135 to other
    // strings (135 in the list box goes from 9678 to 9775) but leaves 108 at 9608. Ids from 146 on
    // have strings outside the four blocks. A result of 0 means no string: 143 takes its title
    // from the user parameter source, and 0 and 157 are outside the catalogue.
    const Case cases[] = {
        {135, ESPCTitle::ListBox, false, 9678}, {135, ESPCTitle::ListBox, true, 9775},
        {134, ESPCTitle::Column, true, 9782},   {135, ESPCTitle::Graph, true, 9779},
        {146, ESPCTitle::Column, false, 23796}, {146, ESPCTitle::ListBox, false, 9793},
        {152, ESPCTitle::Graph, false, 10222},  {156, ESPCTitle::Heading, false, 10237},
        {143, ESPCTitle::Column, false, 0},     {157, ESPCTitle::Column, false, 0},
        {0, ESPCTitle::Column, false, 0},       {108, ESPCTitle::Column, true, 9608},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSPCTitleStringId(c.id, c.kind, c.cap), c.expected) << c.id;
}

TEST(SPCVariableTest, UserParameterAndPoreTitles)
{
    // The sources are static and so shared by all variables in the process, which is why the test
    // clears them again before it ends. Id 143 asks for index 0 and gets the name; id 144 gets the
    // empty text and so has an empty title.
    CRirOveSPCVariable::SetUserParameterNameSource([](int index) {
        return index == 0 ? CStr::FromUtf8("Lot number") : CStr();
    });
    CRirOveSPCVariable::SetPoreLabelSource([] { return CStr::FromUtf8("Diameter"); });
    EXPECT_EQ(CRirOveSPCVariable(143).ColumnTitle().ToUtf8(), "Lot number");
    EXPECT_EQ(CRirOveSPCVariable(143).GraphTitle().ToUtf8(), "Lot number");
    EXPECT_TRUE(CRirOveSPCVariable(144).ColumnTitle().IsEmpty());
    // The pore-width titles take the label in lower case as their first
    // argument and the unit text as their second; the others the unit text.
    CRirOveSPCVariable::SetUnitTextSource([](short id) { return CStr::FromUtf8(id == 125 ? "nm" : "m²/g"); });
    EXPECT_EQ(CRirOveSPCVariable(125).ColumnTitle().ToUtf8(), "BJH Adsorption Average Pore diameter (4V/A) (nm)");
    EXPECT_EQ(CRirOveSPCVariable(108).GraphTitle().ToUtf8(), "BET Surface Area (m²/g)");
    // The list box form leaves the unit out even while a unit source is installed.
    EXPECT_EQ(CRirOveSPCVariable(108).ListBoxTitle().ToUtf8(), "BET Surface Area");
    // The capability is static as well. It is switched back to false so that later title lookups
    // find the usual string for 135.
    CRirOveSPCVariable::SetFreeSpaceCapability(true);
    EXPECT_EQ(CRirOveSPCVariable(135).ListBoxTitle(), Res(9775));
    CRirOveSPCVariable::SetFreeSpaceCapability(false);
    EXPECT_EQ(CRirOveSPCVariable(135).ListBoxTitle(), Res(9678));
    CRirOveSPCVariable::SetUnitTextSource(nullptr);
    EXPECT_TRUE(SPCTitleTakesPoreLabel(125));
    EXPECT_TRUE(SPCTitleTakesPoreLabel(154));
    EXPECT_FALSE(SPCTitleTakesPoreLabel(117));
    CRirOveSPCVariable::SetUserParameterNameSource(nullptr);
    CRirOveSPCVariable::SetPoreLabelSource(nullptr);
    // The empty variable shows the "none" text; an id outside the catalogue
    // nothing.
    EXPECT_EQ(CRirOveSPCVariable(0).ListBoxTitle(), Res(kSPCNoneStringId));
    EXPECT_EQ(CBaseSPCVariable(0).GraphTitle(), Res(kSPCNoneStringId));
    EXPECT_TRUE(CRirOveSPCVariable(157).ColumnTitle().IsEmpty());
}

TEST(SPCVariableTest, ComparesByIdAloneAndKeepsItsRecord)
{
    // The variables a and b differ in both parameters and still count as equal. Lookups follow the
    // same rule, so a list or a sample cannot tell apart two variables that share an id.
    const CRirOveSPCVariable a(108, 760.0, 0.0);
    const CRirOveSPCVariable b(108, 100.0, 5.0);
    const CRirOveSPCVariable c(109, 760.0, 0.0);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(a < c);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(c > a);
    EXPECT_TRUE(a != c);
    EXPECT_TRUE(a >= b);

    CRirOveSPCVariable v(135, 760.0, 0.0);
    // The record is the id in two bytes, low byte first, followed by the two parameters as doubles
    // of eight bytes: 2 + 8 + 8 = 18. Id 135 is 0x87, hence the leading 87 00.
    const std::string bytes = Written(v);
    ASSERT_EQ(bytes.size(), 18u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\x87\x00", 2));
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    CRirOveSPCVariable back;
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.GetId(), 135);
    EXPECT_EQ(back.GetFirstParameter(), 760.0);
    EXPECT_TRUE(back.IsValidId(156));
    EXPECT_FALSE(back.IsValidId(99));
    // The base class accepts an id that the derived class rejects, so the range check depends on
    // the type of the variable.
    EXPECT_TRUE(CBaseSPCVariable().IsValidId(99));
    // The id alone selects the value class, which carries the name, the default and the column
    // width used for that variable.
    EXPECT_STREQ(GetSPCValueClass(119).pszName, "DSPCGeneric6Dec");
    EXPECT_EQ(GetSPCValueClass(119).dDefault, 760.0);
    EXPECT_STREQ(GetSPCValueClass(132).pszName, "DSPCVolume4Dec");
    EXPECT_STREQ(GetSPCValueClass(127).pszName, "DSPCArea6Dec");
    EXPECT_STREQ(GetSPCValueClass(146).pszName, "DNanoparticleSize");
    EXPECT_EQ(GetSPCValueClass(0).nWidth, 5);
}

TEST_F(SPCFileTest, ListOfTheEmptyVariableAndItsFile)
{
    const fs::path path = m_Folder / "SPC_DATA.dat";
    {
        // The inner block destroys this list before the file is opened again, so the second list
        // cannot get its entries from the first.
        CRirOveSPCVarList list(m_pManager.get(), Spec(path));
        // A list whose file does not exist yet starts with the empty variable in slot 0. Real
        // variables therefore begin at slot 1.
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetItem(0)->GetId(), 0);
        EXPECT_EQ(list.GetItem(0)->ColumnTitle(), Res(kSPCNoneStringId));
        EXPECT_EQ(Hex(Written(list)), Hex(kEmptyListRecord));
        EXPECT_EQ(list.GetSize(), kEmptyListRecord.size());
        EXPECT_EQ(list.Find(0), 0);
        EXPECT_EQ(list.Find(108), -1);
        halden::test::OfferFuzzSeed("spc_var_list_empty", kEmptyListRecord);

        list.AddVariable(CRirOveSPCVariable(135, 760.0, 0.0));
        list.AddVariable(CRirOveSPCVariable(134, 760.0, 0.0));
        // New variables are appended and not sorted by id: 135 went into slot 1 and 134 into slot
        // 2.
        EXPECT_EQ(list.Find(134), 2);
        // With an empty file spec the list saves to the file it was constructed with, as the
        // existence check and the second list below confirm.
        ASSERT_TRUE(list.SaveToFile(CFileSpec()));
        halden::test::OfferFuzzSeed("spc_var_list_two", Written(list));
        // A copy is bound to no file and holds clones.
        std::unique_ptr<CBaseSPCVarList> copy = list.Copy();
        ASSERT_EQ(copy->GetCount(), 3);
        // The copy has variables of its own, so changing or destroying one list leaves the other's
        // entries alone.
        EXPECT_NE(copy->GetItem(1), list.GetItem(1));
        EXPECT_EQ(copy->GetItem(1)->GetId(), 135);
        EXPECT_TRUE(copy->GetFileSpec().IsEmpty());
    }
    ASSERT_TRUE(fs::exists(path));
    CRirOveSPCVarList again(m_pManager.get(), Spec(path));
    ASSERT_EQ(again.GetCount(), 3);
    EXPECT_EQ(again.GetItem(1)->GetId(), 135);
    EXPECT_EQ(again.GetItem(2)->GetId(), 134);
    // Clearing brings back the starting state, which is one empty variable and not zero entries.
    again.ClearList();
    EXPECT_EQ(again.GetCount(), 1);
}

TEST(SPCVarListTest, UnreadableRecordsGiveTheEmptyVariable)
{
    CRirOveSPCVarList list(nullptr);
    // The bytes are the list version, the table version, the slot count in two bytes with the low
    // byte first, and then for each slot a two-byte flag and its variable. The second record
    // announces two slots but ends after the first flag. The third announces 65535, so the count
    // has to be checked against the bytes that are there.
    const std::string cases[] = {
        std::string("\x02\x01\x01\x00\x00\x00", 6) + std::string(18, '\0'),   // newer list
        std::string("\x01\x01\x02\x00\x00\x00\x00\x00", 8),                    // short
        std::string("\x01\x01\xFF\xFF\x01\x00", 6),                            // count beyond the bytes
    };
    for (const std::string& bytes : cases) {
        // A real variable is added before each read. The single entry with id 0 afterwards then
        // shows that a failed read resets the list and does not leave the old contents in place.
        list.AddVariable(CRirOveSPCVariable(108));
        std::istringstream is(bytes, std::ios::in | std::ios::binary);
        EXPECT_FALSE(list.Read(is));
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetItem(0)->GetId(), 0);
    }
    // An empty slot reads as an empty slot.
    std::istringstream is(std::string("\x01\x01\x01\x00\x01\x00", 6), std::ios::in | std::ios::binary);
    ASSERT_TRUE(list.Read(is));
    ASSERT_EQ(list.GetCount(), 1);
    // A flag of 1 stands for a slot without a variable, and no variable bytes follow it. GetItem
    // then returns null, so callers have to test for it. Such a slot is not the empty variable
    // either, so a search for id 0 does not find it.
    EXPECT_EQ(list.GetItem(0), nullptr);
    EXPECT_EQ(list.Find(0), -1);
    // Without an installed chooser nothing is edited.
    EXPECT_FALSE(list.EditList(nullptr));
}

TEST(SPCDataTest, RecordWithOneValue)
{
    CBaseSPCData data(nullptr);
    data.AddItem(CRirOveSPCVariable(108, 760.0, 0.0), 123.5);
    const std::string bytes = Written(data);
    CRirOveSPCVariable variable(108, 760.0, 0.0);
    // The expected record is put together by hand so that a change of the stored form shows up
    // here. The variable is embedded in its own 18-byte form and the value comes last as a double.
    // The whole record is 1 + 18 + 5 + 18 + 3 + 8 + 8 = 61 bytes.
    std::string expected("\x01", 1);
    expected += std::string(18, '\0');
    expected += std::string("\x01\x01\x00\x00\x00", 5) + Written(variable);
    expected += std::string("\x01\x01\x00", 3) + std::string(8, '\0');
    std::ostringstream value(std::ios::out | std::ios::binary);
    NBinaryIO::WriteDouble(value, 123.5);
    expected += value.str();
    EXPECT_EQ(Hex(bytes), Hex(expected));
    EXPECT_EQ(data.GetSize(), bytes.size());
    halden::test::OfferFuzzSeed("spc_data_one", bytes);

    CBaseSPCData back(nullptr);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    ASSERT_TRUE(back.Read(is));
    double got = 0.0;
    // The value is found although both parameters differ from the stored ones, because only the id
    // is compared.
    ASSERT_TRUE(back.Lookup(CRirOveSPCVariable(108, 1.0, 2.0), got));
    EXPECT_EQ(got, 123.5);
    EXPECT_FALSE(back.Lookup(CRirOveSPCVariable(109), got));
    EXPECT_EQ(back.GetDate(), 0);
    // A short record leaves the defaults.
    std::istringstream shortStream(bytes.substr(0, bytes.size() - 3), std::ios::in | std::ios::binary);
    // Three bytes are cut from the closing double. The object still held the value from the
    // earlier good read, so the count of 0 shows that a failed read drops old values too.
    EXPECT_FALSE(back.Read(shortStream));
    EXPECT_EQ(back.GetCount(), 0);
}

TEST(SPCDataTest, DirtyTest)
{
    struct Case { const char* attribute; WORD count; bool force; bool dirty; };
    // A record is clean only if three things hold together: the attribute is exactly "Clean",
    // there is at least one value, and no recalculation is forced. The last case shows that the
    // comparison is case-sensitive.
    const Case cases[] = {
        {"", 1, false, true},      {"Dirty", 1, false, true}, {"Clean", 0, false, true},
        {"Clean", 2, false, false}, {"Clean", 2, true, true}, {"clean", 2, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSPCDataDirty(CStr::FromUtf8(c.attribute), c.count, c.force), c.dirty) << c.attribute;
}

// Results of a fixture sample: the ids it can give and their values.
struct FakeSample {
    // Status 2 lets a recalculation go ahead, while 8 makes it leave the record untouched.
    int status = 2;
    __time64_t end = 1700000000;
    std::map<short, double> values;
    std::vector<short> marked;
    int calculations = 0;
};
// The results object is made anew by a plain function that can carry no state, so the test sets
// its inputs and reads its counters through this global.
FakeSample g_Fake;

class FakeResults : public ISPCSampleResults {
public:
    int GetStatus() const override { return g_Fake.status; }
    __time64_t GetAnalysisEnd() const override { return g_Fake.end; }
    void Mark(short id) override { g_Fake.marked.push_back(id); }
    void Calculate() override { ++g_Fake.calculations; }
    // Returns false for an id without an entry and leaves value as it was. This is how the test
    // has a sample that cannot supply a requested variable.
    bool GetValue(short id, double& value) override
    {
        const auto it = g_Fake.values.find(id);
        if (it == g_Fake.values.end())
            return false;
        value = it->second;
        return true;
    }
};

std::unique_ptr<ISPCSampleResults> MakeFake(CFileManager*, const CFileSpec&) { return std::make_unique<FakeResults>(); }

TEST_F(SPCFileTest, RecalculationStoresOnlyWhatTheSampleGives)
{
    SetSPCSampleResultsMaker(&MakeFake);
    // Starts from fresh defaults, since the global keeps whatever was marked or set before.
    g_Fake = FakeSample();
    g_Fake.values = {{143, 1.5}, {145, 3.5}, {108, 250.0}};
    const fs::path path = m_Folder / "one.SMP";

    // The list also holds its initial empty variable, so five slots lead to four requests.
    CRirOveSPCVarList list(nullptr);
    for (short id : {143, 144, 145, 108})
        list.AddVariable(CRirOveSPCVariable(id, 760.0, 0.0));

    {
        CBaseSPCData data(m_pManager.get(), Spec(path));
        ASSERT_TRUE(data.IsValid());
        // Status 8 changes nothing.
        g_Fake.status = 8;
        // The last two arguments are force and store, in that order. Status 8 ends the call before
        // anything is marked or stored, so it returns false.
        EXPECT_FALSE(RecalculateSPCData(data, list, false, false));
        EXPECT_EQ(data.GetCount(), 0);
        g_Fake.status = 2;
        // Without storing: the values in memory only; still dirty.
        EXPECT_TRUE(RecalculateSPCData(data, list, false, false));
        // Four variables were asked for, but the sample has no value for 144. It is left out and
        // not stored as a zero.
        ASSERT_EQ(data.GetCount(), 3);
        double value = 0.0;
        EXPECT_FALSE(data.Lookup(CRirOveSPCVariable(144), value));
        EXPECT_TRUE(data.Lookup(CRirOveSPCVariable(145), value));
        EXPECT_EQ(value, 3.5);
        EXPECT_EQ(data.GetDate(), 1700000000);
        EXPECT_TRUE(data.IsDirty(false));
        // The ids appear once and in list order. The empty variable is not requested, and the call
        // with status 8 added nothing.
        EXPECT_EQ(g_Fake.marked, (std::vector<short>{143, 144, 145, 108}));
        // Storing makes it clean and writes the part in place.
        EXPECT_TRUE(RecalculateSPCData(data, list, false, true));
        EXPECT_FALSE(data.IsDirty(false));
        // The record is clean now, so an unforced call has nothing to do and returns false. With
        // force set, the next call recalculates all the same.
        EXPECT_FALSE(RecalculateSPCData(data, list, false, true));
        EXPECT_TRUE(RecalculateSPCData(data, list, true, false));
    }
    ASSERT_TRUE(fs::exists(path));
    CRirOveMakeSPCData maker;
    std::unique_ptr<CBaseSPCData> again;
    // Reads the record back from the sample file through a maker, which shows that the storing
    // call wrote both the three values and the clean mark.
    const WORD result = maker.Make(m_pManager.get(), Spec(path), again);
    ASSERT_TRUE(IsSPCResultSuccess(result));
    EXPECT_EQ(result, MakeSPCResultCode(5, 0));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetCount(), 3);
    EXPECT_FALSE(again->IsDirty(false));

    // Only the empty variable: the date, no values, dirty again.
    CRirOveSPCVarList empty(nullptr);
    // Force is needed because the record just read is clean. The date still comes from the
    // sample's results, and with no values left the record counts as dirty whatever its attribute
    // says.
    EXPECT_TRUE(RecalculateSPCData(*again, empty, true, false));
    EXPECT_EQ(again->GetCount(), 0);
    EXPECT_EQ(again->GetDate(), 1700000000);
    EXPECT_TRUE(again->IsDirty(false));
    // The results maker is set for the whole process, so it is removed before another test can
    // pick up the fake.
    SetSPCSampleResultsMaker(nullptr);
}

TEST(SPCMakerTest, TheFirstMakerIsTheProgramsAndTheBaseMakesNothing)
{
    CMakeSPCData::ResetRegistration();
    // Construction registers a maker only if none is registered yet, so the second one does not
    // displace the first.
    CMakeSPCData first;
    CRirOveMakeSPCData second;
    EXPECT_EQ(CMakeSPCData::GetRegistered(), &first);
    std::unique_ptr<CBaseSPCData> out;
    // The base class reports a code that does not count as success and leaves the output pointer
    // null.
    EXPECT_EQ(first.Make(nullptr, CFileSpec(), out), MakeSPCResultCode(0, 2));
    EXPECT_FALSE(out);
    EXPECT_FALSE(IsSPCResultSuccess(MakeSPCResultCode(2, 1)));
    EXPECT_TRUE(IsSPCResultSuccess(MakeSPCResultCode(4, 0)));
    // The registration holds the address of a local object, so it is cleared before that object
    // goes out of scope.
    CMakeSPCData::ResetRegistration();
}

// ---- sample list -----------------------------------------------------------------------

std::time_t Utc(int year, int month, int day, int hour, int minute)
{
    // The structure counts years from 1900 and months from 0, hence the two subtractions. The
    // fields not set here stay zero.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // Reads the fields as UTC, so the expected dates do not shift with the time zone of the
    // machine, as they would with mktime.
    return timegm(&tm);
}

// Prepares a list for sorting. The files have to be set before BeginTable, which creates the rows
// the dates are then written to. Row i belongs to file i at this point, and a date of 0 marks a
// sample without one.
void FillRows(CSPCSampleList& list, const std::vector<std::pair<std::string, std::int64_t>>& rows)
{
    std::vector<CFileSpec> files;
    for (const auto& row : rows)
        files.emplace_back(CStr::FromUtf8(row.first));
    list.SetFiles(files);
    list.BeginTable(std::make_unique<CRirOveSPCVarTable>());
    for (WORD i = 0; i < rows.size(); ++i)
        list.GetRowAt(i).nDate = rows[i].second;
}

TEST(SPCSampleListTest, XValuesAndOrder)
{
    CSPCSampleList list;
    const std::int64_t t0 = Utc(2020, 3, 1, 8, 0);
    FillRows(list, {{"/d/b.SMP", t0 + 90 * 60}, {"/d/a.SMP", t0}, {"/d/c.SMP", 0}, {"/d/A.SMP", t0 + 2 * 86400}});
    // After sorting, GetPosition maps a place in the order to the index of the file. The undated c
    // (2) comes first, then a (1) at t0, b (0) 90 minutes later and A (3) after two days.
    list.SortRows(kSPCXMinutes);
    // Undated first, then by date.
    EXPECT_EQ(list.GetPosition(0), 2);
    EXPECT_EQ(list.GetPosition(1), 1);
    EXPECT_EQ(list.GetPosition(2), 0);
    EXPECT_EQ(list.GetPosition(3), 3);

    CSPCSampleList dated;
    FillRows(dated, {{"/d/b.SMP", t0 + 90 * 60}, {"/d/a.SMP", t0}, {"/d/x.SMP", t0 + 2 * 86400}});
    dated.SortRows(kSPCXMinutes);
    // The second argument is the place in the sorted order, not the file index. Times count from
    // the earliest sample and start at 1, so 90 minutes later gives 91 and two days later gives
    // day 3. Sample number and file name simply use the place plus one.
    EXPECT_EQ(dated.GetXValue(kSPCXMinutes, 0), 1.0);
    EXPECT_EQ(dated.GetXValue(kSPCXMinutes, 1), 91.0);
    EXPECT_EQ(dated.GetXValue(kSPCXDays, 2), 3.0);
    EXPECT_EQ(dated.GetXValue(kSPCXSampleNumber, 2), 3.0);
    EXPECT_EQ(dated.GetXValue(kSPCXFileName, 0), 1.0);

    CSPCSampleList year;
    FillRows(year, {{"/d/y.SMP", Utc(1972, 1, 1, 0, 0)}});
    year.SortRows(kSPCXDecimalYear);
    // Midnight on the first of January has no fraction of a year, so the value is the bare year.
    EXPECT_DOUBLE_EQ(year.GetXValue(kSPCXDecimalYear, 0), 1972.0);

    // Kind 1 sorts by the full path (case-sensitive collation).
    list.SortRows(kSPCXFileName);
    std::vector<std::string> paths;
    for (WORD r = 0; r < list.NumRows(); ++r)
        paths.push_back(list.GetFileSpec(list.GetPosition(r)).GetPath().ToUtf8());
    // The expectation is sorted with CStr::Compare itself, so the test does not assume whether
    // a.SMP or A.SMP comes first.
    std::vector<std::string> expected = paths;
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return CStr::FromUtf8(a).Compare(CStr::FromUtf8(b)) < 0;
    });
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(paths.front().substr(0, 3), "/d/");
}

TEST(SPCSampleListTest, RecordsOfBothVersions)
{
    CSPCSampleList list;
    list.SetAllSamples(true);
    list.SetFiles({CFileSpec(u"/data/one.SMP"), CFileSpec(u"/data/two.SMP")});
    const std::string bytes = Written(list);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 2);
    EXPECT_EQ(list.GetSize(), bytes.size());
    // After the version byte come the all-samples flag in two bytes, a byte of 1, and the file
    // count of 2 with its low byte first.
    EXPECT_EQ(bytes.substr(1, 6), std::string("\x01\x00\x01\x02\x00\x00\x00", 6));
    halden::test::OfferFuzzSeed("spc_sample_list_v2", bytes);

    CSPCSampleList back;
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    ASSERT_TRUE(back.Read(is));
    EXPECT_TRUE(back.GetAllSamples());
    ASSERT_EQ(back.GetFiles().size(), 2u);
    EXPECT_EQ(back.GetFiles()[1].GetPath().ToUtf8(), "/data/two.SMP");

    // Version 1 carries a text after the flag, read and dropped.
    std::ostringstream old(std::ios::out | std::ios::binary);
    NBinaryIO::WriteU8(old, 1);
    NBinaryIO::WriteU16(old, 0);
    CStr::FromUtf8("obsolete").WriteBinary(old);
    // Skips the version byte and the two flag bytes of the current record. The file list that
    // follows has the same form in both versions, so it can be reused after the old text.
    old << bytes.substr(3);
    halden::test::OfferFuzzSeed("spc_sample_list_v1", old.str());
    CSPCSampleList v1;
    std::istringstream is1(old.str(), std::ios::in | std::ios::binary);
    ASSERT_TRUE(v1.Read(is1));
    // The flag comes from the zero written into the old record, although the list that supplied
    // the file bytes had it set.
    EXPECT_FALSE(v1.GetAllSamples());
    ASSERT_EQ(v1.GetFiles().size(), 2u);
    EXPECT_EQ(v1.GetFiles()[0].GetPath().ToUtf8(), "/data/one.SMP");
    // It is written back in the current form.
    EXPECT_EQ(static_cast<unsigned char>(Written(v1)[0]), 2);
}

} // namespace
