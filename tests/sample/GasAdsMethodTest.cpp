/*
 * Checks how new sample files get their names and identifiers, how a method or template hands its
 * contents to a sample, and how the default sample is made on first use. The fixture builds a file
 * subsystem around a default sample whose ID control supplies the name template and the sequence.
 * Most naming tests put files in the samples folder, ask for a new name, and then check both the
 * name and the sequence in memory. That sequence reaches the disk only when the default sample is
 * saved, so several tests read the stored record separately.
 */
#include "sample/GasAdsMethod.h"
#include "sample/GasAdsSampleFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "SampleFileTestUtil.h"
#include "../storage/PostWatch.h"
#include "core/Defaults.h"
#include "core/Format.h"
#include "core/SettingsTestUtil.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/NewSampleIDControl.h"
#include "sample/SampleTube.h"
#include "storage/FileSubsystem.h"

namespace fs = std::filesystem;
namespace gt = halden::test::gas;

namespace {

// A file subsystem whose samples folder is <folder>/samples, with a default
// sample on <folder>/default.SMP.
class NewSampleNames : public ::testing::Test {
protected:
    // The steps build on each other. The settings name the samples folder and are written before
    // CDefaults and the file subsystem are made; capabilities and factories are in place before
    // the default sample is created. If an assertion fails here, the test body is skipped but
    // TearDown still runs.
    void SetUp() override
    {
        m_Folder = halden::test::FreshFolder();
        m_Samples = m_Folder / "samples";
        fs::create_directories(m_Samples);
        settingstest::WriteSettings("[private]\n[SampleDirectoryInfo]\nDirectory=" + m_Samples.string() + "/\n");
        m_pDefaults = std::make_unique<CDefaults>();
        m_pFiles = std::make_unique<CFileSubsystem>(CStr(u"HALDEN-1"));
        // The registry is shared by the whole process, so entries left by another test are dropped
        // before this profile is registered.
        CapabilityRegistry::Instance().Clear();
        RegisterModelCapabilities(CStr(u"TEST-PROFILE"), CIdFlagMap::WithCodesOn({1037}));
        SelectCurrentModel(CStr(u"TEST-PROFILE"));
        ClearObjectFactory();
        RegisterSampleFactories();
        auto* pDefault = new CGasAdsDefaultSample(Manager(), gt::SpecOf(m_Folder / "default.SMP"), 4);
        ASSERT_TRUE(m_pFiles->RegisterDefaultObject(pDefault));
        // Kept as a plain pointer for the tests once the subsystem has taken the sample over; do
        // not delete it.
        m_pDefault = pDefault;
    }
    void TearDown() override
    {
        // The subsystem goes first and takes the default sample with it, so m_pDefault must not be
        // used from here on. The defaults and the settings file are removed after the objects that
        // were built on them.
        m_pFiles.reset();
        smpfile::OfferSampleFiles(m_Folder);
        m_pDefaults.reset();
        ClearObjectFactory();
        CapabilityRegistry::Instance().Clear();
        settingstest::RemoveSettings();
    }
    CFileManager* Manager() const { return m_pFiles->GetFileManager(); }
    // The content is no sample file. Taking a name depends only on a file of that name being
    // there.
    void Touch(const std::string& name) const { std::ofstream(m_Samples / name) << "x"; }
    // A spec for the samples folder with the pattern *.SMP as its file name, which is the form the
    // naming functions get and fill in. The folder comes from a made-up x.SMP, whose name is then
    // replaced.
    CFileSpec NewSpec() const
    {
        CFileSpec spec = gt::SpecOf(m_Samples / "x.SMP");
        spec.SetFileName(CStr(u"*.SMP"));
        return spec;
    }
    // The sequence stored in a file's sample-ID control record.
    static long StoredSequence(const fs::path& path)
    {
        const gt::SReadRecord record = gt::ReadRecord(path, NewSampleIDControl::kDataId);
        // -1 stands for no file, no such record or a body too short for the number, so it cannot
        // be mistaken for a stored sequence of 0.
        if (!record.found || record.body.size() < 4)
            return -1;
        std::uint32_t value = 0;
        // The sequence is the first four bytes of the body. It is copied out because the body's
        // bytes need not be aligned for a 32-bit read.
        std::memcpy(&value, record.body.data(), 4);
        return long(value);
    }

