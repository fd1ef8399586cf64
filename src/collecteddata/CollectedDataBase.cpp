/*
 * Holds the header and the shared-file write that the collected-data parts build on. The header
 * goes in and out in one fixed field order, with an older layout accepted on reading only. For
 * writing, a holder broadcasts a question through the hub, and RespondToRequest is the answering
 * side of that same question. A refusal, or one remembered earlier by CheckSharedOnAttach in
 * m_bMergeOnWrite, sends WriteParts to the derived MergeAndWrite instead of the plain base write.
 * CheckSharedOnAttach needs the registration key, so it has an effect only once the part is
 * registered with a hub.
 */
#include "collecteddata/CollectedDataBase.h"

#include <cstring>
#include <string>

#include "core/BinaryIO.h"
#include "core/OptionKeys.h"
#include "storage/BaseRequest.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"

namespace {

// Narrow characters up to the first NUL, as wide text.
CStr FromNarrowField(const std::string& bytes)
{
    // A field filled to its last byte has no NUL of its own; the terminator c_str() adds then ends
    // the count.
    CStr text;
    text.AssignNarrow(bytes.c_str(), std::strlen(bytes.c_str()));
    return text;
}

} // namespace

bool NCollectedData::IsSyncRequest(const CBaseRequest& request)
{
    return request.GetCode() == CBaseRequest::REQ_ACCESS && request.GetValue() == CollectedDataBase::kSyncRequest;
}

bool IsCollectedDataWriter(LONG kind)
{
    return kind == Hub::ACCESS_WRITE || kind == Hub::ACCESS_WRITE_SECURED ||
           kind == NCollectedData::kAccessStation || kind == Hub::ACCESS_EDIT_SHARED;
}

CollectedDataBase::CollectedDataBase(CFileManager* pManager, const CFileSpec& fileSpec, LONG kind)
    : CCoordSubset(pManager, fileSpec, kind, false)
{
    SetHeaderDefaults();
}

CollectedDataBase::CollectedDataBase(CCoordSubset* pParent) : CCoordSubset(pParent)
{
    SetHeaderDefaults();
}

CollectedDataBase::~CollectedDataBase() = default;

void CollectedDataBase::CheckSharedOnAttach()
{
    const LONG kind = GetAccessKind();
    // Narrower than IsCollectedDataWriter: a secured writer does not ask here, though it still
    // answers others as a writer.
    if (kind != Hub::ACCESS_WRITE && kind != NCollectedData::kAccessStation && kind != Hub::ACCESS_EDIT_SHARED)
        return;
    const SEventSourceKey& own = GetRegistrationKey();
    Hub* pHub = GetHub();
    if (own.IsEmpty() || pHub == nullptr)
        return;
    CBaseRequest sync(CBaseRequest::REQ_ACCESS, kSyncRequest);
    if (pHub->BroadcastRequest(this, own, sync) == CBaseZVI::ANSWER_REFUSE)
        m_bMergeOnWrite = 1;
}

int CollectedDataBase::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    // The base class answers first, and its answer stands unless it is not concerned.
    const int inherited = CCoordSubset::RespondToRequest(key, request);
    if (inherited != CBaseZVI::ANSWER_NOT_CONCERNED)
        return inherited;
    const SEventSourceKey& own = GetRegistrationKey();
    // Refusing does not forbid the other holder's write; it tells that holder to merge.
    if (!own.IsEmpty() && key == own && NCollectedData::IsSyncRequest(request))
        return IsCollectedDataWriter(GetAccessKind()) ? CBaseZVI::ANSWER_REFUSE : CBaseZVI::ANSWER_AGREE;
    return CBaseZVI::ANSWER_NOT_CONCERNED;
}

WORD CollectedDataBase::WriteParts(CSubsetFile* pFile)
{
    if (!IsValid() || pFile == nullptr)
        return 0;
    Hub* pHub = GetHub();
    if (pHub == nullptr)
        return CCoordSubset::WriteParts(pFile);
    const CStr path = GetFileSpec().GetPath();
    // In secured mode the part stops answering for its own key, then asks for shared editing
    // before the hold request below.
    if (IsOptionKeyOn(kOptionKeySecuredMode)) {
        const SEventSourceKey& own = GetRegistrationKey();
        if (!own.IsEmpty())
            pHub->RemoveResponder(this, own);
        pHub->SendRequest(this, GetCode(), path, Hub::ACCESS_EDIT_SHARED);
    }
    const SEventSourceKey key = pHub->SendRequest(this, GetCode(), path, Hub::ACCESS_HOLD);
    if (key.IsEmpty())
        return 0;
    CBaseRequest sync(CBaseRequest::REQ_ACCESS, kSyncRequest);
    const int answer = pHub->BroadcastRequest(this, key, sync);
    // The hold may come back under the part's own key or another one. The remembered merge flag
    // counts only for the own key, since it was learned by asking about that key.
    const bool own = key == GetRegistrationKey();
    WORD result = 0;
    if (answer == CBaseZVI::ANSWER_REFUSE || (own && m_bMergeOnWrite != 0))
        result = MergeAndWrite(pFile);
    else
        result = CCoordSubset::WriteParts(pFile);
    // A key obtained just for this write is given up afterwards, while the part's own registration
    // stays.
    if (!own)
        pHub->RemoveResponder(this, key);
    return result ? 1 : 0;
}

