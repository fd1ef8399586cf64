#pragma once
// What the information part's editor needs of the test file it belongs to:
// the test's information, conditions and report options loaded from another
// test file, and the whole test saved under another name.
#include "core/FileSpec.h"

class CScrTestFileParts {
public:
    virtual ~CScrTestFileParts();
    // Loads the information, conditions and report options from the file;
    // false (the file's error left in the test file) on failure.
    virtual bool ReplaceParts(const CFileSpec& spec) = 0;
    // Saves the whole test as that file.
    virtual bool SaveAs(const CFileSpec& spec) = 0;
    // The error of the last failed replace or save.
    virtual int GetLastFileError() const = 0;
};
