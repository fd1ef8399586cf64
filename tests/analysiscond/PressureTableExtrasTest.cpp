// The pressure table's point tables and mixture gases, and the Psat-gas
// part's data id in adsorptive and other files.
#include <gtest/gtest.h>

#include "AnlTestUtil.h"
#include "analysiscond/PoAndTDC.h"
#include "analysiscond/PressureTable.h"
#include "gas/MassSpecTable.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"
#include "support/TestSupport.h"

using anltest::U;
using halden::test::FreshFolder;
using halden::test::WriteFileText;

namespace {

// Rows keep the order of the list, so the tests can address them by their position in it.
CPressureTable Table(std::initializer_list<CPressureData> rows)
{
    CPressureTable t(NReportListLink::GetFileTypeData(300));
    for (const CPressureData& r : rows)
        t.Append(r);
    return t;
}

// Each gas gets the same peak position, 28.0, so in these tests the name is what tells one gas
// from another.
SMassSpecGas Gas(const char16_t* name, double abundance)
{
    SMassSpecGas gas;
    gas.m_strName = name;
    gas.SetPeak(0, 28.0, abundance);
    return gas;
}

} // namespace

TEST(PressureTableExtras, PointTables)
{
    CPressureTable t = Table({CPressureData(100, 0.1, 2.0, 0, 0), CPressureData(200, 0.2, 4.0, 0, 0)});
    TDynamicTableBase<CZVPoint, 0> points;
    points.Append(CZVPoint(9, 9));
    // The old point (9, 9) must vanish. Column 1 supplies x, and value 3 divided by 0.5 supplies
    // y: 2.0 becomes 4.0.
    t.BuildPointTable(points, 1, 0.5);
    ASSERT_EQ(2, points.GetCount());
    EXPECT_EQ(CZVPoint(0.1, 4.0), points.GetAt(0));
    EXPECT_EQ(CZVPoint(0.2, 8.0), points.GetAt(1));
    // A divisor of 0 means no scaling, so y stays 4.0 while column 0 now supplies x.
    t.BuildPointTable(points, 0, 0.0);
    EXPECT_EQ(CZVPoint(200, 4.0), points.GetAt(1));

    points.RemoveAll();
    points.Append(CZVPoint(1, 11));
    // Points and rows are paired by position, not by x: the point's x of 1 matches neither row.
    // With one point for two rows, row 1 keeps its 4.0.
    t.SetValuesFromPoints(points, 1, 3);
    EXPECT_EQ(11.0, t.GetRow(0).GetValue(3));
    EXPECT_EQ(4.0, t.GetRow(1).GetValue(3));
}

TEST(PressureTableExtras, MixtureGasesMustBeKnownToTheGasTable)
{
    const auto folder = FreshFolder();
    WriteFileText(folder / "MS-GAS.DEF",
                  "N2\t28\t14\t0\t0\t0\t0\t0\t0\t0\t0\n100\t7\t0\t0\t0\t0\t0\t0\t0\t0\n"
                  "Ar\t40\t0\t0\t0\t0\t0\t0\t0\t0\t0\n100\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
                  "Xe\t131\t0\t0\t0\t0\t0\t0\t0\t0\t0\n0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n");
    // The fresh folder holds just the DEF file although the DAT name is passed, so the three gases
    // come from the DEF.
    CMassSpecTable gasTable(nullptr, CFileSpec(CStr::FromUtf8((folder / "MS-GAS.DAT").string())));
    ASSERT_EQ(3, gasTable.GetCount());

    CMassSpecList source;
    source.Append(Gas(u"N2", 100));
    source.Append(Gas(u"Kr", 100));   // unknown to the gas table
    source.Append(Gas(u"Xe", 100));   // its stored first value is 0
    source.Append(Gas(u"Ar", 100));
    CPressureTable t = Table({});
    // The gas table decides, not the source entry: Xe is dropped although the source gives it 100.
    t.SetMassSpecList(source, &gasTable);
    ASSERT_EQ(2, t.GetMassSpecList().GetCount());
    EXPECT_EQ("N2", U(t.GetMassSpecList().GetAt(0).m_strName));
    EXPECT_EQ("Ar", U(t.GetMassSpecList().GetAt(1).m_strName));

    CMassSpecList smaller;
    smaller.Append(Gas(u"Ar", 100));
    // N2 goes although the gas table knows it, because the new list lacks it.
    t.UpdateMassSpecList(smaller, &gasTable);
    ASSERT_EQ(1, t.GetMassSpecList().GetCount());
    EXPECT_EQ("Ar", U(t.GetMassSpecList().GetAt(0).m_strName));

    CPressureTable copy(t);
    EXPECT_EQ(1, copy.GetMassSpecList().GetCount());
}

namespace {

// A root part on its own container file.
class RootOwner : public CCoordSubset {
public:
    RootOwner(CFileManager* pManager, const CFileSpec& spec) : CCoordSubset(pManager, spec, Hub::ACCESS_WRITE, false)
    {
        // Called in the constructor body, where virtual calls already reach the overrides below;
        // during the base constructor they would not.
        AttachToFile();
    }
    WORD GetCode() const override { return 303; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    // The owner has no content of its own: reading consumes nothing, and writing just reports the
    // state of the stream.
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream& os) override { return os.good() ? 1 : 0; }
};

} // namespace

// The part's code is 336, but in an adsorptive file its record is stored under 320. The switch
// lasts for the read or write alone, so GetCode gives 336 again afterwards.
TEST(PressureTableExtras, PsatGasPartAnswers320InAdsorptiveFiles)
{
    const auto folder = FreshFolder();
    CFileManager manager(CStr(u"HALDEN-1"), true);
    RootOwner owner(&manager, CFileSpec(CStr::FromUtf8((folder / "conditions.anc").string())));
    ASSERT_TRUE(owner.IsValid());
    PoAndTDC po(&owner);
    CPsatAdsorptiveData& psat = po.GetPsatGas();
    EXPECT_EQ(336, psat.GetCode());
    psat.SetName(CStr(u"Argon tube gas"));

    CSubsetFile* pConditions = owner.GetSubsetFile();
    ASSERT_NE(nullptr, pConditions);
    ASSERT_NE(0, psat.WriteParts(pConditions));
    EXPECT_GT(pConditions->GetRecordSize(336), 0);
    EXPECT_EQ(0, pConditions->GetRecordSize(320));

    // The hub is declared before the file that receives its address, so it is destroyed after that
    // file.
    Hub hub;
    SEventSourceKey key;
    const std::string adpPath = (folder / "argon.adp").string();
    key.name = CStr::FromUtf8(adpPath);
    CSubsetFile adsorptive(&hub, CFileSpec(CStr::FromUtf8(adpPath)), key, NSubsetFile::ACCESS_READ_WRITE);
    ASSERT_TRUE(adsorptive.IsValid());
    ASSERT_NE(0, psat.WriteParts(&adsorptive));
    EXPECT_EQ(336, psat.GetCode());
    EXPECT_GT(adsorptive.GetRecordSize(320), 0);
    EXPECT_EQ(0, adsorptive.GetRecordSize(336));

    // Overwriting the name first means that the old text can come back only from the file, where
    // the record exists under 320 and not under 336.
    psat.SetName(CStr(u"changed"));
    ASSERT_NE(0, psat.ReadParts(&adsorptive));
    EXPECT_EQ("Argon tube gas", U(psat.GetName()));
    EXPECT_EQ(336, psat.GetCode());
}
