#pragma once
// The editors of the sample information and of the sample-ID control.
//
// CMassFieldsSubEditor is the mass group of every sample form: a mass-type
// radio, the mass (entered directly) or the tare and gross masses (mass by
// difference), the computed mass and the density. The user-parameter
// groups show the three parameters of a sample (values only, names as
// labels) or, on the forms of the default sample and of methods, their
// names, values and omit boxes.
//
// SampleIDEditor edits the naming of new samples (identifier, name template
// and, for methods, the own folder and own numbering) with the prompt
// captions, omit boxes and defaults of the default sample or a method.
// CGasAdsSmpInfoEditor (form 11924) edits a sample's information;
// CGasAdsDefSmpInfoEditor the default sample's (form 11923, mode 0) and a
// method's (form 12810, mode 1).
//
// A sample-type change reaches beyond the part: the sample's status follows
// at once (type 1 entered data, status 4; type 0, status 8), asked through
// the request hub. A change the sample does not take puts the type back in
// both editors.
//
// User-interface thread only.
#include "core/Str.h"
#include "sample/SampleMass.h"
#include "ui/Editor.h"
#include "ui/SubEditor.h"
#include "ui/ZVTextEditField.h"

class CCoordSubset;
class CFileSelectComboField;
class CGasAdsSample;
class CGasAdsSmpInfo;
class CNoviceSampleTubeEditor;
class CSampleBase;
class CSampleInformationBase;
class CSampleTube;
class CUserParameterList;
class CZVCheckField;
class CZVDirSelectEditField;
class CZVRadioField;
class CZVStaticField;
class NewSampleIDControl;
struct zEvent;
template <class T>
class CZVNumericEditField;

enum : UINT {
    IDD_SMPINFO_SAMPLE = 11924,
    IDD_SMPINFO_DEFAULT = 11923,
    IDD_SMPINFO_METHOD = 12810,
    // Prompts: caption label, value, caption edit (default sample and
    // methods), omit box.
    IDC_PROMPT1_LABEL = 1001,
    IDC_PROMPT1_VALUE = 1002,
    IDC_PROMPT2_LABEL = 1003,
    IDC_PROMPT2_VALUE = 1004,
    IDC_PROMPT3_LABEL = 1005,
    IDC_PROMPT3_VALUE = 1006,
    IDC_PROMPT4_LABEL = 1007,
    IDC_PROMPT4_VALUE = 1008,
    IDC_PROMPT1_CAPTION = 1011,
    IDC_PROMPT2_CAPTION = 1012,
    IDC_PROMPT3_CAPTION = 1013,
    IDC_PROMPT4_CAPTION = 1014,
    IDC_PROMPT2_OMIT = 1016,
    IDC_PROMPT3_OMIT = 1017,
    IDC_PROMPT4_OMIT = 1018,
    // Mass group.
    IDC_MASS_TYPE_FIRST = 1020,
    IDC_MASS_TYPE_LAST = 1021,
    IDC_MASS = 1022,
    IDC_MASS_LABEL = 1023,
    IDC_MASS_UNIT = 1024,
    IDC_TARE = 1025,
    IDC_TARE_LABEL = 1026,
    IDC_GROSS = 1027,
    IDC_GROSS_LABEL = 1028,
    IDC_COMPUTED_MASS = 1029,
    IDC_COMPUTED_LABEL = 1030,
    IDC_DENSITY = 1031,
    IDC_DENSITY_LABEL = 1032,
    IDC_DENSITY_UNIT = 1033,
    IDC_COMMENTS = 1040,
    IDC_SAMPLE_TYPE_FIRST = 1050,
    IDC_SAMPLE_TYPE_LAST = 1051,
    IDC_TUBE_EDIT_BUTTON = 1060,
    IDC_HIDDEN_FIRST = 1090,
    IDC_HIDDEN_SECOND = 1091,
    // User parameters: name (label or edit), value, omit box; the group.
    IDC_USERPARAM_NAME1 = 1070,
    IDC_USERPARAM_VALUE1 = 1073,
    IDC_USERPARAM_OMIT1 = 1076,
    IDC_USERPARAM_GROUP = 1079,
    // Sample-ID control.
    IDC_SAMPLE_ID = 1164,
    IDC_NAME_TEMPLATE = 1165,
    IDC_OWN_FOLDER = 1166,
    IDC_FOLDER = 1167,
    IDC_OWN_SEQUENCE = 1168,
    IDC_SOURCE_FILE = 1169,
    // Buttons.
    IDC_LOG_BUTTON = 11774,
    IDC_USER_BUTTON = 11775,
    IDC_REPLACE_BUTTON = 11149,
    // Strings.
    IDS_TYPE_STATUS_REFUSED = 4150,
    IDS_SAMPLE_ID_DIGITS = 4151,
    IDS_NAME_TEMPLATE_MARK = 4153,
    IDS_ASK_TYPE_BACK = 4160,
    IDS_REPLACE_REFUSED_STATUS = 4159,
    IDS_REPLACE_TITLE = 3853,
    IDS_REPLACE_BUTTON = 4820,
};

