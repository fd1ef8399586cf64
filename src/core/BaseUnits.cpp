/*
 * Keeps a table with the active display unit of each selectable quantity type and uses it to
 * convert values and build unit labels. Rows are linked by index into chains, so setting or
 * reading a master's unit also sets its direct followers. Changes made through SetActiveUnit are
 * then announced to a linked list of observers, while reading settings or resetting to defaults
 * announces nothing. Row indexes serve as links, so rows must not be reordered or removed singly.
 */
#include "core/BaseUnits.h"

#include "core/Defaults.h"
#include "core/Event.h"
#include "core/FileSpec.h"
#include "core/SettingsFile.h"
#include "core/UnitTables.h"

// ---- CActiveUnit ----------------------------------------------------------------

CActiveUnit::CActiveUnit()
    : m_Type(InvalidUnits_T::Instance()), m_nUnit(UNIT_NONE), m_nFirstFollower(-1), m_nNextFollower(-1)
{
}

CActiveUnit::CActiveUnit(const CUnitsType& type, short nUnit, short nFirstFollower,
                         short nNextFollower)
    : m_Type(type), m_nUnit(nUnit), m_nFirstFollower(nFirstFollower), m_nNextFollower(nNextFollower)
{
}

CActiveUnit::~CActiveUnit() = default;

void CActiveUnit::WriteSetting(const CSettingsFile& file) const
{
    m_Type.WriteSetting(file, m_nUnit);
}

void CActiveUnit::ReadSetting(const CSettingsFile& file)
{
    m_Type.ReadSetting(file, m_nUnit);
}

// ---- CActiveUnitsArray ----------------------------------------------------------

CActiveUnitsArray::CActiveUnitsArray() = default;

// Searches the rows in order and reports "not found" as the row count, which callers test with a
// comparison against GetCount.
WORD CActiveUnitsArray::IndexOf(const CUnitsType& type) const
{
    const WORD count = GetCount();
    if (type.IsFixed())
        return count;
    for (WORD i = 0; i < count; ++i) {
        if (m_rows[i].m_Type.IsSameType(type))
            return i;
    }
    return count;
}

CActiveUnit& CActiveUnitsArray::Find(const CUnitsType& type)
{
    // For a missing type the index equals the count, and GetAt is relied on to answer that with
    // the default row.
    return GetAt(IndexOf(type));
}

const CActiveUnit& CActiveUnitsArray::Find(const CUnitsType& type) const
{
    return GetAt(IndexOf(type));
}

void CActiveUnitsArray::SetDefaultUnit(const CUnitsType& type, short nUnit)
{
    const WORD index = IndexOf(type);
    if (index < GetCount())
        m_rows[index].m_nUnit = nUnit;
    else
        Append(CActiveUnit(type, nUnit));
}

void CActiveUnitsArray::AddFollower(const CUnitsType& type, const CUnitsType& master)
{
    const WORD masterIndex = IndexOf(master);
    // A master whose unit is UNIT_NONE is treated like a missing one, so masters must be added
    // with a real unit before their followers.
    if (masterIndex >= GetCount() || m_rows[masterIndex].m_nUnit == UNIT_NONE)
        return;
    if (IndexOf(type) < GetCount())
        return;
    // Taken before the append, the row count is the index the new row will get.
    const short newIndex = static_cast<short>(GetCount());
    const CActiveUnit& masterRow = m_rows[masterIndex];
    // The new row points at the master's former first follower, which puts it at the front of the
    // chain. Adding Pressure_Inv_T and then Pressure_Inv_Sqr_T gives master, Pressure_Inv_Sqr_T,
    // Pressure_Inv_T, -1.
    if (!Append(CActiveUnit(type, masterRow.m_nUnit, -1, masterRow.m_nFirstFollower)))
        return;
    // The master is linked only after the append succeeded, so a failed append leaves the chain as
    // it was. The row is looked up by index again, which holds even if appending moves the rows.
    m_rows[masterIndex].m_nFirstFollower = newIndex;
}

void CActiveUnitsArray::PropagateUnit(WORD nIndex)
{
    if (nIndex >= GetCount())
        return;
    const short nUnit = m_rows[nIndex].m_nUnit;
    // The chain is bounded by the row count, so a damaged link can never make
    // the walk run for ever.
    short follower = m_rows[nIndex].m_nFirstFollower;
    for (WORD steps = 0; follower >= 0 && follower < GetCount() && steps < GetCount(); ++steps) {
        m_rows[follower].m_nUnit = nUnit;
        follower = m_rows[follower].m_nNextFollower;
    }
}

