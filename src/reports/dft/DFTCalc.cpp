/*
 * Turns one data set into a stored pore-size distribution. CalculateDataSet settles the model,
 * checks the sample against it, selects the points, obtains a prepared kernel and runs the fit,
 * leaving with false at the first step that fails. When a second sample is named, the same steps
 * run on its data set and the two kernels are stacked for one common fit. CDFTPreparedModels
 * carries prepared kernels from one call to the next, keyed by model and exact points. The sample
 * opener is process-wide state, so replacing it affects later OpenSample calls as well.
 */
#include "reports/dft/DFTCalc.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/Format.h"
#include "core/FormattedNumeric.h"
#include "reports/dft/DFTDualModel.h"
#include "reports/dft/DFTModelList.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportErrorList.h"
#include "reports/model/ZVPoint.h"
#include "sample/GasAdsSample.h"
#include "storage/CoordSubset.h"

namespace {

// Samples are opened read only, for a report.
constexpr LONG kReportOpenMode = 10;

// Ownership changes hands only after both checks: until the release the created object still
// belongs to its unique_ptr, so an object of another class or an invalid sample is deleted on the
// early return.
std::unique_ptr<IReportSample> OpenGasAdsSample(const CStr& path)
{
    std::unique_ptr<CCoordSubset> object = CreateObjectForCode(CGasAdsSample::kDataId, CFileSpec(path),
                                                               kReportOpenMode, true);
    auto* pSample = dynamic_cast<CGasAdsSample*>(object.get());
    if (pSample == nullptr || !pSample->IsValid())
        return nullptr;
    (void)object.release();
    return std::unique_ptr<IReportSample>(pSample);
}

// Returns a reference so that SetSampleOpener can assign through it; the local static is set to
// the program's opener on first use, whatever the order in which other globals are initialised.
DFTSampleOpener& Opener()
{
    static DFTSampleOpener s_opener = &OpenGasAdsSample;
    return s_opener;
}

// The temperature as the user reads it: the display text and its unit.
CStr BathTemperatureText(double kelvin)
{
    const DBathTemp temperature(kelvin);
    CStr text;
    temperature.FormatForDisplay(text);
    text.Trim();
    CStr units;
    temperature.GetUnitsText(units);
    // A temperature without a unit text stays free of a trailing space.
    return units.IsEmpty() ? text : text + CStr(u" ") + units;
}

CStr ModelFolderText()
{
    const CDFTModelList* pLibrary = GetDFTModelList();
    return pLibrary != nullptr ? pLibrary->GetFolder() : CStr();
}

// The model the identifier names, prepared for the points (from the
// sweep's kernels when they hold it); null when there is none, it is not
// usable or it cannot be prepared. A model the library does not hold or
// cannot read is said in the error list; one that cannot be prepared for
// the points is the fit's to say.
std::shared_ptr<CDFTModelBase> PreparedModel(const CDFTModelID& id, const std::vector<SDFTPoint>& points,
                                             dft::CDFTPreparedModels* pModels, CReportErrorList& errors)
{
    const CDFTModelList* pLibrary = GetDFTModelList();
    // A missing library gives -1 just like an unknown model, so the one test below covers both,
    // and pLibrary can be used without a null check after it.
    const int index = pLibrary != nullptr ? pLibrary->FindModelIndex(id) : -1;
    if (index < 0) {
        errors.AddError(FormatToStr(MakeFormatFromId(dft::IDS_MODEL_NOT_IN_LIBRARY) % id.GetName() %
                                    ModelFolderText()));
        return nullptr;
    }
    // The same status a fit reports for an unprepared model, so DFTFitErrorText yields the same
    // message here as it would after a fit.
    ResultCode unprepared;
    unprepared.Set(0, 3);
    // Tested before the cache and the library, so a range that leaves no points costs no model
    // load.
    if (points.empty()) {
        errors.AddError(DFTFitErrorText(unprepared, id.GetDescription()));
        return nullptr;
    }
    if (pModels != nullptr)
        if (std::shared_ptr<CDFTModelBase> known = pModels->Find(id, points))
            return known;
    std::unique_ptr<CDFTModel> model;
    // The order matters: the load result is tested first, then the pointer, and only then the
    // status read through it.
    if (!pLibrary->LoadModel(id, model).IsOK() || !model || !model->m_status.IsOK()) {
        errors.AddError(FormatToStr(MakeFormatFromId(dft::IDS_MODEL_UNREADABLE) % id.GetName() %
                                    pLibrary->GetAt(static_cast<std::size_t>(index))->GetPath()));
        return nullptr;
    }
    if (!model->PrepareForSample(points).IsOK()) {
        errors.AddError(DFTFitErrorText(unprepared, id.GetDescription()));
        return nullptr;
    }
    // Only a model that loaded and prepared successfully gets this far, so a failure is never
    // cached and the next call tries again.
    std::shared_ptr<CDFTModelBase> prepared(std::move(model));
    if (pModels != nullptr)
        pModels->Add(id, points, prepared);
    return prepared;
}

// Compares the doubles exactly and in order, because a kernel is prepared for these very points: a
// small change in one quantity already counts as a different set. The size test must come first,
// since std::equal reads as many elements of b as a has.
bool SamePoints(const std::vector<SDFTPoint>& a, const std::vector<SDFTPoint>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const SDFTPoint& x, const SDFTPoint& y) { return x.p == y.p && x.q == y.q; });
}

