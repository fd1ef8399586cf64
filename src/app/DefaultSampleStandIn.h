#pragma once
// Stand-in for the analyzer's default sample (the template of new sample
// files, data id 300), until the sample file is built. It binds itself to the
// default sample's file as a root part and reads nothing of it: it holds no
// data and writes none, so a real sample file at that place is left as it
// is.
#include "storage/CoordSubset.h"

class CDefaultSampleStandIn : public CCoordSubset {
public:
    static constexpr WORD kCode = CODE_SAMPLE;

    // Attaches at once; IsValid tells whether the file could be had.
    CDefaultSampleStandIn(CFileManager* pManager, const CFileSpec& fileSpec, LONG nOpenMode);

    WORD GetCode() const override { return kCode; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream&) override { return 1; }
    // Nothing of the file is read or written.
    WORD ReadParts(CSubsetFile*) override { return 1; }
    WORD WriteParts(CSubsetFile*) override { return 1; }
};
