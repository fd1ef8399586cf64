// The recorded data of a service test: packets taken by segment, records
// kept in blocks of at most 56,320 bytes plus one record, block codes from
// 2000 to 2999, the stored records byte by byte, and blocks that go to the
// file and come back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysiscond/AnlTestUtil.h"
#include "reports/model/ReportTextData.h"
#include "core/BinaryIO.h"
#include "core/Logger.h"
#include "servicetest/ScrCollectedData.h"
#include "storage/BaseRequest.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"
#include "support/StopPictures.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
namespace {

using ByteString = std::string;

// Little-endian byte builder.
struct CBytes {
    ByteString s;
    CBytes& U8(unsigned v) { s.push_back(char(v)); return *this; }
    CBytes& U16(unsigned v) { NBinaryIO::AppendU16(s, std::uint16_t(v)); return *this; }
    CBytes& U32(std::uint32_t v) { NBinaryIO::AppendU32(s, v); return *this; }
    CBytes& F32(float f) { std::uint32_t v; std::memcpy(&v, &f, 4); return U32(v); }
    CBytes& Raw(const ByteString& b) { s += b; return *this; }
};

float ValueOf(unsigned index, unsigned channel) { return float(index) * 0.5f + float(channel) * 100.0f; }

// A packet of records `first` to `first + count - 1` of a segment, each
// record's time stamp 1000 x its index.
ByteString Packet(unsigned table, unsigned n, unsigned complete, unsigned segment, unsigned count, unsigned first = 0)
{
    CBytes b;
    b.U16(table).U16(n).U16(complete).U16(segment).U16(count).U16(0xBEEF);
    for (unsigned i = 0; i < count; ++i) {
        b.U32(1000 * (first + i));
        for (unsigned c = 0; c < n; ++c)
            b.F32(ValueOf(first + i, c));
    }
    return b.s;
}

// Seeds of the recorded-data fuzz target: its first byte chooses the reader.
void OfferRecordedSeed(char reader, const ByteString& bytes)
{
    static int s_nSeed = 0;
    halden::test::OfferFuzzSeed("recorded_" + std::to_string(++s_nSeed) + ".bin", std::string(1, reader) + bytes);
}

bool Add(CScrCollectedData& data, const ByteString& packet)
{
    if (packet.size() < 0x10000)
        OfferRecordedSeed('\3', ByteString{char(packet.size() & 0xFF), char(packet.size() >> 8)} + packet);
    return data.AddDataRecords(reinterpret_cast<const BYTE*>(packet.data()), packet.size());
}

std::uint32_t TimeOf(const BYTE* record)
{
    return std::uint32_t(record[0]) | (std::uint32_t(record[1]) << 8) | (std::uint32_t(record[2]) << 16) |
           (std::uint32_t(record[3]) << 24);
}

float ValueAt(const BYTE* record, unsigned i)
{
    float f;
    std::memcpy(&f, record + 4 + 4 * i, 4);
    return f;
}

ByteString WriteOf(CDataContainer& part)
{
    std::ostringstream os;
    EXPECT_NE(part.Write(os), 0);
    if (dynamic_cast<CScrCollectedData*>(&part) != nullptr)
        OfferRecordedSeed('\0', os.str());
    else if (dynamic_cast<CScrCollDataBlock*>(&part) != nullptr)
        OfferRecordedSeed('\2', os.str());
    return os.str();
}

bool ReadInto(CDataContainer& part, const ByteString& bytes)
{
    std::istringstream is(bytes);
    return part.Read(is) != 0;
}

// A test file that holds the recorded data: its own record is one byte.
class CTestFile : public CCoordSubset {
public:
    CTestFile(CFileManager* pManager, const fs::path& path, LONG kind = Hub::ACCESS_WRITE)
        : CCoordSubset(pManager, CFileSpec(CStr::FromUtf8(path.string())), kind, false)
    {
        AttachToFile();
    }
    WORD GetCode() const override { return CODE_SAMPLE; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream& os) override { return os.good() ? 1 : 0; }
    WORD WriteParts(CSubsetFile* pFile) override
    {
        if (CCoordSubset::WriteParts(pFile) == 0)
            return 0;
        for (CCoordSubset* child : GetChildren()) {
            if (child->WriteParts(pFile) == 0)
                return 0;
        }
        return 1;
    }
};

class CCountingTable : public CScrCollTableDataNotify {
public:
    explicit CCountingTable(std::vector<std::string>* pLog, std::string name) : m_pLog(pLog), m_Name(std::move(name)) {}
    void OnTableDataChanged() override { m_pLog->push_back(m_Name); }
    std::vector<std::string>* m_pLog;
    std::string m_Name;
};

class CCountingData : public CScrCollDataNotify {
public:
    explicit CCountingData(std::vector<std::string>* pLog) : m_pLog(pLog) {}
    void OnCollectedDataChanged() override { m_pLog->push_back("data"); }
    std::vector<std::string>* m_pLog;
};

} // namespace

