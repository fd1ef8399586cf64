/*
 * Holds one degas record and reads, writes, copies and reports it. Construction sets the defaults
 * first and then attaches to the file, so a part without a stored record keeps usable values.
 * ReadData brings older layouts up to the current members, while WriteData writes the newest
 * layout only. The capability map of the part decides which tables AddExportItems builds and which
 * editor form applies; the editors themselves are reached through hooks in the editor registry.
 */
#include "sample/DegasCond.h"

#include <algorithm>
#include <cmath>

#include "analysiscond/SummaryOutput.h"
#include "core/BinaryIO.h"
#include "core/EditorRegistry.h"
#include "core/Format.h"
#include "core/UnitTables.h"
#include "reports/model/ExportOpts.h"
#include "reports/model/ReportTableBuilders.h"
#include "storage/FileManager.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"

namespace {

constexpr UINT IDS_DEFAULT_DESCRIPTION = 11007;
constexpr UINT IDS_DESCRIPTION_TITLE = 11017;
constexpr UINT IDS_DESCRIPTION = 8454;
constexpr UINT IDS_VACUUM_TITLE = 11027;
constexpr UINT IDS_RAMP_RATE = 11024;
constexpr UINT IDS_TARGET_TEMPERATURE = 11026;
constexpr UINT IDS_EVACUATION_RATE = 8327;
constexpr UINT IDS_UNRESTRICTED_BELOW = 8330;
constexpr UINT IDS_VACUUM_LEVEL = 8377;
constexpr UINT IDS_EVACUATION_TIME = 8331;
constexpr UINT IDS_SINGLE_STEP_TITLE = 11046;
constexpr UINT IDS_RAMP_TABLE_TITLE = 11052;
constexpr UINT IDS_SOAK_TEMPERATURE = 11043;
constexpr UINT IDS_SOAK_TIME = 11044;
constexpr UINT IDS_COL_STEP = 11009;
constexpr UINT IDS_COL_TEMPERATURE = 11010;
constexpr UINT IDS_COL_RATE = 11011;
constexpr UINT IDS_COL_TIME = 11048;
constexpr UINT IDS_HOLD_PRESSURE = 11042;
constexpr UINT IDS_BACKFILL = 8371;
constexpr UINT IDS_BACKFILL_TYPE_0 = 11050;   // plus the type
constexpr UINT IDS_YES = 3700;
constexpr UINT IDS_NO = 3701;

} // namespace

CDegasCond::CDegasCond(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, LONG recordCode)
    : CCoordSubset(pManager, fileSpec, openMode, openMode != Hub::ACCESS_READ_NO_CACHE),
      m_nRecordCode(static_cast<WORD>(recordCode))
{
    CDegasCond::SetDefaults();
    // Called from this body and not left to the base constructor, because virtual calls reach this
    // class's record functions only once the base is built. The defaults must come first, or they
    // would overwrite what was read.
    AttachToFile();
}

CDegasCond::CDegasCond(CCoordSubset* pParent, LONG recordCode)
    : CCoordSubset(pParent), m_nRecordCode(static_cast<WORD>(recordCode))
{
    CDegasCond::SetDefaults();
    AttachToFile();
}

CDegasCond::~CDegasCond() = default;

std::unique_ptr<CCoordSubset> CDegasCond::CreateFromFile(const CFileSpec& fileSpec, LONG openMode)
{
    return std::make_unique<CDegasCond>(GetFileManager(), fileSpec, openMode);
}

bool CDegasCond::RegisterFactory()
{
    return RegisterObjectFactory(kDataId, &CDegasCond::CreateFromFile, 1);
}

WORD CDegasCond::WriteParts(CSubsetFile* pFile)
{
    const WORD result = CCoordSubset::WriteParts(pFile);
    // Only a part without a parent describes the whole file, so a nested part leaves the file's
    // attributes alone.
    if (GetParent() == nullptr && pFile != nullptr && IsValid())
        WriteRootAttributes(*pFile, CStr(kKindText), m_Description);
    return result;
}

