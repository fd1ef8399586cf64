#pragma once
// Helpers the surface-area report tests share: texts as UTF-8, the columns
// of printed tables, new report types with their defaults, records written
// to strings and patched in place, evenly spaced values, comparisons
// within a relative tolerance, measured points, the independent BET
// reference (bet_reference.py) and a sample whose report options hold
// given report types.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/DataContainer.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/FreundlichReportType.h"
#include "reports/surface/TPlotReportType.h"
#include "reports/surface/TemkinReportType.h"
#include "support/TestSupport.h"

namespace surftest {

inline std::string U(const CStr& s) { return s.ToUtf8(); }

// The texts of column c of a table item.
inline std::vector<std::string> ColumnTexts(const CReportDataItemBase* pItem, std::size_t c)
{
    std::vector<std::string> out;
    const auto* pTable = dynamic_cast<const CReportTableData*>(pItem);
    if (pTable == nullptr || pTable->GetInfo(c) == nullptr || pTable->GetInfo(c)->m_pColumn == nullptr)
        return out;
    for (const CStr& t : pTable->GetInfo(c)->m_pColumn->GetTexts())
        out.push_back(U(t));
    return out;
}

// The numbers of a data column (none without one).
inline const std::vector<double>& ColumnNumbers(const CDataSetColumn* pColumn)
{
    static const std::vector<double> none;
    return pColumn != nullptr ? pColumn->GetNumbers() : none;
}

// n values from `first` on, `step` apart.
inline std::vector<double> Steps(double first, double step, int n)
{
    std::vector<double> x;
    for (int k = 0; k < n; ++k)
        x.push_back(first + step * k);
    return x;
}

// Prints every sub-report of a calculated type, one page each, as the
// report generator does; answers the item each call returned.
template <class T>
std::vector<CReportDataItemBase*> PrintAll(T& type, CReportModel& model, GADList& list)
{
    std::vector<CReportDataItemBase*> items;
    for (int s = 0; s < type.GetSubReportCount(); ++s) {
        CReportTypeData& page = model.AddPage(type.GetSubReportTitle(s));
        items.push_back(type.PrintReport(s, model, page, list, nullptr));
    }
    return items;
}

inline void ExpectRel(double got, double want, double rel, const std::string& what)
{
    EXPECT_LE(std::fabs(got - want), rel * std::fabs(want)) << what << ": " << got << " vs " << want;
}

// Free-standing report types with their defaults.
inline std::unique_ptr<CBETReportType> NewBET()
{
    return std::make_unique<CBETReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET));
}

inline std::unique_ptr<CTemkin> NewTemkin()
{
    return std::make_unique<CTemkin>(nullptr, CFileSpec(), 3, *FindReportKind(RC_TEMKIN));
}

inline std::unique_ptr<CFreundlich> NewFreundlich()
{
    return std::make_unique<CFreundlich>(nullptr, CFileSpec(), 3, *FindReportKind(RC_FREUNDLICH));
}

inline std::unique_ptr<TPlot> NewTPlot()
{
    return std::make_unique<TPlot>(nullptr, CFileSpec(), 3, *FindReportKind(RC_TPLOT));
}

// The record a part writes.
inline std::string Written(CDataContainer& part)
{
    std::ostringstream os;
    EXPECT_NE(part.Write(os), 0);
    return os.str();
}

// A float stored into a record at the given offset.
inline void PutFloat(std::vector<BYTE>& record, std::size_t offset, float value)
{
    std::memcpy(record.data() + offset, &value, sizeof value);
}

inline constexpr double kSigmaN2 = 0.162;
inline constexpr double kMmolToCm3 = 22.414;
inline constexpr double kBarToMmHg = 750.0616827;

struct SPoints {
    std::vector<double> x;
    std::vector<double> q;
};

// The adsorption branch of a measured N2 77 K isotherm in stored units
// (relative pressure, cm³/g STP), points with lo <= x <= hi.
inline SPoints Measured(const std::string& file, bool bAbsoluteBar, double lo, double hi)
{
    SPoints out;
    for (const auto& point : halden::test::ReadMeasuredIsotherm(file)) {
        if (point.bDes)
            continue;
        const double x = bAbsoluteBar ? point.p * kBarToMmHg / 760.0 : point.p;
        if (x >= lo && x <= hi) {
            out.x.push_back(x);
            out.q.push_back(point.q * kMmolToCm3);
        }
    }
    return out;
}

// The independent BET fit of each case's points (cross-sectional area
// kSigmaN2): slope, intercept, their errors, r, area, its error, C and Qm.
struct SReference {
    double s, seS, i, seI, r, area, areaError, c, qm;
};

inline std::map<std::string, SReference> RunBETReference(const std::map<std::string, SPoints>& cases)
{
    const std::filesystem::path input = halden::test::FreshFolder() / "cases.txt";
    {
        std::ofstream os(input);
        os.precision(17);
        for (const auto& [name, points] : cases) {
            os << name << ' ' << kSigmaN2;
            for (std::size_t t = 0; t < points.x.size(); ++t)
                os << ' ' << points.x[t] << ' ' << points.q[t];
            os << '\n';
        }
    }
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::string script = std::string(source ? source : "tests") + "/reports/surface/bet_reference.py";
    int status = -1;
    const std::string out = halden::test::RunPythonScript({script, input.string()}, &status);
    EXPECT_EQ(status, 0) << out;
    std::map<std::string, SReference> refs;
    std::istringstream is(out);
    std::string line;
    while (std::getline(is, line)) {
        std::istringstream ls(line);
        std::string name;
        SReference r{};
        if (ls >> name >> r.s >> r.seS >> r.i >> r.seI >> r.r >> r.area >> r.areaError >> r.c >> r.qm)
            refs[name] = r;
        else
            ADD_FAILURE() << line;
    }
    return refs;
}

// A sample whose report options hold clones of the prototypes; its report
// preparation runs `prepare` on the data set (nothing without one).
class COptionsSample : public IReportSample {
public:
    explicit COptionsSample(const CReportListBase& prototypes, std::function<void(GAD&)> prepare = {})
        : m_pOptions(std::make_unique<CGasAdsReportOpt>(static_cast<CCoordSubset*>(nullptr), &prototypes)),
          m_prepare(std::move(prepare))
    {
        m_pOptions->SetReportSample(this);
    }
    CReportOptionsBase* GetReportOptions() override { return m_pOptions.get(); }
    CFileSpec GetSampleFileSpec() const override { return CFileSpec(CStr(u"/data/mcm41.SMP")); }
    CPressureTableBase* GetCollectedPoints() override { return nullptr; }
    WORD PrepareDataSet(GAD& dataSet) override
    {
        if (m_prepare)
            m_prepare(dataSet);
        return 0;
    }

private:
    std::unique_ptr<CGasAdsReportOpt> m_pOptions;
    std::function<void(GAD&)> m_prepare;
};

} // namespace surftest
