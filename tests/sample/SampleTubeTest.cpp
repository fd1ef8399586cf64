/*
 * Checks a sample tube against its file and its report export. The file tests open tubes through a
 * fixture that fixes the default tube mode. They save them, and then either read the raw record
 * and attributes or open the file again, with kind 4 for a tube that is to be written and kind 3
 * for one that is read. The serialized form of a tube is the yardstick: it is compared with a byte
 * string built by hand, with the stored record and with the tube read back. The export test needs
 * no file and varies one capability of the tube's owner.
 */
#include "sample/SampleTube.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysiscond/AnlTestUtil.h"
#include "gas/GasTestUtil.h"
#include "storage/FileAttributes.h"
#include "storage/FileManager.h"

namespace gt = halden::test::gas;

namespace {

class SampleTubeFile : public gt::CGasFileTest {
protected:
    // The default tube mode is static, not part of a tube, so it is set before a test constructs
    // one; the first test relies on the 2.
    void SetUp() override
    {
        gt::CGasFileTest::SetUp();
        CSampleTubeData::SetDefaultTubeMode(2);
    }
    std::unique_ptr<CSampleTube> Open(const std::string& name, LONG kind = 4)
    {
        return std::make_unique<CSampleTube>(m_pManager.get(), gt::SpecOf(Path(name)), kind);
    }
};

TEST_F(SampleTubeFile, NewTubeFileHoldsRecord1021AndTheAttributes)
{
    const auto path = Path("tube.STB");
    std::string written;
    {
        // The inner block destroys the tube before the checks below read its file.
        auto tube = Open("tube.STB");
        ASSERT_TRUE(tube->IsValid());
        EXPECT_EQ(tube->GetCode(), 1021);
        EXPECT_EQ(anltest::U(tube->GetDescription()), "Sample Tube");
        EXPECT_EQ(tube->GetData().GetTubeMode(), 2);
        EXPECT_EQ(tube->GetFormId(), 11790);
        written = anltest::Written(*tube);
        EXPECT_EQ(written.size(), tube->GetSize());
        // The empty spec stands for the tube's own file: the record is looked for in tube.STB
        // afterwards.
        ASSERT_NE(tube->SaveToFile(CFileSpec()), 0);
    }
    // 01, then the data record: 05, the fields, the system data 02 with 13
    // doubles, then the rest.
    anltest::Bytes b;
    b.U8(1).U8(5).Str(CStr(u"Sample Tube")).U16(1).F64(1.0).U16(0).U16(0).U16(0).U8(2);
    for (int i = 0; i < 13; ++i)
        b.F64(1.0);
    b.U16(2).F64(1.0).F64(1.0).F64(0.000062).U16(0);
    EXPECT_EQ(written, b.str());

    const gt::SReadRecord record = gt::ReadRecord(path, 1021);
    ASSERT_TRUE(record.found);
    EXPECT_EQ(record.version, 1);
    // ReadRecord returns the version apart from the body, while the serialized form begins with
    // the byte 01, so that byte is put back before comparing.
    EXPECT_EQ(std::string(1, '\x01') + record.body, written);
    EXPECT_EQ(gt::ReadAttribute(path, FATTR_MODEL), m_pManager->GetModelText(1021));
    EXPECT_EQ(gt::ReadAttribute(path, FATTR_LAYOUT_VERSION), CStr(u"V01.00"));
    EXPECT_EQ(gt::ReadAttribute(path, FATTR_KIND), CStr(u"SampTube"));
    EXPECT_EQ(gt::ReadAttribute(path, FATTR_DESCRIPTION), CStr(u"Sample Tube"));
}

TEST_F(SampleTubeFile, TubeReadsBackFromItsFile)
{
    std::string written;
    {
        auto tube = Open("mine.STB");
        tube->SetDescription(CStr(u"Large bulb"));
        // 17.125 is 17 + 1/8, exact in binary, so the exact comparison after rereading cannot fail
        // through rounding.
        tube->GetData().m_WarmFreeSpace = DFreespaceVolume(17.125);
        tube->GetData().m_SealType = 1;
        written = anltest::Written(*tube);
        ASSERT_NE(tube->SaveToFile(CFileSpec()), 0);
    }
    EXPECT_EQ(gt::ReadAttribute(Path("mine.STB"), FATTR_DESCRIPTION), CStr(u"Large bulb"));
    auto reread = Open("mine.STB", 3);
    ASSERT_TRUE(reread->IsValid());
    EXPECT_EQ(anltest::U(reread->GetDescription()), "Large bulb");
    EXPECT_EQ(reread->GetData().GetWarmFreeSpace().GetValue(), 17.125);
    EXPECT_EQ(reread->GetData().GetSealType(), 1);
    EXPECT_EQ(anltest::Written(*reread), written);
}

TEST_F(SampleTubeFile, LoadingATubeWithoutSystemDataKeepsTheOwn)
{
    {
        auto plain = Open("plain.STB");
        plain->GetData().m_ColdFreeSpace = DFreespaceVolume(44.0);
        ASSERT_NE(plain->SaveToFile(CFileSpec()), 0);
    }
    auto tube = Open("own.STB");
    // The flag and volume are set in memory only. The load below must bring in the 44.0 of
    // plain.STB and still leave both of these as they are.
    tube->GetData().m_HasSystemData = 1;
    tube->GetData().m_SystemData.m_SystemVolume = DSampleTubeVolume(31.5);
    ASSERT_NE(tube->LoadFromFile(gt::SpecOf(Path("plain.STB")), 3), 0);
    EXPECT_EQ(tube->GetData().GetColdFreeSpace().GetValue(), 44.0);
    EXPECT_EQ(tube->GetData().m_HasSystemData, 1);
    EXPECT_EQ(tube->GetData().m_SystemData.m_SystemVolume.GetValue(), 31.5);
}

TEST_F(SampleTubeFile, DamagedRecordGivesTheDefaults)
{
    anltest::Bytes body;
    // The body ends right after the stem size, so the fields that should follow are absent as
    // well.
    body.U8(5).Str(CStr(u"Bad")).U16(7);   // stem size 7
    gt::WriteRecords(Path("bad.STB"), {{1021, 1, body.str()}});
    auto tube = Open("bad.STB", 3);
    // The description "Bad" stands before the faulty value and could have been read, yet the
    // default text is expected: a damaged record is dropped whole, not kept up to the damage.
    EXPECT_EQ(anltest::U(tube->GetDescription()), "Sample Tube");
    EXPECT_EQ(tube->GetData().GetStemSize(), 1);
}

} // namespace

