#pragma once
// CGasAdsAdsorptiveData: the properties of one adsorptive (the analysis
// gas): name and formula, dosing mode and manifold pressure, the constants
// of the gas-amount formulas (non-ideality factor, density conversion
// factor, hard-sphere diameter, cross-sectional area), molecular weight,
// mass-flow constant, the saturation-pressure table, the fluid-property
// model with its use flag, the gas list and percentages of a mixture, and
// the vapor settings.
//
// The record is a file of its own ("*.ADP", data id 320, kind "AdsProp") or
// a part of another record under the owner's code. It is always written in
// version 13 and read in every version from 1 to 13.
//
// Record, version 13 (after the version byte; little-endian):
//   name, formula (CStr records); i16 dosing mode; manifold pressure
//   (double); i16 saturation lock; non-ideality factor, density conversion
//   factor, hard-sphere diameter, cross-sectional area, molecular weight,
//   mass-flow constant (doubles); the saturation-pressure table (its record);
//   property-file path (CStr record); i16 compressibility correction; the gas
//   list (its record); mixture percentages (i32 count, doubles); the
//   compressibility data (its record); i16 dosing option 1, i16 dosing
//   option 2, i16 vapor option; vapor temperature (double).
//
// Older versions: name and formula are narrow fixed fields before version 8
// (name 40 bytes before version 2, else 41; formula 4 bytes, 6 in version 7,
// probed in version 6); the dosing mode is a flag before version 3 and its
// value 2 came in with version 10; the saturation lock from version 4;
// molecular weight from 11, mass-flow constant from 13; property file from
// 5; compressibility correction from 6; gas list and percentages from 7;
// compressibility data inside the record from 9 (versions 5 to 8 keep it in
// older parts of the file, versions below 5 have none); option flags and
// vapor temperature in version 10 and from 12.
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "core/Str.h"
#include "gas/AdsorptiveValues.h"
#include "gas/CompressibilityDataContainer.h"
#include "gas/MassSpecList.h"
#include "gas/PSatTable.h"
#include "numerics/DoubleArray.h"
#include "platform/Types.h"
#include "storage/CoordSubset.h"

class CExportOpts;
class CFileManager;
class CReportDataItemBase;
class CReportModel;
class CReportTypeData;
class CSubEditor;
class CZVBaseView;

class CGasAdsAdsorptiveData : public CCoordSubset {
public:
    enum EDosingMode : short {
        DOSING_FIRST = 0,     // the program's default
        DOSING_SECOND = 1,
        DOSING_MIXTURE = 2,   // gas list with percentages
        DOSING_VAPOR = 3,
        DOSING_GAS_LIST = 4,  // needs a non-empty gas list
    };
    enum ECompressibilityCorrection : short {
        CORRECTION_BY_MODEL = 0,
        CORRECTION_BY_FACTOR = 1,
    };

    // Capability codes the record consults.
    enum : LONG {
        CAP_MANIFOLD_STATE_MASK = 1029,
        CAP_EDITOR_TEMPLATE = 1030,
        CAP_MANIFOLD_LIMIT = 1034,
        CAP_MANIFOLD_1050 = 1037,
        CAP_REPORT_DIAMETER = 1041,
        CAP_MIXTURE_SIX = 1044,
        CAP_DOSING_SECOND = 1045,
        CAP_DOSING_MIXTURE = 1046,
        CAP_DOSING_VAPOR = 1047,
        CAP_VAPOR_OPTION = 1048,
        CAP_PROPERTY_FILE = 1050,
        CAP_MIXTURE_COUNT_TEXT = 1055,
        CAP_CORRECTION = 1056,
        CAP_MODEL_DENSITY = 1057,
        CAP_REPORT_MASS_FLOW = 1061,
        CAP_USE_FLAG = 1062,
    };

