#pragma once
// The DFT distribution fit: the measured isotherm, interpolated at a
// kernel's pressures, written as a non-negative combination of the kernel's
// class isotherms with a second-difference smoothing penalty.
//
// With r used pressures and c used classes the system has r data rows (the
// kernel at the used classes, right side the measured quantity) and, for a
// weight w other than 0 and c >= 3, c - 2 smoothing rows d, -2d, d with
// d = w sqrt(S / (6 (c - 2))), S the sum of squares of the data rows: the
// smoothing rows together weigh w^2 times the data. The solution is the
// surface area (m2/g) in each used class.
#include <memory>
#include <vector>

#include "numerics/DoubleArray.h"
#include "reports/dft/DFTModel.h"
#include "reports/dft/DFTModelID.h"
#include "storage/ResultCode.h"

class CNumNNLSGramCache;
class CRSGraphCurveData;

// One data set's distribution. Begins with the smoothing choice of the fit.
class CDFTResult : public CDFTRegularization {
public:
    // Graph quantities.
    enum EQuantity : int {
        CumulativeArea = 2, IncrementalArea = 3, AreaPerLogWidth = 4, CumulativeVolume = 5,
        IncrementalVolume = 6, VolumePerLogWidth = 7, AreaPerWidth = 9, VolumePerWidth = 10
    };
    static constexpr double kMaxRelativeError = 9.999999;

    CDFTResult() = default;
    explicit CDFTResult(const CDFTRegularization& smoothing) : CDFTRegularization(smoothing) {}

    std::size_t GetClassCount() const { return m_width.size(); }
    std::size_t GetFitCount() const { return m_fitPressure.size(); }
    double GetQuantity(int type, std::size_t cls) const;
    double GetResidual(std::size_t point) const;
    // Residual over measured, clipped to +-9.999999; 0 for a zero residual.
    double GetRelativeError(std::size_t point) const;
    // sqrt(sum residual^2 / fit points); 0 without points.
    double GetFitStdDev() const;
    // (W[i+1] - W[i-1]) / 2 inside, the one-sided difference at the ends.
    double WidthStep(std::size_t cls) const;
    double LogWidthStep(std::size_t cls) const;

    // Empty the curve's x and y columns and fill them in display units: the
    // distribution's quantity against width (energy for a surface-energy
    // model; nothing for types 0, 1, 8 and above 10), and the measured or
    // fitted points [first, end) as relative pressure against quantity
    // adsorbed.
    void FillDistributionCurve(CRSGraphCurveData& curve, int type) const;
    void FillIsothermCurve(CRSGraphCurveData& curve, std::size_t first, std::size_t end) const;
    void FillFitCurve(CRSGraphCurveData& curve, std::size_t first, std::size_t end) const;
    // Whether a second isotherm was fitted with the first (dual model).
    bool HasSecondIsotherm() const { return m_nFitSplit < m_fitPressure.size(); }

    // The totals statistical process control reads.
    double GetTotalPoreVolume() const { return m_cumVolume.empty() ? 0.0 : m_cumVolume.back(); }
    double GetCumulativeArea() const { return m_cumArea.empty() ? 0.0 : m_cumArea.back(); }
    double GetTotalArea() const { return GetCumulativeArea() + (m_bAreaAbove ? m_dAreaAbove : 0.0); }

    CStr m_strFile;
    CStr m_strSample;
    CStr m_strSecondSample;
    DWORD m_nIsothermSplit = 0;
    DWORD m_nFitSplit = 0;
    CDFTModelID m_model;
    CDFTModelID m_secondModel;
    std::vector<double> m_isoPressure, m_isoQuantity;
    std::vector<double> m_fitPressure, m_fitMeasured, m_fitModel;
    std::vector<double> m_width;
    std::vector<double> m_incArea, m_incVolume;
    std::vector<double> m_cumArea, m_cumVolume;
    bool m_bAreaAbove = false;
    double m_dAreaAbove = 0.0;
    bool m_bVolumeBelow = false;
    double m_dVolumeBelow = 0.0;
    double m_dRoughness = 0.0;
};

// Runs one fit into a result. Codes of failure: kind 0 with code 0 (no
// model), 2 (the solver stopped at its iteration limit without meeting its
// dual test) or 3 (the model is not usable).
class CDFTFit {
public:
    static constexpr double kTolerance = 1e-7;
    static constexpr int kMaxIterations = 100;
    static constexpr double kDualFactor = 1e-5;

    // pGram (may be null) keeps the products of the model's data rows for
    // the next fit of the same prepared model with another weight; the
    // result is the same with or without it.
    CDFTFit(CDFTResult& result, const std::shared_ptr<CDFTModelBase>& model, double weight,
            CNumNNLSGramCache* pGram = nullptr);

    bool IsOK() const { return m_status.GetKind() == ResultCode::KIND_SUCCESS; }
    ResultCode GetStatus() const { return m_status; }
    double GetWeight() const { return m_dWeight; }

    // The number r of data rows of a prepared model's system.
    static std::size_t DataRowCount(const CDFTModelBase& model);
    // The system of a prepared model (r data rows, then the smoothing rows).
    static void BuildSystem(const CDFTModelBase& model, double weight, DoubleMatrix& A, SDoubleArray& b);
    // sqrt(sum (x[k] - 2x[k+1] + x[k+2])^2 / (n - 2)); 0 for fewer than 3.
    static double Roughness(const SDoubleArray& x);

private:
    void StoreFitCurve(CDFTResult& result, const CDFTModelBase& model, const SDoubleArray& x) const;
    void StoreDistribution(CDFTResult& result, const CDFTModelBase& model, const SDoubleArray& x) const;

    ResultCode m_status;
    double m_dWeight = 0.0;
};

// The error-list text of a failed fit (strings 9321 to 9323); empty for
// success.
CStr DFTFitErrorText(ResultCode code, const CStr& modelDescription);
