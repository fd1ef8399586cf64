/*
 * Copies isotherm points, sample values, report results and imported curves into plain vectors and
 * maps, then turns those copies into Python lists and dictionaries. The first constructor builds
 * one SData per non-null data set and, in step with it, a list with one result record per keyword,
 * so m_data and m_results share an index. SData's constructor gathers the rows and exclusion flags
 * and leaves the choice of points to SelectPoints. FillParameters later reads just the members,
 * and the file-local helpers fix the order of entries inside each list.
 */
#include "udr/GasAdsPyScript.h"

#include "python/PyObjects.h"
#include "reports/framework/GAD.h"
#include "reports/framework/PressureRange.h"
#include "reports/framework/ReportOptions.h"

using namespace NPython;

namespace {

CPyList FloatList(const std::vector<double>& values)
{
    CPyList list;
    for (double value : values)
        list.Append(CPyFloat(value));
    return list;
}

// values, then x and y, then the name, each only when it has something
// (the name always).
CPyList ResultList(const SReportResults& results)
{
    // Apart from the name, which comes last, positions vary: values {1.5, 2} give [[1.5, 2.0],
    // name], a curve gives [x, y, name], and a record without results gives [name]. Testing x
    // alone is enough as long as x and y are filled in pairs, as GetScriptResults and the import
    // loop do.
    CPyList list;
    if (!results.values.empty())
        list.Append(FloatList(results.values));
    if (!results.x.empty()) {
        list.Append(FloatList(results.x));
        list.Append(FloatList(results.y));
    }
    list.Append(CPyString(results.name));
    return list;
}

double NumberOf(const CGasAdsPyScript::SData& data, const char16_t* name)
{
    // A missing name reads as 0 and is not inserted; this happens when the SData was filled
    // without the constructor that sets the names.
    const auto it = data.numbers.find(name);
    return it == data.numbers.end() ? 0.0 : it->second;
}

CStr TextOf(const CGasAdsPyScript::SData& data, const char16_t* name)
{
    const auto it = data.texts.find(name);
    return it == data.texts.end() ? CStr() : it->second;
}

// Entries are found by position: 0 relative, 1 absolute, 2 quantities, 3 the adsorption count, 4
// and 5 the warm and cold free space, 6 the sample mass, 7 the description. The count splits the
// three vectors: elements before it are adsorption points, the rest desorption.
CPyList PointList(const CGasAdsPyScript::SData& data)
{
    CPyList list;
    list.Append(FloatList(data.relative));
    list.Append(FloatList(data.absolute));
    list.Append(FloatList(data.quantities));
    list.Append(CPyInt(static_cast<std::uint32_t>(data.adsorptionCount)));
    list.Append(CPyFloat(data.warmFreeSpace));
    list.Append(CPyFloat(data.coldFreeSpace));
    list.Append(CPyFloat(NumberOf(data, u"sample mass")));
    list.Append(CPyString(TextOf(data, u"sample description")));
    return list;
}

constexpr WORD kUserDefinedCode = 124;

} // namespace

void CGasAdsPyScript::SData::SelectPoints(const std::vector<SScriptPointRow>& rows,
                                          const std::vector<WORD>& adsorptionFlags,
                                          const std::vector<WORD>& desorptionFlags, double low, double high,
                                          double mass)
{
    // Cleared first so that a second call replaces the selection instead of adding to it.
    relative.clear();
    absolute.clear();
    quantities.clear();
    auto take = [&](const SScriptPointRow& row) {
        // Both limits are included. The negated form also drops a NaN relative value, which fails
        // both comparisons.
        if (!(low <= row.relative && row.relative <= high))
            return;
        relative.push_back(row.relative);
        absolute.push_back(row.absolute);
        // With mass 0.5 a stored 12 becomes 24; a mass of 0 or less leaves the stored value
        // undivided.
        quantities.push_back(mass > 0.0 ? row.quantity / mass : row.quantity);
    };
    const std::size_t n = rows.size();
    const std::size_t a = adsorptionFlags.size();
    const std::size_t d = desorptionFlags.size();
    // Row i pairs with flag i, and a flag of 0 keeps the point. The second bound stops at the last
    // row if there are more flags than rows.
    for (std::size_t i = 0; i < a && i < n; ++i)
        if (adsorptionFlags[i] == 0)
            take(rows[i]);
    // Must be taken between the two loops: here the vectors hold adsorption points only, so their
    // size is the split index.
    adsorptionCount = static_cast<std::int32_t>(relative.size());
    // A turning point that both branches count goes with the adsorption
    // branch: the desorption flags then start one further on.
    std::size_t k = d + a > n ? d + a - n : 0;
    // With n = 10, a = 6 and d = 5 there is one flag too many, so k starts at 1 and rows 6 to 9
    // use flags 1 to 4. With d = 4 nothing overlaps and k starts at 0.
    for (std::size_t r = a; k < d && r < n; ++k, ++r)
        if (desorptionFlags[k] == 0)
            take(rows[r]);
}