    static constexpr WORD kDataId = 320;
    static constexpr BYTE kVersion = 13;
    // The code of the older compressibility part in adsorptive files.
    static constexpr WORD kLegacyCompressibilityCode = 1090;
    static constexpr const char16_t* kNoSelection = u"* No Selection *";
    static constexpr const char16_t* kKindText = u"AdsProp";
    static constexpr short kFormulaAttribute = 6;
    static constexpr DWORD kMixtureCount = 5;
    // The most mixture percentages a stored record may hold.
    static constexpr DWORD kMaxStoredPercentages = 10000000;
    // Offsets of the three single-precision values of an older analysis
    // record.
    static constexpr std::size_t kLegacyCrossSectionOffset = 8336;
    static constexpr std::size_t kLegacyDensityOffset = 8340;
    static constexpr std::size_t kLegacyNonIdealityOffset = 8344;

    // A record on its own file, opened through the manager with the mode:
    // defaults, attached (read when the file holds it), then the default
    // adsorptive of the formula when the name is still "* No Selection *".
    CGasAdsAdsorptiveData(CFileManager* pManager, const CFileSpec& fileSpec, LONG mode, WORD dataId,
                          const CStr& defaultFormula);
    // A record nested in the parent's record under `code`.
    CGasAdsAdsorptiveData(CCoordSubset* pParent, WORD code, const CStr& defaultFormula);
    // Copies the part identity and every field; the working list is empty.
    CGasAdsAdsorptiveData(const CGasAdsAdsorptiveData& other);
    ~CGasAdsAdsorptiveData() override;

    // The creator of the factory for data id 320: a record on the file with
    // the default formula "N2", through the program's file manager.
    static std::unique_ptr<CCoordSubset> Create(const CFileSpec& fileSpec, LONG mode);

    // ---- the part -------------------------------------------------------------------
    WORD GetCode() const override { return m_nDataId; }
    // A data request with code 12 about this record is answered with the
    // formula (a CStr record); everything else goes to the base.
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    // The record; then, by the version read, the older compressibility part
    // (versions 5 to 8) or its defaults (below 5).
    WORD ReadParts(CSubsetFile* pFile) override;
    // The record; a root record also writes its file attributes (0 the
    // model text, 1 "V01.00", 2 "AdsProp", 4 the name, 6 the formula).
    WORD WriteParts(CSubsetFile* pFile) override;
    // Reads the older compressibility part that the record read at
    // attachment asks for.
    WORD OnAttached() override;
    // The full editor on the template of GetEditorTemplateId in the frame;
    // 0 when the template does not exist or no editor library registered
    // itself.
    WORD Edit(CContainer* pContainer) override;

    // ---- editors ----------------------------------------------------------------------
    // The record's editors live in a library above this one, which gives
    // the class's row of the editor registry (core/EditorRegistry.h) at
    // start-up.
    struct SEditorHooks {
        WORD (*pEdit)(CGasAdsAdsorptiveData& record, CContainer* pContainer) = nullptr;
        CSubEditor* (*pCreateNovice)(CGasAdsAdsorptiveData& record, CZVBaseView* pView, UINT nControlId) = nullptr;
    };
    // The novice sub-editor (one combo of adsorptive files) on the view's
    // control; null without a registered editor library.
    CSubEditor* CreateNoviceSubEditor(CZVBaseView* pView, UINT nControlId);

    // ---- data container -------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // ---- values ----------------------------------------------------------------------
    // Copies every stored field; data id, part identity and working list
    // stay.
    void Assign(const CGasAdsAdsorptiveData& other);

    // Whether the capability is in force for the record's file.
    bool HasCapability(LONG code) const;

    const CStr& GetFormula() const { return m_strFormula; }
    void SetFormula(const CStr& formula) { m_strFormula = formula; }
    // The stored words and constants, for the editors' fields.
    short& DosingModeRef() { return m_nDosingMode; }
    short& SaturationLockRef() { return m_nSaturationLock; }
    short& CompressibilityCorrectionRef() { return m_nCompressibilityCorrection; }
    short& DosingOption1Ref() { return m_nDosingOption1; }
    short& DosingOption2Ref() { return m_nDosingOption2; }
    short& VaporOptionRef() { return m_nVaporOption; }
    double& NonIdealityFactorRef() { return m_dNonIdeality; }
    double& DensityConversionFactorRef() { return m_dDensityConversion; }
    double& HardSphereDiameterRef() { return m_dHardSphereDiameter; }
    double& CrossSectionalAreaRef() { return m_dCrossSectionalArea; }
    CStr& FormulaRef() { return m_strFormula; }

