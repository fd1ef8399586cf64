#include "storage/RecordLabel.h"

#include <cstring>
#include <string>

#include "core/BinaryIO.h"

CRecordLabel::CRecordLabel(WORD code, std::int32_t size) : m_wCode(code), m_nSize(size) {}

CRecordLabel CRecordLabel::MakeFree(std::int32_t size)
{
    CRecordLabel label(kFreeCode, size);
    label.m_bFree = true;
    return label;
}

bool CRecordLabel::Write(std::ostream& os) const
{
    char kind[6];
    std::memcpy(kind, m_bFree ? "FREE  " : "SUBSET", 6);
    char decimal[6] = {0, 0, 0, 0, 0, 0};
    const std::string digits = std::to_string(static_cast<unsigned>(m_wCode));   // at most 5 digits
    std::memcpy(decimal, digits.data(), digits.size());
    return NBinaryIO::WriteBytes(os, kind, 6) && NBinaryIO::WriteBytes(os, decimal, 6) &&
           NBinaryIO::WriteU16(os, m_wCode) && NBinaryIO::WriteI32(os, m_nSize);
}

bool CRecordLabel::Read(std::istream& is)
{
    char kind[6];
    char decimal[6];
    if (!NBinaryIO::ReadInto(is, kind, 6) || !NBinaryIO::ReadInto(is, decimal, 6))
        return false;
    m_bFree = std::memcmp(kind, "FREE  ", 6) == 0;
    std::uint16_t code = 0;
    std::int32_t size = 0;
    if (!NBinaryIO::ReadU16(is, code) || !NBinaryIO::ReadI32(is, size))
        return false;
    m_wCode = code;
    m_nSize = size;
    return true;
}
