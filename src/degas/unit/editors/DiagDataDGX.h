#pragma once
// The diagnostics record of a networked degas unit (part 1616 of its own
// file beside the unit's data file, "diag<serial>.dat": a file has one
// writer, and the calibration record holds the data file): counter 0 the vacuum pump's service counter, counter 1 the
// manifold outgas-rate record, fed by the outgas rates the unit's status
// source reports. A rate of exactly 0 is no measurement (the source replays
// 0 until the first one) and is ignored; any other rate, negative ones
// too, is recorded and saved.
//
// CDiagViewDGX is the record's view in the unit's diagnostics window: 9
// lines of the heavy dialog font high and 54 of its average character
// widths wide.
//
// User-interface thread.
#include <memory>

#include "diagnostics/DiagData.h"
#include "degas/unit/OperDGX.h"

class CInstConfigKex;
class CFileManager;

class CDiagDataDGX : public CDiagData, public COperDGXSnk {
public:
    enum : int { DIAG_PUMP = 0, DIAG_OUTGAS = 1 };
    static constexpr int kViewLines = 9;
    static constexpr int kViewChars = 54;

    // The reference rate of the outgas counter: a rise of 1/6000 per
    // second in 50 cm³ at 300 K as a standard gas quantity.
    static float OutgasReference();
    // (rate x volume) / (temperature x Z), Z 1 when not positive, reduced
    // to 273.15 K and 760 mmHg.
    static double GasRateToStandardQuantity(double rate, double volume, double temperature, double z);
    // The record's file for the unit's data file and serial.
    static CFileSpec FileFor(const CFileSpec& dataFile, const CStr& strSerial);

    // Reads the record from the file (saved back at once; a failed save
    // leaves it working in memory) and joins the source (may be null).
    CDiagDataDGX(std::shared_ptr<CInstConfigKex> pConfig, const CFileSpec& dataFile, COperDGXSrc* pSource,
                 CFileManager* pManager = nullptr);
    ~CDiagDataDGX() override;

    void OnOutgasRate(float rate) override;
    bool IsSaved() const { return m_bSaved; }

    // The view's preferred size for the font's line height and character
    // width.
    static int ViewHeight(int nLineHeight) { return kViewLines * nLineHeight; }
    static int ViewWidth(int nCharWidth) { return kViewChars * nCharWidth; }

private:
    bool m_bSaved = false;
};
