#pragma once
// CRunListFrames: what a run's file list (CAnalysisSamplesData) asks of the
// file frames and the file chooser, which live in the window layer above the
// list. The list keeps a frame only as an opaque CContainer pointer and
// reaches it through these operations.
//
// The window layer installs its implementation at start-up; until then (and
// in tests without windows) the defaults answer: no frame shows any file, no
// editor opens, every close is allowed and the chooser is cancelled.
//
// CRunListFollower: the field group that follows the editors of a list's
// entries. The list tells it when it hands an entry's object back to a
// frame, so that the follower (and nobody else) stops listening to that
// frame.
//
// User-interface thread only.
#include <memory>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CContainer;
class CSampleBase;

// What the list asks the chooser for (the browse of an entry).
struct SRunListChoice {
    UINT nPreset = 3;            // the chooser preset
    UINT nCaptionId = 0;         // string id of the caption
    CStr strMask;                // "*.SMP"
    CFileSpec start;             // the proposed new file
    DWORD nAcceptedStatus = 0;   // the accepted-status mask
    bool bSeveral = false;       // several files may be chosen
    CStr strExtraText;           // shown by the chooser when not empty
};

class CRunListFrames {
public:
    virtual ~CRunListFrames();

    // The open top-level frame that shows the file, or null.
    virtual CContainer* FindOpenFrame(const CFileSpec& file);
    // The file of the frame's data object; empty when it has none.
    virtual CFileSpec GetFrameFile(CContainer* pFrame);
    // Whether the frame shows this very object.
    virtual bool ShowsObject(CContainer* pFrame, const CSampleBase* pObject);
    // The sample the frame shows, shared from now on with the caller: the
    // frame stops owning it. Null when the frame shows no sample.
    virtual std::shared_ptr<CSampleBase> ShareFrameObject(CContainer* pFrame);
    // The frame owns the object again (it was shared with a list).
    virtual void HandBack(CContainer* pFrame, std::shared_ptr<CSampleBase> pObject);
    // Opens an editor frame on the object without handing it over (the
    // caller keeps owning it); null when none opened.
    virtual CContainer* OpenEditor(CSampleBase& object);
    virtual void BringToFront(CContainer* pFrame);
    // Asks the frame to close at once; false when it refused.
    virtual bool CloseFrame(CContainer* pFrame);
    // Runs the file chooser; false when cancelled. The chosen files in order.
    virtual bool ChooseFiles(const SRunListChoice& choice, std::vector<CFileSpec>& chosen);
};

// The installed operations; the defaults when none is installed.
CRunListFrames& GetRunListFrames();
// Installs the operations (not owned; null restores the defaults).
void SetRunListFrames(CRunListFrames* pFrames);

class CRunListFollower {
public:
    virtual ~CRunListFollower();
    // The list handed the frame an entry's object (or stopped remembering
    // the frame): the follower removes the handlers it registered on it.
    virtual void StopFollowing(CContainer* pFrame) = 0;
};
