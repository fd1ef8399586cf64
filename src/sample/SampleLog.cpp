/*
 * Keeps a time-stamped list of log entries for a sample and lets several holders of the same file
 * add to it. AddEntry appends an entry, updates the list view and tells the listeners.
 * m_nSinceRead splits the list: entries below it came from the store, those from it on are
 * unsaved. WriteParts asks the other holders with a sync request; a refusal means another writer
 * is present, and the log is then merged through Reread or the others are told to reread. Stored
 * logs come in three layouts, one of which spreads entries over CSampleLogSubset parts.
 */
#include "sample/SampleLog.h"

#include <algorithm>
#include <ctime>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/Seams.h"
#include "core/SystemLog.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/TableColumnInfo.h"
#include "storage/BaseRequest.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"

namespace {

constexpr UINT kIdsCommentFormat = 4370;
constexpr UINT kIdsDateHeading = 4371;
constexpr UINT kIdsTimeHeading = 4372;
constexpr UINT kIdsTextHeading = 4373;
constexpr UINT kIdsLogTitle = 4498;
constexpr int kLogTableLeft = 75;
constexpr int kLogTableRight = 775;
// Access kinds that may write the log.
constexpr LONG kAccessDegasUnit = 8;

CSampleLog::CommentDialogRunner s_pCommentRunner = nullptr;

bool MayWrite(LONG kind)
{
    return kind == Hub::ACCESS_WRITE || kind == Hub::ACCESS_WRITE_SECURED || kind == kAccessDegasUnit;
}

// The secured writer is left out: it writes its own list and tells the others, where these two
// merge the stored log first.
bool RereadsOnShare(LONG kind)
{
    return kind == Hub::ACCESS_WRITE || kind == kAccessDegasUnit;
}

bool IsSyncRequest(const CBaseRequest& request)
{
    return request.GetCode() == CBaseRequest::REQ_ACCESS && request.GetValue() == CSampleLog::kSyncRequest;
}

} // namespace

// ---- CSampleLogItem ------------------------------------------------------------------

CSampleLogItem::CSampleLogItem() = default;

CSampleLogItem::CSampleLogItem(const CDateTime& time, const CStr& text) : m_Time(time), m_Text(text) {}

CSampleLogItem::CSampleLogItem(const CSampleLogItem& other) = default;
CSampleLogItem& CSampleLogItem::operator=(const CSampleLogItem& other) = default;
CSampleLogItem::~CSampleLogItem() = default;

void CSampleLogItem::SetDefaults()
{
    m_Time.Clear();
    m_Text.Empty();
}

DWORD CSampleLogItem::GetSize() const
{
    return 18 + m_Text.GetStreamSize();
}

WORD CSampleLogItem::ReadData(std::istream& is)
{
    if (!m_Time.ReadData(is))
        return 0;
    // The first byte tells two text forms apart: a marked CStr record, or an older u16 length
    // followed by that many narrow characters. It is peeked, not read, so either reader starts at
    // the beginning.
    std::uint8_t first = 0;
    if (!NBinaryIO::PeekU8(is, first))
        return 0;
    if (first == CStr::kRecordMarker) {
        m_Text.ReadBinary(is);
    } else {
        WORD length = 0;
        NBinaryIO::ReadU16(is, length);
        m_Text.Empty();
        if (length > 0)
            m_Text.AssignFromBuffer(is, length);
    }
    return is.good() ? 1 : 0;
}

WORD CSampleLogItem::WriteData(std::ostream& os)
{
    m_Time.WriteData(os);
    m_Text.WriteBinary(os);
    return os.good() ? 1 : 0;
}

CScrSampleLogNotify::~CScrSampleLogNotify() = default;
ISampleLogListView::~ISampleLogListView() = default;

// ---- CSampleLog ----------------------------------------------------------------------

void CSampleLog::SetCommentDialogRunner(CommentDialogRunner pRunner)
{
    s_pCommentRunner = pRunner;
}

const CSeam kSampleCommentDialogSeam("Sample log comment dialog", "sample", [] { return s_pCommentRunner != nullptr; });

CSampleLog::CSampleLog(CCoordSubset* pSample) : CCoordSubset(pSample)
{
    CSampleLog::SetDefaults();
    AttachWithoutReading();
    if (CSubsetFile* pFile = GetSubsetFile())
        CSampleLog::ReadParts(pFile);
}

CSampleLog::CSampleLog(CFileManager* pManager) : CCoordSubset(pManager)
{
    CSampleLog::SetDefaults();
}

