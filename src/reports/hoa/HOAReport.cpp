#include "reports/hoa/HOAReport.h"

#include <cmath>

#include "core/BaseUnits.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "reports/model/PointInterpolator.h"

void CHOAIsostere::AddPoint(double dTemperature, double dPressure)
{
    m_points.emplace_back(1.0 / dTemperature, std::log(dPressure));
}

void CHOAIsostere::Fit()
{
    m_fit.Reset();
    (void)m_fit.Fit(m_points);
}

double CHOAIsostere::GetHeat() const
{
    return m_fit.m_bValid != 0 ? -kHOAGasConstant * m_fit.m_dSlope : 0.0;
}

double CHOAIsostere::GetHeatError() const
{
    return m_fit.m_bValid != 0 ? kHOAGasConstant * m_fit.m_dSlopeError : 0.0;
}

IHOASampleSource::~IHOASampleSource() = default;

std::size_t InvertIsotherm(const std::vector<CZVPoint>& points, const std::vector<double>& targets,
                           std::vector<double>& results)
{
    results.clear();
    const std::size_t n = points.size();
    if (n == 0)
        return 0;
    CPointInterpolator curve;
    (void)curve.Build(points, n, 0);   // a long table is thinned evenly by the curve itself
    const double yLow = points.front().y;
    const double yHigh = points.back().y;
    for (double t : targets) {
        if (t < yLow) {
            results.push_back(0.0);
            continue;
        }
        if (t > yHigh)
            break;
        std::size_t j = 0;
        while (j < n && t > points[j].y)
            ++j;
        if (j == 0) {
            // The first point itself: nothing before it to bracket it.
            results.push_back(points.front().x);
            continue;
        }
        double lo = points[j - 1].x;
        double hi = points[j].x;
        double mid = (lo + hi) / 2.0;
        double diff = 1.0;
        while (std::fabs(diff) > 1e-6 && hi - lo > 1e-9) {
            mid = (lo + hi) / 2.0;
            diff = t - curve.Evaluate(mid);
            if (diff > 0.0)
                lo = mid;
            else
                hi = mid;
        }
        results.push_back(mid);
    }
    return results.size();
}

CHOAReport::CHOAReport(const IHOASetup& setup) : m_setup(setup)
{
    const std::size_t nQuantities = setup.GetQuantityCount();
    for (std::size_t i = 0; i < setup.GetSampleCount(); ++i) {
        CHOASampleData sample(setup.GetSampleFile(i), setup.GetSampleTemperature(i));
        for (std::size_t k = 0; k < nQuantities; ++k) {
            if (setup.IsSelected(i, k))
                sample.AddQuantity(setup.GetQuantity(k));
        }
        m_samples.push_back(std::move(sample));
    }
    for (std::size_t k = 0; k < nQuantities; ++k) {
        if (setup.IsQuantityShared(k))
            m_isosteres.emplace_back(setup.GetQuantity(k));
    }
}

CHOAReport::~CHOAReport() = default;

