/*
 * Holds one shared record per port and moves all six to and from the unit file as a single part.
 * Reading needs the factory to build each present record before its bytes can be taken, while
 * writing puts a flag for every port, so a port is known by its position in the stream.
 */
#include "degas/prep/TornellSampleArray.h"

#include "core/BinaryIO.h"

namespace {

bool IsArrayPort(int nPort)
{
    return nPort >= 0 && nPort < CTornellSampleArray::kPortCount;
}

} // namespace

ITornellSampleFactory::~ITornellSampleFactory() = default;

// Attaching waits for the constructor body because reading needs this class's ReadData and
// m_pFactory, neither of which is ready while the base is built. The factory is not owned and must
// outlive any reading.
CTornellSampleArray::CTornellSampleArray(ITornellSampleFactory* pFactory, CFileManager* pManager,
                                         const CFileSpec& unitFile, LONG nAccess)
    : CCoordSubset(pManager, unitFile, nAccess, false)
    , m_pFactory(pFactory)
{
    (void)AttachToFile();   // a part that is not there reads as six empty ports
}

CTornellSampleArray::CTornellSampleArray(ITornellSampleFactory* pFactory)
    : CCoordSubset(static_cast<CFileManager*>(nullptr))
    , m_pFactory(pFactory)
{
}

CTornellSampleArray::~CTornellSampleArray() = default;

std::shared_ptr<CTornellSample> CTornellSampleArray::GetSample(int nPort) const
{
    // A port out of range looks the same to the caller as an empty one.
    return IsArrayPort(nPort) ? m_apSamples[static_cast<std::size_t>(nPort)] : nullptr;
}

void CTornellSampleArray::SetSample(int nPort, std::shared_ptr<CTornellSample> pSample)
{
    if (IsArrayPort(nPort))
        m_apSamples[static_cast<std::size_t>(nPort)] = std::move(pSample);
}

void CTornellSampleArray::ClearSample(int nPort)
{
    SetSample(nPort, nullptr);
}

bool CTornellSampleArray::Save()
{
    // The flush is tried only after a successful save.
    return SaveToFile(CFileSpec()) != 0 && Flush() != 0;
}

void CTornellSampleArray::SetDefaults()
{
    for (auto& pSample : m_apSamples)
        pSample.reset();
}

DWORD CTornellSampleArray::GetSize() const
{
    DWORD n = 1;
    // Six empty ports take 1 + 6 * 2 = 13 bytes; one record of 25 bytes makes it 38.
    for (const auto& pSample : m_apSamples)
        n += 2 + (pSample != nullptr ? pSample->GetSize() : 0);
    return n;
}

WORD CTornellSampleArray::ReadData(std::istream& is)
{
    for (auto& pSample : m_apSamples) {
        if (!is.good())
            break;
        std::uint16_t present = 0;
        if (!NBinaryIO::ReadU16(is, present))
            break;
        if (present == 0)
            continue;   // the port keeps what it holds
        std::shared_ptr<CTornellSample> pRecord = m_pFactory != nullptr ? m_pFactory->CreatePortSample() : nullptr;
        if (pRecord == nullptr) {
            is.setstate(std::ios::failbit);   // a record that cannot be made cannot be skipped
            break;
        }
        // Stored before it is read, so the port holds the record even if reading fails. If the
        // failure left the stream bad, the next round stops the loop.
        pSample = pRecord;
        (void)pRecord->Read(is);   // a failed record keeps its defaults and stays
    }
    return is.good() ? 1 : 0;
}

WORD CTornellSampleArray::WriteData(std::ostream& os)
{
    for (const auto& pSample : m_apSamples) {
        if (!os.good())
            break;
        (void)NBinaryIO::WriteU16(os, pSample != nullptr ? 1 : 0);
        if (pSample != nullptr && os.good())
            (void)pSample->Write(os);
    }
    return os.good() ? 1 : 0;
}
