/*
 * Adds one trailing marker byte to the base sample list's stored record and gives typed access to
 * its samples. Reading and writing both let the base go first, so the marker stays last in the
 * stream.
 */
#include "analysis/GasAnalysisSamplesData.h"

#include "core/BinaryIO.h"
#include "sample/GasAdsSample.h"

CGasAnalysisSamplesData::CGasAnalysisSamplesData(int nEntryCount, DWORD nReadyMask, DWORD nReuseMask)
    : CAnalysisSamplesData(kDataId, nEntryCount, nReadyMask, nReuseMask)
{
}

CGasAnalysisSamplesData::CGasAnalysisSamplesData(const CGasAnalysisSamplesData& other) = default;

CGasAnalysisSamplesData::~CGasAnalysisSamplesData() = default;

// The 1 is the marker byte; a field added to ReadData() and WriteData() must be counted here as
// well.
DWORD CGasAnalysisSamplesData::GetSize() const { return CAnalysisSamplesData::GetSize() + 1; }

WORD CGasAnalysisSamplesData::ReadData(std::istream& is)
{
    if (CAnalysisSamplesData::ReadData(is) == 0)
        return 0;
    std::uint8_t nMarker = 0;
    if (!NBinaryIO::ReadU8(is, nMarker) || nMarker != kGasListMarker)
        return 0;
    return is.good() ? 1 : 0;
}

WORD CGasAnalysisSamplesData::WriteData(std::ostream& os)
{
    if (CAnalysisSamplesData::WriteData(os) == 0)
        return 0;
    NBinaryIO::WriteU8(os, kGasListMarker);
    return os.good() ? 1 : 0;
}

std::shared_ptr<CGasAdsSample> CGasAnalysisSamplesData::GetGasSampleEntry(int i) const
{
    return std::dynamic_pointer_cast<CGasAdsSample>(GetSampleEntry(i));
}