// Replaces the stored isotherm. The split is the index where the second isotherm starts: 40 first
// points and 25 second ones give 65 entries and a split of 40. Without a second isotherm the split
// equals the entry count.
void StoreIsotherm(CDFTResult& result, const std::vector<SDFTPoint>& first, const std::vector<SDFTPoint>* pSecond)
{
    result.m_isoPressure.clear();
    result.m_isoQuantity.clear();
    for (const SDFTPoint& point : first) {
        result.m_isoPressure.push_back(point.p);
        result.m_isoQuantity.push_back(point.q);
    }
    result.m_nIsothermSplit = static_cast<DWORD>(first.size());
    if (pSecond != nullptr)
        for (const SDFTPoint& point : *pSecond) {
            result.m_isoPressure.push_back(point.p);
            result.m_isoQuantity.push_back(point.q);
        }
}

// The fit runs inside the constructor of CDFTFit and takes its smoothing weight from
// result.GetValue(), so that value must be set before the call. For a dual fit the identifier in
// the message is that of the first model.
bool RunFit(CDFTResult& result, const std::shared_ptr<CDFTModelBase>& model, const CDFTModelID& described,
            CReportErrorList& errors, dft::CDFTPreparedModels* pModels)
{
    CNumNNLSGramCache* pGram = pModels != nullptr && model ? pModels->GramFor(*model) : nullptr;
    CDFTFit fit(result, model, result.GetValue(), pGram);
    if (!fit.IsOK()) {
        const CStr text = DFTFitErrorText(fit.GetStatus(), described.GetDescription());
        if (!text.IsEmpty())
            errors.AddError(text);
        return false;
    }
    return true;
}

} // namespace

