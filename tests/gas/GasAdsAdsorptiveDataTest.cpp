/*
 * Checks how an adsorptive record is stored, read back, defaulted and imported. The helpers build
 * record bodies byte by byte for a chosen layout version, and the tests feed them to Read directly
 * or through a file holding several records, then compare the getters or the bytes Write produces.
 * Many results depend on the active capability set, which is shared state, so a test selects its
 * set before it creates the record. The last tests add a data folder whose adsorptive files supply
 * the defaults of new records and the matches for older gas codes and formulas.
 */
#include "gas/GasAdsAdsorptiveData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/OptionKeys.h"
#include "gas/CompressibilityData.h"
#include "storage/BaseRequest.h"
#include "storage/FileAttributes.h"
#include "GasTestUtil.h"

using namespace halden::test;
using namespace halden::test::gas;

namespace {

// Builds on the file fixture, which supplies the manager and a folder for the test's files.
// Records are created through NewRecord so that a test names just the file and the mode.
class AdsorptiveTest : public CGasFileTest {
protected:
    // A record on a new file of the folder (prepared in memory).
    std::unique_ptr<CGasAdsAdsorptiveData> NewRecord(const std::string& name = "new.ADP", LONG mode = 4)
    {
        // Mode 4 is used here for files that do not exist yet, and the tests pass 3 to open one
        // already written. 320 is the record code that ReadRecord later searches for, and N2 is
        // the formula used to look up a default adsorptive when a data folder is set.
        return std::make_unique<CGasAdsAdsorptiveData>(m_pManager.get(), SpecOf(Path(name)), mode, 320,
                                                       CStr(u"N2"));
    }
};

// The fields of a stored record, for the builder below.
struct SAdsFields {
    // The numbers differ from the record's defaults on purpose, for example manifold 900 against
    // 1050 and area 0.138 against 0.162. A getter that returns a default therefore shows that the
    // stored field was not read.
    std::string name = "Argon";
    std::string formula = "Ar";
    int formulaBytes = 6;   // version 6: 4 or 6
    short dosing = 0;
    double manifold = 900.0;
    short lock = 1;
    double nonIdeality = 1e-5;
    double density = 0.002;
    double diameter = 3.4;
    double area = 0.138;
    double molecularWeight = 39.95;
    double massFlow = 1.5;
    // Three points, while a new record has ten, so the point count tells whether the stored table
    // replaced the default one.
    std::vector<std::pair<double, double>> psat = {{700.0, 86.0}, {760.0, 87.3}, {800.0, 88.0}};
    std::string propertyFile = "ar.fpi";
    // Applies from version 6 on. False leaves the correction word out of the body, so the reader
    // must cope with both forms.
    bool correctionPresent = true;
    short correction = 1;
    std::vector<double> percentages = {10, 20, 30, 40, 0};
    short option1 = 1;
    short option2 = 1;
    short vaporOption = 1;
    double vaporTemperature = 30.0;
};

CFluidPropertyModel SmallModel()
{
    CFluidPropertyModel model;
    model.SetMolecularWeight(39.948);
    const double pressures[] = {0, 500};
    const double temperatures[] = {80, 90};
    model.m_Pressures.Assign(2, pressures);
    model.m_Temperatures.Assign(2, temperatures);
    model.ZeroPerTemperatureTables();
    model.m_Values.Resize(2, 2);
    model.m_Values.Fill(0.97);
    return model;
}

// A list of one gas with ten abundance and ten ratio slots, two of them in use. The same bytes
// serve as a search mark in the damaged-record test, so the result must stay identical from call
// to call.
std::string GasListRecord()
{
    CBytes b;
    b.U8(1).U16(1).Str(CStr(u"Ar"));
    std::vector<double> abundances(10, 0.0), ratios(10, 0.0);
    abundances[0] = 100;
    ratios[0] = 40;
    abundances[1] = 12;
    ratios[1] = 20;
    b.Array(abundances).Array(ratios);
    return b.Get();
}

// The body of a stored record of version v.
std::string AdsorptiveBody(int v, const SAdsFields& f)
{
    // The version byte is not part of the body: ReadVersion puts it in front, and WriteRecords
    // takes the version separately. The order of the writes below is the stored order, so moving
    // one changes the layout for the versions that contain it.
    CBytes b;
    // The name is a fixed field of 40 bytes below version 2 and of 41 bytes up to version 7. From
    // version 8 on it is a string without a fixed width.
    if (v < 2)
        b.Field(f.name, 40);
    else if (v < 8)
        b.Field(f.name, 41);
    else
        b.Str(CStr::FromUtf8(f.name));
    // The formula field has 4 bytes below version 6 and 6 bytes in version 7. Version 6 occurs
    // with both widths, so there the caller chooses through formulaBytes.
    if (v >= 8)
        b.Str(CStr::FromUtf8(f.formula));
    else
        b.Field(f.formula, v < 6 ? 4 : v == 6 ? std::size_t(f.formulaBytes) : 6);
    b.I16(f.dosing).Dbl(f.manifold);
    // The lock word exists from version 4 on; a version 2 record must read back with lock 0.
    if (v > 3)
        b.I16(f.lock);
    b.Dbl(f.nonIdeality).Dbl(f.density).Dbl(f.diameter).Dbl(f.area);
    // The weight comes with version 11 and the mass flow constant with version 13, so a version 11
    // body has the first without the second.
    if (v >= 11)
        b.Dbl(f.molecularWeight);
    if (v >= 13)
        b.Dbl(f.massFlow);
    // The saturation table opens with a header that holds the point count, followed by the points,
    // each led by a word of 2. With the default three points that is 23 header bytes and 3 times
    // 18 bytes, 77 in all.
    b.U8(1).U16(static_cast<std::uint16_t>(f.psat.size())).U16(0).U16(2).Dbl(0).Dbl(0);
    for (const auto& point : f.psat)
        b.U16(2).Dbl(point.first).Dbl(point.second);
    // Versions 5 to 7 store the property file name as a narrow string, and older versions have no
    // such field at all.
    if (v >= 8)
        b.Str(CStr::FromUtf8(f.propertyFile));
    else if (v >= 5)
        b.NarrowStr(f.propertyFile);
    if (v >= 6 && f.correctionPresent)
        b.I16(f.correction);
    // The percentages follow the gas list directly. The damaged-record test relies on this to find
    // the percentage count.
    if (v >= 7) {
        b.Raw(GasListRecord());
        b.Array(f.percentages);
    }
    // The model writes its own bytes here, so this part follows WriteBinary rather than a
    // hand-made layout. The closing word 1 is what GetUseFlag returns after reading.
    if (v >= 9) {
        std::ostringstream os(std::ios::out | std::ios::binary);
        SmallModel().WriteBinary(os);
        b.U8(1).Raw(os.str()).U16(1);
    }
    // Version 11 lacks these fields although version 10 has them, so the condition is not a plain
    // minimum version.
    if (v == 10 || v >= 12)
        b.I16(f.option1).I16(f.option2).I16(f.vaporOption).Dbl(f.vaporTemperature);
    return b.Get();
}

// Reads a record of version v into the record; the result of Read.
WORD ReadVersion(CGasAdsAdsorptiveData& record, int v, const std::string& body, bool seed = true)
{
    // Read expects the version as the first byte of the stream, ahead of the body.
    std::string bytes(1, static_cast<char>(v));
    bytes += body;
    // The name is made of version and length, so two bodies of the same version and size share one
    // name. The test that cuts a record at each length passes false to avoid offering a seed per
    // length.
    if (seed)
        OfferSeed("record_v" + std::to_string(v) + "_" + std::to_string(bytes.size()), bytes);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    return record.Read(is);
}

// The result begins with the version byte, so it can be passed to Read as it stands and its size
// equals GetSize.
std::string WrittenRecord(CGasAdsAdsorptiveData& record)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    record.Write(os);
    return os.str();
}

