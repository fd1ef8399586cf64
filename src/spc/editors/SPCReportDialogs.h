#pragma once
// The process-control report dialogs as the program reaches them: the
// option dialog of a report by its kind (the report commands run it) and
// the sample chooser of a report's sample list.
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

class CSPCReport;
class CWnd;

// The control-chart or regression option dialog on the report; true for OK.
bool EditSPCReportOptions(CWnd* pParent, CSPCReport& report);

// The sample chooser (the ordered file-list chooser of kind 11 over the
// sample folder, its "use all" box 1445 on `allSamples`); true for OK with
// the chosen paths in their order. Cancel leaves both as they were.
bool ChooseSPCSamples(const CStr& title, std::vector<CStr>& paths, WORD& allSamples);
