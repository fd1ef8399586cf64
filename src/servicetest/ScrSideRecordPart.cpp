/*
 * Stores a part as two linked records: a small one with title and side-record code, and a side
 * record with the content. Reading takes the small record first, because it names the side record
 * to open. Writing goes the other way, side record first, so that the code is known when the small
 * record is written. The member m_wSideCode always refers to the part's own file, so a successful
 * read from or save to another file puts the old value back.
 */
#include "servicetest/ScrSideRecordPart.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "core/BinaryIO.h"
#include "core/EditorRegistry.h"
#include "storage/Segment.h"
#include "storage/SubsetFile.h"

CScrSideRecordPart::CScrSideRecordPart(int nKind, CCoordSubset* pParent) : CCoordSubset(pParent), m_nKind(nKind) {}

CScrSideRecordPart::CScrSideRecordPart(int nKind, CFileManager* pManager, const CFileSpec& fileSpec, LONG kind)
    : CCoordSubset(pManager, fileSpec, kind, true), m_nKind(nKind)
{
}

CScrSideRecordPart::CScrSideRecordPart(int nKind, CFileManager* pManager) : CCoordSubset(pManager), m_nKind(nKind) {}

CScrSideRecordPart::~CScrSideRecordPart() = default;

namespace {

// The part's row: each kind of part has its data id.
CScrSideRecordPart::SEditorHooks SideRecordEditorHooks(const CScrSideRecordPart& part)
{
    // The data id picks the registry row, so derived parts sharing this base can each have their
    // own editors.
    return GetEditors<CScrSideRecordPart::SEditorHooks>(RecordEditors(part.GetCode()));
}

} // namespace

WORD CScrSideRecordPart::Edit(CContainer* pContainer)
{
    const SEditorHooks hooks = SideRecordEditorHooks(*this);
    return hooks.pEdit ? hooks.pEdit(*this, pContainer) : 0;
}

CSubEditor* CScrSideRecordPart::CreateNoviceSubEditor(CZVBaseView* pView)
{
    const SEditorHooks hooks = SideRecordEditorHooks(*this);
    return hooks.pCreateNovice ? hooks.pCreateNovice(*this, pView) : nullptr;
}

WORD CScrSideRecordPart::AttachAndRead()
{
    const WORD attached = AttachWithoutReading();
    // The file is reopened before the parts are read. The outcome of that read does not reach the
    // caller, who gets only the result of attaching.
    if (CSubsetFile* pFile = GetSubsetFile()) {
        pFile->Reopen();
        ReadParts(pFile);
    }
    return attached;
}

void CScrSideRecordPart::SetDefaults()
{
    m_Title = GetDefaultTitle();
    GetContent().SetDefaults();
    m_wSideCode = 0;
}

WORD CScrSideRecordPart::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    const BYTE version = GetVersion();
    CStr title;
    if (version >= 3) {
        // The title goes into a local first, so a failed read here leaves the current title in
        // place.
        if (!title.ReadBinary(is))
            return 0;
    } else {
        std::string narrow;
        if (!ReadBytes(is, kNarrowTitle, narrow))
            return 0;
        title.AssignNarrow(narrow.c_str());
    }
    m_Title = title;
    // Code 0 records that no side record exists, so the next write has no old one to free.
    if (version == 1) {
        // The content was kept in the part's own record.
        m_wSideCode = 0;
        return GetContent().Read(is) != 0 && is.good() ? 1 : 0;
    }
    WORD code = 0;
    if (!ReadU16(is, code))
        return 0;
    m_wSideCode = code;
    return 1;
}

WORD CScrSideRecordPart::WriteData(std::ostream& os)
{
    return m_Title.WriteBinary(os) && NBinaryIO::WriteU16(os, m_wSideCode) ? 1 : 0;
}

WORD CScrSideRecordPart::ReadSideRecord(CSubsetFile* pFile, WORD code)
{
    std::unique_ptr<CReadSegment> pSegment = pFile->OpenSideRecord(this, code);
    if (!pSegment->IsOK())
        return 0;
    // A negative remaining size is raised to 0, as the conversion to size_t would turn it into a
    // huge length.
    std::string bytes(std::size_t(std::max<std::int64_t>(pSegment->GetRemaining(), 0)), '\0');
    for (std::size_t at = 0; at < bytes.size();) {
        WORD got = 0;
        pSegment->Read(bytes.data() + at, WORD(std::min(kPiece, bytes.size() - at)), &got);
        // A read may deliver less than asked, so the position moves by what arrived. Zero bytes
        // without an error counts as failure, or the loop would never end.
        if (!pSegment->IsOK() || got == 0)
            return 0;
        at += got;
    }
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    return GetContent().Read(is);
}

WORD CScrSideRecordPart::WriteSideRecord(CSubsetFile* pFile)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    // The content is serialised in memory first; if that fails, the file has not been touched.
    if (GetContent().Write(os) == 0)
        return 0;
    const std::string bytes = os.str();
    std::unique_ptr<CWriteSegment> pSegment = pFile->CreateSideRecord(this, kSideRecordBase);
    if (!pSegment->IsOK())
        return 0;
    const WORD code = pSegment->GetCode();
    bool written = true;
    // Pieces of at most 1024 bytes keep each length within a WORD: 2500 bytes go out as 1024, 1024
    // and 452.
    for (std::size_t at = 0; at < bytes.size() && written; at += kPiece)
        written = pSegment->Write(bytes.data() + at, WORD(std::min(kPiece, bytes.size() - at))).IsOK();
    pSegment->Close();
    // A failed piece or flush frees the new record again, so the caller has nothing to undo when
    // it gets 0.
    if (!written || !pFile->FlushAndRewind()) {
        (void)pFile->FreeSideRecord(code);
        return 0;
    }
    return code;
}

WORD CScrSideRecordPart::ReadParts(CSubsetFile* pFile)
{
    const WORD ownCode = m_wSideCode;
    if (CCoordSubset::ReadParts(pFile) == 0)
        return 0;
    WORD result = 1;
    // Version 1 content was already read inline by ReadData, so there is no side record to open.
    if (GetVersion() > 1)
        result = ReadSideRecord(pFile, m_wSideCode);
    // Keeping a foreign code would make the next save free that code in the part's own file.
    if (pFile != GetSubsetFile())
        m_wSideCode = ownCode;
    return result;
}

WORD CScrSideRecordPart::WriteParts(CSubsetFile* pFile)
{
    if (pFile == nullptr || !IsValid())
        return 0;
    const bool own = pFile == GetSubsetFile();
    const WORD oldCode = m_wSideCode;
    const WORD newCode = WriteSideRecord(pFile);
    if (newCode == 0)
        return 0;
    // The member must hold the new code before the base call, since WriteData stores it from
    // there. With old code 3100 and new code 3101, the record names 3101 before 3100 is freed.
    m_wSideCode = newCode;
    if (CCoordSubset::WriteParts(pFile) == 0) {
        // The part still names the old side record: the new one goes.
        m_wSideCode = oldCode;
        (void)pFile->FreeSideRecord(newCode);
        return 0;
    }
    if (own) {
        if (oldCode != 0 && oldCode != newCode)
            (void)pFile->FreeSideRecord(oldCode);
    } else {
        m_wSideCode = oldCode;
    }
    // Only a part without a parent is the root of its file and writes the attributes.
    if (GetParent() == nullptr)
        WriteRootAttributes(*pFile, GetKindText(), m_Title);
    return 1;
}
