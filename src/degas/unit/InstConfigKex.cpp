/*
 * Keeps the port-busy state of a degas unit, runs its configuration dialog and turns unit messages
 * into text. The dialog and the removal of a unit are supplied from outside as two process-wide
 * functions, which Configure calls and the seam object checks for presence. Message text comes
 * from the message tables first and from a generic numbered text when they give none.
 */
#include "degas/unit/InstConfigKex.h"

#include <utility>

#include "core/Format.h"
#include "core/Seams.h"
#include "logs/InstMessageText.h"

namespace {

// A function-local static exists from its first use, so the runner can be installed or checked
// while other globals are still being constructed.
CInstConfigKex::DialogRunner& Runner()
{
    static CInstConfigKex::DialogRunner s_runner;
    return s_runner;
}

CInstConfigKex::UnitRemover& Remover()
{
    static CInstConfigKex::UnitRemover s_remover;
    return s_remover;
}

} // namespace

void CInstConfigKex::SetDialogRunner(DialogRunner runner) { Runner() = std::move(runner); }
void CInstConfigKex::SetUnitRemover(UnitRemover remover) { Remover() = std::move(remover); }

const CSeam kDegasConfigDialogSeam("Degas unit configuration dialog", "degas/unit", CSeam::FMissingParts([] {
    return MissingSeamParts({{"dialog runner", static_cast<bool>(Runner())},
                             {"unit remover", static_cast<bool>(Remover())}});
}));

CInstConfigKex::CInstConfigKex(int nUnit) : CInstConfigBase(nUnit, CStr(u"Degix"), CStr(u"Degix %d"), kMenuBase) {}

CInstConfigKex::~CInstConfigKex() = default;

CStr CInstConfigKex::GetDisplayName() const
{
    return CStr(MakeFormatFromId(IDS_DISPLAY_NAME_KEX) % GetInfo() % GetNameText());
}

// A port number outside 0 to 5 reads as not busy, and the two setters ignore it.
bool CInstConfigKex::IsPortBusy(int nPort) const
{
    return nPort >= 0 && nPort < kPortCount && m_PortBusy[static_cast<std::size_t>(nPort)] != 0;
}

void CInstConfigKex::SetPortBusy(int nPort)
{
    if (nPort >= 0 && nPort < kPortCount)
        m_PortBusy[static_cast<std::size_t>(nPort)] = 1;
}

void CInstConfigKex::ClearPortBusy(int nPort)
{
    if (nPort >= 0 && nPort < kPortCount)
        m_PortBusy[static_cast<std::size_t>(nPort)] = 0;
}

bool CInstConfigKex::HasFreePort() const
{
    for (BYTE b : m_PortBusy)
        if (b == 0)
            return true;
    return false;
}

// Control passes to the dialog runner and comes back as one of three results. Removal counts as
// acceptance too, so the accepted notice goes out before the remover runs.
void CInstConfigKex::Configure()
{
    if (!Runner())
        return;
    SDialogArgs args;
    args.strDisplayName = GetDisplayName();
    args.strIdentity1 = GetReportedIdentity();
    args.strIdentity2 = GetReportedFirmware();
    args.strIdentity3 = GetProgramName();
    args.strSerial = GetNameText();
    // The dialog is told up front whether removal may be offered: a busy unit must stay.
    args.bRemovalAllowed = !IsBusy();
    const int nUnit = GetInfo();
    const EDialogResult result = Runner()(*this, args);
    if (result == EDialogResult::kCancelled) {
        NotifyConfigCancelled();
        return;
    }
    NotifyConfigAccepted();
    // This comes last and uses the local copy of the unit number, because removing the unit may
    // release this configuration.
    if (result == EDialogResult::kRemove && Remover())
        Remover()(nUnit);
}

std::shared_ptr<CInstConfigKex> CreateConfigKex(int nUnit) { return std::make_shared<CInstConfigKex>(nUnit); }

CStr FormatDegixMessage(int nMessage, int nCount, const float* pValues, const std::shared_ptr<CInstConfigBase>& pConfig)
{
    std::vector<double> values;
    // A null pointer gives an empty list whatever nCount says.
    for (int i = 0; i < nCount && pValues != nullptr; ++i)
        values.push_back(static_cast<double>(pValues[i]));
    CMessageArgList recorded;
    CStr text = ExpandMessageText(nMessage, values, pConfig, recorded);
    // An empty expansion means there is no text for this number, so the generic text shows the
    // number and the raw values instead.
    if (text.IsEmpty())
        text = FormatDegixFallback(IDS_DEGIX_MESSAGE_ANY, nMessage, nCount, pValues);
    return text;
}

CStr FormatDegixFallback(UINT nTextId, int nNumber, int nCount, const float* pValues)
{
    return FormatToStr(MakeFormatFromId(nTextId) % nNumber % ListMessageValues(nCount, pValues, IDS_DEGIX_NO_VALUES));
}
