/*
 * Builds the forms for thickness equations with constants from small tables. Each derived
 * constructor supplies only control ids, constant indexes, number formats, limits and caption
 * strings; the EquationEditor constructor turns them into fields bound to the equation and
 * captions filled with the current unit. Commits and interface refreshes go on to the parent
 * through NotifyParent, while a unit change only rewrites the captions.
 */
#include "reports/params/editors/EquationEditors.h"

#include "core/Format.h"
#include "core/UnitTables.h"
#include "reports/params/Equation.h"
#include "reports/params/ReportParamStrings.h"
#include "ui/Container.h"
#include "ui/ZVStaticField.h"

EquationEditor::EquationEditor(UINT nFormId, CContainer* pFrame, Equation* pEquation, IParamEditorParent* pParent,
                               const std::vector<SField>& fields, const std::vector<SCaption>& captions)
    : CZVIEditor(nFormId, pFrame, pEquation, nullptr, nullptr), m_pEquation(pEquation), m_pParent(pParent)
{
    SnapshotObject();
    for (const SField& f : fields) {
        // The field works on the equation's own constant, not on a copy, so the equation must
        // outlive the editor.
        auto* pField = new CZVNumericEditField<double>(f.nId, pEquation->Coefficient(f.nCoefficient), f.nWidth,
                                                       f.nDecimals, 0, 0, CUnitList());
        pField->SetLimits(f.dLower, f.dUpper);
        AddField(pField);
        DisableFieldWhenReadOnly(pField, true, true);
        pField->AddHandler<EVT_COMMIT>(this, &EquationEditor::OnValueCommitted);
        m_Fields.push_back(pField);
    }
    for (const SCaption& c : captions) {
        auto* pCaption = new CZVStaticField(c.nId);
        AddField(pCaption);
        m_Captions.push_back(pCaption);
        // Pushed together with the caption, because UpdateCaptions pairs the two vectors by index.
        m_CaptionStrings.push_back(c.nStringId);
    }
    UpdateCaptions();
    AttachFields();
    // Set again after attaching, so that the formatted text stands whatever attaching did to the
    // controls. Called from this constructor, the virtual UpdateCaptions runs the version of this
    // class, not an override.
    UpdateCaptions();
    if (m_pOwner)
        m_pOwner->SetViewTitle(this);
}

EquationEditor::~EquationEditor()
{
    // The handlers point at this object and have to go before it does.
    for (CZVNumericEditField<double>* pField : m_Fields)
        pField->RemoveHandler<EVT_COMMIT>(this, &EquationEditor::OnValueCommitted);
}

void EquationEditor::UpdateCaptions()
{
    const CStr unit = CBaseUnits::Instance().GetUnitLabel(CUnitList(GasRelativePressure_T::Instance()), 1);
    for (std::size_t i = 0; i < m_Captions.size(); ++i)
        m_Captions[i]->SetText(FormatToStr(MakeFormatFromId(m_CaptionStrings[i]) % unit));
}

void EquationEditor::OnUnitChanged(CUnitsType /*type*/, short /*nUnit*/)
{
    // The type is not examined: a change of any unit reported here rewrites the captions, which
    // look the label up afresh.
    UpdateCaptions();
}

void EquationEditor::RefreshFromInterface()
{
    CZVIEditor::RefreshFromInterface();
    NotifyParent();
}

void EquationEditor::NotifyParent()
{
    // Compared as void pointers because the two types are unrelated; an editor that is its own
    // parent is not called.
    if (m_pParent && static_cast<void*>(m_pParent) != static_cast<void*>(this))
        m_pParent->OnDataChanged();
}

int EquationEditor::OnValueCommitted(zEvent* /*pEvt*/)
{
    NotifyParent();
    return 1;
}

// Constants: C0, C1, C2 are Coefficient(0), (1), (2).
HalseyEditor::HalseyEditor(CContainer* pFrame, Equation* pEquation, IParamEditorParent* pParent)
    : EquationEditor(IDD_HALSEY_EDITOR, pFrame, pEquation, pParent,
                     {{11260, 1, 11, 3, -1.0, 99999.0},
                      {11261, 0, 11, 3, -100.0, -0.01},
                      {11262, 2, 11, 3, 0.01, 1.0}},
                     {{11263, IDS_EQ_CAPTION_HALSEY}})
{
}

// The order of this list, not the constant index, decides the order of GetFields(): element 0
// edits C1, element 1 C0 and element 2 C2.
HarkinsEditor::HarkinsEditor(CContainer* pFrame, Equation* pEquation, IParamEditorParent* pParent)
    : EquationEditor(IDD_HARKINS_EDITOR, pFrame, pEquation, pParent,
                     {{11272, 1, 9, 4, 0.0001, 9999.0},
                      {11270, 0, 9, 4, 0.0001, 9999.0},
                      {11271, 2, 6, 3, 0.01, 10.0}},
                     {{11273, IDS_EQ_CAPTION_HARKINS}})
{
}

// The fields run backwards through the constants, from C2 to C0. Both captions are formatted with
// the same unit label.
CarbonEditor::CarbonEditor(CContainer* pFrame, Equation* pEquation, IParamEditorParent* pParent)
    : EquationEditor(IDD_CARBON_EDITOR, pFrame, pEquation, pParent,
                     {{11200, 2, 9, 4, 0.0001, 9999.9999},
                      {11201, 1, 9, 4, 0.0001, 9999.9999},
                      {11202, 0, 9, 4, 0.0001, 9999.9999}},
                     {{11203, IDS_EQ_CAPTION_CARBON}, {11204, IDS_EQ_CAPTION_CARBON_2}})
{
}

// The limits fix the signs of the first two constants: C0 ends at -0.0001 and C1 starts at 0.0001,
// so neither can be zero.
BroekhoffEditor::BroekhoffEditor(CContainer* pFrame, Equation* pEquation, IParamEditorParent* pParent)
    : EquationEditor(IDD_BROEKHOFF_EDITOR, pFrame, pEquation, pParent,
                     {{100, 0, 9, 4, -9999.9999, -0.0001},
                      {101, 1, 9, 4, 0.0001, 9999.9999},
                      {102, 2, 9, 4, -9999.9999, 0.0001}},
                     {{103, IDS_EQ_CAPTION_BROEKHOFF}})
{
}

KrukJaroniecSayariEditor::KrukJaroniecSayariEditor(CContainer* pFrame, Equation* pEquation,
                                                   IParamEditorParent* pParent)
    : EquationEditor(IDD_KJS_EDITOR, pFrame, pEquation, pParent,
                     {{11272, 1, 10, 5, 0.00001, 9999.0},
                      {11270, 0, 9, 4, 0.0001, 9999.0},
                      {11271, 2, 6, 4, 0.01, 1.0}},
                     {{11273, IDS_EQ_CAPTION_HARKINS}})
{
}
