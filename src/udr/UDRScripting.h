#pragma once
// What user-defined report scripts run with: the module every script run
// loads (the program's script API) and the results of the built-in report
// types that the scripts' keywords name. The application installs them
// once at start-up.
void InstallUDRScripting();
