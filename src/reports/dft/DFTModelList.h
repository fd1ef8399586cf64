#pragma once
// The DFT model list: the DFT models the program knows, read from the
// program's folder, kept program-wide and shown by command 1270.
//
// So far the list keeps its folder and the command tells the user that the
// list is not available in this version; the models and their dialog come
// with the DFT report types.
#include "core/Str.h"

class zMenu;

class CDFTModelList {
public:
    // The command that shows the list.
    static constexpr unsigned kShowCommand = 1270;

    explicit CDFTModelList(const CStr& programPath);
    const CStr& GetProgramPath() const { return m_strProgramPath; }

private:
    CStr m_strProgramPath;
};

// Creates the program's list on the program's path (once; a second call
// keeps the first list) and registers the handler of command 1270 on the
// menu, which answers 1.
void CreateDFTModelList(const CStr& programPath, zMenu* pMenu);
// The program's list, or null before CreateDFTModelList.
CDFTModelList* GetDFTModelList();
// Forgets the list and its handler (at the end of the program and between
// tests); the menu must still exist.
void DeleteDFTModelList(zMenu* pMenu);