TEST(ScrCollectedData, PacketsAreTakenBySegment)
{
    CScrCollectedData data(nullptr);
    CScrCollTableData& table = data.GetRecordTable(3);
    ASSERT_TRUE(Add(data, Packet(3, 2, 0, 0, 5)));
    EXPECT_EQ(table.GetRecordCount(), 5u);
    EXPECT_EQ(table.GetValueCount(), 2);
    ASSERT_NE(table.GetLoadedBlock(), nullptr);
    EXPECT_EQ(table.GetLoadedBlock()->GetUsedBytes(), 5 * 12);
    // The same segment again with 8 records: only 5 to 7 are new.
    ASSERT_TRUE(Add(data, Packet(3, 2, 0, 0, 8)));
    ASSERT_EQ(table.GetRecordCount(), 8u);
    for (unsigned i = 0; i < 8; ++i) {
        const BYTE* record = table.GetRecord(i);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(TimeOf(record), 1000u * i);
        EXPECT_EQ(ValueAt(record, 1), ValueOf(i, 1));
    }
    EXPECT_EQ(data.GetRecordsTaken(3), 8);
    // The segment closes: the next packet counts from 0 of segment 1.
    ASSERT_TRUE(Add(data, Packet(3, 2, 1, 0, 9)));
    EXPECT_EQ(table.GetRecordCount(), 9u);
    EXPECT_EQ(data.GetSegmentNumber(3), 1);
    EXPECT_EQ(data.GetRecordsTaken(3), 0);
    ASSERT_TRUE(Add(data, Packet(3, 2, 0, 1, 2, 50)));
    EXPECT_EQ(table.GetRecordCount(), 11u);
    EXPECT_EQ(TimeOf(table.GetRecord(9)), 50000u);
    // Another segment number restarts the count.
    ASSERT_TRUE(Add(data, Packet(3, 2, 0, 7, 1, 70)));
    EXPECT_EQ(table.GetRecordCount(), 12u);
    EXPECT_EQ(data.GetSegmentNumber(3), 7);
    EXPECT_EQ(TimeOf(table.GetRecord(11)), 70000u);
    EXPECT_EQ(table.GetRecord(12), nullptr);
    EXPECT_EQ(table.FindFirstRecordAtOrAfter(50001), 10u);
    EXPECT_EQ(table.FindFirstRecordAtOrAfter(0), 0u);
    EXPECT_EQ(table.FindFirstRecordAtOrAfter(70001), 12u);
}

TEST(ScrCollectedData, PacketsThatFailTheChecksAreDropped)
{
    CScrCollectedData data(nullptr);
    ASSERT_TRUE(Add(data, Packet(3, 2, 0, 0, 5)));
    ByteString shortPacket = Packet(4, 2, 0, 0, 5);
    shortPacket.pop_back();
    ByteString lying = Packet(4, 2, 0, 0, 2);
    lying[8] = 3;   // three records claimed, two carried
    struct SCase {
        const char* name;
        ByteString packet;
    } cases[] = {
        {"table 128", Packet(128, 2, 0, 0, 1)},
        {"n = 12", Packet(4, 12, 0, 0, 1)},
        {"n = 0", Packet(4, 0, 0, 0, 1)},
        {"short", shortPacket},
        {"count beyond the bytes", lying},
        {"another n for a table with records", Packet(3, 3, 0, 0, 9)},
        {"header only", ByteString(11, '\0')},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Add(data, c.packet));
        EXPECT_EQ(data.GetRecordTable(4).GetRecordCount(), 0u);
        EXPECT_EQ(data.GetRecordTable(3).GetRecordCount(), 5u);
        EXPECT_EQ(data.GetRecordTable(0).GetRecordCount(), 0u);
    }
    // Eleven values is the most a record set has.
    EXPECT_TRUE(Add(data, Packet(4, 11, 0, 0, 1)));
    EXPECT_EQ(&data.GetRecordTable(200), &data.GetRecordTable(0));
}

