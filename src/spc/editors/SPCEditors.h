#pragma once
// The windows of statistical process control: the editor of the variable
// lists, the report options, sample chooser and variable combo of the SPC
// reports, and the output of the print jobs through the main window as it
// is when a job ends (with the error box for a missing folder and the
// chooser's sample folder). The application installs them once at
// start-up.
void InstallSPCEditors();
