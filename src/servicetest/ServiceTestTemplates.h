#pragma once
// New service-test files made from a diagnostic template (the user
// diagnostic and the scheduled diagnostic): the next free generated name
// for the unit, and the new file that takes the template's information,
// conditions and report options with an empty description and empty
// prompts 2 and 3. The operator's name becomes prompt 2 of the new file.
//
// Plain C++: no window code.
#include <memory>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CScrSample;

// The name in the user-diagnostics folder of new tests ("%s%.04s%05d.SVT" with the
// counter, which moves past names that exist); false and an empty name when
// the template cannot be opened or the numbers are used up.
bool MakeNewTestFileName(int nKind, const CFileSpec& templateFile, WORD& nCounter, const CStr& unitName,
                         CFileSpec& newFile);

// The new test file, not yet saved; none when it could not be made. Parts of
// the template that cannot be taken are posted with the new file's error
// code and path.
std::shared_ptr<CScrSample> CreateTestFileFromTemplate(int nKind, const CFileSpec& templateFile,
                                                       const CFileSpec& newFile);

inline constexpr WORD kOperatorPrompt = 2;
