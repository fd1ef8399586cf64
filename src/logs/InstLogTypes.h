#pragma once
// The values of the instrument event log: event descriptions, entries with
// their argument values, the query filter, and the process-wide registry of
// descriptions.
//
// An event description is keyed by (event number, version). The registry
// keeps the first description of each key, and maps each instrument message
// number to the key registered with it; it is filled at set-up and never
// emptied while the program runs. Every lookup that finds nothing answers the
// null description (every field 0, no arguments), one shared object.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/DateTime.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"

namespace NInstLog {

// One argument of a description.
struct SArgDesc {
    enum EKind : std::int32_t { kNone = 0, kNumber = 1, kText = 2 };

    SArgDesc() = default;
    SArgDesc(std::int32_t nKind, std::int32_t nArgId);
    // Takes the quantity's formatter.
    SArgDesc(std::int32_t nKind, std::int32_t nArgId, const TFormattedNumeric<double>& quantity);

    std::int32_t m_nKind = kNone;
    std::int32_t m_nArgId = 0;
    TFormatter<double>* m_pFormatter = nullptr;   // none for text arguments
};

// (event number, version), ordered by event number, then version.
using CEventKey = std::pair<std::int32_t, std::int32_t>;

// The description of one event kind.
struct SEventDesc {
    SEventDesc() = default;
    // Arguments of kind 0 are skipped, the others kept in order.
    SEventDesc(std::int32_t nInstMessage, std::int32_t nEvent, std::int32_t nVersion, std::int32_t nNameId,
               std::int32_t nNumberPrefix, std::int32_t nStorage, const SArgDesc& a1 = {},
               const SArgDesc& a2 = {}, const SArgDesc& a3 = {}, const SArgDesc& a4 = {},
               const SArgDesc& a5 = {}, const SArgDesc& a6 = {}, const SArgDesc& a7 = {},
               const SArgDesc& a8 = {});

    CEventKey GetKey() const { return {m_nEvent, m_nVersion}; }

    std::int32_t m_nInstMessage = 0;   // the instrument's number of the event
    std::int32_t m_nEvent = 0;         // the event's number in the log
    std::int32_t m_nVersion = 0;
    std::int32_t m_nNameId = 0;        // string id of the event's name
    std::int32_t m_nNumberPrefix = 0;  // 1: texts shown as "<event>-  <text>"
    std::int32_t m_nStorage = 0;       // 1 or 2: the database keeps no text
    std::vector<SArgDesc> m_Args;      // at most 8
};

using CEventDescPtr = std::shared_ptr<const SEventDesc>;

// The null description (one object, shared).
const CEventDescPtr& GetNullDesc();

// One argument value of an entry.
struct SEventArg {
    enum EKind : std::int32_t { kNumber = 0, kText = 1 };

    SEventArg();
    // A number with its argument's formatter (DGeneric0's when none).
    SEventArg(std::int32_t nArgId, double dValue, TFormatter<double>* pFormatter);
    // A text.
    SEventArg(std::int32_t nArgId, const CStr& strText);

    // A number's edit text in the user's display unit, or the text.
    CStr GetText() const;
    bool operator==(const SEventArg& other) const;

    std::int32_t m_nArgId = 0;
    std::int32_t m_nKind = kNumber;
    TFormattedNumeric<double> m_Number;
    CStr m_strText;
};

// One entry of the log.
struct SEventEntry {
    SEventEntry();   // the null entry: null description, time value 0
    SEventEntry(CEventDescPtr pDesc, const CStr& strText, const CDateTime& time);

    // The event number of the description.
    std::int32_t GetEvent() const { return m_pDesc->m_nEvent; }
    // Same description object, equal texts, arguments and times.
    bool operator==(const SEventEntry& other) const;

    CEventDescPtr m_pDesc;
    CStr m_strText;
    std::vector<SEventArg> m_Args;
    CDateTime m_Time;
};

// The null entry (iterators answer it at their end).
const SEventEntry& GetNullEntry();

// A query filter. A bound equal to the date-time of time value 0 (or a
// cleared record) is no bound; both bounds are inclusive.
struct SEventFilter {
    SEventFilter();

    // Whether a time lies within the bounds.
    bool IsWithinBounds(const CDateTime& time) const;
    // Whether an event number is selected: listed, or, with 7 listed (the
    // instrument messages of the file store), 2 or 5 and above.
    bool SelectsEvent(std::int32_t nEvent) const;
    // Whether each bound is set (differs from the date-time of time value 0).
    bool HasStart() const;
    bool HasEnd() const;

    static constexpr std::int32_t kInstrumentMessages = 7;

    CDateTime m_Start;
    CDateTime m_End;
    std::vector<std::int32_t> m_Selection;
    BYTE m_bNewestFirst = 0;
};

// The process-wide default filter: no bounds, empty selection, newest first.
const SEventFilter& GetDefaultFilter();

// ---- the registry ---------------------------------------------------------------
// Registers a copy of the description; a key present already changes nothing.
void RegisterEventDesc(const SEventDesc& desc);
// The description of exactly that key; for a negative version the highest
// version of the event number; the null description when there is none.
CEventDescPtr FindEventDesc(std::int32_t nEvent, std::int32_t nVersion);
// The key registered for an instrument message number, or (0, 0).
CEventKey FindEventKey(std::int32_t nInstMessage);
// Appends every registered description in key order.
void ListEventDescs(std::vector<CEventDescPtr>& list);

} // namespace NInstLog
