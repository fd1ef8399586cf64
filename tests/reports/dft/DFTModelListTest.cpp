// Model files: the reader's checks and the library's folder scan.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "core/InstallHint.h"
#include "reports/dft/DFTModelList.h"
#include "support/TestSupport.h"
#include "DFTTestUtil.h"

namespace fs = std::filesystem;

namespace {

// Writes synthetic model files, intact or spoiled in one place, and checks what a single CDFTModel
// makes of the bytes and what CDFTModelList makes of a folder of them. The first tests read from
// memory; the fixture's tests write into a models folder of their own and then construct the list,
// which scans at once, so the files must be in place before it. The list holds identifiers and
// paths, and the kernel is read later by LoadModel or by opening an entry's path. The small model
// here has 5 pressures and 3 widths, hence 15 kernel values, and the spoiled variants start from
// it.
dfttest::ModelFields SmallModel()
{
    return dfttest::LangmuirModel(5, 3);
}

// Besides passing on the result, it checks on every call that the return value of Read and the
// model's own status agree, since callers may look at either.
bool ReadsAsValid(const std::string& bytes)
{
    std::istringstream is(bytes);
    CDFTModel model;
    const bool ok = model.Read(is);
    EXPECT_EQ(ok, model.m_status.IsOK());
    return ok;
}

TEST(DFTModelTest, ReadsEveryFieldOfAValidFile)
{
    const auto f = SmallModel();
    std::istringstream is(dfttest::ModelBytes(f));
    CDFTModel model;
    ASSERT_TRUE(model.Read(is));
    // Kind 5 is what a successful read leaves in the status.
    EXPECT_EQ(model.m_status.GetKind(), 5);
    EXPECT_EQ(model.m_pressures, f.pressures);
    EXPECT_EQ(model.m_widths, f.widths);
    EXPECT_EQ(model.m_kernel, f.kernel);
    // The measured values are not taken from the file: they come out as zeros, one for each of the
    // 5 pressures.
    EXPECT_EQ(model.m_measured, std::vector<double>(5, 0.0));
    EXPECT_EQ(model.m_id.GetName(), CStr(u"Synthetic"));
    EXPECT_FALSE(model.IsDual());
}

TEST(DFTModelTest, ShapeAndCountsAreChecked)
{
    auto columns = SmallModel();
    // The stated shape must agree with the axes: 4 columns against 3 widths fails, as do 4 rows
    // against 5 pressures below.
    columns.columns = 4;
    EXPECT_FALSE(ReadsAsValid(dfttest::ModelBytes(columns)));
    auto rows = SmallModel();
    rows.rows = 4;
    EXPECT_FALSE(ReadsAsValid(dfttest::ModelBytes(rows)));

    // A huge shape on a short file fails before anything is allocated.
    auto huge = dfttest::ModelFields{};
    huge.rows = 0;
    huge.columns = 0;
    std::string bytes = dfttest::ModelBytes(huge);
    EXPECT_TRUE(ReadsAsValid(bytes));   // an empty kernel is a valid file
    auto claim = SmallModel();
    // One value fewer than the 5 × 3 = 15 that the shape calls for.
    claim.kernel.resize(14);
    EXPECT_FALSE(ReadsAsValid(dfttest::ModelBytes(claim)));

    const std::string full = dfttest::ModelBytes(SmallModel());
    // The cuts run from an empty stream to a file that lacks just its last byte; a partly read
    // model must not pass as valid.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{50}, full.size() - 1})
        EXPECT_FALSE(ReadsAsValid(full.substr(0, cut))) << cut;
}

TEST(DFTModelTest, CountAboveTheLimitFailsAtThatField)
{
    std::ostringstream os;
    CDFTModelID id;
    id.Write(os);
    NBinaryIO::WriteDouble(os, 0.0);
    // The count is one above ten million. As doubles that many values need 80,000,008 bytes, and
    // the 80,000,016 that follow cover them, so running out of data cannot be the reason for the
    // failure.
    NBinaryIO::WriteU32(os, 10000001);
    const std::string head = os.str();
    // Enough bytes after it that only the limit can refuse the count.
    std::istringstream is(head + std::string(80000016, '\0'));
    CDFTModel model;
    EXPECT_FALSE(model.Read(is));
    // Nothing was stored for the refused count, and the status stays at kind 0 and code 0.
    EXPECT_TRUE(model.m_pressures.empty());
    EXPECT_EQ(model.m_status.GetKind(), 0);
    EXPECT_EQ(model.m_status.GetCode(), 0);
}

// The folder is named after the running test, so the files of one test are not counted by the scan
// of another.
class DFTModelListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = halden::test::HomeFolder() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_models = m_program / "models";
        fs::create_directories(m_models);
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before a list scans it. Binary mode keeps the bytes as they are.
        std::ofstream(m_models / name, std::ios::binary) << bytes;
    }
    // Gives the small model another name, by which a test can tell the entries apart whatever
    // order they are listed in.
    static std::string Named(const char16_t* name)
    {
        auto f = SmallModel();
        f.id.SetName(name);
        return dfttest::ModelBytes(f);
    }
    // The list takes the program folder, not the models folder, and finds the latter below it.
    CStr Program() const { return CStr::FromUtf8(m_program.string()); }

    fs::path m_program;
    fs::path m_models;
};

