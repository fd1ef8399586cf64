// Reads arbitrary bytes as every record of the analysis conditions: the
// pressure-table row and table, the option blocks, the heating-ramp table,
// the saturation-pressure options and the whole conditions record (as it
// comes and once more under each version byte 1 to 10); and as the records
// of the collected data that hang on them: the collected Po and
// temperature, its reading table, the quasi-equilibrium table, and the Po
// readings of an older record. A record that reads must write back exactly
// GetSize bytes; nothing may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysiscond/DegasTable.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "analysiscond/GasAdsAnalysisBackf.h"
#include "analysiscond/GasAdsAnalysisEquil.h"
#include "analysiscond/GasAdsAnalysisPrep.h"
#include "analysiscond/GasAdsDoseOpt.h"
#include "analysiscond/GasAdsFreespace.h"
#include "analysiscond/GasAdsPressureOpt.h"
#include "analysiscond/PoAndTDC.h"
#include "analysiscond/PressureData.h"
#include "analysiscond/PressureTable.h"
#include "collecteddata/GasCollPoAndT.h"
#include "collecteddata/QuasiCorvaleTable.h"

// The pressure tables number the point-selecting report types as the
// program's registered report list does.
#include "../tests/analysiscond/ReportListDouble.h"

namespace {
[[maybe_unused]] const bool s_bReportListRegistered = anltest::RegisterPointSelectingReportList();
} // namespace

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

void ExerciseConditions(const CGasAdsAnalysisCond& cond)
{
    double dMin = 0.0;
    double dMax = 0.0;
    cond.GetEquilibrationIntervalRange(dMin, dMax);
    if (dMin > dMax)
        std::abort();
    static_cast<void>(cond.GetDoseAmount());
    if (cond.GetPressureTable().IsAbsolutePrimary() != 0)
        std::abort();
}

void ExercisePoAndT(const CGasCollPoAndT& part)
{
    for (WORD tag : {WORD(0), WORD(1), WORD(7), WORD(0x7FFF), WORD(0xFFFF)}) {
        if (part.GetPo(tag) < 0.0 || part.GetTemperature(tag) < 0.0)
            std::abort();
    }
    if (part.GetMeanPo() < 0.0)
        std::abort();
    static_cast<void>(part.GetAnalysisTemperature());
    for (WORD i = 0; i < part.GetPoValueCount() && i < 64; ++i)
        static_cast<void>(part.GetPoValueTag(i));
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

    // The whole conditions record, as it comes and under every version.
    static CGasAdsAnalysisCond* s_pCond = new CGasAdsAnalysisCond(static_cast<CCoordSubset*>(nullptr));
    ReadAndCheck(*s_pCond, bytes);
    ExerciseConditions(*s_pCond);
    if (!bytes.empty()) {
        std::string versioned = bytes;
        for (char v = 1; v <= CGasAdsAnalysisCond::kVersion; ++v) {
            versioned[0] = v;
            ReadAndCheck(*s_pCond, versioned);
            ExerciseConditions(*s_pCond);
        }
    }

    // The collected Po and temperature, its tables and the older readings.
    static CGasCollPoAndT* s_pCollected = new CGasCollPoAndT(nullptr);
    ReadAndCheck(*s_pCollected, bytes);
    ExercisePoAndT(*s_pCollected);
    PoTable readings;
    ReadAndCheck(readings, bytes);
    for (WORD tag : {WORD(0), WORD(3), WORD(0xFFFF)})
        static_cast<void>(readings.InterpolatePoByTag(tag));
    CQuasiCorvaleTable quasi;
    ReadAndCheck(quasi, bytes);
    static_cast<void>(quasi.GetQuasiAmount(5, 0.0));
    static_cast<void>(quasi.GetQuasiPressure(0xFFFF, 0.0));
    const auto* pRecord = reinterpret_cast<const unsigned char*>(data);
    s_pCollected->ConvertOldReadings(pRecord, size, size % 2 == 0 ? OLD_RECORD_SI : OLD_RECORD_SM);
    ExercisePoAndT(*s_pCollected);
    s_pCollected->ConvertOldReadingsOnly(pRecord, size);
    if (s_pCollected->m_IntervalPoTable.GetCount() > CGasCollPoAndT::kMaxOldReadings)
        std::abort();
    CheckSize(*s_pCollected);
    return 0;
}
