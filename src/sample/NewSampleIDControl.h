#pragma once
// NewSampleIDControl (data id 250): how new samples are named. The default
// sample and every method carry one: a sequence number, an identifier
// template whose '~' characters are digit positions, a file-name template
// in which "$" stands for the identifier, and for methods whether they number
// their samples themselves and put them into a folder of their own.
//
// Record (version 4, after the version byte; little-endian):
//   u32 sequence, identifier template (CStr), name template (CStr),
//   u16 own-sequence flag, u16 own-folder flag, folder (CStr).
// Version 1 held the template as 9 narrow characters followed by three
// narrow texts of 51, 41 and 41 characters; versions 2 and 3 a CStr template
// followed by three CStr texts. Those texts are dropped; versions 1 to 3
// take the defaults of the fields version 4 added.
#include <istream>
#include <ostream>

#include "core/Str.h"
#include "platform/Types.h"
#include "storage/CoordSubset.h"

// The split of a typed identifier: every digit goes to the digit string and
// becomes '~' in the template; other characters stay. "ABC-0042" gives the
// template "ABC-~~~~" and the sequence 42. The sequence saturates at the
// largest 32-bit number when the digits say more.
struct SSampleIDSplit {
    CStr idTemplate;
    DWORD sequence = 0;
    int digitCount = 0;
};
SSampleIDSplit SplitSampleID(const CStr& text);

class NewSampleIDControl : public CCoordSubset {
public:
    static constexpr WORD kDataId = 250;
    // Identifiers with fewer digits are refused by the identifier field.
    static constexpr int kMinIdDigits = 3;

    // A nested part of the default sample or a method: its defaults, then
    // attached to the owner's file (reading the stored record when there is
    // one).
    explicit NewSampleIDControl(CCoordSubset* pOwner);
    // A free-standing control with its defaults and no file.
    explicit NewSampleIDControl(CFileManager* pManager = nullptr);
    ~NewSampleIDControl() override;

    void OnFileEvent(const SEventSourceKey& key, CBaseRequest& request) override;
    // 2 (not concerned) to every request.
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    WORD GetCode() const override { return kDataId; }
    // The control is edited through the fields of its owner's editors.
    WORD Edit(CContainer* pContainer) override;
    bool HasEditorFrame() const override { return false; }

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 4; }

    // The identifier of the current sequence number: the last '~' of the
    // template takes the units digit, the one before it the tens digit and
    // so on; other characters are copied.
    CStr FormatSampleID() const;
    // Increments the sequence; when it needs more digits than the template
    // has '~', posts string 4152 as an error and starts again from 0.
    void AdvanceSequence();
    // The name from a file-name template (the control's own when `text` is
    // empty; " $" appended when it holds no "$"), each "$" replaced by the
    // identifier.
    CStr ExpandNameTemplate(const CStr& text) const;
    // AdvanceSequence first when `bAdvance` is set; then ExpandNameTemplate.
    CStr MakeSampleID(bool bAdvance, const CStr& text);
    // ExpandNameTemplate of the control's own name template.
    CStr GetCurrentSampleID() const { return ExpandNameTemplate(m_NameTemplate); }
    void SetIDTemplate(const CStr& text) { m_IDTemplate = text; }
    void SetSequence(DWORD sequence) { m_Sequence = sequence; }
    // The template and sequence of a typed identifier (SplitSampleID).
    void ApplyTypedID(const CStr& text);
    // m_Folder := the folder of the current data location of samples.
    void SetFolderToDataFolder();

    CStr m_CurrentID;       // the identifier last formatted for display; not stored
    DWORD m_Sequence;
    CStr m_IDTemplate;
    CStr m_NameTemplate;
    WORD m_OwnSequence;     // nonzero: a method's samples take this control's numbers
    WORD m_OwnFolder;       // nonzero: a method's samples go into m_Folder
    CStr m_Folder;
};
