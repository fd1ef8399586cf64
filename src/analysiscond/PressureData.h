#pragma once
// CPressureData: one row of a pressure table. The same row type holds the
// target pressures of an analysis, the collected points of a sample and the
// point lists of report parameters; which values mean something depends on
// the table that holds the row.
//
// Values: 0 absolute pressure (mmHg), 1 relative pressure or target
// (absolute targets are stored as mmHg / 1000), 2 amount recorded; these
// three are stored. 3 quantity adsorbed, 4 to 8 per-gas amounts of a
// mixture and 9 the mixture residual are computed and never stored.
//
// Per report type a row records whether the point is left out of that
// report's calculations: as a 32-bit mask (bit n = report type n of the
// owning table's assignment list) while the program runs, and as a list of
// report codes in storage, so that a table read with another list still
// leaves out the same report types.
//
// Row record (little-endian), the current form:
//   E0, a quiet NaN double, u16 version 4, values 0..2 (double each),
//   u16 Po tag, u16 code count n, n u16 codes, u8 deselected flag,
//   pressure increment, dose increment (double each), u16 interval.
// Older forms are read as well (see ReadData).
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "analysiscond/AnalysisCondValues.h"
#include "core/DataContainer.h"
#include "platform/Types.h"

class IReportList;

// The part of a row that a report sees while it walks the points: which
// value is the x coordinate and whether the point is left out of the
// report being computed. The owning table sets both members for all rows.
class AssignmentData {
public:
    AssignmentData() = default;
    AssignmentData(const AssignmentData&) = default;
    AssignmentData& operator=(const AssignmentData&) = default;
    virtual ~AssignmentData();

    // Both answer the x coordinate of the point (value m_nAxis); for an axis
    // other than 0 and 1 a shared placeholder double.
    virtual double& GetX() = 0;
    virtual double& GetPointX() = 0;
    // Whether the point is left out of report type m_nReportIndex.
    virtual bool IsAssignedToCurrent() const = 0;

    BYTE m_nReportIndex = 0;
    BYTE m_nAxis = 1;
};

class CPressureData : public CBaseDataContainer, public AssignmentData {
public:
    static constexpr int kValueCount = 10;
    static constexpr int kMaxCodes = 31;
    static constexpr BYTE kMarker = 0xE0;
    static constexpr WORD kRowVersion = 4;

    CPressureData();
    // value 0 = absolute, value 1 = relative, value 3 = quantity, value 2 =
    // amount, the tag; values 4 to 8 from perGas (its first five elements).
    CPressureData(double dAbsolute, double dRelative, double dQuantity, double dAmount,
                  WORD nTag, const std::vector<double>* pPerGas = nullptr);
    // Copies everything but the report index and the axis.
    CPressureData(const CPressureData& other);
    CPressureData& operator=(const CPressureData& other);
    ~CPressureData() override;

    // ---- data container ---------------------------------------------------
    // Values 0 to 3, tag, codes, deselected flag, mask and both increments
    // become 0, the interval its default (5); values 4 to 9 stay.
    void SetDefaults() override;
    DWORD GetSize() const override;   // 58 + 2 * code count
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    // ReadData, then one byte into the deselected flag (the old table form).
    virtual WORD ReadDataWithFlag(std::istream& is);

    // ---- AssignmentData ----------------------------------------------------
    double& GetX() override;
    double& GetPointX() override;
    bool IsAssignedToCurrent() const override;

    // ---- values ----------------------------------------------------------------
    double& GetValue(int i) { return m_dValues[ClampIndex(i)]; }
    double GetValue(int i) const { return m_dValues[ClampIndex(i)]; }
    WORD& GetPoTag() { return m_nPoTag; }
    WORD GetPoTag() const { return m_nPoTag; }
    DPressureRel& GetPressureIncrement() { return m_PressureIncrement; }
    const DPressureRel& GetPressureIncrement() const { return m_PressureIncrement; }
    DDoseIncrement& GetDoseIncrement() { return m_DoseIncrement; }
    const DDoseIncrement& GetDoseIncrement() const { return m_DoseIncrement; }
    UIEquilibrationInterval& GetEquilInterval() { return m_EquilInterval; }
    const UIEquilibrationInterval& GetEquilInterval() const { return m_EquilInterval; }
    bool IsDeselected() const { return m_bDeselected != 0; }
    void SetDeselected(bool bDeselected) { m_bDeselected = bDeselected ? 1 : 0; }

    // ---- report assignment -----------------------------------------------------
    // Bit n of the mask; false for n of 31 and above. Inline: a report's
    // point selection asks it of every row.
    bool IsAssigned(int n) const { return n >= 0 && n < kMaxCodes && (m_nAssignMask & (DWORD(1) << n)) != 0; }
    // Sets or clears bit n; nothing for n of 31 and above.
    void SetAssigned(int n, bool bOn);
    // All 32 bits set or cleared.
    void SetAllAssigned(bool bOn);
    // Adds the code (unless present or the list is full) or removes it.
    void UpdateCode(WORD nCode, bool bOn);
    // Rebuilds the mask from the codes: each code the list holds sets the
    // bit of its index; codes the list lacks set nothing and stay.
    void MaskFromCodes(const IReportList* pList);
    // Rebuilds the codes from the mask for every report type of the list;
    // codes of report types the list lacks are kept.
    void CodesFromMask(const IReportList* pList);
    // The stored size the row will have once its codes follow the mask of
    // the list (what CodesFromMask and GetSize would give).
    DWORD GetSizeForList(const IReportList* pList) const;

    WORD GetCodeCount() const { return m_nCodeCount; }
    WORD GetCode(int i) const { return i >= 0 && i < m_nCodeCount ? m_AssignedCodes[i] : 0; }
    DWORD GetAssignMask() const { return m_nAssignMask; }

private:
    static int ClampIndex(int i) { return i < 0 ? 0 : (i >= kValueCount ? kValueCount - 1 : i); }
    void CopyFrom(const CPressureData& other);
    // The field runs shared by the forms (each answers whether it was read).
    bool ReadValues(std::istream& is);
    bool ReadCodes(std::istream& is, WORD nCount);
    WORD ReadOldestForm(std::istream& is);

    // The mask and the values stand together at the row's start: a report's
    // point selection reads both from each row, and rows are walked by the
    // ten thousand, so that they share a cache line.
    WORD m_nPoTag = 0;
    DWORD m_nAssignMask = 0;
    double m_dValues[kValueCount] = {};
    BYTE m_bDeselected = 0;
    WORD m_nCodeCount = 0;
    WORD m_AssignedCodes[kMaxCodes] = {};
    DPressureRel m_PressureIncrement{0.0};
    DDoseIncrement m_DoseIncrement{0.0};
    UIEquilibrationInterval m_EquilInterval;
};
