/*
 * Stores what a test run delivers in packets, cut into blocks that are parts of their own in the
 * file. AddDataRecords checks a packet and hands its new records to one table, which appends them
 * to its last block and asks the owner for a new code when that block is full. Reading and
 * appending both go through LoadBlock, which may save the file before it changes blocks, so a
 * record pointer lasts only until the table's next switch or append. A save writes the part's own
 * record first and the tables' blocks after it.
 */
#include "servicetest/ScrCollectedData.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/BinaryIO.h"
#include "core/Logger.h"
#include "reports/model/ReportTableBuilders.h"
#include "scripts/ScrInstrumentKind.h"
#include "storage/BaseRequest.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"

using namespace NScrCollected;

void NScrCollected::RegisterServiceTestFiles()
{
    for (int kind : {int(CScrInstrumentKind::KIND_ANALYZER), int(CScrInstrumentKind::KIND_DEGAS)})
        RegisterSegmentThreshold(GetScriptInstrumentKind(kind).GetScriptSampleFileMask(), kSegmentThreshold);
}

CScrCollTableDataNotify::~CScrCollTableDataNotify() = default;
CScrCollDataNotify::~CScrCollDataNotify() = default;

namespace {

WORD GetU16At(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }

// Whether the part's file is held in a kind that writes blocks (4, 5, 8).
bool WritesBlocks(LONG kind) { return kind == 4 || kind == 5 || kind == 8; }

// The question the holders of a recorded part ask one another before they
// write it.
bool IsSyncRequest(const SEventSourceKey& own, const SEventSourceKey& key, const CBaseRequest& request)
{
    // Without the check for an empty key, two parts that have no key yet would pass for the same
    // one.
    return !own.IsEmpty() && key == own && request.GetCode() == CBaseRequest::REQ_ACCESS &&
           request.GetValue() == CollectedDataBase::kSyncRequest;
}

// The access kind of the prep stations and degas units.
constexpr LONG kAccessStation = 8;

// The texts of the run's report table.
constexpr UINT IDS_RUN_TITLE = 4500;
constexpr UINT IDS_RUN_DESCRIPTION = 4501;
constexpr UINT IDS_RUN_START = 4502;
constexpr UINT IDS_RUN_END = 4503;
constexpr std::int32_t kRunTableLeft = 75;
constexpr std::int32_t kRunTableRight = 775;

} // namespace

// ---- block -----------------------------------------------------------------------------------------

CScrCollDataBlock::CScrCollDataBlock(WORD code, WORD recordCount, CScrCollectedData* pOwner)
    : CCoordSubset(pOwner), m_wCode(code)
{
    if (recordCount != 0 && GetSubsetFile() != nullptr)
        AttachToFile();
    else
        AttachWithoutReading();
}

CScrCollDataBlock::~CScrCollDataBlock() = default;

int CScrCollDataBlock::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    if (IsSyncRequest(GetRegistrationKey(), key, request))
        return WritesBlocks(GetAccessKind()) ? CBaseZVI::ANSWER_REFUSE : CBaseZVI::ANSWER_AGREE;
    return CCoordSubset::RespondToRequest(key, request);
}

void CScrCollDataBlock::OnFileEvent(const SEventSourceKey& key, CBaseRequest& request)
{
    if (IsSyncRequest(GetRegistrationKey(), key, request)) {
        const LONG kind = GetAccessKind();
        CSubsetFile* pFile = GetSubsetFile();
        if ((kind == Hub::ACCESS_WRITE || kind == kAccessStation) && pFile != nullptr)
            (void)pFile->FlushAndRewind();
        return;
    }
    CCoordSubset::OnFileEvent(key, request);
}

