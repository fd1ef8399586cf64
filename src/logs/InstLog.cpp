/*
 * Turns instrument events into log entries and hands them to a set of observers. A CInstLog draws
 * its event descriptions and its store from a shared configuration; the store is itself one of the
 * observers, so writing a record and telling a listener take the same path. LogRecord and
 * LogMessage each build an entry and pass it to Notify, while Query goes directly to the store.
 * The store has to be in the configuration before the log is constructed, because only the
 * constructor subscribes it. The free functions at the end look up descriptions or fix the event
 * number, then call these operations.
 */
#include "logs/InstLog.h"

#include <algorithm>

#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/Seams.h"
#include "logs/CFR11LogHandler.h"
#include "logs/InstLogFile.h"

namespace NInstLog {

// ---- bases ------------------------------------------------------------------------

CObserver::~CObserver() = default;
void CObserver::OnEntry(const SEventEntry&) {}
void CObserver::OnAuditEntry(std::int32_t, const CStr&, const CDateTime&) {}

CIteratorImpl::~CIteratorImpl() = default;

void CIterator::Next()
{
    if (m_pImpl)
        m_pImpl->Next();
}

bool CIterator::AtEnd() const
{
    // An iterator without an implementation counts as at its end, so a loop over the result of a
    // query without a store does not run.
    return !m_pImpl || m_pImpl->AtEnd();
}

const SEventEntry& CIterator::Current() const
{
    return m_pImpl ? m_pImpl->Current() : GetNullEntry();
}

CData::~CData() = default;

void CData::OnEntry(const SEventEntry& entry)
{
    // Being told of an entry is what stores it; no caller here writes to the store directly.
    Write(entry);
}

// Empty because the store has already written the entry in the OnEntry pass; an audited entry is
// thus not stored twice.
void CData::OnAuditEntry(std::int32_t, const CStr&, const CDateTime&) {}
void CData::Open(CFileSpec) {}

CViewFactory::~CViewFactory() = default;
CConfig::~CConfig() = default;
CInstLogBase::~CInstLogBase() = default;

} // namespace NInstLog

using namespace NInstLog;

namespace {

CInstLogConfig::ViewFactoryMaker g_pViewFactoryMaker = nullptr;

void RegisterGenericDescs()
{
    // Both ends are included. These descriptions are what LogMessage finds for the plain-text
    // events such as INSTLOG_ANALYSIS.
    for (std::int32_t n = INSTLOG_ANALYSIS; n <= INSTLOG_EVENT5; ++n)
        RegisterEventDesc(SEventDesc(n, n, 1, kGenericEventNameBase + n, 0, 0));
}

} // namespace

// ---- CInstLogConfig --------------------------------------------------------------------

CInstLogConfig::CInstLogConfig(std::shared_ptr<CInstConfigBase> pOwner)
    : m_pState(std::make_shared<SState>())
{
    // Must come before the maker is called: the parameter is empty after the move, and the maker
    // takes the owner from the state.
    m_pState->pOwner = std::move(pOwner);
    RegisterGenericDescs();
    // Without a maker, or when it returns null, kind 0 stays unset and InstLogDispatch returns
    // null for it. A maker set later affects only configurations constructed after that.
    if (g_pViewFactoryMaker) {
        if (std::shared_ptr<CViewFactory> pFactory = g_pViewFactoryMaker(m_pState->pOwner))
            SetViewFactory(std::move(pFactory), 0);
    }
}

CInstLogConfig::~CInstLogConfig() = default;

void CInstLogConfig::SetViewFactoryMaker(ViewFactoryMaker pMaker)
{
    g_pViewFactoryMaker = pMaker;
}

const CSeam kInstLogViewsSeam("Event log views", "logs", [] { return g_pViewFactoryMaker != nullptr; });

std::shared_ptr<CViewFactory> CInstLogConfig::GetViewFactory(int nKind) const
{
    // Negative kinds count as kind 0, as in SetViewFactory, so -1 finds what was stored under 0.
    // An unknown positive kind gives null and does not fall back to 0.
    const auto it = m_pState->factories.find(std::max(nKind, 0));
    return it == m_pState->factories.end() ? nullptr : it->second;
}

std::shared_ptr<CData> CInstLogConfig::GetData() const
{
    return m_pState->pData;
}

CEventKey CInstLogConfig::GetEventKey(std::int32_t nInstMessage) const
{
    return FindEventKey(nInstMessage);
}

void CInstLogConfig::ListDescs(std::vector<CEventDescPtr>& list) const
{
    ListEventDescs(list);
}

