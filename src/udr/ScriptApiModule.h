#pragma once
// The source of the script API module "zov" (resources/python/zov.py), with
// CR LF line ends, as the program carries it.
#include <string>

std::string UDRScriptApiModuleSource();