// The manifold pressure is a parameter because its default depends on a capability. The
// compressibility correction depends on one too and is left to the callers.
void ExpectDefaults(const CGasAdsAdsorptiveData& record, double manifold)
{
    EXPECT_EQ(record.GetName(), CStr(u"* No Selection *"));
    EXPECT_TRUE(record.GetFormula().IsEmpty());
    EXPECT_EQ(record.GetDosingMode(), 0);
    EXPECT_EQ(record.GetManifoldPressure().GetValue(), manifold);
    EXPECT_EQ(record.GetSaturationLock(), 0);
    EXPECT_EQ(record.GetNonIdealityFactor(), 0.000062);
    EXPECT_EQ(record.GetDensityConversionFactor(), 0.0015468);
    EXPECT_EQ(record.GetHardSphereDiameter(), 3.86);
    EXPECT_EQ(record.GetCrossSectionalArea(), 0.162);
    EXPECT_EQ(record.GetMolecularWeight().GetValue(), 28.01);
    EXPECT_EQ(record.GetMassFlowConstant().GetValue(), 1.0);
    EXPECT_EQ(record.GetPSatTable().GetCount(), 10);
    EXPECT_TRUE(record.GetPropertyFileName().IsEmpty());
    // The count is asserted before the loop, because an empty array would let the loop pass
    // without checking a value. A failure here leaves this helper but not the calling test.
    ASSERT_EQ(record.GetMixturePercentages().GetCount(), 5u);
    for (double p : record.GetMixturePercentages())
        EXPECT_EQ(p, 0.0);
    EXPECT_EQ(record.GetDosingOption1(), 0);
    EXPECT_EQ(record.GetDosingOption2(), 0);
    EXPECT_EQ(record.GetVaporOption(), 0);
    EXPECT_EQ(record.GetVaporTemperature().GetValue(), 43.0);
}

TEST_F(AdsorptiveTest, NewFileIsWrittenInVersion13WithTheDefaults)
{
    const fs::path path = Path("new.ADP");
    {
        // The inner scope destroys the record before the file is examined, so the checks below see
        // what was saved and not an object still in use.
        auto record = NewRecord();
        ASSERT_TRUE(record->IsValid());
        ExpectDefaults(*record, 1050.0);
        EXPECT_EQ(record->GetCompressibilityCorrection(), 1);
        // An empty file spec saves to the file the record was created on, which is why ReadRecord
        // finds it at path.
        ASSERT_NE(record->SaveToFile(CFileSpec()), 0);
    }
    const SReadRecord stored = ReadRecord(path, 320);
    ASSERT_TRUE(stored.found);
    EXPECT_EQ(stored.version, 13);

    CBytes head;
    // Name, empty formula, dosing mode, manifold pressure and lock come first, then the five
    // constants up to the mass flow of 1.0. This pins the order of the fields as well as their
    // values.
    head.Str(CStr(u"* No Selection *")).Str(CStr()).I16(0).Dbl(1050.0).I16(0).Dbl(0.000062).Dbl(0.0015468)
        .Dbl(3.86).Dbl(0.162).Dbl(28.01).Dbl(1.0);
    EXPECT_EQ(HexBytes(stored.body.substr(0, head.Size())), HexBytes(head.Get()));
    // The end: five percentages of 0 precede the compressibility data; the
    // three option words and the vapor temperature 43 close the record.
    CBytes tail;
    // Three words and one double make 14 bytes, compared with the last 14 bytes of the body. The
    // parts in between are covered by reading the file again.
    tail.I16(0).I16(0).I16(0).Dbl(43.0);
    EXPECT_EQ(HexBytes(stored.body.substr(stored.body.size() - tail.Size())), HexBytes(tail.Get()));

    EXPECT_EQ(ReadAttribute(path, FATTR_LAYOUT_VERSION), CStr(u"V01.00"));
    EXPECT_EQ(ReadAttribute(path, FATTR_KIND), CStr(u"AdsProp"));
    EXPECT_EQ(ReadAttribute(path, FATTR_DESCRIPTION), CStr(u"* No Selection *"));

    // GetSize is what Write produces; the file reads back the same values.
    OfferSeedFile("new.ADP", path);
    auto reread = NewRecord("new.ADP", 3);
    ASSERT_TRUE(reread->IsValid());
    // The stored body excludes the version byte while GetSize counts it, hence the added 1.
    EXPECT_EQ(reread->GetSize(), 1 + stored.body.size());
    ExpectDefaults(*reread, 1050.0);
    EXPECT_EQ(reread->GetCompressibilityCorrection(), 1);
}

