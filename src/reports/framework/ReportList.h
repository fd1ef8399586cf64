#pragma once
// The report lists: ordered tables of report types.
//
// The program has one registered list, filled once at start-up with a
// prototype of every report kind (RegisterReportTypes) and kept by the file
// subsystem for data id 300; every report-options part owns a list of
// clones of those prototypes (CopyFrom), which carry that sample's settings.
// The list's order is the order of the report-selection lists and of a
// sample's printed reports; a report type's position is also its bit in
// the pressure tables' exclusion masks (IReportList).
//
// Every kind of the kinds table is built by a library above this one, which
// registers its creator at start-up (SetReportTypeCreator). A row without a
// creator cannot be filled: the registration fails as for a type that
// cannot be made, since a list without the kind would drop its code from
// every sample's selection at the next save.
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <span>
#include <vector>

#include "core/DynamicTable.h"
#include "core/FileSpec.h"
#include "platform/Types.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportType.h"
#include "storage/FileSubsystem.h"

class CFileManager;
class CSubsetFile;

class CReportListBase : public PtrTable<CReportTypeBase>, public IFileTypeReportList, public IReportList {
public:
    // Not owning.
    CReportListBase() : PtrTable<CReportTypeBase>(false) {}
    ~CReportListBase() override;

    // ---- table ------------------------------------------------------------------
    // 0 past the end; else deletes the type while owning and removes it.
    WORD RemoveAt(WORD nPosition) { return Delete(nPosition) ? 1 : 0; }
    void RemoveAll() override { PtrTable<CReportTypeBase>::RemoveAll(); }
    void SetOwning(WORD bOwns) { SetOwnsObjects(bOwns != 0); }
    WORD IsOwning() const { return OwnsObjects() ? 1 : 0; }
    void SetOwnsEntries(WORD bOwns) override { SetOwning(bOwns); }
    // Appends the type; an owning list deletes a type it cannot take.
    WORD Add(CReportTypeBase* pType);
    // Inserts before the position; 0 beyond the count.
    WORD InsertAt(CReportTypeBase* pType, WORD nPosition);

    // ---- lookups --------------------------------------------------------------------
    virtual CReportTypeBase* GetReportType(WORD nPosition) const { return GetAt(nPosition); }
    // The first type with the code, or null.
    virtual CReportTypeBase* FindByCode(WORD nCode) const;
    virtual CReportTypeBase* FindReportType(WORD nCode) const;

    // ---- copies -----------------------------------------------------------------------
    // Empties the list, turns owning on and appends a clone (bound to the
    // owner) of every type of the source, in order.
    virtual void CopyFrom(const CReportListBase& source, CCoordSubset* pOwner);
    // Turns the target's owning off and appends every type of this list
    // (the same objects) in order; returns the target.
    virtual CReportListBase& ShareInto(CReportListBase& target) const;
    virtual std::unique_ptr<CReportListBase> NewShared() const;
    // Turns the target's owning on and appends a clone of every type.
    virtual CReportListBase& CloneInto(CReportListBase& target, CCoordSubset* pOwner) const;
    virtual std::unique_ptr<CReportListBase> NewClone(CCoordSubset* pOwner) const;

    // ---- the report types' records ------------------------------------------------------
    // For each type in order: a type whose record the file holds reads it,
    // any other gets its defaults. Stops at the first failed read (the later
    // types are neither read nor defaulted) and answers 0.
    WORD ReadParts(CSubsetFile* pFile);
    // Each type writes its record in order; stops at the first failure.
    WORD WriteParts(CSubsetFile* pFile);

    // ---- the pressure tables' view ----------------------------------------------------------
    int GetTypeCount() const override { return GetCount(); }
    WORD GetTypeCode(int index) const override;
    WORD GetPointSelection(int index) const override;
    void RemoveTypeAt(int index) override;
    std::unique_ptr<IReportList> CloneList() const override;
    std::unique_ptr<IReportList> NewSharedList() const override;

protected:
    // A new empty list of this list's class.
    virtual std::unique_ptr<CReportListBase> NewEmpty() const;
};

class ReportList : public CReportListBase {
public:
    ReportList() = default;
    ~ReportList() override;

protected:
    std::unique_ptr<CReportListBase> NewEmpty() const override;
};

// Appends the type at the end (an owning list deletes a refused type).
WORD AddReportToList(CReportListBase& list, CReportTypeBase* pType);

// The most bytes ReadRestOfRecord takes.
inline constexpr std::size_t kMaxRestOfRecordBytes = 16u << 20;

// Reads the rest of a record (a record stream ends with its record) into
// the bytes; false when it holds more than kMaxRestOfRecordBytes.
bool ReadRestOfRecord(std::istream& is, std::vector<unsigned char>& bytes);

// ---- registration -------------------------------------------------------------------------

// Creates one kind's prototype on the template file; null when it cannot.
using ReportTypeCreator = std::unique_ptr<CReportTypeBase> (*)(CFileManager* pManager, const CFileSpec& fileSpec,
                                                                LONG openMode, const SReportKindInfo& kind);

struct SReportTypeRow {
    const SReportKindInfo* pKind = nullptr;
    ReportTypeCreator pCreate = nullptr;   // null: no class registered
};

// The creator of a kind's class, registered by the library that builds the
// kind (at start-up, before RegisterReportTypes); false when the code names
// no kind. A null creator takes the registration back.
bool SetReportTypeCreator(WORD nCode, ReportTypeCreator pCreate);
ReportTypeCreator GetReportTypeCreator(WORD nCode);
// The rows registered with option key 16 on or off, each with its kind's
// registered creator (null where none is registered).
std::vector<SReportTypeRow> GetReportTypeTable(bool bOptionKey16On);

// The registration's open mode: 3, or 512 while option key 9 is on.
LONG GetReportPrototypeOpenMode();
// Empties the list, turns owning on and creates the rows' types in order on
// the template file. A type that is not valid, or a row without a creator,
// posts message 3800 with the row's failure title, is deleted and ends the
// fill with false; the types before it stay.
bool FillReportList(CReportListBase& list, std::span<const SReportTypeRow> rows, CFileManager* pManager,
                    const CFileSpec& prototypeSpec, LONG openMode);
// The start-up's step: creates the registered list, registers it with the
// file subsystem for data id 300, and fills it from the table (by default
// the kinds of the option keys in force) with prototypes on "*.SMP" in the
// folder. False when a type could not be created.
bool RegisterReportTypes(CFileSubsystem& files, CFileManager* pManager, const CFileSpec& folder);
bool RegisterReportTypes(CFileSubsystem& files, CFileManager* pManager, const CFileSpec& folder,
                         std::span<const SReportTypeRow> rows);
// The list the file subsystem keeps for samples (data id 300), or null.
ReportList* GetRegisteredReportList();
