#pragma once
// The samples' answers to what the file commands and the file frames ask
// (ui/FrameServices.h, whose implementation, CGasAdsFrameServices in
// sample/editors, hands these on), for the gas-adsorption samples, methods
// and the default sample.
//
// User-interface thread only.
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CCoordSubset;

class CGasAdsSampleFiles {
public:
    bool IsSample(const CCoordSubset& part) const;
    // A valid sample that is reportable (its status accepted by the report
    // commands, collected points and rows), or one of entered data that has
    // no points yet.
    bool CanReport(CCoordSubset& sample);
    // The selected report types whose option key is on.
    WORD GetReportKindCount(CCoordSubset& sample);
    // The suffix text of the file's suffix index.
    CStr GetVersionNote(CCoordSubset& sample);
    // A sample's description (prompt value 1); any other part's name.
    CStr GetDescription(CCoordSubset& part);
    void SetDescription(CCoordSubset& part, const CStr& text);
    void SetSampleIdentifier(CCoordSubset& sample, const CStr& text);
    // The sample was made from the default sample.
    void InitNewSampleText(CCoordSubset& sample);
    bool ReportedOwnFailure(CCoordSubset& sample);
    // A sample's ImportOlderData (the conversion type chosen in the
    // chooser is not needed: the file's name tells its format).
    bool ImportOlderFile(CCoordSubset& sample, CStr& report, const CFileSpec& source, LONG nOption);
    // A method or the default sample: the folder and base name of its next
    // new sample.
    bool GetNewSampleName(CCoordSubset& sample, CStr& folder, CStr& baseName);
    // The default sample's proposal in the folder of the given path.
    CFileSpec MakeNewSampleFileSpec(const CFileSpec& spec);
    // The default sample's identifier; with advance its sequence moves on
    // and its sample-ID record is stored.
    CStr GetNextSampleID(bool bAdvance);
};
