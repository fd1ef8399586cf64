#pragma once
// Requests sent through the request hub: what is asked (code), a value and
// the kind of request object (plain, data, codes, union).
//
// Codes of the storage layer:
//   0  access request about a file key: may the sender hold the file with the
//      access kind given as value? (a plain request)
//   1  data request about a part key (a CDataRequest with value 1): a holder
//      that holds the part for writing writes its record into the stream.
// Other codes belong to the senders (editors, frames).
#include <memory>
#include <sstream>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

class CBaseRequest {
public:
    // Kinds of request objects.
    enum : LONG { KIND_PLAIN = 0, KIND_DATA = 1, KIND_CODES = 4, KIND_UNION = 5 };
    // Codes of the storage layer.
    enum : LONG { REQ_ACCESS = 0, REQ_DATA = 1 };

    // A plain request.
    CBaseRequest(LONG code, LONG value) : m_nCode(code), m_nValue(value), m_nKind(KIND_PLAIN) {}
    virtual ~CBaseRequest();

    LONG GetCode() const { return m_nCode; }
    LONG GetValue() const { return m_nValue; }
    LONG GetKind() const { return m_nKind; }

protected:
    CBaseRequest(LONG code, LONG value, LONG kind) : m_nCode(code), m_nValue(value), m_nKind(kind) {}

    LONG m_nCode;
    LONG m_nValue;
    LONG m_nKind;
};

// A request that carries a record: the holder writes into the stream, the
// sender reads it back.
class CDataRequest : public CBaseRequest {
public:
    CDataRequest(LONG code, LONG value) : CBaseRequest(code, value, KIND_DATA) {}
    CDataRequest(const CDataRequest&) = delete;
    CDataRequest& operator=(const CDataRequest&) = delete;
    ~CDataRequest() override;

    // The in-memory binary stream, created on first use. When it has been
    // written or read it is rewound first, so the next user starts at the
    // beginning.
    std::iostream& GetStream();
    // Whether the stream has been created.
    bool HasStream() const { return m_pStream != nullptr; }

private:
    std::unique_ptr<std::stringstream> m_pStream;
};

// A request that carries a word and a list of 32-bit codes, at most as many
// as its capacity.
class CodeRequest : public CBaseRequest {
public:
    CodeRequest(WORD capacity, LONG code);
    ~CodeRequest() override;

    // Stores the word and `count` values (capped at the capacity). A null
    // `values` stores none.
    void SetCodes(WORD word, WORD count, const DWORD* values);

    WORD GetWord() const { return m_wWord; }
    WORD GetCount() const { return m_wCount; }
    WORD GetCapacity() const { return m_wCapacity; }
    const DWORD* GetCodes() const { return m_codes.data(); }
    // The value at `index`; 0 at or beyond the count.
    DWORD GetCodeAt(WORD index) const { return index < m_wCount ? m_codes[index] : 0; }

private:
    WORD m_wWord = 0;
    WORD m_wCount = 0;
    WORD m_wCapacity;
    std::vector<DWORD> m_codes;   // capacity values
};

// A request (code 12) that carries either a name or a list of numbers.
class UnionRequest : public CBaseRequest {
public:
    enum : LONG { TAG_NUMBERS = 4, TAG_NAME = 5 };
    enum : LONG { REQ_UNION = 12 };

    explicit UnionRequest(const CStr& name);
    // `count` numbers from `values` (a negative count or null values give
    // none); single-precision numbers are widened.
    UnionRequest(short number, short count, const double* values);
    UnionRequest(short number, short count, const float* values);
    ~UnionRequest() override;

    LONG GetTag() const { return m_nTag; }
    // The name for a name request, else an empty text.
    const CStr& GetName() const;
    // For a numbers request: sets the three outputs and returns the number.
    // Otherwise number and count become 0, values null, and 0 is returned.
    short GetNumbers(short& number, short& count, const double*& values) const;

private:
    LONG m_nTag;
    CStr m_name;
    short m_nNumber = 0;
    short m_nCount = 0;
    std::vector<double> m_values;
};