// ---- record -------------------------------------------------------------------------------

void CDegasCond::SetVacuumDefaults()
{
    // Covers the vacuum settings, the single-step programme and the hold pressure. It leaves the
    // vacuum set point, the device kind and the backfill values to the caller.
    m_RampRate = DQxRampRate();
    m_TempTarget = DQxTempTarget();
    m_EvacRate = DQxEvacRate();
    m_UnresEvac = DQxUnresEvac();
    m_VacLevelStd = DVacLevelStd();
    m_EvacTime = DQxEvacTime();
    m_StepRampRate = DQxRampRate();
    m_StepTemp = DQxTempTarget();
    m_StepSoakTime = UISoakTime();
    m_HoldPress = DQxHoldPress();
}

void CDegasCond::SetSetPointFromLevel()
{
    // The set point is the level times 1000, capped at its own upper limit: a level of 0.3 gives
    // 300, while 0.8 would give 800 and is cut to 500.
    m_VacSet = DQxVacSet(std::min(1000.0 * m_VacLevelStd.GetValue(), m_VacSet.GetUpperLimit()));
}

void CDegasCond::SetDefaults()
{
    m_DegasDevice = 0;
    m_Description = CStr(IDS_DEFAULT_DESCRIPTION);
    m_DegasTable.SetDefaults();
    SetVacuumDefaults();
    // What a read derives from the default level, not the class's own
    // default: a default record reads back unchanged.
    SetSetPointFromLevel();
    m_Backfill = 1;
    m_BackfillType = BACKFILL_TYPE_0;
}

DWORD CDegasCond::GetSize() const
{
    // In record order: version byte, description, ramp table, device kind, eight doubles from the
    // ramp rate to the single-step temperature, soak time, hold pressure, backfill and backfill
    // type. The fixed items make 1 + 2 + 64 + 2 + 8 + 2 + 2 = 81 bytes. Any change to WriteData
    // must be matched here.
    return 1 + m_Description.GetStreamSize() + m_DegasTable.GetSize() + 2 + 8 * 8 + 2 + 8 + 2 + 2;
}

WORD CDegasCond::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    // The version is already known at this point and steers each branch below. A failed read
    // returns 0 at once, and members read before it keep their new values.
    const BYTE v = GetVersion();
    if (v <= 1) {
        // Nothing is taken from the stream for these versions.
        SetDefaults();
    } else {
        // Before version 5 the text is a fixed field of 51 bytes, so it takes up the same space
        // whatever its length.
        const bool bText = v >= 5 ? m_Description.ReadBinary(is)
                                  : m_Description.AssignFromBuffer(is, kNarrowDescriptionBytes);
        if (!bText || !m_DegasTable.Read(is))
            return 0;
    }

    if (v < 3) {
        m_DegasDevice = 0;
        SetVacuumDefaults();
        m_Backfill = 1;
    } else {
        // The || chain reads from left to right and stops at the first failure, so its order is
        // the order of the record and must not be rearranged.
        if (!ReadU16(is, m_DegasDevice) || !m_RampRate.ReadData(is) || !m_TempTarget.ReadData(is) ||
            !m_EvacRate.ReadData(is) || !m_UnresEvac.ReadData(is))
            return 0;
        if (v >= 6) {
            if (!m_VacLevelStd.ReadData(is))
                return 0;
            // Derived at once, so the set point and the level agree after the read.
            SetSetPointFromLevel();
        } else {
            if (!m_VacSet.ReadData(is))
                return 0;
            // The reverse of SetSetPointFromLevel: a stored set point of 300 becomes a level of
            // 0.3, capped at the level's upper limit. The set point itself stays as read.
            m_VacLevelStd = DVacLevelStd(std::min(0.001 * m_VacSet.GetValue(), m_VacLevelStd.GetUpperLimit()));
        }
        if (!m_EvacTime.ReadData(is) || !m_StepRampRate.ReadData(is) || !m_StepTemp.ReadData(is) ||
            !m_StepSoakTime.ReadData(is) || !m_HoldPress.ReadData(is) || !ReadU16(is, m_Backfill))
            return 0;
    }

    if (v >= 4) {
        if (!ReadU16(is, m_BackfillType))
            return 0;
    } else {
        m_BackfillType = BACKFILL_TYPE_0;
    }
    // Version 6 alone has two more words at the end; they are read and discarded so that the
    // stream stops at the end of the record.
    if (v == 6) {
        WORD nDropped = 0;
        if (!ReadU16(is, nDropped) || !ReadU16(is, nDropped))
            return 0;
    }

    // An empty table is given the single-step programme as its first step, so code that walks the
    // steps finds at least one after a successful read.
    if (m_DegasTable.GetStepCount() == 0) {
        CDegasTableEntry step;
        // Only the whole degrees are kept: 350.7 becomes 350.
        step.m_SoakTemp = DSoakTemp(std::trunc(m_StepTemp.GetValue()));
        step.m_SoakTime = m_StepSoakTime;
        // Both rates get the same value, since GetRampRate picks one or the other by device kind.
        step.m_PrepStationRate = DTQRampRate(m_StepRampRate.GetValue());
        step.m_DegasUnitRate = DQxRampRate(m_StepRampRate.GetValue());
        m_DegasTable.InsertStep(step, 0);
    }
    // Reading exactly up to the end of the stream does not set the end-of-file bit, so a record
    // that ends the stream still counts as good.
    return is.good() ? 1 : 0;
}

