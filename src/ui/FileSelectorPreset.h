#pragma once
// The file chooser's configuration by kind (SFileSelectorPreset), the
// program-wide table of analysis statuses the chooser filters by, and the
// table of conversion types of older files. Plain data: no window code.
//
// Callers copy a preset (GetFileSelectorPreset), adjust the copy and hand it
// to a CFileSelector, which keeps a pointer to it.
#include <array>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

// Indexes of SFileSelectorPreset::m_Flags.
enum EFileSelectorFlag : int {
    kAskReportDest = 0,      // report destination after the choice
    kNameField = 1,          // file-name edit field 1430
    kTextField = 2,          // text edit field 1456 and label 1458
    kStatusFilter = 3,       // status combo 1433 and the status column
    kFolderField = 4,        // folder field 1437 with its browse button
    kOptionCombo = 5,        // option combo 1449 and label 1455
    kDeveloperRadio = 6,     // radio group 1114 and 1115
    kCommentField = 7,       // comment edit field 1103
    kUnusedFlag = 8,
    kMultipleFiles = 9,      // several files may be chosen
    kMustExist = 10,         // the chosen file must exist
    kOverwritePrompt = 11,   // ask before overwriting a file
    kModelColumn = 12,       // model column of the form's list
    kAttribute9Column = 13,  // attribute-9 column of the form's list
    kFlagCount = 14
};

struct SFileSelectorPreset {
    LONG m_nKind = 0;
    LONG m_nTemplateId = 0;
    LONG m_nSecuredTemplateId = 0;  // used while option key 9 is set
    CStr m_strTitle;                // empty keeps the template's caption
    CStr m_strButtonText;           // label of the OK button
    CStr m_strOutputSpec;           // where the report destination starts
    CStr m_strFileMask;             // such as "*.SMP"
    std::array<BYTE, kFlagCount> m_Flags{};
    LONG m_nAcceptAnyModel = 0;     // nonzero: the shell dialog takes any model

    bool Flag(int index) const { return index >= 0 && index < kFlagCount && m_Flags[index] != 0; }
    void SetFlag(int index, bool on)
    {
        if (index >= 0 && index < kFlagCount)
            m_Flags[index] = on ? 1 : 0;
    }
};

// The preset of a kind (1 to 12, 14, 15); null for any other kind. The
// table is built on the first call and lives as long as the program.
SFileSelectorPreset* GetFileSelectorPreset(LONG nKind);

// One status the chooser offers: code 0 stands for all statuses, the others
// are single bits of a sample's analysis status (file attribute 3).
struct SFileStatusEntry {
    LONG m_nStringId = 0;
    LONG m_nCode = 0;
    CStr m_strText;   // the string's text, loaded when the entry is added
};

struct SFileStatusSource {
    LONG nStringId;
    LONG nCode;   // -1 ends an array
};

// Replaces the status table with the entries of the array up to the first
// code -1.
void SetStatusTable(const SFileStatusSource* pEntries);
// Loads the default statuses when the table is empty.
void LoadDefaultStatusTable();
const std::vector<SFileStatusEntry>& GetStatusTable();
// The text of the first entry with the code; empty when there is none.
CStr GetStatusText(LONG nCode);

// A kind of older file that the conversion kind (10) can convert.
struct SConversionType {
    LONG m_nDescriptionId = 0;
    LONG m_nMaskId = 0;
    LONG m_nCode = 0;
    CStr m_strDescription;
    CStr m_strMask;
};

// At most ten entries: the system dialog's list of types has room for ten.
constexpr std::size_t kMaxConversionTypes = 10;
// The program's conversion types; empty, as this build converts no older
// format.
const std::vector<SConversionType>& GetConversionTypes();
// Adds a type (texts loaded from its string ids); false when the table is
// full.
bool AddConversionType(LONG nDescriptionId, LONG nMaskId, LONG nCode);
