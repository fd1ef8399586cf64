#pragma once
// The instrument event log of a unit. Instrument code writes entries through
// the unit's CInstLog; the log hands each entry to its observers: the data
// store that keeps the entries (the unit's log file, CInstLogFile), the open
// log views, and in the secured mode (option key 9) the audit handler, which
// copies the entries their writer marked for the audit trail into the system
// log. Readers ask the log for an iterator over the stored entries, narrowed
// by a filter.
//
// Every log registers the six generic descriptions (events 0 Analysis,
// 1 Calibration, 2 Message, 3 Service, 4 Conductivity and 5; instrument
// message number = event number, version 1, name string 5300 + n).
//
// Everything runs on the user-interface thread; nothing is locked.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/DateTime.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "logs/InstLogTypes.h"
#include "logs/InstMessageText.h"

class CInstConfigBase;
class CWnd;
struct RECT;

namespace NInstLog {

class CInstLogBase;

// An observer of a log's entries.
class CObserver {
public:
    // Virtual operations in slot order.
    virtual ~CObserver();
    // An entry was written. Nothing here.
    virtual void OnEntry(const SEventEntry& entry);
    // An entry marked for the audit trail (secured mode only). Nothing here.
    virtual void OnAuditEntry(std::int32_t nEvent, const CStr& strText, const CDateTime& time);
};

// The cursor of a query.
class CIteratorImpl {
public:
    virtual ~CIteratorImpl();
    virtual void Next() = 0;
    virtual bool AtEnd() const = 0;
    virtual const SEventEntry& Current() const = 0;
};

// The handle a query returns. An empty handle is at its end at once and its
// current entry is the null entry.
class CIterator {
public:
    CIterator() = default;
    explicit CIterator(std::shared_ptr<CIteratorImpl> pImpl) : m_pImpl(std::move(pImpl)) {}

    void Next();
    bool AtEnd() const;
    const SEventEntry& Current() const;

private:
    std::shared_ptr<CIteratorImpl> m_pImpl;
};

// The data store of a log: an observer that writes every entry it is told.
class CData : public CObserver {
public:
    // Virtual operations in slot order.
    ~CData() override;
    // Calls Write.
    void OnEntry(const SEventEntry& entry) override;
    // Nothing: the store keeps every entry once.
    void OnAuditEntry(std::int32_t nEvent, const CStr& strText, const CDateTime& time) override;
    // Switches the store to another file; nothing here.
    virtual void Open(CFileSpec file);
    // An iterator over the stored entries that match the filter; a limit
    // above 0 keeps that many of the newest.
    virtual std::shared_ptr<CIteratorImpl> CreateIterator(int nLimit, const SEventFilter& filter) = 0;
    virtual void Write(const SEventEntry& entry) = 0;
};

// Makes the views of a log (the event-log viewer provides them).
class CViewFactory {
public:
    virtual ~CViewFactory();
    // A new view of the log in the parent window, or null.
    virtual CWnd* CreateView(const std::shared_ptr<CInstLogBase>& pLog, CWnd* pParent, const RECT& rect) = 0;
};

// The configuration of a log.
class CConfig {
public:
    // Virtual operations in slot order.
    virtual ~CConfig();
    virtual std::shared_ptr<CViewFactory> GetViewFactory(int nKind) const = 0;
    virtual std::shared_ptr<CData> GetData() const = 0;
    virtual CEventKey GetEventKey(std::int32_t nInstMessage) const = 0;
    virtual void ListDescs(std::vector<CEventDescPtr>& list) const = 0;
    virtual std::shared_ptr<CInstConfigBase> GetOwner() const = 0;
    virtual CEventDescPtr GetDesc(std::int32_t nEvent, std::int32_t nVersion) const = 0;
};

// What a log offers its writers and readers.
class CInstLogBase {
public:
    // Virtual operations in slot order.
    virtual ~CInstLogBase();
    // An entry expanded from the description's instrument message number
    // over the raw values; nothing when the description's key is (0, 0).
    virtual void LogRecord(const CEventDescPtr& pDesc, const CDateTime& time,
                           const std::vector<double>& values, bool bAudit) = 0;
    // An entry of the text under the newest description of the event number
    // (the null description when it has none).
    virtual void LogMessage(std::int32_t nEvent, const CDateTime& time, const CStr& strText, bool bAudit) = 0;
    // The stored entries; a limit of 0 is no limit.
    virtual CIterator Query(int nLimit, const SEventFilter& filter) = 0;
    virtual void ListDescs(std::vector<CEventDescPtr>& list) const = 0;
    // An observer added twice is held once; the log does not own them.
    virtual void AddObserver(CObserver* pObserver) = 0;
    virtual void RemoveObserver(CObserver* pObserver) = 0;
};

} // namespace NInstLog

// The configuration of a unit's log: the owner (the unit's configuration,
// also the expansion context of message texts), the data store and the view
// factories.
class CInstLogConfig : public NInstLog::CConfig {
public:
    // Registers the six generic descriptions and, when the viewer has
    // installed its factory maker, the view factory of kind 0.
    explicit CInstLogConfig(std::shared_ptr<CInstConfigBase> pOwner);
    ~CInstLogConfig() override;