    short GetDosingMode() const { return m_nDosingMode; }
    void SetDosingMode(short mode) { m_nDosingMode = mode; }
    DManifoldPress& GetManifoldPressure() { return m_ManifoldPressure; }
    const DManifoldPress& GetManifoldPressure() const { return m_ManifoldPressure; }
    short GetSaturationLock() const { return m_nSaturationLock; }
    void SetSaturationLock(short lock) { m_nSaturationLock = lock; }
    double GetNonIdealityFactor() const { return m_dNonIdeality; }
    void SetNonIdealityFactor(double value) { m_dNonIdeality = value; }
    double GetDensityConversionFactor() const { return m_dDensityConversion; }
    void SetDensityConversionFactor(double value) { m_dDensityConversion = value; }
    double GetHardSphereDiameter() const { return m_dHardSphereDiameter; }
    void SetHardSphereDiameter(double value) { m_dHardSphereDiameter = value; }
    double GetCrossSectionalArea() const { return m_dCrossSectionalArea; }
    void SetCrossSectionalArea(double value) { m_dCrossSectionalArea = value; }
    DAdsorbateMolWeight& GetMolecularWeight() { return m_MolecularWeight; }
    const DAdsorbateMolWeight& GetMolecularWeight() const { return m_MolecularWeight; }
    DMassFlowContstant& GetMassFlowConstant() { return m_MassFlowConstant; }
    const DMassFlowContstant& GetMassFlowConstant() const { return m_MassFlowConstant; }
    CPSatTable& GetPSatTable() { return m_PSatTable; }
    const CPSatTable& GetPSatTable() const { return m_PSatTable; }
    const CStr& GetPropertyFileName() const { return m_strPropertyFile; }
    void SetPropertyFileName(const CStr& path) { m_strPropertyFile = path; }
    short GetCompressibilityCorrection() const { return m_nCompressibilityCorrection; }
    void SetCompressibilityCorrection(short value) { m_nCompressibilityCorrection = value; }
    CMassSpecList& GetGasList() { return m_GasList; }
    const CMassSpecList& GetGasList() const { return m_GasList; }
    SDoubleArray& GetMixturePercentages() { return m_MixturePercentages; }
    const SDoubleArray& GetMixturePercentages() const { return m_MixturePercentages; }
    CCompressibilityDataContainer& GetCompressibilityData() { return m_CompressibilityData; }
    const CCompressibilityDataContainer& GetCompressibilityData() const { return m_CompressibilityData; }
    short GetDosingOption1() const { return m_nDosingOption1; }
    void SetDosingOption1(short value) { m_nDosingOption1 = value; }
    short GetDosingOption2() const { return m_nDosingOption2; }
    void SetDosingOption2(short value) { m_nDosingOption2 = value; }
    short GetVaporOption() const { return m_nVaporOption; }
    void SetVaporOption(short value) { m_nVaporOption = value; }
    DVaporTemperature& GetVaporTemperature() { return m_VaporTemperature; }
    const DVaporTemperature& GetVaporTemperature() const { return m_VaporTemperature; }

    // The fluid-property model inside the compressibility data.
    CFluidPropertyModel& GetFluidPropertyModel() { return m_CompressibilityData.GetModel(); }
    const CFluidPropertyModel& GetFluidPropertyModel() const { return m_CompressibilityData.GetModel(); }
    // The model becomes a newly constructed one.
    void ResetFluidPropertyModel();
    // Imports a "*.FPI" file: the model and the property-file path change
    // only when the file was read (status 0, or 1 for rows of the wrong
    // length); the result is the status.
    int ImportFluidPropertyFile(const CStr& path);

    // The part-state bits under which the editor disables its fields.
    static WORD GetLockedStateMask() { return 7; }
    // The dialog template of the editor.
    UINT GetEditorTemplateId() const;

