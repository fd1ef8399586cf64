#pragma once
// CContainer: the frame that shows one open file, or one part of a file, for
// editing. It holds the editors of the object as pages of a tab strip, a
// button bar (Save and Close, or OK and Cancel in a child frame), a view
// selector for samples (basic editor, full editor or one of the sample's
// extra editors), a report button for samples and a status bar. It tracks
// the modified marks and field errors of its editors: an error marks the
// editor's tab and disables Save; saving writes the object into its file.
//
// Frames nest: an editor can open a child frame for a sub-object (kind 1) or
// for an editor alone (kind 2); the child's modified mark and errors roll up
// to its parent, and accepting the child (OK) marks the parent modified.
//
// Kinds: 0 top-level frame of a data object, 1 child frame of a sub-object,
// 2 child frame of an editor alone. Modes: 0 full file frame, 1 restricted
// (no full editor), 2 dialog-like child (OK and Cancel).
//
// The frame's window lives on the heap and deletes the frame when it is
// destroyed. User-interface thread only; every prompt is modal and runs
// inside the save and close flows.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/BaseUnits.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "ui/Editor.h"
#include "ui/ZVViewFrame.h"

class CCoordSubset;
class CReportDest;
class CTabPanel;
class CZVButtonField;
class CZVComboBoxField;
class CZVView;

class CContainer : public CZVViewFrame, public CBaseUnitsNotify {
public:
    // Control ids of the frame's bars, window messages and icons.
    enum : UINT {
        IDC_SAVE = 1422,
        IDC_CLOSE = 2,
        IDC_AUDIT = 1427,
        IDC_REPORT = 1428,
        IDC_VIEW_SELECTOR = 1474,
        WM_CONTAINER_SAVED = 1426,
        WM_CONTAINER_TASK = WM_APP + 0x426,
        IDI_CHILD_FRAME = 2001,
        IDI_FILE_FRAME = 2002,
        IDI_MODEL_GROUP_1 = 201,
        IDI_MODEL_GROUP_2 = 202,
    };
    enum : short { KIND_TOP = 0, KIND_CHILD_OBJECT = 1, KIND_CHILD_EDITOR = 2 };
    enum : short { MODE_FULL = 0, MODE_RESTRICTED = 1, MODE_DIALOG = 2 };
    // Codes of hub requests the frame answers.
    enum : LONG { REQ_CLOSE = 0, REQ_STATE_CHANGED = 5, REQ_STATE_NOTIFY = 14 };

    // Told when a frame saved its object and when it goes away.
    class CObserver {
    public:
        virtual ~CObserver();
        virtual void OnContainerClosing(CContainer* pContainer);
        virtual void OnContainerSaved(CContainer* pContainer);
    };

    // A top-level frame of a data object (kind 0); restricted (mode 1) when
    // the file subsystem restricts the user.
    CContainer(CCoordSubset* pObject, bool bOwns);
    // A child frame of a sub-object (kind 1, mode 2).
    CContainer(CCoordSubset* pObject, CContainer* pParent, bool bOwns);
    // A child frame that holds an editor alone (kind 2, mode 2).
    explicit CContainer(CContainer* pParent);
    // Tells the observers, deletes an owned object.
    ~CContainer() override;

    // Creates the window as an MDI child, which builds the contents. False
    // when it failed: the frame is gone then.
    bool Create(const CRect& rect = CRect());
    void TakeOwnership(bool bOwns, std::shared_ptr<CCoordSubset> pHandle = nullptr);

