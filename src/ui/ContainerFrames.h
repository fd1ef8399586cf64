#pragma once
// The file frames (CContainer) as the frames that edit a part: the window
// layer's answer to storage/EditorFrames.h, which CCoordSubset::ShowEditor
// asks. The start-up installs it with InstallContainerFrames.
//
// User-interface thread only.
#include "storage/EditorFrames.h"

class CContainerFrames : public CEditorFrames {
public:
    // A top-level file frame below the main window that owns the part once
    // its window exists; null (the part stays the caller's) when it could
    // not be made.
    CContainer* CreateEditorFrame(CCoordSubset& part) override;
};

// Installs the file frames as the editor frames of every part.
void InstallContainerFrames();
