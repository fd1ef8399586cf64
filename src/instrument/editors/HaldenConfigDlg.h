#pragma once
// The configuration dialog of an analyzer unit (template 14006): its title
// names the unit, four texts show the serial number, what the unit reported
// at its start-up (identity and firmware) and the program name, and the
// handles registered with the configuration add their own fields. OK tells
// the handles that the dialog was accepted, Cancel that it was cancelled.
class CInstConfigHalden;
class CWnd;

// Runs the dialog modally under the parent (the main window when none).
// True when it was accepted.
bool RunHaldenConfigDialog(CInstConfigHalden& config, CWnd* pParent = nullptr);