    // ---- virtual operations the frame adds, in slot order -------------------
    // The save flow; true when the frame may go on (saved, or nothing to save).
    virtual bool Save(bool bReopen);
    // The close prompt; true when the frame may close.
    bool CanClose() override;
    virtual void RespondToNotification(const SEventSourceKey& key, CBaseRequest& request);
    virtual int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request);

    // ---- pages ----------------------------------------------------------------------
    void AddView(Editor* pEditor);
    void RemoveView(Editor* pEditor);
    void RemoveAllViews();
    void SelectView(int nIndex, bool bFocus);
    void SetViewTitle(Editor* pEditor);
    void UpdateAllViews();
    const std::vector<Editor*>& GetEditors() const { return m_Editors; }
    int GetCurrentViewIndex() const { return m_nCurrentView; }
    Editor* GetCurrentEditor() const;
    CTabPanel* GetTabPanel() const { return m_pTabPanel; }

    // ---- child frames -----------------------------------------------------------------
    // A child frame for the editor (kind 1 with an object, not owning it;
    // kind 2 without); its index, or -1 when its window could not be made.
    int AddChildFrame(Editor* pOpeningEditor, CCoordSubset* pObject);
    void ShowChildFrame(int nIndex, int nShowCommand);
    int FindChildFrame(UINT nTemplateId) const;
    CContainer* GetChildFrame(int nIndex) const;
    void ActivateChildFrame(int nIndex);
    void RemoveChildFrame(CContainer* pChild);
    void DestroyChildFrame(int nIndex);
    int GetChildFrameCount() const { return static_cast<int>(m_Children.size()); }
    // The open child frame opened under the key nKey, or whose editor has the
    // form nKey, is shown again, and activated too with bActivate; its index,
    // or -1 when none is open.
    int ShowOpenChildFrame(UINT nKey, bool bActivate = false);
    // Adds a child frame for the editor (and the object, as AddChildFrame
    // does), in which make(pChild) creates the editors, then shows and
    // activates it. make may return false when it made nothing: the frame is
    // destroyed then. The frame's index, or -1 when none was made or kept.
    template <class Make>
    int OpenNewChildFrame(Editor* pOpeningEditor, CCoordSubset* pObject, Make make);
    // The child frame of the form nKey for the editor: the open one shown
    // again (ShowOpenChildFrame, activated with bActivateOpen), else a new
    // one that make fills (OpenNewChildFrame). Its index, or -1.
    template <class Make>
    int OpenChildFrame(Editor* pOpeningEditor, UINT nKey, Make make, CCoordSubset* pObject = nullptr,
                       bool bActivateOpen = false);
    CContainer* GetTopContainer();
    CContainer* FindChild(CContainer* pContainer);
    CContainer* GetParentContainer() const { return m_pParent; }
    // Makes a selector entry the selected one and shows it.
    void SelectEntry(int nIndex);
    // Replaces the shown views with those that build adds, as showing an
    // entry does (the modified mark stays); the entries stay as they are.
    // False, with no views, when build fails.
    bool ShowViews(const std::function<bool()>& build);
    // Runs the task once the message now being handled is done, so that a
    // view may ask for its own replacement; dropped with the window.
    void PostTask(std::function<void()> task);
    int GetSelectedEntry() const { return m_nSelectedEntry; }
    int GetShownEntry() const { return m_nShownEntry; }

    // ---- state --------------------------------------------------------------------------
    bool IsModified();
    void SetModifiedAll(bool bModified);
    bool AnyViewHasError();
    // An editor's field took an error / cleared one.
    void OnViewFieldError(Editor* pEditor);
    void OnViewFieldErrorCleared(Editor* pEditor);
    // Called by an editor that is destroyed: its child frames go, and it
    // leaves the pages.
    void OnEditorDestroyed(Editor* pEditor);
    void SetReadOnly(bool bReadOnly);
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetSaveAsMode(bool bSaveAsMode);
    bool IsSaveAsMode() const { return m_bSaveAsMode; }
    void SetCloseAfterSave() { m_bCloseAfterSave = true; }
    bool IsCloseAfterSave() const { return m_bCloseAfterSave; }
    // The frame holds a file that is not on disk yet (the new-file command).
    void SetNewFile(bool bNewFile) { m_bNewFile = bNewFile; }
    bool IsNewFile() const { return m_bNewFile; }
    // Tells the frame and the listeners of its events that the object was
    // saved again to its own file.
    void NotifySaved();
    void AddObserver(CObserver* pObserver);
    void RemoveObserver(CObserver* pObserver);
    bool GetOwnModified() const { return m_bModified; }
    void SetOwnModified(bool bModified) { m_bModified = bModified; }

    // ---- title ---------------------------------------------------------------------------
    void SetTitleText(const CStr& strText);
    void UpdateVersionTitle();
    const CStr& GetTitleText() const { return m_strTitle; }
    // The title the frame's questions name: its title text, or for a child
    // container, which keeps none, the window text its editor gave it.
    CStr GetQuestionTitle() const;

    // ---- access ----------------------------------------------------------------------------
    CCoordSubset* GetObject() const { return m_pObject; }
    CDataContainer* GetDataObject() override;
    short GetKind() const { return m_nKind; }
    short GetMode() const { return m_nMode; }
    bool OwnsObject() const { return m_bOwnsObject; }
    // The shared handle through which the frame owns its object, when it
    // was given one (TakeOwnership); null otherwise.
    const std::shared_ptr<CCoordSubset>& GetOwningHandle() const { return m_pOwningHandle; }
    CZVButtonField* GetSaveButton() const { return m_pSaveButton; }
    CZVButtonField* GetCloseButton() const { return m_pCloseButton; }
    CZVButtonField* GetReportButton() const { return m_pReportButton; }
    CZVComboBoxField* GetViewSelector() const { return m_pViewSelector; }
    CZVView* GetButtonBar() const { return m_pButtonBar; }
    NotifyZVI<CContainer>& GetObserver() { return m_Observer; }
    int GetIconId() const { return m_nIconId; }
    // Whether the object is a sample that can be reported in this frame.
    bool CanReportSample();

    // The frame's hooks.
    bool CreateViews() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnDestroying() override;
    void OnSizeChanged(UINT nType, int cx, int cy) override;
    void OnMoved(int x, int y) override;
    void OnActivated(BOOL bActivate, CWnd* pActivated, CWnd* pDeactivated) override;
    void OnUnitsApplied() override;

    // The title of a path that must fit a width: the path and the suffix;
    // when they do not fit, the path is shortened one character at a time
    // with its compact form until they do; once the compact form is not
    // longer than the name and extension plus 6, the name and extension
    // stand for the path. `measure` gives a text's width.
    template <class Measure>
    static CStr FitTitle(const CFileSpec& path, const CStr& strSuffix, int nAvailable, Measure measure);

    // The icon of a model identifier: 201 or 202 for the two model groups,
    // else the default.
    static int IconForModel(const CStr& strModel, int nDefault);
    // While set, a container that closes asks nothing: changes not saved are
    // dropped and a log line names the file (the program was told to end by
    // the system, with nobody to answer).
    static void SetClosingWithoutQuestions(bool bOn);
    static bool IsClosingWithoutQuestions();

