#pragma once
// The serialization protocol that every persistent value follows.
//
// CBaseDataContainer: SetDefaults, GetSize, ReadData and WriteData on binary
// byte streams, no version byte. CDataContainer writes one version byte
// before its data, applies the rules for older and newer records, and keeps a
// stack of serialized snapshots with which editors undo a cancelled edit.
//
// Success values of Read, Write, ReadData and WriteData are 16-bit: nonzero
// for success, 0 for failure (as a rule the stream's good state after the
// transfer).
//
// GetSize must return exactly the number of bytes Write produces (the version
// byte included for a CDataContainer): snapshots and the container file's
// space allocation rely on it.
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "platform/Types.h"

// Report-side classes that AddExportItems passes through; they belong to the
// report framework and the application shell.
class CReportModel;
class CReportTypeData;      // one page of a report
class CReportDataItemBase;  // an item of a report page
class CExportOpts;

class CBaseDataContainer {
public:
    CBaseDataContainer() = default;
    CBaseDataContainer(const CBaseDataContainer&) = default;
    CBaseDataContainer& operator=(const CBaseDataContainer&) = default;

    // Virtual operations in slot order.
    virtual ~CBaseDataContainer() = default;
    // Puts every field to its default value.
    virtual void SetDefaults() = 0;
    // ReadData; on a 0 result SetDefaults and 0.
    virtual WORD Read(std::istream& is);
    // WriteData.
    virtual WORD Write(std::ostream& os);
    // The number of bytes Write produces.
    virtual DWORD GetSize() const = 0;
    // The fields in their stored order.
    virtual WORD ReadData(std::istream& is) = 0;
    virtual WORD WriteData(std::ostream& os) = 0;
};

class CDataContainer : public CBaseDataContainer {
public:
    CDataContainer();
    // Copies the version byte only; a copy starts without snapshots.
    CDataContainer(const CDataContainer& other);
    // Discards the target's snapshots, then copies the version byte.
    CDataContainer& operator=(const CDataContainer& other);
    ~CDataContainer() override;   // ClearSnapshots

    // The version byte, then ReadData. A version of 0 (no data), an
    // unreadable version byte, a refused newer version or a failed ReadData
    // give 0 after SetDefaults; the version byte keeps the value read.
    WORD Read(std::istream& is) override;
    // Sets the version byte to GetCurrentVersion, writes it, then WriteData.
    WORD Write(std::ostream& os) override;

    // Further virtual operations, in slot order.
    // The version this class writes (1 unless a class says otherwise).
    virtual BYTE GetCurrentVersion() const;
    // Asked when a stream holds a version above GetCurrentVersion; true lets
    // ReadData try the record anyway. False unless a class overrides it.
    virtual bool AcceptNewerVersion(BYTE storedVersion);
    // Serializes the current contents onto the snapshot stack.
    virtual void PushSnapshot();
    // Reads the contents back from the top snapshot, which stays on the
    // stack; nothing on an empty stack. A failing read leaves the defaults.
    virtual void RestoreSnapshot();
    virtual bool HasSnapshots() const;
    // Discards every snapshot, the top first.
    virtual void ClearSnapshots();
    // Removes the top snapshot without restoring it; nothing when empty.
    virtual void DropSnapshot();
    // Whether the object may be opened in an editor and changed.
    virtual bool CanEdit() const;
    // Appends the object's items to `page` of `model` after `after`, as the
    // export options ask (`options` may be null), and returns the last item
    // appended. The base appends nothing and returns `after`.
    virtual CReportDataItemBase* AddExportItems(CReportTypeData* page, CReportModel* model,
                                                const CExportOpts* options,
                                                CReportDataItemBase* after);
    // Two hooks that no class gives behaviour: the first returns its third
    // argument, the second does nothing.
    virtual void* ContainerHook3(void* first, void* second, void* third);
    virtual void ContainerHook1(void* argument);

    // The version byte: 0 when new, the stored version after a Read, the
    // current version after a Write. ReadData implementations choose the
    // layout of older records by it.
    BYTE GetVersion() const { return m_byVersion; }

    // Number of snapshots on the stack (for diagnostics and tests).
    std::size_t GetSnapshotCount() const { return m_snapshots.size(); }

private:
    std::vector<std::vector<unsigned char>> m_snapshots;   // top is back()
    BYTE m_byVersion;
};
