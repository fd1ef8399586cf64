#pragma once
// The editors of the statistics items: the item dialogs of one (template
// 1064) and two variables (1065), the limits dialog of one statistic row
// (2131), and the channel-choice sub-editors that the item dialogs and the
// summary variables' dialog embed.
//
//   1064/1065  1550 the record set's name, 1551 the title (not empty),
//              2308 the show-if button; per row i: 1820 + i shown,
//              1840 + i decimals (1 character), 1860 + i label, 1880 + i
//              the limits button (the two-variable rows 4, 5, 7 to 10 have
//              only their check box)
//   1-D choice 1570 channel, 1578 display unit, 1577 window minutes (1 to
//              999), 2297 the statistic (with the selector)
//   2-D choice 1571 x, 1579 x display unit, 1580 y, 1581 y display unit,
//              1572 the x-range filter with 1574 low and 1575 high (high
//              below low: error 5 on low), 2306 the statistic (selector)
//   2131       1637 to 1639 low limit 1 (on, value, text), 1640 to 1642
//              high limit 1, 1643 to 1645 low limit 2, 1646 to 1648 high
//              limit 2; each value and text enabled while its box is set
//
// The item dialogs work on the item: a snapshot is pushed when the dialog
// is made, Cancel restores it and the dialog's end drops it. The limits
// dialog works on copies of its row, written back only on OK.
#include <memory>

#include "core/Str.h"
#include "platform/Types.h"
#include "ui/MessageFormDlg.h"
#include "ui/SubEditor.h"

class CScr1DComboBoxData;
class CScr2DComboBoxData;
class CScrRecordSet;
class CScrRpt1DStat;
class CScrRpt2DStat;
class CDataContainer;
class CScrShowIfBase;
class CScrStatRows;
class CZVCheckField;
struct SScrStatRow;
class CZVBaseView;
class CZVField;
template <class T>
class CZVComboBoxTypedField;
template <class T>
class CZVNumericEditField;
struct zEvent;

enum : UINT {
    IDD_SCR_1D_STAT = 1064,
    IDD_SCR_2D_STAT = 1065,
    IDD_SCR_STAT_LIMITS = 2131,
    IDC_SCR_STAT_SET_NAME = 1550,
    IDC_SCR_STAT_TITLE = 1551,
    IDC_SCR_STAT_CHANNEL = 1570,
    IDC_SCR_STAT_X = 1571,
    IDC_SCR_STAT_X_RANGE = 1572,
    IDC_SCR_STAT_X_LOW = 1574,
    IDC_SCR_STAT_X_HIGH = 1575,
    IDC_SCR_STAT_WINDOW = 1577,
    IDC_SCR_STAT_UNIT = 1578,
    IDC_SCR_STAT_X_UNIT = 1579,
    IDC_SCR_STAT_Y = 1580,
    IDC_SCR_STAT_Y_UNIT = 1581,
    IDC_SCR_STAT_SHOWN = 1820,      // + the row
    IDC_SCR_STAT_DECIMALS = 1840,   // + the row
    IDC_SCR_STAT_LABEL = 1860,      // + the row
    IDC_SCR_STAT_LIMITS = 1880,     // + the row
    IDC_SCR_STAT_1D_STATISTIC = 2297,
    IDC_SCR_STAT_2D_STATISTIC = 2306,
    IDC_SCR_LIMIT_LOW1_ON = 1637,
    IDC_SCR_LIMIT_LOW1 = 1638,
    IDC_SCR_LIMIT_BELOW1 = 1639,
    IDC_SCR_LIMIT_HIGH1_ON = 1640,
    IDC_SCR_LIMIT_HIGH1 = 1641,
    IDC_SCR_LIMIT_ABOVE1 = 1642,
    IDC_SCR_LIMIT_LOW2_ON = 1643,
    IDC_SCR_LIMIT_LOW2 = 1644,
    IDC_SCR_LIMIT_BELOW2 = 1645,
    IDC_SCR_LIMIT_HIGH2_ON = 1646,
    IDC_SCR_LIMIT_HIGH2 = 1647,
    IDC_SCR_LIMIT_ABOVE2 = 1648,
};

// The channel of a one-variable choice, its display unit, the window and,
// with the selector, the statistic.
class CNoviceRpt1DStatSubEditor : public CSubEditor {
public:
    CNoviceRpt1DStatSubEditor(int nKind, CZVBaseView* pOwner, const CScrRecordSet* pRecordSet,
                              CScr1DComboBoxData& choice, WORD nStatistic, bool bSelector);
    ~CNoviceRpt1DStatSubEditor() override;

    // A record-set position, or a channel id without a record set.
    WORD GetSelectedChannel() const { return m_nChannel; }
    WORD GetSelectedStatistic() const { return m_nStatistic; }
    CZVNumericEditField<short>* GetWindowField() const { return m_pWindow; }

    // Lists the record set's channels (every named channel of the kind
    // without one) and the chosen channel's display units.
    void FillChannels(const CScrRecordSet* pRecordSet);
    int OnChannelChanged(zEvent* pEvt);
    int OnUnitChanged(zEvent* pEvt);
    int OnStatisticChanged(zEvent* pEvt);
    void EnableAll() override;

private:
    WORD ChannelOf(WORD nValue) const;
    void FillUnits(WORD nChannel);

