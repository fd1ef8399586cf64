/*
 * Keeps the started unit objects in two tables and takes them from start-up to closing.
 * PostUnitStartup stores a callback in a table and posts a message, RunUnitStartupCallback runs
 * that callback, and RegisterUnit puts a unit into its slot. A table owns what its slots hold, so
 * closing a unit deletes it. Calls to the rest of the program go through one shared services
 * object, and some of its empty members fall back on the program's own functions. A separate owner
 * class lists unit objects without owning them and delays its own deletion while it walks them.
 */
#include "instrument/units/InitStartupType.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "core/Defaults.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/RestartCounter.h"
#include "core/Seams.h"
#include "core/SettingsFile.h"

CUnitObject::~CUnitObject() = default;

CUnitTableServices& GetUnitTableServices()
{
    // A local static is built at the first call, so initializers of other namespace-scope objects
    // may already use it.
    static CUnitTableServices services;
    return services;
}

void SetUnitTableWindowServices(SUnitTableWindowServices window)
{
    // Assigning through the base class replaces the five window members only; the members added by
    // CUnitTableServices keep their values.
    static_cast<SUnitTableWindowServices&>(GetUnitTableServices()) = std::move(window);
}

// The main window's part of the services; the rest fall back on the
// program's own.
const CSeam kUnitTableWindowSeam("Unit table window services", "instrument/units", CSeam::FMissingParts([] {
    const CUnitTableServices& s = GetUnitTableServices();
    return MissingSeamParts({{"postToMainWindow", static_cast<bool>(s.postToMainWindow)},
                             {"hasMainWindow", static_cast<bool>(s.hasMainWindow)},
                             {"closeMainWithMessage", static_cast<bool>(s.closeMainWithMessage)},
                             {"isActiveChildMaximized", static_cast<bool>(s.isActiveChildMaximized)},
                             {"redrawMenuBar", static_cast<bool>(s.redrawMenuBar)}});
}));

namespace {

CUnitTableServices& TableServices()
{
    return GetUnitTableServices();
}

int ReadPrivateInt(const CStr& key, int nDefault)
{
    auto& s = TableServices();
    if (s.readPrivateInt)
        return s.readPrivateInt(key, nDefault);
    // Without program defaults or private settings the caller's default is the answer.
    int nValue = nDefault;
    CDefaults* pDefaults = GetDefaults();
    if (pDefaults && pDefaults->GetPrivateSettings())
        ProfileGetIntNamed(*pDefaults->GetPrivateSettings(), CStr(u"private"), key, nValue, nDefault);
    return nValue;
}

bool AskYesNo(unsigned nStringId)
{
    auto& s = TableServices();
    if (s.askYesNo)
        return s.askYesNo(nStringId);
    CLogPost post;
    post.LogAskYesNoId(nStringId);
    return post.LogAnswerIsYes();
}

CStr FormatWithTitle(unsigned nStringId, const CStr& strTitle)
{
    auto& s = TableServices();
    if (s.formatString)
        return s.formatString(nStringId, strTitle);
    return CStr(MakeFormatFromId(nStringId) % strTitle);
}

int RestartBegin()
{
    auto& s = TableServices();
    return s.restartTaskBegin ? s.restartTaskBegin() : RestartTaskBegin();
}

bool RestartActive()
{
    auto& s = TableServices();
    return s.isRestartTaskActive ? s.isRestartTaskActive() : IsRestartTaskActive();
}

CStr FormatNumbered(const char* pattern, int nUnit)
{
    return CStr::FromUtf8(std::string(pattern) + std::to_string(nUnit));
}

std::array<std::unique_ptr<CInitStartupType>, 2>& Tables()
{
    static std::array<std::unique_ptr<CInitStartupType>, 2> tables;
    return tables;
}

} // namespace

// ---- CInitStartupType ------------------------------------------------------

CInitStartupType::CInitStartupType() = default;

CInitStartupType::~CInitStartupType()
{
    // Units still held here are deleted without the log entry that CloseAll writes.
    for (CUnitObject*& pUnit : m_Slots) {
        delete pUnit;
        pUnit = nullptr;
    }
    delete m_pExtraUnit;
}

