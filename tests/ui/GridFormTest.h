#pragma once
// The table form (resources/dialogs, 39201) of the grid, 16-bit and
// minimum-maximum tests: a view that shows its messages in the form's
// message line, a table editor of two numeric columns that records what the
// grid asks of it, and key presses sent as the user's (QTest) to the widget
// that has the focus.
#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "FieldsTest.h"
#include "core/BaseUnits.h"
#include "core/FormattedNumeric.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVGridSubEditor.h"

namespace gridtest {

inline constexpr UINT kGridFormId = DialogId(39201);
enum : UINT {
    IDC_GRID = 1400,
    IDC_INSERT = 1401,
    IDC_DELETE = 1402,
    IDC_CLEAR = 1403,
    IDC_APPEND = 1404,
    IDC_OFFSET = 1411,
    IDC_STEPS = 1414,
    IDC_FROM = 1421,
    IDC_TO = 1424,
    IDC_MESSAGE = 1430,
};

class CGridFormView : public fieldtest::CTestFormView {
public:
    explicit CGridFormView(CWnd* pFrame) : CTestFormView(pFrame, kGridFormId) {}
    void ShowMessage(const CStr& strText) override
    {
        CTestFormView::ShowMessage(strText);
        if (CWnd* pLine = GetDlgItem(IDC_MESSAGE))
            pLine->SetWindowText(strText.ToU16String());
    }
    void OnGridEnable(bool bEnable) override { gridEnables.push_back(bEnable); }

    std::vector<bool> gridEnables;
};

// Pressures (column 0) and temperatures (column 1).
class CTestTableEditor : public CZVGridSubEditor {
public:
    struct SCall {
        int nRow;
        int nCol;
        std::u16string text;
    };

    CTestTableEditor(CZVBaseView* pView, int nRows) : CZVGridSubEditor(pView, IDC_GRID), m_nRows(nRows) {}

    void SetUpColumns() override
    {
        SetColumnWidthChars(0, 5);
        AddDoubleColumn(0, CStr(u"Pressure (%Unit)"), CStr(u"Pressure in %Unit, %min to %max"),
                        DPoPress::Formatter(), GetGridField());
        AddDoubleColumn(1, CStr(u"Temperature (%Unit)"), CStr(u"Bath temperature, %min to %max %Unit"),
                        DBathTemp::Formatter(), GetGridField());
        SetColumnWidthChars(1, 14);
        SetColumnWidthChars(2, 14);
        for (int r = 0; r < m_nRows; ++r) {
            SetDoubleCell(r, 0, GetGridField(), 100.0 * (r + 1), false);
            SetDoubleCell(r, 1, GetGridField(), 77.35, false);
        }
        RenumberRows();
    }
    bool ValidateCell(int nRow, int nCol, const CStr& strText, bool& bShowError) override
    {
        validated.push_back({nRow, nCol, strText.ToU16String()});
        if (!refuse.empty() && strText.ToU16String() == refuse)
            return false;
        return CZVGridSubEditor::ValidateCell(nRow, nCol, strText, bShowError);
    }
    void StoreCell(int nRow, int nCol, const CStr& strText) override
    {
        stored.push_back({nRow, nCol, strText.ToU16String()});
    }
    bool OnUnitsChanged(CUnitsType type) override
    {
        ++unitsChanges;
        return selfRefresh || CZVGridSubEditor::OnUnitsChanged(type);
    }

    std::vector<SCall> validated;
    std::vector<SCall> stored;
    std::u16string refuse;
    bool selfRefresh = false;
    int unitsChanges = 0;

private:
    int m_nRows;
};

// Types the text as the user does, one key at a time, into whatever widget
// has the focus (the grid opens its editor at the first character).
inline void TypeIntoFocus(const std::string& text)
{
    for (const char ch : text) {
        QWidget* pFocus = QApplication::focusWidget();
        if (!pFocus)
            return;
        QTest::keyClick(pFocus, ch);
        platform::PumpMessages();
    }
}

inline void PressIntoFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget* pFocus = QApplication::focusWidget())
        QTest::keyClick(pFocus, key, modifiers);
    platform::PumpMessages();
}

} // namespace gridtest
