#pragma once
// The degas conditions part: how a sample is prepared before its analysis.
// A description, a heating-ramp table of at most five steps (read by the
// prep stations and the vacuum degas units), the vacuum-degas settings, a
// single-step programme kept from older records, and the backfill choice.
// It is nested in every sample and method (record code 725), stands alone in
// degas-condition files ("*.DEG", kind "DgCond"), and, under 1386 plus the
// port index, is part of the degas units' quick-start data.
//
// Record (version 7, after the version byte; little-endian):
//   description (CStr record), the ramp table's record with its version
//   byte, u16 device kind, ramp rate, target temperature, evacuation rate,
//   unrestricted-evacuation pressure, vacuum level, evacuation time,
//   single-step ramp rate, single-step temperature (doubles), u16 single-step
//   soak time, hold pressure (double), u16 backfill, u16 backfill type.
// Older versions: 1 holds nothing of use (the defaults); 2 the description
// (51 narrow characters, as do 3 and 4) and the ramp table only; 3 to 5 the
// vacuum set point in place of the vacuum level; 3 no backfill type; 6 two
// further words after the backfill type.
//
// The vacuum set point is not stored: it is min(1000 x level, 500), after a
// read and in the defaults alike, so that a record reads back as written.
// A record whose ramp table is empty comes back with one step made from the
// single-step programme.
#include <istream>
#include <memory>
#include <ostream>

#include "analysiscond/AnalysisCondValues.h"
#include "analysiscond/DegasTable.h"
#include "core/FileSpec.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "sample/DegasCondValues.h"
#include "storage/CoordSubset.h"

class CSubEditor;
class CZVBaseView;

class CDegasCond : public CCoordSubset {
public:
    static constexpr WORD kDataId = 725;
    // Quick-start data of the degas units: this plus the port index.
    static constexpr WORD kQuickStartDataId = 1386;
    static constexpr BYTE kVersion = 7;
    static constexpr const char16_t* kFileMask = u"*.DEG";
    // Attribute 2 of a degas-condition file.
    static constexpr const char16_t* kKindText = u"DgCond";
    static constexpr std::size_t kNarrowDescriptionBytes = 51;

    // Capability codes the part consults.
    enum : LONG {
        CAP_RAMP_TABLE = 3072,   // the ramp table replaces the single-step programme
        CAP_RAMP_ONLY = 3073,    // the vacuum degas has no settings of its own
        CAP_DEGAS_FORM = 3074,
    };

    enum EBackfillType : WORD { BACKFILL_TYPE_0 = 0, BACKFILL_TYPE_1 = 1 };

    // A part on its own file, read from it when the file holds the record.
    CDegasCond(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, LONG recordCode = kDataId);
    // A part nested in a parent part, read from the parent's file.
    explicit CDegasCond(CCoordSubset* pParent, LONG recordCode = kDataId);
    ~CDegasCond() override;

    // The factory of data id 725: the part on `fileSpec` through the
    // program's file manager.
    static std::unique_ptr<CCoordSubset> CreateFromFile(const CFileSpec& fileSpec, LONG openMode);
    static bool RegisterFactory();

    // ---- part ---------------------------------------------------------------------
    WORD GetCode() const override { return m_nRecordCode; }
    // The record; a root part then sets attributes 0, 1 "V01.00",
    // 2 "DgCond" and 4 (the description) and writes them. The result is the
    // record write's.
    WORD WriteParts(CSubsetFile* pFile) override;
    CStr GetName() const override { return m_Description; }
    void SetName(const CStr& text) override { m_Description = text; }
    CStr GetDescription() const { return m_Description; }
    void SetDescription(const CStr& text) { m_Description = text; }

    // ---- record -------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }
    // The description, the vacuum-degas settings, the ramp steps or the
    // single-step programme, the hold pressure and the backfill line, as
    // capabilities 3072 and 3073 choose.
    CReportDataItemBase* AddExportItems(CReportTypeData* page, CReportModel* model, const CExportOpts* options,
                                        CReportDataItemBase* after) override;

    // ---- editors (made by the editor library, registered at start-up) ---------------
    // The full editor on form 7002 (capabilities 3072 and 3073), 7000 (3072)
    // or 7001 in the frame; 0 when the form does not exist.
    WORD Edit(CContainer* pContainer) override;
    UINT GetEditorFormId() const;
    // The combo that loads the conditions from a "*.DEG" file, with an
    // optional static text (0: none), in a view.
    CSubEditor* CreateNoviceEditor(CZVBaseView* pView, UINT nComboId, UINT nStaticId);
    // The class's row of the editor registry (core/EditorRegistry.h).
    struct SEditorHooks {
        WORD (*pEdit)(CDegasCond& part, CContainer* pContainer) = nullptr;
        CSubEditor* (*pCreateNovice)(CDegasCond& part, CZVBaseView* pView, UINT nComboId, UINT nStaticId) = nullptr;
    };

    // Copies every value (the vacuum set point too); the record code stays.
    void Assign(const CDegasCond& other);

    // ---- ramp steps -------------------------------------------------------------------
    WORD GetCount() const { return m_DegasTable.GetStepCount(); }
    // Step i's values; an index at or past the step count gives the
    // defaults. The ramp rate is the vacuum-unit rate for a nonzero device
    // kind, else the prep-station rate.
    DSoakTemp GetSoakTemp(WORD i) const;
    UISoakTime GetSoakTime(WORD i) const;
    TFormattedNumeric<double> GetRampRate(WORD i) const;

    // ---- members --------------------------------------------------------------------
    CStr m_Description;
    WORD m_DegasDevice = 0;
    CDegasTable m_DegasTable{CDegasTable::KIND_PREP_STATION};
    DQxRampRate m_RampRate;
    DQxTempTarget m_TempTarget;
    DQxEvacRate m_EvacRate;
    DQxUnresEvac m_UnresEvac;
    DVacLevelStd m_VacLevelStd;
    DQxVacSet m_VacSet;
    DQxEvacTime m_EvacTime;
    DQxRampRate m_StepRampRate;
    DQxTempTarget m_StepTemp;
    UISoakTime m_StepSoakTime;
    DQxHoldPress m_HoldPress;
    WORD m_Backfill = 1;
    WORD m_BackfillType = BACKFILL_TYPE_0;

private:
    // The vacuum quantities to their defaults and the set point from the
    // level, as a read derives it.
    void SetVacuumDefaults();
    void SetSetPointFromLevel();

    WORD m_nRecordCode;
};