TEST_F(AdsorptiveTest, WithoutCapability1037TheManifoldDefaultIs925)
{
    // The set is cleared before the record is created because the constructor already fills in the
    // defaults. Without capabilities the correction also starts at 0 instead of 1.
    UseCapabilities({});
    auto record = NewRecord();
    ExpectDefaults(*record, 925.0);
    EXPECT_EQ(record->GetCompressibilityCorrection(), 0);
}

TEST_F(AdsorptiveTest, ChangedValuesRoundTrip)
{
    // Dosing mode 2 survives reading only with 1046, and the vapor option only with 1048. Without
    // them the values set below would come back as 0.
    UseCapabilities({1045, 1046, 1048, 1056});
    auto record = NewRecord();
    record->SetName(CStr(u"Krypton"));
    record->SetFormula(CStr(u"Kr"));
    record->SetDosingMode(2);
    record->GetManifoldPressure().SetStoredValue(650.0);
    record->SetHardSphereDiameter(3.6);
    record->GetPSatTable().RemoveAll();
    // The ten default points are removed first, so the single point read back can only come from
    // the stream.
    record->GetPSatTable().Append(CZVPoint(1.6, 77.35));
    record->SetPropertyFileName(CStr(u"/data/kr.fpi"));
    SMassSpecGas gas;
    gas.m_strName = u"Kr";
    gas.SetPeak(0, 84, 100);
    record->GetGasList().Store(gas);
    record->GetMixturePercentages()[2] = 12.5;
    record->GetCompressibilityData().SetModel(SmallModel());
    record->GetCompressibilityData().SetUseFlag(1);
    record->SetDosingOption2(1);
    record->SetVaporOption(1);
    record->GetVaporTemperature().SetStoredValue(25.0);

    const std::string bytes = WrittenRecord(*record);
    EXPECT_EQ(bytes.size(), record->GetSize());

    // The target is a fresh record holding defaults, so the values checked below must have come
    // from the bytes.
    auto read = NewRecord("other.ADP");
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    ASSERT_NE(read->Read(is), 0);
    EXPECT_EQ(read->GetName(), CStr(u"Krypton"));
    EXPECT_EQ(read->GetFormula(), CStr(u"Kr"));
    EXPECT_EQ(read->GetDosingMode(), 2);
    EXPECT_EQ(read->GetManifoldPressure().GetValue(), 650.0);
    EXPECT_EQ(read->GetHardSphereDiameter(), 3.6);
    EXPECT_EQ(read->GetPSatTable().GetCount(), 1);
    EXPECT_EQ(read->GetPropertyFileName(), CStr(u"/data/kr.fpi"));
    EXPECT_EQ(read->GetGasList().GetCount(), 1);
    EXPECT_EQ(read->GetMixturePercentages()[2], 12.5);
    EXPECT_EQ(read->GetCompressibilityData().GetUseFlag(), 1);
    EXPECT_EQ(read->GetFluidPropertyModel().GetMolecularWeight(), 39.948);
    EXPECT_EQ(read->GetDosingOption2(), 1);
    EXPECT_EQ(read->GetVaporOption(), 1);
    EXPECT_EQ(read->GetVaporTemperature().GetValue(), 25.0);
    // Writing the reread record again must give identical bytes. This also covers stored fields
    // that have no check of their own above.
    EXPECT_EQ(WrittenRecord(*read), bytes);
}