TEST(ScrCollectedData, ElevenValuesFill1174RecordsABlock)
{
    CScrCollectedData data(nullptr);
    CScrCollTableData& table = data.GetRecordTable(0);
    ASSERT_TRUE(Add(data, Packet(0, 11, 0, 0, 1175)));
    ASSERT_EQ(table.GetBlocks().size(), 2u);
    EXPECT_EQ(table.GetBlocks()[0].wCode, 2000);
    EXPECT_EQ(table.GetBlocks()[0].wRecords, 1174);
    EXPECT_EQ(table.GetBlocks()[1].wCode, 2001);
    EXPECT_EQ(table.GetBlocks()[1].wRecords, 1);
    for (DWORD i : {0u, 1173u, 1174u, 5u}) {
        SCOPED_TRACE(i);
        const BYTE* record = table.GetRecord(i);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(TimeOf(record), 1000u * i);
        EXPECT_EQ(ValueAt(record, 10), ValueOf(i, 10));
    }
    // The full block grew in steps of 1024 bytes.
    table.GetRecord(0);
    ASSERT_NE(table.GetLoadedBlock(), nullptr);
    EXPECT_EQ(table.GetLoadedBlock()->GetUsedBytes(), 1174 * 48);
    EXPECT_EQ(table.GetLoadedBlock()->GetCapacity(), 56 * 1024);
}

TEST(ScrCollectedData, NewBlockCodesFollowEveryTablesLastBlock)
{
    CScrCollectedData data(nullptr);
    // Table 1 ends with block 2004, table 2 with 2000.
    ASSERT_TRUE(ReadInto(data.GetRecordTable(1),
                         CBytes().U8(1).U16(2).U16(2003).U16(1).U16(2004).U16(1).U32(2).U16(1).s));
    ASSERT_TRUE(ReadInto(data.GetRecordTable(2), CBytes().U8(1).U16(1).U16(2000).U16(1).U32(1).U16(1).s));
    EXPECT_EQ(data.NewBlockCode(), 2005);
    ASSERT_TRUE(ReadInto(data.GetRecordTable(1), CBytes().U8(1).U16(1).U16(2999).U16(1).U32(1).U16(1).s));
    EXPECT_FALSE(data.HasReportedLostRecords());
    // No code left: the records of a table that needs a block are lost,
    // and that is reported once.
    EXPECT_TRUE(Add(data, Packet(5, 1, 0, 0, 2)));
    EXPECT_EQ(data.GetRecordTable(5).GetRecordCount(), 0u);
    EXPECT_TRUE(data.HasReportedLostRecords());
    EXPECT_EQ(data.GetRecordTable(5).GetRecord(0), nullptr);
}

TEST(ScrCollectedData, StoredRecordsByteByByte)
{
    CScrCollectedData data(nullptr);
    ASSERT_TRUE(Add(data, Packet(2, 1, 0, 4, 2)));
    data.SetDescription(CStr(u"AB"));
    data.SetConditionOutcomes({{7, 3}, {0, 1}});
    CBytes expected;
    expected.U8(4);
    for (int i = 0; i < 128; ++i)
        expected.U16(i == 2 ? 1 : 0);
    for (int i = 0; i < 128; ++i)
        expected.U16(i == 2 ? 4 : 0);
    for (int i = 0; i < 128; ++i)
        expected.U16(i == 2 ? 2 : 0);
    std::ostringstream description;
    CStr(u"AB").WriteBinary(description);
    expected.Raw(description.str());
    for (int i = 0; i < 128; ++i) {
        if (i == 2)
            expected.U8(1).U16(1).U16(2000).U16(2).U32(2).U16(1);
        else
            expected.U8(1).U16(0).U32(0).U16(0);
    }
    std::ostringstream times;
    CDateTime().WriteData(times);
    CDateTime().WriteData(times);
    ASSERT_EQ(times.str().size(), 36u);
    expected.Raw(times.str());
    expected.U32(2).U32(0).U16(1).U32(7).U16(3);
    const ByteString written = WriteOf(data);
    EXPECT_EQ(written, expected.s);
    EXPECT_EQ(data.GetSize(), written.size());
    EXPECT_EQ(data.GetSize(), 1u + 768 + CStr(u"AB").GetStreamSize() + 127 * 9 + 13 + 18 + 18 + 4 + 12);

    // The block: records, values per record, the records.
    CScrCollTableData& table = data.GetRecordTable(2);
    table.GetRecord(0);
    auto* block = const_cast<CScrCollDataBlock*>(table.GetLoadedBlock());
    ASSERT_NE(block, nullptr);
    const ByteString blockBytes = WriteOf(*block);
    EXPECT_EQ(blockBytes, CBytes().U8(1).U16(2).U16(1).U32(0).F32(ValueOf(0, 0)).U32(1000).F32(ValueOf(1, 0)).s);
    EXPECT_EQ(block->GetSize(), blockBytes.size());

    // Read back.
    CScrCollectedData back(nullptr);
    ASSERT_TRUE(ReadInto(back, written));
    EXPECT_EQ(WriteOf(back), written);
    EXPECT_EQ(back.GetConditionOutcome(7), 3);
    EXPECT_EQ(back.GetConditionOutcome(8), 0);
}

