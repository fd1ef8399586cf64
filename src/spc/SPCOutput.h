#pragma once
// Where a finished process-control report goes and what it is called.
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CSPCSampleList;

inline constexpr UINT kSPCPrintTitleId = 4656;
inline constexpr UINT kSPCNoFolderErrorId = 5025;

// "SPC Report - " and the report's title on the screen (destination kind
// 0); string 4656 for the printer and files.
CStr GetSPCModelTitle(WORD destKind, const CStr& reportTitle);

// The file spec the output is named after: the first chosen file (in
// the order chosen) with the base name "SPCReport". False when its folder
// does not exist (also for an empty list): then nothing is output and
// `folderText` names the folder for message 5025.
bool GetSPCOutputSpec(const CSPCSampleList& list, CFileSpec& spec, CStr& folderText);