    // ---- values for the analysis and the reports ------------------------------------
    // The highest pressure a dose may reach at temperature T: the manifold
    // pressure, limited to 0.975 times the model's saturation (else
    // sublimation) pressure at T when the model does the compressibility
    // correction and T is not 0.
    DManifoldPress GetMaxDosePressure(double temperature) const;
    // The density conversion factor, or with capability 1057 the liquid
    // molar volume at T divided by 22414 (0 when negative).
    double GetDensityConversionAt(double temperature, const CCompressibilityDataContainer& data) const;
    // The text that names the mixture mode.
    CStr GetMixtureText() const;
    // The adsorptive-properties table (string 8158) linked after the item,
    // its rows chosen by the record's capabilities, then (unless capability
    // 1057 is in force) the saturation-pressure table; the labels are
    // hidden when the options' captions are off. Returns the last item.
    CReportDataItemBase* AddReportItems(CReportTypeData& page, CReportModel& model, const CExportOpts* pOptions,
                                        CReportDataItemBase* pAfter) const;

    // ---- default adsorptive and older data ----------------------------------------------
    // The folder of adsorptive files: the one a provider gives (tests), else
    // the file subsystem's data location of adsorptive files; empty (no
    // folder searched) without either.
    using FolderProvider = std::function<CFileSpec()>;
    static void SetAdsorptiveFolderProvider(FolderProvider provider);
    static CFileSpec GetAdsorptiveFolder();

    // When the name is still "* No Selection *": loads the record from the
    // first adsorptive file of the folder (in name order) whose attribute 6
    // is the formula (case-sensitive).
    void LoadDefaultAdsorptive(const CStr& formula);
    // Fills the working list with the valid adsorptive files of the folder.
    void LoadFolderAdsorptives(CFileManager* pManager, LONG mode = 512);
    void ClearFolderAdsorptives();
    const std::vector<std::unique_ptr<CGasAdsAdsorptiveData>>& GetFolderAdsorptives() const
    {
        return m_FolderAdsorptives;
    }

    // Imports of older sample records; messages are appended to `messages`.
    void SetFromLegacyGasCode(CStr& messages, int gasCode);
    void SetFromLegacyGasCodeAndDiameter(CStr& messages, int gasCode, double diameter);
    void SetFromLegacyFormula(CStr& messages, const CStr& formula);
    // The constants from an older analysis record (three single-precision
    // values); a record too short for them leaves the defaults.
    void SetFromLegacyAnalysisRecord(const BYTE* record, std::size_t size);

    // The narrow formula field's length of an older record of version v at
    // the read position (the position is kept).
    int ProbeFormulaLength(std::istream& is, int version) const;

private:
    // Reads the older compressibility part from the file into the
    // compressibility data.
    WORD ReadLegacyCompressibility(CSubsetFile* pFile);
    void ApplyLegacyMatch(CStr& messages, const CStr& formula, bool ignoreCase, bool reportMissing);

    WORD m_nDataId;
    CStr m_strFormula;
    short m_nDosingMode = DOSING_FIRST;
    DManifoldPress m_ManifoldPressure;
    short m_nSaturationLock = 0;
    double m_dNonIdeality = 0.000062;
    double m_dDensityConversion = 0.0015468;
    double m_dHardSphereDiameter = 3.86;
    double m_dCrossSectionalArea = 0.162;
    DAdsorbateMolWeight m_MolecularWeight;
    DMassFlowContstant m_MassFlowConstant;
    CPSatTable m_PSatTable;
    CStr m_strPropertyFile;
    short m_nCompressibilityCorrection = CORRECTION_BY_MODEL;
    CMassSpecList m_GasList;
    SDoubleArray m_MixturePercentages;
    CCompressibilityDataContainer m_CompressibilityData;
    short m_nDosingOption1 = 0;
    short m_nDosingOption2 = 0;
    short m_nVaporOption = 0;
    DVaporTemperature m_VaporTemperature;

    // The version of the last record read successfully whose compressibility
    // data lives in the older part of the file (5 to 8); 0 when none waits.
    BYTE m_nPendingLegacyVersion = 0;
    std::vector<std::unique_ptr<CGasAdsAdsorptiveData>> m_FolderAdsorptives;
};