// ---- CBaseUnitsNotify -------------------------------------------------------------

CBaseUnitsNotify* CBaseUnitsNotify::s_pHead = nullptr;

// The new observer goes in at the head of the list, with the former head as its successor.
CBaseUnitsNotify::CBaseUnitsNotify() : m_pNext(s_pHead)
{
    s_pHead = this;
}

// The copy links itself in as an observer of its own. Taking over the source's m_pNext instead
// would leave the copy outside the list with a link it has no claim to.
CBaseUnitsNotify::CBaseUnitsNotify(const CBaseUnitsNotify&) : m_pNext(s_pHead)
{
    s_pHead = this;
}

CBaseUnitsNotify::~CBaseUnitsNotify()
{
    // Walking the links rather than the observers lets the head and a later entry be removed by
    // the same assignment.
    for (CBaseUnitsNotify** ppLink = &s_pHead; *ppLink != nullptr; ppLink = &(*ppLink)->m_pNext) {
        if (*ppLink == this) {
            *ppLink = m_pNext;
            break;
        }
    }
}

void CBaseUnitsNotify::OnUnitChanged(CUnitsType type, short nUnit)
{
    (void)type;
    (void)nUnit;
}

void CBaseUnitsNotify::OnUnitsApplied()
{
}

// ---- CBaseUnits ---------------------------------------------------------------------

CBaseUnits& CBaseUnits::Instance()
{
    static CBaseUnits s_instance;
    return s_instance;
}

// The table must exist before BuildActiveUnits, which works on it through m_pActiveUnits.
CBaseUnits::CBaseUnits() : m_pActiveUnits(new CActiveUnitsArray)
{
    BuildActiveUnits();
}

CBaseUnits::~CBaseUnits()
{
    delete m_pActiveUnits;
}

// Rebuilds the whole table, masters first, because AddFollower copies the master's current unit
// and adds nothing when the master has no row. The types following GasPressure_T, for example, all
// start with unit 34.
void CBaseUnits::BuildActiveUnits()
{
    CActiveUnitsArray& units = *m_pActiveUnits;
    // Without emptying the table a reset would leave followers at their old units, since
    // AddFollower skips a type that already has a row.
    units.RemoveAll();

    // The masters with their default units.
    units.SetDefaultUnit(SmallLength_T::Instance(), 0);
    units.SetDefaultUnit(CircleArea_T::Instance(), 2);
    units.SetDefaultUnit(RelationValue_T::Instance(), 4);
    units.SetDefaultUnit(Cumulative_T::Instance(), 7);
    units.SetDefaultUnit(Pressure_T::Instance(), 12);
    units.SetDefaultUnit(GaugePressure_T::Instance(), 12);
    units.SetDefaultUnit(PressureRate_T::Instance(), 12);
    units.SetDefaultUnit(Viscosity_T::Instance(), 19);
    units.SetDefaultUnit(GasAmountAdsorbed_T::Instance(), 27);
    units.SetDefaultUnit(BJHPoreDim_T::Instance(), 29);
    units.SetDefaultUnit(GasPressure_T::Instance(), 34);
    units.SetDefaultUnit(GasPressureSym_T::Instance(), 39);
    units.SetDefaultUnit(AbsTemp_T::Instance(), 54);
    units.SetDefaultUnit(AbsAnlTemp_T::Instance(), 57);
    units.SetDefaultUnit(LengthVolume_T::Instance(), 58);
    units.SetDefaultUnit(VolumeAbsolute_T::Instance(), 60);
    units.SetDefaultUnit(VolumeSpecific_T::Instance(), 62);
    units.SetDefaultUnit(Length_cm_T::Instance(), 47);
    units.SetDefaultUnit(Area_cm_T::Instance(), 49);
    units.SetDefaultUnit(Volume_cm_T::Instance(), 51);
    units.SetDefaultUnit(Force_T::Instance(), 46);
    units.SetDefaultUnit(Height_T::Instance(), 48);

    // The followers, each starting with its master's unit.
    units.AddFollower(SmallLength_Inv_T::Instance(), SmallLength_T::Instance());
    units.AddFollower(SmallLength_Sqr_T::Instance(), SmallLength_T::Instance());
    units.AddFollower(CircleArea_Inv_T::Instance(), CircleArea_T::Instance());
    units.AddFollower(Cumulative_Std_T::Instance(), Cumulative_T::Instance());
    units.AddFollower(Cumulative_Sieve_T::Instance(), Cumulative_T::Instance());
    units.AddFollower(Pressure_Inv_T::Instance(), Pressure_T::Instance());
    units.AddFollower(Pressure_Inv_Sqr_T::Instance(), Pressure_T::Instance());
    units.AddFollower(GasVacLevel_T::Instance(), GasPressure_T::Instance());
    units.AddFollower(GasPressureRate_T::Instance(), GasPressure_T::Instance());
    units.AddFollower(GasPressureRateMin_T::Instance(), GasPressure_T::Instance());
    units.AddFollower(GasOutgasRate_T::Instance(), GasPressure_T::Instance());
    units.AddFollower(GasLogPressure_T::Instance(), GasPressure_T::Instance());
    units.AddFollower(GasLnPressure_T::Instance(), GasPressure_T::Instance());
    units.AddFollower(GasSqrtPressure_T::Instance(), GasPressure_T::Instance());
    units.AddFollower(GasPressureInv_T::Instance(), GasPressure_T::Instance());
    units.AddFollower(AbsTempRate_T::Instance(), AbsTemp_T::Instance());
    units.AddFollower(AbsTempInternalC_T::Instance(), AbsTemp_T::Instance());
    units.AddFollower(GasLogAmountAdsorbed_T::Instance(), GasAmountAdsorbed_T::Instance());
    units.AddFollower(GasAmountAdsorbedAbs_T::Instance(), GasAmountAdsorbed_T::Instance());
    units.AddFollower(GasRelativePressure_T::Instance(), GasPressureSym_T::Instance());
    units.AddFollower(GasInvRelativePressure_T::Instance(), GasPressureSym_T::Instance());
    units.AddFollower(GasAmountAdsorbedInv_T::Instance(), GasAmountAdsorbed_T::Instance());
    units.AddFollower(BJHPoreDim_Inv_T::Instance(), BJHPoreDim_T::Instance());
    units.AddFollower(DifferentialVolume_T::Instance(), SmallLength_T::Instance());
    units.AddFollower(DifferentialArea_T::Instance(), SmallLength_T::Instance());
    units.AddFollower(GasPo_T::Instance(), GasPressureSym_T::Instance());
    units.AddFollower(GaugePressureRate_T::Instance(), GaugePressure_T::Instance());
    units.AddFollower(Height_Sqr_T::Instance(), Height_T::Instance());
    units.AddFollower(RelTemp_T::Instance(), AbsTemp_T::Instance());
    units.AddFollower(GasPressureInvSym_T::Instance(), GasPressureSym_T::Instance());
}

