// Fuzz target: arbitrary bytes read as the report-parameter records.
//
// The input after its first byte (which the seeds use to name the record
// they were written from) is read
//   - as the record of each of the six thickness-curve equations; each then
//     gives thicknesses at a few pressures (kinds 0, 1 and 5 only finite
//     values or -1), its formula text and its parameter rows; a record that
//     reads is written again, its size must be what GetSize says, and the
//     written record must read back to the same bytes;
//   - as the Horvath-Kawazoe record: both tables must hold eight rows after
//     the read, every interaction parameter must be finite, and a record
//     that reads must write and read back the same way.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/params/Equation.h"
#include "reports/params/FormulaText.h"
#include "reports/params/HKPhysicalParams.h"
#include "reports/params/UserDefinedEquation.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string Written(CDataContainer& record)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    Check(record.Write(os) != 0);
    return os.str();
}

template <class T>
void CheckRoundTrip(T& record)
{
    const std::string bytes = Written(record);
    Check(bytes.size() == record.GetSize());
    T back;
    back.SetDefaults();
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    Check(back.Read(is) != 0);
    Check(Written(back) == bytes);
}

template <class T>
void ReadEquation(const std::string& bytes, int kind)
{
    T e;
    e.SetDefaults();
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    const bool read = e.Read(is) != 0;
    for (double x : {0.0, 1e-10, 0.05, 0.5, 0.999, 1.0, 2.0}) {
        const double t = e.GetThickness(x);
        if (kind == 0 || kind == 1 || kind == 5)
            Check(std::isfinite(t) || t == -1.0);
    }
    std::wostringstream text;
    WriteFormulaText(text, e);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    CReportParamTable table(&page, nullptr, CStr(u"T"), 75, 775, model);
    e.AddParameterRows(table);
    if (read)
        CheckRoundTrip(e);
}

void ReadHK(const std::string& bytes)
{
    CHKPhysicalParams p;
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    const bool read = p.Read(is) != 0;
    Check(p.GetAdsorbentTable().GetCount() == 8 && p.GetAdsorbateTable().GetCount() == 8);
    Check(std::isfinite(p.GetInteractionParameter(p.GetSelectedAdsorbate())));
    for (int i = 0; i < 8; ++i)
        Check(std::isfinite(p.GetInteractionParameter(p.GetAdsorbate(i).m_strName)));
    (void)p.GetAdsorbent(-1);
    if (read)
        CheckRoundTrip(p);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
    ReadEquation<HalseyEquation>(bytes, 0);
    ReadEquation<HarkinsEquation>(bytes, 1);
    ReadEquation<CCarbonEquation>(bytes, 2);
    ReadEquation<BroekhoffDeBoerEquation>(bytes, 3);
    ReadEquation<UserDefinedEquation>(bytes, 4);
    ReadEquation<KrukJaroniecSayariEquation>(bytes, 5);
    ReadHK(bytes);
    return 0;
}