bool CScrCollDataBlock::AppendRecord(const BYTE* pRecord, WORD n)
{
    const std::size_t bytes = RecordBytes(n);
    // GetRecordAt finds a record by multiplying its index with one record size, so a block that
    // holds records refuses another value count. The byte limit comes from m_wUsed, which has 16
    // bits.
    if (std::size_t(m_wUsed) + bytes > 0xFFFF || (m_wRecordCount != 0 && n != m_wValueCount))
        return false;
    m_wValueCount = n;
    if (m_Buffer.size() < m_wUsed + bytes) {
        // The buffer grows by 1024 bytes up to the 16-bit limit. With 11 values a record takes 48
        // bytes: 21 records fill 1008 bytes, and the 22nd enlarges the buffer to 2048. Growing can
        // move the buffer, so pointers from GetRecordAt must not be kept across an append.
        const std::size_t grown = std::min<std::size_t>(m_Buffer.size() + kGrowth, 0xFFFF);
        m_Buffer.resize(std::max(grown, m_wUsed + bytes));
    }
    std::memcpy(m_Buffer.data() + m_wUsed, pRecord, bytes);
    m_wUsed = WORD(m_wUsed + bytes);
    ++m_wRecordCount;
    return true;
}

const BYTE* CScrCollDataBlock::GetRecordAt(WORD index) const
{
    if (index >= m_wRecordCount)
        return nullptr;
    return m_Buffer.data() + std::size_t(index) * RecordBytes(m_wValueCount);
}

void CScrCollDataBlock::SetDefaults()
{
    m_Buffer.clear();
    m_wUsed = 0;
    m_wValueCount = 0;
    m_wRecordCount = 0;
}

// The records are read into a local buffer and the fields set only after the last piece has
// arrived. A failure at any point therefore leaves the empty block made by SetDefaults, not a
// half-filled one.
WORD CScrCollDataBlock::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    SetDefaults();
    WORD count = 0;
    WORD n = 0;
    if (!ReadU16(is, count) || !ReadU16(is, n))
        return 0;
    const std::size_t used = std::size_t(count) * RecordBytes(n);
    if (used > 0xFFFF || (count != 0 && n == 0))
        return 0;
    // The length is checked before the buffer is allocated. A negative answer skips the check, and
    // a stream that is too short then fails in the loop below.
    const std::int64_t remaining = RemainingBytes(is);
    if (remaining >= 0 && std::uint64_t(remaining) < used)
        return 0;
    std::vector<BYTE> buffer(used);
    for (std::size_t at = 0; at < used; at += kPiece) {
        const std::size_t piece = std::min(kPiece, used - at);
        if (!is.read(reinterpret_cast<char*>(buffer.data() + at), std::streamsize(piece)))
            return 0;
    }
    m_Buffer = std::move(buffer);
    m_wUsed = WORD(used);
    m_wValueCount = n;
    m_wRecordCount = count;
    return 1;
}

WORD CScrCollDataBlock::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    if (!WriteU16(os, m_wRecordCount) || !WriteU16(os, m_wValueCount))
        return 0;
    // Just the used bytes are written, not the spare capacity, so a block that is read back has a
    // buffer of exactly its records' size.
    for (std::size_t at = 0; at < m_wUsed; at += kPiece) {
        const std::size_t piece = std::min<std::size_t>(kPiece, m_wUsed - at);
        if (!WriteBytes(os, m_Buffer.data() + at, piece))
            return 0;
    }
    return os.good() ? 1 : 0;
}

// ---- record table -----------------------------------------------------------------------------------

CScrCollTableData::CScrCollTableData(CScrCollectedData* pOwner) : m_pOwner(pOwner) {}

CScrCollTableData::~CScrCollTableData() = default;

