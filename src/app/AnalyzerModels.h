#pragma once
// The analyzer's model table: the capability codes a data file of each
// instrument family carries, the eight capability profiles, the model
// identifiers of the families with their profiles, and the models whose
// files the program opens as its own.
//
// A data file names its family in attribute 8; the family's profile then
// decides which features its parts offer. A file of an unknown family gets
// the empty profile.
#include <cstdint>
#include <span>
#include <vector>

#include "core/Str.h"
#include "storage/FileAttributes.h"
#include "storage/FileSubsystem.h"
#include "runlink/IdFlagMap.h"


namespace NAnalyzerModels {

// The 45 capability codes: 1024 to 1065 and 3072 to 3074.
std::span<const std::int32_t> GetCapabilityCodes();
inline constexpr int kProfileCount = 8;
// Profile n (0 .. 7), every code of the table with its flag.
CIdFlagMap MakeProfile(int nProfile);

struct SModel {
    const char16_t* pszIdentifier;
    int nProfile;   // -1: the empty profile
};
// The 13 instrument families and the networked degas unit (empty profile).
std::span<const SModel> GetModels();

inline constexpr const char16_t* kCurrentModel = u"Halden";
inline constexpr const char16_t* kSiblingModel = u"Halvik";
inline constexpr const char16_t* kDegasUnitModel = u"Degix";

// Registers every model with its profile and makes "Halden" the current
// model.
void InstallModelTable();

// The file manager's compatible models: attribute 0 with each identifier
// and the number 2.
CFAttrValueList GetCompatibleModels();

// The same models as the file subsystem's model list (kind 0), which the
// file chooser checks a chosen file's model against.
std::vector<SModelListEntry> GetAcceptedModelList();

// Hands the compatible models, once at start-up, both to the file manager
// (its default include conditions, which decide the file lists) and to the
// file subsystem's model list (which the file chooser checks): the lists
// and the chooser accept the same files.
void InstallCompatibleModels(CFileSubsystem& files);

} // namespace NAnalyzerModels
