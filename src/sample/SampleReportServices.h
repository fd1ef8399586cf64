#pragma once
// What the report side of the sample objects asks of the windows built on
// top of it:
//  - the report output, which shows, prints or saves a report model at a
//    destination (the report windows);
//  - the surface-area selector, which writes a "*.THK" file from the active
//    sample;
//  - the data object that the main window's active container shows;
//  - form 12165 over a sample (the second interactive entry while option
//    key 16 is set) and an interactive entry opened in the file frame;
//  - the status bits the report commands accept.
//
// The sample windows implement it (CSampleWindowServices in
// sample/editors/SampleWindowServices.h); the application installs their
// implementation at start-up. Until then (and in tools and tests without
// windows) the defaults below answer: a model goes nowhere, no thickness
// file is written, there is no active object, no interactive form or entry
// opens, and statuses 1, 2 and 4 are reportable.
//
// User-interface thread only.
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CContainer;
class CCoordSubset;
class CGasAdsSample;
class CReportDest;
class CReportModel;
class CWnd;
class CZVIEditor;

class CSampleReportServices {
public:
    virtual ~CSampleReportServices();

    // Shows, prints or saves the model at the destination (the caller keeps
    // its model); the sample file names a file destination. False when
    // there is no report output.
    virtual bool OutputReportModel(void* pParent, CReportModel& model, const CReportDest& dest,
                                   const CFileSpec& sampleFile);
    // Runs the surface-area selector that writes the thickness curve to the
    // target; true when it was written.
    virtual bool ExportThicknessCurve(CWnd* pParent, const CFileSpec& target);
    // The object the main window's active container shows; null without one.
    virtual CCoordSubset* GetActiveObject();
    // Form 12165 over the sample; true when it was shown.
    virtual bool OpenInteractiveForm(CWnd* pParent, CGasAdsSample& sample);
    // Opens interactive entry n of the sample in the file frame and answers
    // the editor it put there; null when nothing opened.
    virtual CZVIEditor* OpenInteractiveEntry(CContainer* pFrame, CGasAdsSample& sample, int nEntry);
    // The status bits the report commands accept (the union of their masks).
    virtual WORD GetReportableStatusMask() const;
};

// The installed services; the defaults when none is installed.
CSampleReportServices& GetSampleReportServices();
// Installs the services (not owned; null restores the defaults).
void SetSampleReportServices(CSampleReportServices* pServices);
