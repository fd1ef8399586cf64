#pragma once
// What the file frames (CContainer), the file commands and the run windows
// ask of the main frame and of the sample objects, which are built on top of
// them: the main frame's save-as, its list of open frames and its store of
// attributes of files not yet on disk; whether a part is a sample (a method
// is a sample too), whether and how it can be reported, its version note,
// the description and identifier texts of its information, the text a new
// sample starts with, whether it reported its own failure, the import of an
// older file, the sample-name rules (the next new sample's file name, the
// default method's identifier sequence) and the report of a sample file.
//
// The sample windows answer the samples' part (CGasAdsFrameServices,
// sample/editors/GasAdsFrameServices.h) and the application adds the main
// frame's (CAppFrameServices), which it installs at start-up. Until then
// (and in tools and tests without a shell) the defaults answer: no save-as,
// no list of frames (no frame is found, none is made), no part is a sample
// and nothing can be reported, parts have no description (one set is
// dropped), no older file is imported, new sample names count up from
// "SMP-0001" in the folder given, and the report of a sample file posts that
// the file was not reported (string 4543).
//
// User-interface thread only.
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

    // ---- a sample object (a method is a sample too) -------------------------
    virtual bool IsSample(const CCoordSubset& part) const;
    // The sample holds the data its reports need.
    virtual bool CanReport(CCoordSubset& sample);
    // The number of report kinds the sample has something for.
    virtual WORD GetReportKindCount(CCoordSubset& sample);
    // Shown after " - " in the secured mode's version title; empty for none.
    virtual CStr GetVersionNote(CCoordSubset& sample);
    // The description of any part (a sample's information text).
    virtual CStr GetDescription(CCoordSubset& part);
    virtual void SetDescription(CCoordSubset& part, const CStr& text);
    // Replaces every "$" of the sample's three identifier texts with the
    // text (the file's base name).
    virtual void SetSampleIdentifier(CCoordSubset& sample, const CStr& text);
    // The text a new sample starts with.
    virtual void InitNewSampleText(CCoordSubset& sample);
    // Whether an object that could not be attached told the user why itself
    // (its own result code is not a success).
    virtual bool ReportedOwnFailure(CCoordSubset& sample);
    // Imports an older file into the sample; remarks are appended to the
    // report text. True when the import succeeded.
    virtual bool ImportOlderFile(CCoordSubset& sample, CStr& report, const CFileSpec& source, LONG nOption);
    // The folder for new samples named by the sample's identifier settings
    // and the base name they give; false when they name none.
    virtual bool GetNewSampleName(CCoordSubset& sample, CStr& folder, CStr& baseName);

    // ---- names and reports of sample files ----------------------------------
    // The next new sample's file: the folder and extension of the
    // specification with the next sample name.
    virtual CFileSpec MakeNewSampleFileSpec(const CFileSpec& spec);
    // The default method's next sample identifier; with advance the sequence
    // moves on (and is stored).
    virtual CStr GetNextSampleID(bool bAdvance);
    // Reports a sample file (ReportSampleFile of sample/SampleReports.h):
    // a sample goes to its report run with the destination and both
    // options; for any other file string 4543 with its name is posted.
    virtual void ReportSampleFile(const CFileSpec& spec, const CReportDest& dest, bool bConfirm, bool bExport);

private:
    LONG m_nNextId = 1;
};

// The installed services; the defaults when none is installed.
CFrameServices& GetFrameServices();
// Installs the services (not owned; null restores the defaults).
void SetFrameServices(CFrameServices* pServices);
