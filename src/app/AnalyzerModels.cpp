#include "app/AnalyzerModels.h"

#include <algorithm>
#include <array>
#include <vector>

#include "runlink/CapabilityRegistry.h"
#include "storage/FileManager.h"

namespace NAnalyzerModels {

namespace {

constexpr std::array<std::int32_t, 45> kCodes = [] {
    std::array<std::int32_t, 45> codes{};
    std::size_t i = 0;
    for (std::int32_t code = 1024; code <= 1065; ++code)
        codes[i++] = code;
    for (std::int32_t code = 3072; code <= 3074; ++code)
        codes[i++] = code;
    return codes;
}();

// The codes each profile switches on; every other code of the table is off.
//   0  the analyzer itself: the port volume and its manifold pressure of
//      1050 mmHg, the transpiration diameter, the mixture dosing and the
//      method flag of the compressibility correction; the degas conditions
//      with the heating-ramp steps and the vacuum degas settings of its
//      networked degas units (3072), whose form says that the steps run on
//      the degas unit (3074);
//   1  its sibling: the same with the second dosing mode;
//   2  the older single-port family;
//   3  the older family with the fluid-property files;
//   4  the vapor family;
//   5  the high-throughput family with per-point targets;
//   6  the data-reduction editions;
//   7  the micropore family with the full forms.
const std::vector<std::int32_t> kProfileCodesOn[kProfileCount] = {
    {1037, 1041, 1045, 1056, 3072, 3074},
    {1037, 1041, 1045, 1046, 1056, 3072, 3074},
    {1025, 1031},
    {1025, 1031, 1050, 1057, 1062},
    {1037, 1041, 1047, 1048},
    {1037, 1041, 1045, 1046, 1056, 1059, 1063},
    {1024, 1041, 1056},
    {1027, 1032, 1037, 1041, 1045, 1056, 1061, 3072, 3073},
};

constexpr SModel kModels[] = {
    {u"Halden", 0},
    {u"Halvik", 1},
    {u"Halden HT", 5},
    {u"Halden Micro", 7},
    {u"Halvik V", 4},
    {u"Skarn 2010", 2},
    {u"Skarn 2020", 2},
    {u"Skarn 3010", 3},
    {u"Skarn 3020", 3},
    {u"Tverr 100", 4},
    {u"Tverr 200", 7},
    {u"HALDEN-DR", 6},
    {u"HALDEN-DR-S", 6},
    {kDegasUnitModel, -1},
};

// The two further models whose files the program opens as its own.
// The program's own model comes first: it is the model text the file
// manager stamps on every file the program writes.
constexpr const char16_t* kCompatibleModels[] = {kCurrentModel, kSiblingModel, u"HALDEN-DR", u"HALDEN-DR-S"};
constexpr LONG kCompatibleKind = 2;

} // namespace

std::span<const std::int32_t> GetCapabilityCodes()
{
    return kCodes;
}

CIdFlagMap MakeProfile(int nProfile)
{
    std::vector<CIdFlagMap::Pair> pairs;
    pairs.reserve(kCodes.size());
    const std::vector<std::int32_t>* pOn =
        nProfile >= 0 && nProfile < kProfileCount ? &kProfileCodesOn[nProfile] : nullptr;
    for (std::int32_t code : kCodes) {
        const bool bOn = pOn != nullptr && std::find(pOn->begin(), pOn->end(), code) != pOn->end();
        pairs.emplace_back(code, static_cast<BYTE>(bOn ? 1 : 0));
    }
    return CIdFlagMap(pairs);
}

std::span<const SModel> GetModels()
{
    return kModels;
}

void InstallModelTable()
{
    std::array<CapabilityMapPtr, kProfileCount> profiles;
    for (int n = 0; n < kProfileCount; ++n)
        profiles[static_cast<std::size_t>(n)] = std::make_shared<const CIdFlagMap>(MakeProfile(n));
    const CapabilityMapPtr empty = std::make_shared<const CIdFlagMap>();
    for (const SModel& model : kModels)
        RegisterModelCapabilities(CStr(model.pszIdentifier),
                                  model.nProfile < 0 ? empty : profiles[static_cast<std::size_t>(model.nProfile)]);
    SelectCurrentModel(CStr(kCurrentModel));
}

CFAttrValueList GetCompatibleModels()
{
    CFAttrValueList models;
    for (const char16_t* pszModel : kCompatibleModels)
        models.emplace_back(0, CStr(pszModel), kCompatibleKind);
    return models;
}

std::vector<SModelListEntry> GetAcceptedModelList()
{
    std::vector<SModelListEntry> models;
    for (const char16_t* pszModel : kCompatibleModels)
        models.push_back(SModelListEntry{CStr(pszModel), 0});
    return models;
}

void InstallCompatibleModels(CFileSubsystem& files)
{
    if (CFileManager* pManager = files.GetFileManager())
        pManager->SetIncludeConditions(GetCompatibleModels());
    files.SetModelList(GetAcceptedModelList());
}

} // namespace NAnalyzerModels
