#pragma once
// The recorded data of a service-test file: what the instrument recorded
// while the test's step script ran. Up to 128 record tables (one per record
// set of the script, numbered by the set's position), each a growing list of
// records {u32 time stamp in milliseconds, one f32 per channel}; the run's
// description, start and end date-times, and the instrument's condition
// outcomes at the start of the run.
//
// The records live in blocks (CScrCollDataBlock), each a part of its own in
// the test file with a code from 2000 to 2999, so that a long recording is
// never held in memory at once: a record table keeps one block loaded.
//
// Stored records (after the version byte; little-endian):
//   CScrCollectedData, version 4: 128 x u16 values per record, 128 x u16
//     segment numbers, 128 x u16 records taken (version 1: 32 of each);
//     description (CStr record; versions 1 and 2: 64 narrow characters);
//     the 128 record tables (version 1: 32), each with its own version byte;
//     start and end date-times (18 bytes each); from version 4 a u32 count
//     of condition outcomes and per outcome {u32 condition, u16 outcome} in
//     ascending condition order.
//   CScrCollTableData, version 1: u16 block count; per block {u16 code,
//     u16 records}; u32 record count; u16 values per record.
//   CScrCollDataBlock, version 1: u16 records; u16 values per record; the
//     records, 4n + 4 bytes each.
//
// A recorded-data packet: u16 table, u16 values per record n, u16 segment
// complete, u16 segment number, u16 record count, 2 bytes not read, then
// the records. A packet carries its segment from the segment's first record
// on; only the records beyond those already taken are added.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "collecteddata/CollectedDataBase.h"
#include "core/DataContainer.h"
#include "core/DateTime.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "scripts/ScrShowIf.h"

class CScrCollectedData;
class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

// Told after a packet added records to one record table.
class CScrCollTableDataNotify {
public:
    virtual ~CScrCollTableDataNotify();
    virtual void OnTableDataChanged() = 0;
};

// Told after every packet, after the table observers.
class CScrCollDataNotify {
public:
    virtual ~CScrCollDataNotify();
    virtual void OnCollectedDataChanged() = 0;
};

namespace NScrCollected {
inline constexpr WORD kPartCode = 1054;
inline constexpr int kTableCount = 128;
inline constexpr int kVersion1Tables = 32;
inline constexpr WORD kFirstBlockCode = 2000;
inline constexpr WORD kLastBlockCode = 2999;
// A record set has at most this many channels.
inline constexpr WORD kMaxValues = 11;
// A block takes records while its records fill at most this many bytes.
inline constexpr DWORD kBlockBytes = 56320;
inline constexpr WORD kGrowth = 1024;
inline constexpr std::size_t kPiece = 4096;
inline constexpr std::size_t kPacketHeader = 12;
inline constexpr std::size_t kDescriptionV1 = 64;
inline constexpr int kMaxTableObservers = 10;

inline constexpr std::size_t RecordBytes(WORD n) { return 4u * n + 4u; }

// Service-test files keep ordinary records (the blocks among them) up to
// code 3099; their segments, the side records of their parts, begin here.
inline constexpr WORD kSegmentThreshold = 3100;
// Makes every service-test file ("*.SVT", "*.SVT-Kex") open with that
// threshold (called once at start-up; a repeat changes nothing).
void RegisterServiceTestFiles();
} // namespace NScrCollected

// One block of records, nested in the recorded data with its code as part
// code.
class CScrCollDataBlock : public CCoordSubset {
public:
    // Attaches to the recorded data's file, which reads the block; with a
    // record count of 0 it starts empty.
    CScrCollDataBlock(WORD code, WORD recordCount, CScrCollectedData* pOwner);
    ~CScrCollDataBlock() override;

    // Adds a record of n values (its first 4n + 4 bytes); false when the
    // block cannot hold it within 16-bit sizes.
    bool AppendRecord(const BYTE* pRecord, WORD n);
    // The record at that index; null at or beyond the record count.
    const BYTE* GetRecordAt(WORD index) const;

    WORD GetCode() const override { return m_wCode; }
    // The other holders of the block ask before they write it (request
    // value 8 about its key): refused (0) while this holder writes the
    // recording (access kind 4, 5 or 8), else agreed (1).
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    // Told that another holder is about to read or write the block: a
    // writing holder (kind 4 or 8) commits the file first, so that the
    // other sees whole records.
    void OnFileEvent(const SEventSourceKey& key, CBaseRequest& request) override;
    WORD GetRecordCount() const { return m_wRecordCount; }
    WORD GetValueCount() const { return m_wValueCount; }
    WORD GetUsedBytes() const { return m_wUsed; }
    WORD GetCapacity() const { return WORD(m_Buffer.size()); }

    void SetDefaults() override;
    DWORD GetSize() const override { return 5u + m_wUsed; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

private:
    std::vector<BYTE> m_Buffer;   // its size is the capacity
    WORD m_wUsed = 0;
    WORD m_wValueCount = 0;
    WORD m_wRecordCount = 0;
    WORD m_wCode;
};

// One record table: the list of its blocks, one of them loaded.
class CScrCollTableData : public CDataContainer {
public:
    struct SBlockEntry {
        WORD wCode = 0;
        WORD wRecords = 0;
    };

    explicit CScrCollTableData(CScrCollectedData* pOwner);
    ~CScrCollTableData() override;
    CScrCollTableData(const CScrCollTableData&) = delete;
    CScrCollTableData& operator=(const CScrCollTableData&) = delete;

    DWORD GetRecordCount() const { return m_dwRecordCount; }
    WORD GetValueCount() const { return m_wValueCount; }
    const std::vector<SBlockEntry>& GetBlocks() const { return m_Blocks; }
    const CScrCollDataBlock* GetLoadedBlock() const { return m_pLoaded.get(); }

