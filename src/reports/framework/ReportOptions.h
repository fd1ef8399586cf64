#pragma once
// The report options of a sample, a method or a report-options file
// ("*.RPO", kind "ROpts"): which report types the sample prints, the caption
// and logo of every page header, up to 25 overlay sample files, the sample
// tube's stem diameter with the thermal-transpiration switch, and the
// imported pore-size distributions. The part owns a clone of every
// registered report type; each clone's settings are a record of its own
// (the type's data id) beside the options record (data id 304).
//
// Record (version 4, after the version byte; little-endian):
//   u16 body version 3, u16 selected count (at most 30), 30 x u16 codes,
//   description (CStr), header caption (CStr), 2 x u16 reserved,
//   u16 show caption, u16 show logo, logo file (CStr), f64 logo height,
//   f64 logo width, the overlay list (u8 version 5, 25 x (file CStr,
//   companion CStr)), f64 tube diameter, u16 transpiration correction, the
//   imported-distribution list's own record (CImportedPoreDataSetList; a
//   list record that fails to read leaves the list empty).
// Older records: version 1 (no body version, narrow texts, tube and flags in
// the middle), versions 2 and 3 (body versions 0 to 2: narrow texts below 2,
// no header options at 0, an old trailing block below 3). A selected count
// above 30 fails the read. Codes without a report type in the list are
// dropped on every read.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "collecteddata/CollectedDataLinks.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "reports/framework/ImportedPoreData.h"
#include "platform/Types.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportList.h"
#include "storage/CoordSubset.h"

class CReportOptionsBase;
class CSubEditor;

// Skips the obsolete trailing block of older report-options records: one
// byte, a 16-bit count n, a 16-bit word, then n + 1 texts, each a CStr
// record when it begins with the byte 0xE0, else a fixed 80-byte field.
// False when the block is cut.
bool SkipOldTrailingBlock(std::istream& is);
class CZVBaseView;

// The 25 overlay sample files with a companion text each.
class OverlayList : public CDataContainer {
public:
    static constexpr int kCount = 25;
    static constexpr BYTE kVersion = 5;
    static constexpr int kNarrowLength = 80;

    OverlayList();
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // Index 0 to 24; any other index gives entry 0.
    const CStr& GetFile(int index) const;
    void SetFile(int index, const CStr& path);
    const CStr& GetCompanion(int index) const;
    void SetCompanion(int index, const CStr& text);
    bool IsEmpty() const;
    // The names in entry order up to the first empty one.
    std::vector<CStr> GetLeadingFiles() const;
    // The non-empty names in entry order.
    std::vector<CStr> GetUsedFiles() const;

private:
    static int Clamp(int index) { return index >= 0 && index < kCount ? index : 0; }
    std::array<CStr, kCount> m_aFiles;
    std::array<CStr, kCount> m_aCompanions;
};

// The dialogs the report options open, registered at start-up by the
// libraries that build them: the report-selection dialog by the report
// windows, the overlay chooser (the file chooser's ordered multi-file
// selection) by the application. Without them nothing is chosen and
// nothing changes.
//
// The report-selection dialog over the part; its result.
using ReportSelectionDialog = std::function<int(CReportOptionsBase& options)>;
// The sample-file chooser for at most 25 overlay files, with the
// preselected files: false when cancelled, else the chosen files in order.
using OverlayFileChooser = std::function<bool(const std::vector<CStr>& preselected, std::vector<CStr>& chosen)>;
void SetReportSelectionDialog(ReportSelectionDialog dialog);
void SetOverlayFileChooser(OverlayFileChooser chooser);

class CReportOptionsSubset;
// The editor of the options' imported pore-size distributions, opened over
// the options with the editor view as parent (the view's window object);
// true when it changed the list. The library that builds it registers it;
// until then the editors offer no way to it.
using ImportedDistributionsEditor = std::function<bool(CReportOptionsSubset& options, void* pParentView)>;
void SetImportedDistributionsEditor(ImportedDistributionsEditor editor);
bool HasImportedDistributionsEditor();

