#pragma once
// The samples' answers to what the file commands, the file frames and the
// run windows ask about the records they hold (storage/SampleFiles.h), for
// the gas-adsorption samples, methods and the default sample. The start-up
// installs them with InstallSampleFiles.
//
// User-interface thread only.
#include "storage/SampleFiles.h"

class CGasAdsSampleFiles : public CSampleFiles {
public:
    bool IsSample(const CCoordSubset& part) const override;
    // A valid sample that is reportable (its status accepted by the report
    // commands, collected points and rows), or one of entered data that has
    // no points yet.
    bool CanReport(CCoordSubset& sample) override;
    // The selected report types whose option key is on.
    WORD GetReportKindCount(CCoordSubset& sample) override;
    // The suffix text of the file's suffix index.
    CStr GetVersionNote(CCoordSubset& sample) override;
    // A sample's description (prompt value 1); any other part's name.
    CStr GetDescription(CCoordSubset& part) override;
    void SetDescription(CCoordSubset& part, const CStr& text) override;
    void SetSampleIdentifier(CCoordSubset& sample, const CStr& text) override;
    // The sample was made from the default sample.
    void InitNewSampleText(CCoordSubset& sample) override;
    bool ReportedOwnFailure(CCoordSubset& sample) override;
    // A sample's ImportOlderData (the conversion type chosen in the
    // chooser is not needed: the file's name tells its format).
    bool ImportOlderFile(CCoordSubset& sample, CStr& report, const CFileSpec& source, LONG nOption) override;
    // A method or the default sample: the folder and base name of its next
    // new sample.
    bool GetNewSampleName(CCoordSubset& sample, CStr& folder, CStr& baseName) override;
    // The default sample's proposal in the folder of the given path.
    CFileSpec MakeNewSampleFileSpec(const CFileSpec& spec) override;
    // The default sample's identifier; with advance its sequence moves on
    // and its sample-ID record is stored.
    CStr GetNextSampleID(bool bAdvance) override;
    // ReportSampleFile of sample/SampleReports.h.
    void ReportSampleFile(const CFileSpec& spec, const CReportDest& dest, bool bConfirm, bool bExport) override;
};

// Installs the samples' answers as the sample files of the storage layer.
void InstallSampleFiles();
