// Adding an analyzer unit from the program: the settings it writes, what it
// refuses, the demonstration analyzer's calibration and gas inlets, and the
// start of the added unit while the program runs.
#include "AnalyzerStartWorld.h"

#include <cmath>

#include "app/analyzer/AnalyzerSetup.h"
#include "calibration/CalData.h"
#include "calibration/CalInfo.h"
#include "calibration/editors/CalSystem.h"
#include "core/Format.h"
#include "core/SettingsFile.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"

using namespace analyzertest;

namespace {

// Each test starts with no unit section and no demonstration files, then drives NAnalyzerSetup and
// checks what it left in the public settings file and the unit's files. The two start services are
// hooked: one counts how often a start finds no unit, the other makes the files of a demonstration
// unit. An added unit is started by the chain inherited from AnalyzerStartTest, which moves on as
// the test pumps.
class AnalyzerSetupTest : public AnalyzerStartTest {
protected:
    void SetUp() override
    {
        AnalyzerStartTest::SetUp();
        GetAnalyzerStartServices().onNoUnit = [this] { ++nOffers; };
        // The result is dropped because false is also the normal answer for a unit that is not a
        // demonstration unit.
        GetAnalyzerStartServices().onDemoUnit = [](const CInstConfigHalden& config) {
            (void)NAnalyzerSetup::MakeDemoUnitFiles(config);
        };
        ProfileWriteIntNamed(CSettingsFile(MakePublicSettingsFileSpec()), CStr(u"private"), CStr(u"Units"), 0);
        // No demonstration files left by the tests before.
        world.MakeConfig(1, u"DEMO0001");
        // This configuration serves only to learn the three file paths, so the section has to
        // exist before it and can be cleared again after the loop.
        const auto pConfig = CreateHaldenConfig(1);
        for (const CFileSpec& file : {pConfig->GetCalibrationFileSpec(), pConfig->GetCalibrationCopySpec(),
                                      pConfig->GetConfigFileSpec()}) {
            // With an error code a file that cannot be removed does not throw; one that is already
            // missing is no error at all.
            std::error_code ec;
            std::filesystem::remove(std::filesystem::path(file.GetPath().ToUtf8()), ec);
        }
        // Section 1 must be free again, since the first test expects its addition to land there.
        ProfileClearSection(CSettingsFile(MakePublicSettingsFileSpec()), CStr(u"Unit 1"));
    }

    static CStr UnitKey(int nUnit, const char16_t* key)
    {
        // A missing key reads as empty text, so an empty result does not tell a missing key from
        // an empty one.
        CStr text;
        ProfileGetStringNamed(CSettingsFile(MakePublicSettingsFileSpec()), CStr::FromUtf8("Unit " + std::to_string(nUnit)),
                              CStr(key), text, 512, CStr());
        return text;
    }

