#pragma once
// The windows of the degas unit: the chain's Add and Remove dialogs and a
// unit's configuration dialog, the editors of its script steps, the degas,
// quick-start, evacuate and backfill windows of every degas system, the
// unit's calibration (its zero and servo windows, the calibration file
// commands) and the views of every unit window kind. The application
// installs them once, with the main window; each unit that connects from
// then on gets them.
void InstallDegasUnitEditors();
