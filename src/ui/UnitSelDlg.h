#pragma once
// CUnitSelDlg: the unit selection dialog, modeless. One radio group per row
// of the units' dialog description (CBaseUnits::SetSelectionDialog), each
// button one unit of the row's quantity type.
//
// A click applies at once: every row whose selection differs from the unit
// last applied sets its type's active unit (with the type's followers), and
// when anything changed the observers hear that the round is complete. So
// each observer gets one OnUnitChanged per changed row, then one
// OnUnitsApplied; a click on the selected button tells nobody anything.
// OK closes and keeps the units; Cancel sets every row back to the unit it
// showed when the dialog opened (all rows, changed or not) and tells the
// observers once. A row whose active unit is none of its buttons shows its
// first button, and Cancel then sets that button's unit.
//
// The dialog deletes itself once its window is gone (OK, Cancel or the
// main window closing). Nothing is written to the settings here: the units
// reach the settings file when the defaults are written.
#include <memory>

#include "ui/MessageFormDlg.h"

class CBaseUnits;
struct zEvent;

class CUnitSelDlg : public CMessageFormDlg {
public:
    // Builds the fields from the rows and creates the window modeless under
    // the parent. The object deletes itself when its window is destroyed;
    // when the window could not be made, IsWindow(m_hWnd) is false and the
    // caller deletes it.
    CUnitSelDlg(CWnd* pParent, CBaseUnits* pUnits);
    ~CUnitSelDlg() override;

    // The click handler of every row's radio group. 1.
    int OnUnitSelected(zEvent* pEvt);
    // Sets every row's opening unit and tells the observers once. True.
    bool CanCancel() override;
    void PostNcDestroy() override;

    // A new dialog over the parent; null when its window could not be made
    // (the object is gone then).
    static CUnitSelDlg* Open(CWnd* pParent, CBaseUnits* pUnits);

    // The button index of a row: shown, last applied, at the opening.
    short GetSelection(int nRow) const { return m_pSelection[nRow]; }
    short GetApplied(int nRow) const { return m_pApplied[nRow]; }
    short GetInitial(int nRow) const { return m_pInitial[nRow]; }

private:
    CBaseUnits* m_pUnits;   // not owned
    int m_nRows;
    std::unique_ptr<short[]> m_pSelection;
    std::unique_ptr<short[]> m_pApplied;
    std::unique_ptr<short[]> m_pInitial;
    bool m_bDeleteOnDestroy;
};
