/*
 * Manages lists of report types and builds the registered list of prototypes. Libraries first
 * store a creator per type code; RegisterReportTypes then joins those creators with the kinds
 * table, hands a ReportList to the file subsystem and has FillReportList create one prototype per
 * row. A list either owns its objects or shares another list's, and this flag decides who deletes
 * a type, so it is set before anything is added.
 */
#include "reports/framework/ReportList.h"

#include <array>
#include <istream>
#include <set>

#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"

namespace {

// The message posted when a report type cannot be created (%1% its title).
constexpr UINT IDS_REPORT_TYPE_FAILED = 3800;
// The option key that leaves the DFT dual-model and user-defined kinds out.
constexpr int kOptionKeyLateKinds = kOptionKeyWithoutLateKinds;

std::array<ReportTypeCreator, kLastReportCode - kFirstReportCode + 1>& Creators()
{
    // A function-local static is built, with null entries, on first use, so creators may be
    // registered from static initialisers in any order. The 26 slots cover codes 100 to 125.
    static std::array<ReportTypeCreator, kLastReportCode - kFirstReportCode + 1> s_creators{};
    return s_creators;
}

} // namespace

// ---- CReportListBase ----------------------------------------------------------------------------

CReportListBase::~CReportListBase() = default;

WORD CReportListBase::Add(CReportTypeBase* pType) { return InsertAt(pType, GetCount()); }

// An owning list takes the pointer over even when it refuses it: the type is deleted and 0
// returned, so the caller must not use it afterwards. A sharing list leaves a refused type alone.
WORD CReportListBase::InsertAt(CReportTypeBase* pType, WORD nPosition)
{
    // The count is held to 0xFFFF so that positions and the WORD loop counters cannot wrap round.
    if (pType != nullptr && nPosition <= GetCount() && GetCount() < 0xFFFF && Insert(pType, nPosition))
        return 1;
    if (OwnsObjects())
        delete pType;
    return 0;
}

CReportTypeBase* CReportListBase::FindByCode(WORD nCode) const
{
    for (WORD i = 0; i < GetCount(); ++i) {
        if (GetAt(i)->GetReportCode() == nCode)
            return GetAt(i);
    }
    return nullptr;
}

CReportTypeBase* CReportListBase::FindReportType(WORD nCode) const { return FindByCode(nCode); }

void CReportListBase::CopyFrom(const CReportListBase& source, CCoordSubset* pOwner)
{
    RemoveAll();
    source.CloneInto(*this, pOwner);
}

CReportListBase& CReportListBase::ShareInto(CReportListBase& target) const
{
    // Set before adding, since an owning target would delete a type it refuses although this list
    // still holds it. The target is not emptied first, and it must not use the types after they
    // have been deleted through this list.
    target.SetOwning(0);
    for (WORD i = 0; i < GetCount(); ++i)
        target.Add(GetAt(i));
    return target;
}

std::unique_ptr<CReportListBase> CReportListBase::NewShared() const
{
    auto list = std::make_unique<CReportListBase>();
    ShareInto(*list);
    return list;
}

CReportListBase& CReportListBase::CloneInto(CReportListBase& target, CCoordSubset* pOwner) const
{
    // Owning from the start, so that a clone that InsertAt refuses is deleted and not leaked.
    target.SetOwning(1);
    for (WORD i = 0; i < GetCount(); ++i)
        target.Add(GetAt(i)->Clone(pOwner).release());
    return target;
}

std::unique_ptr<CReportListBase> CReportListBase::NewClone(CCoordSubset* pOwner) const
{
    std::unique_ptr<CReportListBase> list = NewEmpty();
    CloneInto(*list, pOwner);
    return list;
}

std::unique_ptr<CReportListBase> CReportListBase::NewEmpty() const { return std::make_unique<CReportListBase>(); }

WORD CReportListBase::ReadParts(CSubsetFile* pFile)
{
    WORD result = 1;
    const std::set<WORD> codes = pFile != nullptr ? pFile->GetCodes() : std::set<WORD>();
    for (WORD i = 0; i < GetCount(); ++i) {
        CReportTypeBase* pType = GetAt(i);
        // Types whose code the file lacks go back to defaults and do not count as failures; a null
        // file therefore resets all of them and returns 1. A failed read stops the loop and leaves
        // later types untouched.
        if (codes.count(pType->GetCode()) != 0) {
            result = pType->ReadParts(pFile);
            if (result == 0)
                break;
        } else {
            pType->SetDefaults();
        }
    }
    return result;
}

WORD CReportListBase::WriteParts(CSubsetFile* pFile)
{
    for (WORD i = 0; i < GetCount(); ++i) {
        if (GetAt(i)->WriteParts(pFile) == 0)
            return 0;
    }
    return 1;
}

WORD CReportListBase::GetTypeCode(int index) const
{
    const CReportTypeBase* pType = index >= 0 && index < GetCount() ? GetAt(static_cast<WORD>(index)) : nullptr;
    return pType != nullptr ? pType->GetReportCode() : 0;
}

WORD CReportListBase::GetPointSelection(int index) const
{
    const CReportTypeBase* pType = index >= 0 && index < GetCount() ? GetAt(static_cast<WORD>(index)) : nullptr;
    return pType != nullptr ? pType->GetStoredFlag() : 0;
}

