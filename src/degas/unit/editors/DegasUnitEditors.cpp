#include "degas/unit/editors/DegasUnitEditors.h"

// Each file installs its own. The calibration's connect hook runs after the
// degas system's (InstallDegasSystems, installed before) and before the
// calibration commands', in this order.
void InstallDegixDialogs();
void InstallDegixStepEditors();
void InstallDegasWizards();
void InstallDegasCalibration();
void InstallDegasCalibrationCommands();
void InstallDegasUnitWindows();

void InstallDegasUnitEditors()
{
    InstallDegixDialogs();
    InstallDegixStepEditors();
    InstallDegasWizards();
    InstallDegasCalibration();
    InstallDegasCalibrationCommands();
    InstallDegasUnitWindows();
}