void CInitStartupType::StartUnits(const StartRoutine& start, const PrepareRoutine& prepare, int nMaximum)
{
    // The count is read before the preparation runs, so the preparation can already ask the table
    // for it.
    ReadUnitCount(nMaximum);
    if (prepare)
        prepare();
    if (m_nConfigured <= 0)
        return;
    // The running operation is counted before unit 1 starts, so QueryClose already sees it as
    // active while that start is under way.
    RestartBegin();
    if (start)
        start(1);
}

void CInitStartupType::ReadUnitCount(int nMaximum)
{
    m_nMaximum = nMaximum;
    const int nCount = ReadPrivateInt(GetCountKey(), 0);
    // Only the upper end is limited: 6 configured with a maximum of 4 gives 4. A negative count
    // stays as it is, and StartUnits treats it like zero.
    m_nConfigured = nCount > nMaximum ? nMaximum : nCount;
}

void CInitStartupType::RereadUnitCount(const std::function<void(short)>& routine, int nValue)
{
    // Uses the maximum of the last ReadUnitCount; before any such call it is 0 and no positive
    // count gets through.
    ReadUnitCount(m_nMaximum);
    if (routine)
        routine(static_cast<short>(nValue));
}

CUnitObject* CInitStartupType::GetUnit(int nSlot) const
{
    if (nSlot < 0 || nSlot >= kSlotCount)
        return nullptr;
    return m_Slots[nSlot];
}

bool CInitStartupType::HoldsUnit(const CUnitObject* pUnit) const
{
    // The null test is needed because FindSlot would match a null pointer with the first empty
    // slot.
    return pUnit && FindSlot(pUnit) >= 0;
}

void CInitStartupType::CloseTable()
{
    delete m_pExtraUnit;
    m_pExtraUnit = nullptr;
}

bool CInitStartupType::HasUnits() const
{
    for (const CUnitObject* pUnit : m_Slots)
        if (pUnit)
            return true;
    return false;
}

void CInitStartupType::SetStart(StartCallback callback, int nMenuBase)
{
    m_Start = std::move(callback);
    m_nMenuBase = nMenuBase;
}

void CInitStartupType::RunStart() const
{
    if (m_Start)
        m_Start();
}

void CInitStartupType::CloseAll()
{
    for (CUnitObject*& pSlot : m_Slots) {
        CUnitObject* pUnit = pSlot;
        if (!pUnit)
            continue;
        // The title is fetched and logged while the unit still exists. The unit's menu is not
        // taken out here, unlike in CloseUnit.
        const CStr strTitle = pUnit->GetUnitTitle();
        pUnit->WriteLogMessage(FormatWithTitle(4923, strTitle));
        // Empty the slot before the unit goes, so that nothing the unit's
        // destructor does finds it here.
        pSlot = nullptr;
        delete pUnit;
    }
}

// Asks only when the table holds a unit and an operation is running; otherwise the answer is 1 and
// bAsked stays false.
int CInitStartupType::QueryClose(unsigned nStringId, bool& bAsked) const
{
    bAsked = false;
    if (!HasUnits())
        return 1;
    if (!RestartActive())
        return 1;
    bAsked = true;
    const unsigned nId = nStringId == 0 ? 4321u : nStringId;
    return AskYesNo(nId) ? 1 : 0;
}

int CInitStartupType::FindSlot(const CUnitObject* pUnit) const
{
    for (int i = 0; i < kSlotCount; ++i)
        if (m_Slots[i] == pUnit)
            return i;
    return -1;
}

// Counts the used slots before nSlot, not nSlot itself, so the result is the same before and after
// that slot is filled or emptied.
int CInitStartupType::CountOccupiedBelow(int nSlot) const
{
    int nCount = 0;
    for (int i = 0; i < nSlot && i < kSlotCount; ++i)
        if (m_Slots[i])
            ++nCount;
    return nCount;
}

// ---- CInitStartupAnalyzer ---------------------------------------------------

