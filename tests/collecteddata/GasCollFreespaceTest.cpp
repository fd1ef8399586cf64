/*
 * Checks how the free-space part turns measured or entered volumes into the gas that is subtracted
 * from a recorded amount. The tests start with the plain formulas, go on to the record of each
 * version, and then run the amount calculation against tabulated cases and its own inverse. The
 * result depends on the mode, a linked sample tube, the port volume and the owner's capabilities,
 * so most tests set these first. Port volume needs the most care with order: it is taken off a
 * measured value when that value is set or an old record is read, not when it is used.
 */
#include "collecteddata/GasCollFreespace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "analysiscond/AnlTestUtil.h"
#include "collecteddata/FreeSpaceGas.h"
#include "gas/FluidPropertyModel.h"
#include "gas/GasFormulas.h"
#include "gas/GasTestUtil.h"
#include "storage/FileAttributes.h"
#include "storage/FileManager.h"
#include "storage/SubsetFile.h"

using namespace anltest;
namespace gt = halden::test::gas;

namespace {

// The tolerance scales with the expected value, so an expected 0 allows no deviation at all. That
// is why zeros are compared with EXPECT_EQ in the tests.
void ExpectRel(double got, double expected, double rel = 1e-12)
{
    EXPECT_NEAR(got, expected, rel * std::fabs(expected)) << "expected " << expected;
}

// Bilinear in P and T, so that a 2 x 2 model reproduces it everywhere inside
// its grid: 1 - 2e-4 P + 1e-4 T + 1e-7 P T.
CFluidPropertyModel BilinearModel()
{
    CFluidPropertyModel model;
    const double p[] = {0.0, 1000.0};
    const double t[] = {50.0, 400.0};
    model.m_Pressures.ResizeKeep(2);
    model.m_Temperatures.ResizeKeep(2);
    model.m_Values.Resize(2, 2);
    // One loop fills both axes because the grid has as many pressures as temperatures.
    for (int i = 0; i < 2; ++i) {
        model.m_Pressures[i] = p[i];
        model.m_Temperatures[i] = t[i];
    }
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            model.m_Values.GetRow(i)[j] = 1.0 - 2e-4 * p[i] + 1e-4 * t[j] + 1e-7 * p[i] * t[j];
    model.ZeroPerTemperatureTables();
    return model;
}

// A model whose every value is missing.
CFluidPropertyModel MissingModel()
{
    // Keeps the grid and puts -1, the mark of a missing value, into its cells. A lookup then lands
    // inside the grid and meets the mark, which is another case than a model without a grid.
    CFluidPropertyModel model = BilinearModel();
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            model.m_Values.GetRow(i)[j] = -1.0;
    return model;
}

// Neighbouring volumes and tags differ, so two fields read in the wrong order would show up in the
// checks.
struct SRecord {
    double enteredCold = 45.0, enteredWarm = 16.0, alpha = 0.00005, measuredCold = 44.0, measuredWarm = 15.0;
    WORD mode = 0, warmFlag = 1, coldFlag = 1, warmTag = 3, coldTag = 4, storedTube = 0, spare = 9;
    double total = 12.5, port = 0.0;
    WORD methodFlag = 1;
};

// A free-space record of version v with the fields that version holds;
// with bFlag the method flag is present whatever the version.
std::string Record(unsigned v, const SRecord& r, bool bFlag)
{
    // Later versions insert fields in the middle and do not only append: alpha from version 3 lies
    // between the entered and the measured values, while total, from version 2, and port, from
    // version 4, come after the flags.
    Bytes b;
    b.U8(v).F64(r.enteredCold).F64(r.enteredWarm);
    if (v >= 3)
        b.F64(r.alpha);
    b.F64(r.measuredCold).F64(r.measuredWarm);
    CSampleTubeData tube;
    CQuasiCorvaleTable table;
    b.Raw(Written(tube)).Raw(Written(table));
    b.U16(r.mode).U16(r.warmFlag).U16(r.coldFlag).U16(r.warmTag).U16(r.coldTag).U16(r.storedTube).U16(r.spare);
    if (v >= 2)
        b.F64(r.total);
    if (v >= 4)
        b.F64(r.port);
    // The caller decides, because for version 5 the flag depends on the model named in the sample
    // file and not on the version alone. From version 6 on the tests pass true.
    if (bFlag)
        b.U16(r.methodFlag);
    return b.str();
}

TEST(FreeSpaceGas, ReproducesTheReferenceValues)
{
    // By hand: the cold share is (45 - 16) / (1 - 77.35 / 298) = 39.17. The gas is then 100 / 760
    // x (45 - 0.003 x 39.17 + 100 x 39.17 x 6.2e-5) = 5.9375.
    ExpectRel(FreeSpaceGas(16, 45, 100, 77.35, 6.2e-5, 0, 0.003), 5.937543621119421);
    ExpectRel(FreeSpaceGas(16, 45, 100, 300, 6.2e-5, 0.5, 0.003), 5.957763157894737);
    double warm = 0.0;
    double cold = 0.0;
    // The sample volume of 1 comes off the cold zone: warm is 29 x 273.15 / 298, cold is 10 x
    // 273.15 / 298 + 19 x 273.15 / 77.35.
    FreeSpaceFromTubeVolumes(warm, cold, 10, 20, 1, 77.35);
    ExpectRel(warm, 26.58171140939597);
    ExpectRel(cold, 76.26177641939584);
    EmptyTubeFreeSpace(warm, cold, 10, 20, 77.35);
    ExpectRel(cold, 10 * 273.15 / 298 + 20 * 273.15 / 77.35);
    FreeSpaceFromTubeValues(warm, cold, 16, 45, 2, 298, 77.35);
    ExpectRel(warm, 16 - 2 * 273.15 / 298);
    ExpectRel(cold, 45 - 2 * 273.15 / 77.35);
    // Mass 2 over density 4 gives a sample volume of 0.5, which is taken off the total at the cold
    // temperature. Warm comes out as 0.
    FreeSpaceFromTotal(warm, cold, 2, 4, 77.35, 40);
    EXPECT_EQ(warm, 0.0);
    ExpectRel(cold, 40 - 0.5 * 273.15 / 77.35);
    // A density of 0 means no sample volume. The total is returned unchanged instead of being
    // divided by zero.
    FreeSpaceFromTotal(warm, cold, 2, 0, 77.35, 40);
    EXPECT_EQ(cold, 40.0);
    EXPECT_EQ(ToStandardVolume(760.0), 273.15);
    ExpectRel(FreeSpaceGasSimple(45, 100, 6.2e-5), 45 * 100 * (6.2e-5 * 100 + 1) / 760);
}

// Pins both switch points and the side on which each boundary lies, since the formula jumps there.
TEST(FreeSpaceGas, TheColdShareAndTheCryogenicTermsSwitchAtTheirTemperatures)
{
    const double W = 16, C = 45, P = 100, a = 6.2e-5, k = 0.5, f = 0.003;
    // Writes the formula out with the cold share as an argument, so that each check below states
    // for itself which share and which terms it expects.
    const auto term = [&](double h, bool cryo) {
        return P / 273.15 * (C - (cryo ? f : 0) * h + P * h * a * (1 - (cryo ? k : 0))) * 273.15 / 760;
    };
    ExpectRel(FreeSpaceGas(W, C, P, 278, a, k, f), term(C, false));
    // Just below 278 the share changes from the whole 45 to 29 / (1 - 277.9 / 298), about 430. The
    // boundary itself still takes the whole cold value.
    ExpectRel(FreeSpaceGas(W, C, P, 277.9, a, k, f), term((C - W) / (1 - 277.9 / 298), false));
    const double h170 = (C - W) / (1 - 170.0 / 298);
    // At exactly 170 the cryogenic terms are in force; a ten-thousandth above, they are off. The
    // cold share, about 67.5, is almost the same on both sides.
    ExpectRel(FreeSpaceGas(W, C, P, 170, a, k, f), term(h170, true));
    const double h170b = (C - W) / (1 - 170.0001 / 298);
    ExpectRel(FreeSpaceGas(W, C, P, 170.0001, a, k, f), term(h170b, false));
    // Makes sure the two sides really differ, as the checks above would also pass if the terms had
    // no effect with these inputs.
    EXPECT_NE(FreeSpaceGas(W, C, P, 170, a, k, f), FreeSpaceGas(W, C, P, 170.0001, a, k, f));
    ExpectRel(SelectFreeSpaceGas(W, C, P, 77.35, a, k, f, true), FreeSpaceGasSimple(C, P, a));
    ExpectRel(AddFreeSpaceGas(3, W, C, P, 77.35, a, k, f, false), 3 + FreeSpaceGas(W, C, P, 77.35, a, k, f));
    ExpectRel(SubtractFreeSpaceGas(3, W, C, P, 77.35, a, k, f, false), 3 - FreeSpaceGas(W, C, P, 77.35, a, k, f));
}

TEST(GasCollFreespace, NewPartHoldsTheDefaultsAndWritesVersionSeven)
{
    TestOwner owner({1056});
    CGasCollFreespace fs(&owner);
    // Capability 1056 of the owner turns the non-ideality factor on. The part without an owner,
    // further down, has it off.
    EXPECT_EQ(fs.GetMode(), 2);
    EXPECT_EQ(fs.m_EnteredCold.GetValue(), 1.0);
    EXPECT_EQ(fs.m_MeasuredWarm.GetValue(), 1.0);
    EXPECT_EQ(fs.GetNonIdeality().GetValue(), 0.000062);
    EXPECT_TRUE(fs.UsesNonIdealityFactor());
    EXPECT_EQ(fs.GetPortVolume().GetValue(), 0.0);
    CGasCollFreespace plain;
    EXPECT_FALSE(plain.UsesNonIdealityFactor());

    fs.m_eMode = 5;
    fs.m_dTotalFreeSpace = 61.25;
    fs.m_PortVolume = DPortVolume(0.5);
    fs.m_QuasiTable.SetSize(2);
    fs.m_QuasiTable.GetAt(1) = CQuasiCorvalePoint(4.5, 200.0, 7);
    // The port volume of 0.5 is already set and comes off here, so 40.0 is what gets stored and
    // written. Setting the port volume after this call would leave 40.5.
    fs.SetMeasuredCold(40.5, 11);
    const std::string bytes = Written(fs);
    EXPECT_EQ(bytes.size(), fs.GetSize());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 7u);

