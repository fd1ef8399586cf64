#pragma once
// The process-control values of one sample (record code 578 of the sample
// file): the variables that had a value at the last recomputation, their
// values and the end time of the sample's analysis.
//
// Record (version 1 after the version byte; little-endian):
//   date          18 bytes, the nine i16 fields of a broken-down time
//   variables     the variable table's stored form (own version byte 1,
//                 u16 count, per slot an i16 empty flag and 18 bytes)
//   values        u8 version 1, u16 count, f64 default value (0), then
//                 count f64 values; value i belongs to variable i
//
// The sample file marks itself "Dirty" in attribute 7 whenever it writes
// its parts; after storing freshly computed values this part writes
// "Clean" there. A part without variables is dirty as well.
#include <memory>
#include <vector>

#include "core/DateTime.h"
#include "spc/SPCVariable.h"
#include "storage/CoordSubset.h"

class CBaseSPCVarList;

inline constexpr short kSPCDirtyAttribute = 7;

// The dirty test on the sample's attribute-7 text and the number of stored
// variables.
bool IsSPCDataDirty(const CStr& attribute7, WORD variableCount, bool force);

class CBaseSPCData : public CCoordSubset {
public:
    enum : WORD { kDataId = 578 };

    // The part on a sample file, opened to be written in place without an
    // exclusive claim, and read from it.
    CBaseSPCData(CFileManager* pManager, const CFileSpec& sampleSpec);
    // A part bound to no file (records in memory).
    explicit CBaseSPCData(CFileManager* pManager);
    ~CBaseSPCData() override;

    WORD GetCode() const override { return kDataId; }
    WORD GetDataID() const { return kDataId; }
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // Seconds since 1970 of the date; 0 when there is none.
    __time64_t GetDate() const;
    void SetDate(__time64_t time);
    const CDateTime& GetDateTime() const { return m_Date; }

    // The value of the first variable equal to `variable`.
    bool Lookup(const CBaseSPCVariable& variable, double& value) const;
    void Clear();
    void AddItem(const CBaseSPCVariable& variable, double value);
    WORD GetCount() const { return m_Variables.GetCount(); }
    const CSPCVarTable& GetVariables() const { return m_Variables; }
    const std::vector<double>& GetValues() const { return m_Values; }

    // True when forced, when the sample's attribute 7 is not "Clean" or
    // when no variable is stored.
    bool IsDirty(bool force) const;
    // The part is saved in place, then attribute 7 becomes "Clean" in the
    // file's attributes.
    WORD MarkClean();
    // In place into the own sample file for an empty specification, else
    // the part's ordinary save.
    WORD SaveToFile(const CFileSpec& fileSpec) override;

private:
    CDateTime m_Date;
    CRirOveSPCVarTable m_Variables;
    std::vector<double> m_Values;
    double m_dDefaultValue = 0.0;
};

// The application's values object: it recomputes itself from the sample's
// report results (SPCRecalculate.h).
class CRirOveSPCData : public CBaseSPCData {
public:
    using CBaseSPCData::CBaseSPCData;
    ~CRirOveSPCData() override;

    // When dirty or forced: the date, then the values of the listed
    // variables the sample can give, in list order; with `store` the part is
    // written in place and the sample marked clean. True when the values
    // were computed again.
    bool Recalculate(const CBaseSPCVarList& list, WORD force, WORD store);
};

// Makes the process-control values object of a sample file. The first
// maker constructed becomes the program's maker.
class CMakeSPCData {
public:
    CMakeSPCData();
    virtual ~CMakeSPCData();
    CMakeSPCData(const CMakeSPCData&) = delete;
    CMakeSPCData& operator=(const CMakeSPCData&) = delete;

    // The result code (kind in bits 0 to 3, code in bits 4 to 15). The base
    // makes nothing: kind 0, code 2.
    virtual WORD Make(CFileManager* pManager, const CFileSpec& sampleSpec, std::unique_ptr<CBaseSPCData>& out) const;

    // The registered maker, or null.
    static const CMakeSPCData* GetRegistered();
    // Forgets the registration (between tests).
    static void ResetRegistration();
};

// A result code from its kind and code; success for kinds 4 and 5.
inline constexpr WORD MakeSPCResultCode(WORD kind, WORD code) { return static_cast<WORD>((code << 4) | (kind & 0xF)); }
inline constexpr bool IsSPCResultSuccess(WORD result) { return (result & 0xF) == 4 || (result & 0xF) == 5; }

class CRirOveMakeSPCData : public CMakeSPCData {
public:
    // Kind 5, code 0 with a CRirOveSPCData when the part could be opened;
    // kind 2, code 1 and no object otherwise.
    WORD Make(CFileManager* pManager, const CFileSpec& sampleSpec, std::unique_ptr<CBaseSPCData>& out) const override;
};
