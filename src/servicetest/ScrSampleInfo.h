#pragma once
// CScrSampleInfo: the information part of a service-test file. It is the
// sample-information record of sample files with service-test defaults
// (prompt 1 is the test, prompt 2 the operator, prompt 3 omitted) and an
// option flag and number of its own, which the run's file lists and the
// diagnostic schedule show for each test file.
//
// Record (version 18, after the version byte):
//   the base record (CSampleInformationBase)
//   u8 sub-version, written as 1, ignored when read   } versions 16
//   u16 option flag (0 or 1)                          } and above
//   u16 option number (1 to 5000)                     }
// A record of a version below 16 ends after the base record; the flag then
// reads 0 and the number 60. GetSize is the base size plus 5.
//
// The base's numeric fields that the service-test defaults do not name keep
// the base's own defaults.
#include <istream>
#include <ostream>

#include "platform/Types.h"
#include "sample/SampleInformationBase.h"

class CContainer;
class CReportDataItemBase;
class CReportModel;
class CReportTypeData;
class CSampleLog;
class CScrTestFileParts;
class CSubEditor;
class CZVBaseView;

class CScrSampleInfo : public CSampleInformationBase {
public:
    static constexpr WORD kDataId = 1051;
    static constexpr BYTE kVersion = 18;
    static constexpr BYTE kSubVersion = 1;
    static constexpr BYTE kFirstVersionWithOption = 16;
    static constexpr WORD kDefaultOptionNumber = 60;
    static constexpr WORD kMinOptionNumber = 1;
    static constexpr WORD kMaxOptionNumber = 5000;
    // Caption of the settings table; the run lists' text of a set flag.
    static constexpr UINT IDS_SETTINGS_CAPTION = 4161;
    static constexpr UINT IDS_OPTION_SET = 4508;

    // A part of the test file: built with its defaults, then attached to
    // the file (which reads the stored record when there is one).
    CScrSampleInfo(int nInstrumentKind, CCoordSubset* pTestFile);
    // A free-standing part with its defaults and no file.
    CScrSampleInfo(int nInstrumentKind, CFileManager* pManager);
    ~CScrSampleInfo() override;

    WORD GetCode() const override { return kDataId; }
    BYTE GetCurrentVersion() const override { return kVersion; }
    void SetDefaults() override;
    DWORD GetSize() const override;
    // The base record first; true only when it was read and the stream is
    // intact.
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    int GetInstrumentKind() const { return m_nInstrumentKind; }
    // The test file's log (not owned).
    void SetSampleLog(CSampleLog* pLog) { m_pSampleLog = pLog; }
    CSampleLog* GetSampleLog() const { return m_pSampleLog; }
    bool IsOptionSet() const { return m_bOptionFlag != 0; }
    WORD GetOptionNumber() const { return m_nOptionNumber; }
    static bool IsValidOptionNumber(long nNumber)
    {
        return nNumber >= kMinOptionNumber && nNumber <= kMaxOptionNumber;
    }

    // A label/value table captioned by string 4161 after `pPrevious`:
    // prompt 1 and, unless it is omitted, prompt 2. Returns the table.
    CReportDataItemBase* AddSettingsTable(CReportTypeData& page, CReportModel& model,
                                          CReportDataItemBase* pPrevious) const;

    // ---- editors ------------------------------------------------------------------------
    // The information editor (form 1051) of the test file in the frame, the
    // test file answering its load and save buttons; 0 when the form does
    // not exist or no editor library registered itself.
    WORD EditInFile(CContainer* pContainer, CCoordSubset* pTestFile, CScrTestFileParts* pParts);
    // The novice view's fields of the test and the operator and the short
    // code; null without a registered editor library.
    CSubEditor* CreateNoviceSubEditor(CZVBaseView* pView);
    // The editors live in a library above this one, which gives the class's
    // row of the editor registry (core/EditorRegistry.h) at start-up.
    struct SEditorHooks {
        WORD (*pEditInFile)(CScrSampleInfo& info, CContainer* pContainer, CCoordSubset* pTestFile,
                            CScrTestFileParts* pParts) = nullptr;
        CSubEditor* (*pCreateNovice)(CScrSampleInfo& info, CZVBaseView* pView) = nullptr;
    };

    WORD m_bOptionFlag = 0;
    WORD m_nOptionNumber = kDefaultOptionNumber;

private:
    int m_nInstrumentKind;
    CSampleLog* m_pSampleLog = nullptr;
};