TEST_F(AdsorptiveTest, OlderVersionsReadAsStored)
{
    // 1045 lets dosing mode 1 through, 1048 the vapor option, and 1056 makes the correction 1 when
    // a record does not store it.
    UseCapabilities({1045, 1048, 1056});
    SAdsFields fields;

    {   // Version 2: narrow fields, a dosing flag, no lock, no property file.
        SAdsFields f = fields;
        // Version 2 knows the dosing field only as a flag, so 5 must read as 1.
        f.dosing = 5;
        auto record = NewRecord();
        ASSERT_NE(ReadVersion(*record, 2, AdsorptiveBody(2, f)), 0);
        EXPECT_EQ(record->GetName(), CStr(u"Argon"));
        EXPECT_EQ(record->GetFormula(), CStr(u"Ar"));
        EXPECT_EQ(record->GetDosingMode(), 1);
        EXPECT_EQ(record->GetSaturationLock(), 0);
        EXPECT_EQ(record->GetManifoldPressure().GetValue(), 900.0);
        EXPECT_EQ(record->GetCrossSectionalArea(), 0.138);
        EXPECT_EQ(record->GetPSatTable().GetCount(), 3);
        EXPECT_TRUE(record->GetPropertyFileName().IsEmpty());
        EXPECT_EQ(record->GetCompressibilityCorrection(), 1);   // capability 1056
        EXPECT_EQ(record->GetMolecularWeight().GetValue(), 28.01);
    }
    for (int bytes : {4, 6}) {
        // Version 6: the formula's length is probed with the stored table,
        // which here has 3 points while the record in memory has 10.
        SAdsFields f = fields;
        // Each formula fills its field to the last byte. Taking the 6-byte field as 4 would cut
        // the text and leave two letters in front of the dosing word, and the opposite mistake
        // would swallow that word, so a wrong width shows up in the checks below.
        f.formula = bytes == 6 ? "C2H6xy" : "CH4z";
        f.formulaBytes = bytes;
        auto record = NewRecord();
        ASSERT_EQ(record->GetPSatTable().GetCount(), 10);
        ASSERT_NE(ReadVersion(*record, 6, AdsorptiveBody(6, f)), 0) << bytes;
        EXPECT_EQ(record->GetFormula(), CStr::FromUtf8(f.formula)) << bytes;
        EXPECT_EQ(record->GetSaturationLock(), 1) << bytes;
        EXPECT_EQ(record->GetCrossSectionalArea(), 0.138) << bytes;
        EXPECT_EQ(record->GetPSatTable().GetCount(), 3) << bytes;
        EXPECT_EQ(record->GetPropertyFileName(), CStr(u"ar.fpi")) << bytes;
        EXPECT_EQ(record->GetCompressibilityCorrection(), 1) << bytes;
    }
    {   // Version 7 with the correction word, and without it.
        auto record = NewRecord();
        SAdsFields f = fields;
        // 0 is the opposite of the fallback under capability 1056, so reading 0 proves that the
        // stored word was used.
        f.correction = 0;
        ASSERT_NE(ReadVersion(*record, 7, AdsorptiveBody(7, f)), 0);
        EXPECT_EQ(record->GetCompressibilityCorrection(), 0);
        EXPECT_EQ(record->GetGasList().GetCount(), 1);
        EXPECT_EQ(record->GetMixturePercentages()[3], 40.0);

        // Now the gas list follows the property file name directly. The correction falls back to
        // 1, and the ratio 20 and percentage 20 below show that the reader did not take two bytes
        // of the list for the missing word.
        f.correctionPresent = false;
        auto absent = NewRecord("absent.ADP");
        ASSERT_NE(ReadVersion(*absent, 7, AdsorptiveBody(7, f)), 0);
        EXPECT_EQ(absent->GetCompressibilityCorrection(), 1);
        EXPECT_EQ(absent->GetGasList().GetCount(), 1);
        EXPECT_EQ(absent->GetGasList().GetAt(0).GetRatio(1), 20.0);
        EXPECT_EQ(absent->GetMixturePercentages()[1], 20.0);
    }
    {   // Version 9 carries the compressibility data in the record.
        auto record = NewRecord();
        ASSERT_NE(ReadVersion(*record, 9, AdsorptiveBody(9, fields)), 0);
        // 39.948 is the weight inside the model. The record's own weight is not stored before
        // version 11.
        EXPECT_EQ(record->GetFluidPropertyModel().GetMolecularWeight(), 39.948);
        EXPECT_EQ(record->GetCompressibilityData().GetUseFlag(), 1);
        EXPECT_EQ(record->GetDosingOption1(), 0);
        EXPECT_EQ(record->GetVaporTemperature().GetValue(), 43.0);
    }
    {   // Version 10 reads the option flags (the vapor option needs 1048).
        auto record = NewRecord();
        ASSERT_NE(ReadVersion(*record, 10, AdsorptiveBody(10, fields)), 0);
        EXPECT_EQ(record->GetDosingOption1(), 1);
        EXPECT_EQ(record->GetDosingOption2(), 1);
        EXPECT_EQ(record->GetVaporOption(), 1);
        EXPECT_EQ(record->GetVaporTemperature().GetValue(), 30.0);
        // Version 10 does not store the record's weight, so the default 28.01 stays even though
        // the model in the same body has its own.
        EXPECT_EQ(record->GetMolecularWeight().GetValue(), 28.01);
    }
    {   // Version 11: the molecular weight, but no option flags.
        auto record = NewRecord();
        ASSERT_NE(ReadVersion(*record, 11, AdsorptiveBody(11, fields)), 0);
        EXPECT_EQ(record->GetMolecularWeight().GetValue(), 39.95);
        EXPECT_EQ(record->GetMassFlowConstant().GetValue(), 1.0);
        EXPECT_EQ(record->GetDosingOption1(), 0);
        EXPECT_EQ(record->GetVaporOption(), 0);
        EXPECT_EQ(record->GetVaporTemperature().GetValue(), 43.0);
    }
    {   // Version 13 without capability 1048: the vapor option reads as 0.
        // This replaces the set for the rest of the test, which is why the block comes last.
        UseCapabilities({1045});
        auto record = NewRecord();
        ASSERT_NE(ReadVersion(*record, 13, AdsorptiveBody(13, fields)), 0);
        EXPECT_EQ(record->GetVaporOption(), 0);
        EXPECT_EQ(record->GetDosingOption1(), 1);
        EXPECT_EQ(record->GetMassFlowConstant().GetValue(), 1.5);
        // The body stores 1, but without capability 1056 the record reports 0.
        EXPECT_EQ(record->GetCompressibilityCorrection(), 0);   // no 1056
    }
}

TEST_F(AdsorptiveTest, DosingModeFollowsVersionAndCapabilities)
{
    // Each row pairs a capability set and a stored word with the mode Read must produce. Stored 2
    // shows why the version matters: in version 9 it becomes 3, while in version 10 it stays 2
    // with 1046 and falls to 0 without it.
    struct Case {
        std::vector<LONG> capabilities;
        int version;
        short stored;
        short expected;
    };
    const std::vector<Case> cases = {
        {{1045}, 9, 2, 3},       // raised by one below version 10
        {{1045}, 9, 1, 1},
        {{1045}, 10, 2, 0},      // the mixture mode needs 1046
        {{1045, 1046}, 10, 2, 2},
        {{}, 10, 1, 0},          // mode 1 needs 1045 or 1046
        {{1046}, 10, 1, 1},
        {{}, 2, 7, 1},           // version 2: a flag, whatever the capabilities
        {{}, 10, 4, 4},
    };
    for (const Case& c : cases) {
        // The set must be in place before the record is created and read, since each row depends
        // on its own capabilities and not on those of the row before.
        UseCapabilities(c.capabilities);
        SAdsFields f;
        f.dosing = c.stored;
        auto record = NewRecord();
        ASSERT_NE(ReadVersion(*record, c.version, AdsorptiveBody(c.version, f)), 0);
        EXPECT_EQ(record->GetDosingMode(), c.expected) << "version " << c.version << " stored " << c.stored;
    }
}

TEST_F(AdsorptiveTest, MixturePercentagesAreAlwaysFive)
{
    // Three stored values are padded with zeros, seven are cut to the first five, and an empty
    // list gives five zeros. For the seven, the reader must still consume the last two, because
    // the compressibility data follows.
    for (const std::vector<double>& stored :
         {std::vector<double>{1, 2, 3}, std::vector<double>{1, 2, 3, 4, 5, 6, 7}, std::vector<double>{}}) {
        SAdsFields f;
        f.percentages = stored;
        auto record = NewRecord();
        ASSERT_NE(ReadVersion(*record, 13, AdsorptiveBody(13, f)), 0);
        const SDoubleArray& read = record->GetMixturePercentages();
        ASSERT_EQ(read.GetCount(), 5u);
        for (DWORD k = 0; k < 5; ++k)
            EXPECT_EQ(read[k], k < stored.size() ? stored[k] : 0.0) << k;
    }
}