TEST(ScrCollectedData, AVersion1RecordGives32TablesAndWritesVersion4)
{
    CBytes v1;
    v1.U8(1);
    for (int i = 0; i < 3 * 32; ++i)
        v1.U16(i == 31 ? 3 : 0);
    ByteString name = "Bench unit 12";
    name.resize(64, '\0');
    v1.Raw(name);
    for (int i = 0; i < 32; ++i) {
        if (i == 31)
            v1.U8(1).U16(1).U16(2000).U16(4).U32(4).U16(3);
        else
            v1.U8(1).U16(0).U32(0).U16(0);
    }
    std::ostringstream times;
    CDateTime().WriteData(times);
    CDateTime().WriteData(times);
    v1.Raw(times.str());

    CScrCollectedData data(nullptr);
    ASSERT_TRUE(Add(data, Packet(40, 1, 0, 0, 1)));
    ASSERT_TRUE(ReadInto(data, v1.s));
    EXPECT_EQ(data.GetDescription(), CStr(u"Bench unit 12"));
    EXPECT_EQ(data.GetValuesPerRecord(31), 3);
    EXPECT_EQ(data.GetRecordTable(31).GetRecordCount(), 4u);
    EXPECT_EQ(data.GetRecordTable(40).GetRecordCount(), 0u);
    EXPECT_EQ(data.GetValuesPerRecord(40), 0);
    const ByteString written = WriteOf(data);
    EXPECT_EQ(std::uint8_t(written[0]), 4);
    EXPECT_EQ(written.size(), 1u + 768 + CStr(u"Bench unit 12").GetStreamSize() + 127 * 9 + 13 + 36 + 4);
    // A cut record is refused and leaves the defaults.
    EXPECT_FALSE(ReadInto(data, v1.s.substr(0, v1.s.size() - 1)));
    EXPECT_EQ(data.GetRecordTable(31).GetRecordCount(), 0u);
}

TEST(ScrCollectedData, TableObserversHearFirstAndTheEleventhIsNotAttached)
{
    CScrCollectedData data(nullptr);
    std::vector<std::string> log;
    std::vector<std::unique_ptr<CCountingTable>> observers;
    for (int i = 0; i < 11; ++i)
        observers.push_back(std::make_unique<CCountingTable>(&log, "table" + std::to_string(i)));
    CCountingData dataObserver(&log);
    data.AddDataNotify(&dataObserver);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(data.GetRecordTable(0).AttachNotify(observers[std::size_t(i)].get()), i < 10);
    ASSERT_TRUE(Add(data, Packet(0, 1, 0, 0, 1)));
    ASSERT_EQ(log.size(), 11u);
    EXPECT_EQ(log.back(), "data");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(log[std::size_t(i)], "table" + std::to_string(i));
    data.RemoveDataNotify(&dataObserver);
    data.GetRecordTable(0).DetachNotify(observers[0].get());
    log.clear();
    ASSERT_TRUE(Add(data, Packet(0, 1, 0, 0, 2)));
    EXPECT_EQ(log.size(), 9u);
    EXPECT_EQ(log.front(), "table9");
}

