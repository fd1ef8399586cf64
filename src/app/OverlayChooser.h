#pragma once
// The overlay chooser of the report options: the file chooser's ordered
// multi-file selection over the sample files of the samples' data location,
// at most 25 files, preset 12. The application registers it with the report
// options at start-up (SetOverlayFileChooser).
#include <vector>

#include "core/Str.h"

// False when the user cancels; else the chosen files in their order.
bool ChooseOverlaySampleFiles(const std::vector<CStr>& preselected, std::vector<CStr>& chosen);
