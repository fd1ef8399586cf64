/*
 * Keeps the sample files chosen for a report and builds the table of their values. BeginTable
 * sizes the rows to the file list, ProcessFile fills the row of one file, and SortRows sets the
 * order; CSPCBuildTable runs the last two as a stepwise idle job. Rows stay in file order and only
 * m_Order is sorted, so the getters map a sorted row through it, while ProcessFile and GetRowAt
 * take file positions. Changing the files calls for a new BeginTable. The remaining code stores
 * the list, refreshes it from a folder and lays out the printed table.
 */
#include "spc/SPCSampleList.h"
#include "core/Seams.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/BinaryIO.h"
#include "spc/SPCData.h"
#include "spc/SPCRecalculate.h"
#include "spc/SPCVarList.h"
#include "storage/FileAttributes.h"
#include "storage/FileListEntry.h"
#include "storage/FileManager.h"

CSPCSampleList::CSPCSampleList() = default;
CSPCSampleList::~CSPCSampleList() = default;

void CSPCSampleList::SetDefaults()
{
    // Table, rows and order go together with the files, because rows and order are indexed by file
    // position.
    m_pTable.reset();
    m_Rows.clear();
    m_Order.clear();
    m_Files.clear();
    m_bAllSamples = 0;
}

DWORD CSPCSampleList::GetSize() const
{
    // The version byte, the u16 flag, the file table's own version byte, then its u16 count and
    // u16 reserved word; the file specifications report their own sizes.
    DWORD size = 1 + 2 + 1 + 4 + m_DefaultFile.GetSize();
    for (const CFileSpec& file : m_Files)
        size += file.GetSize();
    return size;
}

WORD CSPCSampleList::ReadData(std::istream& is)
{
    // Empties the list first, since the loop below appends. After a failed read the files read up
    // to that point remain.
    SetDefaults();
    std::uint16_t flag = 0;
    if (!NBinaryIO::ReadU16(is, flag))
        return 0;
    m_bAllSamples = flag;
    // The version 1 string has to be consumed even though it is dropped, or the file table would
    // be read from the wrong position.
    if (GetVersion() == 1) {
        CStr obsolete;
        if (!obsolete.ReadBinary(is))
            return 0;
    }
    std::uint8_t version = 0;
    std::uint16_t count = 0;
    std::uint16_t reserved = 0;
    if (!NBinaryIO::ReadU8(is, version) || !NBinaryIO::ReadU16(is, count) || !NBinaryIO::ReadU16(is, reserved))
        return 0;
    if (!m_DefaultFile.ReadData(is))
        return 0;
    m_Files.reserve(NBinaryIO::BoundedReserve(count, 16));
    for (std::uint16_t i = 0; i < count; ++i) {
        CFileSpec file;
        if (!file.ReadData(is))
            return 0;
        m_Files.push_back(file);
    }
    return 1;
}

WORD CSPCSampleList::WriteData(std::ostream& os)
{
    NBinaryIO::WriteU16(os, m_bAllSamples);
    NBinaryIO::WriteU8(os, 1);
    NBinaryIO::WriteU16(os, static_cast<std::uint16_t>(m_Files.size()));
    NBinaryIO::WriteU16(os, 0);
    m_DefaultFile.WriteData(os);
    for (CFileSpec& file : m_Files)
        file.WriteData(os);
    return os.good() ? 1 : 0;
}

namespace {
// Null until an editor installs a chooser; Edit then returns false and changes nothing.
SPCSampleChooser g_pSampleChooser = nullptr;
}

void SetSPCSampleChooser(SPCSampleChooser chooser) { g_pSampleChooser = chooser; }

bool CSPCSampleList::Edit(const CStr& title)
{
    if (!g_pSampleChooser)
        return false;
    std::vector<CStr> paths;
    paths.reserve(m_Files.size());
    for (const CFileSpec& file : m_Files)
        paths.push_back(file.GetPath());
    // The chooser edits copies: a cancelled choice leaves the flag too.
    WORD allSamples = m_bAllSamples;
    if (!g_pSampleChooser(title, paths, allSamples))
        return false;
    // Only the file list changes here. Rows of a table built earlier still belong to the old files
    // until BeginTable runs again.
    m_Files.clear();
    for (const CStr& path : paths)
        m_Files.emplace_back(path);
    m_bAllSamples = allSamples;
    return true;
}