CGasAdsPyScript::SData::SData(const GAD& dataSet, const CPressureRange& range)
{
    const IReportSample* pSample = dataSet.GetSample();
    // The cast of a null pointer gives null, so one test on pValues covers both an absent sample
    // and one without script values.
    const auto* pValues = dynamic_cast<const IScriptSampleValues*>(pSample);
    const double dataSetMass = dataSet.GetProperty(GAD::PROP_SAMPLE_MASS);
    if (pValues != nullptr) {
        warmFreeSpace = pValues->GetWarmFreeSpace();
        coldFreeSpace = pValues->GetColdFreeSpace();
    }
    texts[u"analysis gas"] = dataSet.GetAdsorptive();
    texts[u"sample description"] = pValues != nullptr ? pValues->GetSampleDescription() : CStr();
    numbers[u"analysis temperature"] = dataSet.GetProperty(GAD::PROP_ANALYSIS_TEMPERATURE);
    numbers[u"warm freespace"] = warmFreeSpace;
    numbers[u"cold freespace"] = coldFreeSpace;
    numbers[u"sample mass"] = pValues != nullptr ? pValues->GetSampleMass() : dataSetMass;
    numbers[u"sample density"] = pValues != nullptr ? pValues->GetSampleDensity() : 0.0;
    numbers[u"molecular weight"] = pValues != nullptr ? pValues->GetMolecularWeight() : 0.0;
    numbers[u"molecular csa"] = dataSet.GetProperty(GAD::PROP_CROSS_SECTION);
    numbers[u"hard sphere diameter"] = dataSet.GetProperty(GAD::PROP_HARD_SPHERE_DIAMETER);
    numbers[u"density conversion factor"] = dataSet.GetProperty(GAD::PROP_DENSITY_CONVERSION);

    const CPressureTable& table = dataSet.GetPoints();
    std::vector<SScriptPointRow> rows;
    rows.reserve(table.GetCount());
    for (WORD r = 0; r < table.GetCount(); ++r) {
        const CPressureData& row = table.GetAt(r);
        // The braces fill relative, absolute and quantity in that order, which is why column 1
        // comes before column 0.
        rows.push_back({row.GetValue(1), row.GetValue(0), row.GetValue(3)});
    }
    ShortArray flags;
    dataSet.GetPointFlags(true, kUserDefinedCode, flags);
    // Copied out because the next call reuses flags for the desorption branch.
    const std::vector<WORD> adsorption(flags.GetData(), flags.GetData() + flags.GetCount());
    dataSet.GetPointFlags(false, kUserDefinedCode, flags);
    const std::vector<WORD> desorption(flags.GetData(), flags.GetData() + flags.GetCount());
    SelectPoints(rows, adsorption, desorption, range.GetLow(), range.GetHigh(), dataSetMass);
}

