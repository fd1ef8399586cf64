#pragma once
// A script sample: the container file of one step-script test (".SVT" for
// the analyzer, ".SVT-Kex" for the networked degas unit) that a service
// test or a scheduled diagnostic runs on a unit, and that afterwards holds
// the data recorded during the run and the run's log.
//
// Five parts in this order: the test information, the conditions with the
// step script, the report options with the report items, the recorded data
// and the sample log. The report options print with the record sets of the
// conditions' script.
//
// Saving the sample's own file: a sample opened for a run (access kind 8)
// writes every part; one opened by a station (kind 5) only the recorded
// data and the log, so that what an editor changed meanwhile is kept.
//
// NewScriptSampleName never deletes a file: when the numbering is used up
// it tells the user and gives no name.
#include <cstdint>
#include <memory>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "sample/SampleBase.h"
#include "servicetest/ScrTestFileParts.h"

class CScrAnalysisCond;
class CScrCollectedData;
class CScrReportOpt;
class CScrSampleInfo;

class CScrSample : public CSampleBase, public CScrTestFileParts {
public:
    static constexpr WORD kAnalyzerCode = 1050;
    static constexpr WORD kDegasCode = 1620;
    static constexpr UINT IDS_IN_USE = 4400;
    static constexpr UINT IDS_OPEN_FAILED = 4401;

    // Opens or creates the sample of the file; report errors posts the
    // reason when it is not valid.
    CScrSample(int nKind, CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, bool bReportErrors);
    ~CScrSample() override;

    int GetInstrumentKind() const { return m_nKind; }
    // 1620 for the degas unit, 1050 for any other kind.
    WORD GetCode() const override { return CodeOfKind(m_nKind); }
    static WORD CodeOfKind(int nKind) { return nKind == 1 ? kDegasCode : kAnalyzerCode; }

    // Only for a sample that is not valid: 4400 with the file name when a
    // holder refused it, else 4401 with the file name and the error code.
    WORD ReportOpenError() override;
    WORD ReadParts(CSubsetFile* pFile) override;
    WORD WriteParts(CSubsetFile* pFile) override;
    // The recorded data and the log.
    WORD WriteStationParts(CSubsetFile* pFile) override;
    void SetDefaults() override;

    // Only while the sample holds no data (status 8): the information,
    // conditions and report options are loaded from the file.
    bool ReplaceParts(const CFileSpec& spec) override;
    bool SaveAs(const CFileSpec& spec) override { return SaveToFile(spec) != 0; }
    int GetLastFileError() const override { return GetFileError(); }
    // The information's, the conditions' and the report options' editors in
    // the frame; 1 only when all three opened.
    WORD Edit(CContainer* pContainer) override;
    // The sample's simple window in the frame (set by the editor library);
    // the three part editors while none is set.
    WORD SimpleEdit(CContainer* pContainer) override;
    using FSimpleEditor = WORD (*)(CScrSample& sample, CContainer* pContainer);
    // The class's row of the editor registry (core/EditorRegistry.h), one
    // per kind's data id.
    struct SEditorHooks {
        FSimpleEditor pSimpleEdit = nullptr;
    };

    // The reports of the list: the selection dialog of the report options,
    // the count marked for output, and the pages of the selected reports.
    bool ChooseReports() override;
    int CountSelectedReports() override;
    void RunReports(CReportModel& model) override;
    // The header and the parts' items of an export of the sample.
    CReportDataItemBase* AddExportItems(CReportTypeData* page, CReportModel* model, const CExportOpts* options,
                                        CReportDataItemBase* after) override;

    // The test's description: the value of the information's first prompt
    // (the test), which file lists show as the file's description.
    CStr GetDescription() const override;
    void SetDescription(const CStr& text) override;

    CSampleInformationBase* GetSampleInfo() override;
    const CSampleInformationBase* GetSampleInfo() const override;
    CScrSampleInfo* GetScrSampleInfo() const { return m_pInfo.get(); }
    CScrAnalysisCond* GetConditions() const { return m_pCond.get(); }
    CScrReportOpt* GetReportOptions() const { return m_pReportOpt.get(); }
    CScrCollectedData* GetCollectedData() const { return m_pCollected.get(); }
    bool HasAllParts() const;

    BYTE m_bPrintFlag = 0;

private:
    void CreateParts();

    int m_nKind;
    std::unique_ptr<CScrSampleInfo> m_pInfo;
    std::unique_ptr<CScrAnalysisCond> m_pCond;
    std::unique_ptr<CScrReportOpt> m_pReportOpt;
    std::unique_ptr<CScrCollectedData> m_pCollected;
};

// The factory of both kinds' sample codes (the script kind's install hook).
void RegisterScriptSampleFactory(int nKind);
// The script samples at start-up: every script kind installed opens its
// samples through the factory, and the script editors read the script of a
// test file.
void InstallScriptSamples();

// The next generated name of a script sample in the folder:
// "<prefix><first four characters of the unit><counter in five digits>.SVT".
// The counter moves past every name that exists and every name whose
// run results (NScrSampleReports::RunResultSpec) exist. False, with an empty
// spec and message 4722 naming the first name, when every number up to
// 59999 is taken; the counter then starts again at 0. No file is deleted.
bool NewScriptSampleName(const CFileSpec& folder, const CStr& prefix, CFileSpec& spec, WORD& nCounter,
                         const CStr& unitText);
// The same in the user-diagnostics script folder, with the sample's own
// information prefix.
bool NewScriptSampleName(const CScrSample& sample, CFileSpec& spec, WORD& nCounter, const CStr& unitText);
// The user-diagnostics script folder (the file subsystem's location
// "ScriptUserDiagDirectoryInfo", with its mask), where user and scheduled
// diagnostics make their new tests; empty without the file subsystem.
CFileSpec UserDiagnosticsFolder();
