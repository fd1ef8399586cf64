// The user verification before the attribute cache is rebuilt: outside
// the secured mode the user goes on under the audit log's name; in the
// secured mode the administration utility must confirm the user, and
// without an answer from it the rebuild is refused.
#include <gtest/gtest.h>

#include "app/SecuredUserVerification.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "logs/access/UsrLogon.h"

TEST(SecuredUserVerificationTest, OnlyTheSecuredModeAsksTheUtility)
{
    SystemLogSetUserName(CStr(u"Ann"));
    CUsrLogon::ClearTarget();
    struct SCase {
        bool bSecured;
        bool bAllowed;
    };
    for (const SCase& c : {SCase{false, true}, SCase{true, false}}) {
        SCOPED_TRACE(c.bSecured);
        if (c.bSecured)
            SetOptionKey(kOptionKeySecuredMode);
        else
            ClearOptionKey(kOptionKeySecuredMode);
        CSecuredUserVerification verification(CStr(u"Halden"), nullptr);
        CStr user;
        CStr audit(u"old");
        CStr refusal(u"old");
        EXPECT_EQ(verification.Verify(user, audit, refusal), c.bAllowed);
        EXPECT_TRUE(audit.IsEmpty());
        EXPECT_TRUE(refusal.IsEmpty());
        if (c.bAllowed) {
            EXPECT_EQ(user, CStr(u"Ann"));
        }
    }
    ClearOptionKey(kOptionKeySecuredMode);
    SystemLogSetUserName(CStr());
}
