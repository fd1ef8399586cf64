#pragma once
// The calibration's fields on the unit configuration dialog: the edit
// fields of the gas inlet names (controls 111, 110 and 112) and the
// read-only texts of the calibration state. InstallCalibrationEditors
// hands them to the records at start-up.
void InstallCalibrationEditors();
