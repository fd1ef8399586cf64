// What a service-test window keeps in the unit's state file: the record code
// by mode, the version-3 layout with the list, the destination, the counter,
// the state index and the run's own record only for index 2; an older record
// leaves the defaults. And the check of a test's script before it is sent.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "RunListTestSupport.h"
#include "core/BinaryIO.h"
#include "scripts/ScrAnlRecordSteps.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrScriptEditing.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ServiceTestProgress.h"
#include "servicetest/ServiceTestSamplesData.h"
#include "servicetest/ServiceTestScriptCheck.h"
#include "support/TestSupport.h"

using namespace runlist;

namespace {

// Writes CServiceTestProgress records to memory, compares them byte by byte with an expected
// layout, and reads them back whole, cut short or marked as older. Bytes serialises any container
// through its own Write, so a test can build the expected record from the list's and destination's
// own bytes. CRunBytes plays the run that is stored and CTaker the run that takes stored bytes up;
// a test attaches them before writing or reading. The last test builds a script step by step and
// checks the answers of CheckTestScript.
std::string Bytes(CDataContainer& record)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    EXPECT_NE(record.Write(os), 0);
    return os.str();
}

// The announced size and the bytes written must agree, because the layout test compares GetSize
// with the length of the written record.
class CRunBytes : public CServiceTestRunRecord {
public:
    UINT GetRunStateSize() override { return 3; }
    bool WriteRunState(std::ostream& os) override
    {
        os.write("\xAA\xBB\xCC", 3);
        return os.good();
    }
};

// Keeps what the reader handed over. An empty taken after a read shows that no run bytes reached
// the taker; a short stream leaves the partial bytes and answers false.
class CTaker : public CServiceTestRunTaker {
public:
    bool TakeUpRun(std::istream& is) override
    {
        char bytes[3] = {};
        is.read(bytes, 3);
        taken.assign(bytes, static_cast<std::size_t>(is.gcount()));
        return is.gcount() == 3;
    }
    std::string taken;
};