void CBaseUnits::ResetToDefaults()
{
    // All rows are replaced, so a reference to a row taken earlier must not be used afterwards.
    BuildActiveUnits();
}

short CBaseUnits::GetActiveUnit(CUnitsType type) const
{
    return m_pActiveUnits->Find(type).m_nUnit;
}

// Stores the unit as given, without checking that it suits the type. Setting a follower changes
// that row alone, and the value lasts until its master is next set or read. Observers hear only
// the type passed in, so one that depends on a follower type must also react to its master.
short CBaseUnits::SetActiveUnit(CUnitsType type, short nUnit)
{
    if (!type.IsFixed()) {
        CActiveUnitsArray& units = *m_pActiveUnits;
        const WORD count = units.GetCount();
        for (WORD i = 0; i < count; ++i) {
            if (units[i].m_Type.IsSameType(type)) {
                units[i].m_nUnit = nUnit;
                units.PropagateUnit(i);
            }
        }
    }
    // The next observer is taken after the current one's call returns.
    for (CBaseUnitsNotify* pObserver = CBaseUnitsNotify::s_pHead; pObserver != nullptr;) {
        // The rows and followers are already updated, so an observer that asks for a unit here
        // gets the new one. An observer created during the call goes to the head of the list and
        // is not reached in this round.
        pObserver->OnUnitChanged(type, nUnit);
        pObserver = pObserver->m_pNext;
    }
    return 1;
}

void CBaseUnits::NotifyUnitsApplied()
{
    // The walk follows the same rule as in SetActiveUnit: the observer must still exist when its
    // call returns, because its link is read afterwards.
    for (CBaseUnitsNotify* pObserver = CBaseUnitsNotify::s_pHead; pObserver != nullptr;) {
        pObserver->OnUnitsApplied();
        pObserver = pObserver->m_pNext;
    }
}

double CBaseUnits::ToDisplay(double dValue, const CUnitList& units) const
{
    for (WORD i = 0; i < units.GetCount(); ++i) {
        const CUnitsType& type = units.GetAt(i);
        // Each type converts the result of the one before it. A fixed type is handed UNIT_NONE as
        // its unit, so its conversion has to cope with that value.
        dValue = type.ToDisplay(dValue, GetActiveUnit(type));
    }
    return dValue;
}

