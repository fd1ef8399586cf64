#pragma once
// CAnalysisSamplesSubEditor: the field group that lets the operator fill a
// run's file list (CAnalysisSamplesData) inside a host view. Per entry i it
// offers, each only when the host's template has the control:
//   550 + i new file, 600 + i browse, 650 + i open the editor, 700 + i clear,
//   750 + i the file's path (display only), 800 + i the sample identifier;
// and for the whole list a template combo on control 1169 that recreates the
// entries from a method file.
//
// It follows the editor frames of its entries: a frame it opened (or that
// showed an entry's file) is watched for its close (lifecycle id 16) and
// save-as (id 1426) notifications; when such a frame saved its file under
// another name and closes, the entry takes the saved file. An entry created
// with the new button stays empty until its new file is saved and its frame
// closed.
//
// Rules:
//  1. Only this group's own handlers are ever removed from a frame; other
//     listeners of the frame keep hearing it.
//  2. A file is deleted from the disk only when the group made it itself
//     from a template (clearing such an entry, or choosing a template
//     again). A file the user chose or created is never deleted.
//  3. Every change of the entries' files posts window message 1425 to the
//     main window.
//  4. An entry that got or lost its sample or its frame (a file browsed, an
//     entry cleared, a template applied, an editor opened, closed or saved)
//     brings the host up to date: its command state (a wizard's Start) and
//     what it shows of the samples beside this group's fields.
//  5. A frame's close or save shows again only the entry it changed, never
//     all the host's fields: the other entries' fields (identifier, mass)
//     keep what the user typed in them until the entries are committed.
//
// The identifier field is bound to the sample's information text. Built
// with mass fields, each entry also has the sample-mass fields (mass 260 + i,
// density 290 + i, tare 270 + i, gross 280 + i, each when the template has
// it) over a copy of the sample's mass block, which the entry's commit
// writes back into the sample.
//
// User-interface thread only.
#include <functional>
#include <memory>
#include <vector>

#include "core/Event.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "sample/SampleBase.h"
#include "sample/SampleMass.h"
#include "servicetest/RunListFrames.h"
#include "ui/SubEditor.h"

class CAnalysisSamplesData;
class CFileSelectComboField;
class CMassFieldsSubEditor;
class CZVButtonField;
class CZVFormView;
class CZVTextEditField;

class CAnalysisSamplesSubEditor : public CSubEditor, public CSampleBaseEvtNotify, public CRunListFollower {
public:
    enum : UINT {
        IDC_NEW = 550,
        IDC_BROWSE = 600,
        IDC_OPEN = 650,
        IDC_CLEAR = 700,
        IDC_PATH = 750,
        IDC_IDENTIFIER = 800,
        IDC_MASS = 260,
        IDC_TARE = 270,
        IDC_GROSS = 280,
        IDC_DENSITY = 290,
        IDC_TEMPLATE = 1169,
        IDC_TEST_TEXT = 1117,
        IDC_TEST_OPERATOR = 1043,
        IDC_TEST_FLAG = 1669,
        IDC_TEST_NUMBER = 1670,
        IDS_TEMPLATE_CAPTION = 4174,
        IDS_OPTION_SET = 4508,
        WM_RUN_FILES_CHANGED = 1425,
        WM_FRAME_CLOSE = 16,
        WM_FRAME_SAVED_AS = 1426,
    };
    static constexpr int kIdentifierLength = 51;
    static constexpr int kPathLength = 54;

    // Builds the fields the host's template has, loads every entry from its
    // stored file and shows it. With nTemplateOption the template combo (when
    // control 1169 exists) shows the current template.
    CAnalysisSamplesSubEditor(CZVFormView* pHost, std::shared_ptr<CAnalysisSamplesData> pList, bool bMassFields,
                              int nTemplateOption);
    // Stops following every frame and forgets the frames in the list.
    ~CAnalysisSamplesSubEditor() override;

    void Refresh() override { UpdateAll(); }

