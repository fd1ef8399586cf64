/*
 * Connects two diagnostics records to their dialogs: each hook gets a function that builds the
 * dialog on the caller's record, runs it modally and returns its result.
 */
#include "diagnostics/editors/DiagnosticsEditors.h"

#include "diagnostics/ProblemDiagnosticData.h"
#include "diagnostics/ScrScheduleDiagnosticData.h"
#include "diagnostics/editors/ProblemDiagnosticDlg.h"
#include "diagnostics/editors/ScrSchedDiagDlg.h"

void InstallDiagnosticsEditors()
{
    SetProblemDiagnosticDialog([](CProblemDiagnosticData& data, CProblemReportUnit* pUnit) {
        CProblemDiagnosticDlg dialog(&data, pUnit);
        return dialog.RunModal();
    });
    SetScrScheduleDialog([](CScrScheduleDiagnosticData& data) {
        CScrSchedDiagDlg dialog(&data);
        return dialog.RunModal();
    });
}
