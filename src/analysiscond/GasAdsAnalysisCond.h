#pragma once
// CGasAdsAnalysisCond: the analysis conditions of one sample or method, and
// the main object of an analysis-conditions file ("*.ANC", kind "AnlCond").
// It holds the description, the collection type, the absolute-pressure flag,
// the eight option blocks and the analysis gas.
//
// Record (version 10, after the version byte; little-endian):
//   description (CStr record), u16 collection type, then the blocks, each
//   with its own version byte: preparation, free space, equilibration,
//   backfill, pressure table, pressure options, dosing options, Po and
//   temperature; u16 absolute-pressure flag.
// Versions 1 to 9 are read as well:
//   1 to 4  a narrow description (60 bytes in version 1, else 41), a flat
//           record of 52 bytes with the backfill words (3 bytes more from
//           version 3 on), then four blocks: pressure table, free space,
//           pressure options, Po and temperature;
//   5 to 8  a narrow description of 41 bytes and the record above without
//           the absolute-pressure flag before version 8; version 6 follows
//           it with four values that the blocks store themselves from
//           version 7 on;
//   9       as version 10.
// The four gases are parts of their own (from version 10 on), written after
// the record in this order: preparation backfill gas (334), Psat gas (336),
// end-of-analysis backfill gas (335), analysis gas (320).
#include <istream>
#include <memory>
#include <ostream>

#include "analysiscond/GasAdsAnalysisBackf.h"
#include "analysiscond/GasAdsAnalysisEquil.h"
#include "analysiscond/GasAdsAnalysisPrep.h"
#include "analysiscond/GasAdsDoseOpt.h"
#include "analysiscond/GasAdsFreespace.h"
#include "analysiscond/GasAdsPressureOpt.h"
#include "analysiscond/PoAndTDC.h"
#include "analysiscond/PressureTable.h"
#include "core/OlderRecordView.h"
#include "core/Str.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "platform/Types.h"
#include "storage/CoordSubset.h"

class CContainer;
class CExportOpts;
class CFileManager;
class CSubEditor;
class CZVBaseView;

// The analysis gas as a part of the conditions (data id 320).
class CAnalysisCondAdsorptiveData : public CGasAdsAdsorptiveData {
public:
    static constexpr WORD kDataId = 320;

    CAnalysisCondAdsorptiveData(CCoordSubset* pOwner, const CStr& gasName);
    // On a file of its own (the new-method wizard).
    CAnalysisCondAdsorptiveData(CFileManager* pManager, const CFileSpec& fileSpec, LONG mode);
    CAnalysisCondAdsorptiveData(const CAnalysisCondAdsorptiveData&) = delete;
    ~CAnalysisCondAdsorptiveData() override;
    // Copies the whole adsorptive record.
    CAnalysisCondAdsorptiveData& operator=(const CGasAdsAdsorptiveData& other);
};

class CGasAdsAnalysisCond : public CCoordSubset {
public:
    static constexpr WORD kDataId = 302;
    static constexpr BYTE kVersion = 10;
    // Attribute 2 of an analysis-conditions file.
    static constexpr const char16_t* kKindText = u"AnlCond";

    enum EIsoCollectType : WORD {
        COLLECT_BY_TABLE = 0,
        COLLECT_BY_DOSING = 1,
    };

    // Capability codes the record consults.
    enum : LONG {
        CAP_ABSOLUTE_ROW = 1025,
        CAP_BACKFILL_SUMMARY = 1026,
        CAP_FULL_EDITOR = 1027,
        CAP_DOSE_SUMMARY = 1028,
        CAP_PREP_TEMPLATE_2404 = 1030,
        CAP_FREESPACE_TEMPLATE_11155 = 1032,
        CAP_EDITOR_2402 = 1049,
        CAP_PREP_TEMPLATE_12505 = 1051,
        CAP_FREESPACE_TEMPLATE_12514 = 1052,
        CAP_PER_ROW_TARGETS = 1059,
    };

    // A root object on its own file, opened through the manager with the
    // access kind; read when the file holds the record.
    CGasAdsAnalysisCond(CFileManager* pManager, const CFileSpec& fileSpec, LONG kind);
    // Nested in a sample or method.
    explicit CGasAdsAnalysisCond(CCoordSubset* pParent);
    CGasAdsAnalysisCond(const CGasAdsAnalysisCond&) = delete;
    CGasAdsAnalysisCond& operator=(const CGasAdsAnalysisCond&) = delete;
    ~CGasAdsAnalysisCond() override;