    CGasCollFreespace back(&owner);
    ASSERT_EQ(ReadFrom(back, bytes), 1u);
    EXPECT_EQ(back.GetMode(), 5);
    EXPECT_EQ(back.m_dTotalFreeSpace, 61.25);
    EXPECT_EQ(back.m_MeasuredCold.GetValue(), 40.0);
    EXPECT_EQ(back.m_nColdTag, 11);
    EXPECT_EQ(back.m_bColdMeasured, 1);
    EXPECT_EQ(back.m_bWarmMeasured, 0);
    EXPECT_EQ(back.m_QuasiTable.GetCount(), 2);
    EXPECT_EQ(back.m_QuasiTable.GetAt(1).m_dPressure, 200.0);
    // The second write must match the first. If reading took the port volume off once more, the
    // measured value would shrink with each load and save.
    EXPECT_EQ(Written(back), bytes);
}

// Records before version 7 have no mode 1 in the present sense, so stored modes from 1 up are
// raised by one and 0 stays. A version 6 record with 3 gives 4; version 7 modes are taken as
// stored.
TEST(GasCollFreespace, OlderModesAreRaisedPastTheNewMode1)
{
    struct Case {
        unsigned version;
        WORD stored;
        WORD expected;
    };
    for (const Case c : {Case{6, 3, 4}, Case{6, 0, 0}, Case{6, 1, 2}, Case{4, 2, 3}, Case{7, 3, 3}, Case{7, 1, 1}}) {
        SRecord r;
        r.mode = c.stored;
        CGasCollFreespace fs;
        ASSERT_EQ(ReadFrom(fs, Record(c.version, r, c.version >= 6)), 1u) << c.version;
        EXPECT_EQ(fs.GetMode(), c.expected) << "version " << c.version << " mode " << c.stored;
    }
}

