/*
 * Derives a new file name from an opened template and makes a new test that takes over the
 * template's parts. The second function needs a name that is not empty and leaves saving to its
 * caller.
 */
#include "servicetest/ServiceTestTemplates.h"

#include "core/Logger.h"
#include "sample/SampleInformationBase.h"
#include "servicetest/ScrSample.h"
#include "storage/FileManager.h"

bool MakeNewTestFileName(int nKind, const CFileSpec& templateFile, WORD& nCounter, const CStr& unitName,
                         CFileSpec& newFile)
{
    // Cleared first, so both early returns leave an empty name.
    newFile.Clear();
    if (templateFile.IsEmpty())
        return false;
    const CScrSample templ(nKind, GetFileManager(), templateFile, CSampleBase::MODE_READ, false);
    if (!templ.IsValid())
        return false;
    return NewScriptSampleName(templ, newFile, nCounter, unitName);
}

std::shared_ptr<CScrSample> CreateTestFileFromTemplate(int nKind, const CFileSpec& templateFile,
                                                       const CFileSpec& newFile)
{
    if (newFile.IsEmpty())
        return nullptr;
    auto pTest = std::make_shared<CScrSample>(nKind, GetFileManager(), newFile, CSampleBase::MODE_EDIT, true);
    if (!pTest->IsValid())
        return nullptr;
    // A failed replacement is only logged; the test is still returned and its description and
    // prompts are emptied all the same.
    if (!pTest->ReplaceParts(templateFile))
        LogPostErrorCode(pTest->GetFileError(), newFile);
    if (CSampleInformationBase* pInfo = pTest->GetSampleInfo()) {
        pInfo->SetDescription(CStr());
        pInfo->SetPromptValue(2, CStr());
        pInfo->SetPromptValue(3, CStr());
    }
    return pTest;
}
