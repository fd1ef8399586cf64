#pragma once
// The settings of the process-control reports, kept as parts of the
// process-control data file: the control chart (record 577) and the
// regression (record 576).
//
// Common record (version 1 after the version byte; little-endian):
//   destination (its own record), u16 show title, title (CStr record),
//   u16 show logo, logo file (CStr record), u16 print value table,
//   u16 recalculate all, f64 logo height, f64 logo width, the sample list
//   (its own record, version 2).
// Control chart, after the common record: u16 x-axis kind, then three graph
//   records: the variable (18 bytes), the y axis options (their own record),
//   u16 centre kind, u16 limit kind, f64 n sigma, f64 centre value,
//   f64 upper limit, f64 lower limit.
// Regression, after the common record: u16 label-points flag, then four
//   entries of a variable (18 bytes) and its axis options; entry 0 is the
//   independent variable.
//
// A stored variable that the report's variable list no longer holds resets
// its whole control-chart graph, or only the variable of a regression
// entry.
#include <functional>
#include <memory>

#include "reports/model/GraphAxisOptions.h"
#include "spc/SPCSampleList.h"
#include "spc/SPCVarList.h"
#include "storage/CoordSubset.h"
#include "storage/ReportDest.h"

inline constexpr UINT kSPCRegressionTitleId = 4622;
inline constexpr UINT kSPCControlTitleId = 4623;
// The logo a new report shows; a logo that cannot be drawn gives way to the
// program's own.
inline constexpr const char16_t* kSPCDefaultLogo = u"zovlogo.emf";

class CSPCReport : public CCoordSubset {
public:
    // The report as a part of the data file, read from it. `list` is the
    // report's own copy of the variable list.
    CSPCReport(CFileManager* pManager, const CFileSpec& dataFile, std::unique_ptr<CBaseSPCVarList> list);
    ~CSPCReport() override;

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // Empties `table` and appends copies of the report's variables in
    // report order; `kind` becomes the x-axis (sort) kind.
    virtual void FillVarTable(CSPCVarTable& table, WORD& kind) const = 0;
    // The report's own record into `fileSpec` (its own data file for an
    // empty one) beside the file's other records; the report stays bound
    // to its home file.
    WORD SaveToFile(const CFileSpec& fileSpec) override;
    virtual UINT GetReportTitleId() const = 0;
    CStr GetReportTitle() const;

    // The index of the list entry that matches `variable` for a stored
    // report: equal and with the same first parameter; -1 when none.
    int FindListVariable(const CBaseSPCVariable& variable) const;
    // The position of the last list entry equal to `variable`, 0 when none
    // (what the option dialogs select).
    int LastListIndex(const CBaseSPCVariable& variable) const;

    CReportDest& GetDest() { return m_Dest; }
    CReportDest& GetSavedDest() { return m_SavedDest; }
    CSPCSampleList& GetSampleList() { return m_SampleList; }
    const CBaseSPCVarList& GetVarList() const { return *m_pList; }

    WORD m_bShowTitle = 1;
    CStr m_Title;
    WORD m_bShowLogo = 1;
    CStr m_LogoFile;
    WORD m_bPrintTable = 0;
    WORD m_bRecalculateAll = 0;
    double m_dLogoHeight = 0.25;
    double m_dLogoWidth = 2.0;
    WORD m_nWriteBack = 0;   // not stored

protected:
    // Reads the common record; the kind's fields follow.
    WORD ReadCommon(std::istream& is);
    WORD WriteCommon(std::ostream& os);
    DWORD GetCommonSize() const;

private:
    std::unique_ptr<CBaseSPCVarList> m_pList;
    CReportDest m_Dest;
    CReportDest m_SavedDest;
    CSPCSampleList m_SampleList;
};

class CControlGraph : public CBaseDataContainer {
public:
    enum ECenter : WORD { kCenterNone = 0, kCenterMean = 1, kCenterValue = 2 };
    enum ELimit : WORD { kLimitNone = 0, kLimitSigma = 1, kLimitValues = 2 };

    CControlGraph();
    CControlGraph(const CControlGraph& other);
    CControlGraph& operator=(const CControlGraph& other);
    ~CControlGraph() override;

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    void SetVariable(const CBaseSPCVariable& variable) { m_pVariable = variable.Clone(); }
    const CBaseSPCVariable& GetVariable() const { return *m_pVariable; }
    bool HasVariable() const { return m_pVariable->GetId() != 0; }
    CGraphAxisOptions& GetAxisOptions() { return m_Axis; }
    const CGraphAxisOptions& GetAxisOptions() const { return m_Axis; }

    WORD m_nCenter = kCenterNone;
    WORD m_nLimit = kLimitNone;
    double m_dNSigma = 3.0;
    double m_dCenterValue = 0.0;
    double m_dUpperLimit = 0.0;
    double m_dLowerLimit = 0.0;

private:
    std::unique_ptr<CBaseSPCVariable> m_pVariable;
    CGraphAxisOptions m_Axis;
};

class CSPCControl : public CSPCReport {
public:
    enum : WORD { kDataId = 577 };
    static constexpr int kGraphCount = 3;

    CSPCControl(CFileManager* pManager, const CFileSpec& dataFile, std::unique_ptr<CBaseSPCVarList> list);
    ~CSPCControl() override;

    WORD GetCode() const override { return kDataId; }
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    void FillVarTable(CSPCVarTable& table, WORD& kind) const override;
    UINT GetReportTitleId() const override { return kSPCControlTitleId; }

    CControlGraph& GetGraph(int index) { return m_Graphs[index]; }
    WORD m_nXAxisKind = kSPCXSampleNumber;

private:
    CControlGraph m_Graphs[kGraphCount];
};

struct SRegressionVariable {
    SRegressionVariable();
    void SetVariable(const CBaseSPCVariable& variable) { pVariable = variable.Clone(); }
    bool HasVariable() const { return pVariable->GetId() != 0; }
    std::unique_ptr<CBaseSPCVariable> pVariable;
    CGraphAxisOptions axis;
};

class CSPCRegression : public CSPCReport {
public:
    enum : WORD { kDataId = 576 };
    static constexpr int kEntryCount = 4;

    CSPCRegression(CFileManager* pManager, const CFileSpec& dataFile, std::unique_ptr<CBaseSPCVarList> list);
    ~CSPCRegression() override;

    WORD GetCode() const override { return kDataId; }
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    void FillVarTable(CSPCVarTable& table, WORD& kind) const override;
    UINT GetReportTitleId() const override { return kSPCRegressionTitleId; }

    SRegressionVariable& GetEntry(int index) { return m_Entries[index]; }
    WORD m_bLabelPoints = 0;

private:
    SRegressionVariable m_Entries[kEntryCount];
};

// The write-back decision before a report recomputes every chosen sample.
// `ask` shows the question and answers OK, setting its "do not ask again"
// box; the settings are the program's "public" keys.
struct SSPCWriteBackSettings {
    std::function<int(const char* key, int defaultValue)> read;
    std::function<void(const char* key, const char* value)> write;
    std::function<bool(WORD& doNotAsk)> ask;
};
// Without recalculate-all nothing is asked or written and `current` stays;
// otherwise the answer is "WriteSPCRecalc", or the question's answer while
// "AskAboutSPCWrite" is on (both keys written back then).
WORD DecideSPCWriteBack(bool recalculateAll, WORD current, const SSPCWriteBackSettings& settings);

// Height of each of `charts` stacked charts on a page.
inline int SPCChartHeight(int charts) { return charts > 0 ? 650 / charts : 0; }
