#pragma once
// The windows of the instrument configuration: the analyzer's
// configuration dialog behind CInstConfigHalden::Configure and the controls
// every start-up channel places in its unit's configuration dialog. The
// application installs them once at start-up.
void InstallInstrumentEditors();
