#pragma once
// Helpers of the SPC tests: variable lists of chosen ids, records as bytes
// and file specs of paths.
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

#include "core/DataContainer.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "spc/SPCVarList.h"
#include "spc/SPCVariable.h"

namespace spctest {

// A variable list of the ids, each with the default first parameter.
inline std::unique_ptr<CBaseSPCVarList> ListOf(std::initializer_list<short> ids)
{
    auto list = std::make_unique<CRirOveSPCVarList>(nullptr);
    for (short id : ids)
        list->AddVariable(CRirOveSPCVariable(id, kSPCDefaultFirstParameter, 0.0));
    return list;
}

inline std::string Written(CBaseDataContainer& record)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    record.Write(os);
    return os.str();
}

inline CFileSpec Spec(const std::filesystem::path& path) { return CFileSpec(CStr::FromUtf8(path.string())); }

} // namespace spctest