TEST_F(AdsorptiveTest, RefusedAndDamagedRecordsGiveTheDefaults)
{
    const std::string body = AdsorptiveBody(13, SAdsFields());
    // A newer version and version 0.
    for (int version : {14, 0}) {
        // 13 is the version that Write produces, so 14 stands for a newer layout. The refusal
        // shows in the return value 0 and leaves a record with its defaults.
        auto record = NewRecord();
        EXPECT_EQ(ReadVersion(*record, version, body), 0);
        ExpectDefaults(*record, 1050.0);
    }
    // A mixture count above 10,000,000.
    {
        SAdsFields f;
        std::string damaged = AdsorptiveBody(13, f);
        // The percentage count starts right after the gas list, so the end of that list is the
        // position to overwrite.
        const std::size_t at = damaged.find(GasListRecord()) + GasListRecord().size();
        // The four bytes are little-endian: 0x00989681 is 10,000,001, one above the limit. The
        // explicit length 4 keeps the final zero byte, which a plain C string would drop.
        damaged.replace(at, 4, std::string("\x81\x96\x98\x00", 4));   // 10,000,001
        auto record = NewRecord();
        EXPECT_EQ(ReadVersion(*record, 13, damaged), 0);
        ExpectDefaults(*record, 1050.0);
    }
    // Every shortened record fails cleanly.
    for (std::size_t length = 0; length < body.size(); ++length) {
        // Length 0 leaves the version byte alone in the stream. A new record is used for each cut
        // so that nothing from an earlier attempt can hide a partly read result.
        auto record = NewRecord();
        EXPECT_EQ(ReadVersion(*record, 13, body.substr(0, length), false), 0) << length;
        EXPECT_EQ(record->GetName(), CStr(u"* No Selection *")) << length;
    }
}

// Older compressibility parts: main record and nine segments.
std::string LegacyMainRecord(const std::vector<double>& pressures, const std::vector<double>& temperatures,
                             WORD useFlag)
{
    // The main record holds the grids, three per-temperature tables and the use flag, but no Z
    // values; these are spread over the segment records. The third table counts up from 34, so its
    // entry at index 2 is 36.
    CBytes b;
    b.Str(CStr(u"old")).Array(pressures).Array(temperatures);
    const std::vector<double> column(temperatures.size(), 1.0);
    std::vector<double> vliquid;
    for (std::size_t j = 0; j < temperatures.size(); ++j)
        vliquid.push_back(34.0 + double(j));
    b.Array(column).Array(column).Array(vliquid).U16(useFlag);
    return b.Get();
}

std::vector<SRawRecord> LegacySegments(WORD base, DWORD rows, DWORD columns, int skipFrom = 9)
{
    std::vector<SRawRecord> records;
    // Segments are built in order up to skipFrom, so a value of 4 gives segments 0 to 3 and leaves
    // out the tail.
    for (int index = 0; index < std::min(9, skipFrom); ++index) {
        DWORD first = 0;
        DWORD count = 0;
        CCompressibilityData::GetSegmentRows(rows, index, first, count);
        CBytes b;
        // Only the first segment begins with the shape of the whole table. Each segment then gives
        // its row count before its first row, an order that the hand-made damaged segments must
        // follow.
        if (index == 0)
            b.U16(static_cast<std::uint16_t>(rows)).U16(static_cast<std::uint16_t>(columns));
        b.U16(static_cast<std::uint16_t>(count)).U16(static_cast<std::uint16_t>(first));
        // Each cell holds 1 minus a thousandth of its table row, the same in all columns. Row 87
        // reads 0.913, so a segment placed at the wrong row is noticed.
        for (DWORD k = 0; k < count; ++k)
            b.Array(std::vector<double>(columns, 1.0 - 0.001 * (first + k)));
        // Segment codes follow the main record's code: with base 1090, segment 0 is 1091 and
        // segment 8 is 1099.
        records.push_back({static_cast<WORD>(base + index + 1), 1, b.Get()});
    }
    return records;
}

// 100 divided by 9 gives 11 rows per segment with one left over, which goes to the last segment.
// That one starts at 8 times 11 = 88 and has 12 rows, ending exactly at 100.
TEST(CompressibilitySegments, HundredRowsAreSplitInNine)
{
    for (int index = 0; index < 8; ++index) {
        DWORD first = 0;
        DWORD count = 0;
        CCompressibilityData::GetSegmentRows(100, index, first, count);
        EXPECT_EQ(first, DWORD(11 * index));
        EXPECT_EQ(count, 11u);
    }
    DWORD first = 0;
    DWORD count = 0;
    CCompressibilityData::GetSegmentRows(100, 8, first, count);
    EXPECT_EQ(first, 88u);
    EXPECT_EQ(count, 12u);
}

TEST_F(AdsorptiveTest, Version8FileReadsTheOlderCompressibilityParts)
{
    std::vector<double> pressures;
    for (int i = 0; i < 100; ++i)
        pressures.push_back(10.0 * i);
    const std::vector<double> temperatures = {77.0, 87.0, 195.0};
    // A version 8 record has no compressibility data in its own body, so the reader must collect
    // it from the record 1090 and the segments after it.
    std::vector<SRawRecord> records = {{320, 8, AdsorptiveBody(8, SAdsFields())},
                                       {1090, 5, LegacyMainRecord(pressures, temperatures, 1)}};
    for (const SRawRecord& segment : LegacySegments(1090, 100, 3))
        records.push_back(segment);
    WriteRecords(Path("old.ADP"), records);
    OfferSeedFile("old_v8.ADP", Path("old.ADP"));

    auto record = NewRecord("old.ADP", 3);
    ASSERT_TRUE(record->IsValid());
    EXPECT_EQ(record->GetName(), CStr(u"Argon"));
    const CFluidPropertyModel& model = record->GetFluidPropertyModel();
    ASSERT_EQ(model.GetZTable().GetRows(), 100u);
    ASSERT_EQ(model.GetZTable().GetColumns(), 3u);
    EXPECT_EQ(model.GetZTable()(0, 0), 1.0);
    // Row 87 is the last row of segment 7 and row 99 the last of segment 8, so these two checks
    // cover the border before the longer final segment and the end of the table.
    EXPECT_EQ(model.GetZTable()(87, 2), 1.0 - 0.087);
    EXPECT_EQ(model.GetZTable()(99, 1), 1.0 - 0.099);
    EXPECT_EQ(model.m_VLiquid[2], 36.0);
    // The older main record written here has no such table, yet the model must end up with one
    // entry per temperature.
    ASSERT_EQ(model.m_Psub.GetCount(), 3u);
    EXPECT_EQ(record->GetCompressibilityData().GetUseFlag(), 1);

    // LoadFromFile reads the same through ReadParts.
    auto other = NewRecord();
    ASSERT_NE(other->LoadFromFile(SpecOf(Path("old.ADP")), 3), 0);
    EXPECT_EQ(other->GetFluidPropertyModel().GetZTable().GetRows(), 100u);
}