    fs::path m_Folder;
    fs::path m_Samples;
    std::unique_ptr<CDefaults> m_pDefaults;
    std::unique_ptr<CFileSubsystem> m_pFiles;
    CGasAdsDefaultSample* m_pDefault = nullptr;   // owned by the file subsystem
};

TEST_F(NewSampleNames, TakenNamesMoveTheSequenceInMemoryAndWriteNoFile)
{
    Touch("000-000.SMP");
    Touch("000-001.SMP");
    CFileSpec spec = NewSpec();
    ASSERT_TRUE(MakeNewSampleFileSpec(spec, nullptr, nullptr));
    EXPECT_EQ(smpfile::U(spec.GetFileName()), "000-002.SMP");
    EXPECT_EQ(smpfile::U(spec.GetDriveDirectory()), smpfile::U(NewSpec().GetDriveDirectory()));
    // The search started at 0, passed two taken names and left the sequence on the free one.
    EXPECT_EQ(m_pDefault->GetIDControl().m_Sequence, 2u);
    // Advancing for the new sample moves it on, still in memory only.
    EXPECT_EQ(smpfile::U(GetNextSampleID(*m_pDefault, true, CStr())), "000-003");
    // Asking with true advances before the identifier is made: 2 becomes 3, and the returned text
    // already shows 3.
    EXPECT_EQ(m_pDefault->GetIDControl().m_Sequence, 3u);
    // Neither the search nor the advance has created the default sample's file.
    EXPECT_FALSE(fs::exists(m_Folder / "default.SMP"));
    // The default sample's next save stores it.
    ASSERT_NE(m_pDefault->SaveToFile(CFileSpec()), 0);
    EXPECT_EQ(StoredSequence(m_Folder / "default.SMP"), 3);
}

TEST_F(NewSampleNames, AFreeNameIsProposedWithoutMovingTheSequence)
{
    // Asked twice with no file made in between, the same name comes back. A proposal reserves
    // nothing, so the caller must create the file or advance the sequence before asking for
    // another.
    for (int i = 0; i < 2; ++i) {
        CFileSpec spec = NewSpec();
        ASSERT_TRUE(MakeNewSampleFileSpec(spec, nullptr, nullptr));
        EXPECT_EQ(smpfile::U(spec.GetFileName()), "000-000.SMP");
    }
    EXPECT_EQ(m_pDefault->GetIDControl().m_Sequence, 0u);
    EXPECT_FALSE(fs::exists(m_Folder / "default.SMP"));
}

TEST_F(NewSampleNames, ANameTakenInAnotherLetterCaseIsTaken)
{
    Touch("000-000.smp");
    // The $ in the template stands for the identifier, so the next name is Run-000-000. The file
    // 000-000.smp does not block it, because the whole name is compared.
    m_pDefault->GetIDControl().m_NameTemplate = CStr(u"Run-$");
    Touch("RUN-000-001.SMP");
    CFileSpec spec = NewSpec();
    ASSERT_TRUE(MakeNewSampleFileSpec(spec, nullptr, nullptr));
    EXPECT_EQ(smpfile::U(spec.GetFileName()), "Run-000-000.SMP");
    Touch("run-000-000.Smp");
    // A fresh pattern is needed, since the last call has filled in a name.
    spec = NewSpec();
    ASSERT_TRUE(MakeNewSampleFileSpec(spec, nullptr, nullptr));
    // 000 and 001 are both taken now, each in a different mix of letter cases, so the search ends
    // at 002.
    EXPECT_EQ(smpfile::U(spec.GetFileName()), "Run-000-002.SMP");
}

TEST_F(NewSampleNames, ATemplateCannotLeaveTheFolder)
{
    // A template with folder parts is not used for the name at all: the file gets the bare
    // identifier and stays in the folder of the spec.
    m_pDefault->GetIDControl().m_NameTemplate = CStr(u"../../elsewhere/$");
    CFileSpec spec = NewSpec();
    ASSERT_TRUE(MakeNewSampleFileSpec(spec, nullptr, nullptr));
    EXPECT_EQ(smpfile::U(spec.GetDriveDirectory()), smpfile::U(NewSpec().GetDriveDirectory()));
    EXPECT_EQ(smpfile::U(spec.GetFileName()), "000-000.SMP");
}

TEST_F(NewSampleNames, EveryNameTakenIsReportedAsExhausted)
{
    // Three places give 1000 identifiers, 000 to 999, so the loop below can take them all.
    m_pDefault->GetIDControl().SetIDTemplate(CStr(u"~~~"));
    // Starting in the middle makes the search wrap round: the free 123 found at the end lies
    // behind 417 and is reached only after 999.
    m_pDefault->GetIDControl().SetSequence(417);
    for (int i = 0; i < 1000; ++i) {
        char name[16];
        // %03d pads to three digits, so 7 becomes 007.SMP, the same form as the identifiers. Eight
        // bytes with the end mark fit well within 16.
        std::snprintf(name, sizeof name, "%03d.SMP", i);
        Touch(name);
    }
    // The watch must exist before the call whose message it is to catch.
    halden::test::CPostWatch watch;
    CFileSpec spec = NewSpec();
    const CStr before = spec.GetPath();
    EXPECT_FALSE(MakeNewSampleFileSpec(spec, nullptr, nullptr));
    // A failed search changes nothing: the spec keeps its pattern and the sequence stays at 417,
    // although every number was tried.
    EXPECT_EQ(spec.GetPath(), before);
    EXPECT_EQ(m_pDefault->GetIDControl().m_Sequence, 417u);
    EXPECT_TRUE(watch.AnyContains("~~~"));
    // One free name: it is found.
    fs::remove(m_Samples / "123.SMP");
    ASSERT_TRUE(MakeNewSampleFileSpec(spec, nullptr, nullptr));
    EXPECT_EQ(smpfile::U(spec.GetFileName()), "123.SMP");
    // The sequence stays where the free name was found, even though that is lower than where the
    // search began.
    EXPECT_EQ(m_pDefault->GetIDControl().m_Sequence, 123u);
}

// A method numbers by its own sequence only when its flag says so; it
// always names by its own template.
TEST_F(NewSampleNames, MethodNumbersByTheDefaultUnlessItsFlagIsSet)
{
    // The default stands at 3 and the method at 5, so the number in the name tells which sequence
    // was used.
    m_pDefault->GetIDControl().SetSequence(3);
    for (WORD ownSequence : {0, 1}) {
        const fs::path methodPath = m_Folder / ("m" + std::to_string(ownSequence) + ".MTH");
        {
            CGasAdsMethod method(Manager(), gt::SpecOf(methodPath), 4);
            ASSERT_TRUE(method.IsValid());
            method.GetIDControl().m_NameTemplate = CStr(u"Run-$");
            method.GetIDControl().m_OwnSequence = ownSequence;
            method.GetIDControl().SetSequence(5);
            // The method is saved and closed in its own block, so that naming works from the file
            // and not from an open object.
            ASSERT_NE(method.SaveToFile(CFileSpec()), 0);
        }
        CFileSpec spec = NewSpec();
        // The folder passed in is a wrong one on purpose: the new name must land in the samples
        // folder from the settings.
        spec.SetDirectoryPath(CStr(u"/nowhere/"));
        ASSERT_TRUE(MakeNewSampleFileSpecForMethod(spec, gt::SpecOf(methodPath)));
        // Both names begin with Run-, as the template is the method's in either case. The flag
        // changes only the number, 5 with it and 3 without.
        EXPECT_EQ(smpfile::U(spec.GetFileName()), ownSequence ? "Run-000-005.SMP" : "Run-000-003.SMP");
        EXPECT_EQ(smpfile::U(spec.GetDriveDirectory()), smpfile::U(NewSpec().GetDriveDirectory()));
    }
    // The default sample's own file names by the default sample.
    CFileSpec spec = NewSpec();
    ASSERT_TRUE(MakeNewSampleFileSpecForMethod(spec, m_pDefault->GetFileSpec()));
    EXPECT_EQ(smpfile::U(spec.GetFileName()), "000-003.SMP");
}

TEST_F(NewSampleNames, MethodFileOpensAsAMethodAndNeedsItsSampleIDRecord)
{
    const fs::path path = m_Folder / "meth.MTH";
    {
        CGasAdsMethod method(Manager(), gt::SpecOf(path), 4);
        method.SetDescription(CStr(u"BET method"));
        method.GetIDControl().SetSequence(12);
        ASSERT_NE(method.SaveToFile(CFileSpec()), 0);
    }
    // A method keeps its main record under 338 where a sample has 300, and that tells the two
    // kinds of file apart.
    EXPECT_TRUE(gt::ReadRecord(path, 338).found);
    EXPECT_FALSE(gt::ReadRecord(path, 300).found);
    EXPECT_EQ(StoredSequence(path), 12);
    EXPECT_EQ(smpfile::Attr(path, FATTR_KIND), "Method");
    // No code is passed here; the class is chosen from the file itself.
    auto object = CreateObjectForFile(gt::SpecOf(path), 3, false);
    auto* pMethod = dynamic_cast<CGasAdsMethod*>(object.get());
    ASSERT_NE(pMethod, nullptr);
    // Loads and saves return 0 on failure and another value on success.
    EXPECT_NE(pMethod->LoadFromFile(CFileSpec(), 3), 0);
    EXPECT_EQ(smpfile::U(pMethod->GetDescription()), "BET method");
    EXPECT_EQ(pMethod->GetIDControl().m_Sequence, 12u);
    object.reset();

    // A method file without the sample-ID record fails its read.
    const fs::path bare = m_Folder / "bare.MTH";
    {
        // An ordinary sample has no sample-ID record, so saving one under a .MTH name gives the
        // file needed here.
        CGasAdsSample sample(Manager(), gt::SpecOf(m_Folder / "s.SMP"), 4);
        ASSERT_NE(sample.SaveToFile(gt::SpecOf(bare)), 0);
    }
    ASSERT_FALSE(gt::ReadRecord(bare, NewSampleIDControl::kDataId).found);
    CGasAdsMethod method(Manager(), gt::SpecOf(bare), 3);
    // Opening the file still works. Only the load notices the missing record and returns 0, so a
    // caller has to check both.
    ASSERT_TRUE(method.IsValid());
    EXPECT_EQ(method.LoadFromFile(CFileSpec(), 3), 0);
}

TEST_F(NewSampleNames, DefaultSampleReadsBackOnlyItsFiveParts)
{
    m_pDefault->SetDescription(CStr(u"template"));
    m_pDefault->GetSampleTube()->SetDescription(CStr(u"template tube"));
    m_pDefault->GetIDControl().SetSequence(7);
    ASSERT_NE(m_pDefault->SaveToFile(CFileSpec()), 0);
    // The save writes all nine of these records, more than the load below takes back.
    for (WORD code : {300, 301, 1021, 725, 302, 320, 303, 705, 250})
        EXPECT_TRUE(gt::ReadRecord(m_Folder / "default.SMP", code).found) << code;

    // Everything is changed after the save, so what the load restores can be told from what it
    // leaves.
    m_pDefault->SetDescription(CStr(u"changed"));
    m_pDefault->GetSampleTube()->SetDescription(CStr(u"changed tube"));
    m_pDefault->GetIDControl().SetSequence(1);
    EXPECT_NE(m_pDefault->LoadFromFile(CFileSpec(), 3), 0);
    EXPECT_EQ(smpfile::U(m_pDefault->GetDescription()), "template");
    EXPECT_EQ(m_pDefault->GetIDControl().m_Sequence, 7u);
    // The tube is in the file but is not among the parts a default sample reads, so the change
    // made in memory stays.
    EXPECT_EQ(smpfile::U(m_pDefault->GetSampleTube()->GetDescription()), "changed tube");
}

TEST_F(NewSampleNames, ApplyingATemplate)
{
    m_pDefault->SetDescription(CStr(u"Sample $"));
    m_pDefault->GetIDControl().SetSequence(4);
    ASSERT_NE(m_pDefault->SaveToFile(CFileSpec()), 0);

    CGasAdsSample measured(Manager(), gt::SpecOf(m_Samples / "done.SMP"), 4);
    measured.SetDescription(CStr(u"measured"));
    // With status 1 the sample refuses the template and keeps its own text. The default status of
    // a new sample lets it through.
    measured.SetStatus(1);
    EXPECT_FALSE(measured.ApplyTemplateFile(m_pDefault->GetFileSpec()));
    EXPECT_EQ(smpfile::U(measured.GetDescription()), "measured");

    CGasAdsSample fresh(Manager(), gt::SpecOf(m_Samples / "fresh.SMP"), 4);
    ASSERT_TRUE(fresh.ApplyTemplateFile(m_pDefault->GetFileSpec()));
    // The $ is replaced by the default sample's current identifier, 000-004, and not by the file
    // name fresh.
    EXPECT_EQ(smpfile::U(fresh.GetDescription()), "Sample 000-004");
    // When the template is the default sample, the source name is the fixed text 4173 and not its
    // description.
    EXPECT_EQ(smpfile::U(fresh.GetSourceName()), smpfile::U(CStr(UINT(4173))));
    // Using the identifier in a description does not spend it: the sequence stays at 4.
    EXPECT_EQ(m_pDefault->GetIDControl().m_Sequence, 4u);

    // From a method: the source name is the method's description.
    const fs::path methodPath = m_Folder / "desc.MTH";
    {
        CGasAdsMethod method(Manager(), gt::SpecOf(methodPath), 4);
        method.SetDescription(CStr(u"Micropore method"));
        ASSERT_NE(method.SaveToFile(CFileSpec()), 0);
    }
    CGasAdsSample other(Manager(), gt::SpecOf(m_Samples / "other.SMP"), 4);
    // This text holds no $, so the method's description can serve as the source name as it is.
    ASSERT_TRUE(other.ApplyTemplateFile(gt::SpecOf(methodPath)));
    EXPECT_EQ(smpfile::U(other.GetSourceName()), "Micropore method");

    // A method whose sample text is the identifier mark alone (as the
    // new-method wizard makes it): the source is named by the method's file
    // and the sample's text becomes its own identifier, never a bare "$".
    const fs::path markPath = m_Folder / "000-003.MTH";
    {
        CGasAdsMethod method(Manager(), gt::SpecOf(markPath), 4);
        method.SetDescription(CStr(u"$"));
        ASSERT_NE(method.SaveToFile(CFileSpec()), 0);
    }
    CGasAdsSample marked(Manager(), gt::SpecOf(m_Samples / "000-017.SMP"), 4);
    ASSERT_TRUE(marked.ApplyTemplateFile(gt::SpecOf(markPath)));
    // The two identifiers come from two files: 000-003 from the method's name and 000-017 from the
    // sample's.
    EXPECT_EQ(smpfile::U(marked.GetSourceName()), "000-003");
    EXPECT_EQ(smpfile::U(marked.GetDescription()), "000-017");

    // Opening the method itself keeps its mark: it is the template of the
    // samples made from it. An opened sample takes its identifier.
    CGasAdsSampleFiles hooks;
    CGasAdsMethod opened(Manager(), gt::SpecOf(markPath), 4);
    hooks.SetSampleIdentifier(opened, CStr(u"000-003"));
    // The same call treats the two classes differently: the method keeps its $, while in the
    // sample below the $ is replaced inside the text and "Batch " stays.
    EXPECT_EQ(smpfile::U(opened.GetDescription()), "$");
    CGasAdsSample plain(Manager(), gt::SpecOf(m_Samples / "000-018.SMP"), 4);
    plain.SetDescription(CStr(u"Batch $"));
    hooks.SetSampleIdentifier(plain, CStr(u"000-018"));
    EXPECT_EQ(smpfile::U(plain.GetDescription()), "Batch 000-018");
}

TEST_F(NewSampleNames, NewSampleForAPortMovesTheDefaultSequence)
{
    // The new sample takes its name and its description from the default sample's identifier, and
    // the sequence then moves on by one, from 0 to 1.
    auto first = CreateSampleForPort();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->IsValid());
    EXPECT_EQ(smpfile::U(first->GetFileSpec().GetFileName()), "000-000.SMP");
    EXPECT_EQ(smpfile::U(first->GetDescription()), "000-000");
    // Moved in memory; the default sample's file is not written for it.
    EXPECT_EQ(m_pDefault->GetIDControl().m_Sequence, 1u);
    // -1 means that there is still no stored sequence, as the default sample has not been saved.
    EXPECT_EQ(StoredSequence(m_Folder / "default.SMP"), -1);
    ASSERT_NE(first->SaveToFile(CFileSpec()), 0);
    auto second = CreateSampleForPort();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(smpfile::U(second->GetFileSpec().GetFileName()), "000-001.SMP");
    // Both samples are released before their folder is removed.
    second.reset();
    first.reset();