private:
    void InitCommon();
    bool InitContents();
    bool CreateBars();
    void CreateButtons();
    void SetFrameIcon();
    bool ShowEntry(int nEntry, bool bShow);
    void FillSelector();
    void ShowAndLayout();
    void Layout(int cx, int cy);
    void DiscardChanges();
    void CloseFrame();
    void NotifyObserversSaved();
    void UpdateSaveButton();
    int TabIndexOf(Editor* pEditor) const;
    int OnButtonClick(zEvent* pEvt);
    int OnSelectorChange(zEvent* pEvt);
    void ShowSaveAsPrompt(bool& bCancelled, const CStr& strMessage);

    struct SChildEntry {
        CContainer* pChild = nullptr;
        Editor* pEditor = nullptr;
        // The key the frame was opened under (OpenChildFrame), 0 for none: an
        // editor may be built on a form other than the one it is opened for.
        UINT nKey = 0;
    };

    CCoordSubset* m_pObject;
    bool m_bOwnsObject;
    CTabPanel* m_pTabPanel = nullptr;
    CZVView* m_pButtonBar = nullptr;
    int m_nStatusHeight = 23;
    int m_nButtonBarHeight = 0;
    int m_nTabHeight = 0;
    int m_nMaxViewWidth = 0;
    int m_nMaxViewHeight = 0;
    CContainer* m_pParent;
    std::vector<Editor*> m_Editors;
    std::vector<CRect> m_ViewRects;
    int m_nCurrentView = -1;
    short m_nMode = MODE_FULL;
    short m_nKind = KIND_TOP;
    int m_nSelectedEntry = -1;
    int m_nShownEntry = -1;
    CZVComboBoxField* m_pViewSelector = nullptr;
    std::vector<SChildEntry> m_Children;
    CZVButtonField* m_pSaveButton = nullptr;
    CZVButtonField* m_pCloseButton = nullptr;
    CZVButtonField* m_pAuditButton = nullptr;
    CZVButtonField* m_pReportButton = nullptr;
    CPoint m_ChildOffset{-50, 20};
    bool m_bReadOnly = false;
    bool m_bAuditAllowed = true;
    bool m_bModified = false;
    bool m_bShowEmptyTitle = true;
    bool m_bSaveAsMode = false;
    NotifyZVI<CContainer> m_Observer;
    SEventSourceKey m_FileKey;
    std::vector<CObserver*> m_Observers;
    std::shared_ptr<CCoordSubset> m_pOwningHandle;
    bool m_bCloseAfterSave = false;
    bool m_bNewFile = false;
    bool m_bDestroyed = false;
    int m_nIconId = IDI_FILE_FRAME;
    CStr m_strTitle;
    std::vector<std::function<void()>> m_Tasks;
};

