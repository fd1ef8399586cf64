/*
 * Supplies the calibration's fields for the unit configuration dialog. InstallCalibrationEditors
 * registers two hooks, one with the gas inlet names and one with the calibration state, and each
 * hook adds its fields to the dialog it is given. It has to run before such a dialog is built, or
 * the fields are missing.
 */
#include "calibration/editors/CalConfigFields.h"

#include "calibration/CalGasSel.h"
#include "calibration/CalInfo.h"
#include "ui/ZVFormDialog.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVTextEditField.h"

namespace {

void PlaceNameFields(CCalGasSel& names, CZVFormDialog* pDialog)
{
    for (int i = 0; i < CCalGasSel::kNames; ++i) {
        auto* pField = new CZVTextEditField(static_cast<UINT>(CCalGasSel::kControls[static_cast<std::size_t>(i)]),
                                            names.GetNameField(i), CCalGasSel::kMaxLength, CCalGasSel::kEditFlags,
                                            0, 0);
        // AddField returns the field it registered. If that is not the new one, the new one still
        // belongs to this function and is deleted.
        if (pDialog->AddField(pField) != pField)
            delete pField;
    }
}

void PlaceCalibrationTexts(const CCalInfo& info, CZVFormDialog* pDialog)
{
    const auto place = [pDialog](int nId) -> CZVField* {
        auto* pField = new CZVStaticField(static_cast<UINT>(nId));
        CZVField* pRegistered = pDialog->AddField(pField);
        if (pRegistered != pField)
            delete pField;
        // The registered field is returned, not the new one, so the text reaches a live field even
        // when pField was just deleted.
        return pRegistered;
    };
    for (const auto& [nId, text] : info.GetConfigTexts())
        place(nId)->SetText(text);
    // Labels that keep the template's text unless the transducer is missing.
    if (!info.Has10mmHgTransducer()) {
        place(CCalInfo::IDC_LABEL_10A)->SetText(CStr(u" "));
        place(CCalInfo::IDC_LABEL_10B)->SetText(CStr(u" "));
    }
    if (!info.ShowsKryptonValues())
        place(CCalInfo::IDC_LABEL_KR)->SetText(CStr(u" "));
}

} // namespace

void InstallCalibrationEditors()
{
    CCalGasSel::SetConfigDialogHook(&PlaceNameFields);
    CCalInfo::SetConfigDialogHook(&PlaceCalibrationTexts);
}
