/*
 * Asks the user for a folder through Qt's own dialog, unless an installed function answers first.
 * A picked folder comes back ending in a slash, while a cancelled dialog returns false and leaves
 * `picked` untouched.
 */
#include "platform/ui/FolderPicker.h"

#include <QFileDialog>

#include "platform/ui/QtText.h"

namespace platform {

namespace {
std::function<bool(const std::u16string&, std::u16string&)>& Answer()
{
    static std::function<bool(const std::u16string&, std::u16string&)> answer;
    return answer;
}
} // namespace

bool PickFolder(CWnd* /*parent*/, const std::u16string& start, std::u16string& picked)
{
    if (Answer())
        return Answer()(start, picked);
    const QString folder = QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Choose Folder"), ToQString(start),
                                                             QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return false;
    picked = FromQString(folder);
    // The root "/" already ends in a slash and stays as it is; "/home/a" becomes "/home/a/".
    if (!picked.empty() && picked.back() != u'/')
        picked += u'/';
    return true;
}

namespace test {
void SetFolderPickerAnswer(std::function<bool(const std::u16string& start, std::u16string& picked)> answer)
{
    Answer() = std::move(answer);
}
} // namespace test

} // namespace platform
