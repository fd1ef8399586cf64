#pragma once
// CGraphAxisSubEditor: the fields of one graph axis's options on a report
// option form, from a base control id a:
//   a       check box "automatic"
//   a + 1   the minimum's units text, when the form has that control
//   a + 2   the minimum, enabled only while automatic is clear
//   a + 3   the maximum, the same
//   a + 4   the maximum's units text, when the form has that control
//   a + 5,  radio buttons of the axis scale (values 0 and 1), only when the
//   a + 6   sub-editor is made with the scale choice
// The minimum may not be entered above the maximum (a tie of the two
// fields), unless the quantity's display format has one decimal: then the
// two are plain fields.
#include "ui/SubEditor.h"

class CGraphAxisOptions;
class CZVCheckField;
class CZVRadioField;
template <class T>
class CZVNumericEditField;
template <class T>
class CZVMinMaxSubEditor;

class CGraphAxisSubEditor : public CSubEditor {
public:
    CGraphAxisSubEditor(CZVBaseView* pView, CGraphAxisOptions* pOptions, UINT nBaseId, bool bWithScale);
    ~CGraphAxisSubEditor() override;

    CGraphAxisOptions* GetOptions() const { return m_pOptions; }
    CZVCheckField* GetAutomaticField() const { return m_pAutomatic; }
    CZVNumericEditField<double>* GetMinimumField() const { return m_pMinimum; }
    CZVNumericEditField<double>* GetMaximumField() const { return m_pMaximum; }
    CZVRadioField* GetScaleField() const { return m_pScale; }
    CZVMinMaxSubEditor<double>* GetMinMax() const { return m_pMinMax; }

    // The creator that CGraphAxisOptions::CreateSubEditor reaches.
    static CSubEditor* Create(CZVBaseView* pView, CGraphAxisOptions* pOptions, UINT nBaseId, bool bWithScale);

private:
    CGraphAxisOptions* m_pOptions;
    CZVCheckField* m_pAutomatic = nullptr;
    CZVNumericEditField<double>* m_pMinimum = nullptr;
    CZVNumericEditField<double>* m_pMaximum = nullptr;
    CZVRadioField* m_pScale = nullptr;
    CZVMinMaxSubEditor<double>* m_pMinMax = nullptr;
};
