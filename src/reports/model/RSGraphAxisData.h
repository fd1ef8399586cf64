#pragma once
// CRSGraphAxisData: the axis record of a report graph (position, range,
// scale, grid styles, fonts and colour). The axis drawer of the report
// windows reads it and stores the data range into it.
//
// Stream (version 3, little-endian, no padding):
//   u8 version 3, u8 kind, i32 id, caption (string record), caption font
//   (51 bytes), u8 linear, u8 automatic minimum, u8 automatic maximum,
//   f64 fixed minimum, f64 fixed maximum, tick-label font (51 bytes),
//   u8 reversed, u8 major grid, u8 minor grid (version 3 on), i32 axis colour,
//   f64 minimum span (version 2 on).
// Versions 1 to 3 read; another version fails the stream and reads nothing
// more. The saved view and the data range are not stored.
#include <cstdint>
#include <iosfwd>

#include "core/Str.h"
#include "reports/model/ReportFont.h"

// 10 to the power n.
double Pow10(int n);

class CRSGraphAxisData {
public:
    // Axis positions (the kind byte).
    enum EKind : std::uint8_t { kBottom = 0, kTop = 1, kLeft = 2, kRight = 3, kDepth4 = 4, kDepth5 = 5 };
    static constexpr std::uint8_t kVersion = 3;

    // A new axis: fonts following default report fonts 6 (caption; turned
    // by 90 degrees on a left axis, by 270 on a right one) and 7 (labels),
    // linear, automatic, fixed range 0.1 to 1.0, no grid.
    CRSGraphAxisData(std::uint8_t nKind, std::int32_t nId);
    // An axis to be read: kind and id 0, major grid dotted.
    CRSGraphAxisData();

    bool WriteTo(std::ostream& os) const;
    // False (and a failed stream) on a short record or an unknown version.
    // After a good read the view is saved.
    bool ReadFrom(std::istream& is);

    void SaveView();
    void RestoreView();
    bool IsViewSaved() const { return m_bViewSaved; }

    std::uint8_t GetKind() const { return m_nKind; }
    std::int32_t GetId() const { return m_nId; }
    const CStr& GetCaption() const { return m_strCaption; }
    void SetCaption(const CStr& caption) { m_strCaption = caption; }
    const ReportFont& GetCaptionFont() const { return m_captionFont; }
    ReportFont& GetCaptionFont() { return m_captionFont; }
    const ReportFont& GetLabelFont() const { return m_labelFont; }
    ReportFont& GetLabelFont() { return m_labelFont; }

    bool IsLinear() const { return m_nLinear != 0; }
    void EnableScaleOption() { m_nLinear = 1; }
    void DisableScaleOption() { m_nLinear = 0; }
    bool IsAutoMinimum() const { return m_nAutoMin != 0; }
    bool IsAutoMaximum() const { return m_nAutoMax != 0; }
    void SetAutoMinimum(bool bAuto) { m_nAutoMin = bAuto ? 1 : 0; }
    void SetAutoMaximum(bool bAuto) { m_nAutoMax = bAuto ? 1 : 0; }
    void SetAutoScale(bool bAutoMin, bool bAutoMax)
    {
        SetAutoMinimum(bAutoMin);
        SetAutoMaximum(bAutoMax);
    }
    double GetMinimum() const { return m_dMin; }
    double GetMaximum() const { return m_dMax; }
    void SetMinimum(double value) { m_dMin = value; }
    void SetMaximum(double value) { m_dMax = value; }
    void SetRange(double lo, double hi)
    {
        m_dMin = lo;
        m_dMax = hi;
    }
    double GetMinimumSpan() const { return m_dMinSpan; }
    void SetMinimumSpan(double span) { m_dMinSpan = span; }
    bool IsReversed() const { return m_nReversed != 0; }
    void SetReversed(bool bReversed) { m_nReversed = bReversed ? 1 : 0; }
    std::uint8_t GetMajorGrid() const { return m_nMajorGrid; }
    std::uint8_t GetMinorGrid() const { return m_nMinorGrid; }
    void SetMajorGrid(std::uint8_t nStyle) { m_nMajorGrid = nStyle; }
    void SetMinorGrid(std::uint8_t nStyle) { m_nMinorGrid = nStyle; }
    std::int32_t GetAxisColor() const { return m_nAxisColor; }
    // The axis colour, also the tick-label font's colour.
    void SetAxisColor(std::uint32_t rgb);
    void SetCaptionColor(std::uint32_t rgb) { m_captionFont.SetColorRef(rgb); }

    // Set to 1 by a report type that gave the axis a fixed range whose
    // stored ends it had to exchange into ascending order, else 0 (not
    // stored).
    std::int32_t GetFixedRangeFlag() const { return m_nFixedRange; }
    void SetFixedRangeFlag(std::int32_t nFlag) { m_nFixedRange = nFlag; }

    // The range of the data drawn against the axis (not stored).
    double GetDataMinimum() const { return m_dDataMin; }
    double GetDataMaximum() const { return m_dDataMax; }
    void SetDataRange(double lo, double hi)
    {
        m_dDataMin = lo;
        m_dDataMax = hi;
    }

private:
    std::uint8_t m_nKind = 0;
    std::int32_t m_nId = 0;
    CStr m_strCaption;
    ReportFont m_captionFont;
    std::uint8_t m_nLinear = 1;
    std::uint8_t m_nAutoMin = 1;
    std::uint8_t m_nAutoMax = 1;
    double m_dMin = 0.1;
    double m_dMax = 1.0;
    double m_dMinSpan = 0;
    ReportFont m_labelFont;
    std::uint8_t m_nReversed = 0;
    std::uint8_t m_nMajorGrid = 0;
    std::uint8_t m_nMinorGrid = 0;
    std::int32_t m_nAxisColor = 0;

    // Saved view.
    double m_dSavedMin = 0.1;
    double m_dSavedMax = 1.0;
    std::uint8_t m_nSavedAutoMin = 1;
    std::uint8_t m_nSavedAutoMax = 1;
    std::uint8_t m_nSavedLinear = 1;
    bool m_bViewSaved = false;

    std::int32_t m_nFixedRange = 0;
    double m_dDataMin = 0.1;
    double m_dDataMax = 1.0;
};
