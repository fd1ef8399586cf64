#pragma once
// CGasAdsSample: the gas-adsorption sample (data id 300, "*.SMP"). It
// creates, links and owns its parts, each a record of the sample file under
// its own data id, in this order:
//   1 sample information (301)   5 adsorptive (320, inside the conditions)
//   2 sample tube (1021)         6 collected data (303)
//   3 degas conditions (725)     7 report options (304)
//   4 analysis conditions (302)  8 sample log (705, held by the base)
// A part is created only while every part before it is valid. The sample's
// own record is a version byte (1) and nothing else.
//
// File attributes of a written sample: 0 the model text of data id 300,
// 1 "V01.00", 2 "Sample" ("Method" for a file with the method extension),
// 3 the status, 4 the description, 7 "Dirty", 8 the model of the family that
// created the file (kept from file to file), 9 the source name.
//
// Saving: a file with the method extension gets no collected data and no
// log, and status 8. A running analysis (status 2) written into another
// file by a holder not open in mode 4 or 5 is stored as 1 when points were
// collected and as 8 otherwise. The records and the attribute table of one
// save reach the file in one commit, so a save cut off at any moment leaves
// the file as it was or as it was meant to be.
//
// A failed read (a damaged record, or one of a newer program) is kept: the
// sample posts which part failed, opens read-only in its editors and never
// writes into its own file (CSampleBase).
//
// User-interface thread only.
#include <memory>
#include <vector>

#include "reports/framework/GAD.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ScriptSampleValues.h"
#include "sample/SampleBase.h"

class CCoordSubset;
class CDegasCond;
class CGasAdsAdsorptiveData;
class CGasAdsAnalysisCond;
class CGasAdsCollectedData;
class CGasAdsReportOpt;
class CGasAdsSmpInfo;
class CSampleTube;

// What the isotherm report type tells the sample before a read: whether
// its adsorbate-molecular-weight switch is on, and the value. The report
// framework installs the lookup (the report options' type 102).
class IIsothermMolWeightSource {
public:
    virtual ~IIsothermMolWeightSource();
    virtual bool UsesAdsorbateMolWeight() const = 0;
    virtual double GetAdsorbateMolWeight() const = 0;
};
using IsothermMolWeightLookup = const IIsothermMolWeightSource* (*)(CCoordSubset& reportOptions);
void SetIsothermMolWeightLookup(IsothermMolWeightLookup pLookup);

class CGasAdsSample : public CSampleBase, public IReportSample, public IScriptSampleValues {
public:
    static constexpr WORD kDataId = 300;
    static constexpr const char16_t* kFileMask = u"*.SMP";
    static constexpr const char16_t* kMethodExtension = u".MTH";
    // The gas an unchosen adsorptive takes from the adsorptive folder.
    static constexpr const char16_t* kDefaultGasFormula = u"N2";
    // Capability codes the sample consults.
    enum : LONG { CAP_COLLECTED_UPGRADES = 1032, CAP_PO_SELECTION_5 = 1063 };

    CGasAdsSample(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode);
    ~CGasAdsSample() override;

    // ---- part ---------------------------------------------------------------------------
    WORD GetCode() const override { return kDataId; }
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    WORD SaveToFile(const CFileSpec& fileSpec) override;
    WORD ReadParts(CSubsetFile* pFile) override;
    WORD WriteParts(CSubsetFile* pFile) override;
    void SetDefaults() override;
    // The part editors one after another, and the one-form editor; both
    // come with the editors' library (0 until it registers them).
    WORD Edit(CContainer* pContainer) override;
    WORD SimpleEdit(CContainer* pContainer) override;
    // The class's row of the editor registry (core/EditorRegistry.h).
    struct SEditorHooks {
        WORD (*pEdit)(CGasAdsSample& sample, CContainer* pContainer) = nullptr;
        WORD (*pSimpleEdit)(CGasAdsSample& sample, CContainer* pContainer) = nullptr;
    };

