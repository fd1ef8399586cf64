#pragma once
// The common parts of the window tests: the window system, a top window, a
// form view on a template, the state of a form's controls, a recording log,
// pictures (support/Screenshot.h) and cell texts.
#include <gtest/gtest.h>

#include <clocale>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/BaseUnits.h"
#include "core/FileSpec.h"
#include "core/Logger.h"
#include "core/Str.h"
#include "platform/ui/App.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WinConst.h"
#include "storage/BaseRequest.h"
#include "storage/BaseZVI.h"
#include "storage/Hub.h"
#include "support/LogUIDouble.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/Editor.h"
#include "ui/ZVFormView.h"

namespace wintest {

using halden::test::SaveShot;

// The control nID of the view exists and is visible.
inline bool IsShown(CWnd* pView, UINT nID)
{
    CWnd* pWnd = pView->GetDlgItem(static_cast<int>(nID));
    return pWnd && (pWnd->GetStyle() & WS_VISIBLE) != 0;
}

// The control nID of the view exists and is not disabled.
inline bool IsEnabled(CWnd* pView, UINT nID)
{
    CWnd* pWnd = pView->GetDlgItem(static_cast<int>(nID));
    return pWnd && (pWnd->GetStyle() & WS_DISABLED) == 0;
}

inline std::string Trimmed(const std::u16string& text)
{
    CStr s(text);
    s.Trim();
    return s.ToUtf8();
}

// Attaches a recording log for the test, answering questions from the list
// (No when it is empty); detached again at its end.
inline std::shared_ptr<SLogUIRecord> RecordLog(std::deque<int> answers = {})
{
    auto pRecord = QuestionLogRecord(LOG_ANSWER_NO, std::move(answers));
    EXPECT_TRUE(AttachLogUIDouble(pRecord, "editors.LOG"));
    return pRecord;
}

// Whether the log shows the text of the string id.
inline bool Posted(const SLogUIRecord& record, UINT nStringId) { return record.Posted(nStringId); }

// The holder of the conditions file that answers the editors' state query
// and announces state changes to the file's other holders.
class CStateAnswer : public CBaseZVI {
public:
    CStateAnswer(Hub* pHub, const CFileSpec& spec, WORD nState) : CBaseZVI(pHub), m_nState(nState)
    {
        m_Key = pHub->SendRequest(this, 0, spec.GetPath(), Hub::ACCESS_HOLD);
    }
    ~CStateAnswer() override { GetHub()->RemoveAll(this); }
    void OnFileEvent(const SEventSourceKey&, CBaseRequest&) override {}
    int RespondToRequest(const SEventSourceKey&, CBaseRequest& request) override
    {
        if (request.GetKind() != CBaseRequest::KIND_CODES || request.GetCode() != CZVIEditor::REQ_STATE_CODES)
            return ANSWER_NOT_CONCERNED;
        static_cast<CodeRequest&>(request).SetCodes(m_nState, 0, nullptr);
        return 1;
    }
    // The state becomes nState and the holders hear of it (code 14).
    void Announce(WORD nState)
    {
        m_nState = nState;
        CodeRequest request(4, CZVIEditor::REQ_STATE_CHANGED);
        request.SetCodes(nState, 0, nullptr);
        GetHub()->NotifyHolders(this, m_Key, request);
    }

private:
    WORD m_nState;
    SEventSourceKey m_Key;
};

// A form view on a template inside the fixture's top window.
class CFormHost : public CZVFormView {
public:
    CFormHost(CWnd* pFrame, UINT nTemplateId) : CZVFormView(pFrame, nTemplateId) {}
};

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        CBaseUnits::Instance().ResetToDefaults();
        m_pTop = new CWnd();
        m_pTop->CreateEx(0, nullptr, m_pszTopTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, m_rcTop, nullptr, 0);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        GetLogger()->Detach();
        m_pTop->DestroyWindow();
        delete m_pTop;
        platform::PumpMessages();
        platform::test::ClearShownMessageBoxes();
        CBaseUnits::Instance().ResetToDefaults();
    }
    CWnd* m_pTop = nullptr;
    // The top window's caption and place; a fixture may set others in its
    // constructor.
    const char16_t* m_pszTopTitle = u"Analysis conditions";
    CRect m_rcTop{0, 0, 760, 560};
};

} // namespace wintest