// Version 4 stored volumes with the port still included. Reading takes it out of the entered and
// the measured values, except where a value shows as the default 1.
TEST(GasCollFreespace, VersionFourTakesThePortVolumeOutOfItsValues)
{
    struct Case {
        bool bCap;
        double port;
        double offset;
    };
    // With capability 1037 a port volume of 3.0 counts as 0.23, so 45 becomes 44.77. A port volume
    // of 0 stays 0, and without the capability 0.5 is taken off as it is.
    for (const Case c : {Case{true, 3.0, 0.23}, Case{true, 0.0, 0.0}, Case{false, 0.5, 0.5}}) {
        SRecord r;
        r.port = c.port;
        r.enteredCold = 45.0;
        r.enteredWarm = 1.00001;   // shows as the default 1: kept
        auto owner = std::make_unique<TestOwner>(c.bCap ? std::initializer_list<LONG>{1037}
                                                        : std::initializer_list<LONG>{});
        CGasCollFreespace fs(owner.get());
        ASSERT_EQ(ReadFrom(fs, Record(4, r, false)), 1u);
        EXPECT_NEAR(fs.GetPortVolume().GetValue(), c.offset, 1e-15);
        EXPECT_NEAR(fs.m_EnteredCold.GetValue(), 45.0 - c.offset, 1e-12);
        EXPECT_EQ(fs.m_EnteredWarm.GetValue(), 1.00001);
        EXPECT_NEAR(fs.m_MeasuredCold.GetValue(), 44.0 - c.offset, 1e-12);
        EXPECT_NEAR(fs.m_MeasuredWarm.GetValue(), 15.0 - c.offset, 1e-12);
    }
}

// Fields that a record does not have are not all treated alike: alpha and total keep what the
// object held before, whereas the port volume becomes 0.
TEST(GasCollFreespace, EarlyVersionsLackTheirLaterFields)
{
    SRecord r;
    r.port = 2.0;
    {
        CGasCollFreespace fs;
        // Preset to 1.0, so that the 0 after reading is known to come from the read. The 2.0 in
        // r.port is not written for version 3.
        fs.m_PortVolume = DPortVolume(1.0);
        ASSERT_EQ(ReadFrom(fs, Record(3, r, false)), 1u);
        EXPECT_EQ(fs.GetPortVolume().GetValue(), 0.0);
        EXPECT_EQ(fs.GetNonIdeality().GetValue(), 0.00005);
        EXPECT_EQ(fs.m_dTotalFreeSpace, 12.5);
    }
    for (unsigned v : {1u, 2u}) {
        CGasCollFreespace fs;
        fs.m_NonIdeality = DNonIdeality(0.0001);
        fs.m_dTotalFreeSpace = 3.0;
        ASSERT_EQ(ReadFrom(fs, Record(v, r, false)), 1u);
        EXPECT_EQ(fs.GetNonIdeality().GetValue(), 0.0001) << v;
        // Version 1 has no total and keeps the preset 3.0; version 2 brings 12.5.
        EXPECT_EQ(fs.m_dTotalFreeSpace, v == 1 ? 3.0 : 12.5) << v;
        EXPECT_EQ(fs.m_MeasuredWarm.GetValue(), 15.0);
        EXPECT_EQ(fs.m_nSpare, 9);
    }
    // A record cut short fails and leaves the defaults.
    CGasCollFreespace fs;
    const std::string full = Record(7, r, true);
    // Only half of the closing method flag is missing, so nearly all fields were read before the
    // failure. The mode must be back at 2 and the measured value back at 1.
    EXPECT_EQ(ReadFrom(fs, full.substr(0, full.size() - 1)), 0u);
    EXPECT_EQ(fs.GetMode(), 2);
    EXPECT_EQ(fs.m_MeasuredCold.GetValue(), 1.0);
}