void CSPCSampleList::BeginTable(std::unique_ptr<CSPCVarTable> table)
{
    m_pTable = std::move(table);
    // One empty row per file as the list stands now, with the order starting as the identity so
    // that the getters work before the first sort.
    m_Rows.assign(m_Files.size(), SSPCRow());
    m_Order.resize(m_Files.size());
    for (std::size_t i = 0; i < m_Order.size(); ++i)
        m_Order[i] = static_cast<WORD>(i);
    // 0 stands for no dated row yet; ProcessFile tests m_nEarliest for it.
    m_nEarliest = 0;
    m_nLatest = 0;
}

void CSPCSampleList::ProcessFile(CFileManager* pManager, WORD position, bool force, bool store, const CBaseSPCVarList* list)
{
    // Both sizes are tested because the rows were sized in BeginTable and the file list may have
    // been replaced since.
    if (position >= m_Rows.size() || position >= m_Files.size())
        return;
    SSPCRow& row = m_Rows[position];
    // Taken before the early returns below, so the name does not depend on a maker or on readable
    // values.
    if (pManager)
        row.name = pManager->GetAttributeText(m_Files[position], 4);
    const CMakeSPCData* maker = CMakeSPCData::GetRegistered();
    if (!maker)
        return;
    std::unique_ptr<CBaseSPCData> data;
    if (!IsSPCResultSuccess(maker->Make(pManager, m_Files[position], data)) || !data)
        return;
    // Only this data type can be recomputed, and only with a variable list; other data is used as
    // made. It must happen before the date and the values are fetched below, or the row would hold
    // the old ones.
    if (auto* pOwn = dynamic_cast<CRirOveSPCData*>(data.get()); pOwn != nullptr && list != nullptr)
        (void)pOwn->Recalculate(*list, force ? 1 : 0, store ? 1 : 0);
    row.nDate = data->GetDate();
    // Stops at 4, the size of the row's arrays, even if the table has more columns. A missing
    // value is stored as 0.0, so only the present flag tells it from a real zero.
    for (WORD c = 0; c < NumCols() && c < 4; ++c) {
        const CBaseSPCVariable* variable = m_pTable->GetItem(c);
        double value = 0.0;
        row.present[c] = variable && data->Lookup(*variable, value) ? 1 : 0;
        row.value[c] = row.present[c] ? value : 0.0;
    }
    // Undated rows do not touch the range. With dates 0, 500 and 300 in turn, the latest becomes
    // 500, and the earliest becomes 500 and then 300.
    if (row.nDate != 0) {
        if (row.nDate > m_nLatest)
            m_nLatest = row.nDate;
        if (m_nEarliest == 0 || row.nDate < m_nEarliest)
            m_nEarliest = row.nDate;
    }
}

void CSPCSampleList::SortRows(WORD sortKind)
{
    // Starting again from file order makes the stable sort repeatable: rows with equal keys keep
    // file order whatever sort came before. Dates 200, 0, 100 give the order 1, 2, 0.
    m_Order.resize(m_Rows.size());
    for (std::size_t i = 0; i < m_Order.size(); ++i)
        m_Order[i] = static_cast<WORD>(i);
    if (sortKind == kSPCXFileName) {
        std::stable_sort(m_Order.begin(), m_Order.end(), [this](WORD a, WORD b) {
            return m_Files[a].GetPath().Compare(m_Files[b].GetPath()) < 0;
        });
    } else {
        std::stable_sort(m_Order.begin(), m_Order.end(),
                         [this](WORD a, WORD b) { return m_Rows[a].nDate < m_Rows[b].nDate; });
    }
}

const CBaseSPCVariable* CSPCSampleList::GetTableVariable(WORD column) const
{
    return m_pTable ? m_pTable->GetItem(column) : nullptr;
}

// The row is not range-checked, so callers must stay below NumRows().
const SSPCRow& CSPCSampleList::GetRow(WORD row) const { return m_Rows[m_Order[row]]; }

double CSPCSampleList::GetValue(WORD row, WORD column) const { return column < 4 ? GetRow(row).value[column] : 0.0; }