WORD CDegasCond::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    // Must keep the order in which ReadData takes a version 7 record. The vacuum set point is left
    // out because a read derives it from the level. A new field needs a new version number, a
    // branch in ReadData and its bytes in GetSize.
    if (!m_Description.WriteBinary(os) || !m_DegasTable.Write(os) || !WriteU16(os, m_DegasDevice) ||
        !m_RampRate.WriteData(os) || !m_TempTarget.WriteData(os) || !m_EvacRate.WriteData(os) ||
        !m_UnresEvac.WriteData(os) || !m_VacLevelStd.WriteData(os) || !m_EvacTime.WriteData(os) ||
        !m_StepRampRate.WriteData(os) || !m_StepTemp.WriteData(os) || !m_StepSoakTime.WriteData(os) ||
        !m_HoldPress.WriteData(os) || !WriteU16(os, m_Backfill) || !WriteU16(os, m_BackfillType))
        return 0;
    return os.good() ? 1 : 0;
}

void CDegasCond::Assign(const CDegasCond& other)
{
    if (this == &other)
        return;
    // Members are copied one by one, so a new member has to be added here as well or a copy will
    // silently keep its old value.
    m_Description = other.m_Description;
    m_DegasDevice = other.m_DegasDevice;
    m_DegasTable.Assign(other.m_DegasTable);
    m_RampRate = other.m_RampRate;
    m_TempTarget = other.m_TempTarget;
    m_EvacRate = other.m_EvacRate;
    m_UnresEvac = other.m_UnresEvac;
    m_VacLevelStd = other.m_VacLevelStd;
    m_VacSet = other.m_VacSet;
    m_EvacTime = other.m_EvacTime;
    m_StepRampRate = other.m_StepRampRate;
    m_StepTemp = other.m_StepTemp;
    m_StepSoakTime = other.m_StepSoakTime;
    m_HoldPress = other.m_HoldPress;
    m_Backfill = other.m_Backfill;
    m_BackfillType = other.m_BackfillType;
}

// ---- ramp steps -------------------------------------------------------------------------------

DSoakTemp CDegasCond::GetSoakTemp(WORD i) const
{
    // With three steps, indexes 0 to 2 read the table and 3 gives a default value.
    return i < GetCount() ? m_DegasTable.GetStep(i).m_SoakTemp : DSoakTemp();
}

