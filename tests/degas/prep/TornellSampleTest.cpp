// The sample records of a prep station's ports and the station's sample
// array: attaching a sample file by its status, the run's status words and
// log entries, the stored forms byte by byte, and the unit file read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>

#include "degas/prep/TornellSample.h"
#include "degas/prep/TornellSampleArray.h"
#include "sample/DegasCond.h"
#include "sample/SampleFileTestUtil.h"
#include "sample/SampleLog.h"
#include "storage/PostWatch.h"
#include "support/TestSupport.h"
#include "support/KillRounds.h"

using namespace smpfile;

namespace {

// The complete stored form as Write produces it, including the version byte. A failed write is
// reported as a test failure, but the text written so far is still returned.
std::string Bytes(CDataContainer& record)
{
    std::ostringstream os;
    EXPECT_NE(record.Write(os), 0);
    return os.str();
}

// The stored form of a path alone. The tests append it to the expected bytes of a record, so they
// do not depend on how a path is laid out.
std::string PathRecord(const CFileSpec& path)
{
    CFileSpec copy(path);
    std::ostringstream os;
    (void)copy.WriteData(os);
    return os.str();
}

// Supplies the records an array needs while it is being read, and counts them, so a test can tell
// that empty ports had none made.
class CRecordFactory : public ITornellSampleFactory {
public:
    int nMade = 0;
    std::shared_ptr<CTornellSample> CreatePortSample() override
    {
        ++nMade;
        return std::make_shared<CTornellSampleGas>();
    }
};

class TornellSampleTest : public CSampleFileTest {};

TEST_F(TornellSampleTest, AttachingThePathAlreadyAttachedChangesNothing)
{
    MakeSample("a.SMP", "alumina");
    CTornellSampleGas record;
    ASSERT_TRUE(record.AttachSample(Spec("a.SMP")));
    CGasAdsSample* pFirst = record.GetSample();
    EXPECT_TRUE(record.AttachSample(Spec("a.SMP")));
    // The same pointer shows that the sample object was kept and not opened a second time.
    EXPECT_EQ(record.GetSample(), pFirst);
    EXPECT_EQ(U(record.GetSampleText()), "alumina");
    CFileSpec path;
    record.GetFileSpec(path);
    EXPECT_EQ(path, Spec("a.SMP"));
}

TEST_F(TornellSampleTest, OnlySamplesWithoutDataOrAlreadyDegassedMayBeAttached)
{
    struct SCase {
        WORD status;
        bool bAttached;
    };
    // 64 is the status EndDegas leaves behind and may be attached again. 32 is the one BeginDegas
    // sets, so a sample still marked as degassing is refused.
    for (const SCase c : {SCase{8, true}, SCase{64, true}, SCase{1, false}, SCase{4, false}, SCase{32, false}}) {
        const std::string name = "s" + std::to_string(c.status) + ".SMP";
        MakeSample(name, "x", c.status);
        // Taken before the attempt, to be compared with the file after a refusal.
        const std::string before = FileBytes(Path(name));
        halden::test::CPostWatch watch;
        CTornellSampleGas record;
        EXPECT_EQ(record.AttachSample(Spec(name)), c.bAttached) << c.status;
        EXPECT_EQ(record.HasSample(), c.bAttached) << c.status;
        if (!c.bAttached) {
            // A refusal posts exactly one message, not one for each check that fails.
            EXPECT_EQ(watch.Count(), 1u) << c.status;
            EXPECT_TRUE(watch.AnyContains("only a sample without analysis data")) << c.status;
            EXPECT_EQ(FileBytes(Path(name)), before) << "a refused sample is not written, status " << c.status;
        }
    }
}

TEST_F(TornellSampleTest, ARefusedSampleLeavesTheAttachedOneInPlace)
{
    MakeSample("good.SMP", "good");
    MakeSample("done.SMP", "done", 1);
    CTornellSampleGas record;
    ASSERT_TRUE(record.AttachSample(Spec("good.SMP")));
    // The result tells whether the record holds a sample afterwards, not whether this file was
    // taken. The same refusal gives false in the test above, where nothing was attached before. A
    // caller that must know which file is attached has to ask GetFileSpec.
    EXPECT_TRUE(record.AttachSample(Spec("done.SMP")));   // still attached: the old one
    EXPECT_EQ(U(record.GetSampleText()), "good");
}

TEST_F(TornellSampleTest, AMissingFolderIsReportedWithThePath)
{
    halden::test::CPostWatch watch;
    CTornellSampleGas record;
    EXPECT_FALSE(record.AttachSample(Spec("nowhere/x.SMP")));
    EXPECT_EQ(watch.Count(), 1u);
    EXPECT_TRUE(watch.AnyContains("does not exist"));
    // The message must name the file asked for, not only say that something is missing.
    EXPECT_TRUE(watch.AnyContains("x.SMP"));
}

TEST_F(TornellSampleTest, AMessageMinuteIsDatedFromTheStartOfTheRun)
{
    MakeSample("m.SMP", "m");
    CTornellSampleGas record;
    ASSERT_TRUE(record.AttachSample(Spec("m.SMP")));
    const std::uint32_t start = 1700000000;
    record.SetStartTime(start);
    // The minute counts from the start time, so SetStartTime has to come first: 90 minutes are
    // 5400 seconds, which dates the entry 1700005400.
    record.AddLogEntryAt(90, CStr(u"soak reached"));
    // The record lets go of the sample before the test opens the file again, so the entry is read
    // from a newly opened sample.
    record.ReleaseSample();
    auto sample = Open("m.SMP", 3);
    ASSERT_TRUE(sample->IsValid());
    const CSampleLog* pLog = sample->GetSampleLog();
    ASSERT_EQ(pLog->GetCount(), 1u);
    EXPECT_EQ(U(pLog->GetItem(0).GetText()), "soak reached");
    // The start is widened before the addition, so the sum is formed in 64 bits.
    EXPECT_EQ(pLog->GetItem(0).GetTime().GetTime(), static_cast<__time64_t>(start) + 5400);
}

TEST_F(TornellSampleTest, ARunMarksTheSampleDegassingThenDegassed)
{
    MakeSample("r.SMP", "r");
    // The conditions have a file of their own, separate from the sample. BeginDegas copies them
    // into the sample and also sees that this file gets written.
    CDegasCond conditions(m_pManager.get(), Spec("1.DEG"), 4);
    conditions.SetDescription(CStr(u"250 C two hours"));
    CTornellSampleGas record;
    ASSERT_TRUE(record.AttachSample(Spec("r.SMP")));
    // Sets the start time, puts status 32 on the sample and hands it the conditions; the checks
    // below look at each of these.
    record.BeginDegas(conditions);
    ASSERT_TRUE(record.HasSample());
    EXPECT_NE(record.GetStartTime(), 0u);
    EXPECT_EQ(record.GetSample()->GetStatus(), 32);
    // The status must have reached the file's attribute too, not just the open object, since the
    // attribute is what can be read without opening the sample.
    EXPECT_EQ(Attr(Path("r.SMP"), FATTR_STATUS), "32");
    EXPECT_EQ(U(record.GetDegasCond()->GetDescription()), "250 C two hours");
    EXPECT_TRUE(fs::exists(Path("1.DEG")));   // the conditions went to their own file
    record.AddLogEntry(CStr(u"started"));
    // Closes the run: status 64 is written and the sample is released, so everything after this
    // line has to be read from the file.
    record.EndDegas();
    EXPECT_FALSE(record.HasSample());
    EXPECT_EQ(Attr(Path("r.SMP"), FATTR_STATUS), "64");
    auto sample = Open("r.SMP", 3);
    EXPECT_EQ(U(sample->GetDegasCond()->GetDescription()), "250 C two hours");
    // Exactly one entry, the one added above: beginning and ending a run write no log entries of
    // their own.
    ASSERT_EQ(sample->GetSampleLog()->GetCount(), 1u);
    EXPECT_EQ(U(sample->GetSampleLog()->GetItem(0).GetText()), "started");
}

TEST_F(TornellSampleTest, ARecordWithoutSampleDoesNothing)
{
    // Each call below needs a sample and must do nothing without one. A caller still has to be
    // ready for the null pointer from GetDegasCond and the false from SaveSample.
    CTornellSampleGas record;
    CDegasCond conditions(m_pManager.get(), Spec("2.DEG"), 4);
    record.AddLogEntry(CStr(u"x"));
    record.AddLogEntryAt(3, CStr(u"x"));
    record.BeginDegas(conditions);
    record.EndDegas();
    record.AddSampleText(CStr(u"x"));
    EXPECT_FALSE(record.SaveSample(CFileSpec()));
    EXPECT_EQ(record.GetDegasCond(), nullptr);
    EXPECT_TRUE(record.GetSampleText().IsEmpty());
    EXPECT_FALSE(record.HasSample());
}

TEST_F(TornellSampleTest, TheStoredRecordIsVersionStartTimeAndPath)
{
    MakeSample("p.SMP", "p");
    CTornellSampleGas record;
    ASSERT_TRUE(record.AttachSample(Spec("p.SMP")));
    // Four different bytes, so that the byte order shows: the start time is stored lowest byte
    // first, as 04 03 02 01, right after the version byte 1.
    record.SetStartTime(0x01020304);
    const std::string bytes = Bytes(record);
    EXPECT_EQ(bytes, std::string("\x01", 1) + "\x04\x03\x02\x01" + PathRecord(Spec("p.SMP")));
    // GetSize has to count the version byte as well: 1 + 4 + the length of the path.
    EXPECT_EQ(record.GetSize(), bytes.size());
    halden::test::OfferFuzzSeed("array-record", "R" + bytes);

    // Read back: the sample is open again, with status 2.
    record.ReleaseSample();
    CTornellSampleGas copy;
    std::istringstream is(bytes);
    ASSERT_NE(copy.Read(is), 0);
    EXPECT_EQ(copy.GetStartTime(), 0x01020304u);
    ASSERT_TRUE(copy.HasSample());
    EXPECT_EQ(copy.GetSample()->GetStatus(), 2);
}

TEST_F(TornellSampleTest, AnEmptyPathReadsBackAsARecordWithoutSample)
{
    CTornellSampleGas empty;
    const std::string bytes = Bytes(empty);
    // The length 5 is given because the literal holds null bytes: version 1 and a start time of
    // four zero bytes.
    EXPECT_EQ(bytes, std::string("\x01\0\0\0\0", 5) + PathRecord(CFileSpec()));
    CTornellSampleGas copy;
    std::istringstream is(std::string("\x01\x10\0\0\0", 5) + PathRecord(CFileSpec()));
    ASSERT_NE(copy.Read(is), 0);
    EXPECT_FALSE(copy.HasSample());
    // The start time is kept even though the path is empty: 10 00 00 00, lowest byte first, is 16.
    EXPECT_EQ(copy.GetStartTime(), 16u);
    // Version 0 and a short record give a record without sample.
    for (const std::string& bad : {std::string("\0", 1), std::string("\x01\x10\0", 3)}) {
        CTornellSampleGas other;
        std::istringstream in(bad);
        EXPECT_EQ(other.Read(in), 0);
        EXPECT_FALSE(other.HasSample());
        // The short record holds only two of the four bytes of the start time. The result must be
        // 0 and not a value put together from the part that was read.
        EXPECT_EQ(other.GetStartTime(), 0u);
    }
}

TEST_F(TornellSampleTest, AnArrayWithoutRecordsIsThirteenBytes)
{
    CRecordFactory factory;
    CTornellSampleArray array(&factory);
    const std::string bytes = Bytes(array);
    // The version byte and a flag of two bytes for each of the six ports: 1 + 6 * 2 = 13.
    EXPECT_EQ(bytes, std::string("\x01", 1) + std::string(12, '\0'));
    EXPECT_EQ(array.GetSize(), 13u);
    halden::test::OfferFuzzSeed("array-empty", "A" + bytes);
}

TEST_F(TornellSampleTest, ARecordOnPortThreeOnlyLiesBetweenItsFlags)
{
    MakeSample("three.SMP", "three");
    CRecordFactory factory;
    CTornellSampleArray array(&factory);
    auto pRecord = std::make_shared<CTornellSampleGas>();
    ASSERT_TRUE(pRecord->AttachSample(Spec("three.SMP")));
    pRecord->SetStartTime(77);
    array.SetSample(3, pRecord);
    const std::string record = Bytes(*pRecord);
    const std::string bytes = Bytes(array);
    const std::string zero(2, '\0');
    // The flag stands before its record, lowest byte first. Ports 0 to 2 take bytes 1 to 6, the
    // flag 01 00 of port 3 takes bytes 7 and 8, and its record starts at byte 9. An empty port has
    // its flag and nothing else.
    EXPECT_EQ(bytes, std::string("\x01", 1) + zero + zero + zero + std::string("\x01\0", 2) + record + zero + zero);
    EXPECT_EQ(array.GetSize(), bytes.size());
    halden::test::OfferFuzzSeed("array-three", "A" + bytes);

    // Reading the copy opens the same sample file, so the first record gives it up beforehand.
    pRecord->ReleaseSample();
    array.ClearSample(3);
    CTornellSampleArray copy(&factory);
    std::istringstream is(bytes);
    ASSERT_NE(copy.Read(is), 0);
    // A record is made only for the port whose flag is set.
    EXPECT_EQ(factory.nMade, 1);
    for (int port : {0, 1, 2, 4, 5})
        EXPECT_EQ(copy.GetSample(port), nullptr) << port;
    ASSERT_NE(copy.GetSample(3), nullptr);
    EXPECT_TRUE(copy.GetSample(3)->HasSample());
}

TEST_F(TornellSampleTest, AnyNonzeroFlagCountsAsPresent)
{
    CRecordFactory factory;
    CTornellSampleGas empty;
    const std::string record = Bytes(empty);
    const std::string zero(2, '\0');
    // The flag of port 0 reads as 0x8007. The writer stores 1, but the reader has to test for
    // nonzero and not compare with 1.
    const std::string bytes =
        std::string("\x01", 1) + std::string("\x07\x80", 2) + record + zero + zero + zero + zero + zero;
    CTornellSampleArray array(&factory);
    std::istringstream is(bytes);
    ASSERT_NE(array.Read(is), 0);
    ASSERT_NE(array.GetSample(0), nullptr);
    // A port with a record that has no sample differs from an empty port, which gives a null
    // pointer. Callers have to check both.
    EXPECT_FALSE(array.GetSample(0)->HasSample());
    EXPECT_EQ(array.GetSample(1), nullptr);
}

TEST_F(TornellSampleTest, ADamagedRecordStopsTheReadingAtItsPort)
{
    CRecordFactory factory;
    CTornellSampleArray array(&factory);
    // Placed on a port behind the damaged one, to show what each way of reading does to ports it
    // never reaches.
    auto pKept = std::make_shared<CTornellSampleGas>();
    array.SetSample(4, pKept);
    // Port 0 empty, port 1 present with a record cut short.
    const std::string bytes = std::string("\x01\0\0\x01\0\x01\x05\0", 8);
    // The bytes are version 1, flag 00 00 for port 0, flag 01 00 for port 1, then the record:
    // version 1 and only two of the four bytes of its start time.
    std::istringstream is(bytes);
    EXPECT_EQ(array.Read(is), 0);
    // The framing's failed read puts every port back to empty.
    EXPECT_EQ(array.GetSample(4), nullptr);
    CTornellSampleArray direct(&factory);
    direct.SetSample(4, pKept);
    // ReadData starts behind the version byte, which Read takes care of, so that byte is cut off.
    std::istringstream body(bytes.substr(1));
    // Unlike Read, a failed ReadData leaves a mixed state: the ports before the damage as read,
    // the damaged one with a default record, the later ones unchanged. Whoever calls it directly
    // has to deal with that.
    EXPECT_EQ(direct.ReadData(body), 0);
    ASSERT_NE(direct.GetSample(1), nullptr);
    EXPECT_FALSE(direct.GetSample(1)->HasSample());   // the failed record stays with its defaults
    EXPECT_EQ(direct.GetSample(4), pKept);            // ports after it keep what they held
}

TEST_F(TornellSampleTest, TheUnitFileKeepsThePortsAcrossARestart)
{
    MakeSample("kept.SMP", "kept");
    CRecordFactory factory;
    const CFileSpec unit = Spec("TornellUnit1.TQ");
    {
        // The inner block ends the first array before the second one opens the same unit file.
        CTornellSampleArray array(&factory, m_pManager.get(), unit, 4);
        ASSERT_TRUE(array.IsValid());
        auto pRecord = std::make_shared<CTornellSampleGas>();
        ASSERT_TRUE(pRecord->AttachSample(Spec("kept.SMP")));
        pRecord->SetStartTime(1234);
        array.SetSample(5, pRecord);
        ASSERT_TRUE(array.Save());
        // Gives up the sample file, which the second array opens again when it loads port 5.
        pRecord->ReleaseSample();
    }
    // The constructor loads the ports; no call to Read is needed.
    CTornellSampleArray array(&factory, m_pManager.get(), unit, 4);
    ASSERT_TRUE(array.IsValid());
    auto pRecord = std::dynamic_pointer_cast<CTornellSampleGas>(array.GetSample(5));
    ASSERT_NE(pRecord, nullptr);
    EXPECT_EQ(pRecord->GetStartTime(), 1234u);
    ASSERT_TRUE(pRecord->HasSample());
    EXPECT_EQ(U(pRecord->GetSampleText()), "kept");
    for (int port = 0; port < 5; ++port)
        EXPECT_EQ(array.GetSample(port), nullptr) << port;
    halden::test::OfferFuzzSeed("array-unit", "A" + Bytes(array));
}

// The ports of a unit file as start times ("-" for an empty port).
std::string PortTimes(const CTornellSampleArray& array)
{
    std::string text;
    for (int port = 0; port < CTornellSampleArray::kPortCount; ++port) {
        // GetSample gives the base type, which is why the cast is needed for the start time. An
        // empty port stays null through the cast and becomes "-".
        auto pRecord = std::dynamic_pointer_cast<CTornellSampleGas>(array.GetSample(port));
        text += pRecord != nullptr ? std::to_string(pRecord->GetStartTime()) : std::string("-");
        text += ' ';
    }
    return text;
}

TEST_F(TornellSampleTest, AWriterKilledWhileSavingLeavesTheOldOrTheNewArray)
{
    CRecordFactory factory;
    const CFileSpec unit = Spec("TornellUnit3.TQ");
    // Makes one of two states that cannot be confused: all six ports with start time 2, or port 0
    // alone with start time 1. A mixture of two saves would therefore show in the port texts.
    const auto fill = [](CTornellSampleArray& array, bool bAll) {
        for (int port = 0; port < CTornellSampleArray::kPortCount; ++port) {
            // The other ports are cleared explicitly, because the same array held all six after
            // the save before.
            if (port > 0 && !bAll) {
                array.ClearSample(port);
                continue;
            }
            auto pRecord = std::make_shared<CTornellSampleGas>();
            pRecord->SetStartTime(bAll ? 2 : 1);
            array.SetSample(port, pRecord);
        }
    };
    {
        // A complete file exists before the first round, so a writer killed before it finishes any
        // save still leaves something valid to read.
        CTornellSampleArray array(&factory, m_pManager.get(), unit, 4);
        fill(array, false);
        ASSERT_TRUE(array.Save());
    }
    const std::string one = "1 - - - - - ";
    const std::string all = "2 2 2 2 2 2 ";
    // A fixed seed, so the sequence of random numbers is the same in each test run.
    std::mt19937 rng(4725u);
    for (int round = 0; round < 3; ++round) {
        // Saves one port and all six in turn until it is killed.
        const halden::test::SKillRound killed = halden::test::KillSaverAtRandom(1, rng, 50000, [&] {
            auto array = std::make_shared<CTornellSampleArray>(&factory, m_pManager.get(), unit, 4);
            // The returned function holds the shared pointer by value, which keeps the array alive
            // between saves. An even g saves all six ports, an odd one port 0 alone.
            return [array, &fill](long g) {
                fill(*array, g % 2 == 0);
                return array->Save();
            };
        });
        // A saver that ended by itself would prove nothing about an interrupted save, so the round
        // counts only if it was killed.
        ASSERT_TRUE(killed.bKilled) << killed.nExitCode;

        CTornellSampleArray reread(&factory, m_pManager.get(), unit, 3);
        ASSERT_TRUE(reread.IsValid());
        const std::string ports = PortTimes(reread);
        // Which of the two states is found depends on the moment of the kill. Something like "1 2
        // 2 2 2 2 " would mean that parts of two saves were mixed.
        EXPECT_TRUE(ports == one || ports == all) << ports;
    }
}

TEST_F(TornellSampleTest, AUnitFileWithoutThePartGivesSixEmptyPorts)
{
    CRecordFactory factory;
    CTornellSampleArray array(&factory, m_pManager.get(), Spec("TornellUnit2.TQ"), 4);
    for (int port = 0; port < 6; ++port)
        EXPECT_EQ(array.GetSample(port), nullptr) << port;
    // A port number outside 0 to 5 gives a null pointer, the same answer as an empty port.
    EXPECT_EQ(array.GetSample(6), nullptr);
    EXPECT_EQ(array.GetSample(-1), nullptr);
}

} // namespace
