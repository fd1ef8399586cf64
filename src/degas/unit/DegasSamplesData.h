#pragma once
// The two degas parts of a networked degas unit (data id 1385 each):
//
// NDGX::CQuickStartData, in the unit's configuration file ("<serial>.cfg"):
// an empty record of its own (version 1) and the six quick-start degas
// conditions nested under 1386 + port. The unit starts them when it asks for
// a start by itself.
//
// NDGX::CDegasSamplesData, in the unit's status file ("<serial>.sst"): its
// record (version 2) is the six port records (CPortState) in port order;
// version 1 carried one evacuate/backfill conditions record after them,
// which is read and dropped. The conditions last started on each port are
// nested under 1386 + port.
//
// Both read what their file holds when made and are saved back at once; a
// part that cannot be saved then works in memory only. Every change of the
// port records is saved and committed at once, so they survive a restart.
//
// Plain C++; user-interface thread.
#include <array>
#include <memory>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "degas/unit/DegasRecordsKex.h"
#include "degas/unit/PortState.h"
#include "storage/CoordSubset.h"

class CDegasCond;
class CFileManager;
class CSampleLog;

namespace NDGX {

constexpr WORD kDegasPartsId = 1385;
constexpr LONG kDegasPartsAccess = 4;

// What both parts share: six nested conditions, the save at construction.
class CDegasPartBase : public CCoordSubset {
public:
    static constexpr int kPorts = kDegasPortsKex;

    CDegasPartBase(CFileManager* pManager, const CFileSpec& file);
    ~CDegasPartBase() override;

    WORD GetCode() const override { return kDegasPartsId; }
    WORD ReadParts(CSubsetFile* pFile) override;
    WORD WriteParts(CSubsetFile* pFile) override;

    int GetPortCount() const { return kPorts; }
    // The condition of a port (null outside 0 to 5).
    std::shared_ptr<CDegasCond> GetCondition(int nPort) const;
    // Whether the part lives in its file (false: in memory only).
    bool IsFileBacked() const { return m_bFileBacked; }
    // Saves and commits; false when nothing reached the file.
    bool Save();

protected:
    // Reads the file, then saves at once (call at the end of a derived
    // constructor).
    void Construct();
    void ResetConditions();

private:
    std::array<std::shared_ptr<CDegasCond>, kPorts> m_Conds;
    bool m_bFileBacked = false;
};

class CQuickStartData : public CDegasPartBase {
public:
    explicit CQuickStartData(const CFileSpec& configFile, CFileManager* pManager = nullptr);
    ~CQuickStartData() override;

    void SetDefaults() override { ResetConditions(); }
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream&) override { return 1; }
};

class CDegasSamplesData : public CDegasPartBase {
public:
    static constexpr BYTE kVersion = 2;
    static constexpr UINT IDS_PORT_CLEARED = 11269;       // %1% unit, %2% port, %3% 11270/11271
    static constexpr UINT IDS_CLEARED_STATE1 = 11270;     // %1% port text
    static constexpr UINT IDS_CLEARED_STATE2 = 11271;     // %1% port text

    explicit CDegasSamplesData(const CFileSpec& statusFile, CFileManager* pManager = nullptr);
    ~CDegasSamplesData() override;

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    bool HasSample(int nPort) const;
    CStr GetPortName(int nPort) const;
    CSampleLog* GetPortSampleLog(int nPort) const;
    const CPortState* GetPort(int nPort) const;
    // Port p takes the condition (copied into its stored one) and a new
    // record on the condition's file; the record's sample is marked started
    // with the log text; the entry is filled; the part is saved.
    void SetPort(int nPort, const CStr& name, const CDegasCond& cond, DegasPortParamsKex& entry, const CStr& logText);
    void EndPort(int nPort, bool bEndedInState2);
    // Posts message 11269 when the port held a file; the record empties; saved.
    void ClearPort(int nPort, const CStr& unitName);

private:
    std::array<std::unique_ptr<CPortState>, kPorts> m_Ports;
};

} // namespace NDGX