// Makes block `index` the loaded one. The old block is first parked or saved and then let go; the
// new one comes from the parked blocks or is created, which reads it from the file if its entry
// names records. When the save fails, m_pLoaded and m_nLoaded are unchanged and the table goes on
// with the old block.
bool CScrCollTableData::LoadBlock(std::size_t index)
{
    if (m_pLoaded && m_nLoaded == index)
        return true;
    CSubsetFile* pFile = m_pOwner->GetSubsetFile();
    if (m_pLoaded) {
        // Without a file there is nowhere to read the block from again, so it is kept under its
        // code until a later call takes it back.
        if (pFile == nullptr) {
            const WORD code = m_pLoaded->GetCode();
            m_Parked[code] = std::move(m_pLoaded);
        } else if (WritesBlocks(m_pOwner->GetAccessKind())) {
            // The records of the loaded block reach the file before it goes;
            // a save that fails keeps it.
            CCoordSubset* pRoot = m_pOwner->GetRoot();
            if (pRoot->SaveToFile(CFileSpec()) == 0)
                return false;
        }
        // A holder that does not write gets here without a save: it can drop the block because the
        // file has the records.
        m_pLoaded.reset();
    }
    const SBlockEntry& entry = m_Blocks[index];
    const auto parked = m_Parked.find(entry.wCode);
    if (parked != m_Parked.end()) {
        m_pLoaded = std::move(parked->second);
        m_Parked.erase(parked);
    } else {
        m_pLoaded = std::make_unique<CScrCollDataBlock>(entry.wCode, entry.wRecords, m_pOwner);
    }
    m_nLoaded = index;
    return true;
}

bool CScrCollTableData::AddRecord(const BYTE* pRecord, WORD n)
{
    if (n == 0 || n > kMaxValues)
        return false;
    m_wValueCount = n;
    // Fullness is judged from the list entry, before any block is loaded. With 11 values, 1173
    // records take 56304 bytes, which is not above 56320, so one more goes in; at 1174 records and
    // 56352 bytes the next record starts a new block.
    const bool full = !m_Blocks.empty() && DWORD(WORD(m_Blocks.back().wRecords * RecordBytes(n))) > kBlockBytes;
    if (m_Blocks.empty() || full) {
        const WORD code = m_pOwner->NewBlockCode();
        if (code == 0)
            return false;
        m_Blocks.push_back(SBlockEntry{code, 0});
    }
    // The entry is listed before its block is loaded because LoadBlock finds it by index. If the
    // switch fails, an entry still without records is removed again, so that the list does not
    // name a block that was never made.
    if (!LoadBlock(m_Blocks.size() - 1)) {
        if (m_Blocks.back().wRecords == 0)
            m_Blocks.pop_back();
        return false;
    }
    if (!m_pLoaded->AppendRecord(pRecord, n))
        return false;
    // Both counts move only after the block has taken the record, which keeps the list in step
    // with the stored data.
    ++m_Blocks.back().wRecords;
    ++m_dwRecordCount;
    return true;
}

const BYTE* CScrCollTableData::GetRecord(DWORD index)
{
    if (index >= m_dwRecordCount)
        return nullptr;
    // The index is reduced by each block that is passed: with blocks of 1174 and 300 records,
    // index 1200 becomes 26 in the second block.
    for (std::size_t i = 0; i < m_Blocks.size(); ++i) {
        if (index < m_Blocks[i].wRecords) {
            if (!LoadBlock(i))
                return nullptr;
            // A block that came up with fewer records than its entry names gives null here, so
            // callers must check the pointer even for an index below the record count.
            return m_pLoaded->GetRecordAt(WORD(index));
        }
        index -= m_Blocks[i].wRecords;
    }
    return nullptr;
}

// Scans from the front and assumes no order of the stamps, loading block after block on the way. A
// record that cannot be read is passed over.
DWORD CScrCollTableData::FindFirstRecordAtOrAfter(DWORD time)
{
    for (DWORD i = 0; i < m_dwRecordCount; ++i) {
        const BYTE* record = GetRecord(i);
        if (record != nullptr && DWORD(record[0] | (record[1] << 8) | (record[2] << 16) | (DWORD(record[3]) << 24)) >= time)
            return i;
    }
    return m_dwRecordCount;
}

bool CScrCollTableData::AttachNotify(CScrCollTableDataNotify* pObserver)
{
    if (int(m_Observers.size()) >= kMaxTableObservers)
        return false;
    m_Observers.push_back(pObserver);
    return true;
}

void CScrCollTableData::DetachNotify(CScrCollTableDataNotify* pObserver)
{
    // The last observer moves into the freed place, so a removal can change the order in which the
    // others are told.
    const auto it = std::find(m_Observers.begin(), m_Observers.end(), pObserver);
    if (it == m_Observers.end())
        return;
    *it = m_Observers.back();
    m_Observers.pop_back();
}

