/*
 * Keeps a report column's values in two separate vectors, texts and numbers, and moves them to and
 * from the stored record. The type tells GetCount, GetMin, GetMax and Write which vector counts,
 * while GetValue, GetText and SetText look only at the vector's length. Appending sets the type
 * but leaves the other vector as it is; Clear empties both. Read takes the fields in the order
 * Write puts them, so a change to one needs the same change in the other.
 */
#include "reports/model/DataSetColumn.h"

#include <bit>
#include <istream>
#include <ostream>
#include <string>

#include "core/BinaryIO.h"
#include "reports/model/ReportStream.h"

using namespace NBinaryIO;

namespace {
constexpr std::uint16_t kDataSetColumnClassCode = 7431;
constexpr std::uint16_t kDataSetColumnVersion = 16;
// GetText returns a reference, so a row past the end needs an object that outlives the call.
const CStr kEmptyText;
} // namespace

CDataSetColumn::CDataSetColumn(std::int32_t nId)
    : CReportVersionCtrl(kDataSetColumnClassCode, kDataSetColumnVersion), m_nId(nId)
{
}

CDataSetColumn::~CDataSetColumn() = default;

void CDataSetColumn::Clear()
{
    m_nType = kEmpty;
    m_texts.clear();
    m_numbers.clear();
}

std::size_t CDataSetColumn::GetCount() const { return m_nType == kText ? m_texts.size() : m_numbers.size(); }

void CDataSetColumn::AppendString(const CStr& text)
{
    m_nType = kText;
    m_texts.push_back(text);
}

bool CDataSetColumn::SetText(std::size_t row, const CStr& text)
{
    if (row >= m_texts.size())
        return false;
    m_texts[row] = text;
    return true;
}

std::size_t CDataSetColumn::SetDouble(const double* pValues, std::size_t n)
{
    const std::size_t first = m_numbers.size();
    // Nothing to append leaves the type alone too. With three numbers held, appending two returns
    // 3 and fills rows 3 and 4. pValues must not point into m_numbers, as the insertion may move
    // them.
    if (n == 0 || pValues == nullptr)
        return first;
    m_nType = kNumeric;
    m_numbers.insert(m_numbers.end(), pValues, pValues + n);
    return first;
}

void CDataSetColumn::SetDoubles(const double* pValues, std::size_t n)
{
    Clear();
    SetDouble(pValues, n);
}

double CDataSetColumn::GetValue(std::size_t row) const { return row < m_numbers.size() ? m_numbers[row] : 0.0; }

const CStr& CDataSetColumn::GetText(std::size_t row) const
{
    return row < m_texts.size() ? m_texts[row] : kEmptyText;
}

double CDataSetColumn::GetMin() const
{
    if (m_nType != kNumeric || m_numbers.empty())
        return 0.0;
    double d = m_numbers.front();
    for (double v : m_numbers)
        if (v < d)
            d = v;
    return d;
}

double CDataSetColumn::GetMax() const
{
    if (m_nType != kNumeric || m_numbers.empty())
        return 0.0;
    double d = m_numbers.front();
    for (double v : m_numbers)
        if (v > d)
            d = v;
    return d;
}

bool CDataSetColumn::Write(std::ostream& os) const
{
    WriteVersionPair(os);
    WriteI32(os, m_nId);
    NReportStream::WriteStr(os, m_strCaption);
    WriteI32(os, m_nType);
    if (m_nType == kText) {
        WriteI32(os, static_cast<std::int32_t>(m_texts.size()));
        for (const CStr& text : m_texts)
            NReportStream::WriteStr(os, text);
    } else if (m_nType == kNumeric) {
        WriteI32(os, static_cast<std::int32_t>(m_numbers.size()));
        // The numbers go out as one block of little-endian doubles.
        std::string block(m_numbers.size() * 8, '\0');
        std::size_t at = 0;
        // Shifting sends the low byte first whatever the processor's byte order: 1.0 has the bits
        // 0x3FF0000000000000 and goes out as six zero bytes, then F0, then 3F.
        for (double v : m_numbers) {
            const auto bits = std::bit_cast<std::uint64_t>(v);
            for (int i = 0; i < 8; ++i)
                block[at++] = static_cast<char>((bits >> (8 * i)) & 0xFF);
        }
        WriteBytes(os, block.data(), block.size());
    } else {
        // Read expects a count whatever the type, so an empty column stores 0.
        WriteI32(os, 0);
    }
    return os.good();
}

bool CDataSetColumn::Read(std::istream& is)
{
    std::int32_t nId = 0;
    std::int32_t nType = 0;
    std::int32_t nCount = 0;
    CStr caption;
    // Read into locals first, so a short header leaves id and caption unchanged.
    if (!ReadVersionPair(is) || !ReadI32(is, nId) || !NReportStream::ReadStr(is, caption) || !ReadI32(is, nType) ||
        !ReadI32(is, nCount))
        return false;
    m_nId = nId;
    m_strCaption = caption;
    if (nType == kText) {
        if (!NReportStream::CountFits(is, nCount, NReportStream::kMinStrBytes))
            return false;
        m_nType = kText;
        for (std::int32_t i = 0; i < nCount; ++i) {
            CStr text;
            // A failure here keeps the new type and the texts already read.
            if (!NReportStream::ReadStr(is, text))
                return false;
            m_texts.push_back(std::move(text));
        }
    } else if (nType == kNumeric) {
        if (!NReportStream::CountFits(is, nCount, 8))
            return false;
        m_nType = kNumeric;
        // The numbers come in as one block of little-endian doubles.
        std::string block;
        if (!ReadBytes(is, static_cast<std::uint64_t>(nCount) * 8, block))
            return false;
        std::vector<double> numbers(static_cast<std::size_t>(nCount));
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            std::uint64_t bits = 0;
            // Goes from the highest byte down, so byte 0 ends up lowest, undoing the order of
            // Write.
            for (int b = 7; b >= 0; --b)
                bits = (bits << 8) | static_cast<unsigned char>(block[i * 8 + static_cast<std::size_t>(b)]);
            numbers[i] = std::bit_cast<double>(bits);
        }
        m_numbers = std::move(numbers);
    } else if (nType == kEmpty) {
        m_nType = kEmpty;
    }
    return is.good();
}

CDataSetColumn* FindColumnById(const CDataSetColumnList& columns, std::int32_t nId)
{
    // Compares the item's own id, not the node's key, so a column renumbered by SetId is found
    // under its new id.
    for (const auto& node : columns)
        if (node.item->GetId() == nId)
            return node.item.get();
    return nullptr;
}