bool CSPCSampleList::HasValue(WORD row, WORD column) const { return column < 4 && GetRow(row).present[column] != 0; }

std::int64_t CSPCSampleList::GetDate(WORD row) const { return GetRow(row).nDate; }

double CSPCSampleList::GetXValue(WORD kind, WORD row) const
{
    const std::int64_t t = GetDate(row);
    // Minutes and days count from sorted row 0, which is placed at x = 1: a sample 120 seconds
    // later lies at 3 in minutes, one 43200 seconds later at 1.5 in days.
    const std::int64_t t0 = m_Rows.empty() ? 0 : GetDate(0);
    switch (kind) {
    case kSPCXDecimalYear:
        // 730 days after the start of 1970 is the start of 1972, and 365.25 is the mean year
        // length; 1461 days further on gives exactly 1976.0.
        return static_cast<double>(t - 730LL * 86400LL) / 86400.0 / 365.25 + 1972.0;
    case kSPCXMinutes:
        return static_cast<double>(t - t0) / 60.0 + 1.0;
    case kSPCXDays:
        return static_cast<double>(t - t0) / 86400.0 + 1.0;
    default:
        return static_cast<double>(row) + 1.0;
    }
}

CInteruptFunc* CSPCSampleList::BuildTable(std::unique_ptr<CSPCVarTable> table, WORD sortKind, bool recalculateAll,
                                          bool writeBack, const CBaseSPCVarList* list, CFileManager* pManager)
{
    // The rows must exist before the job starts, as its steps run up to NumRows(). The job deletes
    // itself in its last step, so the caller must not delete it after Step has returned null.
    BeginTable(std::move(table));
    return new CSPCBuildTable(*this, sortKind, recalculateAll, writeBack, list, pManager);
}

CSPCBuildTable::CSPCBuildTable(CSPCSampleList& list, WORD sortKind, bool recalculateAll, bool writeBack,
                               const CBaseSPCVarList* varList, CFileManager* pManager)
    : m_List(list), m_nSortKind(sortKind), m_bRecalculateAll(recalculateAll), m_bWriteBack(writeBack),
      m_pVarList(varList), m_pManager(pManager)
{
}

CSPCBuildTable::~CSPCBuildTable() = default;

CInteruptFunc* CSPCBuildTable::Step()
{
    // States run 0, 2, 1, 3. Two files take five calls: start, file 0, file 1, sort, end.
    switch (m_nState) {
    case 0:
        m_nPosition = 0;
        m_nState = 2;
        return this;
    case 2:
        if (m_nPosition < m_List.NumRows()) {
            m_List.ProcessFile(m_pManager, m_nPosition, m_bRecalculateAll, m_bWriteBack, m_pVarList);
            ++m_nPosition;
        }
        // Tested outside the block above so that an empty list also moves on to the sort.
        if (m_nPosition >= m_List.NumRows())
            m_nState = 1;
        return this;
    case 1:
        m_List.SortRows(m_nSortKind);
        m_nState = 3;
        return this;
    default:
        // No member may be used after this; the null result tells the caller that the job is gone.
        // The job therefore has to come from new.
        delete this;
        return nullptr;
    }
}

void CSPCSampleList::RefreshFileList(CFileManager* pManager, const CStr& folder)
{
    if (!m_bAllSamples || !pManager)
        return;
    CFileSpec listing;
    listing.SetDirectoryPath(folder);
    listing.SetFileName(CStr::FromUtf8("*.SMP"));
    // The file manager's own criteria pick the program's sample files; the
    // status is checked on each entry.
    std::vector<SFileListEntry> entries;
    (void)pManager->GetFileLists(listing, entries, CFAttrValueList(), CFAttrValueList());
    // Replaces the list even when the listing found nothing, which leaves it empty.
    m_Files.clear();
    for (const SFileListEntry& entry : entries) {
        if (entry.m_nStatus != 8)
            continue;
        // Copying the listing keeps its directory; the search pattern is then replaced by the
        // entry's own name.
        CFileSpec file(listing);
        file.SetFileName(entry.m_strFileName);
        m_Files.push_back(file);
    }
}