    // The program's file manager, through which the unit's records are kept.
    CFileManager manager{CStr(u"HALDEN-1"), false};
    int nOffers = 0;
};

TEST_F(AnalyzerSetupTest, TheDemonstrationAnalyzerIsAddedAndStartsCalibratedWithItsInlets)
{
    nUnits = 0;
    StartAnalyzerUnits();
    EXPECT_EQ(nOffers, 1);
    EXPECT_TRUE(setups.empty());

    CStr strError;
    // AddUnit returns the number of the section it filled, or 0 with the reason in strError. This
    // serial needs no address, whereas 1300 without one is refused.
    ASSERT_EQ(NAnalyzerSetup::AddUnit(CStr(u"DEMO0001"), CStr(), strError), 1) << strError.ToUtf8();
    EXPECT_EQ(UnitKey(1, u"Serial").ToUtf8(), "DEMO0001");
    EXPECT_TRUE(UnitKey(1, u"TCPAddr").IsEmpty());
    nUnits = 1;
    // The call returns while the start is still under way; the rest happens during the pumping
    // below.
    ASSERT_TRUE(NAnalyzerSetup::StartAddedUnit(1));
    EXPECT_TRUE(IsAnalyzerStartRunning());
    // While the chain runs a second addition waits for the next start.
    EXPECT_FALSE(NAnalyzerSetup::StartAddedUnit(1));
    Pump(80, 10);
    EXPECT_FALSE(IsAnalyzerStartRunning());
    // One begin and one end show that the refused second call started no chain of its own.
    EXPECT_EQ(nBegins, 1);
    EXPECT_EQ(nEnds, 1);

    CInstrumentSystemHalden* pSystem = CInstrumentSystemHalden::GetAnalyzerSystem(0);
    ASSERT_NE(pSystem, nullptr);
    const auto pConfig = pSystem->GetHaldenConfig();
    ASSERT_TRUE(pConfig);
    EXPECT_EQ(pConfig->GetGasInletValve(CStr(u"N2")), CInstConfigHalden::kFirstGasInlet);
    EXPECT_EQ(pConfig->GetGasInletValve(CStr(u"Ar")), CInstConfigHalden::kSecondGasInlet);
    EXPECT_EQ(pConfig->GetGasInletValve(CStr(u"CO2")), CInstConfigHalden::kThirdGasInlet);
    EXPECT_EQ(pConfig->GetGasInletValve(CStr(u"He")), CInstConfigHalden::kHeliumInlet);

    // The unit file holds a complete calibration with the port volumes; the
    // analyzer was sent it at connect and reports it back.
    ASSERT_NE(pSystem->GetCalSystem(), nullptr);
    const CCalInfo* pCal = pSystem->GetCalSystem()->GetCalInfo();
    ASSERT_NE(pCal, nullptr);
    EXPECT_TRUE(pCal->GetRecord().IsComplete());
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pCal->GetPortVolume(i), NAnalyzerSetup::kDemoPortVolumes[i], 1e-5) << i;
        // A port a little larger than the standard one: the demonstration
        // free space (11.1234 and 28.1234 cm³) less the difference stays
        // positive.
        EXPECT_GE(pCal->GetPortVolume(i), 2.77) << i;
        // With a difference below 1.0, even the smaller free space keeps more than 10.1234 cm³
        // (11.1234 - 1.0).
        EXPECT_LT(pCal->GetPortVolume(i) - 2.77, 1.0) << i;
    }
    const CCalData stored(pConfig->GetCalibrationFileSpec(), Hub::ACCESS_READ_NO_CACHE);
    EXPECT_TRUE(stored.IsComplete());
    // The port volumes lie one after another in the block, so an offset of 1 is the second port.
    EXPECT_FLOAT_EQ(stored.GetBlock().GetFloat(SCalBlock::W_PORT_VOLUME + 1), NAnalyzerSetup::kDemoPortVolumes[1]);
}

TEST_F(AnalyzerSetupTest, TheDemonstrationAnalyzersFilesAreMadeOnlyWhenMissing)
{
    world.MakeConfig(1, u"DEMO0001");
    const auto pConfig = CreateHaldenConfig(1);
    ASSERT_TRUE(NAnalyzerSetup::MakeDemoUnitFiles(*pConfig));
    {
        // The inner scope ends the record's life before the files are asked for again and the
        // block is read back.
        CCalData record(pConfig->GetCalibrationFileSpec());
        SCalBlock block = record.GetBlock();
        // 30.0 serves as a marker: the first test holds the demonstration volumes below 3.77, so a
        // file made anew could not contain it.
        block.SetFloat(SCalBlock::W_PORT_VOLUME, 30.0f);
        record.SetBlock(block);
        ASSERT_TRUE(record.SaveToFile(CFileSpec()) != 0 && record.Flush() != 0);
    }
    ASSERT_TRUE(NAnalyzerSetup::MakeDemoUnitFiles(*pConfig));
    const CCalData again(pConfig->GetCalibrationFileSpec(), Hub::ACCESS_READ_NO_CACHE);
    EXPECT_FLOAT_EQ(again.GetBlock().GetFloat(SCalBlock::W_PORT_VOLUME), 30.0f);
    // A unit that is not a demonstration unit gets no files.
    world.MakeConfig(2, u"1234");
    const auto pReal = CreateHaldenConfig(2);
    EXPECT_FALSE(NAnalyzerSetup::MakeDemoUnitFiles(*pReal));
    EXPECT_FALSE(pReal->GetCalibrationFileSpec().Exists());
}

