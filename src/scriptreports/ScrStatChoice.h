#pragma once
// The channel choices of the statistics items and of the summary variables
// that compute the same statistics, the display units of a script channel,
// and the way script reports read a run's record tables.
//
// Stored records (after the version byte 1; little-endian):
//   CScr1DComboBoxData: i16 channel id, i16 window minutes, i16 display-unit
//     index (7 bytes with the version byte).
//   CScr2DComboBoxData: i16 x kind, i16 x channel id, i16 y channel id, u16
//     x-range filter, f64 x-range low, f64 x-range high, i16 x display-unit
//     index, i16 y display-unit index (29 bytes with the version byte).
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>

#include "core/DataContainer.h"
#include "platform/Types.h"
#include "scriptreports/ScrRecordWindow.h"

class CScrCollTableData;

class CScr1DComboBoxData : public CDataContainer {
public:
    CScr1DComboBoxData() = default;
    CScr1DComboBoxData(const CScr1DComboBoxData& other) = default;
    CScr1DComboBoxData& operator=(const CScr1DComboBoxData& other) = default;
    ~CScr1DComboBoxData() override;

    void SetDefaults() override;
    DWORD GetSize() const override { return 7u; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    short m_nChannel = -1;
    short m_nWindowMinutes = 60;
    short m_nUnit = 0;
};

// The x/y choice as the two-variable computations read it; the item and the
// summary variables answer it from their CScr2DComboBoxData.
class C2DCommonDataInterface {
public:
    virtual ~C2DCommonDataInterface();
    virtual double* GetRangeHigh() = 0;
    virtual double* GetRangeLow() = 0;
    virtual short GetXKind() = 0;
    virtual short* GetXChannel() = 0;
    virtual short* GetYChannel() = 0;
    virtual WORD* GetRangeFilter() = 0;
};

class CScr2DComboBoxData : public CDataContainer, public C2DCommonDataInterface {
public:
    enum : short { X_TIME = 0, X_ELAPSED = 1, X_CHANNEL = 2 };

    CScr2DComboBoxData() = default;
    CScr2DComboBoxData(const CScr2DComboBoxData& other) = default;
    CScr2DComboBoxData& operator=(const CScr2DComboBoxData& other) = default;
    ~CScr2DComboBoxData() override;

    void SetDefaults() override;
    DWORD GetSize() const override { return 29u; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    // The fields without version byte and display units (older item records).
    bool ReadShortForm(std::istream& is);

    double* GetRangeHigh() override { return &m_dRangeHigh; }
    double* GetRangeLow() override { return &m_dRangeLow; }
    short GetXKind() override { return m_nXKind; }
    short* GetXChannel() override { return &m_nXChannel; }
    short* GetYChannel() override { return &m_nYChannel; }
    WORD* GetRangeFilter() override { return &m_wRangeFilter; }

    short m_nXKind = X_ELAPSED;
    short m_nXChannel = -1;
    short m_nYChannel = -1;
    WORD m_wRangeFilter = 0;
    double m_dRangeLow = 0.0;
    double m_dRangeHigh = 1.0;
    short m_nXUnit = 0;
    short m_nYUnit = 0;
};

// Display units of a channel of an instrument kind. The channel tables carry
// no display-unit lists yet: every known channel has one display unit, its
// own unit text with factor 1 (none for an unknown channel).
WORD GetChannelUnitCount(WORD nChannel, int nKind);
WORD GetChannelUnitId(WORD nChannel, int nKind, WORD nUnit);
double GetChannelUnitFactor(WORD nChannel, int nKind, WORD nUnit);
WORD GetChannelDefaultUnitId(WORD nChannel, int nKind);

// Walks the records of one table in order through the record reader the
// service tests install (ScrRecordWindow.h); a table without a reader, or
// none, has no records.
class CScrStatRecords {
public:
    explicit CScrStatRecords(CScrCollTableData* pTable);
    DWORD GetRecordCount() const { return m_nRecords; }
    // False when the record cannot be read.
    bool GetRecord(DWORD index, DWORD& time);
    // The value at a channel position of the record last read (0 beyond the
    // record's values).
    double GetValue(WORD nPosition) const;

private:
    std::unique_ptr<CScrRecordReader> m_pReader;
    DWORD m_nRecords = 0;
    DWORD m_nRecord = 0;
    bool m_bRead = false;
};
