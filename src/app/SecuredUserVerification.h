#pragma once
// CSecuredUserVerification: the user verification that the main frame asks
// before the attribute cache is rebuilt. In the secured mode (option key 9)
// the user logged on confirms through the administration utility's logon
// dialog again (CUsrLogon::Logon as a re-logon of that user); the rebuild
// goes on only when the utility accepts and gives the user rights, with the
// user's name and the utility's text for the audit log; otherwise the
// utility's message is the refusal. Outside the secured mode there are no
// user accounts to verify: the user goes on under the name the audit log
// has (none), without an audit text.
#include "core/Str.h"
#include "ui/RepositoryEditors.h"

class CWnd;

class CSecuredUserVerification : public IRepositoryUserVerification {
public:
    CSecuredUserVerification(const CStr& strModule, CWnd* pParent) : m_strModule(strModule), m_pParent(pParent) {}
    bool Verify(CStr& strUserName, CStr& strAuditText, CStr& strRefusal) override;

private:
    CStr m_strModule;
    CWnd* m_pParent;
};
