/*
 * Gives report types do-nothing defaults for their option hooks and the one path by which an old
 * options record reaches them. ImportLegacyOptions clears the notes and passes the record to the
 * hook for its kind; an override can then take fields from it through the bounds-checked ReadOld
 * functions.
 */
#include "reports/mesopore/BexaEditReportType.h"

#include <cstring>

CBexaEditReportType::~CBexaEditReportType() = default;

bool CBexaEditReportType::Edit(void* /*pParentWindow*/)
{
    return false;
}

void* CBexaEditReportType::CreateEditorContainer(void* /*pParentWindow*/)
{
    return nullptr;
}

void CBexaEditReportType::ImportOldSettings1(CStr& /*notes*/, const BYTE* /*pRecord*/, std::size_t /*nSize*/) {}

void CBexaEditReportType::ImportOldSettings2(const BYTE* /*pRecord*/, std::size_t /*nSize*/) {}

void CBexaEditReportType::ImportOldSettings3(CStr& /*notes*/, const BYTE* /*pRecord*/, std::size_t /*nSize*/,
                                             int /*nArgument*/)
{
}

// Notes are emptied before the dispatch, so they belong to the latest call alone; LEGACY_SM leaves
// them empty because its hook gets no notes argument.
void CBexaEditReportType::ImportLegacyOptions(ELegacyRecord kind, const BYTE* pRecord, std::size_t nSize)
{
    m_strNotes.Empty();
    if (pRecord == nullptr)
        nSize = 0;
    switch (kind) {
    case LEGACY_VQT:
        ImportOldSettings1(m_strNotes, pRecord, nSize);
        break;
    case LEGACY_SM:
        ImportOldSettings2(pRecord, nSize);
        break;
    case LEGACY_SI:
        ImportOldSettings3(m_strNotes, pRecord, nSize, 0);
        break;
    }
}

bool CBexaEditReportType::ReadOldByte(const BYTE* pRecord, std::size_t nSize, std::size_t nOffset, BYTE& value)
{
    if (pRecord == nullptr || nOffset >= nSize)
        return false;
    value = pRecord[nOffset];
    return true;
}

bool CBexaEditReportType::ReadOldWord(const BYTE* pRecord, std::size_t nSize, std::size_t nOffset, WORD& value)
{
    // The offset is compared first because the unsigned nSize - nOffset would otherwise wrap to a
    // huge number. In a 5-byte record offset 3 passes and offset 4 fails.
    if (pRecord == nullptr || nOffset > nSize || nSize - nOffset < 2)
        return false;
    value = static_cast<WORD>(pRecord[nOffset] | (pRecord[nOffset + 1] << 8));
    return true;
}

bool CBexaEditReportType::ReadOldFloat(const BYTE* pRecord, std::size_t nSize, std::size_t nOffset, double& value)
{
    if (pRecord == nullptr || nOffset > nSize || nSize - nOffset < 4)
        return false;
    // Joined low byte first whatever the machine's own order: 00 00 80 3F becomes 0x3F800000,
    // which is 1.0.
    const std::uint32_t bits = static_cast<std::uint32_t>(pRecord[nOffset]) |
                               (static_cast<std::uint32_t>(pRecord[nOffset + 1]) << 8) |
                               (static_cast<std::uint32_t>(pRecord[nOffset + 2]) << 16) |
                               (static_cast<std::uint32_t>(pRecord[nOffset + 3]) << 24);
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    value = static_cast<double>(f);
    return true;
}
