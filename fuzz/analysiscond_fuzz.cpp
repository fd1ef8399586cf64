// Reads arbitrary bytes as every record of the analysis conditions: the
// pressure-table row and table, the option blocks, the heating-ramp table
// and the saturation-pressure options. A record that reads must write back
// exactly GetSize bytes; nothing may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysiscond/DegasTable.h"
#include "analysiscond/GasAdsAnalysisBackf.h"
#include "analysiscond/GasAdsAnalysisEquil.h"
#include "analysiscond/GasAdsAnalysisPrep.h"
#include "analysiscond/GasAdsDoseOpt.h"
#include "analysiscond/GasAdsFreespace.h"
#include "analysiscond/GasAdsPressureOpt.h"
#include "analysiscond/PoAndTDC.h"
#include "analysiscond/PressureData.h"
#include "analysiscond/PressureTable.h"

namespace {

// A record that was read must write exactly the size it reports.
template <class T>
void CheckSize(T& record)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    record.Write(os);
    if (os.str().size() != record.GetSize())
        std::abort();
}

template <class T>
void ReadAndCheck(T& record, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    record.Read(is);
    CheckSize(record);
}

void ExerciseTable(CPressureTable& table)
{
    std::vector<DPressureAbs> absolute;
    std::vector<DPressureRel> relative;
    std::vector<DVolumeAds> dose;
    std::vector<DEquilibrationInterval> interval;
    WORD nAdsorption = 0;
    table.ExpandTargets(absolute, relative, dose, interval, nAdsorption);
    if (relative.size() > CPressureTableBase::kMaxAnalysisTargets || absolute.size() != relative.size())
        std::abort();
    table.FindBranchEnd();
    if (table.GetCount() > 0 && table.GetCount() < 200) {
        WORD top = static_cast<WORD>(table.GetCount() / 2);
        table.InsertAscending(table.GetRow(0).GetValue(1) * 0.5, top);
        table.InsertDescending(table.GetRow(0).GetValue(0), top);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    CPressureData row;
    ReadAndCheck(row, bytes);

    CPressureTable table(NReportListLink::GetFileTypeData(NReportListLink::kPressureTableDataId));
    ReadAndCheck(table, bytes);
    ExerciseTable(table);

    CGasAdsInsPRange range;
    ReadAndCheck(range, bytes);
    CGasAdsPressureOpt pressure;
    ReadAndCheck(pressure, bytes);
    CGasAdsDoseOpt dosing;
    ReadAndCheck(dosing, bytes);
    for (WORD i = 0; i < dosing.GetCount(); ++i)
        dosing.GetEntry(i)->GetListText(i % 2 != 0);
    dosing.GetAscendingCount();
    CGasAdsFreespace freeSpace;
    ReadAndCheck(freeSpace, bytes);
    CGasAdsAnalysisEquil equil;
    equil.SetDefaults();
    ReadAndCheck(equil, bytes);
    CDegasTable ramp(CDegasTable::KIND_HEATING_MANTLE);
    ReadAndCheck(ramp, bytes);
    PoPoint point;
    ReadAndCheck(point, bytes);

    // The blocks with an adsorptive part are built once: their parts have
    // no file here and their records are what is read.
    static CGasAdsAnalysisPrep* s_pPrep = new CGasAdsAnalysisPrep(nullptr);
    static CGasAdsAnalysisBackf* s_pBackfill = new CGasAdsAnalysisBackf(nullptr);
    static PoAndTDC* s_pPo = new PoAndTDC(nullptr);
    ReadAndCheck(*s_pPrep, bytes);
    ReadAndCheck(*s_pBackfill, bytes);
    ReadAndCheck(*s_pPo, bytes);
    return 0;
}