CSampleLog::~CSampleLog() = default;

void CSampleLog::OnFileEvent(const SEventSourceKey& key, CBaseRequest& request)
{
    const SEventSourceKey& own = GetRegistrationKey();
    // An unregistered log has an empty key, which must not match another empty key. The request
    // ends here and does not reach the base class.
    if (!own.IsEmpty() && key == own && IsSyncRequest(request)) {
        if (RereadsOnShare(GetAccessKind()))
            Reread();
        return;
    }
    CCoordSubset::OnFileEvent(key, request);
}

int CSampleLog::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    const int inherited = CCoordSubset::RespondToRequest(key, request);
    if (inherited != CBaseZVI::ANSWER_NOT_CONCERNED)
        return inherited;
    const SEventSourceKey& own = GetRegistrationKey();
    // Refusing is no veto: it tells the writing holder that another possible writer exists, and
    // WriteParts then chooses how to share the log.
    if (!own.IsEmpty() && key == own && IsSyncRequest(request))
        return MayWrite(GetAccessKind()) ? CBaseZVI::ANSWER_REFUSE : CBaseZVI::ANSWER_AGREE;
    return CBaseZVI::ANSWER_NOT_CONCERNED;
}

WORD CSampleLog::ReadParts(CSubsetFile* pFile)
{
    SetDefaults();
    WORD result = CCoordSubset::ReadParts(pFile);
    // A version 2 record holds just the number of subsets; reading subset i appends its entries to
    // this log. A failure ends the loop with result 0, but entries appended so far stay in the
    // list.
    if (result && GetVersion() == 2 && pFile != nullptr) {
        for (WORD i = 0; i < m_SubsetCount; ++i) {
            if (kSubsetBaseCode + i > 0xFFFF) {
                result = 0;
                break;
            }
            CSampleLogSubset subset(this, i);
            if (!pFile->ReadSubset(subset)) {
                result = 0;
                break;
            }
        }
    }
    m_nSinceRead = m_Items.size();
    return result;
}

WORD CSampleLog::Reread()
{
    CSubsetFile* pFile = GetSubsetFile();
    if (pFile == nullptr)
        return 0;
    // Copied out before ReadParts empties the list. With 5 entries read and 2 added, and a stored
    // log now holding 6 of which one is ours, the result is 6 + 1 = 7 entries and m_nSinceRead 6.
    const std::vector<CSampleLogItem> added(m_Items.begin() + static_cast<std::ptrdiff_t>(m_nSinceRead),
                                            m_Items.end());
    const WORD result = ReadParts(pFile);
    // Entries another holder already handed on are in the stored log now.
    const std::size_t stored = m_Items.size();
    for (const CSampleLogItem& item : added) {
        // Computed anew for each entry because push_back can invalidate iterators. The search
        // covers the stored part alone, so two equal new entries are both kept.
        const auto end = m_Items.begin() + static_cast<std::ptrdiff_t>(stored);
        if (std::none_of(m_Items.begin(), end, [&](const CSampleLogItem& s) { return s.SameEntry(item); }))
            m_Items.push_back(item);
    }
    m_nSinceRead = stored;
    return result;
}

WORD CSampleLog::WriteParts(CSubsetFile* pFile)
{
    if (!IsValid() || pFile == nullptr)
        return 0;
    Hub* pHub = GetHub();
    if (pHub == nullptr)
        return CCoordSubset::WriteParts(pFile);
    // The hold registers this log under a key of the file, which the broadcast below needs; an
    // empty key means it was not granted.
    const SEventSourceKey key = pHub->SendRequest(this, GetCode(), GetFileSpec().GetPath(), Hub::ACCESS_HOLD);
    if (key.IsEmpty())
        return 0;
    CBaseRequest sync(CBaseRequest::REQ_ACCESS, kSyncRequest);
    const int answer = pHub->BroadcastRequest(this, key, sync);
    WORD result = 0;
    if (answer != CBaseZVI::ANSWER_REFUSE) {
        result = CCoordSubset::WriteParts(pFile);
    } else {
        const LONG kind = GetAccessKind();
        // Merges first: writing the list unmerged would drop entries that another holder has
        // stored since the last read.
        if (RereadsOnShare(kind)) {
            Reread();
            result = CCoordSubset::WriteParts(pFile);
        } else if (kind == Hub::ACCESS_WRITE_SECURED) {
            // Writes first and notifies afterwards, so that holders that reread find the new
            // entries in the file.
            result = CCoordSubset::WriteParts(pFile);
            const SEventSourceKey& own = GetRegistrationKey();
            if (!own.IsEmpty()) {
                CBaseRequest told(CBaseRequest::REQ_ACCESS, kSyncRequest);
                pHub->NotifyHolders(this, own, told);
            }
        }
        // Any other holder may not write the log: nothing is written.
    }
    // Gives back the temporary hold. When the hub returned the log's own key, removing it would
    // end the regular registration.
    if (!(key == GetRegistrationKey()))
        pHub->RemoveResponder(this, key);
    // After a failed write the mark is not moved to the end, so the unsaved entries are still
    // carried over by the next Reread.
    if (result)
        m_nSinceRead = m_Items.size();
    return result ? 1 : 0;
}

