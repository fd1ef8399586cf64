// Script samples: their data codes and file masks by kind, the generated
// names (moving past existing files, and never deleting one when the
// numbers are used up), a sample made, saved and read back whole, a saving
// station that rewrites only the recorded data and the log, the load of the
// test definition from another sample, and the refusal messages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "sample/SampleLog.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrFileTestUtil.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleInfo.h"
#include "storage/FileManager.h"
#include "support/LogUIDouble.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using scrfiletest::SpecOf;

class ScrSampleTest : public ::testing::Test {
protected:
    ScrSampleTest() : folder(halden::test::FreshFolder()), manager(CStr(u"HALDEN-1"), false)
    {
        InstallHaldenScriptKind();
        // Messages sent to the logger now land in pLog->posts. The tests read that list both for
        // the text of a refusal and, when it is empty, as proof that nothing was reported.
        AttachLogUIDouble(pLog, "scrsample.LOG");
    }
    ~ScrSampleTest() override
    {
        // Takes the double off the logger before this fixture lets go of its record, so later
        // messages do not reach a finished test's list.
        GetLogger()->Detach();
        ReleaseStepPrototypes();
    }

    fs::path folder;
    CFileManager manager;
    // Initialized with the other members, before the constructor's body runs, so the body can
    // already hand it to the double.
    std::shared_ptr<SLogUIRecord> pLog = std::make_shared<SLogUIRecord>();
};

TEST_F(ScrSampleTest, KindsChooseTheCodeAndTheMask)
{
    EXPECT_EQ(CScrSample::CodeOfKind(1), 1620);
    EXPECT_EQ(CScrSample::CodeOfKind(0), 1050);
    // A kind that is neither 0 nor 1 falls back to the code of kind 0.
    EXPECT_EQ(CScrSample::CodeOfKind(7), 1050);
    EXPECT_EQ(GetScriptInstrumentKind(1).GetScriptSampleFileMask().ToUtf8(), "*.SVT-Kex");
    EXPECT_EQ(GetScriptInstrumentKind(0).GetScriptSampleFileMask().ToUtf8(), "*.SVT");
}

TEST_F(ScrSampleTest, GeneratedNamesMovePastExistingFiles)
{
    for (const char* name : {"UNIT00000.SVT", "UNIT00001.SVT", "UNIT00002.SVT"})
        std::ofstream(folder / name) << "x";
    CFileSpec spec;
    WORD nCounter = 0;
    // Only "UNIT" of the text "UNIT 7" enters the name. Counting starts at 0, passes the three
    // names taken above and stops at 3.
    ASSERT_TRUE(NewScriptSampleName(SpecOf(folder / "x"), CStr(), spec, nCounter, CStr(u"UNIT 7")));
    EXPECT_EQ(fs::path(spec.GetPath().ToUtf8()).filename().string(), "UNIT00003.SVT");
    // The counter is left at the number that was used, not at the next one. The second call
    // therefore tries 3 first and, as no "Dab" file exists, takes it at once.
    EXPECT_EQ(nCounter, 3);
    // The prefix comes first, and a short unit text is taken whole.
    ASSERT_TRUE(NewScriptSampleName(SpecOf(folder / "x"), CStr(u"D"), spec, nCounter, CStr(u"ab")));
    EXPECT_EQ(fs::path(spec.GetPath().ToUtf8()).filename().string(), "Dab00003.SVT");
    EXPECT_TRUE(pLog->posts.empty());
}

TEST_F(ScrSampleTest, GeneratedNamesMovePastResultsLeftByOtherTests)
{
    // A test that was deleted left its results: a new test of that name
    // would write its run over them. Each file, alone, makes the name
    // taken; the file stays as it was.
    for (const char* left : {"UNIT00000.ecd", "UNIT00000.REP"}) {
        std::ofstream(folder / left) << "kept";
        CFileSpec spec;
        WORD nCounter = 0;
        ASSERT_TRUE(NewScriptSampleName(SpecOf(folder / "x"), CStr(), spec, nCounter, CStr(u"UNIT")));
        EXPECT_EQ(fs::path(spec.GetPath().ToUtf8()).filename().string(), "UNIT00001.SVT") << left;
        // The leftover must not only be passed over but also keep its content.
        EXPECT_EQ(halden::test::ReadFileText(folder / left), "kept");
        // Removed so that the second round tests the .REP file alone; with the .ecd file still
        // there, the name would be taken for the wrong reason.
        fs::remove(folder / left);
    }
}

