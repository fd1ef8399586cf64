#pragma once
// What the storage layer asks of the window layer built on top of it: the
// frame that edits a part (CCoordSubset::ShowEditor). The file frames of
// ui/ answer it (CContainerFrames, ui/ContainerFrames.h), installed at
// start-up by InstallContainerFrames. Until then (and in tools and tests
// without windows) the default answers: no frame, and the part stays the
// caller's.
//
// User-interface thread only.

class CContainer;   // the frame that shows one open file
class CCoordSubset;

class CEditorFrames {
public:
    virtual ~CEditorFrames();

    // Makes the top-level frame that edits the part, with its window. The
    // frame owns the part once it exists; null, with the part still the
    // caller's, when it could not be made.
    virtual CContainer* CreateEditorFrame(CCoordSubset& part);
};

// The installed frames; the default when none is installed.
CEditorFrames& GetEditorFrames();
// Installs the frames (not owned; null restores the default).
void SetEditorFrames(CEditorFrames* pFrames);