// The version-5 method flag belongs to one instrument family's files.
class FreeSpaceFamilyFile : public gt::CGasFileTest {
protected:
    // A part with a real file behind it, because the version 5 reader needs the file's model
    // attribute, which a part in memory cannot supply.
    class FileOwner : public CCoordSubset {
    public:
        FileOwner(CFileManager* pManager, const CFileSpec& spec) : CCoordSubset(pManager, spec, 3, true) {}
        WORD GetCode() const override { return 1610; }
        void SetDefaults() override {}
        DWORD GetSize() const override { return 1; }
        WORD ReadData(std::istream&) override { return 1; }
        WORD WriteData(std::ostream& os) override { return os.good() ? 1 : 0; }
    };

    void WriteFileWithModel(const std::string& name, const CStr& model)
    {
        const auto path = Path(name);
        {
            // The block closes file and hub before the attribute is read back by path. The hub is
            // declared first because the file holds a pointer to it and must end before it.
            Hub hub;
            SEventSourceKey key;
            key.name = CStr::FromUtf8(path.string());
            CSubsetFile file(&hub, gt::SpecOf(path), key, NSubsetFile::ACCESS_READ_WRITE);
            // One record with the code of FileOwner, so that the owner finds its own part when it
            // opens the file.
            gt::CRawRecord part(&hub, 1610, 1, std::string(1, '\0'));
            ASSERT_NE(file.WriteSubset(part), 0);
            file.SetAttribute(FATTR_MODEL, model);
            file.WriteAttributes();
        }
        // Checks that the model reached the disk. If it had not, both halves of the family test
        // would run against the same kind of file.
        EXPECT_EQ(U(gt::ReadAttribute(path, FATTR_MODEL)), U(model));
    }
    // Write first, open second: the owner reads an existing file through the fixture's manager.
    std::unique_ptr<FileOwner> OwnerWithModel(const std::string& name, const CStr& model)
    {
        WriteFileWithModel(name, model);
        return std::make_unique<FileOwner>(m_pManager.get(), gt::SpecOf(Path(name)));
    }
};

TEST_F(FreeSpaceFamilyFile, VersionFiveReadsTheMethodFlagOnlyInTheOtherFamilysFiles)
{
    SRecord r;
    // The opposite of what capability 1056 gives, so a flag that was read can be told from one
    // that was only defaulted.
    r.methodFlag = 0;
    UseCapabilities({1056});
    {
        auto owner = OwnerWithModel("family.smp", CStr(CGasCollFreespace::kMethodFlagModel));
        ASSERT_EQ(U(owner->GetSubsetFile()->GetAttribute(FATTR_MODEL)), U(CStr(CGasCollFreespace::kMethodFlagModel)));
        CGasCollFreespace fs(owner.get());
        ASSERT_EQ(ReadFrom(fs, Record(5, r, true)), 1u);
        EXPECT_FALSE(fs.UsesNonIdealityFactor());
    }
    {
        auto owner = OwnerWithModel("other.smp", CStr(u"HALDEN-1"));
        CGasCollFreespace fs(owner.get());
        // The same bytes: the flag word is not part of this family's record.
        const std::string bytes = Record(5, r, false);
        ASSERT_EQ(ReadFrom(fs, bytes), 1u);
        EXPECT_EQ(fs.UsesNonIdealityFactor(), LookUpCapability(owner->GetPartMap(), 1056));
    }
}

