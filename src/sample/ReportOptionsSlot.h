#pragma once
// The report-options part of a sample (record 304) as the sample holds it
// until the report framework's own part class is wired in here.
//
// CreateReportOptionsPart is the one place where the sample makes that
// part: it returns a CKeptRecordPart, which reads the record as it stands
// and writes it back byte for byte (the version byte included), so that no
// option a user set is lost through a sample that does not know them yet.
// A sample file without the record gets none written.
//
// A report-options part that also answers ICollectedReportOptions (see
// collecteddata/CollectedDataLinks.h) receives the old per-report point
// selections of version-1 point tables.
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "platform/Types.h"
#include "storage/CoordSubset.h"

// A nested part that keeps its record's bytes.
class CKeptRecordPart : public CCoordSubset {
public:
    // Builds, then attaches to the owner's file (reading the record).
    CKeptRecordPart(CCoordSubset* pOwner, WORD code);
    ~CKeptRecordPart() override;

    WORD GetCode() const override { return m_wCode; }
    // A missing record is no failure: the part then holds none.
    WORD ReadParts(CSubsetFile* pFile) override;
    // The record when one was read; nothing (and success) otherwise.
    WORD WriteParts(CSubsetFile* pFile) override;

    void SetDefaults() override;
    DWORD GetSize() const override { return DWORD(1 + m_Bytes.size()); }
    // Every byte after the version byte.
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    // The version read is the version written.
    BYTE GetCurrentVersion() const override { return m_byVersion; }
    bool AcceptNewerVersion(BYTE) override { return true; }

    bool HoldsRecord() const { return m_bHeld; }
    const std::string& GetBytes() const { return m_Bytes; }

private:
    WORD m_wCode;
    BYTE m_byVersion = 1;
    bool m_bHeld = false;
    std::string m_Bytes;
};

// The sample's report-options part (data id 304), nested in the sample.
std::unique_ptr<CCoordSubset> CreateReportOptionsPart(CCoordSubset& sample);