    // Adds a record of n values; false when it was not stored (no block
    // code left, or the loaded block could not be saved before a switch).
    bool AddRecord(const BYTE* pRecord, WORD n);
    // The record at that index over all blocks in order (loading its
    // block); null at or beyond the record count or when it cannot be read.
    const BYTE* GetRecord(DWORD index);
    // The smallest index whose time stamp is at least `time`; the record
    // count when there is none.
    DWORD FindFirstRecordAtOrAfter(DWORD time);

    // At most 10 observers; a further one is not attached (false).
    bool AttachNotify(CScrCollTableDataNotify* pObserver);
    void DetachNotify(CScrCollTableDataNotify* pObserver);
    void NotifyObservers();

    // Writes the blocks into a file: into the own file only the loaded one;
    // into another every block in turn. False at the first failure, and
    // when the file's segment codes begin at or below 2999 (its blocks
    // would be taken for segments).
    virtual bool CopyBlocksTo(CSubsetFile* pFile);

    void SetDefaults() override;
    DWORD GetSize() const override { return 9u + 4u * DWORD(m_Blocks.size()); }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

private:
    // Loads block `index` of the list, saving the test file first when a
    // block is loaded; false when the switch cannot be made safely.
    bool LoadBlock(std::size_t index);

    std::vector<SBlockEntry> m_Blocks;
    DWORD m_dwRecordCount = 0;
    WORD m_wValueCount = 0;
    std::size_t m_nLoaded = 0;
    std::unique_ptr<CScrCollDataBlock> m_pLoaded;
    // Blocks of a recorded data without a file stay in memory.
    std::map<WORD, std::unique_ptr<CScrCollDataBlock>> m_Parked;
    CScrCollectedData* m_pOwner;
    std::vector<CScrCollTableDataNotify*> m_Observers;
};

class CScrCollectedData : public CollectedDataBase, public CScrConditionOutcomes {
public:
    // Nested in the test file; reads itself from the file when it has one.
    explicit CScrCollectedData(CCoordSubset* pTestFile);
    ~CScrCollectedData() override;
    CScrCollectedData(const CScrCollectedData&) = delete;
    CScrCollectedData& operator=(const CScrCollectedData&) = delete;

    // Adds the records of a packet. False when the packet is dropped: its
    // table number is 128 or above (ignored), or it fails the checks (1 to
    // 11 values per record, the table's own count once it holds records, a
    // record count that fits the packet), which is logged.
    bool AddDataRecords(const BYTE* pPacket, std::size_t length);

    // Table `number`; above 127 table 0.
    CScrCollTableData& GetRecordTable(unsigned number);
    WORD GetValuesPerRecord(int table) const { return m_ValueCounts[std::size_t(table)]; }
    WORD GetSegmentNumber(int table) const { return m_Segments[std::size_t(table)]; }
    WORD GetRecordsTaken(int table) const { return m_Taken[std::size_t(table)]; }

    const CStr& GetDescription() const { return m_Description; }
    void SetDescription(const CStr& text) { m_Description = text; }
    using CollectedDataBase::SetStartTime;
    using CollectedDataBase::SetEndTime;
    void SetStartTime(const CDateTime& time) { m_StartTime = time; }
    void SetEndTime(const CDateTime& time) { m_EndTime = time; }
    void SetConditionOutcomes(const std::map<DWORD, WORD>& outcomes) { m_Outcomes = outcomes; }
    const std::map<DWORD, WORD>& GetConditionOutcomes() const { return m_Outcomes; }
    // 0 when absent.
    WORD GetConditionOutcome(DWORD condition) const override;

    // Adds the run's table to a report page after `pAfter` (from 75 to 775,
    // labels taking half): the description, the start and the end; the
    // table item.
    CReportDataItemBase* AddRunInfoTable(CReportTypeData& page, CReportDataItemBase* pAfter,
                                         CReportModel& model) const;

    void AddDataNotify(CScrCollDataNotify* pObserver) { m_DataObservers.push_back(pObserver); }
    void RemoveDataNotify(CScrCollDataNotify* pObserver);

    // The smallest code above every table's last block and not below 2000;
    // 0 past 2999. The first time there is none it reports the loss once.
    WORD NewBlockCode();
    bool HasReportedLostRecords() const { return m_bLostReported; }

    // ---- part ------------------------------------------------------------------------
    WORD GetCode() const override { return NScrCollected::kPartCode; }
    WORD ReadParts(CSubsetFile* pFile) override;
    // The part's record, then every table's blocks. Nothing at all is
    // written into a file whose segment codes would take the blocks (0): a
    // record naming blocks the file does not hold would spoil the last
    // good save.
    WORD WriteParts(CSubsetFile* pFile) override;
    // Whether the file takes the blocks as ordinary records (segment codes
    // above 2999), or there are no blocks to write.
    bool CanStoreBlocksIn(const CSubsetFile& file) const;
    // Written while another holder has the part open: the run (kind 4 or
    // 8) writes its record as it is; a secured-mode writer (kind 5) writes
    // it and tells the other holders to read it again. Any other holder
    // writes nothing (0): its copy is older than the run's.
    WORD MergeAndWrite(CSubsetFile* pFile) override;

    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return 4; }
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

private:
    std::vector<std::unique_ptr<CScrCollTableData>> m_Tables;
    std::vector<WORD> m_ValueCounts;
    std::vector<WORD> m_Segments;
    std::vector<WORD> m_Taken;
    CStr m_Description;
    std::map<DWORD, WORD> m_Outcomes;
    std::vector<CScrCollDataNotify*> m_DataObservers;
    bool m_bLostReported = false;
    bool m_bThresholdReported = false;
};
