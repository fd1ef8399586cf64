#pragma once
// The heat-of-adsorption calculation: for each quantity adsorbed that at
// least two samples check, every sample's isotherm is inverted to the
// pressure at which the quantity is reached, and ln p is fitted against
// 1/T over the samples (the isostere); the slope gives the isosteric heat,
// Q = -R · slope with R in kJ/(mol·K).
//
// CHOAReport reads the set-up through IHOASetup and each sample's
// adsorption points through IHOASampleSource, so the calculation runs
// without a window or a sample file. Plain C++.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "reports/hoa/HOADefinition.h"
#include "reports/model/LineFit.h"
#include "reports/model/ZVPoint.h"

// The gas constant, kJ/(mol·K).
inline constexpr double kHOAGasConstant = 0.00831441;

// Message ids of the calculation.
inline constexpr UINT IDS_HOA_TOO_FEW_POINTS = 9115; // a sample of fewer than 2 points (the path)
inline constexpr UINT IDS_HOA_NO_ISOSTERE = 9116;
inline constexpr UINT IDS_HOA_TOO_FEW_SAMPLES = 9117;
inline constexpr UINT IDS_HOA_FILE_MISSING = 9118;    // the path
inline constexpr UINT IDS_HOA_NOT_READABLE = 9119;    // the path
inline constexpr UINT IDS_HOA_NOT_INVERTED = 9121;    // the path
// Every isostere of 2 or more points has them all at one temperature.
inline constexpr UINT IDS_HOA_ONE_TEMPERATURE = 9125;

// Why a quantity adsorbed of the set-up has no heat in a report.
enum class EHOALeftOut {
    NotShared,      // fewer than two samples have it checked
    NotReached,     // checked by two or more, but fewer than two of them give a pressure for it
    OneTemperature, // the fit failed: its points all lie at one analysis temperature
};

// A quantity adsorbed left out of a report, and why: the number of samples
// that check it, the number of points its isostere got (the samples that
// gave a pressure for it) and, for OneTemperature, that temperature (K).
struct SHOALeftOut {
    double dQuantity = 0.0;
    EHOALeftOut reason = EHOALeftOut::NotShared;
    std::size_t nChecked = 0;
    std::size_t nPoints = 0;
    double dTemperature = 0.0;
};

// One sample of a report: its file, temperature (K) and the quantities it
// checks, in the order of the set-up's list.
class CHOASampleData {
public:
    CHOASampleData() = default;
    CHOASampleData(std::string path, double dTemperature) : m_path(std::move(path)), m_dTemperature(dTemperature) {}
    void AddQuantity(double q) { m_quantities.push_back(q); }
    std::size_t GetQuantityCount() const { return m_quantities.size(); }
    double GetQuantity(std::size_t i) const { return i < m_quantities.size() ? m_quantities[i] : 0.0; }
    const std::vector<double>& GetQuantities() const { return m_quantities; }
    double GetTemperature() const { return m_dTemperature; }
    const std::string& GetFile() const { return m_path; }

private:
    std::string m_path;
    double m_dTemperature = 0.0;
    std::vector<double> m_quantities;
};

// One isostere: the points (1/T, ln p) of one quantity adsorbed and their
// straight line.
class CHOAIsostere {
public:
    CHOAIsostere() = default;
    explicit CHOAIsostere(double dQuantity) : m_dQuantity(dQuantity) {}
    // Appends (1/T, ln p); T in K, p in the display unit of absolute
    // pressure.
    void AddPoint(double dTemperature, double dPressure);
    // Fits the points; the fit stays cleared (invalid) when they all share
    // one x.
    void Fit();
    std::size_t GetPointCount() const { return m_points.size(); }
    CZVPoint GetPoint(std::size_t i) const { return i < m_points.size() ? m_points[i] : CZVPoint(); }
    const std::vector<CZVPoint>& GetPoints() const { return m_points; }
    double GetQuantity() const { return m_dQuantity; }
    const CLineFit& GetFit() const { return m_fit; }
    // -R · slope, kJ/mol; 0 when the fit failed.
    double GetHeat() const;
    // R · slope error, kJ/mol; 0 when the fit failed.
    double GetHeatError() const;

private:
    double m_dQuantity = 0.0;
    std::vector<CZVPoint> m_points;
    CLineFit m_fit;
};

