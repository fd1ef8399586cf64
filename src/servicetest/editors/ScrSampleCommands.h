#pragma once
// The unit command that opens script samples for editing: the file chooser
// in the script folder with the kind's mask, several files allowed, and one
// editor frame per file that opens as a script sample; a file that does not
// is told and left alone.
#include <vector>

#include "core/FileSpec.h"
#include "platform/Types.h"

class CScrSample;

namespace NScrSampleCommands {

// Opens an editor frame for each file that opens as a script sample of the
// kind (for the degas unit the file's model attribute becomes "Degix");
// the number of frames opened.
int EditScriptSampleFiles(int nKind, const std::vector<CFileSpec>& files);
// The chooser of script samples of the kind in the script folder (the
// kind's mask, several files), titled by the string; false, with no files,
// when it is cancelled or nothing was chosen.
bool ChooseScriptSampleFiles(int nKind, UINT nTitleId, std::vector<CFileSpec>& files);
// The chooser (title 4420), then EditScriptSampleFiles with the chosen
// files; nothing when it is cancelled.
void EditScriptSamples(int nKind);

} // namespace NScrSampleCommands
