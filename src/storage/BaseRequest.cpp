/*
 * Implements the request objects that carry data to and from storage: a byte stream, a block of
 * codes, or a union of a name and numbers. The stream is created on first use and rewound on later
 * calls. The union's tag is set at construction, and its getters check it, so asking for the wrong
 * kind gives an empty result.
 */
#include "storage/BaseRequest.h"

#include <algorithm>

CBaseRequest::~CBaseRequest() = default;

// ---- data request ----------------------------------------------------------

CDataRequest::~CDataRequest() = default;

std::iostream& CDataRequest::GetStream()
{
    if (!m_pStream) {
        m_pStream = std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
        return *m_pStream;
    }
    const auto readPos = m_pStream->tellg();
    const auto writePos = m_pStream->tellp();
    // Only the positions move; the content stays, so data written earlier can be read from the
    // start. A reference kept from an earlier call is rewound too, as it is the same stream.
    if (readPos > 0 || writePos > 0) {
        m_pStream->clear();
        m_pStream->seekg(0);
        m_pStream->seekp(0);
    }
    return *m_pStream;
}

// ---- code request ----------------------------------------------------------

CodeRequest::CodeRequest(WORD capacity, LONG code)
    : CBaseRequest(code, 1, KIND_CODES), m_wCapacity(capacity), m_codes(capacity, 0)
{
}

CodeRequest::~CodeRequest() = default;

void CodeRequest::SetCodes(WORD word, WORD count, const DWORD* values)
{
    m_wWord = word;
    // Limiting the count to the capacity keeps the copy inside m_codes: capacity 4 and count 6
    // store 4. Null values give count 0 and copy nothing. Entries past the count keep their old
    // contents.
    m_wCount = values != nullptr ? std::min(count, m_wCapacity) : 0;
    std::copy(values, values + m_wCount, m_codes.begin());
}

// ---- union request ---------------------------------------------------------

UnionRequest::UnionRequest(const CStr& name)
    : CBaseRequest(REQ_UNION, 1, KIND_UNION), m_nTag(TAG_NAME), m_name(name)
{
}

UnionRequest::UnionRequest(short number, short count, const double* values)
    : CBaseRequest(REQ_UNION, 1, KIND_UNION), m_nTag(TAG_NUMBERS), m_nNumber(number)
{
    if (values != nullptr && count > 0) {
        m_nCount = count;
        m_values.assign(values, values + count);
    }
}

UnionRequest::UnionRequest(short number, short count, const float* values)
    : CBaseRequest(REQ_UNION, 1, KIND_UNION), m_nTag(TAG_NUMBERS), m_nNumber(number)
{
    if (values != nullptr && count > 0) {
        m_nCount = count;
        // Each float is widened to double, so GetNumbers can serve both constructors from one
        // array.
        m_values.assign(values, values + count);
    }
}

UnionRequest::~UnionRequest() = default;

const CStr& UnionRequest::GetName() const
{
    // Static, so the returned reference stays valid after the call.
    static const CStr empty;
    return m_nTag == TAG_NAME ? m_name : empty;
}

short UnionRequest::GetNumbers(short& number, short& count, const double*& values) const
{
    if (m_nTag != TAG_NUMBERS) {
        number = 0;
        count = 0;
        values = nullptr;
        return 0;
    }
    number = m_nNumber;
    count = m_nCount;
    // The pointer refers to the request's own storage, so it must not be used after the request is
    // gone.
    values = m_values.empty() ? nullptr : m_values.data();
    return m_nNumber;
}