// Blocks are records of their own; the file must take codes from 3000 on
// as its segments (side records begin at 3100).
TEST(ScrCollectedData, BlocksGoToTheFileAndComeBack)
{
    const fs::path folder = halden::test::FreshFolder();
    const fs::path path = folder / "test.dat";
    CFileManager manager(CStr(u"HALDEN-1"), false);
    CTestFile file(&manager, path);
    ASSERT_NE(file.SaveToFile(CFileSpec()), 0);
    CScrCollectedData data(&file);
    ASSERT_TRUE(data.IsValid());
    ASSERT_TRUE(Add(data, Packet(1, 2, 0, 0, 3)));
    // Where the block codes are segment codes, nothing is saved.
    ASSERT_EQ(file.GetSubsetFile()->GetSegmentThreshold(), 2000);
    EXPECT_EQ(file.SaveToFile(CFileSpec()), 0);
    EXPECT_EQ(file.GetSubsetFile()->GetCodes().count(2000), 0u);

    file.GetSubsetFile()->SetSegmentThreshold(3000);
    ASSERT_NE(file.SaveToFile(CFileSpec()), 0);
    EXPECT_EQ(file.GetSubsetFile()->GetCodes().count(2000), 1u);
    // Table 0 fills block 2001 and goes on in 2002; table 1's block 2000
    // is saved and loaded again meanwhile.
    ASSERT_TRUE(Add(data, Packet(0, 11, 0, 0, 1176)));
    CScrCollTableData& table = data.GetRecordTable(0);
    ASSERT_EQ(table.GetBlocks().size(), 2u);
    EXPECT_EQ(table.GetBlocks()[0].wCode, 2001);
    EXPECT_EQ(table.GetBlocks()[1].wCode, 2002);
    EXPECT_EQ(table.GetBlocks()[1].wRecords, 2);
    EXPECT_EQ(file.GetSubsetFile()->GetCodes().count(2001), 1u);
    // Block 2001 comes back from the file with a buffer of exactly its bytes.
    const BYTE* last = table.GetRecord(1173);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(TimeOf(last), 1173000u);
    EXPECT_EQ(ValueAt(last, 10), ValueOf(1173, 10));
    EXPECT_EQ(table.GetLoadedBlock()->GetCapacity(), 1174 * 48);
    EXPECT_EQ(ValueAt(table.GetRecord(100), 3), ValueOf(100, 3));
    EXPECT_EQ(TimeOf(table.GetRecord(1175)), 1175000u);
    EXPECT_EQ(TimeOf(data.GetRecordTable(1).GetRecord(2)), 2000u);
    ASSERT_NE(file.SaveToFile(CFileSpec()), 0);
    // The stored part names both blocks of table 0.
    CScrCollectedData stored(nullptr);
    CSubsetFile* pFile = file.GetSubsetFile();
    ASSERT_NE(pFile->ReadSubset(stored), 0);
    EXPECT_EQ(stored.GetRecordTable(0).GetRecordCount(), 1176u);
    EXPECT_EQ(stored.GetRecordTable(0).GetBlocks().size(), 2u);
}

