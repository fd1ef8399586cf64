#pragma once
// The base of the service-test parts that keep a title in their own record
// and their large content (the step script, the report list) in a side
// record of the same container file: the conditions and the report
// options of a test, also saved on their own as conditions and
// report-options files.
//
// Part record (after the version byte 3; little-endian):
//   version 3:    title (CStr record), u16 side-record code;
//   version 2:    title (41 narrow characters, zero-padded), u16 code;
//   version 1:    title (41 narrow characters), the content inline.
// Side record: the content's record (version byte first), under the first
// free code from 3100 to 3409.
//
// Writing replaces the side record so that a stop anywhere leaves the part
// naming a whole side record: the new side record is written and closed,
// then the part's record naming it, and only then the old one is freed (in
// the part's own file only: in another file its code may be another part's
// record). When no side record can be made (no code left, a read-only
// file) nothing is written and the old records stay readable. A side record
// is read at its size in the file.
#include <istream>
#include <ostream>

#include "core/DataContainer.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "storage/CoordSubset.h"

class CContainer;
class CSubEditor;
class CZVBaseView;

class CScrSideRecordPart : public CCoordSubset {
public:
    static constexpr WORD kSideRecordBase = 1100;   // first code 3100
    static constexpr std::size_t kNarrowTitle = 41;
    static constexpr std::size_t kPiece = 1024;

    // The part of a test file (nested in its parent).
    CScrSideRecordPart(int nKind, CCoordSubset* pParent);
    // A part read straight from its own file.
    CScrSideRecordPart(int nKind, CFileManager* pManager, const CFileSpec& fileSpec, LONG kind);
    // A part without file or parent (its record only).
    CScrSideRecordPart(int nKind, CFileManager* pManager);
    ~CScrSideRecordPart() override;

    int GetInstrumentKind() const { return m_nKind; }
    const CStr& GetTitle() const { return m_Title; }
    void SetTitle(const CStr& title) { m_Title = title; }
    // The title as the editors' text field edits it.
    CStr* GetTitleText() { return &m_Title; }
    // The code of the side record that holds the content; 0 for none.
    WORD GetSideRecordCode() const { return m_wSideCode; }

    // ---- part ----------------------------------------------------------------------------
    // The part's record, then (from version 2) its content from the side
    // record it names; in another file the own side-record code stays.
    WORD ReadParts(CSubsetFile* pFile) override;
    // The new side record, the part's record, the old side record freed;
    // a stand-alone part then writes the file's attributes.
    WORD WriteParts(CSubsetFile* pFile) override;
    CStr GetName() const override { return m_Title; }
    void SetName(const CStr& name) override { m_Title = name; }

    // ---- editors ------------------------------------------------------------------------
    // The part's editor in the frame (form 1052 or 1054); 0 when its form
    // does not exist or no editor library registered itself. (OpenEditorFrame
    // gives it a frame of kind 1 while the part may be edited.)
    WORD Edit(CContainer* pContainer) override;
    // The novice view's group of the part (its file combo and the content's
    // fields); null without a registered editor library.
    CSubEditor* CreateNoviceSubEditor(CZVBaseView* pView);
    // The editors live in a library above this one, which gives the class's
    // row of the editor registry (core/EditorRegistry.h) at start-up.
    struct SEditorHooks {
        WORD (*pEdit)(CScrSideRecordPart& part, CContainer* pContainer) = nullptr;
        CSubEditor* (*pCreateNovice)(CScrSideRecordPart& part, CZVBaseView* pView) = nullptr;
    };

    // ---- record -----------------------------------------------------------------------
    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return 3; }
    DWORD GetSize() const override { return 1u + m_Title.GetStreamSize() + 2u; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

protected:
    // For the constructors of the parts, once their content exists:
    // attaches to the file and reads the part with its side record.
    WORD AttachAndRead();

    // The content kept in the side record.
    virtual CDataContainer& GetContent() = 0;
    virtual CStr GetDefaultTitle() const = 0;
    // File attribute 2 of a stand-alone file.
    virtual CStr GetKindText() const = 0;

    int m_nKind;

private:
    WORD ReadSideRecord(CSubsetFile* pFile, WORD code);
    // Writes the content into a new side record; its code, 0 on failure
    // (nothing left behind).
    WORD WriteSideRecord(CSubsetFile* pFile);

    CStr m_Title;
    WORD m_wSideCode = 0;
};