TEST(GasCollFreespace, ModesGiveTheirFreeSpace)
{
    CGasCollFreespace fs;
    fs.SetConditions(3, 45.0, 16.0, 6.2e-5, DPortVolume(0.0));
    double warm = -1.0;
    double cold = -1.0;
    // In mode 3 the last argument decides: with 3 both volumes are set to 0, with 2 the entered
    // values are returned.
    fs.GetFreeSpaceOfMode(3, warm, cold, 1, 1, 298, 77.35, 3);
    EXPECT_EQ(warm, 0.0);
    EXPECT_EQ(cold, 0.0);
    fs.GetFreeSpaceOfMode(3, warm, cold, 1, 1, 298, 77.35, 2);
    EXPECT_EQ(warm, 16.0);
    EXPECT_EQ(cold, 45.0);
    // Set to -1 before the call, so that outputs left untouched can be told from outputs set to 0.
    // Mode 8 below is such a case: it writes neither.
    warm = cold = -1.0;
    fs.GetFreeSpaceOfMode(4, warm, cold, 1, 1, 298, 77.35, 2);   // no tube: the entered values
    EXPECT_EQ(warm, 16.0);
    EXPECT_EQ(cold, 45.0);
    warm = cold = -1.0;
    fs.GetFreeSpaceOfMode(8, warm, cold, 1, 1, 298, 77.35, 2);
    EXPECT_EQ(warm, -1.0);
    EXPECT_EQ(cold, -1.0);
    fs.m_dTotalFreeSpace = 50.0;
    // Mass 2 over density 4 is 0.5, so the cold value is 50 - 0.5 x 3.531, about 48.23.
    fs.GetFreeSpaceOfMode(5, warm, cold, 2, 4, 298, 77.35, 2);
    EXPECT_EQ(warm, 0.0);
    ExpectRel(cold, 50.0 - 0.5 * 273.15 / 77.35);

    // A linked tube of mode 0 and of mode 1.
    CSampleTubeData tube;
    tube.m_TubeMode = 0;
    tube.m_TubeVolume = DSampleTubeVolume(20.0);
    // The part refers to the tube and does not copy it: the changes made to the tube below take
    // effect without linking again. The tube has to live as long as the part may use it.
    fs.LinkSampleTube(&tube);
    EXPECT_TRUE(fs.IsLinkedToTube());
    fs.GetFreeSpaceOfMode(4, warm, cold, 2, 2, 295, 77.35, 2);
    double ew = 0.0;
    double ec = 0.0;
    FreeSpaceFromTubeVolumes(ew, ec, tube.GetWarmVolume(), tube.GetColdVolume(), 1.0, 77.35);
    EXPECT_EQ(warm, ew);
    EXPECT_EQ(cold, ec);
    tube.m_TubeMode = 1;
    tube.m_WarmFreeSpace = DFreespaceVolume(17.0);
    tube.m_ColdFreeSpace = DFreespaceVolume(47.0);
    tube.m_NonIdeality = DNonIdeality(0.00004);
    // Mass 2 over density 2 displaces a volume of 1, taken off at 295 for the warm value and at
    // 77.35 for the cold one: 17 becomes about 16.07 and 47 about 43.47.
    fs.GetFreeSpaceOfMode(4, warm, cold, 2, 2, 295, 77.35, 2);
    ExpectRel(warm, 17.0 - 273.15 / 295);
    ExpectRel(cold, 47.0 - 273.15 / 77.35);
    // Asking for the free space of mode 4 does not change the part's own mode. It is still 3 and
    // gives its own factor; once the mode is 4, the factor of the linked tube is used.
    EXPECT_EQ(fs.GetNonIdeality().GetValue(), 6.2e-5);   // mode 3
    fs.m_eMode = 4;
    EXPECT_EQ(fs.GetNonIdeality().GetValue(), 0.00004);
}

TEST(GasCollFreespace, Mode1SeedsTheMeasuredValuesAndTheTextWaitsForBothFlags)
{
    TestOwner owner({1037});
    CGasCollFreespace fs(&owner);
    // Cold comes before warm in this call, the other way round than in the free-space functions.
    // The entered values are copied as start values without taking off the port volume, and the
    // measured flags stay 0.
    fs.SetConditions(1, 45.0, 16.0, 6.2e-5, DPortVolume(3.0));
    EXPECT_EQ(fs.m_MeasuredCold.GetValue(), 45.0);
    EXPECT_EQ(fs.m_MeasuredWarm.GetValue(), 16.0);
    EXPECT_EQ(fs.m_bColdMeasured, 0);
    EXPECT_EQ(fs.m_bWarmMeasured, 0);
    EXPECT_TRUE(fs.IsMode1Marked());
    EXPECT_NEAR(fs.GetPortVolume().GetValue(), 0.23, 1e-15);
    EXPECT_EQ(fs.GetModeTextId(), 24345u);
    fs.SetMeasuredWarm(16.23, 5);
    EXPECT_EQ(fs.GetModeTextId(), 24345u);
    // The second flag completes the measurement and the text changes to that of mode 0. 45.23 less
    // the port's 0.23 is stored as 45.0.
    fs.SetMeasuredCold(45.23, 6);
    EXPECT_EQ(fs.GetModeTextId(), 8644u);
    EXPECT_EQ(U(fs.GetModeText()), L(8644));
    EXPECT_NEAR(fs.m_MeasuredCold.GetValue(), 45.0, 1e-12);
    // Leaving mode 1 clears its mark and the port volume, but the measured values stay.
    fs.SetConditions(2, 45.0, 16.0, 6.2e-5, DPortVolume(0.0));
    EXPECT_FALSE(fs.IsMode1Marked());
    EXPECT_EQ(fs.GetPortVolume().GetValue(), 0.0);
    EXPECT_NEAR(fs.m_MeasuredCold.GetValue(), 45.0, 1e-12);
    // Indexed by mode. The entry for mode 1 is 8644 only because both measured flags were set
    // above. Mode 8 has the id 0 and therefore an empty text.
    const UINT ids[] = {8644, 8644, 8645, 8350, 8646, 8646, 8644, 8361, 0};
    for (WORD mode = 0; mode <= 8; ++mode) {
        fs.m_eMode = mode;
        EXPECT_EQ(fs.GetModeTextId(), ids[mode]) << mode;
    }
    fs.m_eMode = 8;
    EXPECT_TRUE(fs.GetModeText().IsEmpty());
}

// One row of the case table. The fields must stay in this order because the included rows fill
// them by position. scale is the size to which the tolerance refers, so that a small difference of
// large terms is not held to its own size.
struct SCase {
    int path;
    double A, P, alpha, Tw, Tc, m, rho, phi, kappa;
    int simple;
    double W, C, port, ell, q1, q2, expected, scale;
};

const SCase kCases[] = {
#include "collecteddata/GasAmountCases.inc"
};