// The adsorption points of one sample as the calculation takes them:
// x the relative pressure, y the quantity per gram (cm³/g STP), in the
// order measured; p0 the saturation pressure (mmHg).
struct SHOAIsotherm {
    std::vector<CZVPoint> points;
    double dSaturationPressure = 0.0;
};

// Where the calculation gets each sample's isotherm.
class IHOASampleSource {
public:
    virtual ~IHOASampleSource();
    // Fills the isotherm of the sample file. 0 when it was read; otherwise
    // the failure: IDS_HOA_FILE_MISSING, IDS_HOA_NOT_READABLE, another id
    // posted by the source itself (the sample is then skipped without a
    // further message); `message` may carry a text for the message list
    // either way (a preparation status that did not stop the sample).
    virtual UINT LoadIsotherm(const std::string& path, SHOAIsotherm& isotherm, std::string& message) = 0;
    // Whether the file is of a kind the report skips without a message.
    virtual bool IsSkipped(const std::string& path) const
    {
        (void)path;
        return false;
    }
};

// Inverts one isotherm (x rising with y along the points, y the quantity)
// at the targets, in order: a target below the first point's quantity
// gives 0; one equal to it gives the first point's x; one above the last
// point's quantity stops the walk (it and every later target are left
// unprocessed); any other is found by bisection on the smooth curve
// through the points (|t - f(x)| <= 1e-6 or an interval of 1e-9). The
// results of the processed targets go to `results`; their count is
// returned.
std::size_t InvertIsotherm(const std::vector<CZVPoint>& points, const std::vector<double>& targets,
                           std::vector<double>& results);

// A message of the calculation: its id and the path it names (empty when
// none), or a ready text when the id is 0.
struct SHOAMessage {
    UINT nId = 0;
    std::string path;
    std::string text;
};

class CHOAReport {
public:
    // Builds the sample list (each sample's checked quantities) and one
    // empty isostere per quantity that at least two samples check.
    explicit CHOAReport(const IHOASetup& setup);
    virtual ~CHOAReport();
    CHOAReport(const CHOAReport&) = delete;
    CHOAReport& operator=(const CHOAReport&) = delete;

    // Reads every sample and fills and fits the isosteres; isosteres of
    // fewer than 2 points are dropped, and so are those whose points all
    // share one temperature (no line through them, so no heat). False when
    // no isostere is left (error IDS_HOA_ONE_TEMPERATURE when some were
    // dropped for their one temperature, else IDS_HOA_NO_ISOSTERE) or the
    // set-up lists fewer than 2 samples (IDS_HOA_TOO_FEW_SAMPLES); GetError
    // tells which. The skipped samples' messages are in GetMessages, in the
    // order they arose; every quantity of the set-up without an isostere
    // in the end is in GetLeftOut, in the order of the set-up's list.
    virtual bool Calculate(IHOASampleSource& source);

    const std::vector<CHOASampleData>& GetSamples() const { return m_samples; }
    const std::vector<CHOAIsostere>& GetIsosteres() const { return m_isosteres; }
    const std::vector<SHOAMessage>& GetMessages() const { return m_messages; }
    const std::vector<SHOALeftOut>& GetLeftOut() const { return m_leftOut; }
    UINT GetError() const { return m_nError; }
    const IHOASetup& GetSetup() const { return m_setup; }

private:
    // Sample i (of the set-up and of the sample list): its isotherm
    // inverted and its points placed on the isosteres.
    void ProcessSample(std::size_t sampleIndex, IHOASampleSource& source);

    const IHOASetup& m_setup;
    std::vector<CHOASampleData> m_samples;
    std::vector<CHOAIsostere> m_isosteres;
    std::vector<SHOAMessage> m_messages;
    std::vector<SHOALeftOut> m_leftOut;
    UINT m_nError = 0;
};
