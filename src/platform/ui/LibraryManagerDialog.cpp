// The library manager over a QListWidget and a non-native folder picker.
#include "platform/ui/LibraryManagerDialog.h"

#include "platform/TestChecks.h"
#include "platform/ui/App.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinImpl.h"

#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>
#include <deque>

using platform::FromQString;
using platform::ToQString;

namespace {
// First in, first out: each DoModal takes at most one action from the front.
std::deque<std::function<void(CLibraryManagerDialog&)>> g_libraryManagerActions;

// The actions queued for library managers that never came, emptied after
// each test.
std::vector<std::string> LibraryManagerActionsLeft()
{
    return platform::test::EmptyQueue(g_libraryManagerActions, "OnNextLibraryManager", "library managers");
}
// The variable exists for its initializer, which registers the check at program start.
[[maybe_unused]] const bool g_libraryManagerActionsChecked =
    (platform::test::AddLeftoverCheck(&LibraryManagerActionsLeft), true);
} // namespace

// The state of one showing, a local of DoModal that m_pImpl points to only while that call runs.
// The dialog owns the list and the buttons as their Qt parent, so the raw pointers are not deleted
// here.
struct CLibraryManagerDialog::SImpl {
    CLibraryManagerDialog* pOwner = nullptr;
    QDialog dialog;
    QListWidget* pList = nullptr;
    QPushButton* pRemove = nullptr;

    // Rebuilds the rows from the caller's list function, so the dialog keeps no folder list of its
    // own. The old items are deleted, and with them any item pointer a caller still holds.
    void Refill()
    {
        pList->clear();
        if (!pOwner->list)
            return;
        for (const SLibraryManagerEntry& entry : pOwner->list()) {
            auto* item = new QListWidgetItem(ToQString(entry.path) +
                                             (entry.missing ? QStringLiteral("   (not available)") : QString()));
            // The plain path is kept apart from the shown text: a missing /a/b shows as "/a/b
            // (not available)", but PressRemove must hand over "/a/b".
            item->setData(Qt::UserRole, ToQString(entry.path));
            if (entry.missing)
                item->setForeground(Qt::gray);
            pList->addItem(item);
        }
        // Set here as well as in the currentRowChanged handler, which is not yet connected at the
        // first fill. Row -1 means no current row.
        pRemove->setEnabled(pList->currentRow() >= 0);
    }
    // Turns an errno into success or failure: 0 gives true in silence, anything else shows a
    // warning with the system's text and gives false.
    bool Report(int error)
    {
        if (error == 0)
            return true;
        MessageBox(nullptr, FromQString(QStringLiteral("The library could not be changed: %1.")
                                            .arg(QString::fromLocal8Bit(std::strerror(error)))),
                   FromQString(dialog.windowTitle()), MB_OK | MB_ICONWARNING);
        return false;
    }
};

CLibraryManagerDialog::CLibraryManagerDialog(std::u16string title, std::u16string instruction)
    : m_strTitle(std::move(title)), m_strInstruction(std::move(instruction))
{
}

CLibraryManagerDialog::~CLibraryManagerDialog() = default;