    fs::remove_all(m_Samples);
    halden::test::CPostWatch watch;
    // Without the samples folder no sample can be made. The result is null, and the user gets
    // message 5026 with the path of the spec.
    EXPECT_EQ(CreateSampleForPort(), nullptr);
    EXPECT_TRUE(watch.AnyContains(smpfile::U(CStr(MakeFormatFromId(5026) % NewSpec().GetPath()))));
}

TEST_F(NewSampleNames, SampleFromAMethodTakesItsParts)
{
    const fs::path methodPath = m_Folder / "bet.MTH";
    {
        CGasAdsMethod method(Manager(), gt::SpecOf(methodPath), 4);
        method.SetDescription(CStr(u"from method"));
        method.GetSampleTube()->SetDescription(CStr(u"method tube"));
        ASSERT_NE(method.SaveToFile(CFileSpec()), 0);
    }
    {
        halden::test::CPostWatch watch;
        // A method file that is not there gives null and a message naming it. The same sample name
        // works further down, so the failed try does not block it.
        EXPECT_EQ(CreateSampleFromMethod(gt::SpecOf(m_Samples / "p1.SMP"), gt::SpecOf(m_Folder / "gone.MTH")),
                  nullptr);
        EXPECT_TRUE(watch.AnyContains("gone.MTH"));
    }
    auto sample = CreateSampleFromMethod(gt::SpecOf(m_Samples / "p1.SMP"), gt::SpecOf(methodPath));
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(smpfile::U(sample->GetDescription()), "from method");
    // The method's tube comes along too, not just its description.
    EXPECT_EQ(smpfile::U(sample->GetSampleTube()->GetDescription()), "method tube");
    EXPECT_EQ(sample->GetStatus(), 8);
}

