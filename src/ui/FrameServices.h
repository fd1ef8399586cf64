#pragma once
// What the file frames (CContainer) ask of the application shell and of the
// sample code, which are built on top of the frames: the main frame's
// save-as, its list of open frames and its store of attributes of files not
// yet on disk; whether a part is a sample, whether it can be reported, its
// version note and the report run of a sample.
//
// The application installs its implementation at start-up; until then (and
// in tools and tests without a shell) the defaults answer: no save-as, no
// list of frames (no frame is found, none is made), no part is a sample, and a report run deletes the object.
//
// User-interface thread only.
#include <memory>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CContainer;
class CCoordSubset;
class CReportDest;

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

    // ---- samples ---------------------------------------------------------------
    virtual bool IsSample(const CCoordSubset& part) const;
    // The sample holds the data its reports need.
    virtual bool CanReport(CCoordSubset& sample);
    // Shown after " - " in the secured mode's version title; empty for none.
    virtual CStr GetVersionNote(CCoordSubset& sample);
    // The report run of a sample: it takes the object over and deletes it
    // when it ends, on every path.
    virtual void ReportSample(std::unique_ptr<CCoordSubset> pSample, const CReportDest& dest, bool bConfirm,
                              bool bExport);
};

// The installed services; the defaults when none is installed.
CFrameServices& GetFrameServices();
// Installs the services (not owned; null restores the defaults).
void SetFrameServices(CFrameServices* pServices);