    // ---- sample -------------------------------------------------------------------------
    void SetStatus(WORD status) override;
    void OnStatusChanged(void* pWindow, WORD status) override;
    CStr GetDescription() const override;
    void SetDescription(const CStr& text) override;
    WORD GetSuffixIndex() const override;
    CStr GetSourceName() const override;
    CSampleInformationBase* GetSampleInfo() override;
    const CSampleInformationBase* GetSampleInfo() const override;
    CDateTime GetStartTime() const override;
    CDateTime GetEndTime() const override;
    CStr GetStartTimeText() const override;
    CStr GetEndTimeText() const override;
    WORD GetUnitNumber() const override;
    char GetInstrumentKindLetter() const override;
    CStr GetInstrumentName() const override;
    WORD GetHeaderOption() const override;
    void SetStartTime(__time64_t time) override;
    void SetEndTime(__time64_t time) override;
    void SetUnitNumber(WORD number) override;
    void SetInstrumentKind(BYTE code) override;
    void SetInstrumentName(const CStr& text) override;
    void SetHeaderOption() override;
    // Only at status 8 or 64 unless forced: the parameter parts and the
    // sample-ID control from the file; the sample type and auxiliary word
    // (and in the secured mode the suffix texts) stay.
    WORD ReplaceFromFile(const CFileSpec& spec, bool force) override;
    // Every part and the status from the file; the defaults when it fails.
    WORD CopyFromFile(const CFileSpec& spec) override;
    // The collected data's write into the file.
    WORD WriteCollectedData(CSubsetFile* pFile);

    // ---- parts (null when not created) ----------------------------------------------------------
    CGasAdsSmpInfo* GetGasAdsSmpInfo() { return m_pSmpInfo.get(); }
    const CGasAdsSmpInfo* GetGasAdsSmpInfo() const { return m_pSmpInfo.get(); }
    CSampleTube* GetSampleTube() { return m_pTube.get(); }
    CDegasCond* GetDegasCond() { return m_pDegas.get(); }
    CGasAdsAnalysisCond* GetAnalysisCond() { return m_pAnalysisCond.get(); }
    const CGasAdsAnalysisCond* GetAnalysisCond() const { return m_pAnalysisCond.get(); }
    CGasAdsAdsorptiveData* GetAdsorptiveData() { return m_pAdsorptive; }
    const CGasAdsAdsorptiveData* GetAdsorptiveData() const { return m_pAdsorptive; }
    CGasAdsReportOpt* GetReportOptions() override { return m_pReportOptions.get(); }
    const CGasAdsReportOpt* GetReportOptions() const { return m_pReportOptions.get(); }
    CGasAdsCollectedData* GetGasAdsCollectedData() { return m_pCollected.get(); }
    const CGasAdsCollectedData* GetGasAdsCollectedData() const { return m_pCollected.get(); }
    WORD GetSampleType() const;
    // Whether every part was created and is valid.
    bool HasAllParts() const;

    // ---- the sample as the report framework sees it ------------------------------------------
    CFileSpec GetSampleFileSpec() const override { return GetFileSpec(); }
    // The collected point table; null without collected data.
    CPressureTableBase* GetCollectedPoints() override;
    // The collected data's report preparation (with the report options'
    // corrections) into the data set: 0, or its failure code.
    WORD PrepareDataSet(GAD& dataSet) override;
    double GetAnalysisTemperature() const override;
    CStr GetPromptValue(int i) const override;
    const Table2D* GetPropertyTable() const override;

    // ---- what scripts of user-defined reports read (GasAdsSampleScriptValues.cpp) ------------
    // The sample information's description, mass and density, the
    // adsorptive's molecular weight and the collected data's free spaces;
    // 0 or empty for a part the sample lacks.
    CStr GetSampleDescription() const override;
    double GetSampleMass() const override;
    double GetSampleDensity() const override;
    double GetMolecularWeight() const override;
    double GetWarmFreeSpace() const override;
    double GetColdFreeSpace() const override;

    // ---- reports and printed items (GasAdsSampleReports.cpp) ---------------------------------------
    // While option key 16 is set: two entries, string 6678 and "Interactive
    // Reports"; otherwise the interactive editors of the report types in
    // list order.
    int GetInteractiveReportCount() override;
    CStr GetInteractiveReportTitle(int nEntry) override;
    // Needs the isotherm type (102) in the report list.
    int OpenInteractiveReport(CWnd* pParent, int nEntry) override;
    // Every interactive editor of the report types in list order, whatever
    // option key 16 says: the entries of the "Interactive Reports" form.
    int GetReportEditorCount() const;
    CStr GetReportEditorTitle(int nEntry) const;
    int OpenReportEditor(CWnd* pParent, int nEntry);
    bool HasIsothermType() const;
    // The file frame's extra editors are the interactive entries, opened in
    // the frame (through the sample's report services, which the sample
    // windows implement).
    int GetExtraEditorCount() override;
    CStr GetExtraEditorName(int index) override;
    CZVIEditor* OpenExtraEditor(CContainer* pContainer, int index) override;
    // The files a sample can be exported to (its related file types, which
    // Save As offers): "*.THK" opens the surface-area selector, "*.ALS"
    // writes a reference curve, each from the active sample (when the
    // active container shows one); always 1.
    WORD OpenRelatedFile(const CFileSpec& spec) override;
    // Registers the related file types once the sample is attached.
    WORD OnAttached() override;
    void RunReports(CReportModel& model) override;
    // Also at least one collected point and one collected row.
    bool IsReportable() override;
    bool ChooseReports() override;
    int CountSelectedReports() override;
    void ReportCollectedData(const CReportDest& dest) override;
    CReportDataItemBase* AddCollectedDataItems(CReportTypeData& page, CReportModel& model) override;
    void SetUpSummaryControls(ISummaryForm& form) override;
    CReportDataItemBase* AddParameterItems(CReportTypeData& page, CReportModel& model,
                                           CReportDataItemBase* pAfter) override;
    CReportDataItemBase* AddReportOptionItems(CReportTypeData& page, CReportModel& model,
                                              CReportOptionsBase* pOptions, WORD nRequest,
                                              CReportDataItemBase* pLink) override;
    // The sample's printed items as the export options ask: the parameter
    // parts with their captions, the collected data (status 1, 2 or 4 and a
    // collected-data flag), the sample log.
    CReportDataItemBase* AddExportItems(CReportTypeData* page, CReportModel* model, const CExportOpts* options,
                                        CReportDataItemBase* after) override;