void CScrCollTableData::NotifyObservers()
{
    for (CScrCollTableDataNotify* pObserver : m_Observers)
        pObserver->OnTableDataChanged();
}

bool CScrCollTableData::CopyBlocksTo(CSubsetFile* pFile)
{
    if (pFile == nullptr)
        return false;
    // A file that takes the block codes for segment codes would read the
    // blocks with the wrong layout: nothing is written into it.
    if (!m_Blocks.empty() && pFile->GetSegmentThreshold() <= kLastBlockCode)
        return false;
    // Blocks loaded earlier were saved when LoadBlock switched away from them, so only the loaded
    // one can still differ from the own file.
    if (pFile == m_pOwner->GetSubsetFile())
        return !m_pLoaded || pFile->WriteSubset(*m_pLoaded) != 0;
    for (std::size_t i = 0; i < m_Blocks.size(); ++i) {
        // Each pass can switch the loaded block, which may save the own file first. A holder whose
        // access kind does not write blocks gets false as soon as there is one to copy.
        if (!LoadBlock(i) || !m_pLoaded->IsValid() || !WritesBlocks(m_pOwner->GetAccessKind()))
            return false;
        if (pFile->WriteSubset(*m_pLoaded) == 0 || pFile->Flush() == 0)
            return false;
    }
    return true;
}

// Drops the loaded and the parked blocks without saving them. The observers stay attached, so they
// go on being told after the table is read again.
void CScrCollTableData::SetDefaults()
{
    m_Blocks.clear();
    m_pLoaded.reset();
    m_Parked.clear();
    m_nLoaded = 0;
    m_dwRecordCount = 0;
    m_wValueCount = 0;
}

WORD CScrCollTableData::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    SetDefaults();
    WORD count = 0;
    // Block codes run from 2000 to 2999, so a list of more than 1000 blocks cannot be valid.
    if (!ReadU16(is, count) || count > kLastBlockCode - kFirstBlockCode + 1)
        return 0;
    const std::int64_t remaining = RemainingBytes(is);
    // Each entry takes 4 bytes, and the record count and value count after the list take 6: three
    // blocks need at least 18 bytes. This is tested before the list is allocated.
    if (remaining >= 0 && remaining < std::int64_t(count) * 4 + 6)
        return 0;
    std::vector<SBlockEntry> blocks(count);
    DWORD total = 0;
    for (SBlockEntry& entry : blocks) {
        // A block's code is one of the block codes, and its records fit
        // 16-bit sizes at the smallest record.
        if (!ReadU16(is, entry.wCode) || !ReadU16(is, entry.wRecords) || entry.wCode < kFirstBlockCode ||
            entry.wCode > kLastBlockCode || entry.wRecords > 0xFFFF / RecordBytes(1))
            return 0;
        total += entry.wRecords;
    }
    DWORD records = 0;
    WORD n = 0;
    if (!ReadU32(is, records) || !ReadU16(is, n))
        return 0;
    // The list replaces the empty one only after the whole record has been read, so a failed read
    // leaves the table empty.
    m_Blocks = std::move(blocks);
    // The record count is the blocks' own: a larger one would name records
    // no block holds.
    m_dwRecordCount = std::min(records, total);
    m_wValueCount = n;
    return 1;
}

WORD CScrCollTableData::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    if (!WriteU16(os, WORD(m_Blocks.size())))
        return 0;
    for (const SBlockEntry& entry : m_Blocks) {
        if (!WriteU16(os, entry.wCode) || !WriteU16(os, entry.wRecords))
            return 0;
    }
    return WriteU32(os, m_dwRecordCount) && WriteU16(os, m_wValueCount) ? 1 : 0;
}

// ---- recorded data ---------------------------------------------------------------------------------

