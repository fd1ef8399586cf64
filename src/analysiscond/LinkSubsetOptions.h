#pragma once
// CLinkSubsetOptions: the link of an options block to the part that owns it
// (the analysis conditions, the collected data). Through it a block asks for
// the capability codes of the owner's file: which fields, summary rows and
// older-file rules apply to the instrument family that wrote the file.
#include "platform/Types.h"

class CCoordSubset;

class CLinkSubsetOptions {
public:
    explicit CLinkSubsetOptions(CCoordSubset* pOwner = nullptr) : m_pOwnerPart(pOwner) {}

    CCoordSubset* GetOwnerPart() const { return m_pOwnerPart; }

    // Whether the code is on in the capability map of the owner's file; a
    // block without an owner, and a code the map lacks, count as off.
    bool HasCapability(LONG nCode) const;

protected:
    CCoordSubset* m_pOwnerPart;
};
