#pragma once
// The editors of the thickness equations with constants: three numeric
// fields bound to the equation's constants (each with its own width,
// decimals and limits) and one or two captions that show the formula with
// the user's relative-pressure unit, rewritten when that unit changes. A
// committed value is passed to the parent editor at once, so that an
// interactive parent recalculates while the user types.
#include <vector>

#include "core/BaseUnits.h"
#include "ui/Editor.h"
#include "ui/ZVNumericEditField.h"

class Equation;
class CZVStaticField;

// The report type's option editor that opens a parameter editor; it hears
// of every committed change.
class IParamEditorParent {
public:
    virtual ~IParamEditorParent() = default;
    virtual void OnDataChanged() = 0;
};

enum : UINT {
    IDD_HALSEY_EDITOR = 11044,
    IDD_HARKINS_EDITOR = 11045,
    IDD_KJS_EDITOR = 11046,
    IDD_CARBON_EDITOR = 11047,
    IDD_BROEKHOFF_EDITOR = 11151,
};

class EquationEditor : public CZVIEditor, public CBaseUnitsNotify {
public:
    // One constant's field: control, constant index, width, decimals, limits.
    struct SField {
        UINT nId;
        int nCoefficient;
        int nWidth;
        int nDecimals;
        double dLower;
        double dUpper;
    };
    // One caption: control and format string (%1%: the relative-pressure unit).
    struct SCaption {
        UINT nId;
        UINT nStringId;
    };

    ~EquationEditor() override;

    // Rewrites the captions with the active relative-pressure unit.
    virtual void UpdateCaptions();
    void OnUnitChanged(CUnitsType type, short nUnit) override;
    // Refreshes the fields, then tells the parent.
    void RefreshFromInterface() override;

    // Tells the parent editor (none, or not an interactive one: nothing).
    void NotifyParent();
    int OnValueCommitted(zEvent* pEvt);

    Equation* GetEquation() const { return m_pEquation; }
    const std::vector<CZVNumericEditField<double>*>& GetFields() const { return m_Fields; }
    const std::vector<CZVStaticField*>& GetCaptions() const { return m_Captions; }

protected:
    EquationEditor(UINT nFormId, CContainer* pFrame, Equation* pEquation, IParamEditorParent* pParent,
                   const std::vector<SField>& fields, const std::vector<SCaption>& captions);

private:
    Equation* m_pEquation;
    IParamEditorParent* m_pParent;
    std::vector<CZVNumericEditField<double>*> m_Fields;
    std::vector<CZVStaticField*> m_Captions;
    std::vector<UINT> m_CaptionStrings;
};

class HalseyEditor : public EquationEditor {
public:
    HalseyEditor(CContainer* pFrame, Equation* pEquation, IParamEditorParent* pParent);
};

class HarkinsEditor : public EquationEditor {
public:
    HarkinsEditor(CContainer* pFrame, Equation* pEquation, IParamEditorParent* pParent);
};

class CarbonEditor : public EquationEditor {
public:
    CarbonEditor(CContainer* pFrame, Equation* pEquation, IParamEditorParent* pParent);
};

class BroekhoffEditor : public EquationEditor {
public:
    BroekhoffEditor(CContainer* pFrame, Equation* pEquation, IParamEditorParent* pParent);
};

class KrukJaroniecSayariEditor : public EquationEditor {
public:
    KrukJaroniecSayariEditor(CContainer* pFrame, Equation* pEquation, IParamEditorParent* pParent);
};