TEST_F(AnalyzerSetupTest, WhatCannotBeAddedIsToldAndNothingIsWritten)
{
    // The section cleared in the set-up is filled again, so that serial 1234 collides with Unit 1
    // in the second case.
    world.MakeConfig(1, u"1234");
    ProfileWriteIntNamed(CSettingsFile(MakePublicSettingsFileSpec()), CStr(u"private"), CStr(u"Units"), 1);
    struct SCase {
        const char16_t* serial;
        const char16_t* address;
        UINT nExpected;  // 0: accepted
    };
    // Each refused case has one fault to report: 1234 comes with a good address, and 1300 is a
    // good serial, as its accepted case shows. The address needs four numbers up to 255 with
    // nothing after them. The lower-case demo0002 passes without an address.
    const SCase cases[] = {
        {u"", u"", NAnalyzerSetup::IDS_NO_SERIAL},
        {u"1234", u"10.0.0.5", NAnalyzerSetup::IDS_SERIAL_IN_USE},
        {u"a/b", u"10.0.0.5", NAnalyzerSetup::IDS_BAD_SERIAL},
        {u"1300", u"", NAnalyzerSetup::IDS_BAD_ADDRESS},
        {u"1300", u"10.0.0", NAnalyzerSetup::IDS_BAD_ADDRESS},
        {u"1300", u"10.0.0.256", NAnalyzerSetup::IDS_BAD_ADDRESS},
        {u"1300", u"10.0.x.5", NAnalyzerSetup::IDS_BAD_ADDRESS},
        {u"1300", u"10.0.0.5.", NAnalyzerSetup::IDS_BAD_ADDRESS},
        {u"1300", u"10.0.0.5", 0},
        {u"demo0002", u"", 0},
    };
    for (const SCase& c : cases) {
        // The check only returns a text, empty when the unit is acceptable. It stores nothing:
        // 1300 passes here and can still be added below.
        const CStr error = NAnalyzerSetup::CheckNewUnit(CStr(c.serial), CStr(c.address));
        if (c.nExpected == 0) {
            EXPECT_TRUE(error.IsEmpty()) << CStr(c.serial).ToUtf8() << ": " << error.ToUtf8();
            continue;
        }
        // The expected text is built from the same string id and the values it names: none, the
        // serial with the section that holds it, the serial alone, or the address.
        std::string expected;
        if (c.nExpected == NAnalyzerSetup::IDS_NO_SERIAL)
            expected = CStr(c.nExpected).ToUtf8();
        else if (c.nExpected == NAnalyzerSetup::IDS_SERIAL_IN_USE)
            expected = CStr(MakeFormatFromId(c.nExpected) % CStr(c.serial) % CStr(u"Unit 1")).ToUtf8();
        else if (c.nExpected == NAnalyzerSetup::IDS_BAD_SERIAL)
            expected = CStr(MakeFormatFromId(c.nExpected) % CStr(c.serial)).ToUtf8();
        else
            expected = CStr(MakeFormatFromId(c.nExpected) % CStr(c.address)).ToUtf8();
        EXPECT_EQ(error.ToUtf8(), expected) << CStr(c.serial).ToUtf8() << " / " << CStr(c.address).ToUtf8();
    }

    // A networked analyzer goes into the next free section with its address.
    CStr strError;
    EXPECT_EQ(NAnalyzerSetup::AddUnit(CStr(u"1300"), CStr(u"10.0.0.5"), strError), 2);
    EXPECT_EQ(UnitKey(2, u"TCPAddr").ToUtf8(), "10.0.0.5");
    int nCount = 0;
    ProfileGetIntNamed(CSettingsFile(MakePublicSettingsFileSpec()), CStr(u"private"), CStr(u"Units"), nCount, 0);
    EXPECT_EQ(nCount, 2);
    // All four taken: refused, nothing written.
    world.MakeConfig(3, u"1301");
    // With 1234 and 1300 in sections 1 and 2, this fills the last one. DEMO0001 without an address
    // was accepted in the first test, so the refusal that follows comes from the lack of room.
    world.MakeConfig(4, u"1302");
    EXPECT_EQ(NAnalyzerSetup::AddUnit(CStr(u"DEMO0001"), CStr(), strError), 0);
    EXPECT_EQ(strError.ToUtf8(), CStr(MakeFormatFromId(NAnalyzerSetup::IDS_ALL_TAKEN) % CStr(u"DEMO0001")).ToUtf8());
}

} // namespace
