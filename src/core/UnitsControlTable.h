#pragma once
// The process-wide table in which every quantity type registers its unit
// table, settings key and flags. A CUnitsType handle keeps the index of its
// entry. The table exists from the first registration until the last handle
// is destroyed; it is never written to a file.
#include "core/DynamicTable.h"
#include "core/Str.h"
#include "core/UnitsType.h"
#include "platform/Types.h"

struct SUnitsControlEntry {
    short nTypeId = 100;
    CStr strKey;              // settings key; empty when the type is not stored
    WORD bInLabel = 1;        // the unit text takes part in compound labels
    WORD bFixed = 0;          // one unit the user never chooses
    const SUnitEntry* pUnits = g_InvalidUnitsTable;   // not owned
};

// The default row (every lookup by an index out of range finds it) is the
// invalid type: id 100, the invalid type's table, no key, in label, not fixed.
class CUnitsControlTable : public TDynamicTable<SUnitsControlEntry, 0> {
public:
    // The one table, or nullptr when no type is registered.
    static CUnitsControlTable* Get();
};