TEST_F(ScrSampleTest, UsedUpNumbersDeleteNothingAndGiveNoName)
{
    // Every name taken by a file reading "kept". Names after the first are
    // links to it (a file of its own where the file system refuses one):
    // each exists as the name look-up sees it, and 60,000 links cost far
    // less to make and remove than 60,000 files.
    const std::string first = (folder / "U00000.SVT").string();
    std::ofstream(first) << "kept";
    std::string path = first;
    // The five digits are located from the end of the path, since the length of the fresh folder's
    // name varies. Each round overwrites just these digits.
    const std::size_t numberAt = path.size() - std::strlen("00000.SVT");
    // Together with the first file this takes 60,000 names, from 00000 to 59999.
    for (int i = 1; i <= 59999; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%05d", i);
        path.replace(numberAt, 5, number);
        if (::link(first.c_str(), path.c_str()) != 0)
            std::ofstream(path) << "kept";
    }
    // Starts out filled, so that finding it empty afterwards proves the failed call cleared it.
    CFileSpec spec(SpecOf(folder / "old"));
    // Starting close to the last number also shows that a failure sets the counter back to 0
    // instead of leaving it at the end of the range.
    WORD nCounter = 59990;
    EXPECT_FALSE(NewScriptSampleName(SpecOf(folder / "x"), CStr(), spec, nCounter, CStr(u"U")));
    EXPECT_TRUE(spec.IsEmpty());
    EXPECT_EQ(nCounter, 0);
    ASSERT_EQ(pLog->posts.size(), 1U);
    EXPECT_NE(pLog->Utf8(0).find("U00000.SVT"), std::string::npos);
    // The other names are links to this file wherever linking worked, so a write through any of
    // them would show up here as well.
    EXPECT_EQ(halden::test::ReadFileText(folder / "U00000.SVT"), "kept");
}

TEST_F(ScrSampleTest, ASampleIsMadeSavedAndReadBackWhole)
{
    // The writing sample lives in an inner block, so it has closed the file before the second one
    // opens it for reading.
    const fs::path path = folder / "T00001.SVT";
    {
        CScrSample sample(0, &manager, SpecOf(path), CSampleBase::MODE_EDIT, true);
        ASSERT_TRUE(sample.IsValid());
        ASSERT_TRUE(sample.HasAllParts());
        EXPECT_EQ(sample.GetCode(), 1050);
        // One step is enough to tell a script that was read back from the empty script of a new
        // sample.
        sample.GetConditions()->GetScript().InsertStep(std::make_unique<CScrAnlRepeatStart>(), 0);
        sample.GetScrSampleInfo()->SetPromptValue(1, CStr(u"Leak test"));
        // An empty file spec means the sample's own file, the one it was made with.
        ASSERT_NE(sample.SaveToFile(CFileSpec()), 0);
    }
    halden::test::OfferFuzzSeed("script_sample", std::string(1, '\0') + halden::test::ReadFileText(path));
    CScrSample again(0, &manager, SpecOf(path), CSampleBase::MODE_READ, true);
    ASSERT_TRUE(again.IsValid());
    EXPECT_EQ(again.GetConditions()->GetScript().GetStepCount(), 1);
    EXPECT_EQ(again.GetScrSampleInfo()->GetPromptValue(1).ToUtf8(), "Leak test");
    EXPECT_TRUE(pLog->posts.empty());
}