void CSampleLog::SetDefaults()
{
    m_Items.clear();
    m_LogWord = 0;
    m_nSinceRead = 0;
}

DWORD CSampleLog::GetSize() const
{
    DWORD size = 1 + 2 + 4;
    for (const CSampleLogItem& item : m_Items)
        size += item.GetSize();
    return size;
}

WORD CSampleLog::ReadData(std::istream& is)
{
    const BYTE v = GetVersion();
    m_Items.clear();
    NBinaryIO::ReadU16(is, m_LogWord);
    // Up to version 1 the count is a u16 and from version 3 a u32, with the entries behind it;
    // version 2 has just the subset count, and ReadParts fetches the entries.
    if (v <= 1) {
        WORD count = 0;
        NBinaryIO::ReadU16(is, count);
        for (WORD i = 0; i < count && is.good(); ++i) {
            CSampleLogItem item;
            if (!item.ReadData(is))
                break;
            m_Items.push_back(item);
        }
    } else if (v == 2) {
        NBinaryIO::ReadU16(is, m_SubsetCount);
    } else {
        DWORD count = 0;
        NBinaryIO::ReadU32(is, count);
        // A count larger than the data ends at the first failed entry; what was read before it is
        // kept and the stream state decides the result.
        for (DWORD i = 0; i < count && is.good(); ++i) {
            CSampleLogItem item;
            if (!item.ReadData(is))
                break;
            m_Items.push_back(item);
        }
    }
    return is.good() ? 1 : 0;
}

WORD CSampleLog::WriteData(std::ostream& os)
{
    NBinaryIO::WriteU16(os, m_LogWord);
    NBinaryIO::WriteU32(os, static_cast<std::uint32_t>(m_Items.size()));
    for (CSampleLogItem& item : m_Items)
        item.WriteData(os);
    return os.good() ? 1 : 0;
}

// ---- entries ---------------------------------------------------------------------------

void CSampleLog::AddEntry(const CDateTime& time, const CStr& text, WORD toAuditLog)
{
    if (text.IsEmpty())
        return;
    CStr entry = text;
    // The entry carries the user's name in the secured mode, while the audit log gets the text
    // without it: user "Lab" and text "Started" store "Lab Started".
    if (IsOptionKeyOn(kOptionKeySecuredMode)) {
        const CStr user = SystemLogGetUserName();
        if (!user.IsEmpty())
            entry = CStr(MakeFormat(CStr(u"%1% %2%")) % user % text);
        if (toAuditLog)
            SystemLogWrite(time.GetTime(), text);
    }
    m_Items.emplace_back(time, entry);
    if (m_pSubEdit != nullptr) {
        m_pSubEdit->InsertLineAtTop(ListLine(m_Items.back()));
        m_pSubEdit->ScrollToTop();
    }
    // A listener may remove itself while it is told.
    const std::vector<CScrSampleLogNotify*> listeners = m_Listeners;
    for (CScrSampleLogNotify* pListener : listeners)
        pListener->OnSampleLogChanged();
}

bool CSampleLog::AddUserComment(void* pParentWindow)
{
    if (s_pCommentRunner == nullptr)
        return false;
    CStr text;
    if (!s_pCommentRunner(pParentWindow, text) || text.IsEmpty())
        return false;
    CDateTime now;
    now.SetNow();
    AddEntry(now, CStr(MakeFormatFromId(kIdsCommentFormat) % text), 1);
    return true;
}

CStr CSampleLog::ListLine(CSampleLogItem& item)
{
    CDateTime time = item.m_Time;
    CStr line = time.GetDateTimeText();
    line.AppendChar(u'\t');
    line.Append(item.m_Text);
    return line;
}

// ---- reports ---------------------------------------------------------------------------