TEST_F(AdsorptiveTest, MissingAndDamagedOlderSegments)
{
    const std::vector<double> pressures = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900};
    const std::vector<double> temperatures = {77.0, 87.0};
    // Each case states how many rows the Z table has after opening the file: 10 when the gaps are
    // tolerated, 0 when the data is dropped.
    struct Case {
        const char* name;
        int version;
        std::vector<SRawRecord> segments;
        DWORD rows;   // rows of the model's Z table afterwards
    };
    std::vector<SRawRecord> damaged = LegacySegments(1090, 10, 2);
    // The first four bytes of segment 0 are the table's rows and columns. They are replaced by 11
    // and 2, which contradicts the ten pressures of the main record, while the rest of the segment
    // stays as built.
    damaged[0].body = CBytes().U16(11).U16(2).Raw(damaged[0].body.substr(4)).Get();   // rows != pressures
    std::vector<SRawRecord> outside = LegacySegments(1090, 10, 2);
    // One row starting at row 10, while the table has rows 0 to 9, so it lies just past the end.
    outside[3].body = CBytes().U16(1).U16(10).Array({1.0, 1.0}).Get();   // row 10 of 10
    const std::vector<Case> cases = {
        {"segments 4 to 8 missing", 8, LegacySegments(1090, 10, 2, 4), 10},
        {"segment 2 missing, version 6", 6, [] {
             // Erasing the entry at index 2 leaves a hole between existing segments, unlike the
             // missing tail of the first case. Version 6 accepts such a hole and version 7 does
             // not.
             auto s = LegacySegments(1090, 10, 2);
             s.erase(s.begin() + 2);
             return s;
         }(), 10},
        {"segment 2 missing, version 7", 7, [] {
             auto s = LegacySegments(1090, 10, 2);
             s.erase(s.begin() + 2);
             return s;
         }(), 0},
        {"table shape differs from the grids", 8, damaged, 0},
        {"segment outside the table", 8, outside, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = "case" + std::to_string(n++) + ".ADP";
        std::vector<SRawRecord> records = {{320, static_cast<BYTE>(c.version), AdsorptiveBody(c.version, SAdsFields())},
                                           {1090, 5, LegacyMainRecord(pressures, temperatures, 1)}};
        records.insert(records.end(), c.segments.begin(), c.segments.end());
        WriteRecords(Path(file), records);
        OfferSeedFile("legacy_" + file, Path(file));
        auto record = NewRecord(file, 3);
        // Trouble in the segments must not spoil the main record: it stays valid and keeps its
        // name even when the table is dropped.
        ASSERT_TRUE(record->IsValid()) << c.name;
        EXPECT_EQ(record->GetName(), CStr(u"Argon")) << c.name;
        EXPECT_EQ(record->GetFluidPropertyModel().GetZTable().GetRows(), c.rows) << c.name;
        if (c.rows == 0 && c.version >= 7) {
            EXPECT_TRUE(record->GetFluidPropertyModel().IsEmpty()) << c.name;
        }
    }
}

TEST_F(AdsorptiveTest, OlderRecordsWithoutCompressibilityResetIt)
{
    auto record = NewRecord();
    // The model is set first so that the empty model afterwards must result from the read and not
    // from the state of a new record.
    record->GetCompressibilityData().SetModel(SmallModel());
    ASSERT_NE(ReadVersion(*record, 4, AdsorptiveBody(4, SAdsFields())), 0);
    EXPECT_TRUE(record->GetFluidPropertyModel().IsEmpty());
}

TEST_F(AdsorptiveTest, MaxDosePressure)
{
    auto record = NewRecord();
    CFluidPropertyModel model;
    // The critical temperature 126 lies above both grid temperatures and below the 200 asked for
    // later, so both sides of it are tried.
    model.m_dTcrit = 126.0;
    const double temperatures[] = {70, 80};
    const double psat[] = {1000, 2000};
    model.m_Temperatures.Assign(2, temperatures);
    // The temperature values only fill the pressure grid here; the expected results come from the
    // saturation pressures 1000 and 2000.
    model.m_Pressures.Assign(2, temperatures);
    model.ZeroPerTemperatureTables();
    model.m_Psat.Assign(2, psat);
    record->GetCompressibilityData().SetModel(model);
    record->GetManifoldPressure().SetStoredValue(1050.0);

    record->SetCompressibilityCorrection(1);
    // With the correction on, the manifold pressure is returned unchanged although it exceeds the
    // saturation pressure of 1000 at 70.
    EXPECT_EQ(record->GetMaxDosePressure(70.0).GetValue(), 1050.0);
    record->SetCompressibilityCorrection(0);
    // With the correction off, a limit tied to the saturation pressure applies: 1050 is reduced to
    // 975, while the 500 set further down is below the limit and stays.
    EXPECT_NEAR(record->GetMaxDosePressure(70.0).GetValue(), 975.0, 1e-9);
    // T = 0 (the analysis-parameter block) and no saturation data: the
    // manifold pressure.
    EXPECT_EQ(record->GetMaxDosePressure(0.0).GetValue(), 1050.0);
    EXPECT_EQ(record->GetMaxDosePressure(200.0).GetValue(), 1050.0);
    // Below the limit the manifold pressure stays.
    record->GetManifoldPressure().SetStoredValue(500.0);
    EXPECT_EQ(record->GetMaxDosePressure(70.0).GetValue(), 500.0);
}

