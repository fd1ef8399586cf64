/*
 * Reads and writes versioned binary records and keeps a stack of serialized copies of an object's
 * state. Read and Write handle the version byte and leave the fields to the derived class's
 * ReadData and WriteData; whenever the result is 0, Read falls back to SetDefaults, so a half-read
 * record never stays in place. Snapshots go through the same Write and Read, so an edit is undone
 * by replaying an ordinary record.
 */
#include "core/DataContainer.h"

#include <sstream>
#include <string>

#include "core/BinaryIO.h"

// ---- CBaseDataContainer ---------------------------------------------------

WORD CBaseDataContainer::Read(std::istream& is) {
    const WORD result = ReadData(is);
    if (result == 0) {
        SetDefaults();
        return 0;
    }
    return result;
}

WORD CBaseDataContainer::Write(std::ostream& os) { return WriteData(os); }

// ---- CDataContainer ---------------------------------------------------------

CDataContainer::CDataContainer() : m_byVersion(0) {}

CDataContainer::CDataContainer(const CDataContainer& other)
    : CBaseDataContainer(other), m_byVersion(other.m_byVersion) {}

CDataContainer& CDataContainer::operator=(const CDataContainer& other) {
    // Without this test, assigning an object to itself would throw away its own snapshots.
    if (this != &other) {
        ClearSnapshots();
        CBaseDataContainer::operator=(other);
        m_byVersion = other.m_byVersion;
    }
    return *this;
}

CDataContainer::~CDataContainer() { CDataContainer::ClearSnapshots(); }

WORD CDataContainer::Read(std::istream& is) {
    std::uint8_t version = 0;
    const bool gotVersion = NBinaryIO::ReadU8(is, version);
    // Stored before ReadData runs, because ReadData may choose its layout by GetVersion.
    m_byVersion = version;

    WORD result = 0;
    if (!gotVersion || version == 0) {
        // No byte, or a record that holds no data: the defaults apply.
        result = 0;
    } else if (version > GetCurrentVersion()) {
        // With current version 1 and stored version 2, the base refuses: ReadData is not called,
        // the stream stays just behind the version byte, the defaults apply and GetVersion returns
        // 2.
        result = AcceptNewerVersion(version) ? ReadData(is) : WORD(0);
    } else {
        result = ReadData(is);
    }
    if (result == 0) {
        SetDefaults();
    }
    return result;
}

WORD CDataContainer::Write(std::ostream& os) {
    // Set before the byte is written, so the member has already changed even when the write fails.
    m_byVersion = GetCurrentVersion();
    if (!NBinaryIO::WriteU8(os, m_byVersion)) {
        return 0;
    }
    return WriteData(os);
}

BYTE CDataContainer::GetCurrentVersion() const { return 1; }

bool CDataContainer::AcceptNewerVersion(BYTE /*storedVersion*/) { return false; }

void CDataContainer::PushSnapshot() {
    std::ostringstream stream(std::ios::out | std::ios::binary);
    Write(stream);
    const std::string bytes = stream.str();
    // The snapshot is exactly the record that Write produced (GetSize bytes
    // for every class that keeps its size right).
    m_snapshots.emplace_back(bytes.begin(), bytes.end());
}

void CDataContainer::RestoreSnapshot() {
    if (m_snapshots.empty()) {
        return;
    }
    const auto& top = m_snapshots.back();
    // The stream works on its own copy of the bytes, so the snapshot is unchanged and can be
    // restored again.
    std::istringstream stream(std::string(top.begin(), top.end()), std::ios::in | std::ios::binary);
    Read(stream);
}

bool CDataContainer::HasSnapshots() const { return !m_snapshots.empty(); }

void CDataContainer::ClearSnapshots() {
    while (!m_snapshots.empty()) {
        m_snapshots.pop_back();
    }
}

void CDataContainer::DropSnapshot() {
    if (!m_snapshots.empty()) {
        m_snapshots.pop_back();
    }
}

bool CDataContainer::CanEdit() const { return true; }

CReportDataItemBase* CDataContainer::AddExportItems(CReportTypeData* /*page*/, CReportModel* /*model*/,
                                                    const CExportOpts* /*options*/,
                                                    CReportDataItemBase* after) {
    return after;
}

void* CDataContainer::ContainerHook3(void* /*first*/, void* /*second*/, void* third) { return third; }

void CDataContainer::ContainerHook1(void* /*argument*/) {}
