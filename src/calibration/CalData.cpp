/*
 * Converts the calibration block between its words, its byte form and its stored record, and keeps
 * that record in step with a calibration file. A CCalData starts from the defaults and then
 * attaches to its file, which may replace them through Read, ReadData and ReadBlock. The outcome
 * of that read decides whether the record is valid and whether the writing constructor may save it
 * back.
 */
#include "calibration/CalData.h"

#include <bit>

#include "core/BinaryIO.h"
#include "instrument/WireBytes.h"
#include "storage/BaseRequest.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"

// ---- the block -------------------------------------------------------------------------

float SCalBlock::GetFloat(int n) const
{
    // The word's bits are reinterpreted, not converted, so a float passes through the integer
    // array unchanged, even when it is not a number.
    return std::bit_cast<float>(GetWord(n));
}

void SCalBlock::SetFloat(int n, float v)
{
    SetWord(n, std::bit_cast<std::uint32_t>(v));
}

SCalBlock SCalBlock::Defaults()
{
    SCalBlock b;
    for (int t = 0; t < 5; ++t) {
        // Zero offsets are integer counts and go in with SetWord; SetFloat would store a float's
        // bit pattern, which readers of the word would take for a quite different count.
        b.SetWord(W_ZERO + t, 268435456u);
        b.SetFloat(W_SCALE + t, 5.1e-6f);
    }
    b.SetWord(W_ZERO + 5, 1422000u);
    b.SetFloat(W_SCALE + 5, 2.536e-8f);
    b.SetWord(W_TEMP_OFFSET, 10800000u);
    b.SetFloat(W_TEMP_FACTOR, 2.39851e-5f);
    b.SetFloat(14, -74410.0f);
    b.SetFloat(15, 3530.0f);
    b.SetFloat(W_SERVO_LOW, 50.0f);
    b.SetFloat(W_SERVO_HIGH, 760.0f);
    b.SetFloat(W_SYSTEM_VOLUME, 19.0f);
    b.SetFloat(W_KR_VOLUME, 7.0f);
    b.SetFloat(W_REFERENCE_VOLUME, 0.0f);
    // Dates, second words, the 10 mmHg flag and the port volumes are 0
    // (0.0f is all zero bits).
    return b;
}

SCalBlock SCalBlock::FromBytes(const BYTE* p)
{
    SCalBlock b;
    for (int n = 0; n < kWords; ++n)
        b.SetWord(n, NWire::GetU32(p + 4 * n));
    return b;
}

void SCalBlock::ToBytes(BYTE* p) const
{
    for (int n = 0; n < kWords; ++n)
        NWire::PutU32(p + 4 * n, GetWord(n));
}

double ApplyCalibration(double raw, double scale, double offset)
{
    // The cast to float limits the result to single precision although it is returned as a double.
    // With the default offset 268435456 and scale 5.1e-6, a raw value of 368435456 gives 100000000
    // x 5.1e-6, about 510.
    return static_cast<double>(static_cast<float>((raw - offset) * scale));
}

// ---- the record ------------------------------------------------------------------------

CCalData::CCalData(const CFileSpec& file, CFileManager* pManager)
    : CCoordSubset(pManager != nullptr ? pManager : GetFileManager(), file, Hub::ACCESS_WRITE, false)
{
    // The defaults must be set before attaching, because setting them afterwards would overwrite
    // what was read. The qualified name makes plain that no derived override runs inside a
    // constructor.
    CCalData::SetDefaults();
    AttachToFile();
    m_bValid = CCoordSubset::IsValid() != 0 && !m_bReadFailed;
    if (CCoordSubset::IsValid()) {
        // A record that could not be read is left in the file as it is.
        if (!m_bReadFailed && !(SaveToFile(CFileSpec()) && Flush()))
            m_bValid = false;
    }
}

CCalData::CCalData(const CFileSpec& file, LONG kind, CFileManager* pManager)
    : CCoordSubset(pManager != nullptr ? pManager : GetFileManager(), file, kind, false)
{
    CCalData::SetDefaults();
    m_bValid = true;
    if (file.Exists()) {
        AttachToFile();
        m_bValid = CCoordSubset::IsValid() != 0 && !m_bReadFailed;
    }
}