    // The creator of the factory for data id 302, through the program's
    // file manager; RegisterFactory adds it (kind 2: below the sample and the
    // method, so a sample file holding the conditions opens as a sample).
    static std::unique_ptr<CCoordSubset> Create(const CFileSpec& fileSpec, LONG kind);
    static bool RegisterFactory();

    // ---- the part --------------------------------------------------------------------
    WORD GetCode() const override { return kDataId; }
    // The record; from version 10 on the four gases after it, each only
    // while every read before succeeded.
    WORD ReadParts(CSubsetFile* pFile) override;
    // The record and the four gases; a stand-alone object then writes its
    // file attributes, whether the writes succeeded or not.
    WORD WriteParts(CSubsetFile* pFile) override;

    // ---- data container ----------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    // A block that refuses its record fails the whole read: the blocks
    // after it would keep values that the next save writes over the file's.
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }
    CReportDataItemBase* AddExportItems(CReportTypeData* page, CReportModel* model, const CExportOpts* options,
                                        CReportDataItemBase* after) override;

    // ---- replacing ----------------------------------------------------------------------
    // Reads the conditions of another file into a temporary object (the
    // file is opened read-only and never written) and takes them over only
    // when the record and, from version 10 on, its four gases were read;
    // a record older than version 10 leaves the gases as they are. On
    // failure nothing here changes and the error number (never 0) comes
    // back through nError; NSubsetFile::PostsOwnError tells whether the
    // file posted it already.
    WORD ReplaceFromFile(const CFileSpec& spec, int& nError);

    // ---- older records -------------------------------------------------------------------
    // The analysis section of a record of an older program, one layout
    // each (AnalysisCondImport.cpp has the offsets). The SI, SM and SK
    // forms change only the fields their layouts name; `nPressureKind` 1
    // means the stored pressures are relative, any other value that they
    // are absolute (mmHg) and are divided by the saturation pressure: the
    // caller's `dPo` (the mean of the record's measured readings, 0 for
    // none) when the section says Po was measured, else the section's
    // entered Po. A Po of 0 or below (or not a number) divides nothing:
    // those pressures make no rows and `message` says why. Counts are kept
    // within the room the section has. Warnings are appended to `message`.
    void ImportSIConditions(CStr& message, int nPressureKind, const COlderRecordView& section, double dPo,
                            int nAnalysisKind, int nFreeSpaceFlag);
    void ImportSMConditions(CStr& message, int nPressureKind, const COlderRecordView& section, double dPo);
    void ImportSKConditions(CStr& message, int nPressureKind, const COlderRecordView& section, double dPo);
    // A "*.VQT" record (its analysis section starts at byte 256): every
    // value at its default first.
    void ImportVQTConditions(const COlderRecordView& record);
    // Texts of the imports.
    static constexpr UINT IDS_OLDER_PRESSURES_FILTERED = 4131;
    static constexpr UINT IDS_OLDER_NO_PO = 4134;

    // ---- report -----------------------------------------------------------------------
    // The conditions section of a report page; answers the last item added.
    CReportDataItemBase* AddSummaryItems(CReportModel& report, CReportTypeData& page, const CExportOpts* pOptions,
                                         CReportDataItemBase* pAfter, bool bWithHeader) const;
    // The dose quantity of the report header; 0 when there is none.
    double GetDoseAmount() const;
    // The range of equilibration intervals (seconds) of the report header.
    void GetEquilibrationIntervalRange(double& dMin, double& dMax) const;

    // ---- editors ----------------------------------------------------------------------
    // The editor on the template of GetEditorTemplateId in the frame; 0 when
    // the template does not exist or no editor library registered itself.
    // (OpenEditorFrame gives them a frame of kind 1 when the conditions
    // may be edited.)
    WORD Edit(CContainer* pContainer) override;
    // The editors live in a library above this one, which gives the class's
    // row of the editor registry (core/EditorRegistry.h) at start-up.
    struct SEditorHooks {
        WORD (*pEdit)(CGasAdsAnalysisCond& conditions, CContainer* pContainer) = nullptr;
        CSubEditor* (*pCreateNovice)(CGasAdsAnalysisCond& conditions, CZVBaseView* pView, UINT nControlId) = nullptr;
    };
    // The novice sub-editor (one combo of analysis-condition files) on the
    // view's control; null without a registered editor library.
    CSubEditor* CreateNoviceSubEditor(CZVBaseView* pView, UINT nControlId);
    UINT GetEditorTemplateId() const;
    UINT GetPrepEditorTemplateId() const;
    UINT GetFreespaceEditorTemplateId() const;

    // ---- members ------------------------------------------------------------------------
    bool HasCapability(LONG nCode) const;
    WORD GetIsoCollectType() const { return m_eIsoCollectType; }
    void SetIsoCollectType(WORD eType) { m_eIsoCollectType = eType; }
    bool IsAbsolutePressure() const { return m_bAbsolutePressure != 0; }
    void SetAbsolutePressure(bool bAbsolute) { m_bAbsolutePressure = bAbsolute ? 1 : 0; }
    const CStr& GetDescription() const { return m_sDescription; }
    void SetDescription(const CStr& text) { m_sDescription = text; }
    // The stored words and text themselves, for the fields of the editors.
    WORD& IsoCollectTypeRef() { return m_eIsoCollectType; }
    WORD& AbsolutePressureRef() { return m_bAbsolutePressure; }
    CStr& DescriptionRef() { return m_sDescription; }

    CGasAdsPressureOpt& GetPressureOpt() { return m_PressureOpt; }
    const CGasAdsPressureOpt& GetPressureOpt() const { return m_PressureOpt; }
    CGasAdsDoseOpt& GetDoseOpt() { return m_DoseOpt; }
    const CGasAdsDoseOpt& GetDoseOpt() const { return m_DoseOpt; }
    CGasAdsAnalysisPrep& GetPrep() { return m_Prep; }
    const CGasAdsAnalysisPrep& GetPrep() const { return m_Prep; }
    CGasAdsFreespace& GetFreespace() { return m_Freespace; }
    const CGasAdsFreespace& GetFreespace() const { return m_Freespace; }
    CGasAdsAnalysisEquil& GetEquil() { return m_Equil; }
    const CGasAdsAnalysisEquil& GetEquil() const { return m_Equil; }
    CGasAdsAnalysisBackf& GetBackf() { return m_Backf; }
    const CGasAdsAnalysisBackf& GetBackf() const { return m_Backf; }
    CPressureTable& GetPressureTable() { return m_PressureTable; }
    const CPressureTable& GetPressureTable() const { return m_PressureTable; }
    PoAndTDC& GetPoAndT() { return m_PoAndT; }
    const PoAndTDC& GetPoAndT() const { return m_PoAndT; }
    CAnalysisCondAdsorptiveData& GetAdsorptiveData() { return m_AdsorptiveData; }
    const CAnalysisCondAdsorptiveData& GetAdsorptiveData() const { return m_AdsorptiveData; }