std::vector<int> GetSPCTableWidths(int variables)
{
    std::vector<int> widths{35, 100, 185, 80};
    // Whole-number division: three variables get 115 each and fill 745 exactly, four get 86 each
    // and end at 744. With none the loop does not run, so there is no division by zero.
    for (int c = 0; c < variables; ++c)
        widths.push_back(345 / variables);
    return widths;
}

namespace {

// The value columns (4 on) give back up to nExcess in proportion to what
// each has above its limit; what they gave.
int GiveBackValueColumns(std::vector<int>& widths, const std::vector<int>& limits, int nExcess)
{
    // Reads the current widths, so it shrinks as columns give back; a column without a limit gives
    // nothing.
    auto room = [&](std::size_t c) { return c < limits.size() ? std::max(0, widths[c] - limits[c]) : 0; };
    int nRoom = 0;
    for (std::size_t c = 4; c < widths.size(); ++c)
        nRoom += room(c);
    if (nExcess <= 0 || nRoom <= 0)
        return 0;
    const int nTake = std::min(nExcess, nRoom);
    int nTaken = 0;
    std::vector<int> shares;
    // Shares are rounded down, with the product in 64 bits against overflow. Rooms of 10, 5 and 5
    // with an excess of 7 give 3, 1 and 1; the missing 2 then come from the first column.
    for (std::size_t c = 4; c < widths.size(); ++c)
        shares.push_back(static_cast<int>(static_cast<std::int64_t>(room(c)) * nTake / nRoom));
    for (std::size_t c = 4; c < widths.size(); ++c) {
        widths[c] -= shares[c - 4];
        nTaken += shares[c - 4];
    }
    // What the rounding left, from the first columns with room.
    for (std::size_t c = 4; c < widths.size() && nTaken < nTake; ++c) {
        const int nMore = std::min(room(c), nTake - nTaken);
        widths[c] -= nMore;
        nTaken += nMore;
    }
    return nTaken;
}

} // namespace

std::vector<int> FitSPCTableWidths(std::vector<int> widths, const std::vector<int>& needs,
                                   const std::vector<int>& floors)
{
    int nTotal = 0;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        if (c < needs.size())
            widths[c] = std::max(widths[c], needs[c]);
        nTotal += widths[c];
    }
    int nExcess = nTotal - kSPCTableWidth;
    nExcess -= GiveBackValueColumns(widths, needs, nExcess);
    // Needs of 20, 130, 150, 80 and three times 115 widen the file name column by 30 to a total of
    // 775. The value columns have no room, so the sample column drops from 185 to 155.
    if (nExcess > 0 && widths.size() > 2 && needs.size() > 2) {
        const int nMore = std::min(std::max(0, widths[2] - needs[2]), nExcess);
        widths[2] -= nMore;
        nExcess -= nMore;
    }
    if (nExcess > 0 && !floors.empty())
        nExcess -= GiveBackValueColumns(widths, floors, nExcess);
    return widths;
}

std::vector<SSPCTableRow> GetSPCTableRows(const CSPCSampleList& list, CStr (*dateText)(std::int64_t date))
{
    std::vector<SSPCTableRow> rows;
    for (WORD r = 0; r < list.NumRows(); ++r) {
        SSPCTableRow row;
        row.number = CStr::FromUtf8(std::to_string(r + 1));
        // Sorted row r is mapped back to its file position, since the file list itself is not
        // sorted.
        row.fileName = list.GetFileSpec(list.GetPosition(r)).GetFileName();
        row.sampleName = list.GetRow(r).name;
        const std::int64_t date = list.GetDate(r);
        if (date > 0 && dateText)
            row.date = dateText(date);
        else
            row.date.LoadResString(4629);
        for (WORD c = 0; c < list.NumCols(); ++c) {
            const CBaseSPCVariable* pVariable = list.GetTableVariable(c);
            // Not-a-number marks a missing value, because 0 can be a real result.
            double value = std::numeric_limits<double>::quiet_NaN();
            if (list.HasValue(r, c))
                value = pVariable != nullptr ? pVariable->ToDisplay(list.GetValue(r, c)) : list.GetValue(r, c);
            row.values.push_back(value);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// This library's seam (core/Seams.h).
const CSeam kSPCSampleChooserSeam("SPC sample chooser", "spc", [] { return g_pSampleChooser != nullptr; });