    int m_nKind;
    WORD m_nChannel = 0;
    WORD m_nStatistic;
    WORD m_nUnit = 0;
    const CScrRecordSet* m_pRecordSet = nullptr;
    CZVComboBoxTypedField<unsigned short>* m_pChannels;
    CZVComboBoxTypedField<unsigned short>* m_pUnits;
    CZVComboBoxTypedField<unsigned short>* m_pStatistics = nullptr;
    CZVNumericEditField<short>* m_pWindow;
    bool m_bSelector;
    CScr1DComboBoxData& m_Choice;
};

// The x quantity (time, elapsed time or a channel) and the y channel of a
// two-variable choice, their display units, the x range and, with the
// selector, the statistic.
class CNoviceRpt2DStatSubEditor : public CSubEditor {
public:
    CNoviceRpt2DStatSubEditor(int nKind, CZVBaseView* pOwner, const CScrRecordSet* pRecordSet,
                              CScr2DComboBoxData& choice, WORD nStatistic, bool bSelector);
    ~CNoviceRpt2DStatSubEditor() override;

    // 0 time, 1 elapsed time, 2 + a record-set position (or channel id).
    WORD GetSelectedChannel() const { return m_nX; }
    WORD GetSelectedY() const { return m_nY; }
    WORD GetSelectedStatistic() const { return m_nStatistic; }

    void FillLists(const CScrRecordSet* pRecordSet);
    int OnXChanged(zEvent* pEvt);
    int OnYChanged(zEvent* pEvt);
    int OnXUnitChanged(zEvent* pEvt);
    int OnYUnitChanged(zEvent* pEvt);
    int OnStatisticChanged(zEvent* pEvt);

private:
    WORD ChannelOf(WORD nValue) const;
    void FillUnits(CZVComboBoxTypedField<unsigned short>& list, WORD nChannel);
    void FillTimeUnit();

    int m_nKind;
    WORD m_nX = 0;
    WORD m_nY = 0;
    WORD m_nLeading = 0;
    WORD m_nXUnit = 0;
    WORD m_nYUnit = 0;
    const CScrRecordSet* m_pRecordSet = nullptr;
    CZVComboBoxTypedField<unsigned short>* m_pX;
    CZVComboBoxTypedField<unsigned short>* m_pXUnits;
    CZVComboBoxTypedField<unsigned short>* m_pY;
    CZVComboBoxTypedField<unsigned short>* m_pYUnits;
    CZVComboBoxTypedField<unsigned short>* m_pStatistics = nullptr;
    WORD m_nStatistic;
    CScr2DComboBoxData& m_Choice;
};

// The two limit sets of one row, on copies written back only on OK.
class CScrStatLimitsDlg : public CMessageFormDlg {
public:
    // Display width and decimals of the limit values.
    CScrStatLimitsDlg(CWnd* pParent, SScrStatRow& row, int nWidth, int nDecimals);
    ~CScrStatLimitsDlg() override;

protected:
    bool OnOKProcessing() override;

private:
    SScrStatRow& m_Row;
    WORD m_wOn[4] = {};
    double m_dLimit[4] = {};
    CStr m_Text[4];
};

// The item dialogs' common part: the title, the show-if button, the rows
// and their limits buttons, the snapshot.
class CScrStatEditorBase : public CMessageFormDlg {
public:
    ~CScrStatEditorBase() override;

protected:
    CScrStatEditorBase(CWnd* pParent, UINT nTemplateId, CDataContainer& item, CScrStatRows& rows,
                       const CScrRecordSet* pRecordSet);
    // Every row's fields; rows with bLimits false get only their check box.
    void AddRows(CStr* pTitle, CScrShowIfBase& showIf, int nLabelLength, bool (*pHasLimits)(WORD));
    bool AttachFields() override;
    bool OnOKProcessing() override;
    bool OnCancelProcessing() override;
    int OnLimitsButton(zEvent* pEvt);
    // The width and decimals of the row's limit values.
    virtual void GetLimitFormat(WORD nRow, int& nWidth, int& nDecimals) const = 0;

    CDataContainer& m_Item;
    CScrStatRows& m_Rows;
    const CScrRecordSet* m_pRecordSet;
    CZVCheckField* m_pShown[15] = {};
};

class CScrRpt1DStatEditor : public CScrStatEditorBase {
public:
    CScrRpt1DStatEditor(int nKind, CWnd* pParent, const CScrRecordSet* pRecordSet, CScrRpt1DStat& item);
    ~CScrRpt1DStatEditor() override;
    CNoviceRpt1DStatSubEditor& GetChoiceEditor() { return *m_pChoice; }

protected:
    void GetLimitFormat(WORD nRow, int& nWidth, int& nDecimals) const override;

private:
    std::unique_ptr<CNoviceRpt1DStatSubEditor> m_pChoice;
};

class CScrRpt2DStatEditor : public CScrStatEditorBase {
public:
    CScrRpt2DStatEditor(int nKind, CWnd* pParent, const CScrRecordSet* pRecordSet, CScrRpt2DStat& item);
    ~CScrRpt2DStatEditor() override;
    CNoviceRpt2DStatSubEditor& GetChoiceEditor() { return *m_pChoice; }

protected:
    void GetLimitFormat(WORD nRow, int& nWidth, int& nDecimals) const override;

private:
    std::unique_ptr<CNoviceRpt2DStatSubEditor> m_pChoice;
};
