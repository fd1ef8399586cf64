#pragma once
// Manages the folders of a library file with the program's library manager
// (Add, Remove; missing folders marked).
#include "core/FileSpec.h"

class CWnd;

// 0 after the dialog closed; 1 when the file is no library.
int ManageShellLibrary(CWnd* pParent, const CFileSpec& library);