std::unique_ptr<CReportColumnTable> CSampleLog::CreateReportTable(CReportTypeData& page, CReportModel& model,
                                                                  CReportDataItemBase* pAfter) const
{
    auto pTable = std::make_unique<CReportColumnTable>(&page, pAfter, CStr(kIdsLogTitle), 3, kLogTableLeft,
                                                       kLogTableRight, model);
    const UINT headings[3] = {kIdsDateHeading, kIdsTimeHeading, kIdsTextHeading};
    // The widths add up to 700, the distance from the left edge 75 to the right edge 775; change
    // them together.
    const int widths[3] = {100, 100, 500};
    for (int c = 0; c < 3; ++c) {
        pTable->AddCell(c, CStr(headings[c]));
        if (STableColumnInfo* pInfo = pTable->GetColumnInfo(c)) {
            if (c < 2)
                pInfo->SetJustifyCenter();
            else
                pInfo->ClearJustify();
            pInfo->m_nColumnWidth = widths[c];
        }
    }
    return pTable;
}

void CSampleLog::FillReportTable(CReportColumnTable* pTable) const
{
    if (pTable == nullptr)
        return;
    for (int c = 0; c < 3; ++c)
        pTable->ClearColumn(c);
    if (m_Items.empty()) {
        for (int c = 0; c < 3; ++c)
            pTable->AppendValue(c, CStr());
        return;
    }
    // Long logs lose their oldest entries in print: with three more than the limit, first is 3 and
    // entries 0 to 2 are left out.
    const std::size_t first = m_Items.size() > kMaxPrintedEntries ? m_Items.size() - kMaxPrintedEntries : 0;
    for (std::size_t i = first; i < m_Items.size(); ++i) {
        CDateTime time = m_Items[i].m_Time;
        pTable->AppendValue(0, time.FormatDate());
        pTable->AppendValue(1, time.FormatTime());
        pTable->AppendValue(2, m_Items[i].m_Text);
    }
}

CReportDataItemBase* CSampleLog::BuildReportTable(CReportTypeData& page, CReportModel& model,
                                                  CReportDataItemBase* pAfter) const
{
    std::unique_ptr<CReportColumnTable> pTable = CreateReportTable(page, model, pAfter);
    FillReportTable(pTable.get());
    return &pTable->GetTableData();
}

// ---- listeners and the list view ----------------------------------------------------------

void CSampleLog::AddListener(CScrSampleLogNotify* pListener)
{
    // A null pointer or a full list is ignored without a sign to the caller; a listener added
    // twice is told twice and needs two removals.
    if (pListener != nullptr && m_Listeners.size() < kMaxListeners)
        m_Listeners.push_back(pListener);
}

void CSampleLog::RemoveListener(CScrSampleLogNotify* pListener)
{
    // The last listener moves into the gap, which saves shifting but changes the order in which
    // listeners are told.
    auto it = std::find(m_Listeners.begin(), m_Listeners.end(), pListener);
    if (it == m_Listeners.end())
        return;
    *it = m_Listeners.back();
    m_Listeners.pop_back();
}

void CSampleLog::AttachSubEdit(ISampleLogListView* pView)
{
    m_pSubEdit = pView;
    if (m_pSubEdit == nullptr)
        return;
    // Inserting oldest first at the top leaves the newest line uppermost, as AddEntry does for
    // later ones.
    for (CSampleLogItem& item : m_Items)
        m_pSubEdit->InsertLineAtTop(ListLine(item));
}

// ---- CSampleLogSubset -------------------------------------------------------------------

CSampleLogSubset::CSampleLogSubset(CSampleLog* pLog, WORD index) : CCoordSubset(pLog), m_pLog(pLog), m_nIndex(index)
{
}

CSampleLogSubset::~CSampleLogSubset() = default;

int CSampleLogSubset::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    const int inherited = CCoordSubset::RespondToRequest(key, request);
    if (inherited != CBaseZVI::ANSWER_NOT_CONCERNED)
        return inherited;
    if (IsSyncRequest(request))
        return MayWrite(GetAccessKind()) ? CBaseZVI::ANSWER_REFUSE : CBaseZVI::ANSWER_AGREE;
    return CBaseZVI::ANSWER_NOT_CONCERNED;
}

WORD CSampleLogSubset::ReadData(std::istream& is)
{
    WORD count = 0;
    NBinaryIO::ReadU16(is, count);
    for (WORD i = 0; i < count && is.good(); ++i) {
        CSampleLogItem item;
        if (!item.ReadData(is))
            break;
        // Entries go straight into the owning log, so those read before a failure remain there.
        m_pLog->AppendItem(item);
    }
    return is.good() ? 1 : 0;
}
