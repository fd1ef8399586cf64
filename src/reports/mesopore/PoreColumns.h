#pragma once
// The column and plot options that the pore-size reports (BJH and
// Dollimore-Heal, MP, Horvath-Kawazoe, Dubinin) share, each written once
// over the report's own enumeration E.
//
// CColumn<E>: one column of a tabular sub-report: its kind (a value of E)
// and, at printing time, its computed values. CColumnArray<E>: a fixed row
// of columns (6 in every report) with a default column that stands in for
// any index past the end.
//
// OverlayPlotData<E>: the plot options of CPlotData with the overlay (what is
// drawn over the plot). MPPlotData, HKPlotData and CBJHPlotData add the plot
// kind (and CBJHPlotData first its x-axis choice).
//
// Records (after the version byte, little-endian):
//   CColumnArray, version 1     kind of each column, u16          13 bytes
//   OverlayPlotData, version 1  CPlotData fields, overlay u16       49 bytes
//   MPPlotData, HKPlotData, v2  ... then plot kind i32             53 bytes
//   CBJHPlotData, version 2     ... then x axis u16, plot kind u16 53 bytes
// Kinds are stored as read; the owning report type repairs plot kinds, and
// a column kind outside E selects no fill operation (a column without
// data). A record cut short restores the defaults.
#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <vector>

#include "core/BinaryIO.h"
#include "core/DataContainer.h"
#include "platform/Types.h"
#include "reports/model/PlotData.h"

// The column kinds of the BJH and Dollimore-Heal tabular sub-report.
enum BJHColumnEnum : WORD {
    BJH_COL_NONE = 0,
    BJH_COL_AVG_DIAMETER = 1,
    BJH_COL_INC_VOLUME = 2,
    BJH_COL_CUM_VOLUME = 3,
    BJH_COL_DV_DD = 4,
    BJH_COL_DV_DLOGD = 5,
    BJH_COL_INC_AREA = 6,
    BJH_COL_CUM_AREA = 7,
    BJH_COL_DA_DD = 8,
    BJH_COL_DA_DLOGD = 9,
    BJH_COL_PRESSURE = 10,
    BJH_COL_RANGE = 11,
    BJH_COL_COUNT = 12,
};

// What a BJH plot shows (its kind, 2 to 7) or draws over it (its overlay).
enum BJHPlotDataEnum : WORD {
    BJH_PLOT_NOTHING = 0,
    BJH_PLOT_OVERLAYS = 1,
    BJH_PLOT_CUM_VOLUME = 2,
    BJH_PLOT_DV_DD = 3,
    BJH_PLOT_DV_DLOGD = 4,
    BJH_PLOT_CUM_AREA = 5,
    BJH_PLOT_DA_DD = 6,
    BJH_PLOT_DA_DLOGD = 7,
    BJH_PLOT_IMPORTED = 8,
    BJH_PLOT_KIND_COUNT = 9,
};

// The x axis of a BJH plot.
enum EPlotXAxisEnum : WORD { BJH_X_LOG = 0, BJH_X_LINEAR = 1 };

// The MP, Horvath-Kawazoe and Dubinin enumerations: their values belong to
// those report types.
enum MPColumnEnum : WORD { MP_COL_NONE = 0 };
enum MPOverlayEnum : WORD { MP_OVERLAY_NONE = 0 };
enum HKColumnEnum : WORD { HK_COL_NONE = 0 };
enum HKOverlayEnum : WORD { HK_OVERLAY_NONE = 0 };
enum EDUBColumnEnum : WORD { DUB_COL_NONE = 0 };

template <class E>
class CColumn {
public:
    static constexpr std::size_t kMaxValues = 0xFFFF;

    CColumn() : m_aValues(1, 0.0) {}

    E GetKind() const { return m_nKind; }
    void SetKind(E kind) { m_nKind = kind; }
    WORD GetKindWord() const { return static_cast<WORD>(m_nKind); }

    // The numeric part: a count (at most 65535) and that many values; an
    // element at or past the count reads 0.
    WORD GetCount() const { return static_cast<WORD>(m_aValues.size()); }
    // All values 0; false (the column unchanged) for more than 65535.
    bool Resize(std::size_t n)
    {
        if (n > kMaxValues)
            return false;
        m_aValues.assign(n, 0.0);
        return true;
    }
    double GetAt(std::size_t i) const { return i < m_aValues.size() ? m_aValues[i] : 0.0; }
    void SetAt(std::size_t i, double v)
    {
        if (i < m_aValues.size())
            m_aValues[i] = v;
    }
    const std::vector<double>& Values() const { return m_aValues; }

private:
    std::vector<double> m_aValues;
    E m_nKind{};
};

template <class E>
class CColumnArray : public CDataContainer {
public:
    explicit CColumnArray(WORD nColumns = 6) : m_aColumns(nColumns) {}
    CColumnArray(const CColumnArray& other) = default;
    CColumnArray& operator=(const CColumnArray& other) = default;

    // Every kind 0; each concrete array sets its own default kinds.
    void SetDefaults() override
    {
        for (CColumn<E>& c : m_aColumns)
            c.SetKind(E{});
    }
    DWORD GetSize() const override { return 1 + 2 * static_cast<DWORD>(m_aColumns.size()); }
    WORD ReadData(std::istream& is) override
    {
        std::vector<WORD> kinds(m_aColumns.size());
        for (WORD& k : kinds)
            if (!NBinaryIO::ReadU16(is, k))
                return 0;
        for (std::size_t i = 0; i < kinds.size(); ++i)
            m_aColumns[i].SetKind(static_cast<E>(kinds[i]));
        return 1;
    }
    WORD WriteData(std::ostream& os) override
    {
        for (const CColumn<E>& c : m_aColumns)
            NBinaryIO::WriteU16(os, c.GetKindWord());
        return os.good() ? 1 : 0;
    }
    BYTE GetCurrentVersion() const override { return 1; }