UISoakTime CDegasCond::GetSoakTime(WORD i) const
{
    return i < GetCount() ? m_DegasTable.GetStep(i).m_SoakTime : UISoakTime();
}

TFormattedNumeric<double> CDegasCond::GetRampRate(WORD i) const
{
    // Each step carries a rate for both kinds of device. The result is the common numeric type by
    // value, so callers need not know which of the two they got.
    if (m_DegasDevice != 0)
        return i < GetCount() ? m_DegasTable.GetStep(i).m_DegasUnitRate : DQxRampRate();
    return i < GetCount() ? m_DegasTable.GetStep(i).m_PrepStationRate : DTQRampRate();
}

// ---- export -------------------------------------------------------------------------------------

CReportDataItemBase* CDegasCond::AddExportItems(CReportTypeData* page, CReportModel* model,
                                                const CExportOpts* options, CReportDataItemBase* after)
{
    using namespace NSummary;
    // Handing back the caller's position unchanged lets it go on adding its own items.
    if (page == nullptr || model == nullptr)
        return after;
    // Without options the labels are shown.
    const bool bShow = options == nullptr || options->ShowLabels();
    const bool bRampTable = LookUpCapability(GetPartMap(), CAP_RAMP_TABLE);
    const bool bRampOnly = LookUpCapability(GetPartMap(), CAP_RAMP_ONLY);
    // With both capabilities the report holds just the description and the ramp steps. With the
    // ramp table alone it has the vacuum settings, the steps, the hold pressure and the backfill
    // line. Without the ramp table it has the vacuum settings, the single step and the hold
    // pressure.
    const bool bBoth = bRampTable && bRampOnly;

    CReportParamTable description(bShow, page, after, Text(IDS_DESCRIPTION_TITLE), kSummaryLeft, kSummaryRight,
                                  *model);
    description.AddTextRow(IDS_DESCRIPTION, m_Description);
    // Each table is placed behind this item, which then moves on to the new table; a table that
    // failed to move it would be followed out of order.
    after = &description.GetTableData();

    if (!bBoth) {
        CReportParamTable vacuum(bShow, page, after, Text(IDS_VACUUM_TITLE), kSummaryLeft, kSummaryRight, *model);
        AddValueRow(vacuum, IDS_RAMP_RATE, m_RampRate);
        AddValueRow(vacuum, IDS_TARGET_TEMPERATURE, m_TempTarget);
        AddValueRow(vacuum, IDS_EVACUATION_RATE, m_EvacRate);
        AddValueRow(vacuum, IDS_UNRESTRICTED_BELOW, m_UnresEvac);
        // The same quantity on two scales: a level of 0.3 is reported as the set point 300 when
        // only the second capability is set.
        if (bRampOnly)
            AddValueRow(vacuum, IDS_VACUUM_LEVEL, m_VacSet);
        else
            AddValueRow(vacuum, IDS_VACUUM_LEVEL, m_VacLevelStd);
        AddValueRow(vacuum, IDS_EVACUATION_TIME, m_EvacTime);
        after = &vacuum.GetTableData();
    }

    if (bRampTable) {
        CReportColumnTable steps(bShow, page, after, Text(bRampOnly ? IDS_RAMP_TABLE_TITLE : IDS_SINGLE_STEP_TITLE),
                                 4, kSummaryLeft, kSummaryRight, *model);
        // The temperature and rate headings share this unit text, so both follow the soak
        // temperature's unit.
        const CStr temperatureUnits = UnitsText(DSoakTemp());
        steps.AddCell(0, Text(IDS_COL_STEP));
        steps.AddCell(1, FormatId(IDS_COL_TEMPERATURE, temperatureUnits));
        steps.AddCell(2, FormatId(IDS_COL_RATE, temperatureUnits));
        steps.AddCell(3, FormatId(IDS_COL_TIME, UnitsText(UISoakTime())));
        for (int c = 0; c < 4; ++c)
            SetColumnFormat(steps, c, true, -1, -1);
        // Goes through the getters, so the rate column shows the rate of the current device kind.
        // Steps are numbered from 1 in the report but from 0 in the table.
        for (WORD i = 0; i < GetCount(); ++i) {
            steps.AppendValue(0, CStr(MakeFormat(CStr(u"%d")) % (i + 1)));
            steps.AppendValue(1, DisplayText(GetSoakTemp(i)));
            steps.AppendValue(2, DisplayText(GetRampRate(i)));
            steps.AppendValue(3, DisplayText(GetSoakTime(i)));
        }
        after = &steps.GetTableData();
    } else {
        // The single-step values come from their own members here, not from the table's first
        // step, which may differ.
        CReportParamTable single(page, after, Text(IDS_SINGLE_STEP_TITLE), kSummaryLeft, kSummaryRight, *model);
        AddValueRow(single, IDS_RAMP_RATE, m_StepRampRate);
        AddValueRow(single, IDS_SOAK_TEMPERATURE, m_StepTemp);
        single.AddRow(Text(IDS_SOAK_TIME),
                      CStr(MakeFormat(CStr(u"%s %s")) % DisplayText(m_StepSoakTime) % UnitsText(m_StepSoakTime)));
        after = &single.GetTableData();
    }

    if (!bBoth) {
        CReportParamTable hold(page, after, CStr(u" "), kSummaryLeft, kSummaryRight, *model);
        AddValueRow(hold, IDS_HOLD_PRESSURE, m_HoldPress);
        after = &hold.GetTableData();
    }

    if (bRampTable && !bRampOnly) {
        CReportParamTable backfill(bShow, page, after, CStr(u" "), kSummaryLeft, kSummaryRight, *model);
        // Device 1 reports plain yes or no. For other devices a backfill of 0 gives no, and
        // otherwise the text names the type: type 0 takes 11050, and any nonzero type takes 11051.
        UINT nValueId = IDS_NO;
        if (m_DegasDevice == 1)
            nValueId = m_Backfill != 0 ? IDS_YES : IDS_NO;
        else if (m_Backfill != 0)
            nValueId = IDS_BACKFILL_TYPE_0 + (m_BackfillType != 0 ? 1 : 0);
        backfill.AddResRow(IDS_BACKFILL, nValueId);
        after = &backfill.GetTableData();
    }
    return after;
}