class ServiceTestProgressTest : public CRunListTest {
protected:
    void SetUp() override
    {
        CRunListTest::SetUp();
        InstallHaldenScriptKind();
        RegisterScriptSampleFactory(0);
    }
    void TearDown() override
    {
        ReleaseStepPrototypes();
        CRunListTest::TearDown();
    }
    std::unique_ptr<CScrSample> MakeTest(const std::string& name)
    {
        auto pSample = std::make_unique<CScrSample>(0, m_pManager.get(), Spec(name), CSampleBase::MODE_EDIT, true);
        EXPECT_TRUE(pSample->IsValid());
        return pSample;
    }
    // The function returns void because ASSERT_TRUE needs it. A failed assertion ends only this
    // helper, and the calling test goes on.
    static void AddRecordSet(CScrAnlScript& script, const std::string& name)
    {
        auto pStart = std::make_unique<CScrAnlRecordStart>();
        pStart->GetRecordData().SetNameAndSelection(CStr::FromUtf8(name), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        // Registration comes before the insertion, since pStart is empty once it has been moved
        // into the script.
        pStart->RegisterRecordSet(script.GetRecordDataRegistry());
        ASSERT_TRUE(NScrScriptEditing::InsertStep(script, std::move(pStart), script.GetStepCount()));
    }
};

TEST_F(ServiceTestProgressTest, RecordCodeByMode)
{
    // Mode 7 lies outside the run of 0 to 3 and must fall to 1059, the code that modes 1 and 3
    // give too.
    const int modes[] = {0, 1, 2, 3, 7};
    const WORD codes[] = {1055, 1059, 1058, 1059, 1059};
    for (std::size_t i = 0; i < std::size(modes); ++i) {
        CServiceTestProgress progress(modes[i], 0);
        EXPECT_EQ(progress.GetRecordCode(), codes[i]) << modes[i];
        EXPECT_EQ(progress.GetList()->GetDataCode(), codes[i]);
    }
}

TEST_F(ServiceTestProgressTest, StoredRecordLayoutForEachIndex)
{
    CRunBytes run;
    const std::int16_t indexes[] = {0, 1, 2, -1};
    for (std::int16_t nIndex : indexes) {
        CServiceTestProgress progress(2, 0);
        progress.GetReportDest().SetCopies(3);
        progress.SetFileCounter(0x1234);
        progress.SetStateIndex(nIndex);
        // The run is attached in each pass, so its absence for 0, 1 and -1 comes from the index
        // and not from a missing run.
        progress.SetRunRecord(&run);
        const std::string bytes = Bytes(progress);
        const std::string list = Bytes(*progress.GetList());
        const std::string dest = Bytes(progress.GetReportDest());
        // The counter is stored low byte first: 0x1234 becomes 34 12.
        std::string expected = std::string(1, '\x03') + list + dest + std::string("\x34\x12", 2);
        // The index takes two bytes, low byte first. 2 gives 02 00, and -1 gives FF FF because the
        // sign bits are kept by the shift and cut by the mask.
        expected += std::string(1, static_cast<char>(nIndex & 0xFF)) + std::string(1, static_cast<char>((nIndex >> 8) & 0xFF));
        if (nIndex == 2)
            expected += "\xAA\xBB\xCC";
        EXPECT_EQ(halden::test::HexBytes(bytes), halden::test::HexBytes(expected)) << nIndex;
        EXPECT_EQ(progress.GetSize(), bytes.size()) << nIndex;
        if (nIndex == -1) {
            EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\xFF\xFF", 2));
        }
        // Adding 1 keeps a minus sign out of the seed's name: index -1 goes to
        // servicetest_progress_0.bin, index 2 to servicetest_progress_3.bin.
        halden::test::OfferFuzzSeed("servicetest_progress_" + std::to_string(nIndex + 1) + ".bin", bytes);
    }
}

TEST_F(ServiceTestProgressTest, IndexTwoWithoutARunStateIsStoredIdle)
{
    CServiceTestProgress progress(0, 0);
    progress.SetStateIndex(2);
    const std::string bytes = Bytes(progress);
    // The explicit length is needed, as a plain "\x00\x00" would end at its first zero and compare
    // as an empty string.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\x00\x00", 2));
    EXPECT_EQ(progress.GetSize(), bytes.size());
}

TEST_F(ServiceTestProgressTest, ReadingTakesUpOnlyAStoredRun)
{
    CRunBytes run;
    CServiceTestProgress written(0, 0);
    written.GetReportDest().SetKind(REPORT_DEST_PRINTER);
    written.SetFileCounter(7);
    written.SetRunRecord(&run);
    for (std::int16_t nIndex : {std::int16_t(1), std::int16_t(2)}) {
        written.SetStateIndex(nIndex);
        std::istringstream is(Bytes(written), std::ios::in | std::ios::binary);
        CServiceTestProgress read(0, 0);
        CTaker taker;
        read.SetRunTaker(&taker);
        ASSERT_NE(read.Read(is), 0);
        EXPECT_EQ(read.GetFileCounter(), 7);
        EXPECT_EQ(read.GetReportDest().GetKind(), REPORT_DEST_PRINTER);
        // The index found in the record and the current state are kept apart: reading sets the
        // first and leaves the second at 0.
        EXPECT_EQ(read.GetStoredIndex(), nIndex);
        EXPECT_EQ(read.GetStateIndex(), 0);   // the taker sets 2 when it takes the run up
        EXPECT_EQ(taker.taken, nIndex == 2 ? std::string("\xAA\xBB\xCC") : std::string());
    }
}

TEST_F(ServiceTestProgressTest, AVersionTwoRecordGivesTheDefaults)
{
    CServiceTestProgress written(0, 0);
    written.SetFileCounter(9);
    written.GetReportDest().SetKind(REPORT_DEST_FILE);
    std::string bytes = Bytes(written);
    // Byte 0 is the version. The rest stays a full version-3 record with counter 9, so a reader
    // that went on past the version would show it.
    bytes[0] = 2;
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    CServiceTestProgress read(0, 0);
    CTaker taker;
    read.SetRunTaker(&taker);
    // Values set before the read tell "left alone" from "reset": the counter is still 4 after Read
    // and becomes 0 only through SetDefaults.
    read.SetFileCounter(4);
    read.SetStateIndex(2);
    EXPECT_NE(read.Read(is), 0);
    EXPECT_EQ(read.GetFileCounter(), 4);
    read.SetDefaults();
    EXPECT_EQ(read.GetFileCounter(), 0);
    EXPECT_EQ(read.GetStateIndex(), 0);
    EXPECT_EQ(read.GetReportDest().GetKind(), REPORT_DEST_SCREEN);
    EXPECT_TRUE(taker.taken.empty());
}

TEST_F(ServiceTestProgressTest, ATruncatedRecordFailsAndLeavesTheDefaults)
{
    CServiceTestProgress written(0, 0);
    written.SetFileCounter(9);
    const std::string bytes = Bytes(written);
    // Tries each proper prefix on a fresh object. With two bytes cut off, the counter 9 is
    // complete in the stream and only the index is missing, yet the counter must stay 0: nothing
    // may be taken over before the whole record is read.
    for (std::size_t n = 1; n < bytes.size(); ++n) {
        std::istringstream is(bytes.substr(0, n), std::ios::in | std::ios::binary);
        CServiceTestProgress read(0, 0);
        EXPECT_EQ(read.Read(is), 0) << n;
        EXPECT_EQ(read.GetFileCounter(), 0) << n;
    }
}

TEST_F(ServiceTestProgressTest, ScriptCheckRefusesEmptyOverflowingAndOverfullScripts)
{
    EXPECT_EQ(CheckTestScript(nullptr), EScriptCheck::NoFile);
    auto pTest = MakeTest("t.SVT");
    EXPECT_EQ(CheckTestScript(pTest.get()), EScriptCheck::NoSteps);
    EXPECT_EQ(ScriptCheckMessage(EScriptCheck::NoSteps, CStr(u"/x/t.SVT")).ToUtf8(),
              CStr(MakeFormatFromId(5020) % CStr(u"/x/t.SVT")).ToUtf8());
    // The comparison above would also hold if text 5020 had no place for the path; this one proves
    // that the path is in the message.
    EXPECT_NE(ScriptCheckMessage(EScriptCheck::NoSteps, CStr(u"/x/t.SVT")).ToUtf8().find("/x/t.SVT"), std::string::npos);

    CScrAnlScript& script = pTest->GetConditions()->GetScript();
    AddRecordSet(script, "Set 0");
    EXPECT_EQ(CheckTestScript(pTest.get()), EScriptCheck::Ok);
    // The second argument is the size limit. The same script that passes with the default is too
    // large for 16.
    EXPECT_EQ(CheckTestScript(pTest.get(), 16), EScriptCheck::TooLarge);
    EXPECT_EQ(ScriptCheckMessage(EScriptCheck::TooLarge, CStr()).ToUtf8(), CStr(UINT(4715)).ToUtf8());

    // "Set 0" is already there, so 1 to 127 bring the count to 128, the highest accepted; the next
    // set is the 129th and is refused.
    for (int i = 1; i < 128; ++i)
        AddRecordSet(script, "Set " + std::to_string(i));
    EXPECT_EQ(CheckTestScript(pTest.get()), EScriptCheck::Ok);
    AddRecordSet(script, "Set 128");
    EXPECT_EQ(CheckTestScript(pTest.get()), EScriptCheck::TooManyRecordSets);
    EXPECT_EQ(ScriptCheckMessage(EScriptCheck::TooManyRecordSets, CStr()).ToUtf8(), CStr(UINT(4720)).ToUtf8());
}

} // namespace