// ---- sample-ID control fields ----------------------------------------------------------------

// The identifier field: shows the identifier of the control's number;
// refuses a text with fewer than three digits (error 2, string 4151); a
// committed "ABC-0042" makes the template "ABC-~~~~" and the number 42.
class CSampleSeqEditField : public CZVTextEditField {
public:
    enum : int { ERR_FEW_DIGITS = 2 };
    CSampleSeqEditField(UINT nID, NewSampleIDControl* pControl);
    ~CSampleSeqEditField() override;
    void UpdateFromValue() override;
    int Validate() override;
    bool Commit() override;
    void SetErrorText(int nCode) override;

private:
    NewSampleIDControl* m_pControl;
};

// The file-name template field: refuses a text without "$" (error 7,
// string 4153).
class CFileNameTemplateEditField : public CZVTextEditField {
public:
    enum : int { ERR_NO_MARK = 7 };
    CFileNameTemplateEditField(UINT nID, CStr* pTemplate);
    ~CFileNameTemplateEditField() override;
    int Validate() override;
    void SetErrorText(int nCode) override;
};

// m_CurrentID := FormatSampleID, then the identifier field on the control,
// registered with the view.
CSampleSeqEditField* CreateSequenceField(NewSampleIDControl& control, CZVBaseView* pView, UINT nControlId);
CFileNameTemplateEditField* CreateNameTemplateField(NewSampleIDControl& control, CZVBaseView* pView,
                                                    UINT nControlId);
// A method's fields: identifier (the active field), own-folder box, folder,
// own-sequence box (folder and own-sequence box enabled while the own
// folder is set, the identifier while the own sequence is), name template
// (the result).
CFileNameTemplateEditField* AttachMethodFields(NewSampleIDControl& control, CZVBaseView* pView);
// Brings the enabling of a method's fields up to date once the view is
// attached and its state rules applied.
void ApplyMethodFieldRules(CZVBaseView* pView);

// ---- mass group --------------------------------------------------------------------------------

class CMassFieldsSubEditor : public CSubEditor {
public:
    // The standard controls; the copies taken from the block.
    CMassFieldsSubEditor(CZVBaseView* pView, CSampleMass* pBlock);
    // Given controls (0: absent); the copies at their defaults.
    CMassFieldsSubEditor(CZVBaseView* pView, CSampleMass* pBlock, UINT nMassId, UINT nDensityId, UINT nTareId,
                         UINT nGrossId, UINT nResultId, UINT nFirstTypeButtonId);
    ~CMassFieldsSubEditor() override;

    // gross := mass + tare, every field shown again, the copies updated.
    void Refresh() override;
    // Each present field but the computed mass that is modified and valid
    // commits.
    void CommitAll();
    // Shows or hides the mass, tare, gross and density fields, then enables
    // or disables them.
    void ShowFields(bool bShow);
    void EnableFields(bool bEnable);

    int OnMassCommitted(zEvent* pEvt);
    int OnGrossOrTareCommitted(zEvent* pEvt);
    int OnTypeClicked(zEvent* pEvt);
    void OnMassChanged();
    void OnGrossOrTareChanged();
    void UpdateCopies();

    const DSampleMass& GetMassCopy() const { return m_MassCopy; }

private:
    void Build(UINT nMassId, UINT nDensityId, UINT nTareId, UINT nGrossId, UINT nResultId, UINT nFirstTypeButtonId);

    CSampleMass* m_pBlock;
    DSampleMass m_MassCopy;
    DSampleDensity m_DensityCopy;
    CZVRadioField* m_pType = nullptr;
    CZVNumericEditField<double>* m_pMass = nullptr;
    CZVNumericEditField<double>* m_pTare = nullptr;
    CZVNumericEditField<double>* m_pGross = nullptr;
    CZVNumericEditField<double>* m_pComputed = nullptr;
    CZVNumericEditField<double>* m_pDensity = nullptr;
};