namespace dft {

// Both the model and the points must agree; the same model over another pressure range is a
// separate entry.
std::shared_ptr<CDFTModelBase> CDFTPreparedModels::Find(const CDFTModelID& id,
                                                        const std::vector<SDFTPoint>& points) const
{
    for (const SEntry& entry : m_entries)
        if (entry.id.IsSameModel(id) && SamePoints(entry.points, points))
            return entry.model;
    return nullptr;
}

void CDFTPreparedModels::Add(const CDFTModelID& id, const std::vector<SDFTPoint>& points,
                             std::shared_ptr<CDFTModelBase> model)
{
    if (!model)
        return;
    // New entries go to the back, so the front one is the oldest. Dropping it also destroys its
    // gram cache, so a pointer from GramFor must not be kept across a later Add. The model itself
    // lives on while a caller shares it.
    if (m_entries.size() >= kMaxEntries)
        m_entries.erase(m_entries.begin());
    m_entries.push_back({id, points, std::move(model), nullptr});
}

// Finds the entry by the model's address, not its identifier, because one identifier can be held
// for several sets of points. The cache is created on first request, sized by the data rows that
// BuildSystem puts first, and stays owned by the entry.
CNumNNLSGramCache* CDFTPreparedModels::GramFor(const CDFTModelBase& model)
{
    for (SEntry& entry : m_entries)
        if (entry.model.get() == &model) {
            if (!entry.gram)
                entry.gram = std::make_unique<CNumNNLSGramCache>(static_cast<DWORD>(CDFTFit::DataRowCount(model)));
            return entry.gram.get();
        }
    return nullptr;
}

CStr CanonicalSampleFile(const CStr& path)
{
    if (path.IsEmpty())
        return CStr();
    // The overloads taking an error code are used, so a missing file ends in an empty text and not
    // in a filesystem exception.
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(std::filesystem::path(path.ToUtf8()), error);
    if (error || !std::filesystem::is_regular_file(canonical, error) || error)
        return CStr();
    return CStr::FromUtf8(canonical.string());
}

void SetSampleOpener(DFTSampleOpener opener)
{
    Opener() = opener != nullptr ? opener : &OpenGasAdsSample;
}

std::unique_ptr<IReportSample> OpenSample(const CStr& canonicalPath)
{
    return Opener()(canonicalPath);
}

// Takes the adsorption branch alone; x of a table point becomes the pressure p and y the quantity
// q. The result may be empty, which PreparedModel reports as an error.
std::vector<SDFTPoint> SelectPoints(const GAD& dataSet, const CPressureRange& range, WORD nCode)
{
    GAD::PointTable table;
    dataSet.SelectPoints(table, 1, nCode, range, GAD::BRANCH_ADSORPTION, true);
    std::vector<SDFTPoint> points;
    for (WORD i = 0; i < table.GetCount(); ++i) {
        const CZVPoint& point = table[i];
        points.push_back({point.x, point.y});
    }
    return points;
}

bool NamesNoModel(const CDFTModelID& id)
{
    // An empty name and the name of a default-constructed identifier both count as no choice.
    return id.GetName().IsEmpty() || id.GetName() == CDFTModelID().GetName();
}

// The library is searched only if it exists, the settings name no model and it has no entry for
// the identifier. An entry with the same choices wins at once, while the first other match is
// merely remembered: with matches at 1 and 4, of which only 4 has the same choices, 4 is returned;
// without it, 1.
CDFTModelID ModelForDataSet(const CDFTModelID& named, const GAD& dataSet)
{
    const CDFTModelList* pLibrary = GetDFTModelList();
    if (pLibrary == nullptr || !NamesNoModel(named) || pLibrary->FindModelIndex(named) >= 0)
        return named;
    const double temperature = dataSet.GetProperty(GAD::PROP_ANALYSIS_TEMPERATURE);
    const CDFTModelID* pFound = nullptr;
    for (std::size_t i = 0; i < pLibrary->GetCount(); ++i) {
        const CDFTModelID& entry = *pLibrary->GetAt(i);
        if (entry.GetKind() != named.GetKind() || !entry.MatchesAdsorptive(dataSet.GetAdsorptive()) ||
            !entry.MatchesTemperature(temperature))
            continue;
        if (entry.HasSameChoices(named))
            return CDFTModelID(entry);
        if (pFound == nullptr)
            pFound = &entry;
    }
    return pFound != nullptr ? CDFTModelID(*pFound) : named;
}

// Stops at the first mismatch, so a sample adds at most one message here. An identifier that still
// names no model means that ModelForDataSet found nothing suitable, and it is caught first because
// its adsorptive and temperature would be mere defaults.
bool CheckSampleAgainstModel(const GAD& dataSet, const CDFTModelID& model, CReportErrorList& errors)
{
    if (NamesNoModel(model)) {
        const CStr kelvin = BathTemperatureText(dataSet.GetProperty(GAD::PROP_ANALYSIS_TEMPERATURE));
        errors.AddError(FormatToStr(MakeFormatFromId(IDS_NO_MODEL_FOR_SAMPLE) % dataSet.GetAdsorptive() % kelvin %
                                    ModelFolderText()));
        return false;
    }
    if (!model.MatchesAdsorptive(dataSet.GetAdsorptive())) {
        errors.AddError(FormatToStr(MakeFormatFromId(IDS_ADSORPTIVE_MISMATCH) % dataSet.GetAdsorptive() %
                                    model.GetAdsorptive()));
        return false;
    }
    const double temperature = dataSet.GetProperty(GAD::PROP_ANALYSIS_TEMPERATURE);
    if (!model.MatchesTemperature(temperature)) {
        errors.AddError(FormatToStr(MakeFormatFromId(IDS_TEMPERATURE_MISMATCH) % BathTemperatureText(temperature) %
                                    BathTemperatureText(model.GetTemperature())));
        return false;
    }
    return true;
}

bool CalculateDataSet(CDFTResult& result, const GAD& dataSet, const SDFTCalcSettings& given,
                      CReportErrorList& errors, SDFTSecondSample* pSecond, CDFTPreparedModels* pModels)
{
    // Works on a copy, as the models actually used may differ from those given, and the result and
    // the messages must name the ones used.
    SDFTCalcSettings settings = given;
    settings.model = ModelForDataSet(given.model, dataSet);
    if (!CheckSampleAgainstModel(dataSet, settings.model, errors))
        return false;
    const std::vector<SDFTPoint> points = SelectPoints(dataSet, settings.range, settings.nCode);
    std::shared_ptr<CDFTModelBase> model = PreparedModel(settings.model, points, pModels, errors);
    if (!model)
        return false;
    result.m_model = settings.model;
    // Cleared before the branch, so a single-model fit or an unreadable second sample does not
    // leave the editor with the points of an earlier one.
    if (pSecond != nullptr)
        pSecond->Clear();

    // A dual setting without a path is fitted as a single model.
    if (!settings.bDual || settings.strSecondSample.IsEmpty()) {
        if (!RunFit(result, model, settings.model, errors, pModels))
            return false;
        StoreIsotherm(result, points, nullptr);
        return true;
    }

    // The dual model: a named second sample must exist and be readable.
    const CStr path = CanonicalSampleFile(settings.strSecondSample);
    // A path that did not resolve to a regular file never reaches the opener.
    std::unique_ptr<IReportSample> sample = path.IsEmpty() ? nullptr : OpenSample(path);
    if (!sample) {
        errors.AddError(FormatToStr(MakeFormatFromId(IDS_SECOND_SAMPLE_MISSING) % settings.strSecondSample));
        return false;
    }
    // The data set is built on the raw pointer; sample is declared before it and therefore
    // destroyed after it.
    GAD secondSet(sample.get());
    if (sample->PrepareDataSet(secondSet) != 0) {
        errors.AddError(FormatToStr(MakeFormatFromId(IDS_SECOND_SAMPLE_MISSING) % settings.strSecondSample));
        return false;
    }
    const CStr name = sample->GetPromptValue(1);
    // These points go into the fit: the second range applies, and so do the exclusions of the
    // dual-model code.
    const std::vector<SDFTPoint> secondPoints = SelectPoints(secondSet, settings.secondRange, kDualModelCode);
    if (pSecond != nullptr) {
        pSecond->strName = name;
        // The editor gets a different selection, made with the default range and the isotherm
        // code, so a point left out of the dual fit alone can still be shown, with its flag in
        // excluded. This is filled before the second model is checked, so the points are there
        // even when that check fails.
        pSecond->points = SelectPoints(secondSet, CPressureRange(), kIsothermCode);
        ShortArray flags;
        secondSet.GetPointFlags(true, kDualModelCode, flags);
        for (DWORD i = 0; i < flags.GetCount(); ++i)
            pSecond->excluded.push_back(flags[i]);
    }
    settings.secondModel = ModelForDataSet(given.secondModel, secondSet);
    if (!CheckSampleAgainstModel(secondSet, settings.secondModel, errors))
        return false;
    std::shared_ptr<CDFTModelBase> second = PreparedModel(settings.secondModel, secondPoints, pModels, errors);
    if (!second)
        return false;
    result.m_secondModel = settings.secondModel;
    result.m_strSecondSample = name;
    auto dual = std::make_shared<CDFTDualModel>(model, second);
    if (!dual->m_status.IsOK()) {
        // Two kernels over pore widths that do not line up cannot share one
        // distribution: say so instead of leaving the report empty.
        errors.AddError(FormatToStr(MakeFormatFromId(IDS_DUAL_GRIDS_DISAGREE) % settings.model.GetName() %
                                    settings.secondModel.GetName()));
        return false;
    }
    // No cache is passed: the stacked model is built anew on each call and is never added to the
    // prepared models, so it has no gram entry.
    if (!RunFit(result, dual, settings.model, errors, nullptr))
        return false;
    StoreIsotherm(result, points, &secondPoints);
    return true;
}

} // namespace dft