CScrCollectedData::CScrCollectedData(CCoordSubset* pTestFile) : CollectedDataBase(pTestFile)
{
    // The tables must exist before the rest runs: SetDefaults resets them, and ReadData fills them
    // by index.
    for (int i = 0; i < kTableCount; ++i)
        m_Tables.push_back(std::make_unique<CScrCollTableData>(this));
    CScrCollectedData::SetDefaults();
    if (GetSubsetFile() != nullptr)
        AttachToFile();
    else
        AttachWithoutReading();
}

// m_Tables is declared before the class's other fields and would be destroyed after them. Clearing
// it here lets the blocks go while their parent still has all its fields.
CScrCollectedData::~CScrCollectedData()
{
    // The blocks leave this part before it goes.
    m_Tables.clear();
}

CScrCollTableData& CScrCollectedData::GetRecordTable(unsigned number)
{
    return *m_Tables[number < unsigned(kTableCount) ? number : 0];
}

WORD CScrCollectedData::GetConditionOutcome(DWORD condition) const
{
    const auto it = m_Outcomes.find(condition);
    return it == m_Outcomes.end() ? WORD(0) : it->second;
}

void CScrCollectedData::RemoveDataNotify(CScrCollDataNotify* pObserver)
{
    const auto it = std::find(m_DataObservers.begin(), m_DataObservers.end(), pObserver);
    if (it != m_DataObservers.end())
        m_DataObservers.erase(it);
}

bool CScrCollectedData::AddDataRecords(const BYTE* pPacket, std::size_t length)
{
    if (pPacket == nullptr || length < kPacketHeader)
        return false;
    const WORD table = GetU16At(pPacket);
    if (table >= kTableCount)
        return false;
    const WORD n = GetU16At(pPacket + 2);
    const WORD complete = GetU16At(pPacket + 4);
    const WORD segment = GetU16At(pPacket + 6);
    const WORD count = GetU16At(pPacket + 8);
    CScrCollTableData& data = *m_Tables[table];
    const std::size_t size = RecordBytes(n);
    // The header check above guarantees that the subtraction cannot wrap below zero. Three records
    // of 11 values need 144 bytes, so their packet must have at least 156.
    if (n == 0 || n > kMaxValues || (data.GetRecordCount() != 0 && n != m_ValueCounts[table]) ||
        std::size_t(count) * size > length - kPacketHeader) {
        CLogPost().LogPostLogOnly(CStr::FromUtf8("Recorded-data packet for table " + std::to_string(table) +
                                                 " dropped: " + std::to_string(count) + " records of " +
                                                 std::to_string(n) + " values in " + std::to_string(length) +
                                                 " bytes"));
        return false;
    }
    // An empty table accepts whatever value count the packet brings and forgets the segment
    // progress of earlier data; from its first record on, the count is fixed.
    if (data.GetRecordCount() == 0) {
        m_ValueCounts[table] = n;
        m_Segments[table] = 0;
        m_Taken[table] = 0;
    }
    // m_Taken counts the records of the current segment that were already handled. If one packet
    // of a segment brings 10 records and the next brings 25, the loop starts at 10 and adds 15; a
    // different segment number starts again at 0.
    if (m_Segments[table] != segment) {
        m_Segments[table] = segment;
        m_Taken[table] = 0;
    }
    for (WORD i = m_Taken[table]; i < count; ++i)
        data.AddRecord(pPacket + kPacketHeader + std::size_t(i) * size, n);
    m_Taken[table] = count;
    // Observers are told once per packet, after its records are in, so they see the table complete
    // up to this packet.
    data.NotifyObservers();
    // The loop runs over a copy, since an observer may add or remove itself while it is being
    // told, which would upset a loop over the list itself.
    for (CScrCollDataNotify* pObserver : std::vector<CScrCollDataNotify*>(m_DataObservers))
        pObserver->OnCollectedDataChanged();
    // The next segment is set up in advance with nothing taken, so a packet numbered one higher
    // passes the comparison above without a reset.
    if (complete != 0) {
        ++m_Segments[table];
        m_Taken[table] = 0;
    }
    return true;
}