// ---- user parameters ----------------------------------------------------------------------------

// Default sample and methods: omit box, name and value of each parameter;
// name and value enabled while the box is clear.
CSubEditor* UserParametersDefaultEditor(CUserParameterList& list, CZVBaseView* pView);
// Samples: in the secured mode the names and omit flags come from the
// settings file first; a label for each name and a value field; then
// ShowUserParameters.
CSubEditor* UserParametersStandardEditor(CUserParameterList& list, CZVBaseView* pView);
// Each parameter whose label exists: the label shows the name; label and
// value show only when not omitted. The group frame hides when every
// parameter with a label is omitted.
void ShowUserParameters(const CUserParameterList& list, CZVBaseView* pView);
// DefaultEditor when the form has the first omit box, StandardEditor when
// it has only the first name, null without the first name.
CSubEditor* AttachUserParametersToForm(CUserParameterList& list, CZVBaseView* pView);

// ---- the sample information's field groups -------------------------------------------------------

// The group of the simple sample editor: values 1 and 2 with their
// captions, and the mass group.
CSubEditor* CreateNoviceSubEditor(CSampleInformationBase& info, CZVBaseView* pView);
// The source-file combo, bound to m_SourceName, listing the files of the
// data id (the default object's entry first when the kind has one).
CFileSelectComboField* CreateSourceFileField(CSampleInformationBase& info, CZVBaseView* pView, UINT nControlId,
                                             WORD nDataId, const CStr& typeText);

// Every view of the editor's frame (and of its child frames) shows the
// values again; the editor alone without a frame.
void RefreshEditorFrame(Editor& editor);
// A replace or template the sample refused: string 4159 when its status
// refused it, else the file's error with the file's name.
void PostReplaceFailure(CSampleBase& sample, const CFileSpec& spec);

// ---- editors -------------------------------------------------------------------------------------

// The file of an edited object, kept before the editor base registers.
struct SSmpInfoEditedFile {
    CFileSpec m_EditedFile;
};

// What both gas-adsorption information editors share: the tube group and
// its button, the log and import buttons, the sample-type request.
class CSampleInfoEditorCommon {
protected:
    // The status through the hub; false when it is not answered.
    static bool QueryStatus(CZVIEditor& editor, WORD& nStatus);
    // Asks the sample to take the status; true when it answered 1.
    static bool RequestStatus(CZVIEditor& editor, WORD nStatus);
    // The status that goes with a sample type.
    static WORD StatusOfType(WORD nType) { return nType != 0 ? 4 : 8; }
};

class SmpInfoEditorBase : private SSmpInfoEditedFile, public CZVIEditor, protected CSampleInfoEditorCommon {
public:
    SmpInfoEditorBase(UINT nFormId, CSampleInformationBase* pInfo, CWnd* pParent, CCoordSubset* pFileOwner);
    ~SmpInfoEditorBase() override;

    void RefreshPrompts();
    int OnSampleTypeClicked(zEvent* pEvt);
    // Keeps the mark the view had before, so that a type change that does
    // not stand can take back the mark its click set.
    void SetModified(bool bModified) override;
    // Whether a type change stands: no question at status 8; otherwise
    // question 4160; then the set-status request (4150 when refused).
    virtual bool ConfirmSampleTypeChange(WORD nType);
    // The source-file combo's choice applied to the sample.
    virtual bool ApplySelectedFile();
    int OnSourceChosen(zEvent* pEvt);

    CFileSelectComboField* GetSourceCombo() const { return m_pSourceCombo; }
    CMassFieldsSubEditor* GetMassGroup() const { return m_pMassGroup; }
    CZVRadioField* GetTypeRadio() const { return m_pTypeRadio; }

protected:
    CSampleInformationBase* m_pInfo;
    WORD m_nAcceptedType;
    bool m_bModifiedBefore = false;
    CFileSelectComboField* m_pSourceCombo = nullptr;
    CMassFieldsSubEditor* m_pMassGroup = nullptr;
    CZVRadioField* m_pTypeRadio = nullptr;
};

