#include "reports/mesopore/editors/MesoporeEditors.h"

// Each editor's file gives its report types their editors.
void InstallBJHEditors();
void InstallMPEditors();
void InstallHKEditors();

void InstallMesoporeEditors()
{
    InstallBJHEditors();
    InstallMPEditors();
    InstallHKEditors();
}
