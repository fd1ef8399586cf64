#pragma once
// Running a heat-of-adsorption report from its set-up: the calculation, one
// error box with every sample that was skipped, the report model sent to
// the destination; and the state file that keeps the set-up.
#include <memory>
#include <string>

#include "core/Str.h"
#include "reports/hoa/HOAPrint.h"

class CReportDest;
class CWnd;

// The messages of the skipped samples, one a line; empty when none.
CStr HOASkippedSamplesText(const CHOAReport& report);

// Calculates the report of the set-up from the source's isotherms. The
// skipped samples are told in one error box owned by pOwner; when there
// is nothing to report its message (no isostere, or none that could be fitted
// because its samples share one temperature; fewer than two samples)
// follows, owned by pOwner too, and false is returned. Otherwise the model
// goes to the destination (its copies and kind taken from the set-up), a
// file under the name HOAReport (for a "*" of the destination's name), in
// the first sample's folder when the destination names none; true.
bool RunHOAReport(const CHOADefinition& def, CReportDest& dest, IHOASampleSource& source, CWnd* pOwner,
                  CWnd* pMainWnd);

// The state file of the program folder (its status/ folder in the secured
// mode): written through a temporary file; 0 or the errno of the failure.
int SaveHOAState(const CHOADefinition& def, const std::string& programFolder, bool bSecured);
// Reads the state file into the set-up (whose lists are emptied first when
// it exists): 0, ENOENT when there is none (the set-up stays), another
// errno, or the definition reader's message id.
int LoadHOAState(CHOADefinition& def, const std::string& programFolder, bool bSecured);
