#pragma once
// CGridOptionsDlg: the grid options of the graphs in the reports. Eight
// check boxes switch the major and minor grid lines of the horizontal and
// the vertical direction, each for the primary and the secondary axes; two
// radio groups choose plain or styled lines for each direction. The dialog
// works on copies: the caller's options change only when the user confirms
// (RunGridOptionsDialog).
#include "core/Defaults.h"
#include "ui/MessageFormDlg.h"

class CZVCheckField;
class CZVRadioField;

class CGridOptionsDlg : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 1136;
    // The check boxes of the flags H1 to H4 and V1 to V4, in that order.
    static constexpr UINT kHorzCheckIds[4] = {1111, 1110, 1119, 1118};
    static constexpr UINT kVertCheckIds[4] = {1113, 1112, 1121, 1120};
    // The radio groups of the styles: first button plain, second styled.
    static constexpr int kHorzStyleFirstId = 1114;
    static constexpr int kHorzStyleLastId = 1115;
    static constexpr int kVertStyleFirstId = 1116;
    static constexpr int kVertStyleLastId = 1117;

    CGridOptionsDlg(CWnd* pParent, const SGridOptions& options);
    ~CGridOptionsDlg() override;

    BOOL OnInitDialog() override;

    // The copies as they stand: flags as 0 or 1; a style outside the two
    // choices reads as plain.
    SGridOptions GetOptions() const;

    CZVCheckField* GetHorzField(int nIndex) const { return m_pHorzFields[nIndex]; }
    CZVCheckField* GetVertField(int nIndex) const { return m_pVertFields[nIndex]; }
    CZVRadioField* GetHorzStyleField() const { return m_pHorzStyle; }
    CZVRadioField* GetVertStyleField() const { return m_pVertStyle; }

private:
    template <class F>
    F* Add(F* pField);

    WORD m_bHorz[4];
    WORD m_bVert[4];
    EGridStyle m_eHorzStyle;
    EGridStyle m_eVertStyle;
    CZVCheckField* m_pHorzFields[4];   // owned by the view
    CZVCheckField* m_pVertFields[4];
    CZVRadioField* m_pHorzStyle;
    CZVRadioField* m_pVertStyle;
};

// Shows the grid options dialog modally over the parent with the options;
// true when the user confirmed, and then the options hold the edited values.
// On Cancel the options stay as they were.
bool RunGridOptionsDialog(CWnd* pParent, SGridOptions& options);
