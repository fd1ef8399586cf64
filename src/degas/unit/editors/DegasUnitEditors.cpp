#include "degas/unit/editors/DegasUnitEditors.h"

#include <utility>

#include "degas/unit/InstrumentSystemKex.h"
#include "degas/unit/editors/DegasUnitWindows.h"

// The pieces of the other files: each installs the seams its file answers,
// or fills its members of the unit's hooks.
void InstallDegixDialogs();
void InstallDegixStepEditors();
void InstallDegasWizards();
void AddDegasCalibration(SDegasUnitHooks& hooks);
void AddDegasCalibrationCommands(SDegasUnitHooks& hooks);

void InstallDegasUnitEditors()
{
    InstallDegixDialogs();
    InstallDegixStepEditors();
    InstallDegasWizards();
    // The unit's hooks in one record, set once: the views of its windows,
    // the calibration object (its start after the unit's degas system) and
    // the calibration's commands after it.
    SDegasUnitHooks hooks;
    hooks.view = &DegasUnitView;
    AddDegasCalibration(hooks);
    AddDegasCalibrationCommands(hooks);
    SetDegasUnitHooks(std::move(hooks));
}
