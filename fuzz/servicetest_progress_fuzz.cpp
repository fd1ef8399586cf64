// Reads arbitrary bytes as a service-test window's stored progress: the run
// list, the report destination, the file counter, the state index and, for
// index 2, a run's record of fixed size taken by a stand-in. A record that
// was read must write exactly GetSize bytes and read back the same; nothing
// may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "servicetest/ServiceTestProgress.h"
#include "storage/FileManager.h"

namespace {

// The run's record: 3 bytes kept as read.
class CRun : public CServiceTestRunRecord, public CServiceTestRunTaker {
public:
    explicit CRun(CServiceTestProgress& progress) : m_Progress(progress) {}
    UINT GetRunStateSize() override { return 3; }
    bool WriteRunState(std::ostream& os) override
    {
        os.write(m_Bytes, 3);
        return os.good();
    }
    bool TakeUpRun(std::istream& is) override
    {
        is.read(m_Bytes, 3);
        if (is.gcount() != 3)
            return false;
        m_Progress.SetStateIndex(CServiceTestProgress::INDEX_RUN);
        m_Progress.SetRunRecord(this);
        return true;
    }

private:
    CServiceTestProgress& m_Progress;
    char m_Bytes[3] = {};
};

std::string ReadAndWrite(CServiceTestProgress& progress, const std::string& bytes, WORD& nRead)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    nRead = progress.Read(is);
    std::ostringstream os(std::ios::out | std::ios::binary);
    progress.Write(os);
    if (os.str().size() != progress.GetSize())
        std::abort();
    return os.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CFileManager s_Manager(CStr(u"HALDEN-1"), false);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const int nMode = size > 0 ? data[0] % 4 : 0;
    CServiceTestProgress progress(nMode, 0);
    CRun run(progress);
    progress.SetRunTaker(&run);
    WORD nRead = 0;
    const std::string written = ReadAndWrite(progress, bytes, nRead);
    if (nRead == 0 && (progress.GetFileCounter() != 0 || progress.GetStateIndex() != 0))
        std::abort();
    CServiceTestProgress again(nMode, 0);
    CRun runAgain(again);
    again.SetRunTaker(&runAgain);
    WORD nAgain = 0;
    if (ReadAndWrite(again, written, nAgain) != written || nAgain == 0)
        std::abort();
    if (again.GetStateIndex() != progress.GetStateIndex() || again.GetFileCounter() != progress.GetFileCounter())
        std::abort();
    return 0;
}
