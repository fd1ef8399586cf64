/*
 * Lets a user assign scripts to the five slots of a report and maintain the script list they are
 * chosen from. The constructor gets the slot settings and the script list from the type's state,
 * binds fields to them and fills the form. After that, each button handler changes the list
 * through LoadScript, RemoveUDRScript or the script dialog, then calls RefreshScripts and marks
 * the editor modified. Choosing a script touches just its own slot. InstallUDREditors has to run
 * before the report type can open either of its editors from here.
 */
#include "udr/editors/UDREditor.h"

#include "core/EditorRegistry.h"
#include "core/Logger.h"
#include "platform/ui/WinConst.h"
#include "reports/framework/ReportEditRules.h"
#include "udr/UDRScriptListLogic.h"
#include "udr/UDRScripts.h"
#include "udr/UserDefReportType.h"
#include "udr/editors/UDRInteractiveEdit.h"
#include "udr/editors/UDRScriptEditor.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/ZOVFileDialog.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVListBoxField.h"
#include "ui/ZVTextEditField.h"

namespace {

// Built on first use, so setting a chooser doesn't depend on the order in which static objects are
// initialised. It starts empty, which LoadScript takes as a request for DefaultChooser.
UDRScriptFileChooser& Chooser()
{
    static UDRScriptFileChooser s_chooser;
    return s_chooser;
}

// The path is written only after OK; an empty path counts as a cancel.
bool DefaultChooser(CWnd* pParent, UINT nTitleId, CStr& path)
{
    CZOVFileDialog dialog(true, CStr(u"py"), CStr(u"*.py"), OFN_FILEMUSTEXIST,
                          CStr(u"*.py;*.pyw | *.py;*.pyw|"), pParent, 0, nullptr);
    dialog.SetTitle(CStr(nTitleId).ToU16String());
    if (dialog.DoModal() != IDOK)
        return false;
    path = CStr(dialog.GetPathName());
    return !path.IsEmpty();
}

// pParentWindow must have been made from a CContainer pointer, since the static_cast from void
// checks nothing. A null frame or an unusable form template gives false before anything is
// allocated.
bool OpenUDREditor(CUserDefReportType& type, void* pParentWindow)
{
    auto* pFrame = static_cast<CContainer*>(pParentWindow);
    if (pFrame == nullptr || !CDialogTemplateSize(IDD_UDR_OPTIONS).IsValid())
        return false;
    new CUDREditor(type, pFrame);
    return true;
}

// This library's editor row (core/EditorRegistry.h).
const CEditorRows kUDRRows("udr/editors", {ReportKindEditorRow(CUserDefReportType::kCode,
                                                               SUDREditorHooks{&OpenUDREditor, &OpenUDRInteractiveEdit})});

} // namespace

void InstallUDREditors()
{
    kUDRRows.Install();
    InstallUDRScriptHooks();
}

// Passing an empty function brings back the standard file dialog.
void SetUDRScriptFileChooser(UDRScriptFileChooser chooser)
{
    Chooser() = std::move(chooser);
}