namespace {

TEST(SampleTubeExport, SealTypeOneIsTheOtherTextOnlyWithCapability1043)
{
    for (bool bCap : {false, true}) {
        // Both arms spell out the list type because a bare braced list cannot be an operand of the
        // conditional operator.
        auto owner = std::make_unique<anltest::TestOwner>(bCap ? std::initializer_list<LONG>{1043}
                                                      : std::initializer_list<LONG>{});
        CSampleTube tube(owner.get());
        tube.GetData().m_SealType = 1;
        tube.GetData().m_TubeMode = 1;
        anltest::SummaryPage page;
        CReportDataItemBase* pLast = tube.AddExportItems(&page.page, &page.report, nullptr, nullptr);
        ASSERT_EQ(page.tables().size(), 1u);
        const auto& t = *page.tables()[0];
        // AddExportItems returns the last item it added, which for a tube is its single table.
        EXPECT_EQ(t.pSelf, pLast);
        EXPECT_EQ(t.title, anltest::L(8681));
        // The seal type is the table's last row. For the same stored value 1 it shows text 9546
        // with capability 1043 and text 8713 without it.
        EXPECT_EQ(t.rows.back(), std::make_pair(anltest::L(8711), bCap ? anltest::L(9546) : anltest::L(8713)));
    }
}

} // namespace
