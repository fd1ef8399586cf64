#pragma once
// Methods, the default sample and the names of new samples.
//
// A method ("*.MTH", data id 338) is a sample file without measured data:
// the parameter parts new samples take over and the sample-ID control that
// names and numbers them. Its own record is 338, so a file holding it opens
// as a method. It is read and written sample-ID control first; reading
// fails entirely without that record.
//
// The default sample (data id 300) is the one template of the program,
// made at start-up on the default-sample file and registered with the file
// subsystem as its default object (when the file does not exist yet, as
// after a fresh installation or when the user deleted it, it is made with
// the first-use values and written at once); it names new samples when no method
// does. Of its file it reads back only its own record, the sample
// information, the analysis conditions with the adsorptive, the report
// options and the sample-ID control.
//
// New-sample names: the numbering object's identifier expanded by the
// template's name template; while a file of that name exists in the folder
// in any letter case the sequence moves on. The search ends after one full
// cycle of the identifier's digits with no name found. Moving the sequence
// stores only the sample-ID control's record, never the rest of an object
// an editor may be changing.
//
// User-interface thread only.
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "sample/GasAdsSample.h"

class CGasAdsMethod : public CGasAdsSample {
public:
    static constexpr WORD kDataId = 338;
    static constexpr const char16_t* kFileMask = u"*.MTH";

    CGasAdsMethod(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode);
    ~CGasAdsMethod() override;

    WORD GetCode() const override { return kDataId; }
    // The sample-ID control, then the sample's parts.
    WORD ReadParts(CSubsetFile* pFile) override;
    WORD WriteParts(CSubsetFile* pFile) override;
};

class CGasAdsDefaultSample : public CGasAdsSample {
public:
    CGasAdsDefaultSample(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode);
    ~CGasAdsDefaultSample() override;

    // Own record, sample information, analysis conditions, adsorptive,
    // report options, sample-ID control; stops at the first that fails,
    // resetting nothing.
    WORD ReadParts(CSubsetFile* pFile) override;
    // The sample-ID control, then every part of a sample.
    WORD WriteParts(CSubsetFile* pFile) override;

    // The values a program without a default-sample file starts with, so
    // that its first new sample can be analysed and reported: the
    // adsorptive of `adsorptiveFile` (nitrogen; left as it is when that file
    // holds no readable adsorptive), the relative targets of
    // GetFirstUseTargets and the reports of GetFirstUseReports, selected in
    // that order. Every other value keeps its default. False when a part is
    // missing.
    bool SetFirstUseValues(const CFileSpec& adsorptiveFile);
    // The same values on any sample (the installation's run templates).
    static bool SetFirstUseValues(CGasAdsSample& sample, const CFileSpec& adsorptiveFile);
    // 0.05 to 0.30 in steps of 0.025: the BET report's default fit range,
    // eleven points.
    static std::vector<double> GetFirstUseTargets();
    // Summary, isotherm, BET, Langmuir and t-plot.
    static std::vector<WORD> GetFirstUseReports();
    // The adsorptive file a first default sample takes, in the folder of
    // the default-sample file.
    static constexpr const char16_t* kFirstUseAdsorptive = u"N2.ADP";
};

// The default sample of the program on `spec`: an existing file is read;
// when there is none yet, the first-use values (the adsorptive file
// kFirstUseAdsorptive beside it) are set and the new file is written at
// once (in the editing mode 4; another mode keeps them for the run). Owned
// by the caller; check IsValid.
CGasAdsDefaultSample* CreateDefaultSampleForFile(CFileManager* pManager, const CFileSpec& spec, LONG openMode);

// The default sample the file subsystem holds, or null.
CSampleBase* GetDefaultSample();

// Sets the base name of `spec` (folder and extension as the caller set
// them) for a new sample numbered by `pMethod` (null: the default sample)
// and named by the name template of `pTemplate` (null: the default
// sample). False, with `spec` unchanged and the user told, when every name
// of the identifier's cycle is taken. A taken name moves the sequence in
// memory only: no file changes until the numbering object is saved (a
// later start finds the taken names again).
bool MakeNewSampleFileSpec(CFileSpec& spec, CSampleBase* pMethod, CSampleBase* pTemplate);
// Folder and base name of `spec` for a new sample made from a method file
// or the default sample's file; any other file leaves `spec` unchanged.
bool MakeNewSampleFileSpecForMethod(CFileSpec& spec, const CFileSpec& templateFile);
// The object's next identifier (its own name template when `nameTemplate`
// is empty); with `bAdvance` the sequence moves on first, in memory: the
// control's record goes to the file with the object's next save.
CStr GetNextSampleID(CSampleBase& object, bool bAdvance, const CStr& nameTemplate);

// A new sample for an analysis port: named in the data folder by the
// default sample, whose sequence then moves on; its description is the
// file's base name. Null, with the user told, when the folder is missing
// (5026) or cannot be written (5027).
std::unique_ptr<CGasAdsSample> CreateSampleForPort();
// A sample on the port's new file taking every parameter part of the method
// (its sample type and auxiliary word stay). Null, with string 13154 posted,
// when the method file does not exist.
std::unique_ptr<CGasAdsSample> CreateSampleFromMethod(const CFileSpec& portFile, const CFileSpec& methodFile);

// Creates the method object of a file (the factory of data id 338).
std::unique_ptr<CCoordSubset> CreateMethodForFile(const CFileSpec& spec, LONG openMode);