    std::shared_ptr<NInstLog::CViewFactory> GetViewFactory(int nKind) const override;
    std::shared_ptr<NInstLog::CData> GetData() const override;
    NInstLog::CEventKey GetEventKey(std::int32_t nInstMessage) const override;
    void ListDescs(std::vector<NInstLog::CEventDescPtr>& list) const override;
    std::shared_ptr<CInstConfigBase> GetOwner() const override;
    NInstLog::CEventDescPtr GetDesc(std::int32_t nEvent, std::int32_t nVersion) const override;

    void SetData(std::shared_ptr<NInstLog::CData> pData);
    // A negative kind counts as 0; a later factory replaces an earlier one.
    void SetViewFactory(std::shared_ptr<NInstLog::CViewFactory> pFactory, int nKind);

    // The maker of the view factory of kind 0 (offering events 0, 1 and 2),
    // installed by the event-log viewer; none until then.
    using ViewFactoryMaker = std::shared_ptr<NInstLog::CViewFactory> (*)(const std::shared_ptr<CInstConfigBase>& pOwner);
    static void SetViewFactoryMaker(ViewFactoryMaker pMaker);

private:
    struct SState {
        std::shared_ptr<CInstConfigBase> pOwner;
        std::shared_ptr<NInstLog::CData> pData;
        std::map<int, std::shared_ptr<NInstLog::CViewFactory>> factories;
    };
    std::shared_ptr<SState> m_pState;
};

// A unit's event log.
class CInstLog : public NInstLog::CInstLogBase {
public:
    // Keeps the configuration, observes with its store and, under option
    // key 9, makes and keeps the audit handler. Attach the store first.
    explicit CInstLog(std::shared_ptr<NInstLog::CConfig> pConfig);
    ~CInstLog() override;
    CInstLog(const CInstLog&) = delete;
    CInstLog& operator=(const CInstLog&) = delete;

    void LogRecord(const NInstLog::CEventDescPtr& pDesc, const CDateTime& time,
                   const std::vector<double>& values, bool bAudit) override;
    void LogMessage(std::int32_t nEvent, const CDateTime& time, const CStr& strText, bool bAudit) override;
    NInstLog::CIterator Query(int nLimit, const NInstLog::SEventFilter& filter) override;
    void ListDescs(std::vector<NInstLog::CEventDescPtr>& list) const override;
    void AddObserver(NInstLog::CObserver* pObserver) override;
    void RemoveObserver(NInstLog::CObserver* pObserver) override;

    const std::shared_ptr<NInstLog::CConfig>& GetConfig() const { return m_pConfig; }
    // Whether the log keeps an audit handler.
    bool HasAuditHandler() const { return m_pAuditHandler != nullptr; }

private:
    // Every observer gets OnEntry; then, in the secured mode and with audit
    // set, every observer gets OnAuditEntry.
    void Notify(const NInstLog::SEventEntry& entry, bool bAudit);

    std::shared_ptr<NInstLog::CConfig> m_pConfig;
    std::unique_ptr<NInstLog::CObserver> m_pAuditHandler;
    std::set<NInstLog::CObserver*> m_Observers;
};

// A new log over the configuration.
std::shared_ptr<CInstLog> CreateInstLog(std::shared_ptr<NInstLog::CConfig> pConfig);
// The log of a unit over its log file: a configuration of the owner with the
// file store attached.
std::shared_ptr<CInstLog> CreateFileInstLog(std::shared_ptr<CInstConfigBase> pOwner);

// LogRecord under the event key registered for the instrument message
// number; nothing for an unregistered number.
void LogInstrumentMessage(CInstLog& log, std::int32_t nInstMessage, const CDateTime& time,
                          const std::vector<double>& values, bool bAudit);
void LogEvent(CInstLog& log, const NInstLog::CEventKey& key, const CDateTime& time,
              const std::vector<double>& values, bool bAudit);
// The text of an instrument message over the values; "<event>-  <text>"
// when its description asks for the number prefix.
CStr FormatInstrumentMessage(std::int32_t nInstMessage, int nCount, const float* pValues,
                             const std::shared_ptr<CInstConfigBase>& pOwner);
// Switches the log's store to another file (only a database store acts).
void OpenStoreFile(CInstLog& log, const CFileSpec& file);
// A view of the log from the factory of the kind, or null.
CWnd* InstLogDispatch(const std::shared_ptr<CInstLog>& pLog, CWnd* pParent, const RECT& rect, int nKind);

// The writers of the generic events.
void InstLogWriteAnalysis(NInstLog::CInstLogBase& log, const CDateTime& time, const CStr& strText, bool bAudit);
void InstLogWriteCalibration(NInstLog::CInstLogBase& log, const CDateTime& time, const CStr& strText, bool bAudit);
void InstLogWriteMessage(NInstLog::CInstLogBase& log, const CDateTime& time, const CStr& strText, bool bAudit);
void InstLogWriteConductivity(NInstLog::CInstLogBase& log, const CDateTime& time, const CStr& strText, bool bAudit);

// The event numbers of the generic events.
enum EGenericEvent : std::int32_t {
    INSTLOG_ANALYSIS = 0,
    INSTLOG_CALIBRATION = 1,
    INSTLOG_MESSAGE = 2,
    INSTLOG_SERVICE = 3,
    INSTLOG_CONDUCTIVITY = 4,
    INSTLOG_EVENT5 = 5,
};
// The name string of generic event n is 5300 + n.
inline constexpr std::int32_t kGenericEventNameBase = 5300;