// Service-test files open with the segments from 3100 on, so their blocks
// are written without further ado, come back after the file is opened
// again, and keep their whole places; other files keep 2000.
TEST(ScrCollectedData, ServiceTestFilesOpenWithTheirOwnThreshold)
{
    struct SRegistration {
        SRegistration() { NScrCollected::RegisterServiceTestFiles(); }
        ~SRegistration() { ClearSegmentThresholds(); }
    } registration;
    const fs::path folder = halden::test::FreshFolder();
    struct SCase {
        const char* name;
        WORD threshold;
    };
    for (const SCase& c : {SCase{"run.SVT", 3100}, SCase{"unit.svt-kex", 3100}, SCase{"conditions.SAC", 2000},
                           SCase{"run.SVT.bak", 2000}}) {
        SCOPED_TRACE(c.name);
        CFileManager manager(CStr(u"HALDEN-1"), false);
        CTestFile file(&manager, folder / c.name);
        ASSERT_TRUE(file.IsValid());
        EXPECT_EQ(file.GetSubsetFile()->GetSegmentThreshold(), c.threshold);
        CScrCollectedData data(&file);
        ASSERT_TRUE(Add(data, Packet(1, 2, 0, 0, 3)));
        EXPECT_EQ(file.SaveToFile(CFileSpec()) != 0, c.threshold == 3100);
        EXPECT_EQ(file.GetSubsetFile()->GetCodes().count(2000), c.threshold == 3100 ? 1u : 0u);
    }

    // Blocks in both tables, one of them switched out to the file.
    const fs::path path = folder / "blocks.SVT";
    {
        CFileManager manager(CStr(u"HALDEN-1"), false);
        CTestFile file(&manager, path);
        CScrCollectedData data(&file);
        ASSERT_TRUE(Add(data, Packet(1, 2, 0, 0, 3)));
        ASSERT_TRUE(Add(data, Packet(0, 11, 0, 0, 1176)));
        ASSERT_NE(file.SaveToFile(CFileSpec()), 0);
    }
    CFileManager manager(CStr(u"HALDEN-1"), false);
    CTestFile file(&manager, path);
    CSubsetFile* pFile = file.GetSubsetFile();
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(pFile->GetSegmentThreshold(), 3100);
    EXPECT_FALSE(pFile->WasSalvaged());
    // A block's place is its label and its bytes: 18 + 5 + 1174 x 48.
    EXPECT_EQ(pFile->GetRecordSize(2001), LONG(5 + 1174 * 48));
    CScrCollectedData data(&file);
    ASSERT_EQ(data.GetRecordTable(0).GetRecordCount(), 1176u);
    EXPECT_EQ(TimeOf(data.GetRecordTable(0).GetRecord(1175)), 1175000u);
    EXPECT_EQ(ValueAt(data.GetRecordTable(0).GetRecord(17), 10), ValueOf(17, 10));
    EXPECT_EQ(TimeOf(data.GetRecordTable(1).GetRecord(2)), 2000u);
    // More records, a new block, and a save over the blocks that are there.
    ASSERT_TRUE(Add(data, Packet(0, 11, 0, 0, 1200)));
    ASSERT_NE(file.SaveToFile(CFileSpec()), 0);
    EXPECT_EQ(data.GetRecordTable(0).GetRecordCount(), 1200u);
    EXPECT_EQ(TimeOf(data.GetRecordTable(0).GetRecord(1199)), 1199000u);
    EXPECT_EQ(TimeOf(data.GetRecordTable(0).GetRecord(3)), 3000u);
}

// A run's recorded data saved after every packet, the writer stopped after
// each of its writes (and with the write cut at a page boundary): every
// picture of the file opens with at least the records of the save before
// and at most those of the save at hand, and the records it holds read
// whole.
TEST(ScrCollectedData, SavesStoppedAnywhereKeepTheOldOrTheNewRecords)
{
    struct SRegistration {
        SRegistration() { NScrCollected::RegisterServiceTestFiles(); }
        ~SRegistration() { ClearSegmentThresholds(); }
    } registration;
    const fs::path folder = halden::test::FreshFolder();
    const fs::path picture = folder / "picture.SVT";
    bool bActive = false;
    DWORD nOld = 0;
    DWORD nNew = 0;
    long nPictures = 0;
    long nOldSeen = 0;
    long nNewSeen = 0;
    auto pictures = std::make_unique<halden::test::CStopPictures>([&](const std::string& bytes, const std::string& where) {
        if (!bActive)
            return;
        halden::test::WriteFileText(picture, bytes);
        CFileManager manager(CStr(u"HALDEN-1"), false);
        CTestFile file(&manager, picture, Hub::ACCESS_READ);
        ASSERT_TRUE(file.IsValid()) << where;
        CScrCollectedData data(&file);
        CScrCollTableData& table = data.GetRecordTable(0);
        const DWORD n = table.GetRecordCount();
        // A block that fills during a packet goes to the file at once with
        // the record naming it: a picture may hold the records up to it.
        ASSERT_TRUE(n >= nOld && n <= nNew) << where << ": " << n << " records, not " << nOld << " to " << nNew;
        nOldSeen += n == nOld ? 1 : 0;
        nNewSeen += n == nNew ? 1 : 0;
        for (DWORD i : {DWORD(0), n / 2, n - 1}) {
            const BYTE* record = table.GetRecord(i);
            ASSERT_NE(record, nullptr) << where << ": record " << i;
            EXPECT_EQ(TimeOf(record), 1000u * i) << where;
            EXPECT_EQ(ValueAt(record, 10), ValueOf(i, 10)) << where;
        }
        ++nPictures;
    });
    {
        CFileManager manager(CStr(u"HALDEN-1"), false);
        CTestFile file(&manager, folder / "run.SVT");
        CScrCollectedData data(&file);
        ASSERT_TRUE(Add(data, Packet(0, 11, 0, 0, 40)));
        ASSERT_NE(file.SaveToFile(CFileSpec()), 0);
        nOld = nNew = 40;
        bActive = true;
        // Packets of a few hundred records: the blocks fill (1174 records
        // each) and new ones begin between saves.
        for (unsigned step = 1; step <= 12 && !::testing::Test::HasFailure(); ++step) {
            const unsigned count = 97 + (step * 131) % 400;
            nOld = nNew;
            nNew = nOld + count;
            // The segment comes again whole, now with more records.
            ASSERT_TRUE(Add(data, Packet(0, 11, 0, 0, nNew))) << step;
            ASSERT_NE(file.SaveToFile(CFileSpec()), 0) << step;
        }
        bActive = false;
    }
    pictures.reset();
    EXPECT_GT(nPictures, 30);
    EXPECT_GT(nOldSeen, 10);
    EXPECT_GT(nNewSeen, 10);
}