// The part set up for a case: mode 2 with the case's free space (paths 0
// and 1), or mode 3 over a tube of mode 2 with one quasi-equilibrium point.
struct SSetup {
    TestOwner owner;
    CSampleTubeData tube;
    CGasCollFreespace fs{&owner};
    explicit SSetup(const SCase& c)
    {
        // Path 1 turns the factor off, so the fluid property model supplies the non-ideality; the
        // other paths use alpha.
        fs.m_bUseNonIdealityFactor = c.path == 1 ? 0 : 1;
        fs.m_eMode = c.path == 2 ? 3 : 2;
        fs.m_EnteredWarm = DFreespaceVolume(c.W);
        fs.m_EnteredCold = DFreespaceVolume(c.C);
        fs.m_PortVolume = DPortVolume(c.port);
        if (c.path == 2) {
            tube.m_TubeMode = 2;
            tube.m_WarmFreeSpace = DFreespaceVolume(c.W);
            tube.m_ColdFreeSpace = DFreespaceVolume(c.C);
            fs.LinkSampleTube(&tube);
            fs.m_QuasiTable.SetSize(1);
            fs.m_QuasiTable.GetAt(0) = CQuasiCorvalePoint(c.q1, c.q2, 0);
        }
    }
};

TEST(GasCollFreespaceAmounts, MatchAnIndependentComputation)
{
    const CFluidPropertyModel model = BilinearModel();
    int n = 0;
    for (const SCase& c : kCases) {
        SSetup s(c);
        const double got = s.fs.ComputeAmountAdsorbed(c.A, c.P, 0, c.alpha, c.Tw, c.Tc, c.m, c.rho, c.phi, c.kappa,
                                                      c.simple != 0, model, c.ell);
        EXPECT_NEAR(got, c.expected, 1e-12 * c.scale) << "case " << n << " path " << c.path;
        ++n;
    }
    // Guards against an included table that is empty or cut down, in which case the loop would
    // pass without checking anything.
    EXPECT_GT(n, 40);
}

TEST(GasCollFreespaceAmounts, RecordedInvertsAdsorbed)
{
    const CFluidPropertyModel model = BilinearModel();
    int n = 0;
    for (const SCase& c : kCases) {
        // The inverse takes neither a quasi-equilibrium point nor the last argument, so these
        // cases have nothing to be compared with.
        if (c.path == 2 || c.ell != 0.0)
            continue;
        SSetup s(c);
        // Varies the amount from case to case, and keeps it apart from the expected result in the
        // table.
        const double q = 0.37 + c.A / 100.0;
        const double recorded = s.fs.ComputeAmountRecorded(q, c.P, c.alpha, c.Tw, c.Tc, c.m, c.rho, c.phi, c.kappa,
                                                           c.simple != 0, model);
        const double back = s.fs.ComputeAmountAdsorbed(recorded, c.P, 0, c.alpha, c.Tw, c.Tc, c.m, c.rho, c.phi,
                                                       c.kappa, c.simple != 0, model, 0.0);
        // The inverse starts from an amount per unit of mass, but the forward calculation returns
        // the whole amount, hence q x m. The tolerance follows the recorded amount because that is
        // the larger number from which the gas is taken.
        EXPECT_NEAR(back, q * c.m, 1e-12 * std::fabs(recorded)) << "case " << n << " path " << c.path;
        ++n;
    }
    EXPECT_GT(n, 20);
}

// Mode 3 needs both a tube and points. Each missing piece leads to a simpler calculation instead
// of an error.
TEST(GasCollFreespaceAmounts, Mode3WithoutPointsOrTubeUsesTheTubeCalculation)
{
    const CFluidPropertyModel empty;
    CGasCollFreespace fs;
    fs.m_bUseNonIdealityFactor = 1;
    fs.SetConditions(3, 45.0, 16.0, 6.2e-5, DPortVolume(0.0));
    CSampleTubeData tube;
    tube.m_TubeMode = 2;
    tube.m_WarmFreeSpace = DFreespaceVolume(20.0);
    tube.m_ColdFreeSpace = DFreespaceVolume(50.0);
    // No tube: mode 4 falls back to the entered values.
    const double noTube = fs.ComputeAmountAdsorbed(30, 100, 0, 6.2e-5, 298, 77.35, 1, 0, 0, 0, false, empty, 0);
    // The entered 16 and 45 hold 5.953 of gas at this pressure, which leaves 24.047.
    ExpectRel(noTube, 30 - FreeSpaceGas(16, 45, 100, 77.35, 6.2e-5, 0, 0));
    // A tube but no points: the tube's free space.
    fs.LinkSampleTube(&tube);
    const double noPoints = fs.ComputeAmountAdsorbed(30, 100, 0, 6.2e-5, 298, 77.35, 1, 0, 0, 0, false, empty, 0);
    ExpectRel(noPoints, 30 - FreeSpaceGas(20, 50, 100, 77.35, 6.2e-5, 0, 0));
    // With a point the quasi-equilibrium path; the tag picks the point.
    fs.m_QuasiTable.SetSize(2);
    fs.m_QuasiTable.GetAt(0) = CQuasiCorvalePoint(10.0, 200.0, 1);
    fs.m_QuasiTable.GetAt(1) = CQuasiCorvalePoint(12.0, 300.0, 5);
    // Tag 4 matches neither point; the one tagged 5 is taken, with amount 12 at pressure 300.
    const double quasi = fs.ComputeAmountAdsorbed(30, 100, 4, 6.2e-5, 298, 77.35, 1, 0, 0, 0, false, empty, 0);
    // The ratio of the two pressures, both corrected for non-ideality: 100.62 / 305.58 = 0.3293.
    // The point's amount is first freed of its own gas, then scaled by this ratio, and the gas at
    // the present pressure is added.
    const double r = 100 * (100 * 6.2e-5 + 1) / (300 * (300 * 6.2e-5 + 1));
    const double g1 = FreespaceGasAmount(20, 50, 100, 77.35, 6.2e-5, 0, 0);
    const double g2 = FreespaceGasAmount(20, 50, 300, 77.35, 6.2e-5, 0, 0);
    ExpectRel(quasi, 30 - ((12 - g2) * r + g1));
}

