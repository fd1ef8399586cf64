#pragma once
// What the sample-file parts (sample, method, sample tube, degas and
// analysis conditions, adsorptive, report options) bring to the storage
// layer. Those parts derive from CCoordSubset; their WriteParts writes the
// part's own record through the base, then its nested parts, and for a root
// part sets the file attributes (model, layout version, kind text,
// description) with CCoordSubset::WriteRootAttributes. The kind texts they
// write into attribute 2 are these.
namespace SampleFileKind {

inline constexpr const char16_t* kSample = u"Sample";
inline constexpr const char16_t* kMethod = u"Method";
inline constexpr const char16_t* kAnalysisConditions = u"AnlCond";
inline constexpr const char16_t* kAdsorptive = u"AdsProp";
inline constexpr const char16_t* kDegasConditions = u"DgCond";
inline constexpr const char16_t* kSampleTube = u"SampTube";
inline constexpr const char16_t* kReportOptions = u"ROpts";

} // namespace SampleFileKind
