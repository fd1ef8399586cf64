#pragma once
// Command 1178: the heat-of-adsorption report editor (dialog 11138).
//
// So far the command tells the user that the editor is not available in
// this version; the editor comes with the heat-of-adsorption reports.
class zMenu;

inline constexpr unsigned kHOAEditorCommand = 1178;

// Registers the command's handler on the menu (once per menu; a second call
// replaces the first registration). The handler answers 1.
void RegisterHOAEditorCommand(zMenu* pMenu);
