#pragma once
// CUDREditor (form 2543): the report options of a user-defined report. One
// row per slot: the script choice (combo 2560 + slot), the slot's name (edit
// 2550 + slot), its include-overlays flag (check 2580 + slot) and its
// pressure-range button (2570 + slot); the name, flag and button are enabled
// only while the slot has a script. Below them the report's script list
// (list 2597) with add (2591), replace (2593), view (2596) and remove (2594);
// add is enabled while the list has room, the others while it has entries.
// The editor acts on the report's own settings and list.
#include <array>
#include <functional>
#include <memory>

#include "ui/Editor.h"
#include "udr/UDRConfig.h"

class CContainer;
class CUserDefReportType;
class CZVButtonField;
class CZVCheckField;
class CZVComboBoxField;
class CZVListBoxField;
class CZVTextEditField;
struct zEvent;

enum : UINT {
    IDD_UDR_OPTIONS = 2543,
    IDC_UDR_NAME0 = 2550,
    IDC_UDR_SCRIPT0 = 2560,
    IDC_UDR_RANGE0 = 2570,
    IDC_UDR_OVERLAYS0 = 2580,
    IDC_UDR_ADD = 2591,
    IDC_UDR_REPLACE = 2593,
    IDC_UDR_REMOVE = 2594,
    IDC_UDR_VIEW = 2596,
    IDC_UDR_LIST = 2597,
};

// Chooses a script file for the add (title string 5645) and replace (5646)
// buttons; false when the user cancels. Tests set their own.
using UDRScriptFileChooser = std::function<bool(CWnd* pParent, UINT nTitleId, CStr& path)>;
void SetUDRScriptFileChooser(UDRScriptFileChooser chooser);

class CUDREditor : public CZVIEditor {
public:
    CUDREditor(CUserDefReportType& type, CContainer* pFrame);
    ~CUDREditor() override;

    // Refills the five script choices and the script list.
    void RefreshScripts();
    void UpdateSlotFields(int nSlot);
    // Reads a script file and adds it (replacing oldId when given); the new
    // id or 0 with the file's error posted.
    std::int32_t LoadScript(UINT nTitleId, std::int32_t oldId);
    // The id of the list's selected script, -1 without one.
    std::int32_t GetSelectedId();

    CZVComboBoxField* GetScriptChoice(int nSlot) const { return m_combos[static_cast<std::size_t>(nSlot)]; }
    CZVListBoxField* GetList() const { return m_pList; }

private:
    int OnScriptChosen(zEvent* pEvt);
    int OnRange(zEvent* pEvt);
    int OnAdd(zEvent* pEvt);
    int OnReplace(zEvent* pEvt);
    int OnView(zEvent* pEvt);
    int OnRemove(zEvent* pEvt);
    void FillChoice(int nSlot);
    void FillList();

    CUserDefReportType& m_type;
    UDRConfigs m_configs;
    std::shared_ptr<CUDRScripts> m_pScripts;
    std::array<CZVComboBoxField*, kUDRSlotCount> m_combos{};
    std::array<CZVTextEditField*, kUDRSlotCount> m_names{};
    std::array<CZVCheckField*, kUDRSlotCount> m_overlays{};
    std::array<CZVButtonField*, kUDRSlotCount> m_ranges{};
    CZVListBoxField* m_pList = nullptr;
    CZVButtonField* m_pAdd = nullptr;
    CZVButtonField* m_pReplace = nullptr;
    CZVButtonField* m_pView = nullptr;
    CZVButtonField* m_pRemove = nullptr;
    bool m_bFilling = false;
};

// Registers the report-options editor with the report type and installs
// the confirmation and wait of scripts (InstallUDRScriptHooks).
void InstallUDREditors();
