#pragma once
// What the file frames, the file commands and the run windows ask about the
// records they hold, which only the sample records can answer: whether a
// part is a sample (a method is a sample too), whether and how it can be
// reported, its version note, the description and identifier texts of its
// information, the text a new sample starts with, whether it reported its
// own failure, the import of an older file, the sample-name rules (the next
// new sample's file name, the default method's identifier sequence) and the
// report of a sample file.
//
// The sample records answer it themselves (CGasAdsSampleFiles,
// sample/GasAdsSampleFiles.h), installed at start-up by InstallSampleFiles.
// Until then (and in tools and tests without samples) the defaults answer:
// no part is a sample and nothing can be reported, parts have no
// description (one set is dropped), no older file is imported, new sample
// names count up from "SMP-0001" in the folder given, and the report of a
// sample file posts that the file was not reported (string 4543).
//
// Callers that link sample/ call its ReportSampleFile (sample/SampleReports.h)
// directly.
//
// User-interface thread only.
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CCoordSubset;
class CReportDest;

class CSampleFiles {
public:
    virtual ~CSampleFiles();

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
    // Reports a sample file: a sample goes to its report run with the
    // destination and both options; for any other file string 4543 with its
    // name is posted.
    virtual void ReportSampleFile(const CFileSpec& spec, const CReportDest& dest, bool bConfirm, bool bExport);

private:
    LONG m_nNextId = 1;
};

// The installed answers; the defaults when none is installed.
CSampleFiles& GetSampleFiles();
// Installs the answers (not owned; null restores the defaults).
void SetSampleFiles(CSampleFiles* pFiles);