std::shared_ptr<CInstConfigBase> CInstLogConfig::GetOwner() const
{
    return m_pState->pOwner;
}

CEventDescPtr CInstLogConfig::GetDesc(std::int32_t nEvent, std::int32_t nVersion) const
{
    return FindEventDesc(nEvent, nVersion);
}

void CInstLogConfig::SetData(std::shared_ptr<CData> pData)
{
    m_pState->pData = std::move(pData);
}

void CInstLogConfig::SetViewFactory(std::shared_ptr<CViewFactory> pFactory, int nKind)
{
    m_pState->factories[std::max(nKind, 0)] = std::move(pFactory);
}

// ---- CInstLog ------------------------------------------------------------------------------

CInstLog::CInstLog(std::shared_ptr<CConfig> pConfig)
    : m_pConfig(std::move(pConfig))
{
    if (m_pConfig) {
        // The set holds a plain pointer; the store lives on through m_pConfig. It must therefore
        // not be replaced in the configuration while this log exists.
        if (const std::shared_ptr<CData> pData = m_pConfig->GetData())
            m_Observers.insert(pData.get());
    }
    if (IsOptionKeyOn(kOptionKeySecuredMode)) {
        m_pAuditHandler = std::make_unique<CCFR11LogHandler>();
        m_Observers.insert(m_pAuditHandler.get());
    }
}

CInstLog::~CInstLog()
{
    // The plain pointers go first, before the handler and the configuration that own the objects
    // behind them.
    m_Observers.clear();
    m_pAuditHandler.reset();
    m_pConfig.reset();
}

void CInstLog::LogRecord(const CEventDescPtr& pDesc, const CDateTime& time, const std::vector<double>& values,
                         bool bAudit)
{
    // An event without a real description is dropped here, before any text is formatted or any
    // observer told.
    if (!pDesc || pDesc->GetKey() == CEventKey(0, 0))
        return;
    const CInstMessageText message(pDesc->m_nInstMessage, values, m_pConfig ? m_pConfig->GetOwner() : nullptr);
    SEventEntry entry(pDesc, message.GetText(), time);
    // The arguments come from the message, not from the values passed in, since the message may
    // hold texts as well as numbers.
    const CMessageArgList& recorded = message.GetValues();
    for (std::size_t k = 0; k < recorded.size(); ++k) {
        // Each recorded value takes the id and the formatter of the
        // description's argument at its position; a value beyond the
        // description's arguments gets id 0 and a plain number.
        const SArgDesc arg = k < pDesc->m_Args.size() ? pDesc->m_Args[k] : SArgDesc();
        // A text keeps its argument id but takes no formatter.
        if (recorded[k].IsNumber())
            entry.m_Args.emplace_back(arg.m_nArgId, recorded[k].GetNumber(), arg.m_pFormatter);
        else
            entry.m_Args.emplace_back(arg.m_nArgId, recorded[k].GetText());
    }
    Notify(entry, bAudit);
}

void CInstLog::LogMessage(std::int32_t nEvent, const CDateTime& time, const CStr& strText, bool bAudit)
{
    // Without a configuration the text still reaches the observers, under the null description;
    // LogRecord would drop such an entry.
    const CEventDescPtr pDesc = m_pConfig ? m_pConfig->GetDesc(nEvent, -1) : GetNullDesc();
    Notify(SEventEntry(pDesc, strText, time), bAudit);
}

CIterator CInstLog::Query(int nLimit, const SEventFilter& filter)
{
    const std::shared_ptr<CData> pData = m_pConfig ? m_pConfig->GetData() : nullptr;
    if (!pData)
        return CIterator();
    return CIterator(pData->CreateIterator(nLimit, filter));
}

void CInstLog::ListDescs(std::vector<CEventDescPtr>& list) const
{
    if (m_pConfig)
        m_pConfig->ListDescs(list);
}

void CInstLog::AddObserver(CObserver* pObserver)
{
    if (pObserver)
        m_Observers.insert(pObserver);
}

void CInstLog::RemoveObserver(CObserver* pObserver)
{
    m_Observers.erase(pObserver);
}