INT_PTR CLibraryManagerDialog::DoModal(CWnd* pParent)
{
    using namespace platform;
    EnsureWindowSystem();
    SImpl impl;
    impl.pOwner = this;
    m_pImpl = &impl;
    const HWND owner = pParent ? pParent->GetSafeHwnd() : nullptr;
    // Qt::Dialog keeps it a window of its own; a parent without that flag would embed it as a
    // child widget.
    impl.dialog.setParent(IsLive(owner) && owner->widget ? owner->widget->window() : nullptr, Qt::Dialog);
    impl.dialog.setWindowTitle(ToQString(m_strTitle));
    impl.dialog.resize(560, 320);
    auto* layout = new QVBoxLayout(&impl.dialog);
    layout->addWidget(new QLabel(ToQString(m_strInstruction), &impl.dialog));
    auto* row = new QHBoxLayout;
    impl.pList = new QListWidget(&impl.dialog);
    row->addWidget(impl.pList, 1);
    auto* buttons = new QVBoxLayout;
    auto* addButton = new QPushButton(QStringLiteral("&Add..."), &impl.dialog);
    impl.pRemove = new QPushButton(QStringLiteral("&Remove"), &impl.dialog);
    auto* close = new QPushButton(QStringLiteral("Close"), &impl.dialog);
    buttons->addWidget(addButton);
    buttons->addWidget(impl.pRemove);
    buttons->addStretch(1);
    buttons->addWidget(close);
    row->addLayout(buttons);
    layout->addLayout(row);
    impl.Refill();

    SImpl* p = &impl;
    QObject::connect(impl.pList, &QListWidget::currentRowChanged, &impl.dialog,
                     [p](int rowIndex) { p->pRemove->setEnabled(rowIndex >= 0); });
    QObject::connect(addButton, &QPushButton::clicked, &impl.dialog, [this, p] {
        const QString folder = QFileDialog::getExistingDirectory(&p->dialog, QStringLiteral("Add Folder"),
                                                                 ToQString(startFolder),
                                                                 QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
        // A cancelled picker gives an empty string, and nothing is added.
        if (!folder.isEmpty())
            AddFolder(FromQString(folder));
    });
    QObject::connect(impl.pRemove, &QPushButton::clicked, &impl.dialog, [this] { PressRemove(); });
    QObject::connect(close, &QPushButton::clicked, &impl.dialog, [p] { p->dialog.accept(); });

    QEventLoop loop;
    QObject::connect(&impl.dialog, &QDialog::finished, &loop, [&loop](int) { loop.exit(0); });
    impl.dialog.setWindowModality(Qt::ApplicationModal);
    EnterModal();
    impl.dialog.show();
    // Under the tests' main a manager that nothing is queued for closes at
    // once (the test has failed, naming it).
    if (g_libraryManagerActions.empty() && platform::test::CloseUnqueuedModal("the library manager"))
        impl.dialog.accept();
    if (!g_libraryManagerActions.empty()) {
        auto action = std::move(g_libraryManagerActions.front());
        g_libraryManagerActions.pop_front();
        // Runs from the event loop started below, once the dialog is up. The action has already
        // left the queue, so another manager opened from within it takes the next one.
        QTimer::singleShot(0, &impl.dialog, [this, p, action = std::move(action)] {
            action(*this);
            if (p->dialog.isVisible())
                p->dialog.accept();
        });
    }
    // If the dialog was accepted above, finished has already been sent and loop.exit had no
    // running loop to end; entering the loop now would wait for good.
    if (impl.dialog.isVisible())
        ExecLoop(loop);
    LeaveModal();
    impl.dialog.hide();
    // Cleared before impl goes out of scope, so later calls of the hooks find no dialog and answer
    // false or an empty list.
    m_pImpl = nullptr;
    // The same answer however the dialog was closed: additions and removals were carried out at
    // once, so there is nothing to cancel.
    return IDOK;
}

std::vector<std::u16string> CLibraryManagerDialog::GetShownTexts() const
{
    std::vector<std::u16string> texts;
    if (m_pImpl)
        for (int i = 0; i < m_pImpl->pList->count(); ++i)
            texts.push_back(FromQString(m_pImpl->pList->item(i)->text()));
    return texts;
}

bool CLibraryManagerDialog::AddFolder(const std::u16string& folder)
{
    if (!m_pImpl || !add)
        return false;
    const bool ok = m_pImpl->Report(add(folder));
    // Refilled after a failure too, so the rows show what the list function answers now.
    m_pImpl->Refill();
    return ok;
}

bool CLibraryManagerDialog::SelectEntry(int index)
{
    if (!m_pImpl || index < 0 || index >= m_pImpl->pList->count())
        return false;
    // Moving the current row also enables Remove, through currentRowChanged.
    m_pImpl->pList->setCurrentRow(index);
    return true;
}

// Shared by the Remove button and the tests; it acts on the current item and answers false when
// there is none.
bool CLibraryManagerDialog::PressRemove()
{
    if (!m_pImpl || !remove)
        return false;
    QListWidgetItem* item = m_pImpl->pList->currentItem();
    if (!item)
        return false;
    const bool ok = m_pImpl->Report(remove(FromQString(item->data(Qt::UserRole).toString())));
    // Deletes the item, which must not be used from here on.
    m_pImpl->Refill();
    return ok;
}

void CLibraryManagerDialog::Close()
{
    if (m_pImpl)
        m_pImpl->dialog.accept();
}

bool CLibraryManagerDialog::SaveScreenshot(std::u16string_view path)
{
    if (!m_pImpl)
        return false;
    const QPixmap picture = m_pImpl->dialog.grab();
    return !picture.isNull() && picture.save(ToQString(path), "PNG");
}

namespace platform::test {
void OnNextLibraryManager(std::function<void(CLibraryManagerDialog&)> action)
{
    g_libraryManagerActions.push_back(std::move(action));
}
} // namespace platform::test
