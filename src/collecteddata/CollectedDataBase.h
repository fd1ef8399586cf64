#pragma once
// CollectedDataBase: the base of every collected-data part. It carries the
// header that says where and when the data were collected and writes the
// part while other holders of the same sample file may be writing it too.
//
// Header record (form 2; the derived class writes its version byte first):
//   E0, u16 form 2, u8 instrument kind, u16 unit number, u16 port number,
//   CStr program text, CStr second program text, CStr instrument name,
//   u16 header option, start and end date-times (18 bytes each).
// Form 1 (no E0 marker): u8 kind, u16 unit, 24 narrow characters of the
//   instrument name, u16 header option and the two date-times; its port is
//   0 and its program texts are empty.
//
// Writing while shared: the part registers for its file and code, asks the
// other holders (request value 8 about that key) and, when one of them has
// the part open for writing (or this part was created while another
// already had it), reconciles with the stored copy through MergeAndWrite
// instead of writing over it.
#include <istream>
#include <ostream>

#include "core/DateTime.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "storage/CoordSubset.h"

class CollectedDataBase : public CCoordSubset {
public:
    static constexpr BYTE kHeaderMarker = 0xE0;
    static constexpr WORD kHeaderForm = 2;
    static constexpr std::size_t kOldNameLength = 24;
    static constexpr BYTE kDefaultInstrumentKind = 32;
    // The request value holders of a part ask one another before writing.
    static constexpr LONG kSyncRequest = 8;

    // On its own file in an open mode, or nested in a sample.
    CollectedDataBase(CFileManager* pManager, const CFileSpec& fileSpec, LONG kind);
    explicit CollectedDataBase(CCoordSubset* pParent);
    ~CollectedDataBase() override;

    // ---- part -------------------------------------------------------------------------
    // Request value 8 about the own key: 0 while this holder has the part
    // open for writing (access kind 4, 5, 8 or 10), else 1.
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    // The shared-file write above; what the write returned, 0 when the hub
    // refused the registration.
    WORD WriteParts(CSubsetFile* pFile) override;
    // Reconciles with the copy the file holds now and writes (the derived
    // class knows its parts).
    virtual WORD MergeAndWrite(CSubsetFile* pFile) = 0;
    // Reads the part again from its file; 0 without one.
    WORD Reread();

    // ---- header record ------------------------------------------------------------------
    // Kind 32, words 0, texts empty, date-times cleared.
    void SetHeaderDefaults();
    DWORD GetHeaderSize() const;
    WORD ReadHeader(std::istream& is);
    WORD WriteHeader(std::ostream& os) const;

    // ---- setters -------------------------------------------------------------------------
    void SetStartTime(__time64_t time) { m_StartTime.SetFromTime(time); }
    void SetEndTime(__time64_t time) { m_EndTime.SetFromTime(time); }
    void ClearStartTime() { m_StartTime.Clear(); }
    void ClearEndTime() { m_EndTime.Clear(); }
    void SetInstrumentKind(BYTE code) { m_InstrumentKind = code; }
    void SetUnitNumber(WORD n) { m_UnitNumber = n; }
    void SetPortNumber(WORD n) { m_PortNumber = n; }
    void SetProgramText(const CStr& text) { m_ProgramText = text; }
    void SetProgramText2(const CStr& text) { m_ProgramText2 = text; }
    void SetInstrumentName(const CStr& text) { m_InstrumentName = text; }
    void SetHeaderOption(WORD flag) { m_HeaderOption = flag; }

    // ---- getters -------------------------------------------------------------------------
    virtual const CDateTime& GetStartTime() const { return m_StartTime; }
    virtual const CDateTime& GetEndTime() const { return m_EndTime; }
    CStr GetStartTimeText() const;
    CStr GetEndTimeText() const;
    // Below 32: 'A' plus the code; above 126: 'Z'; else the code itself.
    static char InstrumentKindLetter(BYTE code);
    char GetInstrumentKindLetter() const { return InstrumentKindLetter(m_InstrumentKind); }
    BYTE GetInstrumentKind() const { return m_InstrumentKind; }
    WORD GetUnitNumber() const { return m_UnitNumber; }
    WORD GetPortNumber() const { return m_PortNumber; }
    const CStr& GetProgramText() const { return m_ProgramText; }
    const CStr& GetProgramText2() const { return m_ProgramText2; }
    const CStr& GetInstrumentName() const { return m_InstrumentName; }
    WORD GetHeaderOption() const { return m_HeaderOption; }
    bool MergesOnWrite() const { return m_bMergeOnWrite != 0; }

protected:
    // Copies every stored header field from another part.
    void CopyHeaderFrom(const CollectedDataBase& other);
    // The registration step of construction: once attached, a holder that
    // may write learns whether another already does.
    void CheckSharedOnAttach();

    BYTE m_InstrumentKind = kDefaultInstrumentKind;
    WORD m_UnitNumber = 0;
    WORD m_PortNumber = 0;
    CStr m_ProgramText;
    CStr m_ProgramText2;
    CStr m_InstrumentName;
    WORD m_HeaderOption = 0;
    CDateTime m_StartTime;
    CDateTime m_EndTime;
    BYTE m_bMergeOnWrite = 0;
};

// Whether an access kind holds a part open for writing (4, 5, 8 or 10).
bool IsCollectedDataWriter(LONG kind);

// What the collected-data parts share about writing while shared.
namespace NCollectedData {
// The access kind of the prep stations and degas units.
inline constexpr LONG kAccessStation = 8;
// Whether the request is the holders' question before writing (an access
// request of value CollectedDataBase::kSyncRequest).
bool IsSyncRequest(const CBaseRequest& request);
} // namespace NCollectedData
