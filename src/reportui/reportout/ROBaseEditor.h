#pragma once
// CROBaseEditor: the editor view of a part's report options (a sample's, a
// method's or a report-options file's) that the concrete report-options
// editors extend with their own fields. It offers:
//  - 1171, the report-options files ("*.RPO", file kind 4) of their folder
//    with a browse entry: choosing one takes over that file's options and
//    report-type settings;
//  - 1221, the check list of report types (one entry per type whose option
//    key is on, checked while the options select it); a toggle selects or
//    deselects the type's code at once;
//  - 1220, which opens the options editor of the highlighted report type in
//    a child frame (one frame per editor form; a second request shows the
//    open frame), enabled only while the highlighted type has one; a double
//    click on the entry does the same;
//  - 1217, the overlay-file chooser;
//  - the optional groups, each built only when the form has its controls:
//    1174 show caption with 1175 the caption text (enabled while 1174 is
//    checked); 1176 show logo with 1177 the logo file, 1178 its chooser,
//    1179 and 1210 the logo height and width in inches, 1213 a further
//    button of the group (all enabled while 1176 is checked).
//
// Every field but the file list and the buttons 1217 and 1220 falls under
// the read-only rules of the secured mode. After a change of the options'
// state (a code request with code 14) and after every refresh the groups
// whose flag is clear stay disabled, whatever the rules re-enabled.
//
// A file that cannot be opened or read changes nothing: the options of a
// chosen file are read into a part of their own and taken over only when
// the whole read succeeded; the file error is posted once.
#include "core/FileSpec.h"
#include "core/Str.h"
#include "ui/Editor.h"

class CFileSelectComboField;
class CReportOptionsBase;
class CReportTypeBase;
class CZVButtonField;
class CZVCheckField;
class CZVCheckListBoxField;
class CZVTextEditField;
template <class T>
class CZVNumericEditField;
struct zEvent;

// Controls of the report-options forms.
enum : UINT {
    IDC_RO_FILES = 1171,
    IDC_RO_SHOW_CAPTION = 1174,
    IDC_RO_CAPTION = 1175,
    IDC_RO_SHOW_LOGO = 1176,
    IDC_RO_LOGO_FILE = 1177,
    IDC_RO_LOGO_BROWSE = 1178,
    IDC_RO_LOGO_HEIGHT = 1179,
    IDC_RO_LOGO_HEIGHT_LABEL = 1180,
    IDC_RO_LOGO_HEIGHT_UNIT = 1200,
    IDC_RO_LOGO_WIDTH = 1210,
    IDC_RO_LOGO_WIDTH_LABEL = 1211,
    IDC_RO_LOGO_WIDTH_UNIT = 1212,
    IDC_RO_LOGO_MORE = 1213,
    IDC_RO_OVERLAYS = 1217,
    IDC_RO_EDIT_TYPE = 1220,
    IDC_RO_REPORTS = 1221,
};

// The mode in which report-options files are read.
inline constexpr LONG kReportOptionsLoadMode = 3;

// Reads the options of a report-options file into the part, or changes
// nothing and posts the file error (LogPostErrorCode) once. True when the
// options were taken over.
bool LoadReportOptionsFile(CReportOptionsBase& options, const CFileSpec& spec);

class CROBaseEditor : public CZVIEditor {
public:
    // The form's view in the frame (a CContainer: the editor is one of its
    // pages; another window: a child page of it), bound to the options.
    CROBaseEditor(UINT nFormId, CWnd* pParent, CReportOptionsBase* pOptions);
    ~CROBaseEditor() override;

    // Every field, then the report list rebuilt with the highlight kept.
    void UpdateAllFields() override;
    // A code request (kind 4) with code 14 about the options applies the
    // field-state rules; the groups whose flag is clear stay disabled.
    void RespondToNotification(const SEventSourceKey& key, CBaseRequest& request) override;

    // ---- event handlers ---------------------------------------------------------------
    int OnFileChosen(zEvent* pEvt);
    int OnReportChecked(zEvent* pEvt);
    int OnReportSelected(zEvent* pEvt);
    int OnReportDoubleClicked(zEvent* pEvt);
    int OnChooseOverlays(zEvent* pEvt);
    int OnEditReportType(zEvent* pEvt);
    int OnChooseLogo(zEvent* pEvt);

    // Takes over the options of the file; on success every view of the
    // frame shows them and the editor is marked modified.
    bool LoadOptionsFile(const CFileSpec& spec);
    // The highlighted report type, or null.
    CReportTypeBase* GetHighlightedType();
    // Opens (or shows) the options editor of the highlighted type; the
    // child frame's index, -1 when nothing was opened.
    int OpenReportTypeEditor();

    CReportOptionsBase* GetOptions() const { return m_pOptions; }
    CFileSelectComboField* GetFileList() const { return m_pFiles; }
    CZVCheckListBoxField* GetReportList() const { return m_pReports; }
    CZVButtonField* GetOverlayButton() const { return m_pOverlays; }
    CZVButtonField* GetEditTypeButton() const { return m_pEditType; }
    CZVCheckField* GetShowCaptionField() const { return m_pShowCaption; }
    CZVCheckField* GetShowLogoField() const { return m_pShowLogo; }
    const CStr& GetFileText() const { return m_strFileText; }

protected:
    bool HasControl(UINT nID) const;
    // Disables the optional fields whose group flag is clear.
    virtual void DisableClearedGroups();
    // 1220 enabled while the highlighted type has an options editor.
    void UpdateEditButton();
    // Puts a field under the read-only rules of the secured mode.
    void AddSecured(CZVField* pField);

    CReportOptionsBase* m_pOptions;
    // The text the file list shows: the options' description.
    CStr m_strFileText;
    CFileSelectComboField* m_pFiles = nullptr;
    CZVButtonField* m_pOverlays = nullptr;
    CZVButtonField* m_pEditType = nullptr;
    CZVCheckListBoxField* m_pReports = nullptr;
    CZVCheckField* m_pShowCaption = nullptr;
    CZVTextEditField* m_pCaption = nullptr;
    CZVCheckField* m_pShowLogo = nullptr;
    CZVTextEditField* m_pLogoFile = nullptr;
    CZVButtonField* m_pLogoBrowse = nullptr;
    CZVNumericEditField<double>* m_pLogoHeight = nullptr;
    CZVNumericEditField<double>* m_pLogoWidth = nullptr;
    CZVButtonField* m_pLogoMore = nullptr;
};
