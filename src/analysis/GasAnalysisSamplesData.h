#pragma once
// CGasAnalysisSamplesData: the three-port sample list of an analysis
// wizard, the gas-analysis form of the run's file list. Entries hold sample
// files ("*.SMP", data id 300); a sample whose status has a bit of the
// ready mask (1) leaves the list not ready, and only samples whose status
// has a bit of the reuse mask (8 new, 64 measured before) may be run again
// without asking.
//
// Stored record (after the version byte 1): the base list's record (inner
// version 1, the selection word, one CFileSpec record per entry), then the
// gas-list marker byte 1. Another marker fails the read, and the owner's
// record then takes its defaults.
#include <istream>
#include <memory>
#include <ostream>

#include "servicetest/AnalysisSamplesData.h"

class CGasAdsSample;

class CGasAnalysisSamplesData : public CAnalysisSamplesData {
public:
    static constexpr WORD kDataId = 300;
    static constexpr int kEntries = 3;
    static constexpr DWORD kReadyMask = 1;
    static constexpr DWORD kReuseMask = 72;
    static constexpr BYTE kGasListMarker = 1;

    explicit CGasAnalysisSamplesData(int nEntryCount = kEntries, DWORD nReadyMask = kReadyMask,
                                     DWORD nReuseMask = kReuseMask);
    CGasAnalysisSamplesData(const CGasAnalysisSamplesData& other);
    ~CGasAnalysisSamplesData() override;

    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // The entry's sample when it is a gas-adsorption sample; none otherwise.
    std::shared_ptr<CGasAdsSample> GetGasSampleEntry(int i) const;
    // Entries that hold a sample.
    int GetSampleCount() const { return CountLoadedEntries(); }
    WORD GetSelectionWord() const { return IsReady() ? 1 : 0; }
    DWORD GetReuseMask() const { return GetAcceptedStatusMask(); }
};
