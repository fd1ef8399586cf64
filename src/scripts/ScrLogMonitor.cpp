/*
 * Keeps a unit's place in the analyzer's numbered script log and pulls in what has not been
 * handled yet. The channel observer passes its events straight to the monitor: counts set the
 * available range and start a fetch, a record goes to the callback and moves the next number on,
 * and the end of a batch stores the position and fetches again. One flag keeps a single request
 * under way at a time. The callback can write back through the notice, event log and port log
 * methods; the two logs date an entry from the run start when one is set.
 */
#include "scripts/ScrLogMonitor.h"

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "logs/InstConfigBase.h"
#include "logs/InstLog.h"
#include "sample/SampleLog.h"
#include "storage/BaseRequest.h"
#include "storage/Hub.h"

namespace {

// Built byte by byte, low byte first, so the record needs no alignment: 0x34 0x12 gives 0x1234.
WORD U16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

DWORD U32(const BYTE* p)
{
    // Each byte is widened before its shift, since a high byte of 0x80 or more shifted by 24 would
    // not fit a signed int.
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

CFileSpec StatusFile(const std::shared_ptr<CInstConfigBase>& pConfig)
{
    return pConfig ? pConfig->GetStatusFileSpec() : CFileSpec();
}

} // namespace

// ---- observer ---------------------------------------------------------------------------

void CScrLogMonitorScriptCom::OnRecordCounts(WORD a, WORD b) { m_pMonitor->OnRecordCounts(a, b); }
void CScrLogMonitorScriptCom::OnRecord(const BYTE* pRecord, DWORD nLength) { m_pMonitor->OnRecord(pRecord, nLength); }
void CScrLogMonitorScriptCom::OnRecordsDone() { m_pMonitor->OnRecordsDone(); }
void CScrLogMonitorScriptCom::OnRequestLost(BYTE) { m_pMonitor->OnFetchLost(); }

bool CScrLogMonitorScriptCom::FetchFrom(WORD nNumber)
{
    return GetChannel() != nullptr && GetChannel()->RequestRecords(nNumber, this);
}

// ---- monitor ----------------------------------------------------------------------------

CScrLogMonitor::CScrLogMonitor(CScrCommTransport* pChannel, WORD nCode, std::shared_ptr<CInstConfigBase> pConfig,
                               std::shared_ptr<NInstLog::CInstLogBase> pEventLog, FCallback callback,
                               CFileManager* pManager)
    : CCoordSubset(pManager, StatusFile(pConfig), Hub::ACCESS_WRITE, false),
      m_pConfig(std::move(pConfig)),
      m_pEventLog(std::move(pEventLog)),
      m_Callback(std::move(callback)),
      m_nCode(nCode),
      m_pObserver(std::make_unique<CScrLogMonitorScriptCom>(pChannel, this))
{
    // The defaults go in before the file is attached, so they stand if no stored record is read.
    SetDefaults();
    AttachToFile();
    // A part that cannot be written at the start is not written later.
    m_bStored = IsValid() && SaveToFile(CFileSpec()) != 0;
}

CScrLogMonitor::~CScrLogMonitor()
{
    // The observer holds a plain pointer back to this monitor, so it goes first, while the members
    // it reaches are still alive.
    m_pObserver.reset();
}

int CScrLogMonitor::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    if (request.GetCode() == 0)
        return CBaseZVI::ANSWER_AGREE;
    return CCoordSubset::RespondToRequest(key, request);
}

void CScrLogMonitor::SetDefaults()
{
    m_nFirst = m_nEnd = m_nNext = 0;
    m_bRunStart = 0;
    m_RunStart.Clear();
}

DWORD CScrLogMonitor::GetSize() const { return 1 + 4 * 2 + CDateTime::GetSize(); }

WORD CScrLogMonitor::ReadData(std::istream& is)
{
    // Everything is read into locals first, so a record cut short returns 0 and leaves the
    // monitor's fields as they were.
    std::uint16_t first = 0, end = 0, next = 0, flag = 0;
    CDateTime start;
    if (!NBinaryIO::ReadU16(is, first) || !NBinaryIO::ReadU16(is, end) || !NBinaryIO::ReadU16(is, next) ||
        !NBinaryIO::ReadU16(is, flag) || !start.ReadData(is))
        return 0;
    m_nFirst = first;
    m_nEnd = end;
    m_nNext = next;
    m_bRunStart = flag;
    m_RunStart = start;
    return 1;
}

WORD CScrLogMonitor::WriteData(std::ostream& os)
{
    NBinaryIO::WriteU16(os, m_nFirst);
    NBinaryIO::WriteU16(os, m_nEnd);
    NBinaryIO::WriteU16(os, m_nNext);
    NBinaryIO::WriteU16(os, m_bRunStart);
    m_RunStart.WriteData(os);
    return os.good() ? 1 : 0;
}

void CScrLogMonitor::Save()
{
    if (m_bStored)
        SaveToFile(CFileSpec());
}

void CScrLogMonitor::AttachToChannel() { m_pObserver->Attach(); }

void CScrLogMonitor::SetRunStart(__time64_t nStart) { SetRunStart(CDateTime(nStart)); }

