#include "instrument/editors/InstrumentEditors.h"

// The dialogs' files install their own.
void InstallHaldenConfigDialog();
namespace NStartupDlgs {
void InstallStartupConfigControls();
} // namespace NStartupDlgs

void InstallInstrumentEditors()
{
    InstallHaldenConfigDialog();
    NStartupDlgs::InstallStartupConfigControls();
}
