/*
 * Shows the model library in a modal dialog: a list of file names and, for the selected one, the
 * texts of its identifier. OnInitDialog fills the list in library order, and OnSelect passes the
 * selected row straight to ShowEntry as a library index. The dialog keeps a reference to the
 * library and reads the entry anew at each selection.
 */
#include "reports/dft/editors/EditModelList.h"

#include <filesystem>

#include "core/FormattedNumeric.h"
#include "core/Formatter.h"
#include "core/UnitTables.h"
#include "platform/ui/App.h"
#include "reports/dft/DFTModelList.h"
#include "ui/ZVListBoxField.h"

namespace {

// Temperatures shown as bath temperatures: kelvin in the user's unit,
// two decimals.
TFormatter<double>& BathTemperatureFormatter()
{
    // One formatter serves both the number and the unit text in ShowEntry, so the two agree on the
    // unit.
    static TFormatter<double> s_formatter(0.0, 1000.0, 77.35, SNumberFormat(7, 2, SNumberFormat::FIXED),
                                          SNumberFormat(0, 2, SNumberFormat::FIXED),
                                          CUnitList(AbsTemp_T::Instance()));
    return s_formatter;
}

} // namespace

CEditModelList::CEditModelList(CDFTModelList& list, CWnd* pParent)
    : CZVFormDialog(IDD, pParent), m_list(list), m_pModels(new CZVListBoxField(IDC_MODELS))
{
    AddField(m_pModels);
    // Connected before the dialog runs, so that the first selection already fills the texts.
    m_pModels->AddHandler<EVT_SELCHANGE>(this, &CEditModelList::OnSelect, IDC_MODELS);
}

CEditModelList::~CEditModelList() = default;

BOOL CEditModelList::OnInitDialog()
{
    const BOOL bResult = CZVFormDialog::OnInitDialog();
    // Row i of the list must stay entry i of the library: a sorted or filtered list would make
    // ShowEntry describe another model.
    for (std::size_t i = 0; i < m_list.GetCount(); ++i) {
        const std::filesystem::path path(m_list.GetAt(i)->GetPath().ToUtf8());
        m_pModels->AddString(CStr::FromUtf8(path.filename().string()));
    }
    return bResult;
}

void CEditModelList::ShowEntry(int index)
{
    // A negative index, such as that of an empty selection, is turned away before the cast to an
    // unsigned type. The texts already shown then stay.
    if (index < 0 || static_cast<std::size_t>(index) >= m_list.GetCount())
        return;
    const auto* entry = m_list.GetAt(static_cast<std::size_t>(index));
    CStr temperature;
    TFormattedNumeric<double>(&BathTemperatureFormatter(), entry->GetTemperature()).FormatForDisplay(temperature);
    // Padding from the number format would otherwise stand before the unit; 77.35 with the unit
    // text K becomes "77.35 K".
    temperature.Trim();
    CStr units;
    BathTemperatureFormatter().GetUnitsText(units);
    if (!units.IsEmpty())
        temperature = temperature + u" " + units;
    SetDlgItemText(IDC_KIND, entry->GetKindText().ToU16String());
    SetDlgItemText(IDC_CHOICE1, entry->GetChoice1Text().ToU16String());
    SetDlgItemText(IDC_CHOICE2, entry->GetChoice2Text().ToU16String());
    SetDlgItemText(IDC_ADSORPTIVE, entry->GetAdsorptive().ToU16String());
    SetDlgItemText(IDC_TEMPERATURE, temperature.ToU16String());
    SetDlgItemText(IDC_NAME, entry->GetName().ToU16String());
    SetDlgItemText(IDC_TYPE, entry->GetTypeText().ToU16String());
    SetDlgItemText(IDC_DESCRIPTION, entry->GetDescription().ToU16String());
}

int CEditModelList::OnSelect(zEvent*)
{
    ShowEntry(m_pModels->GetSelection());
    return 1;
}

void OpenModelListDialog(CDFTModelList& list, CWnd* pParent)
{
    // The dialog lives on the stack and refers to the list, which is enough because RunModal
    // returns when the dialog has ended.
    CEditModelList dialog(list, pParent);
    dialog.RunModal();
}

void InstallDFTModelListDialog()
{
    // The main window is asked for at each opening, not here, so this may run before that window
    // exists.
    SetDFTModelListDialog([](CDFTModelList& list) { OpenModelListDialog(list, AfxGetMainWnd()); });
}
