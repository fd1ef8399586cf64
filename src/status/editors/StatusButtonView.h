#pragma once
// The status button strip of an analyzer's instrument window: one push
// button per row of a descriptor table, each of which only posts a menu
// command to the application's main window, so the command is handled
// exactly as if it had been chosen from the menu, after the click has been
// processed.
//
// A row whose command is 0 sends the unit's command base plus the row's
// offset (the unit's own commands). Buttons get control ids 600, 601, ...
// in table order. The strip is three heavy-dialog-font character heights
// tall and lays its buttons out as if it were at least as wide as its width
// wish (115 average character widths).
#include <vector>

#include "ui/ZVButtonField.h"
#include "ui/ZVView.h"

// One button: its command (0: the unit's base plus the offset), its label's
// string id and the offset.
struct SStatusButton {
    std::int32_t nCommand;
    std::int32_t nLabelId;
    std::int32_t nOffset;
};

// A button that posts WM_COMMAND (command, 0) to the main window when it is
// clicked.
class CZVMenuButtonField : public CZVButtonField {
public:
    CZVMenuButtonField(CZVBaseView* pView, UINT nID, const CStr& strLabel, const CRect& rect, UINT nCommand);
    ~CZVMenuButtonField() override;

    UINT GetCommand() const { return m_nCommand; }
    void OnClicked() override;

private:
    UINT m_nCommand;
};

class CStatusButtonView : public CZVView {
public:
    static constexpr UINT kFirstControlId = 600;
    // The instrument window's table: open, report, the unit's analysis and
    // quick start windows, control chart.
    static const std::vector<SStatusButton>& AnalyzerButtons();

    CStatusButtonView(CWnd* pParent, const CRect& rect, int nCommandBase, const SStatusButton* pRows, int nRows,
                      int nLayoutKind);
    ~CStatusButtonView() override;

    // The command a row sends.
    static UINT CommandOf(const SStatusButton& row, int nCommandBase);

    CZVMenuButtonField* GetButton(int nIndex) const;
    const std::vector<SStatusButton>& GetRows() const { return m_Rows; }

    CRect GetLayoutRect() override;
    int GetPreferredWidth() override;
    int GetPreferredHeight() override;

private:
    std::vector<SStatusButton> m_Rows;
};