int CInitStartupAnalyzer::GetMenuPosition(int nSlot) const
{
    // With slots 0 and 2 occupied, slot 2 gets 1 + 1 = 2, or 3 while the active child is
    // maximized. Position 0 is never given out.
    int nPosition = 1 + CountOccupiedBelow(nSlot);
    if (TableServices().isActiveChildMaximized && TableServices().isActiveChildMaximized())
        ++nPosition;
    return nPosition;
}

void CInitStartupAnalyzer::InsertUnit(int nSlot, CUnitObject* pUnit, int nMenuBase)
{
    // ReadUnitCount must have set the maximum first, since a maximum of 0 refuses every slot. An
    // occupied slot is not replaced, and a refused unit does not pass to the table.
    if (nSlot >= 0 && nSlot < m_nMaximum && nSlot < kSlotCount && pUnit && !m_Slots[nSlot]) {
        m_Slots[nSlot] = pUnit;
        // Slot 2 with menu base 1020 becomes unit number 3 with menu id 1022.
        pUnit->InsertUnitMenu(nSlot + 1, GetMenuPosition(nSlot), nSlot + nMenuBase);
    }
    if (TableServices().redrawMenuBar)
        TableServices().redrawMenuBar();
}

void CInitStartupAnalyzer::CloseUnit(CUnitObject* pUnit, bool bEndIfLast)
{
    const int nSlot = pUnit ? FindSlot(pUnit) : -1;
    if (nSlot >= 0) {
        // The menu goes first, because the call needs the living unit. The slot is then emptied
        // before the delete, so the unit's destructor cannot find itself in the table.
        pUnit->RemoveUnitMenu(GetMenuPosition(nSlot));
        m_Slots[nSlot] = nullptr;
        delete pUnit;
    }
    // This is also reached for a null or unknown unit, so such a call with bEndIfLast can end the
    // program when the table is empty.
    if (!bEndIfLast || HasUnits())
        return;
    if (TableServices().hasMainWindow && TableServices().hasMainWindow() && TableServices().closeMainWithMessage)
        TableServices().closeMainWithMessage(4323);
}

CStr CInitStartupAnalyzer::GetCountKey() const
{
    return CStr::FromUtf8("Units");
}

CStr CInitStartupAnalyzer::GetUnitName(int nUnit) const
{
    return FormatNumbered("Unit ", nUnit);
}

// ---- CInitStartupPrepUnit ---------------------------------------------------

void CInitStartupPrepUnit::InsertUnit(int nSlot, CUnitObject* pUnit, int nMenuBase)
{
    if (nSlot < 0 || nSlot >= m_nMaximum || nSlot >= kSlotCount || !pUnit || m_Slots[nSlot])
        return;
    m_Slots[nSlot] = pUnit;
    // The slot number is the menu position itself, whatever the other slots hold; CloseUnit
    // removes the menu at the same position.
    pUnit->InsertUnitMenu(nSlot + 1, nSlot, nSlot + nMenuBase);
}

void CInitStartupPrepUnit::CloseUnit(CUnitObject* pUnit, bool)
{
    const int nSlot = pUnit ? FindSlot(pUnit) : -1;
    if (nSlot < 0)
        return;
    pUnit->RemoveUnitMenu(nSlot);
    m_Slots[nSlot] = nullptr;
    delete pUnit;
}

CStr CInitStartupPrepUnit::GetCountKey() const
{
    return CStr::FromUtf8("Degixs");
}

CStr CInitStartupPrepUnit::GetUnitName(int nUnit) const
{
    return FormatNumbered("Degix ", nUnit);
}

// ---- the two tables ---------------------------------------------------------

CInitStartupType* GetInitStartupType(int nTable)
{
    if (nTable != kAnalyzerTable && nTable != kPrepUnitTable)
        return nullptr;
    auto& tables = Tables();
    // Both tables are made together, so testing the first one is enough. After
    // DeleteInitStartupTypes the next call makes new, empty tables.
    if (!tables[0]) {
        tables[0] = std::make_unique<CInitStartupAnalyzer>();
        tables[1] = std::make_unique<CInitStartupPrepUnit>();
    }
    return tables[static_cast<std::size_t>(nTable)].get();
}

void DeleteInitStartupTypes()
{
    for (auto& table : Tables())
        table.reset();
}