// The tube group and tube-editor button, the log and import buttons of
// both gas-adsorption information editors.
class CGasAdsInfoButtons {
public:
    CGasAdsInfoButtons(CZVIEditor& editor, CGasAdsSample* pSample, CGasAdsSmpInfo* pInfo);
    // Tube group and button (hidden without capability 1039).
    void AddTubeGroup();
    // Log button with the read-only rule.
    void AddLogButton();
    // Import button with the state mask.
    void AddImportButton(WORD nMask);
    int OnTubeButton(zEvent* pEvt);
    int OnTubeEditorClosed(zEvent* pEvt);
    int OnLogButton(zEvent* pEvt);
    int OnImportButton(zEvent* pEvt);
    // The sample's parameter parts from another sample file; false (the
    // file's error posted, or 4159 when the status refused) on failure.
    bool ImportFrom(const CFileSpec& spec);
    CNoviceSampleTubeEditor* GetTubeGroup() const { return m_pTubeGroup; }

private:
    CZVIEditor& m_Editor;
    CGasAdsSample* m_pSample;
    CGasAdsSmpInfo* m_pInfo;
    CNoviceSampleTubeEditor* m_pTubeGroup = nullptr;
    Editor* m_pTubeEditor = nullptr;
    bool m_bTubeGroupEnabled = true;
};

class CGasAdsSmpInfoEditor : public SmpInfoEditorBase {
public:
    CGasAdsSmpInfoEditor(UINT nFormId, CGasAdsSmpInfo* pInfo, CWnd* pParent, CGasAdsSample* pSample);
    ~CGasAdsSmpInfoEditor() override;

    bool ApplySelectedFile() override;
    CGasAdsInfoButtons& GetButtons() { return m_Buttons; }
    CSubEditor* GetUserParameterGroup() const { return m_pUserParams; }

private:
    CGasAdsSmpInfo* m_pGasInfo;
    CGasAdsInfoButtons m_Buttons;
    CSubEditor* m_pUserParams = nullptr;
};

class SampleIDEditor : private SSmpInfoEditedFile, public CZVIEditor {
public:
    SampleIDEditor(UINT nFormId, NewSampleIDControl* pControl, CSampleInformationBase* pInfo, CWnd* pParent,
                   CCoordSubset* pFileOwner);
    ~SampleIDEditor() override;

    CSampleSeqEditField* GetSequenceField() const { return m_pSequence; }
    CFileNameTemplateEditField* GetNameTemplateField() const { return m_pNameTemplate; }

protected:
    NewSampleIDControl* m_pControl;
    CSampleInformationBase* m_pInfo;
    CSampleSeqEditField* m_pSequence = nullptr;
    CFileNameTemplateEditField* m_pNameTemplate = nullptr;
};

class CGasAdsDefSmpInfoEditor : public SampleIDEditor, protected CSampleInfoEditorCommon {
public:
    enum EMode { MODE_DEFAULT = 0, MODE_METHOD = 1 };

    CGasAdsDefSmpInfoEditor(UINT nFormId, CGasAdsSmpInfo* pInfo, NewSampleIDControl* pControl, CWnd* pParent,
                            CGasAdsSample* pOwner, EMode eMode);
    ~CGasAdsDefSmpInfoEditor() override;

    // Mode 0: the status follows the type without a question; a refused
    // request puts the type back (4150).
    int OnSampleTypeClicked(zEvent* pEvt);
    CGasAdsInfoButtons& GetButtons() { return m_Buttons; }
    CMassFieldsSubEditor* GetMassGroup() const { return m_pMassGroup; }
    CZVRadioField* GetTypeRadio() const { return m_pTypeRadio; }

private:
    CGasAdsSmpInfo* m_pGasInfo;
    EMode m_eMode;
    WORD m_nAcceptedType = 0;
    CGasAdsInfoButtons m_Buttons;
    CMassFieldsSubEditor* m_pMassGroup = nullptr;
    CZVRadioField* m_pTypeRadio = nullptr;
};

// The editors of the information of a sample (11924), the default sample
// (11923) and a method (12810) in the parent window; false, with nothing
// made, when the form does not exist.
bool CreateSmpInfoEditor(CGasAdsSmpInfo& info, CWnd* pParent, CGasAdsSample& sample);
bool CreateDefaultSampleInfoEditor(CGasAdsSmpInfo& info, CWnd* pParent, CGasAdsSample& owner,
                                   NewSampleIDControl& control);
bool CreateMethodInfoEditor(CGasAdsSmpInfo& info, CWnd* pParent, CGasAdsSample& owner, NewSampleIDControl& control);
