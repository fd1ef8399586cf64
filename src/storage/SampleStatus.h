#pragma once
// The analysis states of a sample, one bit at a time, as sample files store
// them in file attribute 3 (in decimal). The sample sets them; the file
// chooser shows them in its status column and filters by them. Both take
// the numbers and the texts from this one table.
#include <span>

#include "platform/Types.h"

namespace NSampleStatus {

enum : WORD {
    STATUS_COMPLETE = 1,    // the analysis ended with points
    STATUS_RUNNING = 2,     // an analysis runs on the sample
    STATUS_ENTERED = 4,     // entered (not measured) data
    STATUS_NO_DATA = 8,     // no analysis data yet; also every method
    STATUS_PREPARED = 16,   // prepared on a station (offered by the chooser's own default table only)
    STATUS_DEGASSING = 32,  // degas running
    STATUS_DEGASSED = 64,   // degassed, not yet analysed
};

// One state with the string id of its text; code 0 stands for all states
// in the chooser's status filter.
struct SRow {
    WORD nCode;
    UINT nStringId;
};

// Every state (and the "all" row first) in the order the chooser offers
// them.
std::span<const SRow> GetRows();
// The string id of the state's text; 0 for a code that is no state.
UINT StringIdOf(WORD nCode);

} // namespace NSampleStatus