void CReportListBase::RemoveTypeAt(int index)
{
    if (index >= 0 && index < GetCount())
        RemoveAt(static_cast<WORD>(index));
}

// The result refers to this list's own types and does not copy them; NewClone makes copies.
std::unique_ptr<IReportList> CReportListBase::CloneList() const { return NewShared(); }

std::unique_ptr<IReportList> CReportListBase::NewSharedList() const { return NewShared(); }

// ---- ReportList ----------------------------------------------------------------------------------------

ReportList::~ReportList() = default;

std::unique_ptr<CReportListBase> ReportList::NewEmpty() const { return std::make_unique<ReportList>(); }

WORD AddReportToList(CReportListBase& list, CReportTypeBase* pType) { return list.Add(pType); }

// ---- record tails ---------------------------------------------------------------------------------------

bool ReadRestOfRecord(std::istream& is, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    std::streambuf* pBuffer = is.rdbuf();
    if (pBuffer == nullptr || !is.good())
        return false;
    std::array<char, 4096> chunk{};
    for (;;) {
        // Reading from the buffer directly leaves the stream's eof and fail bits unset at the end
        // of the data, which counts as success.
        const std::streamsize got = pBuffer->sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        if (got <= 0)
            return true;
        // Checked before the append, so bytes never exceeds the limit; on false it holds the
        // chunks accepted so far.
        if (bytes.size() + static_cast<std::size_t>(got) > kMaxRestOfRecordBytes)
            return false;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
}

// ---- registration ------------------------------------------------------------------------------------------

bool SetReportTypeCreator(WORD nCode, ReportTypeCreator pCreate)
{
    // The lookup also guards the index: a code outside 100 to 125 would fall outside the array.
    if (FindReportKind(nCode) == nullptr)
        return false;
    Creators()[nCode - kFirstReportCode] = pCreate;
    return true;
}

ReportTypeCreator GetReportTypeCreator(WORD nCode)
{
    if (FindReportKind(nCode) == nullptr)
        return nullptr;
    return Creators()[nCode - kFirstReportCode];
}

std::vector<SReportTypeRow> GetReportTypeTable(bool bOptionKey16On)
{
    std::vector<SReportTypeRow> rows;
    for (const SReportKindInfo* pKind : GetRegisteredReportKinds(bOptionKey16On))
        rows.push_back(SReportTypeRow{pKind, GetReportTypeCreator(pKind->nCode)});
    return rows;
}

LONG GetReportPrototypeOpenMode()
{
    return IsOptionKeyOn(kOptionKeySecuredMode) ? Hub::ACCESS_READ_NO_CACHE : Hub::ACCESS_READ;
}

bool FillReportList(CReportListBase& list, std::span<const SReportTypeRow> rows, CFileManager* pManager,
                    const CFileSpec& prototypeSpec, LONG openMode)
{
    list.SetOwning(1);
    list.RemoveAll();
    for (const SReportTypeRow& row : rows) {
        if (row.pKind == nullptr)
            return false;
        std::unique_ptr<CReportTypeBase> pType;
        try {
            if (row.pCreate != nullptr)
                pType = row.pCreate(pManager, prototypeSpec, openMode, *row.pKind);
        } catch (const std::bad_alloc&) {
            pType.reset();
        }
        // A missing creator, an allocation failure and an invalid type all end here: the failure
        // is logged with the kind's title, and the list keeps only the types added before it.
        if (!pType || !pType->IsValid()) {
            LogPostError(FormatToStr(MakeFormatFromId(IDS_REPORT_TYPE_FAILED) % CStr(row.pKind->nFailureTitleId)));
            return false;
        }
        if (!AddReportToList(list, pType.release()))
            return false;
    }
    return true;
}

bool RegisterReportTypes(CFileSubsystem& files, CFileManager* pManager, const CFileSpec& folder)
{
    const std::vector<SReportTypeRow> rows = GetReportTypeTable(IsOptionKeyOn(kOptionKeyLateKinds));
    return RegisterReportTypes(files, pManager, folder, rows);
}

bool RegisterReportTypes(CFileSubsystem& files, CFileManager* pManager, const CFileSpec& folder,
                         std::span<const SReportTypeRow> rows)
{
    auto list = std::make_unique<ReportList>();
    // Kept because the pointer must stay usable after release; the list is registered while still
    // empty and filled afterwards.
    ReportList* pList = list.get();
    if (files.RegisterFileTypeData(CCoordSubset::CODE_SAMPLE, pList)) {
        list.release();   // the file subsystem owns it now
    } else {
        // A list is registered already: the first one stays; fill this one
        // all the same so that the result says whether the kinds exist.
        pList = list.get();
    }
    CFileSpec prototypeSpec(folder);
    prototypeSpec.SetFileName(CStr(u"*.SMP"));
    return FillReportList(*pList, rows, pManager, prototypeSpec, GetReportPrototypeOpenMode());
}

ReportList* GetRegisteredReportList()
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    if (pFiles == nullptr)
        return nullptr;
    // Null as well when nothing is registered yet or the registered data is of another class.
    return dynamic_cast<ReportList*>(pFiles->GetFileTypeData(CCoordSubset::CODE_SAMPLE));
}
