#pragma once
// The new-method wizard (command 1300 of the main frame): it leads the user
// through the parts of a new method file.
//
// So far the wizard is a hook: the wizard's library installs its opener at
// start-up; without one the command tells the user that the wizard is not
// available in this version.
#include <functional>

class CWnd;

// Creates and shows the wizard over the parent; true when it was shown.
using MethodWizardOpener = std::function<bool(CWnd* pParent)>;
void SetMethodWizardOpener(MethodWizardOpener opener);
// Shows the wizard through the installed opener, or the notice that it is
// not available. True: the command was handled.
bool OpenMethodWizard(CWnd* pParent);
