#pragma once
// The DFT calculation of one data set: the sample is checked against the
// model (adsorptive ignoring case, analysis temperature strictly within 2 K),
// its adsorption points in the settings' range are taken, the model is
// loaded from the program's model library and prepared, and the
// regularized fit stores the distribution in the result.
//
// A dual-model calculation fits the first sample with the first model and a
// second sample file with the second model at once (CDFTDualModel). The
// second sample's path is canonicalised and only a regular file is opened.
// An empty path fits the first sample alone; a path that names no readable
// sample fails the data set with message 9327 naming it.
#include <memory>
#include <vector>

#include "core/Str.h"
#include "reports/dft/DFTFit.h"
#include "reports/dft/DFTModel.h"
#include "reports/dft/DFTModelID.h"
#include "numerics/NumNNLS.h"
#include "reports/framework/PressureRange.h"

class CReportErrorList;
class GAD;
class IReportSample;

// What one data set is calculated with (a data set's own settings).
struct SDFTCalcSettings {
    CDFTModelID model;
    CPressureRange range{0.0, 1.0, 1};
    // The type code whose exclusion bits leave points out.
    WORD nCode = 118;
    bool bDual = false;
    CStr strSecondSample;
    CDFTModelID secondModel;
    CPressureRange secondRange{1e-9, 1.0, 1};
};

// The second sample as the interactive editor shows it.
struct SDFTSecondSample {
    std::vector<SDFTPoint> points;   // as the isotherm report selects them
    CStr strName;
    std::vector<WORD> excluded;      // one per adsorption row, for code 125
    void Clear()
    {
        points.clear();
        strName = CStr();
        excluded.clear();
    }
};

// Opens a sample file for a report; null when it cannot be read.
using DFTSampleOpener = std::unique_ptr<IReportSample> (*)(const CStr& path);

namespace dft {

enum : UINT {
    IDS_ADSORPTIVE_MISMATCH = 9324,
    IDS_TEMPERATURE_MISMATCH = 9325,
    IDS_SECOND_SAMPLE_MISSING = 9327,
    IDS_DUAL_GRIDS_DISAGREE = 9339,
    IDS_MODEL_NOT_IN_LIBRARY = 9316,
    IDS_MODEL_UNREADABLE = 9317,
    IDS_NO_MODEL_FOR_SAMPLE = 9318,
};

// The type codes of the isotherm report and of the dual-model report.
inline constexpr WORD kIsothermCode = 102;
inline constexpr WORD kDualModelCode = 125;

// The canonical path of an existing regular file named by the text;
// empty for an empty text, a missing file, a directory, a device or a pipe.
CStr CanonicalSampleFile(const CStr& path);
// Opens samples of the program's sample class; the tests put their own
// opener in its place (null restores the program's).
void SetSampleOpener(DFTSampleOpener opener);
// The sample at a canonical path through the opener; null when it cannot
// be read.
std::unique_ptr<IReportSample> OpenSample(const CStr& canonicalPath);

// The data set's adsorption points (relative pressure, quantity per gram)
// inside the range, in ascending pressure.
std::vector<SDFTPoint> SelectPoints(const GAD& dataSet, const CPressureRange& range, WORD nCode);

// The model a data set is calculated with: the one the settings name, or,
// while they name none (settings made before any model was chosen keep the
// identifier's defaults, whose name no library model has), the first model
// of the library of the same kind made for the data set's adsorptive at its
// analysis temperature, one of the same choices first. The settings'
// identifier when the library offers none.
CDFTModelID ModelForDataSet(const CDFTModelID& named, const GAD& dataSet);
// Whether the identifier is the defaults of one that names no model.
bool NamesNoModel(const CDFTModelID& id);

// 9324 or 9325 into the error list when the sample does not match the
// model; true when it matches.
bool CheckSampleAgainstModel(const GAD& dataSet, const CDFTModelID& model, CReportErrorList& errors);

// The prepared kernels of one interactive sweep. Every smoothing slot of a
// data set fits the same kernel prepared for the same points, so a sweep
// reads and prepares each model once instead of once per slot. The fits
// only read a prepared model. At most kMaxEntries are kept, the oldest
// giving way.
class CDFTPreparedModels {
public:
    static constexpr std::size_t kMaxEntries = 12;

    // The model prepared for exactly these points, or null.
    std::shared_ptr<CDFTModelBase> Find(const CDFTModelID& id, const std::vector<SDFTPoint>& points) const;
    void Add(const CDFTModelID& id, const std::vector<SDFTPoint>& points, std::shared_ptr<CDFTModelBase> model);
    void Clear() { m_entries.clear(); }
    std::size_t GetCount() const { return m_entries.size(); }
    // The products of the data rows of a model held here, kept for the fits
    // with the other weights; null for a model not held here.
    CNumNNLSGramCache* GramFor(const CDFTModelBase& model);

private:
    struct SEntry {
        CDFTModelID id;
        std::vector<SDFTPoint> points;
        std::shared_ptr<CDFTModelBase> model;
        std::unique_ptr<CNumNNLSGramCache> gram;
    };
    std::vector<SEntry> m_entries;
};

// The per-data-set calculation; true when a distribution was stored.
// pSecond (may be null) receives the second sample's points for the
// interactive editor; pModels (may be null) keeps the prepared kernels for
// the next calculation of the same sweep.
bool CalculateDataSet(CDFTResult& result, const GAD& dataSet, const SDFTCalcSettings& settings,
                      CReportErrorList& errors, SDFTSecondSample* pSecond, CDFTPreparedModels* pModels = nullptr);

} // namespace dft