private:
    void Construct();
    // The steps the SI, SM and SK imports share (AnalysisCondImport.cpp).
    struct SOlderSection;
    void ImportOlderSection(CStr& message, int nPressureKind, const COlderRecordView& section, double dPo,
                            const SOlderSection& layout, WORD nMeasuredPoOption);
    void TakeOlderPo(const COlderRecordView& section, double dPo, const SOlderSection& layout,
                     WORD nMeasuredPoOption, double& dDivisor);
    void FillOlderTargets(CStr& message, int nPressureKind, const COlderRecordView& section, double dDivisor,
                          const SOlderSection& layout);
    WORD ReadFlatRecord(std::istream& is, BYTE v);
    bool IsStandAlone() const;

    WORD m_eIsoCollectType;                  // EIsoCollectType
    WORD m_bAbsolutePressure;
    CStr m_sDescription;
    CGasAdsPressureOpt m_PressureOpt;
    CGasAdsDoseOpt m_DoseOpt;
    CGasAdsAnalysisPrep m_Prep;
    CGasAdsFreespace m_Freespace;
    CGasAdsAnalysisEquil m_Equil;
    CGasAdsAnalysisBackf m_Backf;
    CPressureTable m_PressureTable;
    PoAndTDC m_PoAndT;
    CAnalysisCondAdsorptiveData m_AdsorptiveData;
};