double CBaseUnits::FromDisplay(double dValue, const CUnitList& units) const
{
    // The list is run in the same order as in ToDisplay, not backwards. For types that purely
    // multiply the order makes no difference: with factors 2 and 5, 3 becomes 30 for display, and
    // 30 goes back through 15 to 3.
    for (WORD i = 0; i < units.GetCount(); ++i) {
        const CUnitsType& type = units.GetAt(i);
        dValue = type.FromDisplay(dValue, GetActiveUnit(type));
    }
    return dValue;
}

double CBaseUnits::GetFactor(const CUnitList& units) const
{
    // Starting from 1.0 leaves the product neutral when the list is empty.
    double dFactor = 1.0;
    for (WORD i = 0; i < units.GetCount(); ++i) {
        const CUnitsType& type = units.GetAt(i);
        dFactor *= type.GetFactor(GetActiveUnit(type));
    }
    return dFactor;
}

CStr& CBaseUnits::FormatUnitLabel(CStr& strOut, const CUnitList& units, int nVariant) const
{
    strOut.Empty();
    const WORD count = units.GetCount();
    // A single type is labelled without asking IsInLabel, so a type left out of compound labels
    // still shows its own text.
    if (count == 1) {
        const CUnitsType& type = units.GetAt(0);
        return type.GetUnitText(strOut, GetActiveUnit(type), nVariant);
    }
    for (WORD i = 0; i < count; ++i) {
        const CUnitsType& type = units.GetAt(i);
        if (!type.IsInLabel())
            continue;
        CStr strText;
        type.GetUnitText(strText, GetActiveUnit(type), nVariant);
        // Empty texts are skipped before the first character is looked at, and so that they leave
        // no stray dot.
        if (strText.IsEmpty())
            continue;
        // The texts "a", "/b" and "c" give "a/b·c": the slash already separates the second text,
        // while the third needs the dot.
        if (!strOut.IsEmpty() && strText.GetAt(0) != u'/')
            strOut.AppendChar(u'\u00B7');
        strOut.Append(strText);
    }
    return strOut;
}

CStr CBaseUnits::GetUnitLabel(const CUnitList& units, int nVariant) const
{
    CStr strLabel;
    FormatUnitLabel(strLabel, units, nVariant);
    return strLabel;
}

void CBaseUnits::SetSelectionDialog(WORD nTemplateId, WORD nRowCount, const SUnitSelRow* pRows, zMenu* pMenu)
{
    if (pMenu != nullptr) {
        // The earlier handler is removed first, so a repeated call does not leave two
        // registrations that would each open a dialog.
        pMenu->RemoveHandler<EVT_MENU_COMMAND>(this, &CBaseUnits::OnUnitsCommand);
        pMenu->AddHandler<EVT_MENU_COMMAND>(this, &CBaseUnits::OnUnitsCommand, kUnitsCommand, kUnitsCommand);
    }
    m_nDialogTemplateId = nTemplateId;
    m_nDialogRowCount = nRowCount;
    // Only the pointer is kept, so the row array must outlive its use by the dialog.
    m_pDialogRows = pRows;
}

int CBaseUnits::OnUnitsCommand(zEvent*)
{
    // With no main window services no dialog opens, yet the command still counts as handled.
    if (CMainWindowServices* pServices = GetMainWindowServices())
        pServices->OpenUnitSelectionDialog(*this);
    return 1;
}

void CBaseUnits::ReadINI(const CSettingsFile& file)
{
    CActiveUnitsArray& units = *m_pActiveUnits;
    const WORD count = units.GetCount();
    // Masters lie ahead of their followers in the table. A follower therefore has its master's
    // unit before its own setting is read, and a unit read for the follower itself is not
    // overwritten by the master later in the loop.
    for (WORD i = 0; i < count; ++i) {
        units[i].ReadSetting(file);
        units.PropagateUnit(i);
    }
}

void CBaseUnits::WriteINI(const CSettingsFile& file) const
{
    const CActiveUnitsArray& units = *m_pActiveUnits;
    const WORD count = units.GetCount();
    // Followers are written as rows of their own, so a follower set apart from its master keeps
    // that difference in the file.
    for (WORD i = 0; i < count; ++i)
        units[i].WriteSetting(file);
}

void CBaseUnits::ReadINI(const CFileSpec& file)
{
    // The temporary settings object lives until the call it is passed to has returned.
    ReadINI(CSettingsFile(file));
}

void CBaseUnits::WriteINI(const CFileSpec& file) const
{
    WriteINI(CSettingsFile(file));
}
