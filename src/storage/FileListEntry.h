#pragma once
// One file of a file list, as the file manager fills it from a folder's
// attribute cache: what the file chooser and the file-select fields show.
#include "core/Str.h"
#include "platform/Types.h"

struct SFileListEntry {
    CStr m_strFileName;      // file name with extension
    CStr m_strFolder;        // the folder (drive and directory) the file lies in
    CStr m_strDescription;   // attribute 4
    CStr m_strTypeName;      // attribute 0, the model identifier
    CStr m_strAttribute9;    // the text of attribute 9
    __time64_t m_tModified = 0;   // modification time, seconds since 1970
    short m_nStatus = 0;     // attribute 3 read as a decimal number
    BYTE m_bSelected = 0;    // the file chooser's mark: its row is selected
    CStr m_strStatusText;    // the file chooser's text of the status
};
