#pragma once
// CCoordSubset: the base of every part of a container file (sample, sample
// tube, degas and analysis conditions, adsorptive, report options, report
// types, calibration records ...).
//
// A root part holds its container file through the file manager; a nested
// part lives in the file of its parent. Each part is stored as one record of
// the file under its data code (GetCode). Parts register with the request
// hub so that two parts showing the same record stay coordinated: a part
// that reads its record asks a holder that edits the record for its current
// data, and only one part may hold a file for writing.
//
// Access kinds of a part's hold on its file: 1 ordinary hold, 3 read, 4 write
// (one writer per file), 5 write in the secured mode, 10 editable without an
// exclusive claim, 512 read-only without the directory cache. A part may be
// edited under kinds 4 and 10. A part's own record key {code, path} is always
// registered with kind 1.
//
// This header also holds the object factory by data code, which creates the
// main object of a file when it is opened, and the capability set-up of root
// parts.
//
// Used on the user-interface thread only.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/Event.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileZVI.h"

class CContainer;    // the frame that shows one open file
class CZVIEditor;    // an editor bound to a data object
class CFileManager;
class CSubsetFile;

// A code and a text: a hub key {data code, path}, or a related file type
// {file-type id, file mask}.
using SObjectTag = SEventSourceKey;

struct SObjectTagLess {
    bool operator()(const SObjectTag& left, const SObjectTag& right) const
    {
        if (left.nCode != right.nCode)
            return left.nCode < right.nCode;
        return left.name.ToU16String() < right.name.ToU16String();
    }
};

class CCoordSubset : public CFileZVI {
public:
    // Data codes the storage layer itself knows.
    enum : WORD { CODE_SAMPLE = 300, CODE_METHOD = 338 };

    // A root part: asks the manager for the file with the access kind (a
    // missing file is prepared in memory). When the file is on disk its
    // attributes 0 and 8 are completed; then the capability map is chosen.
    // The part is not attached yet: derived constructors call AttachToFile
    // once they have built their nested parts.
    CCoordSubset(CFileManager* pManager, const CFileSpec& fileSpec, LONG kind, bool useCache);
    // A nested part of the parent's file.
    explicit CCoordSubset(CCoordSubset* pParent);
    // A free-standing part without file or parent.
    explicit CCoordSubset(CFileManager* pManager);
    // Copies every field but the nested parts. A copy of a part that holds
    // a file takes a reading hold of its own on it (without one it has no
    // file), so either may go first. Nested parts belong to the part that built
    // them: the copy starts without any, and a derived part builds its own
    // (with the constructor below for copies of the other's). A copy of a
    // nested part looks through the same parent, which forgets the copy when
    // either of them goes first.
    CCoordSubset(const CCoordSubset& other);
    CCoordSubset& operator=(const CCoordSubset&) = delete;
    // Leaves the parent, lets go of its nested parts and of the copies that
    // look through it, lets go of every file the part holds and deletes the
    // scratch file.
    ~CCoordSubset() override;

    // ---- virtual operations, in slot order ----------------------------------------
    // Does nothing.
    void OnFileEvent(const SEventSourceKey& key, CBaseRequest& request) override;
    // 0 refuse, 1 agree or handled, 2 not concerned: refuses a second writer
    // of the file while holding it for writing, and hands its current record
    // to a holder that reads it while editing it.
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    // (GetCode stays abstract.)
    // Attached: the attached flag, nothing posted. Otherwise posts why the
    // file could not be had and returns 0.
    virtual WORD ReportOpenError();
    // Reads the part's content from another file (or its own when the
    // specification is empty or names it).
    virtual WORD LoadFromFile(const CFileSpec& fileSpec, LONG kind);
    // Saves in place (empty specification or the own file; needs a write
    // hold) or as another file.
    virtual WORD SaveToFile(const CFileSpec& fileSpec);
    // Moves the part to another file without writing.
    virtual WORD SwitchFile(const CFileSpec& fileSpec, LONG kind);
    // Flushes and rewinds the file while holding it for writing.
    virtual WORD Flush();
    // Reads the part's own record from the file (its defaults on failure).
    virtual WORD ReadParts(CSubsetFile* pFile);
    // Writes the part's own record into the file.
    virtual WORD WriteParts(CSubsetFile* pFile);
    // Builds the full editor pages in the frame; 0 here.
    virtual WORD Edit(CContainer* pContainer);
    // Whether the part opens in a frame of its own (OpenEditorFrame of
    // ui/ContainerFrames.h): while it may be edited (CanEdit). Parts edited
    // only through their owner's editors answer false.
    virtual bool HasEditorFrame() const;
    // Builds the basic editor; Edit here.
    virtual WORD SimpleEdit(CContainer* pContainer);
    virtual int GetExtraEditorCount();
    virtual CStr GetExtraEditorName(int index);
    virtual CZVIEditor* OpenExtraEditor(CContainer* pContainer, int index);
    // A state request about the part reached its frame; nothing here.
    virtual void OnStateRequest(void* pWindow, DWORD stateBits);
    virtual CStr GetName() const;
    virtual void SetName(const CStr& name);
    // Shown with the name as "%s - Version %d"; 0 here.
    virtual int GetVersionNumber() const;
    virtual void SetNumberedText(const CStr& text, int number);
    virtual bool QueryHook();
    // A related file chosen by the user; 1 (nothing done) here.
    virtual WORD OpenRelatedFile(const CFileSpec& fileSpec);
    // Called at the end of AttachToFile; nothing here.
    virtual WORD OnAttached();
    // The code under which ReadParts looks for the part's own record in
    // `file`: GetCode here. Called while a derived part is being built too,
    // so an override answers for the classes already built.
    virtual WORD GetStoredCode(const CSubsetFile& file) const;

