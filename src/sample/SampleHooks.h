#pragma once
// What the file commands and the file frames need of the sample objects:
// whether a part is a sample
// (or a method), whether it can be reported and how, its version note, the
// description and identifier texts of its information, the text a new
// sample starts with, whether it reported its own failure, the import of an
// older file; and the sample-name rules (the next new sample's file name,
// the default method's identifier sequence) and the report run of a sample.
//
// The application installs the implementation at start-up
// (CGasAdsSampleHooks); without it CSampleHooksStandIn answers: no part
// is a sample, nothing can be reported, parts have no description (one set
// is dropped), new sample names count up from "SMP-0001" in the folder
// given, no older file is imported, and a report run deletes its object.
//
// User-interface thread only.
#include <memory>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CCoordSubset;
class CReportDest;

class CSampleHooks {
public:
    virtual ~CSampleHooks();

    // ---- a sample object (a method is a sample too) -------------------------
    virtual bool IsSample(const CCoordSubset& part) const = 0;
    // The sample holds the data its reports need.
    virtual bool CanReport(CCoordSubset& sample) = 0;
    // The number of report kinds the sample has something for.
    virtual WORD GetReportKindCount(CCoordSubset& sample) = 0;
    // Shown after " - " in the secured mode's version title; empty for none.
    virtual CStr GetVersionNote(CCoordSubset& sample) = 0;
    // The description of any part (a sample's information text).
    virtual CStr GetDescription(CCoordSubset& part) = 0;
    virtual void SetDescription(CCoordSubset& part, const CStr& text) = 0;
    // Replaces every "$" of the sample's three identifier texts with the
    // text (the file's base name).
    virtual void SetSampleIdentifier(CCoordSubset& sample, const CStr& text) = 0;
    // The text a new sample starts with.
    virtual void InitNewSampleText(CCoordSubset& sample) = 0;
    // Whether an object that could not be attached told the user why itself
    // (its own result code is not a success).
    virtual bool ReportedOwnFailure(CCoordSubset& sample) = 0;
    // Imports an older file into the sample; remarks are appended to the
    // report text. True when the import succeeded.
    virtual bool ImportOlderFile(CCoordSubset& sample, CStr& report, const CFileSpec& source, LONG nOption) = 0;
    // The folder for new samples named by the sample's identifier settings
    // and the base name they give; false when they name none.
    virtual bool GetNewSampleName(CCoordSubset& sample, CStr& folder, CStr& baseName) = 0;

    // ---- names and the report run ------------------------------------------------
    // The next new sample's file: the folder and extension of the
    // specification with the next sample name.
    virtual CFileSpec MakeNewSampleFileSpec(const CFileSpec& spec) = 0;
    // The default method's next sample identifier; with advance the sequence
    // moves on (and is stored).
    virtual CStr GetNextSampleID(bool bAdvance) = 0;
    // The report run of a sample: it takes the object over and deletes it
    // when it ends, on every path.
    virtual void ReportSample(std::unique_ptr<CCoordSubset> pSample, const CReportDest& dest, bool bConfirm,
                              bool bExport) = 0;
};

// Answers until the sample objects come (see above).
class CSampleHooksStandIn : public CSampleHooks {
public:
    bool IsSample(const CCoordSubset& part) const override;
    bool CanReport(CCoordSubset& sample) override;
    WORD GetReportKindCount(CCoordSubset& sample) override;
    CStr GetVersionNote(CCoordSubset& sample) override;
    CStr GetDescription(CCoordSubset& part) override;
    void SetDescription(CCoordSubset& part, const CStr& text) override;
    void SetSampleIdentifier(CCoordSubset& sample, const CStr& text) override;
    void InitNewSampleText(CCoordSubset& sample) override;
    bool ReportedOwnFailure(CCoordSubset& sample) override;
    bool ImportOlderFile(CCoordSubset& sample, CStr& report, const CFileSpec& source, LONG nOption) override;
    bool GetNewSampleName(CCoordSubset& sample, CStr& folder, CStr& baseName) override;
    CFileSpec MakeNewSampleFileSpec(const CFileSpec& spec) override;
    CStr GetNextSampleID(bool bAdvance) override;
    void ReportSample(std::unique_ptr<CCoordSubset> pSample, const CReportDest& dest, bool bConfirm,
                      bool bExport) override;

private:
    LONG m_nNextId = 1;
};

// The installed hooks; the stand-in when none is installed.
CSampleHooks& GetSampleHooks();
// Installs the hooks (not owned; null restores the stand-in).
void SetSampleHooks(CSampleHooks* pHooks);
