#pragma once
// What user-defined report scripts run with: the module every script run
// loads (the program's script API). The application installs it once at
// start-up.
void InstallUDRScripting();
