#include "sample/ReportOptionsSlot.h"

#include <iterator>

#include "storage/SubsetFile.h"

namespace {

constexpr WORD kReportOptionsDataId = 304;

} // namespace

CKeptRecordPart::CKeptRecordPart(CCoordSubset* pOwner, WORD code)
    : CCoordSubset(pOwner)
    , m_wCode(code)
{
    AttachToFile();
}

CKeptRecordPart::~CKeptRecordPart() = default;

WORD CKeptRecordPart::ReadParts(CSubsetFile* pFile)
{
    if (!IsValid() || pFile == nullptr)
        return 0;
    pFile->ClearLastError();
    if (CCoordSubset::ReadParts(pFile))
        return 1;
    return pFile->GetLastError() == NSubsetFile::ERR_NOT_FOUND ? WORD(1) : WORD(0);
}

WORD CKeptRecordPart::WriteParts(CSubsetFile* pFile)
{
    if (!IsValid() || pFile == nullptr)
        return 0;
    if (!m_bHeld)
        return 1;
    return CCoordSubset::WriteParts(pFile);
}

void CKeptRecordPart::SetDefaults()
{
    m_byVersion = 1;
    m_bHeld = false;
    m_Bytes.clear();
}

WORD CKeptRecordPart::ReadData(std::istream& is)
{
    m_Bytes.assign(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
    m_byVersion = GetVersion();
    m_bHeld = true;
    return 1;
}

WORD CKeptRecordPart::WriteData(std::ostream& os)
{
    os.write(m_Bytes.data(), static_cast<std::streamsize>(m_Bytes.size()));
    return os.good() ? 1 : 0;
}

std::unique_ptr<CCoordSubset> CreateReportOptionsPart(CCoordSubset& sample)
{
    return std::make_unique<CKeptRecordPart>(&sample, kReportOptionsDataId);
}