WORD CollectedDataBase::Reread()
{
    CSubsetFile* pFile = GetSubsetFile();
    return pFile != nullptr ? ReadParts(pFile) : 0;
}

// ---- header record ----------------------------------------------------------------------------

void CollectedDataBase::SetHeaderDefaults()
{
    m_InstrumentKind = kDefaultInstrumentKind;
    m_UnitNumber = 0;
    m_PortNumber = 0;
    m_ProgramText.Empty();
    m_ProgramText2.Empty();
    m_InstrumentName.Empty();
    m_HeaderOption = 0;
    m_StartTime.Clear();
    m_EndTime.Clear();
}

// Size of the form WriteHeader produces. The 10 is marker 1, form 2, kind 1, unit 2, port 2 and
// option 2; a field added there must be counted here too.
DWORD CollectedDataBase::GetHeaderSize() const
{
    return 10 + m_ProgramText.GetStreamSize() + m_ProgramText2.GetStreamSize() + m_InstrumentName.GetStreamSize() +
           2 * CDateTime::GetSize();
}

WORD CollectedDataBase::ReadHeader(std::istream& is)
{
    using namespace NBinaryIO;
    // Peeking leaves the byte in the stream, because in an unmarked record it is already the
    // instrument kind.
    const int first = is.peek();
    if (first == std::char_traits<char>::eof())
        return 0;
    WORD form = 1;
    const bool marked = first == kHeaderMarker;
    if (marked) {
        BYTE marker = 0;
        if (!ReadU8(is, marker) || !ReadU16(is, form))
            return 0;
    }
    if (!ReadU8(is, m_InstrumentKind) || !ReadU16(is, m_UnitNumber))
        return 0;
    // The form number decides on port and texts, the marker on how the name is stored, so a marked
    // record of form 1 has a counted name but no port. A failed read returns 0 with the earlier
    // fields already replaced.
    if (form < 2) {
        m_PortNumber = 0;
        m_ProgramText.Empty();
        m_ProgramText2.Empty();
    } else if (!ReadU16(is, m_PortNumber) || !m_ProgramText.ReadBinary(is) || !m_ProgramText2.ReadBinary(is)) {
        return 0;
    }
    if (marked) {
        if (!m_InstrumentName.ReadBinary(is))
            return 0;
    } else {
        std::string name;
        if (!ReadBytes(is, kOldNameLength, name))
            return 0;
        m_InstrumentName = FromNarrowField(name);
    }
    if (!ReadU16(is, m_HeaderOption) || !m_StartTime.ReadData(is) || !m_EndTime.ReadData(is))
        return 0;
    return is.good() ? 1 : 0;
}

WORD CollectedDataBase::WriteHeader(std::ostream& os) const
{
    using namespace NBinaryIO;
    // The chain stops at the first failed write, and its order must stay that of ReadHeader.
    const bool ok = WriteU8(os, kHeaderMarker) && WriteU16(os, kHeaderForm) && WriteU8(os, m_InstrumentKind) &&
                    WriteU16(os, m_UnitNumber) && WriteU16(os, m_PortNumber) && m_ProgramText.WriteBinary(os) &&
                    m_ProgramText2.WriteBinary(os) && m_InstrumentName.WriteBinary(os) &&
                    WriteU16(os, m_HeaderOption) && m_StartTime.WriteData(os) && m_EndTime.WriteData(os);
    return ok ? 1 : 0;
}

// m_bMergeOnWrite is left alone, as it describes this holder's sharing and is not stored.
void CollectedDataBase::CopyHeaderFrom(const CollectedDataBase& other)
{
    m_InstrumentKind = other.m_InstrumentKind;
    m_UnitNumber = other.m_UnitNumber;
    m_PortNumber = other.m_PortNumber;
    m_ProgramText = other.m_ProgramText;
    m_ProgramText2 = other.m_ProgramText2;
    m_InstrumentName = other.m_InstrumentName;
    m_HeaderOption = other.m_HeaderOption;
    m_StartTime = other.m_StartTime;
    m_EndTime = other.m_EndTime;
}

// ---- getters ------------------------------------------------------------------------------------

CStr CollectedDataBase::GetStartTimeText() const
{
    CDateTime time = m_StartTime;
    return time.GetDateTimeText();
}

// Works from the stored member, so a derived override of GetEndTime does not change this text.
CStr CollectedDataBase::GetEndTimeText() const
{
    CDateTime time = m_EndTime;
    return time.GetDateTimeText();
}

// For example 0 gives 'A', 15 gives 'P' and 65 gives 'A' again, while the default kind 32 gives a
// space.
char CollectedDataBase::InstrumentKindLetter(BYTE code)
{
    if (code < 32)
        return static_cast<char>('A' + code);
    if (code > 126)
        return 'Z';
    return static_cast<char>(code);
}