CUDREditor::CUDREditor(CUserDefReportType& type, CContainer* pFrame)
    : CZVIEditor(IDD_UDR_OPTIONS, pFrame, &type, type.GetHub(), nullptr), m_type(type),
      m_pScripts(type.GetState()->scripts)
{
    // The check and text fields below receive the addresses of includeOverlays and name inside
    // these settings, so the settings must outlive the fields.
    type.GetState()->GetConfigs(m_configs);
    for (int i = 0; i < kUDRSlotCount; ++i) {
        SUDRConfig& config = *m_configs[static_cast<std::size_t>(i)];
        const UINT slot = static_cast<UINT>(i);
        m_combos[slot] = new CZVComboBoxField(IDC_UDR_SCRIPT0 + slot);
        m_ranges[slot] = new CZVButtonField(IDC_UDR_RANGE0 + slot);
        m_overlays[slot] = new CZVCheckField(IDC_UDR_OVERLAYS0 + slot, &config.includeOverlays);
        m_names[slot] = new CZVTextEditField(IDC_UDR_NAME0 + slot, &config.name, 0);
        for (CZVField* pField : std::initializer_list<CZVField*>{m_combos[slot], m_ranges[slot], m_overlays[slot],
                                                               m_names[slot]}) {
            AddField(pField);
            DisableFieldWhenReadOnly(pField, true, true);
        }
        // Control ids run on from a base id by slot, and the handlers subtract the base to find
        // the slot again: slot 3's combo is 2560 + 3 = 2563, and its range button is 2573.
        m_combos[slot]->AddHandler<EVT_SELCHANGE>(this, &CUDREditor::OnScriptChosen, IDC_UDR_SCRIPT0 + slot);
        m_ranges[slot]->AddHandler<EVT_CLICK>(this, &CUDREditor::OnRange, IDC_UDR_RANGE0 + slot);
    }
    m_pList = new CZVListBoxField(IDC_UDR_LIST);
    m_pAdd = new CZVButtonField(IDC_UDR_ADD);
    m_pReplace = new CZVButtonField(IDC_UDR_REPLACE);
    m_pView = new CZVButtonField(IDC_UDR_VIEW);
    m_pRemove = new CZVButtonField(IDC_UDR_REMOVE);
    for (CZVField* pField : std::initializer_list<CZVField*>{m_pList, m_pAdd, m_pReplace, m_pView, m_pRemove}) {
        AddField(pField);
        DisableFieldWhenReadOnly(pField, true, true);
    }
    m_pAdd->AddHandler<EVT_CLICK>(this, &CUDREditor::OnAdd, IDC_UDR_ADD);
    m_pReplace->AddHandler<EVT_CLICK>(this, &CUDREditor::OnReplace, IDC_UDR_REPLACE);
    m_pView->AddHandler<EVT_CLICK>(this, &CUDREditor::OnView, IDC_UDR_VIEW);
    m_pRemove->AddHandler<EVT_CLICK>(this, &CUDREditor::OnRemove, IDC_UDR_REMOVE);
    m_pList->AddHandler<EVT_DBLCLK>(this, &CUDREditor::OnView, IDC_UDR_LIST);
    AttachFields();
    RefreshScripts();
    RefreshFieldStates();
    // This comes after RefreshScripts because UpdateSlotFields enables the name, flag and range of
    // a slot that has a script, which would undo the disabling.
    if (IsRestrictedUser())
        for (int i = 0; i < kUDRSlotCount; ++i)
            for (CZVField* pField : std::initializer_list<CZVField*>{m_combos[static_cast<std::size_t>(i)],
                                                                   m_ranges[static_cast<std::size_t>(i)],
                                                                   m_overlays[static_cast<std::size_t>(i)],
                                                                   m_names[static_cast<std::size_t>(i)]})
                pField->Enable(false);
}

CUDREditor::~CUDREditor() = default;

// GetUDRScriptChoices gives both the entries and, through selected, the index of the one matching
// the slot's present setting. Entries are added in that order because OnScriptChosen looks up the
// combo's selection index in a freshly made list of choices.
void CUDREditor::FillChoice(int nSlot)
{
    SUDRConfig& config = *m_configs[static_cast<std::size_t>(nSlot)];
    CZVComboBoxField* pCombo = m_combos[static_cast<std::size_t>(nSlot)];
    int selected = 0;
    const auto choices = GetUDRScriptChoices(config, *m_pScripts, selected);
    pCombo->ResetContent();
    for (const auto& choice : choices) {
        const int index = pCombo->AddString(choice.text);
        pCombo->SetItemData(index, choice.id);
    }
    pCombo->SetSelection(selected, true);
}

void CUDREditor::FillList()
{
    const int previous = m_pList->GetSelection();
    m_pList->ResetContent();
    for (const auto& entry : m_pScripts->GetEntries()) {
        const int index = m_pList->AddString(entry.name);
        m_pList->SetItemData(index, entry.id);
    }
    const int count = m_pList->GetItemCount();
    // Keeps the old position where it still exists, otherwise takes the last entry. With three
    // scripts and index 2 selected, removing one leaves count 2, so index 1 is selected; with
    // index 0 selected, it stays 0.
    if (count > 0)
        m_pList->SetSelection(previous >= 0 && previous < count - 1 ? previous : count - 1, true);
    m_pReplace->Enable(count > 0);
    m_pView->Enable(count > 0);
    m_pRemove->Enable(count > 0);
    m_pAdd->Enable(m_pScripts->GetCount() < m_pScripts->GetMaxCount());
}

void CUDREditor::RefreshScripts()
{
    // Refilling the combos sets their selections; while this flag is up OnScriptChosen ignores
    // selection events, so a refill can't alter a slot or mark the editor modified.
    m_bFilling = true;
    for (int i = 0; i < kUDRSlotCount; ++i) {
        FillChoice(i);
        UpdateSlotFields(i);
    }
    FillList();
    m_bFilling = false;
}

void CUDREditor::UpdateSlotFields(int nSlot)
{
    if (nSlot < 0 || nSlot >= kUDRSlotCount)
        return;
    const auto slot = static_cast<std::size_t>(nSlot);
    // A script id of 0 means the slot has no script.
    const bool bOn = m_configs[slot]->scriptId != 0;
    m_ranges[slot]->Enable(bOn);
    m_overlays[slot]->Enable(bOn);
    m_names[slot]->Enable(bOn);
}

