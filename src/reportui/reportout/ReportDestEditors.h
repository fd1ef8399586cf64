#pragma once
// The destination editors: the controls through which the user chooses
// where a report or a data export goes.
//
// CReportDestSubEditor binds one CReportDest to the controls of a dialog:
// the kind as three radio buttons (screen, printer, file), the copies, the
// output folder, the file format, an optional on/off check box and an
// optional file-name field. The fields write straight into the record.
// CExportDestSubEditor adds the export-item list, whose entries the owner
// adds after creating the dialog.
//
// CReportDestDlg hosts a report and an export destination side by side
// (template 2231) or one report destination (2240 with the check box, 2242
// with the file-name field); CExportDestDlg one export destination (2243).
// The dialogs keep copies of their destinations and put them back when the
// user cancels.
#include "core/Str.h"
#include "storage/ReportDest.h"
#include "ui/MessageFormDlg.h"
#include "ui/SubEditor.h"
#include "ui/ZVComboBoxTypedField.h"
#include "ui/ZVSpinButtonField.h"

class CZVCheckField;
class CZVDirSelectEditField;
class CZVRadioField;
class CZVStaticField;
class CZVTextEditField;
struct zEvent;

// Templates and controls.
enum : UINT {
    IDD_REPORT_AND_EXPORT_DEST = 2231,
    IDD_REPORT_DEST_CHECK = 2240,
    IDD_REPORT_DEST_NAME = 2242,
    IDD_EXPORT_DEST = 2243,

    IDC_RPTDEST_SCREEN = 1360,
    IDC_RPTDEST_PRINTER = 1361,
    IDC_RPTDEST_FILE = 1362,
    IDC_RPTDEST_SPIN = 1452,
    IDC_RPTDEST_COPIES = 2154,
    IDC_RPTDEST_FOLDER = 1443,
    IDC_RPTDEST_FORMAT = 1446,
    IDC_RPTDEST_LABEL = 1429,
    IDC_RPTDEST_ENABLE = 1460,

    IDC_EXPDEST_SCREEN = 1470,
    IDC_EXPDEST_PRINTER = 1471,
    IDC_EXPDEST_FILE = 1472,
    IDC_EXPDEST_SPIN = 1465,
    IDC_EXPDEST_COPIES = 1466,
    IDC_EXPDEST_FOLDER = 1463,
    IDC_EXPDEST_FORMAT = 1448,
    IDC_EXPDEST_LABEL = 1468,
    IDC_EXPDEST_ENABLE = 1461,
    IDC_EXPDEST_ITEM = 1449,

    IDC_DEST_FILE_NAME = 1430,
};

// Texts of the formats.
enum : UINT {
    IDS_FORMAT_REP = 4145,
    IDS_FORMAT_XLS = 4146,
    IDS_FORMAT_TXT = 4147,
    IDS_FORMAT_PDF = 4148,
};

// The validation error a bad folder or file name sets on the file-name field.
inline constexpr int kDestPathError = 4;

class CReportDestSubEditor : public CSubEditor {
public:
    // bReportMode: a report destination (else an export destination);
    // bNoControls: only the working texts, no fields.
    CReportDestSubEditor(CZVBaseView* pView, CReportDest* pDest, bool bReportMode, bool bNoControls = false);
    ~CReportDestSubEditor() override;

    // The on/off check box: 1460 on the report output flag here.
    virtual void CreateCheckField();
    // The file-name field (1430). In file-name mode (one destination for
    // several chosen files) it shows nothing and stays disabled.
    void CreateFileNameField(bool bFileNameMode);

    // The check box, the folder and the enabling by kind brought up to date.
    void Refresh() override;
    // Copies, folder and format enabled by the kind (a clear check box
    // disables them).
    virtual void UpdateControls();
    // The file name and folder from the fields into the record, validated
    // (file destinations only); the folder field then shows the folder
    // unless bShowFolder is false.
    void CommitFileName(bool bShowFolder = true);
    // Sets the extension of the chosen format, then CommitFileName.
    void OnFormatChanged();

    int OnPathEvent(zEvent* pEvt);
    // The folder field's text changed (event 12) or was taken over (event
    // 4): the text is the folder of the destination.
    int OnFolderTyped(zEvent* pEvt);
    int OnFolderCommitted(zEvent* pEvt);
    int OnFormatEvent(zEvent* pEvt);
    int OnKindEvent(zEvent* pEvt);
    int OnCheckEvent(zEvent* pEvt);

