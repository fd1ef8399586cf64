#pragma once
// The file frame (CContainer) as the frame that edits a part on its own:
// what File > Open, the new-file commands and the editors that open a part
// of their own in a frame call.
//
// User-interface thread only.
class CContainer;
class CCoordSubset;

// Makes the top-level file frame below the main window that edits the part
// and owns it once its window exists. Null, with the part still the
// caller's, when the part has no frame of its own (HasEditorFrame: it may
// not be edited), when there is no main window the frame could open below,
// or when the frame could not be made.
CContainer* OpenEditorFrame(CCoordSubset& part);