template <class Make>
int CContainer::OpenNewChildFrame(Editor* pOpeningEditor, CCoordSubset* pObject, Make make)
{
    const int nChild = AddChildFrame(pOpeningEditor, pObject);
    CContainer* pChild = GetChildFrame(nChild);
    if (pChild == nullptr)
        return -1;
    using Result = std::invoke_result_t<Make&, CContainer*>;
    static_assert(std::is_void_v<Result> || std::is_same_v<Result, bool>,
                  "make returns nothing, or whether it made the editors");
    if constexpr (std::is_same_v<Result, bool>) {
        if (!make(pChild)) {
            DestroyChildFrame(nChild);
            return -1;
        }
    } else {
        make(pChild);
    }
    ShowChildFrame(nChild, SW_SHOW);
    ActivateChildFrame(nChild);
    return nChild;
}

template <class Make>
int CContainer::OpenChildFrame(Editor* pOpeningEditor, UINT nKey, Make make, CCoordSubset* pObject,
                               bool bActivateOpen)
{
    const int nOpen = ShowOpenChildFrame(nKey, bActivateOpen);
    if (nOpen >= 0)
        return nOpen;
    const int nChild = OpenNewChildFrame(pOpeningEditor, pObject, std::move(make));
    if (nChild >= 0)
        m_Children[static_cast<size_t>(nChild)].nKey = nKey;
    return nChild;
}

template <class Measure>
CStr CContainer::FitTitle(const CFileSpec& path, const CStr& strSuffix, int nAvailable, Measure measure)
{
    const CStr strFull = path.GetPath();
    CStr strTitle = strFull;
    strTitle.Append(strSuffix);
    if (measure(strTitle) <= nAvailable)
        return strTitle;
    const int nNameLength = path.GetFileName().GetLength();
    for (int nChars = strFull.GetLength() - 1; nChars > 0; --nChars) {
        const CStr strCompact = path.GetCompactPath(nChars);
        if (strCompact.GetLength() <= nNameLength + 6) {
            strTitle = path.GetFileName();
            strTitle.Append(strSuffix);
            return strTitle;
        }
        strTitle = strCompact;
        strTitle.Append(strSuffix);
        if (measure(strTitle) <= nAvailable)
            return strTitle;
    }
    strTitle = path.GetFileName();
    strTitle.Append(strSuffix);
    return strTitle;
}
