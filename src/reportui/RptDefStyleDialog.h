#pragma once
// The default-style dialog (template 210): the nine default report fonts
// that report items follow (list 1534, "Change" 1537 or a double click
// opens the plain font dialog for the selected one) and the curve defaults
// (line width 1557, fill hatch 1559, plot frame width 1561).
//
// - "Save" (1536) writes the font file, then takes the fields into the
//   curve defaults and writes the curve file; when both were written the
//   dialog ends with 8, otherwise it posts which failed and stays open.
//   A width outside 1 to 9 is reported and nothing is saved.
// - "Close" (8) reads the font file back (dropping unsaved changes when it
//   can be read) and ends with 8.
// - OK and Cancel end the dialog without writing a file or changing the
//   curve defaults; changed default fonts stay in force for the run.
// No Qt here.
#include "platform/ui/Dialog.h"

class CRptDefStyleDialog : public CDialog {
public:
    enum : UINT {
        IDD = 210,
        IDC_FONT_LIST = 1534,
        IDC_SAVE = 1536,
        IDC_CHANGE = 1537,
        IDC_LINE_WIDTH = 1557,
        IDC_HATCH = 1559,
        IDC_FRAME_WIDTH = 1561,
        IDC_CLOSE = 8,
    };
    static constexpr int kEndedBySaveOrClose = 8;

    explicit CRptDefStyleDialog(CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // The fill hatch and its position in the hatch list, both ways: -1
    // (solid) and any unknown hatch at 0, then forward diagonal, cross,
    // diagonal cross, backward diagonal, horizontal, vertical.
    static int HatchToListPosition(int hatch);
    static int ListPositionToHatch(int position);

private:
    void OnChange();
    void OnSave();
    // The Close button and the title bar's close both end here.
    void OnClose() override;
    // The width of an edit field, or 0 (reported) when it is not 1 to 9.
    int ReadWidth(UINT id);
};

// Shows the default-style dialog; always true.
bool EditDefaultStyles(CWnd* parent);