    WORD GetCount() const { return static_cast<WORD>(m_aColumns.size()); }
    // Column i, or the default column for i at or past the count.
    CColumn<E>& GetColumn(WORD i) { return i < m_aColumns.size() ? m_aColumns[i] : m_Default; }
    const CColumn<E>& GetColumn(WORD i) const { return i < m_aColumns.size() ? m_aColumns[i] : m_Default; }
    void SetColumnKind(WORD i, E kind) { GetColumn(i).SetKind(kind); }

private:
    std::vector<CColumn<E>> m_aColumns;
    CColumn<E> m_Default;
};

// Sets the kinds of an array's columns from a list.
template <class E, std::size_t N>
void SetColumnKinds(CColumnArray<E>& array, const std::array<WORD, N>& kinds)
{
    for (std::size_t i = 0; i < N; ++i)
        array.SetColumnKind(static_cast<WORD>(i), static_cast<E>(kinds[i]));
}

class BJHColumnArray : public CColumnArray<BJHColumnEnum> {
public:
    static constexpr std::array<WORD, 6> kDefaults{11, 1, 2, 3, 6, 7};
    BJHColumnArray() { SetDefaults(); }
    void SetDefaults() override { SetColumnKinds(*this, kDefaults); }
};

class MPColumnArray : public CColumnArray<MPColumnEnum> {
public:
    static constexpr std::array<WORD, 6> kDefaults{8, 9, 1, 2, 3, 4};
    MPColumnArray() { SetDefaults(); }
    void SetDefaults() override { SetColumnKinds(*this, kDefaults); }
};

class HKColumnArray : public CColumnArray<HKColumnEnum> {
public:
    static constexpr std::array<WORD, 6> kDefaults{2, 1, 3, 4, 5, 6};
    HKColumnArray() { SetDefaults(); }
    void SetDefaults() override { SetColumnKinds(*this, kDefaults); }
};

template <class E>
class OverlayPlotData : public CPlotData {
public:
    static constexpr DWORD kRecordSize = CPlotData::kRecordSize + 2;

    OverlayPlotData() { OverlayPlotData::SetDefaults(); }

    void SetDefaults() override
    {
        CPlotData::SetDefaults();
        m_nOverlay = E{};
    }
    DWORD GetSize() const override { return kRecordSize; }
    WORD ReadData(std::istream& is) override
    {
        WORD overlay = 0;
        if (CPlotData::ReadData(is) == 0 || !NBinaryIO::ReadU16(is, overlay))
            return 0;
        m_nOverlay = static_cast<E>(overlay);
        return 1;
    }
    WORD WriteData(std::ostream& os) override
    {
        if (CPlotData::WriteData(os) == 0)
            return 0;
        return NBinaryIO::WriteU16(os, static_cast<WORD>(m_nOverlay)) ? 1 : 0;
    }
    BYTE GetCurrentVersion() const override { return 1; }

    E m_nOverlay{};
};

// The MP and Horvath-Kawazoe plot options: the plot kind as a signed 32-bit
// value, read from version 2 on.
template <class E>
class CKindPlotData : public OverlayPlotData<E> {
public:
    static constexpr DWORD kRecordSize = OverlayPlotData<E>::kRecordSize + 4;
    static constexpr std::int32_t kDefaultKind = 2;

    CKindPlotData() { CKindPlotData::SetDefaults(); }

    void SetDefaults() override
    {
        OverlayPlotData<E>::SetDefaults();
        m_nPlotKind = kDefaultKind;
    }
    DWORD GetSize() const override { return kRecordSize; }
    WORD ReadData(std::istream& is) override
    {
        if (OverlayPlotData<E>::ReadData(is) == 0)
            return 0;
        if (this->GetVersion() > 1) {
            std::int32_t kind = 0;
            if (!NBinaryIO::ReadI32(is, kind))
                return 0;
            m_nPlotKind = kind;
        }
        return 1;
    }
    WORD WriteData(std::ostream& os) override
    {
        if (OverlayPlotData<E>::WriteData(os) == 0)
            return 0;
        return NBinaryIO::WriteI32(os, m_nPlotKind) ? 1 : 0;
    }
    BYTE GetCurrentVersion() const override { return 2; }

    std::int32_t m_nPlotKind = kDefaultKind;
};

class MPPlotData : public CKindPlotData<MPOverlayEnum> {};
class HKPlotData : public CKindPlotData<HKOverlayEnum> {};

class CBJHPlotData : public OverlayPlotData<BJHPlotDataEnum> {
public:
    static constexpr DWORD kRecordSize = OverlayPlotData::kRecordSize + 4;

    CBJHPlotData() { CBJHPlotData::SetDefaults(); }

    void SetDefaults() override;
    DWORD GetSize() const override { return kRecordSize; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 2; }
    // CPlotData's conversion, then the x axis: linear when byte 1 of the
    // older block is nonzero.
    void ImportOldBlock(const BYTE* pBlock, std::size_t nSize);

    EPlotXAxisEnum m_nXAxis = BJH_X_LOG;
    WORD m_nPlotKind = BJH_PLOT_CUM_VOLUME;
};
