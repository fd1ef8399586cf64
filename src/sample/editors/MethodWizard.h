#pragma once
// CMethodWizard: the two-page wizard that makes a complete method from a
// sample class. Page 1 (form 16661) takes the morphology and the class;
// page 2 (form 16662) the degas soak temperature, the adsorptive and the
// wanted reports. Finish makes the method (named like a new sample, in the
// first folder of the methods library or else the data folder), fills it
// (NMethodSetup) and opens it in its editor, unsaved.
//
// The main frame opens it through RunNewMethodWizard (its command 1300).
//
// User-interface thread only.
#include <array>
#include <functional>
#include <memory>

#include "core/Event.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "sample/editors/MethodSetup.h"
#include "ui/FileSelectCombo.h"
#include "ui/ZVFormView.h"
#include "ui/ZVViewFrame.h"
#include "analysiscond/AnalysisCondValues.h"

class CGasAdsMethod;
class CZVCheckListBoxField;
class CZVListBoxField;
class CZVRadioField;
class CZVStaticField;
template <class T>
class CZVNumericEditField;

enum : UINT {
    IDD_WIZARD_CLASS = 16661,
    IDD_WIZARD_REPORTS = 16662,
    IDC_WIZARD_BACK = 16663,
    IDC_MORPHOLOGY_FIRST = 16700,
    IDC_MORPHOLOGY_LAST = 16702,
    IDC_CLASS_LIST = 16800,
    IDC_SOAK_TEMP = 16810,
    IDC_SOAK_TEMP_LABEL = 16811,
    IDC_SOAK_TEMP_UNIT = 16812,
    IDC_CLASS_TEXT = 16813,
    IDC_ADSORPTIVE_COMBO = 16820,
    IDC_REPORT_CHOICES = 16830,
    IDS_WIZARD_TITLE = 24500,
    IDS_CLASS_FIRST = 24600,
    IDS_CHOICE_FIRST = 24610,
    IDS_CLASS_TEXT_FIRST = 24700,
    IDS_NO_CHOICE = 24900,
    IDS_NO_METHOD_FOLDER = 24901,
    IDS_NO_N2_LIBRARY = 24902,
    IDS_NO_N2_FOLDER = 24903,
    IDS_NO_ADSORPTIVE_LIBRARY = 24904,
    IDS_NO_ADSORPTIVE_FOLDER = 24905,
    IDS_WHERE_ADSORPTIVES = 24906,
    IDS_METHOD_NOT_MADE = 3605,
};

// The adsorptive files; while limited, only those named N2 or Kr.
class CMethodAdsorptiveCombo : public CFileSelectComboField {
public:
    CMethodAdsorptiveCombo(UINT nID, CStr* pText);
    ~CMethodAdsorptiveCombo() override;
    bool AcceptFile(const CFileSpec& spec) override;
    // The adsorptive folder's files, by file name, shown by description.
    void Populate() override;
    // The file of the selected entry; false when no file entry is selected.
    bool GetChosenFile(CFileSpec& spec);
    void SetLimit(bool bLimit);
    bool IsLimited() const { return m_bLimit; }

private:
    bool m_bLimit = false;
};

class CMethodWizard;

// One page: a form with Close (2), Back (16663, when the form has it) and
// Next or Finish (1).
class CMethodView : public CZVFormView {
public:
    CMethodView(CMethodWizard* pWizard, UINT nFormId);
    ~CMethodView() override;
    int OnClose(zEvent* pEvt);
    int OnBack(zEvent* pEvt);
    int OnNext(zEvent* pEvt);

private:
    CMethodWizard* m_pWizard;
};

class CMethodWizard : public CZVViewFrame {
public:
    enum EMorphology : LONG { MORPHOLOGY_POWDER = 0, MORPHOLOGY_PELLETS = 1, MORPHOLOGY_MONOLITH = 2 };

    CMethodWizard();
    ~CMethodWizard() override;

    // 0 when a page form is missing; without the method folder or the N2
    // adsorptive the frame stays hidden (result 1).
    bool CreateViews() override;

    // The frame's size, fixed, is the first page's with the frame's borders.
    void FitToPages();
    void OnSizeChanged(UINT nType, int cx, int cy) override;
    int OnClassSelected(zEvent* pEvt);
    int OnAdsorptiveSelected(zEvent* pEvt);
    void GoBack();
    // The next page, or on the last one the method.
    void GoNext();
    void RebuildChoices();

    // The class of the selected entry; 7 without a list or selection.
    int GetSampleClass();
    int GetAdsorptiveKind();
    NMethodSetup::SMethodChoices GetChoices();
    // The method made from the choices, not yet saved; null (the user told)
    // on failure.
    std::unique_ptr<CGasAdsMethod> CreateMethod();
    // CreateMethod, then its editor; true when it opened.
    bool FinishMethod();

    CMethodView* GetPage(int n) const { return n >= 0 && n < 2 ? m_pPages[static_cast<std::size_t>(n)] : nullptr; }
    int GetCurrentPage() const { return m_nPage; }
    CZVListBoxField* GetClassList() const { return m_pClassList; }
    CZVCheckListBoxField* GetChoiceList() const { return m_pChoiceList; }
    CMethodAdsorptiveCombo* GetAdsorptiveCombo() const { return m_pAdsorptive; }
    const DSoakTemp& GetSoakTemp() const { return m_SoakTemp; }
    const CFileSpec& GetDefaultAdsorptive() const { return m_DefaultAdsorptive; }

    // The method file: the first methods-library folder, or the data
    // folder; named like the next new sample. False (24901) when the
    // library has no folder.
    static bool GetMethodFileSpec(CFileSpec& spec);
    // The first "*.ADP" file of the adsorptive folder whose attribute 6 is
    // "N2" and its description; false (24902 or 24903) when there is none.
    static bool FindDefaultAdsorptive(CFileSpec& spec, CStr& text);

private:
    void ShowPage(int n);
    CFileSpec ChosenAdsorptive();

    std::array<CMethodView*, 2> m_pPages{};
    int m_nPage = 0;
    CZVListBoxField* m_pClassList = nullptr;
    CZVNumericEditField<double>* m_pSoakField = nullptr;
    CZVStaticField* m_pClassText = nullptr;
    CMethodAdsorptiveCombo* m_pAdsorptive = nullptr;
    CZVCheckListBoxField* m_pChoiceList = nullptr;
    EMorphology m_eMorphology = MORPHOLOGY_POWDER;
    DSoakTemp m_SoakTemp;
    CStr m_AdsorptiveText;
    CFileSpec m_DefaultAdsorptive;
    std::array<bool, NMethodSetup::kChoiceCount> m_Checked{};
};

// Opens the wizard as a child of the main window; false when it did not
// open.
bool RunNewMethodWizard(CWnd* pMain);

// The main frame's command 1300: the installed opener, RunNewMethodWizard
// until one is set (tests put their own in its place). True: the command
// was handled.
using MethodWizardOpener = std::function<bool(CWnd* pParent)>;
void SetMethodWizardOpener(MethodWizardOpener opener);
bool OpenMethodWizard(CWnd* pParent);
