#pragma once
// CDFTRegularizationEdit: the smoothing fields of a DFT editor page. A combo
// (230) lists the 15 smoothing weights, the last one marked as the user's;
// a numeric field (235) edits the user's weight and is enabled only while
// that entry is chosen. Choosing another entry stores its index and tells
// the change sink; committing a user value refreshes the texts, keeps the
// chosen entry and tells the sink. With a sink every valid keystroke of the
// user's value is committed at once.
#include "platform/Types.h"
#include "ui/SubEditor.h"

class CDFTRegularization;
class CModelIDChangeNotify;
class CZVComboBoxField;
template <class T>
class CZVNumericEditField;
struct zEvent;

class CDFTRegularizationEdit : public CSubEditor {
public:
    enum : UINT { IDC_SMOOTHING_LIST = 230, IDC_SMOOTHING_USER = 235 };

    // The fields are added to the view; the view attaches them, then
    // refreshes the group (the list is filled into its control).
    CDFTRegularizationEdit(CDFTRegularization& record, CZVBaseView* pView, CModelIDChangeNotify* pSink);

    // The list anew and the user's field enabled by the chosen entry.
    void Refresh() override;

    // Chooses entry index (0 to 14) as the user would.
    void SelectIndex(WORD index);
    // The combo's texts anew, the record's entry selected.
    void FillList();
    void UpdateUserField();

    int OnSelectionChanged(zEvent* pEvt);
    int OnUserValueChanged(zEvent* pEvt);

    CZVComboBoxField* GetList() const { return m_pList; }
    CZVNumericEditField<double>* GetUserField() const { return m_pUser; }

private:
    CDFTRegularization& m_record;
    CModelIDChangeNotify* m_pSink;
    CZVComboBoxField* m_pList = nullptr;
    CZVNumericEditField<double>* m_pUser = nullptr;
};