CCalData::~CCalData() = default;

void CCalData::CopyBlock(BYTE* pDestination) const
{
    m_Block.ToBytes(pDestination);
}

bool CCalData::IsComplete() const
{
    const bool bHas10 = m_Block.GetInt(SCalBlock::W_HAS_10MMHG) != 0;
    // One zero date among the checked items is enough for false. A version 1 record has no
    // port-volume date, so item 2 is 0 and the record stays incomplete until that date is set.
    for (int nItem = 0; nItem <= SCalBlock::ITEM_TEMPERATURE; ++nItem) {
        const bool bTransducer5 = nItem == SCalBlock::ITEM_SCALE + 5 || nItem == SCalBlock::ITEM_ZERO + 5;
        if (bTransducer5 && !bHas10)
            continue;
        if (m_Block.GetDate(nItem) == 0)
            return false;
    }
    return true;
}

int CCalData::GetScalePercent(int nTransducer) const
{
    if (nTransducer < 0 || nTransducer > 5)
        return 0;
    // The nominal is the same float constant widened to double, so an unchanged default scale
    // gives exactly 100. A scale of 5.0e-6 gives about 98.04 and returns 98.
    const double nominal = nTransducer == 5 ? kNominalScale10 : kNominalScale;
    const double percent = static_cast<double>(m_Block.GetFloat(SCalBlock::W_SCALE + nTransducer)) * 100.0 / nominal;
    // A damaged scale (not a number, out of the integer range) shows 0.
    if (!(percent > -2147483648.0 && percent < 2147483648.0))
        return 0;
    return static_cast<int>(percent);
}

int CCalData::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    // Code 0 is agreed to here without asking the base class, which answers the other codes.
    if (request.GetCode() == 0)
        return CBaseZVI::ANSWER_AGREE;
    return CCoordSubset::RespondToRequest(key, request);
}

void CCalData::SetDefaults()
{
    m_Block = SCalBlock::Defaults();
}

WORD CCalData::Read(std::istream& is)
{
    const WORD result = CCoordSubset::Read(is);
    // A zero result counts as a failed read only when the version is not 0. The constructors test
    // this flag after attaching, and it keeps the writing one from replacing an unreadable record
    // with defaults.
    m_bReadFailed = result == 0 && GetVersion() != 0;
    return result;
}

bool CCalData::ReadBlock(std::istream& is, BYTE nVersion, SCalBlock& out)
{
    SCalBlock block = SCalBlock::Defaults();
    for (int n = 0; n < SCalBlock::kWords; ++n) {
        // Version 1 knows no port-volume date, its second word or the port
        // volumes.
        if (nVersion == 1 && (n == SCalBlock::W_DATE + SCalBlock::ITEM_PORT_VOLUMES ||
                              n == SCalBlock::W_SECOND + SCalBlock::ITEM_PORT_VOLUMES || n >= SCalBlock::W_PORT_VOLUME)) {
            // Nothing is taken from the stream for these five words, which keeps the rest aligned:
            // in version 1 the value stored after word 22 lands in word 24.
            block.SetWord(n, 0);
            continue;
        }
        std::uint32_t value = 0;
        if (!NBinaryIO::ReadU32(is, value))
            return false;
        block.SetWord(n, value);
    }
    out = block;
    return true;
}

bool CCalData::WriteBlock(std::ostream& os, const SCalBlock& block)
{
    for (int n = 0; n < SCalBlock::kWords; ++n)
        NBinaryIO::WriteU32(os, block.GetWord(n));
    // A failed stream stays failed, so this one check also covers the earlier writes.
    return os.good();
}

WORD CCalData::ReadData(std::istream& is)
{
    // The version chooses the layout, so it must be known before the data is read.
    return ReadBlock(is, GetVersion(), m_Block) && is.good() ? 1 : 0;
}

WORD CCalData::WriteData(std::ostream& os)
{
    return WriteBlock(os, m_Block) ? 1 : 0;
}
