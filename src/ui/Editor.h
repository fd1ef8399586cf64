#pragma once
// Editor and CZVIEditor: the pages that edit a data object inside a file
// frame (CContainer). An editor is a form view that belongs to its frame,
// edits an object that follows the serialization protocol and can take the
// object back to the state it had when editing began (the snapshot it pushed
// while it was built). CZVIEditor adds what the editors of file-backed
// objects need: the object's key in the request hub, an observer through
// which the hub's notifications reach the editor, rules that enable and
// disable fields by the object's state bits, and a caption built from the
// active display units.
//
// Field errors travel upwards: a field's error reaches the editor, which
// tells its frame (the frame disables Save and marks the editor's tab);
// clearing the last error lets the frame recompute its Save button.
//
// User-interface thread only; the hub calls the observer synchronously.
#include <vector>

#include "core/Event.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "core/UnitList.h"
#include "storage/BaseRequest.h"
#include "storage/BaseZVI.h"
#include "storage/Hub.h"
#include "ui/ZVFormView.h"

class CContainer;
class CDataContainer;
class CZVField;

// Observer that registers with the request hub for one object and forwards
// the hub's notifications and requests to its owner (an editor or a frame).
template <class T>
class NotifyZVI : public CBaseZVI {
public:
    NotifyZVI(Hub* pHub, T* pOwner) : CBaseZVI(pHub), m_pOwner(pOwner) {}
    // Unregisters from the hub (the base does it).
    ~NotifyZVI() override = default;
    void OnFileEvent(const SEventSourceKey& key, CBaseRequest& request) override
    {
        if (m_pOwner)
            m_pOwner->RespondToNotification(key, request);
    }
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override
    {
        return m_pOwner ? m_pOwner->RespondToRequest(key, request) : ANSWER_NOT_CONCERNED;
    }
    // The hub's answer of the other holders of the key; 0 when the observer
    // is not registered for it (or has no hub).
    int SendRequest(const SEventSourceKey& key, CBaseRequest& request)
    {
        return GetHub() ? GetHub()->ForwardRequest(this, key, request) : 0;
    }
    // Registers for the key with the access kind; the key, or the empty key
    // when a holder refused (or there is no hub).
    SEventSourceKey Register(LONG nKeyNumber, const CStr& strKeyName, LONG nAccessKind)
    {
        return GetHub() ? GetHub()->SendRequest(this, nKeyNumber, strKeyName, nAccessKind) : SEventSourceKey();
    }

private:
    T* m_pOwner;
};

class Editor : public CZVFormView {
public:
    // String shown in the frame's status bar while a field has an error.
    static constexpr UINT IDS_FIELD_ERROR_STATUS = 4043;

    // Builds the view from the template; with an owner frame the editor
    // becomes one of its pages (CContainer::AddView).
    Editor(UINT nTemplateId, CContainer* pOwnerFrame, CDataContainer* pEditedObject);
    // The owner frame destroys the windows of the child frames opened for
    // this editor.
    ~Editor() override;

    // ---- virtual operations, in slot order --------------------------------
    // Discards the snapshots and raises the lifecycle event (11) with id 16
    // on the editor's own event source; called when the window is destroyed.
    void Close() override;
    // The edited object's PushSnapshot; concrete editors call it once while
    // they are built, before they create their fields.
    virtual void SnapshotObject();
    // With an edited object and snapshots enabled: its ClearSnapshots.
    virtual void DiscardSnapshots();
    virtual bool HasSnapshot();
    // Reads the object back from its top snapshot (when there is one), then
    // shows every field again.
    virtual void RefreshFromInterface();

    // ---- base-view operations ------------------------------------------------
    // Stores the mark and lets the frame recompute its Save button.
    void SetModified(bool bModified) override;
    // While an enabled field has an error an empty text shows the error
    // status text; otherwise the text as given.
    void ShowMessage(const CStr& strText) override;
    void SetFieldError(CZVField* pField) override;
    void ClearFieldError(CZVField* pField) override;

    CContainer* GetOwnerContainer() const { return m_pOwner; }
    CDataContainer* GetEditedObject() const { return m_pEditedObject; }
    void EnableSnapshots(bool bEnable) { m_bSnapshotsEnabled = bEnable; }
    bool AreSnapshotsEnabled() const { return m_bSnapshotsEnabled; }
    const CStr& GetErrorStatusText() const { return m_strErrorStatus; }

protected:
    CContainer* m_pOwner;
    CDataContainer* m_pEditedObject;
    CStr m_strErrorStatus;
    bool m_bSnapshotsEnabled = true;
};

class CZVIEditor : public Editor {
public:
    // Codes of the hub requests an editor knows.
    enum : LONG { REQ_STATE_CODES = 0, REQ_STATE_CHANGED = 14 };

    struct SFieldStateRule {
        CZVField* pField = nullptr;
        WORD nStateMask = 0;
        int nReadOnlyTest = 0;
        int nRestrictedTest = 0;
    };

    // With a file specification the observer registers for the file's path
    // (id 0, kind 1) and the key it gets names the edited object; an editor
    // of a file in the file subsystem's own data folder is read-only (which
    // matters only in the secured mode).
    CZVIEditor(UINT nTemplateId, CContainer* pOwnerFrame, CDataContainer* pEditedObject, Hub* pHub,
               const CFileSpec* pFileSpec);
    ~CZVIEditor() override;

    // ---- virtual operations after Editor's ------------------------------------
    virtual void OnEditorHook();
    // A code request (kind 4) with code 14 about the edited object applies
    // the rules to its state bits; anything else is ignored.
    virtual void RespondToNotification(const SEventSourceKey& key, CBaseRequest& request);
    // 2 (not concerned) unless a concrete editor answers.
    virtual int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request);

    // ---- field-state rules ---------------------------------------------------------
    void DisableFieldOnState(CZVField* pField, WORD nStateMask) override;
    // Only in the secured mode (option key 9).
    void DisableFieldOnStateRestricted(CZVField* pField, bool bFlag, WORD nStateMask) override;
    void DisableFieldWhenReadOnly(CZVField* pField, bool bFlag1, bool bFlag2) override;
    // Disables the fields whose rules match the state bits and enables the
    // others (unless bLeaveEnabled).
    void ApplyFieldStateRules(WORD nStateBits, bool bLeaveEnabled);
    // Asks the object, through the hub, for its state codes and applies the
    // rules without re-enabling fields.
    void RefreshFieldStates();
    const std::vector<SFieldStateRule>& GetFieldStateRules() const { return m_Rules; }

    // ---- caption ------------------------------------------------------------------
    // The format filled with the active unit labels of the circle-area and
    // small-length types the list holds; it becomes the view's title and the
    // frame's window text.
    void SetUnitsCaption(const CStr& strFormat, const CUnitList& units);
    void RebuildUnitsCaption();
    // The user chose other display units (the frame tells each of its
    // editors): the units caption is built again; editors that list texts
    // with units fill them again.
    virtual void OnUnitsChanged();

    const SEventSourceKey& GetObjectKey() const { return m_ObjectKey; }
    void SetObjectKey(const SEventSourceKey& key) { m_ObjectKey = key; }
    NotifyZVI<CZVIEditor>& GetObserver() { return m_Observer; }
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool bReadOnly) { m_bReadOnly = bReadOnly; }

protected:
    SEventSourceKey m_ObjectKey;
    std::vector<SFieldStateRule> m_Rules;
    NotifyZVI<CZVIEditor> m_Observer;
    bool m_bReadOnly = false;
    CStr m_strCaptionFormat;
    CUnitList m_CaptionUnits;
};
