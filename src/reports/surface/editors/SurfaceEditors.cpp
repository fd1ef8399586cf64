#include "reports/surface/editors/SurfaceEditors.h"

// Each editor's file gives its report type its editors.
void InstallTemkinFreundlichEditors();
void InstallBETLangmuirEditors();
void InstallAlphaSEditors();
void InstallTPlotEditors();
void InstallFPlotEditor();

void InstallSurfaceEditors()
{
    InstallTemkinFreundlichEditors();
    InstallBETLangmuirEditors();
    InstallAlphaSEditors();
    InstallTPlotEditors();
    InstallFPlotEditor();
}