// A file whose segment codes would take the blocks refuses the recorded
// data's save whole: the file keeps the record of its last save, and the
// recorded data say so once.
TEST(ScrCollectedData, ASaveTheFileCannotTakeLeavesItsLastSaveAsItWas)
{
    struct SNoRegistration {
        SNoRegistration() { ClearSegmentThresholds(); }
        ~SNoRegistration() { ClearSegmentThresholds(); }
    } none;
    const fs::path path = halden::test::FreshFolder() / "unregistered.SVT";
    CFileManager manager(CStr(u"HALDEN-1"), false);
    CTestFile file(&manager, path);
    ASSERT_TRUE(file.IsValid());
    ASSERT_EQ(file.GetSubsetFile()->GetSegmentThreshold(), 2000);
    CScrCollectedData data(&file);
    data.SetDescription(CStr(u"before"));
    // Without blocks the record goes in.
    ASSERT_NE(file.SaveToFile(CFileSpec()), 0);

    // Without a log window the posted texts wait in the logger's queue.
    auto Refusals = [] {
        std::size_t n = 0;
        for (const CStr& text : GetLogger()->GetQueue())
            n += text.ToUtf8().find("cannot be stored") != std::string::npos;
        return n;
    };
    ASSERT_FALSE(GetLogger()->HasWindow());
    const std::size_t nBefore = Refusals();
    data.SetDescription(CStr(u"after"));
    ASSERT_TRUE(Add(data, Packet(0, 2, 0, 0, 3)));
    EXPECT_EQ(file.SaveToFile(CFileSpec()), 0);
    EXPECT_EQ(file.SaveToFile(CFileSpec()), 0);
    EXPECT_FALSE(file.GetSubsetFile()->GetCodes().count(NScrCollected::kFirstBlockCode));
    EXPECT_EQ(Refusals(), nBefore + 1);
    CScrCollectedData stored(nullptr);
    ASSERT_NE(file.GetSubsetFile()->ReadSubset(stored), 0);
    EXPECT_EQ(stored.GetDescription(), CStr(u"before"));
    EXPECT_EQ(stored.GetRecordTable(0).GetRecordCount(), 0u);
}