TEST_F(AdsorptiveTest, AnOwnerAsksForTheFormula)
{
    auto record = NewRecord();
    record->SetFormula(CStr(u"CO2"));
    CDataRequest request(12, 0);
    // Request 12 returns 1 and leaves the formula in the request's stream, from which the asker
    // reads it. Request 13 gets 2 instead.
    EXPECT_EQ(record->RespondToRequest(record->GetRegistrationKey(), request), 1);
    CStr answer;
    ASSERT_TRUE(answer.ReadBinary(request.GetStream()));
    EXPECT_EQ(answer, CStr(u"CO2"));
    CDataRequest other(13, 0);
    EXPECT_EQ(record->RespondToRequest(record->GetRegistrationKey(), other), 2);
}

TEST_F(AdsorptiveTest, AssignAndCopy)
{
    auto source = NewRecord();
    source->SetName(CStr(u"Argon"));
    source->SetFormula(CStr(u"Ar"));
    source->SetCrossSectionalArea(0.138);
    // An empty table differs from the ten default points in the target, so the count 0 after
    // Assign proves that the table was copied too.
    source->GetPSatTable().RemoveAll();
    source->GetCompressibilityData().SetUseFlag(1);
    auto target = NewRecord("target.ADP");
    target->Assign(*source);
    EXPECT_EQ(target->GetName(), CStr(u"Argon"));
    EXPECT_EQ(target->GetCrossSectionalArea(), 0.138);
    EXPECT_EQ(target->GetPSatTable().GetCount(), 0);
    EXPECT_EQ(target->GetCompressibilityData().GetUseFlag(), 1);
    EXPECT_EQ(target->GetCode(), 320);

    CGasAdsAdsorptiveData copy(*source);
    EXPECT_EQ(copy.GetFormula(), CStr(u"Ar"));
    // Comparing the written bytes covers all stored fields at once, including those without a
    // check here.
    EXPECT_EQ(WrittenRecord(copy), WrittenRecord(*source));
    EXPECT_TRUE(copy.GetFolderAdsorptives().empty());
}

TEST_F(AdsorptiveTest, RefusedFluidPropertyImportKeepsTheModel)
{
    auto record = NewRecord();
    record->GetCompressibilityData().SetModel(SmallModel());
    WriteFileText(Path("bad.FPI"), "FPIv3\nMW\t1\n");
    // A refused file returns 2 and must leave both the model and the stored file name as they
    // were.
    EXPECT_EQ(record->ImportFluidPropertyFile(CStr::FromUtf8(Path("bad.FPI").string())), 2);
    EXPECT_EQ(record->GetFluidPropertyModel().GetMolecularWeight(), 39.948);
    EXPECT_TRUE(record->GetPropertyFileName().IsEmpty());

    ASSERT_EQ(CFluidPropertyModel(SmallModel()).WriteFile(CStr::FromUtf8(Path("good.FPI").string())), 0);
    // The model is emptied first, since the good file holds the same weight as before and a
    // successful import could not be told from an untouched model.
    record->ResetFluidPropertyModel();
    EXPECT_TRUE(record->GetFluidPropertyModel().IsEmpty());
    EXPECT_EQ(record->ImportFluidPropertyFile(CStr::FromUtf8(Path("good.FPI").string())), 0);
    EXPECT_EQ(record->GetFluidPropertyModel().GetMolecularWeight(), 39.948);
    EXPECT_EQ(record->GetPropertyFileName(), CStr::FromUtf8(Path("good.FPI").string()));
}

TEST_F(AdsorptiveTest, CapabilityDependentValues)
{
    UseCapabilities({});
    auto plain = NewRecord();
    EXPECT_EQ(plain->GetEditorTemplateId(), 11069u);
    EXPECT_EQ(plain->GetMixtureText(), CStr(8181));
    EXPECT_EQ(plain->GetDensityConversionAt(77.0, plain->GetCompressibilityData()), 0.0015468);
    // The key takes effect on a record that already exists: the same object now answers with
    // another template. It is cleared straight after the check so that it does not affect the
    // records created below.
    SetOptionKey(14);
    EXPECT_EQ(plain->GetEditorTemplateId(), 12000u);
    ClearOptionKey(14);

    UseCapabilities({1055, 1044, 1050, 1057});
    auto record = NewRecord("caps.ADP");
    EXPECT_EQ(record->GetEditorTemplateId(), 11067u);
    EXPECT_NE(record->GetMixtureText().Find(u"6"), -1);
    CCompressibilityDataContainer data;
    // The container is empty, so with this capability set the conversion is 0. The record without
    // capabilities returned its fixed factor 0.0015468 instead.
    EXPECT_EQ(record->GetDensityConversionAt(77.0, data), 0.0);
    UseCapabilities({1055, 1044, 1045});
    auto three = NewRecord("three.ADP");
    EXPECT_NE(three->GetMixtureText().Find(u"3"), -1);
}

TEST_F(AdsorptiveTest, OlderAnalysisRecordConstants)
{
    // 8348 bytes is the smallest size that holds all three values, as the last float starts at
    // 8344 and takes four bytes.
    std::vector<BYTE> bytes(8348, 0);
    // Stores the float's bits lowest byte first, so the block has the same content whatever the
    // byte order of the host.
    auto put = [&bytes](std::size_t at, float value) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<BYTE>(bits >> (8 * i));
    };
    put(8344, 4.712f);
    put(8336, 0.162f);
    put(8340, 0.0015468f);
    auto record = NewRecord();
    // The block contributes no diameter, so the odd value 9.0 must give way to the default 3.86.
    // This shows that the import resets the record before it takes values over.
    record->SetHardSphereDiameter(9.0);
    record->SetFromLegacyAnalysisRecord(bytes.data(), bytes.size());
    // The stored constant is divided by 76000, and 4.712 / 76000 gives about 0.000062. The
    // expected values start from the float literals because widening a float to double keeps its
    // rounding, and the comparison is exact.
    EXPECT_EQ(record->GetNonIdealityFactor(), double(4.712f) / 76000.0);
    EXPECT_EQ(record->GetCrossSectionalArea(), double(0.162f));
    EXPECT_EQ(record->GetDensityConversionFactor(), double(0.0015468f));
    EXPECT_EQ(record->GetHardSphereDiameter(), 3.86);
    // Too short: the defaults only.
    record->SetFromLegacyAnalysisRecord(bytes.data(), 8000);
    EXPECT_EQ(record->GetNonIdealityFactor(), 0.000062);
}