void CInstLog::Notify(const SEventEntry& entry, bool bAudit)
{
    // An observer may remove itself (or another) while it is told: each one
    // is told only while it is still in the set.
    const std::vector<CObserver*> observers(m_Observers.begin(), m_Observers.end());
    // The copy keeps the loop valid when the set changes. An observer added during the loop first
    // hears of the next entry.
    for (CObserver* pObserver : observers) {
        if (m_Observers.count(pObserver))
            pObserver->OnEntry(entry);
    }
    // The option key is tested for each entry, whereas the audit handler is created only if the
    // key was on at construction.
    if (!bAudit || !IsOptionKeyOn(kOptionKeySecuredMode))
        return;
    // A second pass, so that every remaining observer has had the entry before the first audit
    // call. The same copy serves, with membership tested again.
    for (CObserver* pObserver : observers) {
        if (m_Observers.count(pObserver))
            pObserver->OnAuditEntry(entry.GetEvent(), entry.m_strText, entry.m_Time);
    }
}

// ---- creation and free operations ------------------------------------------------------------

std::shared_ptr<CInstLog> CreateInstLog(std::shared_ptr<CConfig> pConfig)
{
    return std::make_shared<CInstLog>(std::move(pConfig));
}

std::shared_ptr<CInstLog> CreateFileInstLog(std::shared_ptr<CInstConfigBase> pOwner)
{
    auto pConfig = std::make_shared<CInstLogConfig>(std::move(pOwner));
    // Has to precede CreateInstLog, whose constructor subscribes the store it finds in the
    // configuration.
    pConfig->SetData(CreateInstLogFile(pConfig));
    return CreateInstLog(pConfig);
}

void LogEvent(CInstLog& log, const CEventKey& key, const CDateTime& time, const std::vector<double>& values,
              bool bAudit)
{
    if (!log.GetConfig())
        return;
    log.LogRecord(log.GetConfig()->GetDesc(key.first, key.second), time, values, bAudit);
}

void LogInstrumentMessage(CInstLog& log, std::int32_t nInstMessage, const CDateTime& time,
                          const std::vector<double>& values, bool bAudit)
{
    if (!log.GetConfig())
        return;
    // Two lookups: the instrument's message number gives the event key, and LogEvent turns the key
    // into a description. A message without a key, (0, 0), is not logged.
    const CEventKey key = log.GetConfig()->GetEventKey(nInstMessage);
    if (key != CEventKey(0, 0))
        LogEvent(log, key, time, values, bAudit);
}

CStr FormatInstrumentMessage(std::int32_t nInstMessage, int nCount, const float* pValues,
                             const std::shared_ptr<CInstConfigBase>& pOwner)
{
    const CInstMessageText message(nInstMessage, nCount, pValues, pOwner);
    const CEventKey key = FindEventKey(nInstMessage);
    const CEventDescPtr pDesc = FindEventDesc(key.first, key.second);
    // With a prefix flag of 1, event 12 and the text "Ready" give "12-  Ready"; otherwise the text
    // comes back alone. Nothing is logged.
    if (pDesc->m_nNumberPrefix == 1)
        return CStr(MakeFormat(u"%d-  %s") % pDesc->m_nEvent % message.GetText());
    return message.GetText();
}

void OpenStoreFile(CInstLog& log, const CFileSpec& file)
{
    if (!log.GetConfig())
        return;
    // A store that does not override Open ignores the file, as the base version is empty.
    if (const std::shared_ptr<CData> pData = log.GetConfig()->GetData())
        pData->Open(file);
}

CWnd* InstLogDispatch(const std::shared_ptr<CInstLog>& pLog, CWnd* pParent, const RECT& rect, int nKind)
{
    if (!pLog || !pLog->GetConfig())
        return nullptr;
    const std::shared_ptr<CViewFactory> pFactory = pLog->GetConfig()->GetViewFactory(nKind);
    return pFactory ? pFactory->CreateView(pLog, pParent, rect) : nullptr;
}

void InstLogWriteAnalysis(CInstLogBase& log, const CDateTime& time, const CStr& strText, bool bAudit)
{
    // The text is stored as given, with no arguments; the three functions below differ only in the
    // event number.
    log.LogMessage(INSTLOG_ANALYSIS, time, strText, bAudit);
}

void InstLogWriteCalibration(CInstLogBase& log, const CDateTime& time, const CStr& strText, bool bAudit)
{
    log.LogMessage(INSTLOG_CALIBRATION, time, strText, bAudit);
}

void InstLogWriteMessage(CInstLogBase& log, const CDateTime& time, const CStr& strText, bool bAudit)
{
    log.LogMessage(INSTLOG_MESSAGE, time, strText, bAudit);
}

void InstLogWriteConductivity(CInstLogBase& log, const CDateTime& time, const CStr& strText, bool bAudit)
{
    log.LogMessage(INSTLOG_CONDUCTIVITY, time, strText, bAudit);
}