// NaN marks an amount that has no value, so callers must test for it: it passes through sums and
// fails comparisons without raising an error.
TEST(GasCollFreespaceAmounts, AnAmountThatCannotBeComputedIsNaN)
{
    CGasCollFreespace fs;
    fs.m_bUseNonIdealityFactor = 0;
    fs.SetConditions(2, 45.0, 16.0, 6.2e-5, DPortVolume(0.0));
    const CFluidPropertyModel missing = MissingModel();
    // With the factor off the model is needed, and its missing value must not be used as the
    // number -1.
    EXPECT_TRUE(std::isnan(fs.ComputeAmountAdsorbed(30, 100, 0, 0, 298, 77.35, 1, 0, 0, 0, false, missing, 0)));
    // The inverse counts a missing value as the ideal gas.
    EXPECT_TRUE(std::isfinite(fs.ComputeAmountRecorded(3, 100, 0, 298, 77.35, 1, 0, 0, 0, false, missing)));

    // A quasi-equilibrium pressure of 0.
    CSampleTubeData tube;
    fs.LinkSampleTube(&tube);
    fs.m_eMode = 3;
    fs.m_QuasiTable.SetSize(1);
    fs.m_QuasiTable.GetAt(0) = CQuasiCorvalePoint(10.0, 0.0, 0);
    const CFluidPropertyModel empty;
    EXPECT_TRUE(std::isnan(fs.ComputeAmountAdsorbed(30, 100, 0, 6.2e-5, 298, 77.35, 1, 0, 0, 0, false, empty, 0)));

    // A pressure ratio whose denominator vanishes: q2 x alpha = -1.
    fs.m_QuasiTable.GetAt(0) = CQuasiCorvalePoint(10.0, 100.0, 0);
    // 100 x (100 x -0.01 + 1) is 0, so the ratio would divide by zero even though the pressure
    // itself is valid.
    EXPECT_TRUE(std::isnan(fs.ComputeAmountAdsorbed(30, 100, 0, -0.01, 298, 77.35, 1, 0, 0, 0, false, empty, 0)));
}

// The part has two halves that are copied separately: conditions with the port volume, and
// measurements with the points, the spare word and the total.
TEST(GasCollFreespace, CopiesTakeTheirHalf)
{
    CGasCollFreespace from;
    from.SetConditionsAndMethod(4, 41.0, 14.0, 1, 0.00003, DPortVolume(0.0));
    // Assigned directly and before the measured values, so 0.4 comes off both of them: 40.4 is
    // held as 40.0.
    from.m_PortVolume = DPortVolume(0.4);
    from.m_bStoredTube = 1;
    from.m_StoredTube.m_Description = CStr(u"Empty");
    from.SetMeasuredCold(40.4, 2);
    from.SetMeasuredWarm(13.4, 3);
    from.m_QuasiTable.SetSize(3);
    from.m_nSpare = 5;
    from.m_dTotalFreeSpace = 9.0;

    CGasCollFreespace conditions;
    conditions.CopyConditionsFrom(from);
    EXPECT_EQ(conditions.GetMode(), 4);
    EXPECT_EQ(conditions.m_EnteredCold.GetValue(), 41.0);
    EXPECT_TRUE(conditions.UsesNonIdealityFactor());
    EXPECT_EQ(conditions.m_NonIdeality.GetValue(), 0.00003);
    EXPECT_EQ(conditions.m_bStoredTube, 1);
    EXPECT_EQ(U(conditions.m_StoredTube.m_Description), "Empty");
    EXPECT_EQ(conditions.GetPortVolume().GetValue(), 0.4);
    EXPECT_EQ(conditions.m_bColdMeasured, 0);
    EXPECT_EQ(conditions.m_QuasiTable.GetCount(), 0);

    CGasCollFreespace measured;
    // The copied values are already free of the port volume, and the port volume is not copied
    // with them. Taking it off again on the receiving side would count it twice.
    EXPECT_EQ(measured.CopyMeasurementsFrom(from), 0);
    EXPECT_EQ(measured.GetMode(), 2);
    EXPECT_EQ(measured.m_bColdMeasured, 1);
    EXPECT_EQ(measured.m_bWarmMeasured, 1);
    EXPECT_NEAR(measured.m_MeasuredCold.GetValue(), 40.0, 1e-12);
    EXPECT_EQ(measured.m_nWarmTag, 3);
    EXPECT_EQ(measured.m_QuasiTable.GetCount(), 3);
    EXPECT_EQ(measured.m_nSpare, 5);
    EXPECT_EQ(measured.m_dTotalFreeSpace, 9.0);
    EXPECT_EQ(measured.GetPortVolume().GetValue(), 0.0);
}

