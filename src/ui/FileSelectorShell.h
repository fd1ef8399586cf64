#pragma once
// The chooser's side of the file dialog: the item filter (extension, status
// and instrument model from the attribute cache), the event handler that
// checks the chosen file before the dialog closes and keeps the column
// layout, and the attribute columns.
//
// Column layout, section "FileSelector" of the application profile:
// "ColumnCount" (at most 20 are read), "ColumnUID<i>" (the braced GUID of
// the column's property format) and "ColumnPID<i>" (its property id).
#include <string>
#include <vector>

#include "core/Str.h"
#include "platform/ui/FileDialog.h"

class CFileSelector;

// The application profile: our private-profile file in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config, "Halden/Halden.ini").
std::u16string GetApplicationProfilePath();
// Tests and tools put it elsewhere; empty restores the default.
void SetApplicationProfilePath(const std::u16string& path);

// The stored layout (at most 20 columns; a text that is no GUID gives the
// zero GUID); empty when none is stored.
std::vector<SPropertyKey> LoadColumnLayout();
// The default: name, file ID (not for kind 10), status (only with the
// status flag), date modified.
std::vector<SPropertyKey> DefaultColumnLayout(const CFileSelector& selector);
void SaveColumnLayout(const std::vector<SPropertyKey>& columns);

// The status (attribute 3) and model text (attribute 0) of a file as the
// attribute cache has them; a file the cache cannot answer is read from its
// container header. Status 255 and an empty model when neither can tell.
struct SFileFacts {
    int nStatus = 255;
    CStr strModel;
};
SFileFacts ReadFileFacts(const CStr& path);

class CZVFileFilter : public CFileItemFilter {
public:
    CZVFileFilter() = default;
    void SetStatusMask(LONG nMask) { m_nStatusMask = nMask; }
    void SetFileSelector(CFileSelector* pSelector) { m_pSelector = pSelector; }
    bool IncludeItem(const std::u16string& path, bool bFolder) override;

private:
    LONG m_nStatusMask = 0;
    CFileSelector* m_pSelector = nullptr;
};

class CDialogEventHandler : public CFileDialogEvents {
public:
    CDialogEventHandler() = default;
    void SetFileSelector(CFileSelector* pSelector) { m_pSelector = pSelector; }
    bool OnFileOk(CShellFileDialog& dialog) override;
    void OnFolderChange(CShellFileDialog& dialog) override;
    void OnTypeChange(CShellFileDialog& dialog) override;
    // The entries of the folder with an extension of the selected type;
    // stopping early ends at 501.
    int CountMatchingFiles(const CShellFileDialog& dialog, const CStr& folder, bool bStopEarly) const;

private:
    CFileSelector* m_pSelector = nullptr;
};

class CChooserColumnSource : public CFileColumnSource {
public:
    std::u16string GetAttributeText(const std::u16string& path, short nAttribute) override;

private:
    std::u16string m_strLastPath;
    SFileFacts m_LastFacts;
};