// ---- editors ------------------------------------------------------------------------------

namespace {

CDegasCond::SEditorHooks DegasEditorHooks()
{
    // Looked up again on each call, so hooks registered after a part was built are still found.
    return GetEditors<CDegasCond::SEditorHooks>(RecordEditors(CDegasCond::kDataId));
}

} // namespace

UINT CDegasCond::GetEditorFormId() const
{
    const bool bRamp = LookUpCapability(GetPartMap(), CAP_RAMP_TABLE);
    const bool bRampOnly = LookUpCapability(GetPartMap(), CAP_RAMP_ONLY);
    // The second capability matters only together with the first; alone it still gives 7001.
    return bRamp ? (bRampOnly ? 7002U : 7000U) : 7001U;
}

WORD CDegasCond::Edit(CContainer* pContainer)
{
    // Without a registered editor the result is 0 and nothing opens.
    return DegasEditorHooks().pEdit ? DegasEditorHooks().pEdit(*this, pContainer) : 0;
}

CSubEditor* CDegasCond::CreateNoviceEditor(CZVBaseView* pView, UINT nComboId, UINT nStaticId)
{
    // Callers must accept null, which is the answer when no editor is registered.
    return DegasEditorHooks().pCreateNovice ? DegasEditorHooks().pCreateNovice(*this, pView, nComboId, nStaticId)
                                            : nullptr;
}