    // ---- virtual operations, in slot order --------------------------------------
    virtual void UpdateAll();
    virtual void UpdateEntryDisplay(int i);
    virtual void CommitAll();
    virtual void CommitEntry(int i);
    // Closes every entry's frame at once (false as soon as one refuses),
    // then commits and saves the entries' files.
    virtual bool SaveEntries();
    virtual void ShowEntry(int i, bool bShow);
    virtual bool BeginEntryEdit(int i);
    virtual bool OnEntryChanged(int i);
    virtual int OnBrowseButton(zEvent* pEvt);
    virtual int OnClearButton(zEvent* pEvt);
    virtual int OnNewButton(zEvent* pEvt);
    virtual int OnOpenButton(zEvent* pEvt);
    virtual int OnEditorClosed(zEvent* pEvt);
    virtual int OnEditorSavedAs(zEvent* pEvt);
    virtual void ClearEntry(int i);
    // The new file's name for a template; nothing here.
    virtual void MakeNewFileName(CFileSpec& file, const CFileSpec& templateFile);

    // ---- the rest -------------------------------------------------------------------
    void OnSampleWritten(const CFileSpec& ownFile, const CFileSpec& writtenFile) override;
    void StopFollowing(CContainer* pFrame) override;
    int OnTemplateSelected(zEvent* pEvt);
    // Recreates every selectable entry from the template: a file the group
    // made earlier is deleted, any other file is only let go of; each entry
    // gets a new file that takes the template's settings. Stops at the
    // first template that cannot be applied (its file error posted).
    void ApplyTemplate(const CFileSpec& templateFile);
    // The enabling rule of an entry's controls.
    void UpdateEntryControls(int i, bool bHasObject, bool bEditorOpen);
    // Shows the information of a loaded test in the host (controls 1117,
    // 1043, 1670 and 1669, when they exist).
    void ShowTestInfo(const CSampleBase* pObject);
    bool BrowseEntry(int i, bool bSeveral);
    // What brings the host up to date after an entry changed (rule 4);
    // nothing when none is given.
    void SetHostUpdate(std::function<void()> update) { m_UpdateHost = std::move(update); }

    const std::shared_ptr<CAnalysisSamplesData>& GetList() const { return m_pList; }
    const CStr& GetPathText(int i) const { return m_Entries.at(static_cast<std::size_t>(i)).strPath; }
    const CStr& GetIdentifierText(int i) const { return m_Entries.at(static_cast<std::size_t>(i)).strIdentifier; }
    const CFileSpec& GetExpectedFile(int i) const { return m_Entries.at(static_cast<std::size_t>(i)).expected; }
    const CFileSpec& GetReplacementFile(int i) const
    {
        return m_Entries.at(static_cast<std::size_t>(i)).replacement;
    }
    CFileSelectComboField* GetTemplateCombo() const { return m_pTemplate; }
    // Whether the group made the file from a template (rule 2).
    bool IsTemplateMade(const CFileSpec& file) const;
    // The entry's mass fields (null without them).
    CMassFieldsSubEditor* GetMassFields(int i) const
    {
        return i >= 0 && i < static_cast<int>(m_Entries.size()) ? m_Entries[static_cast<std::size_t>(i)].pMassFields
                                                                : nullptr;
    }

protected:
    struct SEntryFields {
        CZVTextEditField* pPath = nullptr;
        CZVTextEditField* pIdentifier = nullptr;
        CZVButtonField* pNew = nullptr;
        CZVButtonField* pBrowse = nullptr;
        CZVButtonField* pOpen = nullptr;
        CZVButtonField* pClear = nullptr;
        CStr strPath;
        CStr strIdentifier;
        CFileSpec expected;
        CFileSpec replacement;
        CSampleMass mass;                            // the mass fields' copy
        CMassFieldsSubEditor* pMassFields = nullptr;  // owned by the host view
    };

    bool HasControl(UINT nID) const;
    CZVButtonField* MakeButton(UINT nID, int (CAnalysisSamplesSubEditor::*handler)(zEvent*));
    int EntryOfButton(const zEvent* pEvt, UINT nFirstId) const;
    void FollowClose(CContainer* pFrame);
    void FollowSaveAs(CContainer* pFrame);
    void StopFollowingClose(CContainer* pFrame);
    void StopFollowingSaveAs(CContainer* pFrame);
    void ShowFirstTestInfo();
    void PostFilesChanged();
    void ForgetTemplateMade(const CFileSpec& file);
    void UpdateHost();

    CZVFormView* m_pHost;
    std::shared_ptr<CAnalysisSamplesData> m_pList;
    std::vector<SEntryFields> m_Entries;
    CFileSelectComboField* m_pTemplate = nullptr;
    CStr m_strTemplate;
    std::vector<CFileSpec> m_TemplateMade;
    std::function<void()> m_UpdateHost;
};
