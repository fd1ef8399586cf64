#pragma once
// CProblemDiagnosticData: a unit's problem-report settings, the part with
// record code 1617 of its own small container file ("probdiag<serial>.dat"
// in the unit's folder): the user's contact details, five texts that the
// problem report writes into every archive, kept so that they need not be
// typed again.
//
// Record (version 1, after the version byte): the five texts in order, each
// in the binary form of CStr. A failed read leaves five empty texts.
//
// RunDialog shows the problem-report dialog (editors/ProblemDiagnosticDlg.h,
// installed at start-up through SetProblemDiagnosticDialog) on the part; its caller reloads the part before, saves it after OK and reloads it
// after Cancel, so that changed contact details are kept only on OK.
//
// User-interface thread only.
#include <array>
#include <functional>
#include <memory>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "storage/CoordSubset.h"

class CFileManager;
class CInstConfigBase;

// What the problem report needs of its unit; the unit object fills it.
class CProblemReportUnit {
public:
    virtual ~CProblemReportUnit();
    // The unit's configuration: its folder, serial number, event log and
    // calibration copy.
    virtual std::shared_ptr<CInstConfigBase> GetConfig() const = 0;
    // Writes the unit's information file ("info<serial>.dat") anew; false
    // when it could not be written (the unit has told the user).
    virtual bool WriteUnitInfoFile() = 0;
};

class CProblemDiagnosticData;

// The problem-report dialog on a part for a unit, true when it closed with
// OK; the diagnostics editors install it at start-up (none: RunDialog gives
// false).
using FProblemDiagnosticDialog = std::function<bool(CProblemDiagnosticData& data, CProblemReportUnit* pUnit)>;
void SetProblemDiagnosticDialog(FProblemDiagnosticDialog dialog);

class CProblemDiagnosticData : public CCoordSubset {
public:
    static constexpr WORD kCode = 1617;
    static constexpr BYTE kVersion = 1;
    static constexpr int kFieldCount = 5;
    // %1% the file's path.
    static constexpr UINT IDS_CANNOT_OPEN = 3627;

    // Creates the part on the file through the manager (the program's when
    // none is given) with five empty texts and attaches it, which reads the
    // stored texts. A file that cannot be attached posts 3627 with its path.
    explicit CProblemDiagnosticData(const CFileSpec& file, CFileManager* pManager = nullptr);
    ~CProblemDiagnosticData() override;

    WORD GetCode() const override { return kCode; }
    BYTE GetCurrentVersion() const override { return kVersion; }
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // Runs the problem-report dialog (2511) on this part for the unit; true
    // when it closed with OK.
    bool RunDialog(CProblemReportUnit* pUnit);

    // Reads the texts again from the file (empty texts when it holds none);
    // true when the part has its file.
    bool Load();
    // Writes the texts into the file; false when they could not be written.
    bool Save();

    // User information field 1 to 5 (index 0 to 4; any other index gives
    // field 1).
    CStr& GetInfo(int nIndex);
    const CStr& GetInfo(int nIndex) const;

    std::array<CStr, kFieldCount> m_strInfo;
};
