/*
 * Takes a volume calibration from entered values to averages: the values are stored and restored
 * as a versioned record, a script asks for the measurement, and the reply's rows become series,
 * means and deviations. TakeDataReply fills the series and the row count that ComputeAverages and
 * ProgressRepeat then read. ComputeAverages can run again over only the last repeats, without a
 * new reply. The script declares two values per row, which is the minimum TakeDataReply accepts.
 */
#include "calibration/CalVolumeData.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "calibration/CalDataReply.h"
#include "core/BinaryIO.h"
#include "instrument/ScrScriptHalden.h"
#include "numerics/Stats1D.h"

HALDEN_FORMATTED_VALUE_BODY(DRefTemp, double)
TFormatter<double>& DRefTemp::Formatter()
{
    static TFormatter<double> s_formatter(-10.0, 50.0, 0.0, SNumberFormat(0, 2, SNumberFormat::FIXED),
                                          SNumberFormat(0, 2, SNumberFormat::FIXED), CUnitList());
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(UCalRepeatCount, unsigned short)
TFormatter<unsigned short>& UCalRepeatCount::Formatter()
{
    static TFormatter<unsigned short> s_formatter(1, 9, 3, SNumberFormat(0, 0, SNumberFormat::FIXED),
                                                  SNumberFormat(0, 0, SNumberFormat::FIXED), CUnitList());
    return s_formatter;
}

void SCalVolumeValues::SetDefaults()
{
    *this = SCalVolumeValues();
}

bool SCalVolumeValues::ReadRecord(std::istream& is, BYTE nVersion)
{
    if (nVersion < 1 || nVersion > kVersion)
        return false;
    // Everything is read into locals first, so a record that ends early leaves the members
    // untouched.
    double values[6] = {};
    for (double& value : values)
        if (!NBinaryIO::ReadDouble(is, value))
            return false;
    WORD nRepeats = 0, nSkipped = 0, nAveraged = 0, nNewPhase = 0, nNewAction = 0;
    if (!NBinaryIO::ReadU16(is, nRepeats))
        return false;
    // Version 1 has two extra bytes here; unless they are consumed, the later fields would be read
    // two bytes off.
    if (nVersion == 1 && !NBinaryIO::ReadU16(is, nSkipped))
        return false;
    if (!NBinaryIO::ReadU16(is, nAveraged) || !NBinaryIO::ReadU16(is, nNewPhase) ||
        !NBinaryIO::ReadU16(is, nNewAction))
        return false;
    current = DSysVolume(values[0]);
    currentKr = DKrVolume(values[1]);
    typed = DSysVolume(values[2]);
    typedKr = DKrVolume(values[3]);
    reference = DRefVolume(values[4]);
    referenceTemp = DRefTemp(values[5]);
    repeats = UCalRepeatCount(nRepeats);
    averaged = UCalRepeatCount(nAveraged);
    nPhase = nNewPhase;
    // An action beyond AVERAGES, such as 7, becomes RESEND; the phase is taken as stored.
    nAction = nNewAction <= AVERAGES ? nNewAction : WORD(RESEND);
    return true;
}

bool SCalVolumeValues::WriteRecord(std::ostream& os) const
{
    // The order must match ReadRecord: six doubles and four 16-bit words give 6 x 8 + 4 x 2 = 56
    // bytes.
    for (double value : {current.GetValue(), currentKr.GetValue(), typed.GetValue(), typedKr.GetValue(),
                         reference.GetValue(), referenceTemp.GetValue()})
        NBinaryIO::WriteDouble(os, value);
    for (WORD value : {repeats.GetValue(), averaged.GetValue(), nPhase, nAction})
        NBinaryIO::WriteU16(os, value);
    return os.good();
}

void SCalVolumeValues::ComputeAverages(bool bAll, bool bHas10mmHg)
{
    if (!bAll)
        averaged = UCalRepeatCount(repeats.GetValue());
    const int nAveraged = averaged.GetValue();
    // With 5 completed rows and 3 to average, the start is 5 - 3 = 2, so rows 2, 3 and 4 count.
    // With fewer rows than asked for, all of them count.
    const int nFirst = bAll || nCompleted < nAveraged ? 0 : nCompleted - nAveraged;
    Stats1D manifold;
    Stats1D krypton;
    for (int r = nFirst; r < nCompleted && r < kSeriesRows; ++r) {
        manifold.Add(series[static_cast<std::size_t>(r)]);
        if (bHas10mmHg)
            krypton.Add(krSeries[static_cast<std::size_t>(r)]);
    }
    // Without a row the results are 0 rather than the statistics of an empty set.
    const bool bAny = manifold.Count() > 0;
    mean = bAny ? manifold.Mean() : 0.0;
    deviation = bAny ? manifold.StdDev() : 0.0;
    if (bHas10mmHg) {
        meanKr = bAny ? krypton.Mean() : 0.0;
        deviationKr = bAny ? krypton.StdDev() : 0.0;
    }
}

bool SCalVolumeValues::TakeDataReply(const BYTE* pBlock, DWORD nLength, bool bHas10mmHg)
{
    // Cleared ahead of parsing, so a refused reply also ends the request.
    bDataRequested = 0;
    CCalDataReply reply;
    if (!reply.Parse(pBlock, nLength, 2))
        return false;
    const DWORD nRows = reply.GetRowCount();
    auto value = [&reply](DWORD r, DWORD i) { return reply.GetValue(r, i); };
    nCompleted = static_cast<WORD>(nRows);
    last = value(nRows - 1, 0);
    lastKr = value(nRows - 1, 1);
    // The series holds nine rows; further ones still count in nCompleted and set the last values.
    for (DWORD r = 0; r < nRows && r < static_cast<DWORD>(kSeriesRows); ++r) {
        series[r] = value(r, 0);
        krSeries[r] = value(r, 1);
    }
    averaged = UCalRepeatCount(static_cast<unsigned short>(std::min<DWORD>(nRows, 0xFFFF)));
    ComputeAverages(true, bHas10mmHg);
    return true;
}

int SCalVolumeValues::ProgressRepeat() const
{
    // With 3 repeats, 1 completed gives 2, the one running; 3 completed gives 3.
    return nCompleted < repeats.GetValue() ? nCompleted + 1 : nCompleted;
}

void BuildCalVolumeScript(CScrScriptHalden& script, WORD nRepeats, WORD nInletValve, float referenceVolume,
                          float referenceTemperature)
{
    script.AddRecordSetCount(1);
    script.AddRecordSetSize(0, 2);
    script.AddVolume(static_cast<std::int16_t>(nRepeats),
                                                      static_cast<std::int16_t>(nInletValve), referenceVolume,
                                                      referenceTemperature);
}