// Adds a data folder of adsorptive files to the record tests and makes it the place where records
// look for defaults and matches.
class AdsorptiveFolderTest : public AdsorptiveTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the data folder is created inside its m_Folder.
        AdsorptiveTest::SetUp();
        m_Data = m_Folder / "data";
        fs::create_directories(m_Data);
        // The lambda holds its own copy of the path, so it does not depend on the fixture object.
        // The trailing slash makes the spec name a folder rather than a file.
        CGasAdsAdsorptiveData::SetAdsorptiveFolderProvider(
            [folder = m_Data] { return CFileSpec(CStr::FromUtf8(folder.string() + "/")); });
    }
    void TearDown() override
    {
        // The provider is set on the class and not on a record, so it would outlive the test.
        // Without this reset, later tests would search a folder that is no longer theirs and the
        // default checks could fail.
        CGasAdsAdsorptiveData::SetAdsorptiveFolderProvider(nullptr);
        AdsorptiveTest::TearDown();
    }
    // An adsorptive file in the data folder.
    void SaveAdsorptive(const std::string& file, const char16_t* name, const char16_t* formula, double area)
    {
        // The formula none matches no file in the folder, so the new record starts from the
        // built-in defaults and not from an adsorptive saved earlier.
        CGasAdsAdsorptiveData record(m_pManager.get(), SpecOf(m_Data / file), 4, 320, CStr(u"none"));
        record.SetName(CStr(name));
        record.SetFormula(CStr(formula));
        record.SetCrossSectionalArea(area);
        ASSERT_NE(record.SaveToFile(CFileSpec()), 0);
    }
    fs::path m_Data;
};

TEST_F(AdsorptiveFolderTest, NewRecordsTakeTheDefaultAdsorptiveOfTheFormula)
{
    // The lower-case extension is deliberate: the argon file must be found just like the one
    // ending in ADP.
    SaveAdsorptive("argon.adp", u"Argon", u"Ar", 0.142);
    SaveAdsorptive("nitrogen.ADP", u"Nitrogen", u"N2", 0.162);
    // Saving also puts the formula into file attribute 6.
    EXPECT_EQ(ReadAttribute(m_Data / "nitrogen.ADP", 6), CStr(u"N2"));
    auto record = NewRecord();
    EXPECT_EQ(record->GetName(), CStr(u"Nitrogen"));
    auto argon = std::make_unique<CGasAdsAdsorptiveData>(m_pManager.get(), SpecOf(Path("x.ADP")), 4, 320,
                                                         CStr(u"Ar"));
    // 0.142 comes from the argon file; the built-in default would be 0.162. The nitrogen file uses
    // that same 0.162, so for nitrogen the name is the telling check.
    EXPECT_EQ(argon->GetCrossSectionalArea(), 0.142);
    // Formulas compare with case here.
    auto none = std::make_unique<CGasAdsAdsorptiveData>(m_pManager.get(), SpecOf(Path("y.ADP")), 4, 320,
                                                        CStr(u"ar"));
    EXPECT_EQ(none->GetName(), CStr(u"* No Selection *"));
}

TEST_F(AdsorptiveFolderTest, LegacyImports)
{
    SaveAdsorptive("argon.ADP", u"Argon", u"Ar", 0.142);
    SaveAdsorptive("co2.ADP", u"Carbon Dioxide", u"CO2", 0.195);
    auto record = NewRecord();

    CStr messages;
    // A code whose gas has a file in the folder copies that file's values and adds no message.
    record->SetFromLegacyGasCode(messages, 2);
    EXPECT_EQ(record->GetName(), CStr(u"Argon"));
    EXPECT_EQ(record->GetCrossSectionalArea(), 0.142);
    EXPECT_TRUE(messages.IsEmpty());
    EXPECT_TRUE(record->GetFolderAdsorptives().empty());

    record->SetFromLegacyGasCode(messages, 7);
    EXPECT_EQ(record->GetName(), CStr(u"Unknown"));
    EXPECT_EQ(record->GetFormula(), CStr(u"??"));
    EXPECT_FALSE(messages.IsEmpty());

    // A fresh string is used because messages already holds the text from code 7, and the check
    // below compares the complete message.
    CStr other;
    record->SetFromLegacyGasCode(other, 1);
    EXPECT_EQ(record->GetFormula(), CStr(u"??"));
    EXPECT_EQ(other, CStr(8257));

    // Code 2 of table B is carbon dioxide; the diameter is set even though
    // the file was copied in.
    CStr none;
    // Code 2 gave argon in the call above, so the two imports number their gases differently and
    // must not share a table.
    record->SetFromLegacyGasCodeAndDiameter(none, 2, 3.3);
    EXPECT_EQ(record->GetName(), CStr(u"Carbon Dioxide"));
    EXPECT_EQ(record->GetHardSphereDiameter(), 3.3);
    EXPECT_TRUE(none.IsEmpty());

    CStr formula;
    // Lower-case ar finds the Ar file here, whereas the constructor's lookup compares with case
    // and would miss it.
    record->SetFromLegacyFormula(formula, CStr(u"ar"));
    EXPECT_EQ(record->GetName(), CStr(u"Argon"));
    record->SetFromLegacyFormula(formula, CStr(u"Xe"));
    EXPECT_EQ(record->GetName(), CStr(u"Unknown"));
    // The message names the formula that was not found, so the user can tell which gas is missing
    // from the folder.
    EXPECT_NE(formula.Find(u"Xe"), -1);
}

} // namespace
