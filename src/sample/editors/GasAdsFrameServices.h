#pragma once
// The samples' part of what the file frames and the file commands ask
// (ui/FrameServices.h), answered by the gas-adsorption samples, methods and
// the default sample (CGasAdsSampleFiles), and the report of a sample file
// (ReportSampleFile, sample/SampleReports.h). The main frame's part keeps
// the defaults here; the application's services add it.
//
// User-interface thread only.
#include "sample/GasAdsSampleFiles.h"
#include "ui/FrameServices.h"

class CGasAdsFrameServices : public CFrameServices {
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
    void ReportSampleFile(const CFileSpec& spec, const CReportDest& dest, bool bConfirm, bool bExport) override;

private:
    CGasAdsSampleFiles m_files;
};