class CReportOptionsBase : public CCoordSubset {
public:
    static constexpr int kMaxSelected = 30;
    static constexpr BYTE kBodyVersion = 3;
    static constexpr int kNarrowDescription = 41;
    static constexpr int kNarrowCaption = 51;
    static constexpr int kNarrowLogo = 256;
    static constexpr double kDefaultLogoHeight = 0.25;
    static constexpr double kDefaultLogoWidth = 2.0;
    static constexpr const char16_t* kDefaultLogo = u"zovlogo.emf";
    // The fixed words of the body: body version, count, codes, reserved
    // words, show caption and show logo.
    static constexpr DWORD kFixedBodyBytes = 72;

    CReportOptionsBase(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode);
    explicit CReportOptionsBase(CCoordSubset* pParent);
    ~CReportOptionsBase() override;

    // ---- virtual operations --------------------------------------------------------
    virtual CReportListBase& GetReportList() { return m_List; }
    virtual const CReportListBase& GetReportList() const { return m_List; }
    // Whether the type at the list position is the type of a selected code.
    virtual bool IsReportTypeSelected(WORD nPosition) const;
    virtual bool IsReportCodeSelected(WORD nCode) const;
    // Called after reading a record of body version below 2; nothing here.
    virtual void OnUpgradeOlderRecord() {}

    // ---- part ------------------------------------------------------------------------
    // The own record; then each report type's record (or its defaults).
    WORD ReadParts(CSubsetFile* pFile) override;
    // The own record; then each report type's record.
    WORD WriteParts(CSubsetFile* pFile) override;
    CStr GetName() const override { return m_strDescription; }
    void SetName(const CStr& text) override { m_strDescription = text; }
    const CStr& GetDescription() const { return m_strDescription; }
    void SetDescription(const CStr& text) { m_strDescription = text; }

    // ---- record ------------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    // The record; its result is kept (WasReadWhole).
    WORD Read(std::istream& is) override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    // Whether the last read of the record succeeded and the report types'
    // records read when the part attached to its file.
    bool WasReadWhole() const { return m_nRecordRead != 0 && m_nTypesRead != 0; }

    // ---- selection ----------------------------------------------------------------------
    // Appends a code of a type in the list that is not selected yet.
    void SelectReport(WORD nCode);
    // Removes the code; the later codes move up; the entries from the new
    // count on are 0.
    void DeselectReport(WORD nCode);
    WORD GetSelectedCount() const { return m_nSelected; }
    WORD GetSelectedCode(int i) const { return i >= 0 && i < kMaxSelected ? m_aCodes[static_cast<std::size_t>(i)] : 0; }
    const std::array<WORD, kMaxSelected>& GetSelectedCodes() const { return m_aCodes; }
    // Selected types whose option key is on.
    int CountSelectedAvailable() const;
    // The n-th selected type in list order; the first type of the list when
    // fewer are selected (null for an empty list).
    CReportTypeBase* GetSelectedReportType(int n) const;
    BYTE ChooseReports();

    // ---- header options and overlays -----------------------------------------------------
    const CStr& GetCaption() const { return m_strCaption; }
    void SetCaption(const CStr& text) { m_strCaption = text; }
    WORD GetShowCaption() const { return m_nShowCaption; }
    void SetShowCaption(WORD n) { m_nShowCaption = n; }
    WORD GetShowLogo() const { return m_nShowLogo; }
    void SetShowLogo(WORD n) { m_nShowLogo = n; }
    const CStr& GetLogoFile() const { return m_strLogo; }
    void SetLogoFile(const CStr& text) { m_strLogo = text; }
    double GetLogoHeight() const { return m_dLogoHeight; }
    double GetLogoWidth() const { return m_dLogoWidth; }
    void SetLogoSize(double dHeight, double dWidth);
    WORD GetReservedWord(int i) const { return m_aReserved[i == 1 ? 1 : 0]; }
    OverlayList& GetOverlays() { return m_Overlays; }
    const OverlayList& GetOverlays() const { return m_Overlays; }
    bool AreOverlaysEmpty() const { return m_Overlays.IsEmpty(); }
    // The sample that holds the options (set by the sample), or null.
    IReportSample* GetReportSample() const { return m_pSample; }
    void SetReportSample(IReportSample* pSample) { m_pSample = pSample; }
    // 1 when the chooser changed the overlay files.
    WORD ChooseOverlayFiles();

