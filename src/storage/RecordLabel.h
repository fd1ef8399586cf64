#pragma once
// CRecordLabel: the 18 bytes in front of every record of a container file.
//
//   0  6  kind: "SUBSET" for a record, "FREE  " for a region given back
//   6  6  the code as unsigned decimal ASCII digits and a zero byte (the
//         rest zeros)
//  12  2  code, unsigned 16-bit ("FREE  " labels carry code 1)
//  14  4  size: signed number of record bytes after the label
//
// Readers check only code and size against what the directory says; kind
// and decimal text are never read.
#include <cstdint>
#include <istream>
#include <ostream>

#include "platform/Types.h"

class CRecordLabel {
public:
    static constexpr std::size_t kSize = 18;
    static constexpr WORD kFreeCode = 1;

    CRecordLabel() = default;
    // A "SUBSET" label.
    CRecordLabel(WORD code, std::int32_t size);
    // A "FREE  " label (code 1) with the given size.
    static CRecordLabel MakeFree(std::int32_t size);

    bool Write(std::ostream& os) const;
    bool Read(std::istream& is);
    // The same 18 bytes in memory.
    void Encode(char* out) const;
    void Decode(const char* in);

    WORD GetCode() const { return m_wCode; }
    std::int32_t GetSize() const { return m_nSize; }
    bool IsFree() const { return m_bFree; }

private:
    WORD m_wCode = 0;
    std::int32_t m_nSize = 0;
    bool m_bFree = false;
};