CGasAdsPyScript::CGasAdsPyScript(std::shared_ptr<UDRResults> results, CStr caption, const UDRKeywordList& keywords,
                                 const CPressureRange& range, GADList& dataSets, int count, CStr text)
    : CUDRScript(std::move(results), std::move(caption), std::move(text))
{
    // Report types and imported sets come from the first data set alone; for the others, i selects
    // their results inside those same report types.
    GAD* pFirst = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    for (int i = 0; i < count && i < dataSets.GetCount(); ++i) {
        const GAD* pDataSet = dataSets.GetAt(static_cast<WORD>(i));
        if (pDataSet == nullptr)
            continue;
        // A null entry is skipped in m_data and m_results alike, so with {A, null, C} C lands at
        // position 1 while GetScriptResults still gets i = 2, its place in dataSets.
        m_data.push_back(std::make_shared<SData>(*pDataSet, range));
        std::vector<std::shared_ptr<SReportResults>> perDataSet;
        for (const auto& [code, keyword] : keywords) {
            auto record = std::make_shared<SReportResults>();
            record->name = keyword;
            // Without the report type the record is still added with just its name, so each
            // keyword keeps an entry.
            if (CReportTypeBase* pType = pFirst != nullptr ? pFirst->GetReportType(code) : nullptr)
                GetScriptResults(*pType, code, *record, i);
            perDataSet.push_back(std::move(record));
        }
        m_results.push_back(std::move(perDataSet));
    }
    IReportSample* pSample = pFirst != nullptr ? pFirst->GetSample() : nullptr;
    auto* pOptions = pSample != nullptr ? dynamic_cast<CReportOptionsSubset*>(pSample->GetReportOptions()) : nullptr;
    if (pOptions != nullptr) {
        const CImportedPoreDataSetList& list = pOptions->GetImportedPoreData();
        for (std::size_t k = 0; k < list.GetCount(); ++k) {
            const CImportedPoreDataSet& set = list.GetAt(k);
            auto record = std::make_shared<SReportResults>();
            record->name = set.GetName();
            const auto& sizes = set.GetSizes();
            const auto& volumes = set.GetVolumes();
            // Stops at the shorter list: 5 sizes with 4 volumes give 4 points, and x and y keep
            // equal lengths.
            for (std::size_t j = 0; j < sizes.size() && j < volumes.size(); ++j) {
                record->x.push_back(sizes[j]);
                record->y.push_back(volumes[j]);
            }
            m_imports.push_back(std::move(record));
        }
    }
}

CGasAdsPyScript::CGasAdsPyScript(std::shared_ptr<UDRResults> results, CStr caption, CStr text,
                                 std::vector<std::shared_ptr<SData>> data,
                                 std::vector<std::vector<std::shared_ptr<SReportResults>>> reportResults,
                                 std::vector<std::shared_ptr<SReportResults>> imports)
    : CUDRScript(std::move(results), std::move(caption), std::move(text)), m_data(std::move(data)),
      m_results(std::move(reportResults)), m_imports(std::move(imports))
{
}

CStr CGasAdsPyScript::GetDataType()
{
    return CStr(u"Physisorption");
}

bool CGasAdsPyScript::FillParameters(CPyDict& parameters)
{
    CPyDict overlays;
    CPyDict sampleInfo;
    CPyDict reportData;
    // Index 0 goes under its own key. With three data sets Overlay has the keys 1 and 2, while
    // SampleInfo and ReportData have 0, 1 and 2. Without data sets Isotherm is not set at all.
    for (std::size_t n = 0; n < m_data.size(); ++n) {
        const SData& data = *m_data[n];
        const CPyInt key(static_cast<std::int32_t>(n));
        if (n == 0)
            parameters.SetItem(CPyString("Isotherm"), PointList(data));
        else
            overlays.SetItem(key, PointList(data));
        CPyDict info;
        for (const auto& [name, value] : data.numbers)
            info.SetItem(CPyString(CStr(name)), CPyFloat(value));
        for (const auto& [name, value] : data.texts)
            info.SetItem(CPyString(CStr(name)), CPyString(value));
        sampleInfo.SetItem(key, info);
        CPyDict reports;
        // The second constructor takes data and results separately, so there may be fewer result
        // lists than data sets; such a set gets an empty dictionary.
        if (n < m_results.size())
            for (const auto& record : m_results[n])
                reports.SetItem(CPyString(record->name), ResultList(*record));
        reportData.SetItem(key, reports);
    }
    parameters.SetItem(CPyString("Overlay"), overlays);
    parameters.SetItem(CPyString("ReportData"), reportData);
    parameters.SetItem(CPyString("SampleInfo"), sampleInfo);
    CPyDict imports;
    // Imported sets are numbered from 1, unlike the data sets, which count from 0.
    for (std::size_t k = 0; k < m_imports.size(); ++k)
        imports.SetItem(CPyInt(static_cast<std::uint32_t>(k + 1)), ResultList(*m_imports[k]));
    parameters.SetItem(CPyString("Import"), imports);
    return true;
}
