// Reads arbitrary bytes as a confirm-and-monitor wizard's part of the unit's
// status file: the part's version byte, the phase and the record of a kind
// that stores one 32-bit setting. A record that was read must write exactly
// GetSize bytes and read back the same; an unreadable one leaves phase 0;
// nothing may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "core/BinaryIO.h"
#include "logs/InstConfigBase.h"
#include "storage/FileManager.h"
#include "instrument/confmon/WizConfMon.h"

namespace {

class CIdleOp : public CWizConfMonOp {
public:
    bool IsRunning() override { return false; }
    void Start() override {}
    void Attach() override {}
    void Abort() override {}
    void Finish(bool) override {}
    void Detach() override {}
};

const SWizConfMonKind kKind{1090, nullptr, 1078};

class CKind : public CWizConfMonType {
public:
    CKind() : CWizConfMonType(kKind) {}
    void SetDefaults() override { m_nSetting = 7; }
    DWORD GetSize() const override { return 1 + 4; }
    WORD ReadData(std::istream& is) override { return NBinaryIO::ReadI32(is, m_nSetting) ? 1 : 0; }
    WORD WriteData(std::ostream& os) override { return NBinaryIO::WriteI32(os, m_nSetting) ? 1 : 0; }
    std::unique_ptr<CWizConfMonOp> CreateOperation() override { return std::make_unique<CIdleOp>(); }
    bool IsAvailable() override { return true; }
    CStr GetCancelLogText() override { return CStr(); }
    CZVFrameInterface* CreateMonitorView(CWizzardView*, CWizConfMonWizard&) override { return nullptr; }
    std::int32_t m_nSetting = 7;
};

// A unit without a status file: the part is kept in memory only.
class CNoFileConfig : public CInstConfigBase {
public:
    CNoFileConfig() : CInstConfigBase(1, CStr(), CStr(u"Unit %d")) {}
    CFileSpec GetStatusFileSpec() const override { return CFileSpec(); }
};

std::string ReadAndWrite(CWizConfMonWizard& wizard, const std::string& bytes, WORD& nRead)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    nRead = wizard.Read(is);
    std::ostringstream os(std::ios::out | std::ios::binary);
    wizard.Write(os);
    if (os.str().size() != wizard.GetSize())
        std::abort();
    return os.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CFileManager s_Manager(CStr(u"HALDEN-1"), false);
    static auto s_pConfig = std::make_shared<CNoFileConfig>();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CWizConfMonWizard wizard(nullptr, std::make_shared<CKind>(), s_pConfig, &s_Manager);
    WORD nRead = 0;
    const std::string written = ReadAndWrite(wizard, bytes, nRead);
    if (nRead == 0 && wizard.GetPhase() != 0)
        std::abort();
    CWizConfMonWizard again(nullptr, std::make_shared<CKind>(), s_pConfig, &s_Manager);
    WORD nAgain = 0;
    if (ReadAndWrite(again, written, nAgain) != written || nAgain == 0)
        std::abort();
    if (again.GetPhase() != wizard.GetPhase())
        std::abort();
    return 0;
}
