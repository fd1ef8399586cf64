#pragma once
// The quasi-equilibrium points of the collected free space: for each Po tag
// the amount dosed and the pressure reached.
//
// CQuasiCorvalePoint record (no version byte; little-endian, 18 bytes):
//   amount (double), pressure (double, mmHg), u16 tag.
// CQuasiCorvaleTable record (version 1, after the version byte):
//   u16 row count, u16 reserved (0), the default point, the rows.
#include <istream>
#include <ostream>

#include "core/DataContainer.h"
#include "core/DynamicTable.h"
#include "platform/Types.h"

class CReportModel;
class CReportTypeData;
class CReportDataItemBase;

class CQuasiCorvalePoint : public CBaseDataContainer {
public:
    CQuasiCorvalePoint() = default;
    CQuasiCorvalePoint(double dAmount, double dPressure, WORD nTag)
        : m_dAmount(dAmount), m_dPressure(dPressure), m_nTag(nTag)
    {
    }
    CQuasiCorvalePoint(const CQuasiCorvalePoint&) = default;
    CQuasiCorvalePoint& operator=(const CQuasiCorvalePoint&) = default;
    ~CQuasiCorvalePoint() override;

    // Amount 0, pressure 760, tag 0.
    void SetDefaults() override;
    DWORD GetSize() const override { return 18; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    double m_dAmount = 0.0;
    double m_dPressure = 760.0;   // mmHg
    WORD m_nTag = 0;
};

class CQuasiCorvaleTable : public TDynamicTableDC<CQuasiCorvalePoint, 0, true> {
public:
    CQuasiCorvaleTable() = default;
    CQuasiCorvaleTable(const CQuasiCorvaleTable&) = default;
    CQuasiCorvaleTable& operator=(const CQuasiCorvaleTable&) = default;
    ~CQuasiCorvaleTable() override;

    // Every row to its defaults; the rows stay.
    void SetDefaults() override;

    // The point a tag belongs to: the first point, short of the last, whose
    // tag is at or above the given one; else the last point. Null when the
    // table is empty.
    const CQuasiCorvalePoint* FindByTag(WORD nTag) const;
    // The amount and the pressure of that point; 0 for an empty table.
    double GetQuasiAmount(WORD nTag, double dPressure) const;
    double GetQuasiPressure(WORD nTag, double dPressure) const;

    // The table of points after pAfter; nothing (pAfter) for an empty table.
    CReportDataItemBase* AddReportTable(CReportModel& report, CReportTypeData& page, CReportDataItemBase* pAfter,
                                        bool bShowLabels) const;
};