int CUDREditor::OnScriptChosen(zEvent* pEvt)
{
    const int slot = static_cast<int>(pEvt->id) - static_cast<int>(IDC_UDR_SCRIPT0);
    if (m_bFilling || slot < 0 || slot >= kUDRSlotCount)
        return 0;
    SUDRConfig& config = *m_configs[static_cast<std::size_t>(slot)];
    int selected = 0;
    // The choices are built again from the unchanged setting and list, so they match what
    // FillChoice showed. They must be fetched before ApplyUDRScriptChoice changes the setting.
    const auto choices = GetUDRScriptChoices(config, *m_pScripts, selected);
    ApplyUDRScriptChoice(config, choices, m_combos[static_cast<std::size_t>(slot)]->GetSelection());
    UpdateSlotFields(slot);
    SetModified(true);
    return 0;
}

int CUDREditor::OnRange(zEvent* pEvt)
{
    const int slot = static_cast<int>(pEvt->id) - static_cast<int>(IDC_UDR_RANGE0);
    if (slot < 0 || slot >= kUDRSlotCount)
        return 0;
    if (m_type.EditPressures(this, m_configs[static_cast<std::size_t>(slot)]->range))
        SetModified(true);
    return 0;
}

// The id comes from the item data FillList stored, not from the list position. Callers treat 0 and
// below as no selection.
std::int32_t CUDREditor::GetSelectedId()
{
    const int index = m_pList->GetSelection();
    if (index < 0 || index >= m_pList->GetItemCount())
        return -1;
    const LONG id = m_pList->GetItemData(index);
    return id < 0 ? -1 : static_cast<std::int32_t>(id);
}

// An oldId above 0 replaces that script, and anything else adds a new one. A result of 0 tells the
// caller that nothing changed, whether through a cancel or a failed read, so it skips the refresh.
std::int32_t CUDREditor::LoadScript(UINT nTitleId, std::int32_t oldId)
{
    const UDRScriptFileChooser& chooser = Chooser();
    CStr path;
    const bool bChosen = chooser ? chooser(this, nTitleId, path) : DefaultChooser(this, nTitleId, path);
    if (!bChosen)
        return 0;
    const SScriptFile file = ReadScriptFile(std::filesystem::path(path.ToUtf8()));
    if (file.result != EScriptFileResult::Ok) {
        if (const UINT id = ScriptFileMessageId(file.result); id != 0)
            LogPostErrorId(id, this);
        // NonAscii is the one failure that still continues: its message is posted, then the text
        // that was read is used. Other failures stop here.
        if (file.result != EScriptFileResult::NonAscii)
            return 0;
    }
    // Slots refer to scripts by id, so the settings are passed along with the list. The
    // replacement takes only the text; the file's name is used just when adding.
    if (oldId > 0)
        return ReplaceUDRScript(*m_pScripts, m_configs, oldId, file.text);
    return AddUDRScript(*m_pScripts, file.name, file.text);
}

int CUDREditor::OnAdd(zEvent*)
{
    // Repeats the limit that FillList applies to the button, so a full list is refused before a
    // file is asked for.
    if (m_pScripts->GetCount() >= m_pScripts->GetMaxCount())
        return 0;
    if (LoadScript(5645, 0) != 0) {
        RefreshScripts();
        SetModified(true);
    }
    return 0;
}

int CUDREditor::OnReplace(zEvent*)
{
    const std::int32_t id = GetSelectedId();
    if (id <= 0)
        return 0;
    if (LoadScript(5646, id) != 0) {
        RefreshScripts();
        SetModified(true);
    }
    return 0;
}

// Serves both the view button and a double click in the list. The dialog works on the name and
// text handed to it, and the list is changed only after it is accepted.
int CUDREditor::OnView(zEvent*)
{
    const std::int32_t id = GetSelectedId();
    if (id <= 0)
        return 0;
    CUDRScriptEditor dialog(this, m_pScripts->GetName(id), m_pScripts->GetText(id));
    if (!dialog.RunModal())
        return 0;
    bool bChanged = false;
    if (!(dialog.GetName() == m_pScripts->GetName(id)))
        bChanged = m_pScripts->SetName(id, dialog.GetName()) || bChanged;
    // The setter stands left of the || so that it runs even when the name has already changed;
    // with the operands swapped, a new name would suppress the new text.
    if (!(dialog.GetText() == m_pScripts->GetText(id)))
        bChanged = m_pScripts->SetText(id, dialog.GetText()) || bChanged;
    if (bChanged) {
        RefreshScripts();
        SetModified(true);
    }
    return 0;
}

int CUDREditor::OnRemove(zEvent*)
{
    const std::int32_t id = GetSelectedId();
    if (id <= 0)
        return 0;
    if (RemoveUDRScript(*m_pScripts, m_configs, id)) {
        RefreshScripts();
        SetModified(true);
    }
    return 0;
}
