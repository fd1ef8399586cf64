#pragma once
// What the file frames (CContainer), the file commands and the run windows
// ask of the main frame, which is built on top of them: its save-as, its
// list of open frames and its store of attributes of files not yet on disk.
// What they ask about the sample records is the records' own
// (storage/SampleFiles.h).
//
// The application answers it (CAppFrameServices, app/AppServices.h), which
// it installs at start-up. Until then (and in tools and tests without a
// shell) the defaults answer: no save-as, no list of frames (no frame is
// found, none is made).
//
// User-interface thread only.
#include "core/FileSpec.h"
#include "platform/Types.h"

class CContainer;

class CFrameServices {
public:
    virtual ~CFrameServices();

    // ---- the main frame -----------------------------------------------------
    // Writes the frame's object under a name the user chooses; true when a
    // file was written. With reopen the saved file opens in a new frame in
    // place of this one.
    virtual bool SaveContainerAs(CContainer& container, bool bReopen);
    // Drops the path from the store of attributes of files not yet on disk.
    virtual void ForgetPendingAttributes(const CFileSpec& path);
    // The list of open file frames (top-level frames only).
    virtual void AddOpenFrame(CContainer* pContainer);
    virtual void RemoveOpenFrame(CContainer* pContainer);
    // Redraws the main window after a frame closed.
    virtual void RedrawMainWindow();
    // The open top-level frame whose object lives in the file, or null.
    virtual CContainer* FindOpenFrame(const CFileSpec& path);
    // A new file of the data code, named as the next new sample, opened in
    // a frame that owns it; null when none was made (the reason posted).
    virtual CContainer* NewFileFrame(WORD nDataCode);
};

// The installed services; the defaults when none is installed.
CFrameServices& GetFrameServices();
// Installs the services (not owned; null restores the defaults).
void SetFrameServices(CFrameServices* pServices);
