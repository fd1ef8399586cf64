#pragma once
// Shared set-up of the form field tests: the window system runs headless; a
// top-level window holds the views; key presses reach the controls as the
// user's typing does (through the window layer's key handling).
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Event.h"
#include "core/Str.h"
#include "platform/ui/App.h"
#include "platform/ui/Message.h"
#include "platform/ui/ResourceData.h"
#include "platform/ui/Wnd.h"
#include "ui/ZVFormView.h"

namespace fieldtest {

// The form of every kind of field and the small dialog (resources/dialogs).
inline constexpr UINT kFormId = DialogId(39001);
inline constexpr UINT kDialogId = DialogId(39002);
// A text field bound to no string.
inline CStr* const kNoText = nullptr;
// Colours the field tests look for: error backgrounds and plain ones.
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);

// Types the characters one key at a time into the window that has the focus
// or, when given, into pWnd (which gets the focus first).
void TypeKeys(CWnd* pWnd, std::u16string_view text);
// Presses and releases one key (a Qt key code) with modifiers.
void PressKey(CWnd* pWnd, int nQtKey, int nModifiers = 0, std::u16string_view text = {});
// Presses Delete, Backspace, Ctrl+V in the window.
void PressDelete(CWnd* pWnd);
void PressBackspace(CWnd* pWnd);
void PressPaste(CWnd* pWnd);
// Clears an edit control's text as the user would (select all, Delete).
void ClearText(CWnd* pWnd);
// Whether the window system gives windows the keyboard focus here.
bool FocusWorks();

// A top-level window to hold views, shown.
class CTestTopWindow : public CWnd {
public:
    explicit CTestTopWindow(const CRect& rect = CRect(0, 0, 640, 480));
};

// A form view that records what it is told and shows its messages in the
// form's message line (1310).
class CTestFormView : public CZVFormView {
public:
    CTestFormView(CWnd* pFrame, UINT nTemplateId = kFormId);
    void ShowMessage(const CStr& strText) override;
    void SetFieldError(CZVField* pField) override;
    void ClearFieldError(CZVField* pField) override;

    std::vector<CStr> messages;
    std::vector<CZVField*> errorsSet;
    std::vector<CZVField*> errorsCleared;
};

// Records the events of one source: type and id, in order.
class CEventLog {
public:
    struct SEntry {
        int nType;
        DWORD nId;
        void* pSender;
    };
    // The registration outlives the log harmlessly: the entries are shared.
    void Listen(CEventServer& server, int nType);
    const std::vector<SEntry>& Entries() const { return *m_pEntries; }
    void Clear() { m_pEntries->clear(); }
    // The types in order, for compact comparisons.
    std::vector<int> Types() const;

private:
    std::shared_ptr<std::vector<SEntry>> m_pEntries = std::make_shared<std::vector<SEntry>>();
};

// The fixture: the window system and a top-level window.
class FieldsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    CTestTopWindow* Top() { return m_pTop; }
    CTestTopWindow* m_pTop = nullptr;
};

// Switches the C locale for a test and back to "C" afterwards.
class LocaleScope {
public:
    explicit LocaleScope(const char* pszName) { m_bOk = std::setlocale(LC_ALL, pszName) != nullptr; }
    ~LocaleScope() { std::setlocale(LC_ALL, "C"); }
    bool Ok() const { return m_bOk; }

private:
    bool m_bOk;
};

} // namespace fieldtest
