/*
 * Passes the script API module's source text to SetScriptApiSource.
 */
#include "udr/ScriptApiModule.h"

#include "python/UDRScript.h"

void InstallUDRScriptApiModule()
{
    SetScriptApiSource(UDRScriptApiModuleSource());
}
