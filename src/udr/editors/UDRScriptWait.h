#pragma once
// The wait of the user-interface thread for a user-defined report script:
// the window's events go on while the script runs, and once cancelled()
// answers true the script is interrupted (it then ends as a failed run whose
// output the slot prints).
#include <functional>
#include <memory>

class CUDRScript;

void WaitForUDRScript(const std::shared_ptr<CUDRScript>& job, const std::function<bool()>& cancelled);