// The run's table on a report page: title, place and the three rows.
TEST(ScrCollectedData, RunInfoTableNamesTheInstrumentAndTheTimes)
{
    using anltest::L;
    struct SFormatting {
        SFormatting() { CDateTime::SetTextFormattingAvailable(true); }
        ~SFormatting() { CDateTime::SetTextFormattingAvailable(false); }
    } formatting;
    CScrCollectedData data(nullptr);
    data.SetDescription(CStr(u"Halden 2 - unit 3"));
    data.SetStartTime(CDateTime(__time64_t(1772619630)));
    data.SetEndTime(CDateTime(__time64_t(1772625605)));
    anltest::SummaryPage page;
    CReportDataItemBase& before = page.page.AddTextItem();
    CReportDataItemBase* pTable = data.AddRunInfoTable(page.page, &before, page.report);
    ASSERT_NE(pTable, nullptr);
    ASSERT_EQ(page.tables().size(), 1u);
    const auto& t = *page.tables()[0];
    EXPECT_EQ(t.pSelf, pTable);
    EXPECT_EQ(t.pAfter, &before);
    EXPECT_EQ(t.title, L(4500));
    EXPECT_EQ(t.left, 75);
    EXPECT_EQ(t.right, 775);
    EXPECT_EQ(t.Labels(), (std::vector<std::string>{L(4501), L(4502), L(4503)}));
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0].second, "Halden 2 - unit 3");
    EXPECT_EQ(t.rows[1].second, data.GetStartTimeText().ToUtf8());
    EXPECT_EQ(t.rows[2].second, data.GetEndTimeText().ToUtf8());
    EXPECT_FALSE(t.rows[1].second.empty());
    EXPECT_NE(t.rows[1].second, t.rows[2].second);
}

// Holders of one recording: the run's blocks refuse the others' writes,
// and a holder that only reads never writes its older copy over the run's.
TEST(ScrCollectedData, OnlyTheRunWritesTheRecording)
{
    struct SRegistration {
        SRegistration() { NScrCollected::RegisterServiceTestFiles(); }
        ~SRegistration() { ClearSegmentThresholds(); }
    } registration;
    const fs::path folder = halden::test::FreshFolder();
    const fs::path path = folder / "shared.SVT";
    CFileManager manager(CStr(u"HALDEN-1"), false);
    CTestFile runFile(&manager, path);
    CScrCollectedData run(&runFile);
    ASSERT_TRUE(Add(run, Packet(0, 3, 0, 0, 4)));
    ASSERT_NE(runFile.SaveToFile(CFileSpec()), 0);

    CTestFile viewFile(&manager, path, Hub::ACCESS_READ);
    ASSERT_TRUE(viewFile.IsValid());
    CScrCollectedData view(&viewFile);
    ASSERT_EQ(view.GetRecordTable(0).GetRecordCount(), 4u);
    ASSERT_NE(view.GetRecordTable(0).GetRecord(3), nullptr);

    CBaseRequest sync(CBaseRequest::REQ_ACCESS, CollectedDataBase::kSyncRequest);
    auto* pRunBlock = const_cast<CScrCollDataBlock*>(run.GetRecordTable(0).GetLoadedBlock());
    auto* pViewBlock = const_cast<CScrCollDataBlock*>(view.GetRecordTable(0).GetLoadedBlock());
    ASSERT_NE(pRunBlock, nullptr);
    ASSERT_NE(pViewBlock, nullptr);
    ASSERT_FALSE(pRunBlock->GetRegistrationKey().IsEmpty());
    EXPECT_EQ(pRunBlock->RespondToRequest(pRunBlock->GetRegistrationKey(), sync), CBaseZVI::ANSWER_REFUSE);
    EXPECT_EQ(pViewBlock->RespondToRequest(pViewBlock->GetRegistrationKey(), sync), CBaseZVI::ANSWER_AGREE);
    CBaseRequest other(CBaseRequest::REQ_ACCESS, 3);
    EXPECT_EQ(pRunBlock->RespondToRequest(pRunBlock->GetRegistrationKey(), other), CBaseZVI::ANSWER_NOT_CONCERNED);

    // The run goes on; the view's save is refused and leaves the run's record.
    ASSERT_TRUE(Add(run, Packet(0, 3, 0, 0, 6)));
    ASSERT_NE(runFile.SaveToFile(CFileSpec()), 0);
    view.SetDescription(CStr(u"older"));
    EXPECT_EQ(view.MergeAndWrite(runFile.GetSubsetFile()), 0);
    CScrCollectedData stored(nullptr);
    ASSERT_NE(runFile.GetSubsetFile()->ReadSubset(stored), 0);
    EXPECT_EQ(stored.GetRecordTable(0).GetRecordCount(), 6u);
    EXPECT_TRUE(stored.GetDescription().IsEmpty());
    // The run itself writes through the same path.
    run.SetDescription(CStr(u"run"));
    EXPECT_NE(run.MergeAndWrite(runFile.GetSubsetFile()), 0);
    ASSERT_NE(runFile.GetSubsetFile()->ReadSubset(stored), 0);
    EXPECT_EQ(stored.GetDescription(), CStr(u"run"));
}
