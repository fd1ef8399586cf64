#include "udr/UDRScripting.h"

// The module's file installs its own.
void InstallUDRScriptApiModule();

void InstallUDRScripting()
{
    InstallUDRScriptApiModule();
}
