#pragma once
// Samples for the printed isotherm report: saturation-pressure readings at
// chosen time tags, a chosen collected-data type, and the measured MCM-41
// isotherm with both branches.
#include <algorithm>
#include <string>
#include <vector>

#include "IsothermTestUtil.h"
#include "collecteddata/CollectedDataLinks.h"
#include "support/TestSupport.h"

namespace halden::test {

// The text as UTF-8, for comparing with literals.
std::string Utf8Text(const CStr& s);

class CTaggedSample : public CIsoSample, public ICollectedSampleInfo {
public:
    explicit CTaggedSample(const char16_t* path = u"/data/sample.SMP") : CIsoSample(path) {}

    WORD GetPoReadingCount() const override { return static_cast<WORD>(m_aTags.size()); }
    WORD GetPoReadingTag(WORD nIndex) const override { return nIndex < m_aTags.size() ? m_aTags[nIndex] : 0; }
    double GetPoAtTag(WORD nTag) const override
    {
        const auto it = std::find(m_aTags.begin(), m_aTags.end(), nTag);
        return it != m_aTags.end() ? m_aReadings[static_cast<std::size_t>(it - m_aTags.begin())] : 0.0;
    }
    CStr GetPromptValue(int i) const override { return i == 1 ? m_strPrompt : CStr(); }

    double GetCollectedSampleMass() const override { return 1.0; }
    double GetCollectedSampleDensity() const override { return 1.0; }
    bool IsDensityShownAsZero() const override { return false; }
    WORD GetCollectedModeWord() const override { return m_nDataType; }

    std::vector<WORD> m_aTags;
    std::vector<double> m_aReadings;
    WORD m_nDataType = 0;
    CStr m_strPrompt{u"Sample A"};
};

struct STaggedRow {
    double p;   // mmHg
    double r;
    double q;   // cm³/g STP
    WORD tag;
};

inline GAD* TaggedSet(CIsoSample* pSample, const std::vector<STaggedRow>& rows, WORD nAds, double dMass = 1.0)
{
    auto* pSet = new GAD(pSample);
    for (const STaggedRow& row : rows)
        pSet->GetPoints().Append(CPressureData(row.p, row.r, row.q, 0.0, row.tag));
    pSet->SetBranchCount(0, nAds);
    pSet->SetBranchCount(1, static_cast<WORD>(rows.size() - nAds));
    pSet->SetProperty(GAD::PROP_SAMPLE_MASS, dMass);
    pSet->SetProperty(GAD::PROP_CROSS_SECTION, 0.162);
    return pSet;
}

// The measured MCM-41 N2 77 K isotherm, both branches (p° = 760 mmHg,
// mmol/g x 22.414 = cm³/g STP), one minute between points.
inline GAD* McmSet(CIsoSample* pSample)
{
    std::vector<STaggedRow> rows;
    WORD nAds = 0;
    WORD tag = 0;
    for (const SIsothermPoint& point : ReadMeasuredIsotherm("MCM-41 N2 77K.json")) {
        tag = static_cast<WORD>(tag + 60);
        rows.push_back({point.p * 760.0, point.p, point.q * 22.414, tag});
        if (!point.bDes)
            ++nAds;
    }
    return TaggedSet(pSample, rows, nAds);
}

} // namespace halden::test
