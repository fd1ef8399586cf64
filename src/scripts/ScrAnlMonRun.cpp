/*
 * Carries a script run from start to completion over a transport channel that can be exchanged
 * meanwhile. The run owns three listeners on that channel: the table fetches record blocks one
 * request at a time, the log compares received record numbers with the expected last one, and the
 * controller follows the script state and the prompts. When the script ends, the controller's
 * timer flushes log and table, and each of the three reports through CountDown. The last report
 * finishes the script, and the run then polls until the state is 0 before it completes.
 */
#include "scripts/ScrAnlMonRun.h"

#include <istream>
#include <memory>
#include <ostream>

#include "core/BinaryIO.h"
#include "instrument/ScrScriptBase.h"
#include "scripts/ScrInstrumentKind.h"

namespace {

// Shared by the run, log and table states, each of which writes it in front of its own data.
// Raising it makes ReadVersion refuse all three kinds of state stored before.
constexpr WORD kVersion = 1;

bool ReadVersion(std::istream& is)
{
    WORD nVersion = 0;
    if (!NBinaryIO::ReadU16(is, nVersion))
        return false;
    if (nVersion != kVersion) {
        is.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

} // namespace

// ---- table -----------------------------------------------------------------------------------------------

CScrAnlMonTable::CScrAnlMonTable(CScrAnlMonRun& run, CScrCommTransport* pChannel)
    : CScrDataNotify(pChannel), m_Run(run)
{
    m_Retry.SetHandler(this);
}

CScrAnlMonTable::~CScrAnlMonTable()
{
    m_Retry.Cancel();
    Detach();
}

void CScrAnlMonTable::OnChannel(int nIndex, WORD v0, WORD v1, WORD v2)
{
    if (nIndex < 0 || nIndex >= kEntries)
        return;
    m_First[std::size_t(nIndex)] = v0;
    m_Current[std::size_t(nIndex)] = v1;
    m_Fill[std::size_t(nIndex)] = v2;
    ChooseNext();
}

// Issues at most one request, and every path that ends a request comes back here, which keeps the
// fetching going. Entries with completed blocks go first: fetch 2 and current 5 give a backlog of
// 3, which beats a backlog of 1.
void CScrAnlMonTable::ChooseNext()
{
    if (m_bOutstanding || m_eMode == MODE_IDLE)
        return;
    int nChosen = -1;
    // Completed blocks not fetched yet: the largest backlog, ties to the
    // lower entry.
    int nBacklog = 0;
    for (int i = 0; i < kEntries; ++i) {
        const std::size_t k = std::size_t(i);
        if (m_Fetch[k] < m_Current[k] && m_Current[k] - m_Fetch[k] > nBacklog) {
            nBacklog = m_Current[k] - m_Fetch[k];
            nChosen = i;
        }
    }
    // The block being filled has grown: the entry served longest ago.
    if (nChosen < 0) {
        std::uint64_t nOldest = 0;
        for (int i = 0; i < kEntries; ++i) {
            const std::size_t k = std::size_t(i);
            if (m_Fetch[k] != m_Current[k] || m_Got[k] == m_Fill[k])
                continue;
            const std::uint64_t nAge = m_Age[k].GetElapsed();
            // While running, a growing block is asked for again only after the pause, so small
            // increments don't each cost a request. A flush ignores the age, since it must collect
            // what is left.
            if (m_eMode != MODE_FLUSHING && nAge <= kRetryMs)
                continue;
            if (nChosen < 0 || nAge > nOldest) {
                nChosen = i;
                nOldest = nAge;
            }
        }
    }
    if (nChosen >= 0) {
        const std::size_t k = std::size_t(nChosen);
        WORD nBlock = m_Fetch[k];
        // The block number is raised to the entry's first one: fetch 2 with first 4 requests block
        // 4. m_Fetch itself moves only when the reply arrives.
        if (nBlock < m_First[k])
            nBlock = m_First[k];
        m_nReqChannel = WORD(nChosen);
        m_nReqBlock = nBlock;
        CScrCommTransport* pChannel = GetChannel();
        if (pChannel != nullptr && pChannel->RequestData(m_nReqChannel, m_nReqBlock, this)) {
            m_bOutstanding = true;
            m_bRetryArmed = false;
            m_Retry.Cancel();
            return;
        }
        // A full queue refused the request: ask again after the pause.
        ArmRetry();
        return;
    }
    // Nothing is left to fetch, so the flush is done. Going idle first makes later calls return at
    // the top, so this flush is counted down only once.
    if (m_eMode == MODE_FLUSHING) {
        m_eMode = MODE_IDLE;
        m_Run.CountDown();
        return;
    }
    ArmRetry();
}

void CScrAnlMonTable::ArmRetry()
{
    // An armed timer is left alone; otherwise frequent OnChannel calls would keep restarting the
    // pause and it might never run out.
    if (m_bRetryArmed)
        return;
    m_bRetryArmed = true;
    m_Retry.Start(DWORD(kRetryMs));
}

void CScrAnlMonTable::OnTimeOut()
{
    m_bRetryArmed = false;
    ChooseNext();
}

// A null or short reply stores nothing but still ends the request, so the next choice can be made.
// m_bOutstanding stays set until storing and saving are done, which keeps a nested ChooseNext from
// sending a second request.
void CScrAnlMonTable::OnDataReply(const BYTE* pBlock, DWORD nLength)
{
    if (pBlock != nullptr && nLength >= 12) {
        const WORD nChannel = NBinaryIO::GetU16({reinterpret_cast<const char*>(pBlock), nLength}, 0);
        const WORD bFull = NBinaryIO::GetU16({reinterpret_cast<const char*>(pBlock), nLength}, 4);
        const WORD nBlock = NBinaryIO::GetU16({reinterpret_cast<const char*>(pBlock), nLength}, 6);
        const WORD nCount = NBinaryIO::GetU16({reinterpret_cast<const char*>(pBlock), nLength}, 8);
        if (nChannel < kEntries && m_bOutstanding && nChannel == m_nReqChannel && nBlock == m_nReqBlock &&
            nCount != 0) {
            const std::size_t k = nChannel;
            // A different block starts with no records taken. For the same block StoreRecords gets
            // the previous count: after 6 records, a reply with 10 passes 6 and then sets m_Got to
            // 10. If that block is full, the entry moves to the next block with 0 taken.
            if (m_Fetch[k] != nBlock)
                m_Got[k] = 0;
            m_Run.StoreRecords(pBlock, nLength, m_Got[k]);
            m_Fetch[k] = nBlock;
            m_Got[k] = nCount;
            m_Age[k].Reset();
            if (bFull != 0) {
                ++m_Fetch[k];
                m_Got[k] = 0;
            }
        }
    }
    m_Run.SaveRunFile();
    m_bOutstanding = false;
    ChooseNext();
}

void CScrAnlMonTable::OnRequestLost(BYTE)
{
    if (!m_bOutstanding)
        return;
    m_bOutstanding = false;
    ChooseNext();
}

void CScrAnlMonTable::Flush()
{
    // A request still outstanding is not dropped: ChooseNext returns at once and the reply carries
    // the flush on.
    m_eMode = MODE_FLUSHING;
    m_Run.OnFlushStart();
    ChooseNext();
}

bool CScrAnlMonTable::ReadState(std::istream& is)
{
    if (!ReadVersion(is))
        return false;
    // The array order must match WriteState. The ages are not stored, so they restart at zero. A
    // failed read can leave the arrays partly replaced.
    for (auto* pArray : {&m_Current, &m_First, &m_Fill, &m_Fetch, &m_Got})
        for (WORD& value : *pArray)
            if (!NBinaryIO::ReadU16(is, value))
                return false;
    for (CStopwatch& age : m_Age)
        age.Reset();
    return true;
}

bool CScrAnlMonTable::WriteState(std::ostream& os) const
{
    if (!NBinaryIO::WriteU16(os, kVersion))
        return false;
    for (const auto* pArray : {&m_Current, &m_First, &m_Fill, &m_Fetch, &m_Got})
        for (WORD value : *pArray)
            if (!NBinaryIO::WriteU16(os, value))
                return false;
    return true;
}

// ---- log -------------------------------------------------------------------------------------------------

CScrAnlMonLog::CScrAnlMonLog(CScrAnlMonRun& run, CScrCommTransport* pChannel) : CScrDataNotify(pChannel), m_Run(run)
{
}

// The expected number is one less than the count, so 5 gives 4 and 0 wraps to 65535. While idle,
// received follows expected, so records that exist before the run are not waited for. A flush
// keeps its target fixed.
void CScrAnlMonLog::OnRecordCounts(WORD, WORD n)
{
    if (m_eMode == CScrAnlMonTable::MODE_FLUSHING)
        return;
    m_nExpected = WORD(n - 1);
    if (m_eMode == CScrAnlMonTable::MODE_IDLE)
        m_nReceived = WORD(n - 1);
}

void CScrAnlMonLog::OnRecordNumber(WORD nNumber)
{
    m_nReceived = nNumber;
    if (m_eMode == CScrAnlMonTable::MODE_FLUSHING && m_nReceived == m_nExpected)
        Complete();
    else
        m_Run.SaveRunFile();
}

// Completes at once when nothing is missing; otherwise OnRecordNumber completes it when the
// expected number arrives.
void CScrAnlMonLog::Flush()
{
    m_eMode = CScrAnlMonTable::MODE_FLUSHING;
    if (m_nExpected == m_nReceived)
        Complete();
}

void CScrAnlMonLog::Complete()
{
    m_Run.OnLogComplete();
    m_eMode = CScrAnlMonTable::MODE_IDLE;
    m_Run.CountDown();
}

bool CScrAnlMonLog::ReadState(std::istream& is)
{
    return ReadVersion(is) && NBinaryIO::ReadU16(is, m_nExpected) && NBinaryIO::ReadU16(is, m_nReceived);
}

bool CScrAnlMonLog::WriteState(std::ostream& os) const
{
    return NBinaryIO::WriteU16(os, kVersion) && NBinaryIO::WriteU16(os, m_nExpected) &&
           NBinaryIO::WriteU16(os, m_nReceived);
}

// ---- controller ------------------------------------------------------------------------------------------

CScrAnlMonCtrl::CScrAnlMonCtrl(CScrAnlMonRun& run, CScrCommTransport* pChannel)
    : CScrStateNotify(pChannel), m_Run(run)
{
    m_EndTimer.SetHandler(this);
}

CScrAnlMonCtrl::~CScrAnlMonCtrl()
{
    m_EndTimer.Cancel();
    Detach();
}

void CScrAnlMonCtrl::OnScriptState(int nState)
{
    m_Run.SetLastState(nState);
    // States 3 and 4 are stored crosswise, as entry states 4 and 3. Both also start the delay
    // after which OnTimeOut flushes.
    if (m_Run.GetEntryState() == 1 || m_Run.HasRunFile()) {
        if (nState == 3)
            m_Run.SetEntryState(4);
        else if (nState == 4)
            m_Run.SetEntryState(3);
    }
    if (nState == 3 || nState == 4)
        m_EndTimer.Start(kEndDelayMs);
}

void CScrAnlMonCtrl::OnPaused(bool bPaused) { m_Run.OnRunPaused(bPaused); }

void CScrAnlMonCtrl::OnPromptRequest(bool bRequested, BYTE nKind, WORD nValue)
{
    m_Run.CloseWaitPrompt();
    if (bRequested)
        m_Run.OpenWaitPrompt(nKind, nValue);
}

void CScrAnlMonCtrl::OnValueRequest(bool bRequested, WORD nChannel)
{
    m_Run.CloseValuePrompt();
    if (!bRequested)
        return;
    const WORD nStep = GetChannel() != nullptr ? GetChannel()->GetCurrentStep() : 0;
    m_Run.OpenValuePrompt(nStep, nChannel);
}

// With nothing left to collect, the log and the table count 3 down to 1 within their Flush calls,
// and the controller's own count ends the run. Counting last ensures that both flushes have begun
// before the script can be finished.
void CScrAnlMonCtrl::OnTimeOut()
{
    m_bRunning = false;
    m_Run.GetLog().Flush();
    m_Run.GetTable().Flush();
    m_Run.CountDown();
}

void CScrAnlMonCtrl::AnswerWait(bool bContinue)
{
    if (CScrCommTransport* pChannel = GetChannel())
        bContinue ? pChannel->Continue() : pChannel->AbortScript();
}

void CScrAnlMonCtrl::AnswerValue(bool bSend, float value)
{
    if (CScrCommTransport* pChannel = GetChannel())
        bSend ? pChannel->SendValue(value) : pChannel->AbortScript();
}

// ---- run -------------------------------------------------------------------------------------------------

CScrAnlMonRun::CScrAnlMonRun(CScrCommTransport* pChannel)
    : m_pChannel(pChannel),
      m_pCtrl(new CScrAnlMonCtrl(*this, pChannel)),
      m_pTable(new CScrAnlMonTable(*this, pChannel)),
      m_pLog(new CScrAnlMonLog(*this, pChannel))
{
    m_Timer.SetHandler(this);
    // Only the log listens from construction on, which lets it follow the record counts while
    // idle. Table and controller attach when a run starts or resumes.
    m_pLog->Attach();
}

CScrAnlMonRun::~CScrAnlMonRun()
{
    m_Timer.Cancel();
    delete m_pCtrl;
    delete m_pTable;
    delete m_pLog;
}

void CScrAnlMonRun::StartRun()
{
    SetEntryState(0);
    m_nPending = 3;
    m_pLog->SetMode(CScrAnlMonTable::MODE_RUNNING);
    OnLogStart();
    m_pTable->SetMode(CScrAnlMonTable::MODE_RUNNING);
    OnRunStart();
    OnRunLogStart();
    m_pTable->Attach();
    // Without a run file no script is sent and the controller stays detached, though log and table
    // are already in running mode.
    if (!HasRunFile())
        return;
    InsertConditionValues();
    const std::unique_ptr<CScrScriptBase> pScript =
        GetScriptInstrumentKind(GetScriptKind()).CreateCompiledScript(kScriptCapacity);
    CompileScript(*pScript);
    if (m_pChannel != nullptr)
        m_pChannel->SendScript(*pScript, GetStepCount());
    m_pCtrl->SetRunning(true);
    m_pCtrl->Attach();
}

// Joins a script the channel reports as active, without compiling or sending it again. The table's
// fetch positions are kept, so fetching goes on from where they stand.
bool CScrAnlMonRun::ResumeRun()
{
    if (m_pChannel == nullptr || m_pChannel->GetScriptState() == 0)
        return false;
    m_nPending = 3;
    m_pLog->SetMode(CScrAnlMonTable::MODE_RUNNING);
    OnLogStart();
    m_pTable->SetMode(CScrAnlMonTable::MODE_RUNNING);
    m_pTable->Attach();
    m_pCtrl->SetRunning(true);
    m_pCtrl->Attach();
    return true;
}

void CScrAnlMonRun::RebindChannel(CScrCommTransport* pChannel)
{
    if (pChannel == m_pChannel)
        return;
    m_pChannel = pChannel;
    m_pLog->Rebind(pChannel);
    m_pCtrl->Rebind(pChannel);
    m_pTable->Rebind(pChannel);
    // The old channel will never answer a fetch it was asked for.
    if (m_pTable->IsRequestOutstanding())
        m_pTable->OnRequestLost(1);
}

void CScrAnlMonRun::CountDown()
{
    // Ignores calls after zero, so the script is finished once per run.
    if (m_nPending == 0)
        return;
    if (--m_nPending != 0)
        return;
    if (m_pChannel != nullptr)
        m_pChannel->FinishScript();
    m_Timer.Start(kFinishPollMs);
}

void CScrAnlMonRun::OnTimeOut()
{
    // m_nLastState is updated by the controller, which must therefore stay attached until the
    // state reaches 0.
    if (m_nLastState != 0) {
        m_Timer.Start(kStatePollMs);
        return;
    }
    OnRunComplete();
}

void CScrAnlMonRun::OnRunPaused(bool bPaused)
{
    if (!HasRunFile() || GetEntryState() == 0)
        return;
    SetEntryState(bPaused ? 2 : 1);
}

bool CScrAnlMonRun::ReadRunState(std::istream& is)
{
    // Reads in the order WriteRunState writes: version, log, table. The first failure stops the
    // rest.
    return ReadVersion(is) && m_pLog->ReadState(is) && m_pTable->ReadState(is);
}

bool CScrAnlMonRun::WriteRunState(std::ostream& os) const
{
    return NBinaryIO::WriteU16(os, kVersion) && m_pLog->WriteState(os) && m_pTable->WriteState(os);
}
