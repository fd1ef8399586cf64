#pragma once
// The degas unit's two calibration dialogs, run modally by their unit
// commands (base + 37 vacuum level, base + 39 pressure scale) and gone when
// they close.
//
// Both have a Read button (173) that asks the unit for a reading through
// the calibration object, which queues the request as its own and hands
// the reading to the dialog only while it is open. A reading is rounded to
// the value's display decimals (the vacuum in single precision); inside the
// value's limits it becomes the field's value, outside them the user is
// told (11167 or 11166 with the value and units, inside 11168) and the
// field keeps its value.
//
// Pressure scale (form 7027, caption 11170 with the unit's name): return to
// nominal (178) or calibrate at the entered pressure (179, at the start),
// the pressure field 180 (label 181, units 182) enabled only with 179.
// Vacuum level (form 7026, caption 11169): the vacuum field 176 (label 174,
// units 175).
//
// User-interface thread.
#include <cstdint>

#include "calibration/CalValues.h"
#include "degas/unit/CalValuesDGX.h"
#include "degas/unit/editors/CalSystemDGX.h"
#include "ui/MessageFormDlg.h"

class CCalDGXModalDlg : public CMessageFormDlg, public CCalDGXReadingSink {
public:
    static constexpr UINT IDC_READ = 173;
    static constexpr UINT IDS_PRESSURE_OUTSIDE = 11167;   // %1% value, %2% units
    static constexpr UINT IDS_VACUUM_OUTSIDE = 11166;     // %1% value, %2% units
    static constexpr UINT IDS_NOT_CHANGED = 11168;        // %1% the message

    CCalDGXModalDlg(CCalSystemDGX& cal, UINT nTemplateId, UINT nCaptionId, CWnd* pParent);
    ~CCalDGXModalDlg() override;
    BOOL OnInitDialog() override;

    // Rounds and takes a reading; false (and the message posted) when it
    // lies outside the value's limits.
    bool TakeReading(TFormattedNumeric<double>& value, double reading, bool bSinglePrecision, UINT nOutsideId);

protected:
    // The Read button's request.
    virtual void Read() = 0;

    CCalSystemDGX& m_Cal;
    UINT m_nCaptionId;
};

class CCalDGXPressScale : public CCalDGXModalDlg {
public:
    static constexpr UINT IDD = 7027;
    static constexpr UINT IDC_NOMINAL = 178;
    static constexpr UINT IDC_SCALE = 179;
    static constexpr UINT IDC_PRESSURE = 180;
    static constexpr UINT IDC_PRESSURE_LABEL = 181;
    static constexpr UINT IDC_PRESSURE_UNITS = 182;
    static constexpr UINT IDS_CAPTION = 11170;

    explicit CCalDGXPressScale(CCalSystemDGX& cal, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnTransducerReading(float value) override;

    // 0 return to nominal, 1 calibrate at the pressure.
    std::int32_t GetChoice() const { return m_nChoice; }
    DCalPressure1000Scale& GetPressure() { return m_Pressure; }
    // What OK sends: request 4 (or 2 with the nominal record), then 1.
    bool Send();

    // Runs the dialog; on OK sends its calibration. True when sent.
    static bool Run(CCalSystemDGX& cal, CWnd* pParent);

protected:
    void Read() override { m_Cal.ReadTransducer(); }

private:
    std::int32_t m_nChoice = 1;
    DCalPressure1000Scale m_Pressure;
};

class CCalDGXVacLevel : public CCalDGXModalDlg {
public:
    static constexpr UINT IDD = 7026;
    static constexpr UINT IDC_VACUUM_LABEL = 174;
    static constexpr UINT IDC_VACUUM_UNITS = 175;
    static constexpr UINT IDC_VACUUM = 176;
    static constexpr UINT IDS_CAPTION = 11169;

    explicit CCalDGXVacLevel(CCalSystemDGX& cal, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnGaugeReading(float value) override;

    DDGXCalVacuum& GetVacuum() { return m_Vacuum; }
    bool Send() { return m_Cal.StartVacuumLevel(m_Vacuum.GetValue()); }

    static bool Run(CCalSystemDGX& cal, CWnd* pParent);

protected:
    void Read() override { m_Cal.ReadGauge(); }

private:
    DDGXCalVacuum m_Vacuum;
};