// A default sample without a file (a fresh installation, or the file
// deleted) is made with the first-use values and written at once; the
// adsorptive is the file beside it. A file that exists is read, not reset.
TEST_F(NewSampleNames, AMissingDefaultSampleFileIsWrittenWithTheFirstUseValues)
{
    // A folder of its own keeps these files apart from the fixture's default.SMP, and the
    // adsorptive file must lie in it, next to the sample file.
    const fs::path folder = m_Folder / "program";
    fs::create_directories(folder);
    {
        // A stand-in for the installed nitrogen file that a link can be
        // told from: the values of argon.
        CGasAdsAdsorptiveData gas(Manager(), gt::SpecOf(folder / "N2.ADP"), 4, CGasAdsAdsorptiveData::kDataId,
                                  CStr(u"Ar"));
        ASSERT_TRUE(gas.IsValid());
        gas.SetName(CStr(u"Argon"));
        gas.SetCrossSectionalArea(0.142);
        ASSERT_NE(gas.SaveToFile(CFileSpec()), 0);
    }
    const fs::path file = folder / "program.SMP";
    // Collects column 1 of the pressure table row by row, so that whole tables can be compared as
    // vectors.
    auto targetsOf = [](CGasAdsSample& sample) {
        std::vector<double> targets;
        const CPressureTable& table = sample.GetAnalysisCond()->GetPressureTable();
        for (WORD i = 0; i < table.GetCount(); ++i)
            targets.push_back(table.GetRow(i).GetValue(1));
        return targets;
    };
    // Eleven targets from 0.05 to 0.30 in steps of 0.025. The vectors are compared with exact
    // equality, so the code must hold these same decimal values.
    const std::vector<double> expected{0.05, 0.075, 0.10, 0.125, 0.15, 0.175, 0.20, 0.225, 0.25, 0.275, 0.30};
    EXPECT_EQ(CGasAdsDefaultSample::GetFirstUseTargets(), expected);
    EXPECT_EQ(CGasAdsDefaultSample::GetFirstUseReports(), (std::vector<WORD>{100, 102, 103, 104, 105}));
    {
        // Written whole when it is made: the program's end, which closes an
        // untouched default sample, writes nothing to it.
        std::unique_ptr<CGasAdsDefaultSample> pUntouched(
            CreateDefaultSampleForFile(Manager(), gt::SpecOf(folder / "untouched.SMP"), 4));
        ASSERT_TRUE(pUntouched->IsValid());
        EXPECT_EQ(targetsOf(*pUntouched), expected);
        // Bytes and time are both kept, because a rewrite with the same content would show only in
        // the time.
        const auto bytes = halden::test::ReadFileBytes(folder / "untouched.SMP");
        const auto time = fs::last_write_time(folder / "untouched.SMP");
        // The pause lets the clock move on, so that a write on closing would leave a later time.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pUntouched.reset();
        EXPECT_EQ(halden::test::ReadFileBytes(folder / "untouched.SMP"), bytes);
        EXPECT_EQ(fs::last_write_time(folder / "untouched.SMP"), time);
    }
    {
        // A default sample that may not be written keeps the first-use
        // values for the run.
        std::unique_ptr<CGasAdsDefaultSample> pReading(
            CreateDefaultSampleForFile(Manager(), gt::SpecOf(folder / "reading.SMP"), CSampleBase::MODE_READ));
        ASSERT_TRUE(pReading->IsValid());
        // In read mode the missing file is not created, yet the object is valid and has the
        // first-use targets.
        EXPECT_FALSE(fs::exists(folder / "reading.SMP"));
        EXPECT_EQ(targetsOf(*pReading), expected);
    }
    {
        std::unique_ptr<CGasAdsDefaultSample> pFirst(CreateDefaultSampleForFile(Manager(), gt::SpecOf(file), 4));
        ASSERT_TRUE(pFirst->IsValid());
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(targetsOf(*pFirst), expected);
        // Neither value is set on this sample. They come from the N2.ADP written above, which
        // shows that the file beside it was read.
        EXPECT_EQ(smpfile::U(pFirst->GetAdsorptiveData()->GetName()), "Argon");
        EXPECT_DOUBLE_EQ(pFirst->GetAdsorptiveData()->GetCrossSectionalArea(), 0.142);
        // The lab's own change, saved.
        CPressureTable& table = pFirst->GetAnalysisCond()->GetPressureTable();
        // One target of 0.2 replaces the eleven, so a reset to the first-use values would be
        // noticed at the next opening.
        table.RemoveAll();
        WORD top = 0;
        table.InsertAscending(0.2, top);
        ASSERT_NE(pFirst->SaveToFile(CFileSpec()), 0);
    }
    // Written as a sample file: another reader finds the values.
    {
        // Opened as an ordinary sample this time, so the check does not lean on the default
        // sample's own way of reading.
        CGasAdsSample stored(Manager(), gt::SpecOf(file), CSampleBase::MODE_READ);
        ASSERT_TRUE(stored.IsValid());
        EXPECT_EQ(targetsOf(stored), std::vector<double>{0.2});
        EXPECT_EQ(smpfile::U(stored.GetAdsorptiveData()->GetName()), "Argon");
    }
    std::unique_ptr<CGasAdsDefaultSample> pNext(CreateDefaultSampleForFile(Manager(), gt::SpecOf(file), 4));
    ASSERT_TRUE(pNext->IsValid());
    // The file exists now, so the single saved target stands and the first-use values are not
    // applied again.
    EXPECT_EQ(targetsOf(*pNext), std::vector<double>{0.2});
}

} // namespace
