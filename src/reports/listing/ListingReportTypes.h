#pragma once
// Three report types that list what a sample file already holds and compute
// nothing: the options report (code 101) prints how the sample was
// measured, the sample-log report (112) prints its log, the validation
// report (122) prints the settings tables of the report types a regulated
// lab marked for review. Each page is the sample's own printout.
//
// Records (after the version byte and the settings block of
// CReportTypeBase, little-endian):
//   options      version 2: u16 output word (nonzero: the page is printed)
//                versions 0 and 1: an obsolete report-options block sits
//                before the word (SkipOldTrailingBlock); a cut block reads
//                no word and the read fails
//   sample log   version 1: u16 output word (1: the page is printed)
//   validation   version 2: 25 x u16 flags, flag i for the type of code
//                100 + i; versions 0 and 1: 10 flags (codes 100 to 109),
//                every later flag off
#include <array>
#include <memory>

#include "platform/Types.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportType.h"
#include "reports/mesopore/BexaEditReportType.h"

class CReportListBase;

// The settings and pass the three types share: one output word or the
// validation flags, a pass that asks for a data set.
class CListingReportType : public CReportType {
public:
    CListingReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CListingReportType(const CListingReportType& other, CCoordSubset* pOwner);

    // 1 with at least one data set; else message 1001 and 0.
    WORD DoPlotReport(GADList& dataSets, int nCount) override;
    // Settings, the sample's log and the validation settings: no quantity.
    bool ReportsPerGram() const override { return false; }
    // The sample of the first data set's sample (null without one).
    static class CSampleBase* FirstSample(GADList& dataSets);
};

class COptionsReportType : public CListingReportType {
public:
    static constexpr WORD kDataId = 305;
    static constexpr BYTE kVersion = 2;

    COptionsReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    COptionsReportType(const COptionsReportType& other, CCoordSubset* pOwner);

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    WORD GetCode() const override { return kDataId; }
    CStr GetKey() const override { return CStr(u"OptionsReportType"); }
    CStr GetTitle() const override { return CStr(u"Options Report"); }
    int GetSubReportCount() const override { return m_wOutput != 0 ? 1 : 0; }
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                     CReportDataItemBase* pAfter) override;

    WORD m_wOutput = 1;
};

class CSmpLogReportType : public CListingReportType {
public:
    static constexpr WORD kDataId = 323;
    static constexpr BYTE kVersion = 1;

    CSmpLogReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CSmpLogReportType(const CSmpLogReportType& other, CCoordSubset* pOwner);

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    WORD GetCode() const override { return kDataId; }
    CStr GetKey() const override { return CStr(u"SmpLogReportType"); }
    CStr GetTitle() const override { return CStr(u"Sample Log Report"); }
    int GetSubReportCount() const override { return m_wOutput == 1 ? 1 : 0; }
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                     CReportDataItemBase* pAfter) override;

    WORD m_wOutput = 1;
};

class CValidationReportType : public CListingReportType {
public:
    static constexpr WORD kDataId = 330;
    static constexpr BYTE kVersion = 2;
    static constexpr int kFlagCount = 25;
    static constexpr int kOldFlagCount = 10;
    static constexpr UINT kFormId = 11916;
    // The codes the settings summary lists, in its order.
    static constexpr std::array<WORD, 16> kSummaryCodes{102, 103, 104, 113, 114, 105, 117, 106,
                                                        107, 120, 121, 108, 118, 119, 109, 110};

    CValidationReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                          const SReportKindInfo& kind);
    CValidationReportType(const CValidationReportType& other, CCoordSubset* pOwner);

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    WORD GetCode() const override { return kDataId; }
    UINT GetEditorFormID() const override { return kFormId; }
    CStr GetKey() const override { return CStr(u"CValidationReportType"); }
    CStr GetTitle() const override { return CStr(u"Validation Report"); }
    int GetSubReportCount() const override { return 1; }
    bool HasOptions() const override { return true; }
    WORD GetValidationSwitch(WORD nCode) const override;
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                     CReportDataItemBase* pAfter) override;
    // The validation summary over the report list of the sample file that
    // holds these settings (opened for reading as a temporary sample).
    CReportDataItemBase* PrintOptions(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                      bool bShow) override;
    // The summary over a given report list: a label/value table titled
    // "Validation Report" (75 to 775) with, for each code of kSummaryCodes
    // the list holds, "<its title>:" and yes (3700) or no (3701).
    CReportDataItemBase* BuildSummary(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                      bool bShow, const CReportListBase& list) const;

    // The flag of code 100 + i (i from 0 to 24); null for another index.
    WORD* GetFlag(WORD nCode);

    std::array<WORD, kFlagCount> m_aFlags{};
};

// The concrete types: cloning and editing.
class COptionsReport : public COptionsReportType, public CBexaEditReportType {
public:
    COptionsReport(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    COptionsReport(const COptionsReport& other, CCoordSubset* pOwner);
    CEditReportType* GetEditReportType() override { return this; }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    bool Edit(void* /*pParentWindow*/) override { return false; }
    bool HasEditableOptions() const override { return false; }
};

class CSmpLogReport : public CSmpLogReportType, public CBexaEditReportType {
public:
    CSmpLogReport(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CSmpLogReport(const CSmpLogReport& other, CCoordSubset* pOwner);
    CEditReportType* GetEditReportType() override { return this; }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    bool Edit(void* /*pParentWindow*/) override { return false; }
    bool HasEditableOptions() const override { return false; }
};

class CValidationReport : public CValidationReportType, public CBexaEditReportType {
public:
    CValidationReport(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CValidationReport(const CValidationReport& other, CCoordSubset* pOwner);
    CEditReportType* GetEditReportType() override { return this; }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    // Opens the editor that the editors' library registers; false without one.
    bool Edit(void* pParentWindow) override;
};

// The listing report kinds' rows of the report-type registry (isotherm,
// options, sample log, validation, summary, manual isotherm), with the
// lookup of the isotherm's molecular weight for the samples. The
// application registers them once at start-up, before the registry's list
// is read. True when every row has its creator.
bool RegisterListingReportTypes();