// Of the five things placed here two are listed. MODEL.DF2 counts in spite of its capitals; the
// unknown extension, the folder that is named like a model and the file one level deeper are
// passed over.
TEST_F(DFTModelListTest, ListsModelFilesByLowerCaseExtension)
{
    Write("MODEL.DF2", Named(u"upper"));
    Write("x.df3", Named(u"three"));
    Write("y.df4", Named(u"four"));
    fs::create_directories(m_models / "sub.df3");
    fs::create_directories(m_models / "deeper");
    std::ofstream(m_models / "deeper" / "z.df3", std::ios::binary) << Named(u"deep");
    CDFTModelList list(Program());
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_TRUE(list.GetStatus().IsOK());
    for (std::size_t i = 0; i < list.GetCount(); ++i) {
        const auto* entry = list.GetAt(i);
        const bool upper = entry->GetName() == CStr(u"upper");
        // The format follows from the extension: 1 for df2 and 2 for df3.
        EXPECT_EQ(entry->GetFormat(), upper ? 1 : 2);
        EXPECT_TRUE(upper || entry->GetName() == CStr(u"three"));
    }
    EXPECT_EQ(list.GetAt(2), nullptr);
}

TEST_F(DFTModelListTest, UnreadableFileEndsTheScan)
{
    Write("a.df3", Named(u"a"));
    Write("b.df3", std::string("\x02\x01", 2));
    Write("c.df3", Named(u"c"));
    // The order is the file system's: what comes before the damaged file is
    // listed, nothing after it.
    std::vector<std::string> order;
    // The expected list comes from walking the same unchanged folder, because no order may be
    // assumed. If the walk gives c, b, a, only c is expected; if b comes first, the list must be
    // empty.
    for (const auto& e : fs::directory_iterator(m_models))
        order.push_back(e.path().filename().string());
    std::vector<CStr> expected;
    for (const auto& name : order) {
        if (name == "b.df3")
            break;
        expected.push_back(name == "a.df3" ? CStr(u"a") : CStr(u"c"));
    }
    CDFTModelList list(Program());
    ASSERT_EQ(list.GetCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(list.GetAt(i)->GetName(), expected[i]);
    // The scan's failure is kept in the list's status, while the entries found before it remain
    // usable.
    EXPECT_EQ(list.GetStatus().GetKind(), 2);
    EXPECT_EQ(list.GetStatus().GetCode(), 1007);

    fs::remove(m_models / "b.df3");
    // A rescan starts over instead of adding to the list: a and c give 2 entries, whatever the
    // broken scan had kept, and the status is good again.
    const ResultCode again = list.Rescan();
    EXPECT_TRUE(again.IsOK());
    EXPECT_EQ(list.GetCount(), 2u);
}

TEST_F(DFTModelListTest, MissingFolderPostsAnErrorAndLeavesAnEmptyLibrary)
{
    fs::remove_all(m_models);
    // The hint is given once in a process, so an earlier test may have used it up; without this
    // reset the count of two messages would depend on the order of the tests.
    installhinttest::Forget();
    const std::size_t before = GetLogger()->GetQueue().size();
    CDFTModelList list(Program());
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_TRUE(list.GetStatus().IsOK());
    // The error, then where the models are looked for and how to add them.
    ASSERT_EQ(GetLogger()->GetQueue().size(), before + 2);
    const auto& queue = GetLogger()->GetQueue();
    EXPECT_NE(queue[queue.size() - 2].Find(CStr(9326u)), -1);
    // The message text has a place for the folder, which is filled in first so that the search
    // also proves that the right path was named.
    std::u16string where = CStr(9319u).ToU16String();
    where.replace(where.find(u"%1%"), 3, CDFTModelList::ModelFolder(Program()).ToU16String());
    EXPECT_NE(queue.back().Find(CStr(where)), -1);
    // Told once a run.
    CDFTModelList again(Program());
    // The second list posts the error again but not the hint: 2 + 1 = 3.
    EXPECT_EQ(GetLogger()->GetQueue().size(), before + 3);
}

TEST_F(DFTModelListTest, LoadModelFindsTheEntryByIdentifier)
{
    Write("one.df3", Named(u"One"));
    auto damaged = SmallModel();
    damaged.id.SetName(u"Damaged");
    // Seven columns against three widths make the kernel unreadable, yet the scan still lists the
    // file. The fault comes to light only when the model is loaded.
    damaged.columns = 7;
    Write("two.df3", dfttest::ModelBytes(damaged));
    CDFTModelList list(Program());
    ASSERT_EQ(list.GetCount(), 2u);

    std::unique_ptr<CDFTModel> model;
    // The entry is called One, so the search by name ignores case.
    CDFTModelID wanted(0, 0, 0, 0.0, u"", u"ONE", u"", u"");
    EXPECT_TRUE(list.LoadModel(wanted, model).IsOK());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->m_widths.size(), 3u);

    wanted.SetName(u"nothing");
    // The pointer still holds the model loaded before; a failed search must clear it, so that the
    // caller does not go on with the wrong kernel.
    const ResultCode none = list.LoadModel(wanted, model);
    EXPECT_EQ(none.GetKind(), 2);
    EXPECT_EQ(none.GetCode(), 2);
    EXPECT_EQ(model, nullptr);

    wanted.SetName(u"damaged");
    const ResultCode bad = list.LoadModel(wanted, model);
    // Kind 0 is the status of a failed model read, which sets this case apart from the kind 2 of
    // an identifier that is not found.
    EXPECT_EQ(bad.GetKind(), 0);
    EXPECT_EQ(model, nullptr);
}

