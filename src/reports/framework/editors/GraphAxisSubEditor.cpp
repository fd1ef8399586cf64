/*
 * Builds the fields of one graph axis and binds them directly to the values inside the axis
 * options object. The constructor adds each field to the sub-editor, then lets the check box
 * govern the two limits and ties the limits to each other. A step is skipped when a field it needs
 * could not be made. InstallGraphAxisSubEditor registers Create as the creator, and the options
 * object must outlive the sub-editor, whose destructor still reads it.
 */
#include "reports/framework/editors/GraphAxisSubEditor.h"

#include <new>

#include "platform/ui/ResourceData.h"
#include "reports/model/GraphAxisOptions.h"
#include "ui/ZVBaseView.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVMinMaxSubEditor.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"

namespace {

// The display formats whose second number (the decimals) is this leave the
// two fields untied.
constexpr int kUntiedPrecision = 1;

// Whether the view's template has the control; a view without a known
// template is given the benefit of the doubt (a missing companion attaches
// to nothing).
bool FormHasControl(CZVBaseView* pView, UINT nId)
{
    const platform::DialogTemplateData* pTemplate =
        pView != nullptr ? platform::FindDialogTemplate(pView->GetTemplateId()) : nullptr;
    if (pTemplate == nullptr)
        return true;
    for (unsigned i = 0; i < pTemplate->controlCount; ++i) {
        if (pTemplate->controls[i].id == static_cast<int>(nId))
            return true;
    }
    return false;
}

template <class T>
T* AddNew(CSubEditor& editor, T* pField)
{
    // Null passes through, so a failed allocation leaves the member null, and the code that links
    // the fields tests for that.
    return pField ? static_cast<T*>(editor.AddField(pField)) : nullptr;
}

} // namespace

CGraphAxisSubEditor::CGraphAxisSubEditor(CZVBaseView* pView, CGraphAxisOptions* pOptions, UINT nBaseId,
                                         bool bWithScale)
    : CSubEditor(pView), m_pOptions(pOptions)
{
    m_pAutomatic = AddNew(*this, new (std::nothrow) CZVCheckField(nBaseId, pOptions->GetAutomaticAddress()));
    // An id of 0 stands for no units text. With base id 100 the units are looked for at 101 and
    // 104, around the limits at 102 and 103.
    const UINT nMinUnits = FormHasControl(pView, nBaseId + 1) ? nBaseId + 1 : 0;
    const UINT nMaxUnits = FormHasControl(pView, nBaseId + 4) ? nBaseId + 4 : 0;
    m_pMinimum = AddNew(*this, new (std::nothrow) CZVNumericEditField<double>(
                                   nBaseId + 2, &pOptions->GetMinimum(), 0, static_cast<int>(nMinUnits)));
    m_pMaximum = AddNew(*this, new (std::nothrow) CZVNumericEditField<double>(
                                   nBaseId + 3, &pOptions->GetMaximum(), 0, static_cast<int>(nMaxUnits)));
    if (m_pAutomatic) {
        if (m_pMinimum)
            m_pAutomatic->EnableWhenUnchecked(m_pMinimum);
        if (m_pMaximum)
            m_pAutomatic->EnableWhenUnchecked(m_pMaximum);
    }
    if (bWithScale)
        m_pScale = AddNew(*this, CZVRadioField::Create(static_cast<int>(nBaseId + 5), static_cast<int>(nBaseId + 6),
                                                       pOptions->GetScaleAddress()));
    // The tie is made last because it takes both finished fields.
    if (m_pMinimum && m_pMaximum &&
        pOptions->GetMinimum().GetDisplayFormat().m_nPrecision != kUntiedPrecision)
        m_pMinMax = new (std::nothrow) CZVMinMaxSubEditor<double>(pView, m_pMinimum, m_pMaximum, 0.0);
}

CGraphAxisSubEditor::~CGraphAxisSubEditor()
{
    // Only the sub-editor the options currently point at is forgotten, so one registered later
    // stays known to them.
    if (m_pOptions->GetSubEditor() == this)
        m_pOptions->ForgetSubEditor();
}

CSubEditor* CGraphAxisSubEditor::Create(CZVBaseView* pView, CGraphAxisOptions* pOptions, UINT nBaseId,
                                        bool bWithScale)
{
    if (pOptions == nullptr)
        return nullptr;
    // Null comes back for missing options as well as for a failed allocation.
    return new (std::nothrow) CGraphAxisSubEditor(pView, pOptions, nBaseId, bWithScale);
}

void InstallGraphAxisSubEditor()
{
    SetGraphAxisSubEditorCreator(&CGraphAxisSubEditor::Create);
}
