#pragma once
// The option editors of the summary report.
//
// CSummaryEditor (form 11136): one check box per summary item, the two
// total-pore-volume pressures (enabled while their items are checked), the
// pore-dimension unit texts, select-all and clear-all, and a row per
// pass/fail check: its enable box, labelled with the check's category and
// kind, and a button (enabled while the box is checked) that opens the
// check's dialog over a snapshot of the settings, restored when the dialog
// is cancelled. It takes a snapshot of the settings before its fields, so
// that a revert returns to the state it opened with, and every field keeps
// the read-only rule of the secured mode. The Horvath-Kawazoe controls are
// enabled only while option key 1 is on, the Dubinin and MP controls only
// while key 8 is on; with key 16 on the dual-model box is hidden and bound
// to nothing.
//
// CSummaryPassFailEditor (form 11736): the modal dialog of one pass/fail
// check: the kind's radio group (11501 + kind), the two pressures of kinds
// 7 and 8, each limit with its switch and note. Both limit fields take
// their units, format and range from the chosen kind's quantity; a new kind
// gives both limits that quantity's default.
#include <vector>

#include "core/FormattedNumeric.h"
#include "ui/Editor.h"
#include "ui/MessageFormDlg.h"

class CContainer;
class CSummaryPassFail;
class CSummaryReportType;
class CZVField;
class CZVRadioField;
template <class T>
class CZVNumericEditField;
struct zEvent;

enum : UINT {
    IDD_SUMMARY_OPTIONS = 11136,
    IDD_SUMMARY_PASS_FAIL = 11736,
    IDC_SUMMARY_SINGLE_POINT = 11501,
    IDC_SUMMARY_ADS_VOLUME = 11508,
    IDC_SUMMARY_DES_VOLUME = 11509,
    IDC_SUMMARY_ADS_PRESSURE = 11570,
    IDC_SUMMARY_ADS_PRESSURE_UNIT = 11571,
    IDC_SUMMARY_DES_PRESSURE = 11572,
    IDC_SUMMARY_DES_PRESSURE_UNIT = 11573,
    IDC_SUMMARY_DUAL_MODEL = 11556,
    IDC_SUMMARY_SELECT_ALL = 11547,
    IDC_SUMMARY_CLEAR_ALL = 11548,
    IDC_SUMMARY_EDIT_CHECK = 11552,      // + record index
    IDC_SUMMARY_CHECK_ENABLED = 11566,   // + record index
    IDC_PASS_FAIL_KIND = 11501,          // + kind
    IDC_PASS_FAIL_UPPER_ON = 11556,
    IDC_PASS_FAIL_LOWER_ON = 11557,
    IDC_PASS_FAIL_UPPER = 11558,
    IDC_PASS_FAIL_LOWER = 11559,
    IDC_PASS_FAIL_UPPER_NOTE = 11560,
    IDC_PASS_FAIL_LOWER_NOTE = 11561,
    IDC_PASS_FAIL_UPPER_UNIT = 11563,
    IDC_PASS_FAIL_LOWER_UNIT = 11565,
};

class CSummaryEditor : public CZVIEditor {
public:
    CSummaryEditor(CSummaryReportType& type, CContainer* pFrame);

    CZVField* GetField(UINT nID) const;
    CSummaryReportType& GetType() const { return m_type; }
    // Runs the dialog of pass/fail check i (the button's work).
    void EditCheck(int i);

private:
    template <class F>
    F* Add(F* pField);
    bool HasControl(UINT nID) const;
    void LabelCheck(int i);
    void SetAll(WORD nOn);
    int OnSelectAll(zEvent* pEvt);
    int OnClearAll(zEvent* pEvt);
    template <int I>
    int OnEditCheck(zEvent* pEvt);

    CSummaryReportType& m_type;
    std::vector<CZVField*> m_fields;
};

class CSummaryPassFailEditor : public CMessageFormDlg {
public:
    CSummaryPassFailEditor(CWnd* pParent, CSummaryEditor* pOwner, CSummaryPassFail& record, UINT nDialogId,
                           int nIndex);
    ~CSummaryPassFailEditor() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The kind's radio choice changed.
    int OnKindChanged(zEvent* pEvt);

    CZVField* GetField(UINT nID) const;
    int GetIndex() const { return m_nIndex; }

private:
    template <class F>
    F* Add(F* pField);

    CSummaryEditor* m_pOwner;
    CSummaryPassFail& m_record;
    int m_nIndex;
    CZVRadioField* m_pKind = nullptr;
    CZVNumericEditField<double>* m_pUpper = nullptr;
    CZVNumericEditField<double>* m_pLower = nullptr;
    // The quantity of the chosen kind: units, format and range of both
    // limit fields.
    TFormattedNumeric<double> m_FormatValue;
    std::vector<CZVField*> m_fields;
};