    // ---- what the editors bind ------------------------------------------------------------
    WORD* GetShowCaptionAddress() { return &m_nShowCaption; }
    CStr* GetCaptionAddress() { return &m_strCaption; }
    WORD* GetShowLogoAddress() { return &m_nShowLogo; }
    CStr* GetLogoFileAddress() { return &m_strLogo; }
    double* GetLogoHeightAddress() { return &m_dLogoHeight; }
    double* GetLogoWidthAddress() { return &m_dLogoWidth; }

    // ---- loading another options file -------------------------------------------------------
    // Reads the options and every report type's settings of another
    // report-options (or sample) file into a part of their own, opened on
    // that file in the given mode, and takes them over only when the whole
    // read succeeded: a file that cannot be opened or read leaves this part
    // exactly as it was. 0 on failure, with the file error still to be
    // told in nError: the open error, or "part not found" for a file
    // without options; 0 when the file posted the error itself (a record
    // that is there but cannot be read).
    WORD LoadFromOptionsFile(const CFileSpec& fileSpec, LONG openMode, int& nError);
    // Takes over the record and each report type's settings (matched by
    // type code) of another part of the same class.
    WORD TakeOver(CReportOptionsBase& source);

protected:
    // A part of the same class on another file, holding clones of this
    // part's report types; null here (the base has no record of its own).
    virtual std::unique_ptr<CReportOptionsBase> NewPartOnFile(const CFileSpec& fileSpec, LONG openMode);
    // Fills the owned list with clones of the source's types.
    void CloneReportTypes(const CReportListBase* pSource);
    // Reads the types' records after the part attached to its file.
    WORD OnAttached() override;
    // The base body of record versions 2 to 4, and version 1.
    WORD ReadBody(std::istream& is, BYTE version);
    WORD ReadOldestBody(std::istream& is, double& dTube, WORD& nTranspiration);
    WORD WriteBody(std::ostream& os);
    DWORD GetBodySize() const;
    // Drops codes without a report type; the next code takes the freed place.
    void DropUnknownCodes(bool bLegacySelect);

    ReportList m_List;
    WORD m_nSelected = 0;
    std::array<WORD, kMaxSelected> m_aCodes{};
    CStr m_strDescription;
    std::array<WORD, 2> m_aReserved{};
    CStr m_strCaption;
    WORD m_nShowCaption = 1;
    WORD m_nShowLogo = 1;
    CStr m_strLogo;
    double m_dLogoHeight = kDefaultLogoHeight;
    double m_dLogoWidth = kDefaultLogoWidth;
    OverlayList m_Overlays;
    IReportSample* m_pSample = nullptr;
    WORD m_nRecordRead = 0;
    WORD m_nTypesRead = 0;
};

class CReportOptionsSubset : public CReportOptionsBase {
public:
    static constexpr WORD kDataId = 304;
    static constexpr BYTE kVersion = 4;
    static constexpr double kDefaultTubeDiameter = 9.53;
    static constexpr double kMinTubeDiameter = 1.0;
    static constexpr double kMaxTubeDiameter = 12.0;

    // The source list: null takes the registered list (data id 300).
    CReportOptionsSubset(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                         const CReportListBase* pSource);
    CReportOptionsSubset(CCoordSubset* pParent, const CReportListBase* pSource);
    ~CReportOptionsSubset() override;

    WORD GetCode() const override { return kDataId; }
    // A root part also writes its attributes (kind "ROpts").
    WORD WriteParts(CSubsetFile* pFile) override;

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    WORD GetOptionWord() const { return m_nTranspiration; }
    double GetTubeDiameter() const { return m_dTubeDiameter; }
    void SetTranspirationCorrection(WORD n) { m_nTranspiration = n; }
    // Stores the value only inside 1 to 12.
    bool SetTubeDiameter(double dValue);
    // Makes the adsorptive's name the Horvath-Kawazoe type's parameter set.
    void UseAdsorptiveParameterSet(const CStr& adsorptiveName);
    // The imported pore-size distributions.
    CImportedPoreDataSetList& GetImportedPoreData() { return m_ImportedList; }
    const CImportedPoreDataSetList& GetImportedPoreData() const { return m_ImportedList; }
    // Opens the registered editor of the imported distributions; false
    // when none is registered or the list did not change.
    bool EditImportedDistributions(void* pParentView);

