#pragma once
// A part of another kind beside the one a test saves, in the same container
// file: a text under its own code. The crash tests store it first and find
// it whole in every picture of the file.
#include <istream>
#include <ostream>

#include "core/Str.h"
#include "storage/BaseRequest.h"
#include "storage/BaseZVI.h"
#include "storage/CoordSubset.h"
#include "storage/Hub.h"

namespace halden::test {

class COtherPart : public CCoordSubset {
public:
    static constexpr WORD kCode = 1999;
    COtherPart(CFileManager* pManager, const CFileSpec& file) : CCoordSubset(pManager, file, Hub::ACCESS_WRITE, false)
    {
    }
    WORD GetCode() const override { return kCode; }
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override
    {
        return request.GetCode() == 0 ? CBaseZVI::ANSWER_AGREE : CCoordSubset::RespondToRequest(key, request);
    }
    void SetDefaults() override { m_strText = CStr(); }
    DWORD GetSize() const override { return 1 + m_strText.GetStreamSize(); }
    WORD ReadData(std::istream& is) override { return m_strText.ReadBinary(is) ? 1 : 0; }
    WORD WriteData(std::ostream& os) override { return m_strText.WriteBinary(os) ? 1 : 0; }
    void Attach() { AttachToFile(); }
    CStr m_strText;
};

} // namespace halden::test