    // Kinds 4 and 10 may be edited.
    bool CanEdit() const override;

    // ---- attaching ------------------------------------------------------------------
    // With a file: reopens it, registers the part's record key with kind 1
    // and reads the part's own record (nested parts attach themselves).
    // Then clears the related file types; the result of OnAttached.
    WORD AttachToFile();
    // The same without reopening and reading.
    WORD AttachWithoutReading();

    // ---- access ---------------------------------------------------------------------
    CCoordSubset* GetRoot();
    const CCoordSubset* GetRoot() const;
    CCoordSubset* GetParent() const { return m_pParent; }
    // The root's file, or null.
    CSubsetFile* GetSubsetFile() const;
    // The file's specification when there is a file, else the part's own.
    CFileSpec GetFileSpec() const;
    // The file's key {0, path}, or the empty key.
    SEventSourceKey GetFileName() const;
    // The kind of the root's hold on the file; 0 without a file.
    LONG GetAccessKind() const;
    // The file's last error; 0 without a file.
    int GetFileError() const;
    WORD IsValid() const { return m_bAttached; }
    // Whether the part's file is the file of the default object of its code.
    bool IsDefaultFile() const;
    // The code itself; a sample also takes a method (338), and code 501
    // takes 341.
    bool AcceptsCode(WORD code) const;
    // Depth-first search of the nested parts, in their order.
    CCoordSubset* FindPart(WORD code) const;
    const std::vector<CCoordSubset*>& GetChildren() const { return m_Children; }
    // The root's capability map; an empty map when it has none.
    const CIdFlagMap& GetPartMap() const;
    const std::set<SObjectTag, SObjectTagLess>& GetRelatedFileTypes() const { return m_RelatedFileTypes; }
    void AddRelatedFileType(const SObjectTag& tag) { m_RelatedFileTypes.insert(tag); }
    void ClearRelatedFileTypes() { m_RelatedFileTypes.clear(); }
    // Whether a related file type has the extension of the file specification
    // (only with the application's main frame).
    bool IsRelatedFile(const CFileSpec& fileSpec) const;
    // A registered model text's map becomes the part's; other texts change
    // nothing.
    void SetCapabilitiesFromText(const CStr& modelText);
    // A file deleted when the part is destroyed.
    void SetScratchFile(const CFileSpec& fileSpec) { m_ScratchFile = fileSpec; }
    const SObjectTag& GetRegistrationKey() const { return m_Key; }
    // The file manager, null once it has been destroyed (a part may outlive
    // it; its files went with it).
    CFileManager* GetManager() const { return GetHub() != nullptr ? m_pManager : nullptr; }

protected:
    // A copy of `other` made as a nested part of `pParent` (a derived part's
    // copy of one of its nested parts): as the copy constructor, but the
    // copy joins the parent's nested parts.
    CCoordSubset(const CCoordSubset& other, CCoordSubset* pParent);

    // For the writers of root parts: sets attribute 0 to the manager's model
    // text of the part's code, 1 to "V01.00", 2 to the kind text and 4 to the
    // description, then writes the attributes.
    void WriteRootAttributes(CSubsetFile& file, const CStr& kindText, const CStr& description);

private:
    void CompleteAttributes();
    void SetUpCapabilities();
    // Re-registers the record keys of the part and its nested parts for the
    // file they now live in.
    void RekeyTree(const CStr& path);
    CCoordSubset* FindPartIn(WORD code) const;

    CFileManager* m_pManager;
    WORD m_bAttached = 0;
    CCoordSubset* m_pParent = nullptr;
    CSubsetFile* m_pFile = nullptr;
    SObjectTag m_Key;
    CStr m_strName;
    CFileSpec m_FileSpec;
    CFileSpec m_ScratchFile;
    std::vector<CCoordSubset*> m_Children;   // not owned, in order of joining
    // Copies of nested parts whose parent link is this part (not owned).
    std::vector<CCoordSubset*> m_Copies;
    std::set<SObjectTag, SObjectTagLess> m_RelatedFileTypes;
    CapabilityMapPtr m_pCapabilities;
};

// ---- object factory by data code ------------------------------------------------------

// Creates the object of a data code as a root part on the path with the
// access kind.
using ObjectCreator = std::unique_ptr<CCoordSubset> (*)(const CFileSpec& fileSpec, LONG kind);

struct SObjectFactoryEntry {
    ObjectCreator pCreator = nullptr;
    int nKind = 0;   // 4 before 3 before the rest names a file's main object
};

// Adds the entry; the first registration of a code wins (false for a
// repeat).
bool RegisterObjectFactory(WORD code, ObjectCreator pCreator, int kind);
// The registered entries, by ascending code.
const std::map<WORD, SObjectFactoryEntry>& GetObjectFactory();
// Forgets every entry (at the end of the program and between tests).
void ClearObjectFactory();
// Whether the capability registry holds a map for the text.
bool IsRegisteredModelText(const CStr& modelText);
// A new object of the code on the path (possibly not attached; the caller
// tests IsValid), or null when the code is not registered. When the object
// could not be attached the reason is posted.
std::unique_ptr<CCoordSubset> CreateObjectForCode(WORD code, const CFileSpec& fileSpec, LONG kind, bool report);
// The main object of the file: the object of its highest-coded record of
// kind 4, else of kind 3, else of the highest other kind; null when the file
// cannot be opened or holds no registered code. With `report` every null
// answer and every object that could not be attached has posted one message
// naming the file and the reason (a damaged file, a file that is not a
// container, a container without a part of this program: error 1005).
std::unique_ptr<CCoordSubset> CreateObjectForFile(const CFileSpec& fileSpec, LONG kind, bool report);