void PostUnitStartup(CInitStartupType::StartCallback callback, int nTable, int nMenuBase)
{
    CInitStartupType* pTable = GetInitStartupType(nTable);
    if (!pTable)
        return;
    // The callback is stored before the message is posted, so the handler of the message finds it.
    // Table 1 posts 1334 + 1 = 1335.
    pTable->SetStart(std::move(callback), nMenuBase);
    if (TableServices().postToMainWindow)
        TableServices().postToMainWindow(static_cast<unsigned>(kUnitStartMessage + nTable));
}

void RunUnitStartupCallback(int nTable)
{
    if (CInitStartupType* pTable = GetInitStartupType(nTable))
        pTable->RunStart();
}

void RegisterUnit(int nTable, int nSlot, CUnitObject* pUnit)
{
    if (CInitStartupType* pTable = GetInitStartupType(nTable))
        pTable->InsertUnit(nSlot, pUnit, pTable->GetMenuBase());
}

int QueryUnitsClose(unsigned nStringId)
{
    int nAnswer = 1;
    for (int nTable : {kAnalyzerTable, kPrepUnitTable}) {
        bool bAsked = false;
        nAnswer = GetInitStartupType(nTable)->QueryClose(nStringId, bAsked);
        // One question is enough for both tables, as they share the counter of running operations;
        // a No ends the loop as well.
        if (bAsked || nAnswer == 0)
            break;
    }
    return nAnswer;
}

void CloseAllUnits()
{
    // The units are deleted first, while the counter and the instrument-kind tables still exist
    // for whatever their destructors use.
    for (int nTable : {kAnalyzerTable, kPrepUnitTable})
        GetInitStartupType(nTable)->CloseAll();
    auto& s = TableServices();
    if (s.deleteRestartTaskCounter)
        s.deleteRestartTaskCounter();
    else
        DeleteRestartTaskCounter();
    if (s.releaseInstrumentKindTables)
        s.releaseInstrumentKindTables();
}

void CloseAllUnitWindows()
{
    for (int nTable : {kAnalyzerTable, kPrepUnitTable}) {
        CInitStartupType* pTable = GetInitStartupType(nTable);
        for (int i = 0; i < CInitStartupType::kSlotCount; ++i)
            if (CUnitObject* pUnit = pTable->GetUnit(i))
                pUnit->CloseAllWindows();
    }
}

// ---- CInstrumentComBase -----------------------------------------------------

CInstrumentComBase::~CInstrumentComBase() = default;

// Stores the pointer without taking ownership; the unit takes itself out again through
// RemoveUnitObject.
void CInstrumentComBase::AddUnitObject(CUnitObject* pUnit)
{
    for (CUnitObject*& pSlot : m_Units) {
        if (!pSlot) {
            pSlot = pUnit;
            return;
        }
    }
}

bool CInstrumentComBase::RemoveUnitObject(CUnitObject* pUnit)
{
    bool bEmpty = true;
    for (CUnitObject*& pSlot : m_Units) {
        if (pSlot == pUnit)
            pSlot = nullptr;
        if (pSlot)
            bEmpty = false;
    }
    return bEmpty;
}

void CInstrumentComBase::ShutDownUnitObjects()
{
    // The walk uses a copy because units that close clear their entries in m_Units on the way.
    std::array<CUnitObject*, kSlotCount> units{};
    for (int i = 0; i < kSlotCount; ++i)
        units[static_cast<std::size_t>(i)] = m_Units[i];
    // While this flag is set DeleteOwner only notes the request, so the object survives until the
    // loop has ended. The delete below must stay the last step.
    m_bWalking = true;
    for (CUnitObject* pUnit : units)
        if (pUnit)
            pUnit->ShutDownUnit(false, true);
    m_bWalking = false;
    if (m_bDeletePending)
        delete this;
}

CUnitObject* CInstrumentComBase::GetUnitObject(int nSlot) const
{
    return nSlot >= 0 && nSlot < kSlotCount ? m_Units[nSlot] : nullptr;
}

void CInstrumentComBase::DeleteOwner()
{
    if (m_bWalking) {
        m_bDeletePending = true;
        return;
    }
    delete this;
}
