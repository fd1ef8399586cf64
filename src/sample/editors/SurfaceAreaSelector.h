#pragma once
// SurfaceAreaSelector: the dialog (template 11154) that makes a thickness
// curve ("*.THK") from a sample. It opens its own copy of the sample (open
// mode 3), calculates the sample's BET and Langmuir surface areas through
// the report types of the sample's report list, offers those that came out
// positive beside a value the user enters, and on OK writes the curve for
// the chosen area into the target file (ThicknessCurveText.h).
//
// Choice on opening: BET when the BET area is available, else Langmuir
// when that one is, else the user's value. A choice whose area is missing
// cannot be made (its radio button is disabled and its value shows "--").
//
// OK writes the file through a temporary file renamed over the target and
// closes the dialog. It posts message 9301 with the sample's path and keeps
// the dialog open when the sample holds no measured or entered data (status
// without the bits 1, 2 and 4), has no collected points, or has no positive
// sample mass, or when the chosen area is not positive; a file that cannot
// be written posts message 7008 with its path, keeps the previous file and
// keeps the dialog open. Without a sample the dialog has no fields and OK
// writes nothing.
//
// User-interface thread only.
#include <memory>

#include "core/FileSpec.h"
#include "platform/Types.h"
#include "reports/model/SurfaceArea.h"
#include "ui/MessageFormDlg.h"

class CCoordSubset;
class CFileManager;
class CGasAdsSample;
class CZVRadioField;
struct zEvent;

class SurfaceAreaSelector : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 11154;
    // The message when no thickness curve can be made (%1% the sample's
    // path).
    static constexpr UINT IDS_NO_THICKNESS_CURVE = 9301;
    // The target cannot be written (%1% its path); the previous file stays.
    static constexpr UINT IDS_CANNOT_WRITE = 7008;
    static constexpr WORD kSampleDataId = 300;
    static constexpr LONG kSampleOpenMode = 3;

    enum EAreaType : LONG { AREA_BET = 0, AREA_LANGMUIR = 1, AREA_USER = 2 };
    enum : UINT {
        IDC_BET = 100,             // radio buttons 100 to 102
        IDC_LANGMUIR = 101,
        IDC_USER = 102,
        IDC_BET_VALUE = 103,       // static texts of the two areas
        IDC_LANGMUIR_VALUE = 104,
        IDC_USER_VALUE = 105,      // the user's area
        IDC_BET_LABEL = 106,       // the texts of rows 103, 104 and 105
        IDC_LANGMUIR_LABEL = 107,
        IDC_USER_LABEL = 108,
        IDC_USER_UNIT = 109,       // the unit of the user's area
    };

    // On the sample that the active file window of the main window shows;
    // none when that window shows no sample.
    SurfaceAreaSelector(CWnd* pParent, const CFileSpec& target);
    // On the sample file, opened through the file manager.
    SurfaceAreaSelector(CWnd* pParent, const CFileSpec& target, CFileManager* pManager, const CFileSpec& sampleFile);
    ~SurfaceAreaSelector() override;

    BOOL OnInitDialog() override;
    // Shows the two areas and applies the opening choice and the enabling
    // rule.
    bool AttachFields() override;
    // The OK handler: writes the file, or posts a message and refuses.
    bool QueryOK() override;

    bool HasSample() const { return m_pSample != nullptr; }
    const DSurfaceArea& GetBETArea() const { return m_areaBET; }
    const DSurfaceArea& GetLangmuirArea() const { return m_areaLangmuir; }
    DSurfaceArea& GetUserArea() { return m_areaUser; }
    bool HasBET() const { return m_bHasBET != 0; }
    bool HasLangmuir() const { return m_bHasLangmuir != 0; }
    EAreaType GetAreaType() const { return m_eAreaType; }
    // The area of the current choice.
    double GetChosenArea() const;
    const CFileSpec& GetTarget() const { return m_target; }
    // Whether OK wrote the file.
    bool HasWritten() const { return m_bWritten; }
    CZVRadioField* GetAreaTypeField() const { return m_pAreaType; }

private:
    void OpenSample(CFileManager* pManager, const CFileSpec& sampleFile);
    void CalculateAreas();
    void ApplyEnablingRule();
    int OnAreaTypeChanged(zEvent* pEvt);
    CStr AreaText(const DSurfaceArea& area, bool bAvailable) const;

    DSurfaceArea m_areaBET;
    DSurfaceArea m_areaLangmuir;
    DSurfaceArea m_areaUser;
    BYTE m_bHasBET = 0;
    BYTE m_bHasLangmuir = 0;
    EAreaType m_eAreaType = AREA_BET;
    std::unique_ptr<CGasAdsSample> m_pSample;
    CFileSpec m_target;
    CZVRadioField* m_pAreaType = nullptr;   // owned by the view
    bool m_bWritten = false;
};

// Writes the thickness curve of the sample for the area into the target
// (the rules of OK above): true when the file was written; false after a
// message was posted.
bool WriteSampleThicknessCurve(CGasAdsSample& sample, double dArea, const CFileSpec& target);

// The sample file that the active file window of the main window shows,
// with the file manager that holds it; false when that window shows no
// sample (or there is none).
bool FindActiveSampleFile(CFileSpec& sampleFile, CFileManager*& pManager);
// The data object of the outermost file window holding the main window's
// active child window; null without one.
CCoordSubset* ActiveFileObject();

// Runs the selector modally over the parent on the active sample, or on the
// given sample file: true when it wrote the target file.
bool RunSurfaceAreaSelector(CWnd* pParent, const CFileSpec& target);
bool RunSurfaceAreaSelector(CWnd* pParent, const CFileSpec& target, CFileManager* pManager,
                            const CFileSpec& sampleFile);