bool CHOAReport::Calculate(IHOASampleSource& source)
{
    m_messages.clear();
    m_nError = 0;
    for (std::size_t i = 0; i < m_samples.size(); ++i) {
        if (!source.IsSkipped(m_samples[i].GetFile()))
            ProcessSample(i, source);
    }
    // An isostere whose points all lie at one temperature has no slope and
    // so no heat: it is left out like one of fewer than 2 points, never
    // reported as a heat of 0. Every quantity left out is noted with its
    // reason, so that the report can name it. The isosteres were built in
    // the order of the quantities that two or more samples check.
    std::vector<CHOAIsostere> kept;
    bool bUnfitted = false;
    m_leftOut.clear();
    std::size_t nIsostere = 0;
    for (std::size_t k = 0; k < m_setup.GetQuantityCount(); ++k) {
        SHOALeftOut out;
        out.dQuantity = m_setup.GetQuantity(k);
        for (std::size_t i = 0; i < m_setup.GetSampleCount(); ++i)
            out.nChecked += m_setup.IsSelected(i, k) ? 1 : 0;
        if (!m_setup.IsQuantityShared(k) || nIsostere >= m_isosteres.size()) {
            out.reason = EHOALeftOut::NotShared;
            m_leftOut.push_back(out);
            continue;
        }
        CHOAIsostere& isostere = m_isosteres[nIsostere++];
        out.nPoints = isostere.GetPointCount();
        if (isostere.GetPointCount() < 2) {
            out.reason = EHOALeftOut::NotReached;
            m_leftOut.push_back(out);
            continue;
        }
        isostere.Fit();
        if (isostere.GetFit().m_bValid == 0) {
            // The line fit fails only when its points share one x, 1/T.
            bUnfitted = true;
            out.reason = EHOALeftOut::OneTemperature;
            out.dTemperature = 1.0 / isostere.GetPoint(0).x;
            m_leftOut.push_back(out);
            continue;
        }
        kept.push_back(std::move(isostere));
    }
    m_isosteres = std::move(kept);
    if (m_isosteres.empty())
        m_nError = bUnfitted ? IDS_HOA_ONE_TEMPERATURE : IDS_HOA_NO_ISOSTERE;
    else if (m_samples.size() < 2)
        m_nError = IDS_HOA_TOO_FEW_SAMPLES;
    return m_nError == 0;
}

void CHOAReport::ProcessSample(std::size_t sampleIndex, IHOASampleSource& source)
{
    const CHOASampleData& sample = m_samples[sampleIndex];
    const std::string& path = sample.GetFile();
    if (!(sample.GetTemperature() > 0.0)) {
        m_messages.push_back(SHOAMessage{IDS_HOA_NOT_READABLE, path, {}});
        return;
    }
    SHOAIsotherm isotherm;
    std::string text;
    const UINT nStatus = source.LoadIsotherm(path, isotherm, text);
    if (!text.empty())
        m_messages.push_back(SHOAMessage{0, path, text});
    if (nStatus == IDS_HOA_FILE_MISSING || nStatus == IDS_HOA_NOT_READABLE) {
        m_messages.push_back(SHOAMessage{nStatus, path, {}});
        return;
    }
    if (nStatus != 0)
        return;
    if (isotherm.points.size() < 2) {
        m_messages.push_back(SHOAMessage{IDS_HOA_TOO_FEW_POINTS, path, {}});
        return;
    }
    std::vector<double> results;
    const std::size_t nProcessed = InvertIsotherm(isotherm.points, sample.GetQuantities(), results);
    if (nProcessed == 0 && sample.GetQuantityCount() > 0) {
        m_messages.push_back(SHOAMessage{IDS_HOA_NOT_INVERTED, path, {}});
        return;
    }
    const CUnitList pressureUnit(GasPressure_T::Instance());
    // Result r belongs to the sample's r-th checked quantity; quantity k's
    // isostere, when it has one, is the next one not yet passed (the list
    // was built in quantity order and is not thinned before the end).
    std::size_t r = 0;
    std::size_t nIsostere = 0;
    const std::size_t nQuantities = m_setup.GetQuantityCount();
    for (std::size_t k = 0; k < nQuantities; ++k) {
        const bool bShared = m_setup.IsQuantityShared(k);
        const bool bChecked = m_setup.IsSelected(sampleIndex, k);
        if (bChecked) {
            if (bShared && r < nProcessed && results[r] > 0.0) {
                const double p = CBaseUnits::Instance().ToDisplay(results[r] * isotherm.dSaturationPressure,
                                                                  pressureUnit);
                if (p > 0.0 && nIsostere < m_isosteres.size())
                    m_isosteres[nIsostere].AddPoint(sample.GetTemperature(), p);
            }
            ++r;
        }
        if (bShared)
            ++nIsostere;
    }
}