TEST(GasCollFreespace, OlderAnalyzersRecordsGiveTheirFreeSpace)
{
    std::string si(300, '\0');
    const float cold = 0.125f;
    // Offset 197 is not aligned for a float, so the bytes are copied in instead of written through
    // a pointer. 0.125 is exact in binary, which allows the exact comparison with 0.125 x 273.15.
    std::memcpy(&si[197], &cold, 4);
    CGasCollFreespace fs;
    fs.m_QuasiTable.SetSize(2);
    fs.m_dTotalFreeSpace = 4.0;
    fs.m_PortVolume = DPortVolume(0.3);
    const auto* p = reinterpret_cast<const unsigned char*>(si.data());
    // Also clears the points, the total and the port volume set just above, none of which may
    // survive from an earlier state.
    fs.TakeOlderSiValues(p, si.size());
    EXPECT_EQ(fs.GetMode(), 0);
    EXPECT_EQ(fs.m_bColdMeasured, 1);
    EXPECT_EQ(fs.m_MeasuredCold.GetValue(), 0.125 * 273.15);
    EXPECT_EQ(fs.m_MeasuredWarm.GetValue(), 0.0);
    EXPECT_EQ(fs.m_QuasiTable.GetCount(), 0);
    EXPECT_EQ(fs.m_dTotalFreeSpace, 0.0);
    EXPECT_EQ(fs.GetPortVolume().GetValue(), 0.0);
    // Changes the buffer in place, so p remains valid. With 4 in the first byte the cold value no
    // longer counts as measured, although it is still in the record.
    si[0] = 4;
    fs.TakeOlderSiValues(p, si.size());
    EXPECT_EQ(fs.m_bColdMeasured, 0);
    fs.TakeOlderSkValues(p, 100);   // too short: nothing measured
    EXPECT_EQ(fs.m_bColdMeasured, 0);

    std::string sm(2000, '\0');
    const float warm = 0.05f;
    std::memcpy(&sm[197], &cold, 4);
    std::memcpy(&sm[1729], &warm, 4);
    const auto* q = reinterpret_cast<const unsigned char*>(sm.data());
    fs.TakeOlderSmValues(q, sm.size());
    EXPECT_EQ(fs.GetMode(), 2);
    EXPECT_EQ(fs.m_bWarmMeasured, 0);
    // This byte decides: with 0 the mode is 2 and nothing counts as measured for warm, with 1 the
    // mode is 0 and the warm value is taken.
    sm[685] = 1;
    fs.TakeOlderSmValues(q, sm.size());
    EXPECT_EQ(fs.GetMode(), 0);
    // 0.05 is not exact as a float, so the expected value has to go through the same float before
    // it is widened.
    EXPECT_EQ(fs.m_MeasuredWarm.GetValue(), static_cast<double>(warm) * 273.15);

    std::string vqt(9000, '\0');
    const float total = 33.5f;
    std::memcpy(&vqt[8596], &cold, 4);
    std::memcpy(&vqt[8406], &total, 4);
    vqt[260] = 1;
    // Set beforehand to show that this import leaves the mode alone, while the imports above
    // choose one.
    fs.m_eMode = 5;
    fs.TakeOlderVqtValues(reinterpret_cast<const unsigned char*>(vqt.data()), vqt.size());
    EXPECT_EQ(fs.GetMode(), 5);
    // Scaled by 760 and not by 273.15, giving 95. The total of 33.5 is taken without scaling.
    EXPECT_EQ(fs.m_MeasuredCold.GetValue(), 0.125 * 760.0);
    EXPECT_EQ(fs.m_dTotalFreeSpace, 33.5);
}

TEST(GasCollFreespace, EditorTemplateFollowsTheCapabilities)
{
    struct Case {
        std::initializer_list<LONG> caps;
        WORD form;
    };
    // Capability 1037 alone selects 12161; together with 1032 it becomes 12162.
    for (const Case& c : {Case{{1032, 1037}, 12162}, Case{{1037}, 12161}, Case{{}, 12155}}) {
        TestOwner owner(c.caps);
        CGasCollFreespace fs(&owner);
        EXPECT_EQ(fs.GetEditorTemplateId(), c.form);
    }
}

TEST(GasCollFreespace, ReportItemsAreThePointsThenTheStoredTube)
{
    CGasCollFreespace fs;
    SummaryPage page;
    CReportDataItemBase* pLast = fs.AddReportItems(page.report, page.page, nullptr, true);
    // Counted with no points, since their table appears only when there is at least one. The
    // second page must have exactly one table more, and at the front.
    const std::size_t nWithoutPoints = page.tables().size();
    EXPECT_EQ(page.tables().back()->pSelf, pLast);
    fs.m_QuasiTable.SetSize(1);
    SummaryPage second;
    fs.AddReportItems(second.report, second.page, nullptr, true);
    ASSERT_EQ(second.tables().size(), nWithoutPoints + 1);
    EXPECT_EQ(second.tables()[0]->title, L(9040));
}

} // namespace