WORD CScrCollectedData::NewBlockCode()
{
    // The tables share one range of codes, as their blocks are all parts of the same parent. Each
    // table's last block is enough to look at because AddRecord appends rising codes: if one table
    // ends with 2004 and another with 2007, the new code is 2008. Gaps are not filled.
    unsigned code = kFirstBlockCode;
    for (const auto& table : m_Tables) {
        if (!table->GetBlocks().empty())
            code = std::max(code, unsigned(table->GetBlocks().back().wCode) + 1);
    }
    if (code <= kLastBlockCode)
        return WORD(code);
    // SetDefaults leaves this flag alone, so the loss is reported once in the life of the object,
    // even if the data are reset or read again.
    if (!m_bLostReported) {
        m_bLostReported = true;
        CLogPost().LogPostError(CStr::FromUtf8("The recorded data of " + GetFileSpec().GetPath().ToUtf8() +
                                               " hold the most blocks a file can: further records are lost."));
    }
    return 0;
}

WORD CScrCollectedData::ReadParts(CSubsetFile* pFile)
{
    const WORD result = CCoordSubset::ReadParts(pFile);
    // ReadData stores values as it goes, so a failure can leave some tables filled and others not;
    // the reset turns that into plainly empty data.
    if (result == 0)
        SetDefaults();
    return result;
}

bool CScrCollectedData::CanStoreBlocksIn(const CSubsetFile& file) const
{
    if (file.GetSegmentThreshold() > kLastBlockCode)
        return true;
    return std::all_of(m_Tables.begin(), m_Tables.end(), [](const auto& table) { return table->GetBlocks().empty(); });
}

WORD CScrCollectedData::WriteParts(CSubsetFile* pFile)
{
    if (pFile == nullptr || !CanStoreBlocksIn(*pFile)) {
        if (pFile != nullptr && !m_bThresholdReported) {
            m_bThresholdReported = true;
            CLogPost().LogPostError(CStr::FromUtf8("The recorded data of " + pFile->GetFileSpec().GetPath().ToUtf8() +
                                                   " cannot be stored: the file takes their blocks for other "
                                                   "records. The file keeps its last save."));
        }
        return 0;
    }
    // The record with the block lists goes out before the blocks it names. A failure here ends the
    // save before any table writes a block.
    if (CollectedDataBase::WriteParts(pFile) == 0)
        return 0;
    for (const auto& table : m_Tables) {
        if (!table->CopyBlocksTo(pFile))
            return 0;
    }
    return 1;
}

WORD CScrCollectedData::MergeAndWrite(CSubsetFile* pFile)
{
    // A recording has one writer, the run: its record is written as it is.
    const LONG kind = GetAccessKind();
    if (kind == Hub::ACCESS_WRITE || kind == kAccessStation)
        return CCoordSubset::WriteParts(pFile);
    if (kind != Hub::ACCESS_WRITE_SECURED)
        return 0;
    const WORD written = CCoordSubset::WriteParts(pFile);
    const SEventSourceKey& own = GetRegistrationKey();
    // The other holders are told only after the write succeeded, and only when this part has a key
    // by which they can recognise it.
    if (written != 0 && !own.IsEmpty() && GetHub() != nullptr) {
        CBaseRequest told(CBaseRequest::REQ_ACCESS, kSyncRequest);
        GetHub()->NotifyHolders(this, own, told);
    }
    return written;
}

CReportDataItemBase* CScrCollectedData::AddRunInfoTable(CReportTypeData& page, CReportDataItemBase* pAfter,
                                                        CReportModel& model) const
{
    CReportParamTable table(&page, pAfter, CStr(IDS_RUN_TITLE), kRunTableLeft, kRunTableRight, model);
    table.SetWidthFraction(0.5);
    table.AddTextRow(IDS_RUN_DESCRIPTION, m_Description);
    table.AddTextRow(IDS_RUN_START, GetStartTimeText());
    table.AddTextRow(IDS_RUN_END, GetEndTimeText());
    return &table.GetTableData();
}

