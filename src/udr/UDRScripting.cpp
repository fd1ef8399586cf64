#include "udr/UDRScripting.h"

// The module's and the results' files install their own.
void InstallUDRScriptApiModule();
void InstallGasAdsScriptResults();

void InstallUDRScripting()
{
    InstallUDRScriptApiModule();
    InstallGasAdsScriptResults();
}
