/*
 * Edits one script's name and text in a form, and supplies the callbacks that ask for consent to a
 * script and keep the windows responsive while it runs. The form works on its own copies, and the
 * name field calls back into the dialog so that OK follows the typed text. The confirmation
 * callback asks the trust store first and the user second. The wait callback pumps messages while
 * a helper thread blocks on the job.
 */
#include "udr/editors/UDRScriptEditor.h"

#include <QApplication>
#include <QProgressDialog>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/ui/Message.h"
#include "platform/ui/MessageBox.h"
#include "python/PyWorker.h"
#include "python/UDRScript.h"
#include "reports/framework/ReportPrintText.h"
#include "udr/ScriptTrust.h"
#include "udr/UserDefReportType.h"
#include "udr/editors/UDRScriptConfirm.h"
#include "udr/editors/UDRScriptWait.h"
#include "ui/ZVTextEditField.h"

namespace {

constexpr UINT kRunningId = 5649;

// The name field: every change of its text re-checks the OK button.
class CScriptNameField : public CZVTextEditField {
public:
    CScriptNameField(CUDRScriptEditor& owner, CStr* pText)
        : CZVTextEditField(IDC_UDR_SCRIPT_NAME, pText, 0), m_owner(owner)
    {
    }
    void OnTextChanged() override
    {
        // The base class handles the change first. UpdateOK then reads the window's text and not
        // m_name, so it does not depend on when the field writes its value back.
        CZVTextEditField::OnTextChanged();
        m_owner.UpdateOK();
    }

private:
    CUDRScriptEditor& m_owner;
};

} // namespace

// The fields receive pointers to m_name and m_text, which are declared ahead of them and so are
// already constructed here.
CUDRScriptEditor::CUDRScriptEditor(CWnd* pParent, const CStr& name, const CStr& text)
    : CZVFormDialog(IDD_UDR_SCRIPT, pParent), m_name(name), m_text(text),
      m_pName(new CScriptNameField(*this, &m_name)),
      m_pText(new CZVTextEditField(IDC_UDR_SCRIPT_TEXT, &m_text, 0, 0, 0, 0))
{
    AddField(m_pName);
    AddField(m_pText);
}

CUDRScriptEditor::~CUDRScriptEditor() = default;

BOOL CUDRScriptEditor::OnInitDialog()
{
    const BOOL bResult = CZVFormDialog::OnInitDialog();
    // The script in the system's fixed-pitch font at the dialog's size.
    LOGFONT font;
    if (CFont* pDialogFont = GetFont())
        pDialogFont->GetLogFont(&font);
    const std::u16string face = u"Monospace";
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
    // Copying at most 31 characters leaves the last cell of the cleared face name as its
    // terminator.
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), 31), font.lfFaceName);
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    // The font is a member because a control draws with the font it is given without owning it; a
    // local one would be gone too early.
    if (m_font.CreateFontIndirect(&font))
        if (CWnd* pText = GetDlgItem(IDC_UDR_SCRIPT_TEXT))
            pText->SetFont(&m_font);
    UpdateOK();
    return bResult;
}

void CUDRScriptEditor::UpdateOK()
{
    CWnd* pOK = GetDlgItem(IDOK);
    CWnd* pName = GetDlgItem(IDC_UDR_SCRIPT_NAME);
    // A text change can arrive while one of the controls does not exist, and there is nothing to
    // update then.
    if (pOK == nullptr || pName == nullptr)
        return;
    CStr name(pName->GetWindowText());
    name.Trim();
    pOK->EnableWindow(!name.IsEmpty());
}

void WaitForUDRScript(const std::shared_ptr<CUDRScript>& job, const std::function<bool()>& cancelled)
{
    // The thread and this function share ownership of the flag. Wait() blocks, so it runs on the
    // helper thread while this one keeps pumping messages.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread waiter([job, done] {
        job->Wait();
        done->store(true);
    });
    while (!done->load()) {
        platform::PumpMessages();
        // While cancelled() keeps answering true, the interrupt is repeated on each pass, about
        // every 10 ms, until the job ends.
        if (cancelled && cancelled())
            GetPyManager().Interrupt();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    waiter.join();
}

void InstallUDRScriptHooks()
{
    SetUDRScriptConfirmation([](const CStr& name, const CStr& text) {
        CScriptTrustStore store;
        if (store.IsConfirmed(text))
            return true;
        // A refusal is not stored, so the same text is asked about again the next time.
        if (!RunUDRScriptConfirmation(name, text))
            return false;
        store.Confirm(text);
        return true;
    });
    SetUDRScriptWaiter([](const std::shared_ptr<CUDRScript>& job) {
        // Minimum and maximum both 0 make a busy indicator without a percentage, and a script done
        // within the 500 ms below shows no window.
        QProgressDialog progress(QString::fromStdU16String(CStr(kRunningId).ToU16String()),
                                 QString::fromStdU16String(CStr(u"Cancel").ToU16String()), 0, 0);
        progress.setMinimumDuration(500);
        progress.setWindowModality(Qt::ApplicationModal);
        WaitForUDRScript(job, [&progress] { return progress.wasCanceled(); });
    });
}