// Gives the three arrays their full length of 128 whatever file is read next, since they are
// indexed by table number without a further check. The data observers are not touched and stay
// registered.
void CScrCollectedData::SetDefaults()
{
    for (const auto& table : m_Tables)
        table->SetDefaults();
    m_ValueCounts.assign(kTableCount, 0);
    m_Segments.assign(kTableCount, 0);
    m_Taken.assign(kTableCount, 0);
    m_Description.Empty();
    m_StartTime.Clear();
    m_EndTime.Clear();
    m_Outcomes.clear();
}

DWORD CScrCollectedData::GetSize() const
{
    // This must add up to what WriteData puts out plus the version byte. The three arrays take 768
    // bytes, and the outcomes take 4 for their count and 6 each, so two of them add 16.
    DWORD size = 1 + 3 * 2 * kTableCount + m_Description.GetStreamSize();
    for (const auto& table : m_Tables)
        size += table->GetSize();
    return size + 2 * CDateTime::GetSize() + 4 + 6 * DWORD(m_Outcomes.size());
}

WORD CScrCollectedData::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    SetDefaults();
    const BYTE version = GetVersion();
    // In a version 1 file tables 32 to 127 do not occur; they keep the empty state that
    // SetDefaults gave them.
    const int tables = version == 1 ? kVersion1Tables : kTableCount;
    // The arrays follow one another whole, first all value counts, then all segment numbers, then
    // all records taken; they are not interleaved by table.
    for (std::vector<WORD>* pArray : {&m_ValueCounts, &m_Segments, &m_Taken}) {
        for (int i = 0; i < tables; ++i) {
            if (!ReadU16(is, (*pArray)[std::size_t(i)]))
                return 0;
        }
    }
    if (version <= 2) {
        std::string text;
        if (!ReadBytes(is, kDescriptionV1, text))
            return 0;
        // The field has a fixed width, so the text ends at its first zero character, or at the
        // string's own terminator when it fills all 64.
        m_Description.AssignNarrow(text.c_str(), std::strlen(text.c_str()));
    } else if (!m_Description.ReadBinary(is)) {
        return 0;
    }
    for (int i = 0; i < tables; ++i) {
        if (m_Tables[std::size_t(i)]->Read(is) == 0)
            return 0;
    }
    if (!m_StartTime.ReadData(is) || !m_EndTime.ReadData(is))
        return 0;
    if (version >= 4) {
        DWORD count = 0;
        if (!ReadU32(is, count))
            return 0;
        const std::int64_t remaining = RemainingBytes(is);
        // An outcome takes 6 bytes, so a count that the rest of the stream cannot hold is refused
        // before the loop starts.
        if (remaining >= 0 && remaining < std::int64_t(count) * 6)
            return 0;
        for (DWORD i = 0; i < count; ++i) {
            DWORD condition = 0;
            WORD outcome = 0;
            if (!ReadU32(is, condition) || !ReadU16(is, outcome))
                return 0;
            // A condition that occurs twice keeps its last outcome. The map also gives WriteData
            // the ascending order of the stored list.
            m_Outcomes[condition] = outcome;
        }
    }
    return is.good() ? 1 : 0;
}

// Has no branch for older versions: data read from a version 1 file are written with 128 entries
// per array, 128 tables and a list of outcomes, which is then empty. The order of the steps must
// stay that of ReadData.
WORD CScrCollectedData::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    for (const std::vector<WORD>* pArray : {&m_ValueCounts, &m_Segments, &m_Taken}) {
        for (WORD value : *pArray) {
            if (!WriteU16(os, value))
                return 0;
        }
    }
    if (!m_Description.WriteBinary(os))
        return 0;
    for (const auto& table : m_Tables) {
        if (table->Write(os) == 0)
            return 0;
    }
    if (!m_StartTime.WriteData(os) || !m_EndTime.WriteData(os) || !WriteU32(os, DWORD(m_Outcomes.size())))
        return 0;
    for (const auto& [condition, outcome] : m_Outcomes) {
        if (!WriteU32(os, condition) || !WriteU16(os, outcome))
            return 0;
    }
    return os.good() ? 1 : 0;
}
