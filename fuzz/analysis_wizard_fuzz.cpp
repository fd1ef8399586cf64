// Reads arbitrary bytes as the analysis wizard's record: the record with its
// version byte, the three-port sample list and, when the stored sub-state is
// the run, the run state's record (the script channel has seen a status, so
// a run is restored). The first byte chooses the window kind. A record that
// was read must write exactly GetSize bytes and read back the same; nothing
// may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "analysis/editors/AnalysisWizard.h"
#include "instrument/ScrCommTransport.h"

namespace {

// A script channel that is ready: it has seen one status.
struct SReadyChannel {
    SReadyChannel()
    {
        BYTE* p = channel.AllocReceiveBuffer(11, CScrCommTransport::kStatusSize);
        for (DWORD i = 0; i < CScrCommTransport::kStatusSize; ++i)
            p[i] = 0;
        channel.OnMessageReceived(11, p, CScrCommTransport::kStatusSize);
    }
    CScrCommTransport channel{nullptr};
};

std::string ReadAndWrite(CAnalysisWizard& wizard, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    wizard.Read(is);
    std::ostringstream os(std::ios::out | std::ios::binary);
    wizard.Write(os);
    if (os.str().size() != wizard.GetSize())
        std::abort();
    return os.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static SReadyChannel s_Ready;
    SAnalysisWizardContext context;
    context.pScript = &s_Ready.channel;
    context.nKind = data[0] % 5;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    CAnalysisWizardNormal wizard(context);
    const std::string written = ReadAndWrite(wizard, bytes);
    CAnalysisWizardNormal again(context);
    if (ReadAndWrite(again, written) != written)
        std::abort();
    if (wizard.GetCurrentIndex() != again.GetCurrentIndex() || wizard.GetSampleList()->GetSampleCount() != 0)
        std::abort();
    return 0;
}