    // Whether the last CommitFileName found the path invalid.
    bool HasPathError() const { return m_bPathError; }
    CReportDest* GetDest() const { return m_pDest; }
    bool IsReportMode() const { return m_bReportMode; }
    // The bound kind and on/off flag, for editors that show them otherwise.
    WORD* GetKindAddress() const { return m_pDest->GetKindAddress(); }
    WORD* GetReportFlagAddress() const { return m_pDest->GetReportFlagAddress(); }

    CZVRadioField* GetKindField() const { return m_pKind; }
    CZVDirSelectEditField* GetFolderField() const { return m_pFolder; }
    CZVSpinButtonField<unsigned short>* GetCopiesField() const { return m_pCopies; }
    CZVComboBoxTypedField<WORD>* GetFormatField() const { return m_pFormat; }
    CZVCheckField* GetCheckField() const { return m_pCheck; }
    CZVTextEditField* GetFileNameField() const { return m_pFileName; }
    const CStr& GetFolderText() const { return m_strFolder; }
    const CStr& GetBaseNameText() const { return m_strBaseName; }

protected:
    // The enabling when the check box is clear.
    virtual void DisableOutputControls();
    void AddCheckField(UINT nID, WORD* pFlag);
    void EnableIfPresent(CZVField* pField, bool bEnable);

    CReportDest* m_pDest;
    bool m_bReportMode;
    bool m_bFileNameMode = false;
    bool m_bPathError = false;
    CStr m_strFolder;
    CStr m_strBaseName;
    CZVRadioField* m_pKind = nullptr;
    CZVDirSelectEditField* m_pFolder = nullptr;
    CZVSpinButtonField<unsigned short>* m_pCopies = nullptr;
    CZVComboBoxTypedField<WORD>* m_pFormat = nullptr;
    CZVStaticField* m_pLabel = nullptr;
    CZVCheckField* m_pCheck = nullptr;
    CZVTextEditField* m_pFileName = nullptr;
};

class CExportDestSubEditor : public CReportDestSubEditor {
public:
    CExportDestSubEditor(CZVBaseView* pView, CReportDest* pDest);
    ~CExportDestSubEditor() override;

    // Check box 1461 on the export output flag; it enables the export-item
    // list too.
    void CreateCheckField() override;
    void UpdateControls() override;

    CZVComboBoxTypedField<WORD>* GetItemField() const { return m_pItem; }

protected:
    void DisableOutputControls() override;

private:
    CZVComboBoxTypedField<WORD>* m_pItem = nullptr;
};

class CReportDestDlg : public CMessageFormDlg {
public:
    // The report and the export destination side by side (2231), each with
    // its check box.
    CReportDestDlg(CWnd* pParent, CReportDest* pReport, CReportDest* pExport);
    // One report destination: with the check box (2240), or without it
    // (2242) and with the file-name field in the given mode.
    CReportDestDlg(CWnd* pParent, CReportDest* pDest, bool bWithCheck, bool bFileNameMode);
    ~CReportDestDlg() override;

    BOOL OnInitDialog() override;
    // Puts the copies taken at construction back.
    bool OnCancelProcessing() override;

    CReportDestSubEditor* GetReportEditor() const { return m_pReportEditor; }
    CExportDestSubEditor* GetExportEditor() const { return m_pExportEditor; }

private:
    CReportDest* m_pReport;
    CReportDest* m_pExport = nullptr;
    CReportDest m_ReportCopy;
    CReportDest m_ExportCopy;
    CReportDestSubEditor* m_pReportEditor = nullptr;
    CExportDestSubEditor* m_pExportEditor = nullptr;
};

class CExportDestDlg : public CMessageFormDlg {
public:
    CExportDestDlg(CWnd* pParent, CReportDest* pDest, bool bFileNameMode);
    ~CExportDestDlg() override;

    BOOL OnInitDialog() override;
    bool OnCancelProcessing() override;

    CExportDestSubEditor* GetEditor() const { return m_pEditor; }

private:
    CReportDest* m_pDest;
    CReportDest m_Copy;
    CExportDestSubEditor* m_pEditor = nullptr;
};

// The file chooser's destination dialogs, run modally on the destination
// given: the report dialog with its check box (2240) or with the file-name
// field (2242, in several-files mode when bSeveral); the export dialog
// (2243) with one export entry, preselected. True on OK; a cancelled
// dialog leaves the destination as it was.
bool RunReportDestDialog(CWnd* pParent, CReportDest& dest, bool bWithCheck, bool bSeveral);
bool RunExportDestDialog(CWnd* pParent, CReportDest& dest, bool bSeveral, const CStr& entryText);