    // Writes the reference curve of the collected points: per point the
    // relative pressure (9 significant digits), a tab and the quantity
    // divided by the quantity at relative pressure 0.4 (4 significant
    // digits), CR LF line ends. No collected data (message 9301), or no
    // positive finite quantity at 0.4 (9302), posts an error and writes
    // nothing. True when the file was written.
    bool ExportReferenceCurve(const CFileSpec& spec);

    // Whether the file's extension is the method extension (case ignored).
    static bool IsMethodFile(const CFileSpec& spec);

    // ---- older data (OlderDataImport.cpp) ----------------------------------------------------
    // Turns a data file of an older program into this sample: a "*.VQT"
    // file (extension in any case), or a file whose name begins with "SI",
    // "SM" or "SK" (in any case). The sample is reset first. 1 when the file
    // was imported, else 0; remarks and errors are appended to `errors`,
    // each line ended with CR LF. Nothing is written: the caller saves the
    // sample when the import succeeded.
    WORD ImportOlderData(CStr& errors, const CFileSpec& spec);
    WORD ImportVqtFile(CStr& errors, const CFileSpec& spec);
    WORD ImportSiFile(CStr& errors, const CFileSpec& spec);
    WORD ImportSmFile(CStr& errors, const CFileSpec& spec);
    WORD ImportSkFile(CStr& errors, const CFileSpec& spec);
    static constexpr UINT IDS_UNKNOWN_OLDER_FILE = 8263;
    // Where an "SI", "SM" or "SK" record keeps what the import reads itself.
    struct SOlderFormat;

protected:
    WORD GetCollectedRowCount() const override;
    WORD WriteStationParts(CSubsetFile* pFile) override;
    // The link of the collected data to the conditions (construction step
    // 3.3, also run by every read).
    void LinkCollectedData();
    // The whole sample's read without the reset of a failure.
    WORD ReadAllParts(CSubsetFile* pFile, WORD& failedCode, UINT& failedName);

private:
    // The steps the "SI", "SM" and "SK" imports share.
    WORD ImportOlderSampleFile(CStr& errors, const CFileSpec& spec, const SOlderFormat& format);
    void ImportOlderPoints(const std::vector<unsigned char>& record, const SOlderFormat& format, BYTE nKind);

    void CreateParts();
    void LinkParts();
    void RepairOlderFile();
    // The related file types of a sample: kind 10 "*.THK" and 9 "*.ALS".
    void RegisterImportTypes();

    std::unique_ptr<CGasAdsSmpInfo> m_pSmpInfo;
    std::unique_ptr<CSampleTube> m_pTube;
    std::unique_ptr<CDegasCond> m_pDegas;
    std::unique_ptr<CGasAdsAnalysisCond> m_pAnalysisCond;
    CGasAdsAdsorptiveData* m_pAdsorptive = nullptr;   // owned by the conditions
    std::unique_ptr<CGasAdsCollectedData> m_pCollected;
    std::unique_ptr<CGasAdsReportOpt> m_pReportOptions;
};

// Registers the creators of the sample file's objects with the object
// factory: 300 sample (3), 338 method (4), 1021 sample tube (1), 725 degas
// conditions (1), 320 adsorptive (1), 302 analysis conditions (2). A file
// that holds a method record opens as a method, else one that holds a
// sample record as a sample.
void RegisterSampleFactories();
