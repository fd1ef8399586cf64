#pragma once
// CSummaryPassFail: one pass/fail check of the summary report. It names a
// result of the sample (its kind, 0 to 30), an optional lower and upper
// limit in that result's quantity, a note printed under a value beyond
// each limit and, for the single-point total pore volumes (kinds 7 and 8),
// the relative pressure at which the volume is taken.
//
// Record, version 2 (the record writes its own version byte, because the
// summary's record nests four of them), little-endian:
//   u8 version, u16 enabled, u16 kind, u16 lower on, u16 upper on,
//   f64 adsorption pressure, f64 desorption pressure,
//   f64 lower limit, f64 upper limit (stored units of the kind's quantity),
//   upper note, lower note (CStr records)
// Version 1 ends with two fields of 80 narrow characters (upper note, then
// lower note) in place of the two text records.
#include <cstddef>
#include <iosfwd>
#include <optional>

#include "core/DataContainer.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "platform/Types.h"

class CReportParamTable;

class CSummaryPassFail : public CDataContainer {
public:
    static constexpr BYTE kVersion = 2;
    static constexpr WORD kLastKind = 30;
    static constexpr std::size_t kNoteLength = 80;
    static constexpr std::size_t kNarrowNote = 80;

    // Kinds that name results read from other report types or computed by
    // the summary (the string 7551 + kind names each).
    enum EKind : WORD {
        KIND_SINGLE_POINT_AREA = 0,
        KIND_BET_AREA = 1,
        KIND_LANGMUIR_AREA = 2,
        KIND_TPLOT_MICRO_AREA = 3,
        KIND_TPLOT_EXTERNAL_AREA = 4,
        KIND_BJH_ADS_AREA = 5,
        KIND_BJH_DES_AREA = 6,
        KIND_ADS_TOTAL_VOLUME = 7,
        KIND_DES_TOTAL_VOLUME = 8,
        KIND_TPLOT_MICRO_VOLUME = 9,
        KIND_BJH_ADS_VOLUME = 10,
        KIND_BJH_DES_VOLUME = 11,
        KIND_AVERAGE_WIDTH = 12,
        KIND_BJH_ADS_WIDTH = 13,
        KIND_BJH_DES_WIDTH = 14,
        KIND_NANOPARTICLE_SIZE = 15,
        KIND_DA_AREA = 16,
        KIND_DA_VOLUME = 17,
        KIND_DR_AREA = 18,
        KIND_DR_CAPACITY = 19,
        KIND_MP_AREA = 20,
        KIND_MP_VOLUME = 21,
        KIND_MP_RADIUS = 22,
        KIND_HK_VOLUME = 23,
        KIND_HK_WIDTH = 24,
        KIND_DH_ADS_AREA = 25,
        KIND_DH_DES_AREA = 26,
        KIND_DH_ADS_VOLUME = 27,
        KIND_DH_DES_VOLUME = 28,
        KIND_DH_ADS_WIDTH = 29,
        KIND_DH_DES_WIDTH = 30,
    };

    CSummaryPassFail();
    CSummaryPassFail(const CSummaryPassFail& other);
    CSummaryPassFail& operator=(const CSummaryPassFail& other);
    ~CSummaryPassFail() override;

    // The four words 0, both pressures 0.3, both notes empty; the limits
    // keep their values.
    void SetDefaults() override;
    // 25 + 8 per limit + the stored sizes of the two notes.
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // The formatter of the kind's limit class (DGeneric's above 30).
    static TFormatter<double>& LimitFormatter(WORD nKind);
    // The string id of the kind's category (0 for kind 15 and above 30).
    static UINT CategoryId(WORD nKind);
    // The text of the category: empty for kind 15, "---" above 30.
    CStr& GetCategoryText(CStr& strOut) const;
    // The category text followed by the kind's name (string 7551 + kind).
    CStr GetLabel() const;
    // A value of the kind's limit class holding that class's default.
    TFormattedNumeric<double>& MakeLimitValue(TFormattedNumeric<double>& value) const;
    // Both limits become values of the kind's class with its default.
    void ResetLimitsForKind();

    // Adds the verdict rows of this check to the table: the label and the
    // value (std::nullopt when the value could not be obtained, which fails
    // with the "not available" verdict).
    void AddCheckRows(CReportParamTable& table, const CStr& label, std::optional<double> value) const;

    WORD m_wEnabled = 0;
    WORD m_wKind = 0;
    WORD m_wLowerOn = 0;
    WORD m_wUpperOn = 0;
    double m_dAdsPressure = 0.3;
    double m_dDesPressure = 0.3;
    TFormattedNumeric<double> m_UpperLimit;
    TFormattedNumeric<double> m_LowerLimit;
    CStr m_strLowerNote;
    CStr m_strUpperNote;
};