    WORD* GetTranspirationAddress() { return &m_nTranspiration; }
    double* GetTubeDiameterAddress() { return &m_dTubeDiameter; }

protected:
    std::unique_ptr<CReportOptionsBase> NewPartOnFile(const CFileSpec& fileSpec, LONG openMode) override;
    double m_dTubeDiameter = kDefaultTubeDiameter;
    WORD m_nTranspiration = 0;
    CImportedPoreDataSetList m_ImportedList;
};

// The report options that samples, methods and "*.RPO" files create. The
// collected data's report preparation reads them through
// ICollectedReportOptions.
class CGasAdsReportOpt : public CReportOptionsSubset, public ICollectedReportOptions {
public:
    static constexpr const char16_t* kFileMask = u"*.RPO";
    // The form of the full options editor.
    static constexpr UINT kEditorFormId = 11001;

    CGasAdsReportOpt(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                     const CReportListBase* pSource = nullptr);
    explicit CGasAdsReportOpt(CCoordSubset* pParent, const CReportListBase* pSource = nullptr);
    ~CGasAdsReportOpt() override;

    // The factory of data id 304.
    static std::unique_ptr<CCoordSubset> CreateFromFile(const CFileSpec& fileSpec, LONG openMode);
    static bool RegisterFactory();

    // ---- editors ----------------------------------------------------------------------
    // The editors live above the report framework; the library that builds
    // them gives the class's row of the editor registry
    // (core/EditorRegistry.h) at start-up. Without it nothing is edited.
    struct SEditorHooks {
        // The full editor (form kEditorFormId) in the frame; 0 when the
        // form does not exist.
        WORD (*pEdit)(CGasAdsReportOpt& options, CContainer* pContainer) = nullptr;
        // The simple sample editor's report-options combo on the view.
        CSubEditor* (*pCreateNovice)(CGasAdsReportOpt& options, CZVBaseView* pView, UINT nControlId) = nullptr;
    };
    // The full editor in the frame (OpenEditorFrame of ui/ opens a frame
    // for an editable part, whose views come from here).
    WORD Edit(CContainer* pContainer) override;
    // The combo through which the simple sample editor takes the options
    // of a report-options file; null without the registered editors.
    CSubEditor* CreateNoviceSubEditor(CZVBaseView* pView, UINT nControlId);

    // The printed options.
    CReportDataItemBase* AddExportItems(CReportTypeData* page, CReportModel* model, const CExportOpts* options,
                                        CReportDataItemBase* after) override;

    // ---- what the collected data takes ----------------------------------------------
    bool UsesThermalTranspiration() const override { return m_nTranspiration != 0; }
    double GetTubeDiameter() const override { return m_dTubeDiameter; }
    // The first of the two correction words.
    bool SmoothsLowPressure() const override { return m_aReserved[0] != 0; }
    bool GetRangeMode(WORD nReportCode, int& mode) const override;
    void SetRange(WORD nReportCode, double lo, double hi) override;
    void SetSummaryPointPressures(double adsorption, double desorption) override;

    // Imports of older data records (offsets from the record's start).
    void ImportLegacySIReports(const std::vector<unsigned char>& record, const CStr& caption);
    void ImportLegacySMReports(const std::vector<unsigned char>& record, const CStr& caption);
    void ImportLegacyVQTReports(const std::vector<unsigned char>& record);

private:
    void BeginImport(const std::vector<unsigned char>* pRecord, const CStr* pCaption);
    void AppendImportedCode(WORD nCode);
    void PassToTypes(CEditReportType::ELegacyRecord kind, const std::vector<unsigned char>& record);
};