TEST_F(ScrSampleTest, AStationRewritesOnlyTheRecordedDataAndTheLog)
{
    const fs::path path = folder / "T00002.SVT";
    {
        CScrSample sample(0, &manager, SpecOf(path), CSampleBase::MODE_EDIT, true);
        ASSERT_TRUE(sample.IsValid());
        sample.GetScrSampleInfo()->SetPromptValue(1, CStr(u"Before"));
        ASSERT_NE(sample.SaveToFile(CFileSpec()), 0);
    }
    {
        CScrSample station(0, &manager, SpecOf(path), CSampleBase::MODE_PREP, true);
        ASSERT_TRUE(station.IsValid());
        // This change stays in memory. The save below still reports success, and the file must go
        // on holding "Before", because a station's save leaves out the parts that define the test.
        station.GetScrSampleInfo()->SetPromptValue(1, CStr(u"Changed by the run"));
        station.GetCollectedData()->SetDescription(CStr(u"Recorded"));
        station.GetSampleLog()->AddEntry(CDateTime(), CStr(u"Run started"), 0);
        ASSERT_NE(station.SaveToFile(CFileSpec()), 0);
    }
    CScrSample again(0, &manager, SpecOf(path), CSampleBase::MODE_READ, true);
    ASSERT_TRUE(again.IsValid());
    EXPECT_EQ(again.GetScrSampleInfo()->GetPromptValue(1).ToUtf8(), "Before");
    EXPECT_EQ(again.GetCollectedData()->GetDescription().ToUtf8(), "Recorded");
    EXPECT_TRUE(pLog->posts.empty());
}

TEST_F(ScrSampleTest, RefusedAndDamagedFilesPostTheirMessageWithTheFileName)
{
    const fs::path path = folder / "T00003.SVT";
    // Stays open to the end of the test: its hold on the file is what makes the station's attempt
    // fail.
    CScrSample editor(0, &manager, SpecOf(path), CSampleBase::MODE_EDIT, true);
    ASSERT_TRUE(editor.IsValid());
    ASSERT_NE(editor.SaveToFile(CFileSpec()), 0);
    {
        CScrSample station(0, &manager, SpecOf(path), CSampleBase::MODE_PREP, true);
        EXPECT_FALSE(station.IsValid());
    }
    ASSERT_EQ(pLog->posts.size(), 1U);
    EXPECT_NE(pLog->Utf8(0).find("is in use"), std::string::npos) << pLog->Utf8(0);
    EXPECT_NE(pLog->Utf8(0).find("T00003.SVT"), std::string::npos);

    // Emptied so that the count of one below covers the damaged file's message alone.
    pLog->posts.clear();
    const fs::path damaged = folder / "T00004.SVT";
    halden::test::WriteFileText(damaged, std::string(300, '\x7f'));
    {
        CScrSample sample(0, &manager, SpecOf(damaged), CSampleBase::MODE_READ, true);
        EXPECT_FALSE(sample.IsValid());
    }
    ASSERT_EQ(pLog->posts.size(), 1U);
    EXPECT_NE(pLog->Utf8(0).find("could not be opened"), std::string::npos) << pLog->Utf8(0);
    EXPECT_NE(pLog->Utf8(0).find("T00004.SVT"), std::string::npos);
    // A file that cannot be opened must be left byte for byte as it was, not replaced by a new,
    // empty sample.
    EXPECT_EQ(halden::test::ReadFileText(damaged), std::string(300, '\x7f'));
}

TEST_F(ScrSampleTest, TheTestDefinitionIsLoadedOnlyIntoASampleWithoutData)
{
    const fs::path source = folder / "S.SVT";
    {
        CScrSample sample(0, &manager, SpecOf(source), CSampleBase::MODE_EDIT, true);
        sample.GetConditions()->GetScript().InsertStep(std::make_unique<CScrAnlRepeatStart>(), 0);
        sample.GetScrSampleInfo()->SetPromptValue(1, CStr(u"Source"));
        ASSERT_NE(sample.SaveToFile(CFileSpec()), 0);
    }
    CScrSample target(0, &manager, SpecOf(folder / "T.SVT"), CSampleBase::MODE_EDIT, true);
    ASSERT_TRUE(target.IsValid());
    // A status that stands for recorded data blocks the load, and the script must stay empty: a
    // refused load changes nothing.
    target.SetStatus(CSampleBase::STATUS_COMPLETE);
    EXPECT_FALSE(target.ReplaceParts(SpecOf(source)));
    EXPECT_EQ(target.GetConditions()->GetScript().GetStepCount(), 0);
    // The status is the one thing changed between the two calls, so it alone decides whether the
    // same source is accepted.
    target.SetStatus(CSampleBase::STATUS_NO_DATA);
    EXPECT_TRUE(target.ReplaceParts(SpecOf(source)));
    EXPECT_EQ(target.GetConditions()->GetScript().GetStepCount(), 1);
    EXPECT_EQ(target.GetScrSampleInfo()->GetPromptValue(1).ToUtf8(), "Source");
}

} // namespace
