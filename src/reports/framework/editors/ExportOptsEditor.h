#pragma once
// The export options of a report of chosen files (the main frame's report
// start): which parts each data object prints, asked for in dialog 12900
// together with the report destination, and remembered between runs in the
// private settings key "ExportFlags" as one decimal integer, one bit per
// option:
//   bit 0 (1)  section captions        box 12906
//   bit 1 (2)  sample log              box 12905
//   bit 2 (4)  parameter parts         box 12901
//   bit 3 (8)  collected data          box 12903
//   bit 4 (16) collected data with the saturation-pressure and temperature
//              readings                box 12904
//   bit 5 (32) pass-on flag            box 12902
// The key's default is 5 (captions and parameter parts); higher bits are
// ignored and never written back.
#include "core/BaseUnits.h"
#include "ui/MessageFormDlg.h"

class CExportOpts;
class CReportDest;
class CSubEditor;
class CZVCheckField;

enum : UINT {
    IDD_EXPORT_OPTIONS = 12900,
    IDC_EXPOPT_PARAMETERS = 12901,
    IDC_EXPOPT_PASS_ON = 12902,
    IDC_EXPOPT_COLLECTED = 12903,
    IDC_EXPOPT_COLLECTED_READINGS = 12904,
    IDC_EXPOPT_SAMPLE_LOG = 12905,
    IDC_EXPOPT_CAPTIONS = 12906,
};

// The settings key and its default.
inline constexpr const char16_t* kExportFlagsKey = u"ExportFlags";
inline constexpr int kDefaultExportFlags = 5;

// The options from the bits of a stored value (bits above 5 ignored), and
// the value of the options.
void SetExportOptionsFromFlags(CExportOpts& options, int nFlags);
int GetExportOptionsFlags(const CExportOpts& options);
// The stored value: the key of section "private" of the program's settings
// file; 5 when the key is missing or holds no whole number.
int ReadExportFlags();
void WriteExportFlags(int nFlags);

class CExportOptsEditor : public CMessageFormDlg, public CBaseUnitsNotify {
public:
    // bSampleOrMethod: a sample or method file is among the chosen files;
    // bSample: a sample file is; bAnyParts: a sample, method or
    // analysis-conditions file is.
    CExportOptsEditor(CWnd* pParent, CReportDest* pDest, CExportOpts* pOptions, bool bSampleOrMethod, bool bSample,
                      bool bAnyParts, UINT nFormId = IDD_EXPORT_OPTIONS);
    ~CExportOptsEditor() override;

    BOOL OnInitDialog() override;
    // The destination sub-editor takes over what its fields show.
    bool OnOKProcessing() override;

    CZVCheckField* GetField(UINT nId) const;
    CSubEditor* GetDestEditor() const { return m_pDestEditor; }

private:
    CZVCheckField* AddCheck(UINT nId, WORD* pWord);

    CReportDest* m_pDest;
    CExportOpts* m_pOptions;
    bool m_bSample;
    bool m_bAnyParts;
    CZVCheckField* m_pFields[6] = {};
    CSubEditor* m_pDestEditor = nullptr;
};

// The report-start handler: sets the options from "ExportFlags" (without a
// sample or method among the files: parameter parts on, pass-on as
// bAnyParts, log and collected data off), runs the dialog and, when it was
// confirmed with a sample or method among the files, stores the options.
// True when the user cancelled (the run is abandoned).
bool ShowExportOptions(CWnd* pParent, CReportDest* pDest, CExportOpts* pOptions, bool bSampleOrMethod, bool bSample,
                       bool bAnyParts, UINT nFormId = IDD_EXPORT_OPTIONS);