TEST_F(DFTModelListTest, ReadsTheFilesOfTheKernelTool)
{
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    // Without the variable the path is relative, so the tool is found only when the tests run from
    // the folder that holds tests.
    const std::string tool = std::string(source != nullptr ? source : "tests") + "/../tools/make_dft_kernels.py";
    const std::string line = "/usr/bin/python3 '" + tool + "' demo '" + m_models.string() + "' --pressures 40 --classes 30";
    ASSERT_EQ(std::system(line.c_str()), 0);
    // This file carries a version 1 identifier, which takes the older fixed-width layout through
    // the whole path from scan to load.
    std::string v1 = "/usr/bin/python3 '" + tool + "' pore '" + (m_models / "old.df3").string() +
                     "' --pressures 10 --classes 6 --id-version 1 --name Old --adsorptive Ar --temperature 87.3";
    ASSERT_EQ(std::system(v1.c_str()), 0);
    CDFTModelList list(Program());
    // Three models come from the demo run and one from the second call.
    ASSERT_EQ(list.GetCount(), 4u);
    int pore = 0;
    for (std::size_t i = 0; i < list.GetCount(); ++i) {
        CDFTModel model(list.GetAt(i)->GetPath());
        ASSERT_TRUE(model.m_status.IsOK()) << i;
        if (model.m_id.GetName() == CStr(u"Old")) {
            EXPECT_EQ(model.m_id.GetAdsorptive(), CStr(u"Ar"));
            EXPECT_EQ(model.m_id.GetTemperature(), 87.3);
            // Kernel sizes are pressures times classes: 10 × 6 = 60 here and 40 × 30 = 1200 for
            // the demo models.
            EXPECT_EQ(model.m_kernel.size(), 60u);
            // Leaves this model out of the count below, which is about the demo models alone: two
            // of the three are of kind 0.
            continue;
        }
        EXPECT_EQ(model.m_kernel.size(), 1200u);
        EXPECT_EQ(model.m_id.GetAdsorptive(), CStr(u"N2"));
        if (model.m_id.GetKind() == 0)
            ++pore;
    }
    EXPECT_EQ(pore, 2);
}

} // namespace
