#pragma once
// CServiceTestSamplesData: the file list of a service-test window's run. One
// entry (single-entry mode on entry 0: every operation on another index does
// nothing), not-ready mask 1, accepted-status mask 8, and the wizard's record
// code as data code. Its entry holds a service-test file (CScrSample) of the
// unit's instrument kind, whose own data code (1050 analyzer, 1620 degas
// unit) makes the object.
//
// The stop mark ends a scheduled sequence: the run header's abort prompt
// sets it when the operator stops the whole sequence; the run state's abort
// and the defaults clear it.
//
// LoadEntry: nothing for an entry that holds an object or an empty file;
// 3615 (name and extension) when the file must exist and does not; 3605
// (base name, as a message) when no valid service test could be opened. The
// entry then stays empty and its file is cleared. A file an editor frame
// shows is shared with that frame, as every run list does.
//
// New (the field group's button) makes a service-test file of the unit's
// kind, the kind LoadEntry opens.
//
// BrowseForEntries: the chooser (preset 3, caption 4420, the kind's file
// mask, the script folder, accepted-status mask 8); a chosen file is set into
// the entry with the status check and loaded again; a name that does not
// exist yet becomes an empty service-test file at once. Window message 1425
// goes to the main window after every change.
//
// User-interface thread only.
#include <memory>

#include "servicetest/AnalysisSamplesData.h"

class CScrSample;

class CServiceTestSamplesData : public CAnalysisSamplesData {
public:
    enum : UINT {
        IDS_FILE_MISSING = 3615,
        IDS_BROWSE_TEST = 4420,
        WM_RUN_FILES_CHANGED = 1425,
    };
    static constexpr DWORD kNotReadyMask = 1;
    static constexpr DWORD kAcceptedMask = 8;

    // nKind: 0 analyzer, 1 degas unit.
    CServiceTestSamplesData(WORD nDataCode, int nKind);
    CServiceTestSamplesData(const CServiceTestSamplesData& other) = default;
    CServiceTestSamplesData& operator=(const CServiceTestSamplesData&) = delete;
    ~CServiceTestSamplesData() override;

    // Clears the stop mark, then the list's defaults.
    void SetDefaults() override;
    void SetStopMark(bool bStop) override { m_bStopMark = bStop; }
    void LoadEntry(int i, const CFileSpec& file, LONG nAccess, bool bMustExist) override;
    bool BrowseForEntries(int a, bool bSeveral) override;
    // A service-test file of the unit's kind (1050 analyzer, 1620 degas
    // unit), not a file of the list's own record code, which no file object
    // answers.
    WORD GetEntryFileCode() const override;

    bool IsStopMarked() const { return m_bStopMark; }
    int GetInstrumentKind() const { return m_nKind; }
    // The entry's object as a service test; none when it holds another kind
    // of object or nothing.
    std::shared_ptr<CScrSample> GetTestSample(int i = 0) const;

private:
    int m_nKind;
    bool m_bStopMark = false;
};