void CScrLogMonitor::SetRunStart(const CDateTime& start)
{
    m_RunStart = start;
    m_bRunStart = 1;
    Save();
}

void CScrLogMonitor::ClearRunStart()
{
    // The date stays in m_RunStart, but with the flag at 0 GetRecordTime ignores it and uses the
    // present time.
    m_bRunStart = 0;
    Save();
}

void CScrLogMonitor::SetPortSampleLog(int nPort, CSampleLog* pLog)
{
    // The log is not owned: pass null to take it out before it is deleted, because AddPortLogEntry
    // uses the pointer as it stands.
    if (nPort >= 0 && nPort < kPorts)
        m_PortLogs[nPort] = pLog;
}

CDateTime CScrLogMonitor::GetRecordTime(const BYTE* pRecord, DWORD nLength) const
{
    // Fewer than 8 bytes cannot hold the milliseconds, so such a record counts as 0; 2999 ms would
    // add 2 seconds.
    const DWORD nMs = pRecord != nullptr && nLength >= 8 ? U32(pRecord + 4) : 0;
    if (m_bRunStart != 0 && nMs != 0)
        return CDateTime(m_RunStart.GetTime() + nMs / 1000);
    CDateTime now;
    now.SetNow();
    return now;
}

void CScrLogMonitor::PostNotice(const CStr& text)
{
    const CStr name = m_pConfig ? m_pConfig->GetDisplayName() : CStr();
    LogPostNotice(CStr(MakeFormatFromId(IDS_NOTICE) % name % text));
}

void CScrLogMonitor::LogText(const BYTE* pRecord, DWORD nLength, const CStr& text)
{
    if (m_pEventLog)
        InstLogWriteMessage(*m_pEventLog, GetRecordTime(pRecord, nLength), text, true);
}

void CScrLogMonitor::AddPortLogEntry(int nPort, const BYTE* pRecord, DWORD nLength, const CStr& text, WORD nFlag)
{
    if (nPort < 0 || nPort >= kPorts || m_PortLogs[nPort] == nullptr)
        return;
    CSampleLog* pLog = m_PortLogs[nPort];
    pLog->AddEntry(GetRecordTime(pRecord, nLength), text, nFlag);
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        return;
    if (pLog->GetSubsetFile() != nullptr)
        pLog->GetRoot()->SaveToFile(CFileSpec());
}

void CScrLogMonitor::OnRecordCounts(WORD nFirst, WORD nEnd)
{
    m_nFirst = nFirst;
    m_nEnd = nEnd;
    if (m_nFirst == 0 && m_nNext > m_nEnd)
        m_nNext = 0;   // the analyzer has started a new log
    Fetch();
}

void CScrLogMonitor::Fetch()
{
    // The request under way ends in OnRecordsDone or OnFetchLost, and both call Fetch again, so
    // new counts can wait until then.
    if (m_bOutstanding != 0)
        return;
    std::uint32_t e = m_nEnd;
    const std::uint32_t f = m_nFirst;
    std::uint32_t n = m_nNext;
    // With first 65000 and end 100, e becomes 65636 and a next of 50 becomes 65586, so plain
    // comparisons work below; a next of 65010 is already in range and stays.
    if (e < f) {   // the numbers have wrapped past 65535
        e += 0x10000;
        if (n < f && n + 0x10000 <= e)
            n += 0x10000;
    }
    // A next outside the range, such as 10 when the oldest record is 40, can no longer be fetched,
    // so the oldest is taken instead.
    if (n < f || n > e) {
        n = f;
        m_nNext = m_nFirst;
    }
    if (n >= e)
        return;
    // Set before the call, so that an answer arriving during it would find the flag set and clear
    // it.
    m_bOutstanding = 1;
    if (!FetchFrom(static_cast<WORD>(n & 0xFFFF)))
        m_bOutstanding = 0;   // refused by a full queue: the next status asks again
}

void CScrLogMonitor::OnRecord(const BYTE* pRecord, DWORD nLength)
{
    if (pRecord == nullptr || nLength < 4)
        return;
    // The callback runs before m_nNext moves, so a Save made inside it, through SetRunStart, still
    // stores the position from before this record.
    if (m_Callback)
        m_Callback(pRecord, nLength, *this, m_pConfig.get());
    const WORD nNumber = U16(pRecord + 2);
    m_nNext = static_cast<WORD>(nNumber + 1);
    // A record numbered at the end is newer than the last counts, so the range grows by one. With
    // first 0 and end 65535 the end wraps to 0, and first moves to 1 so that the full range does
    // not look empty.
    if (nNumber == m_nEnd) {
        ++m_nEnd;
        if (m_nFirst == m_nEnd)
            ++m_nFirst;
    }
}

void CScrLogMonitor::OnRecordsDone()
{
    // The position is stored once per batch, before the next request goes out.
    m_bOutstanding = 0;
    Save();
    Fetch();
}

void CScrLogMonitor::OnFetchLost()
{
    // m_nNext already stands past the records that did arrive, so the new request asks only for
    // the rest.
    m_bOutstanding = 0;
    Fetch();
}
