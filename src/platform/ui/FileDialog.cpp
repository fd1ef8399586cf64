// The program's file dialog: a listing model of our own (names as the file
// system holds them, see platform/FolderListing.h), a filtering proxy and a
// details view.
#include "platform/ui/FileDialog.h"

#include "platform/FolderListing.h"
#include "platform/TestChecks.h"
#include "platform/TextConv.h"

#include "platform/ui/App.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinImpl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QStandardItemModel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <deque>

using platform::FromQString;
using platform::ToQString;

namespace {

// Runs a modal file chooser on Qt widgets, with the settings kept in CShellFileDialog and the live
// window in SImpl, which exists only while DoModal runs. Navigate turns a folder or library into a
// list of real folders, FillListing reads them into a flat model, and the proxy filters and sorts
// the rows for the view. TryOk decides whether the typed or selected names end the dialog, and
// fills the results. Many public methods therefore work in two ways: they store a setting before
// the dialog opens and act on the widgets while it is open. Tests queue actions that drive the
// next chooser.
bool g_bClassicForTest = false;
std::deque<std::function<void(CShellFileDialog&)>> g_fileDialogActions;

// The actions queued for file choosers that never came, emptied after each
// test.
std::vector<std::string> FileDialogActionsLeft()
{
    return platform::test::EmptyQueue(g_fileDialogActions, "OnNextFileDialog", "file choosers");
}
// The comma expression registers the leftover check while the program's static objects are
// initialised, so no test has to ask for it. The constant exists just to run that call.
[[maybe_unused]] const bool g_fileDialogActionsChecked =
    (platform::test::AddLeftoverCheck(&FileDialogActionsLeft), true);

// Our columns: the file system model's four and the two attribute columns.
enum EColumn { kColName = 0, kColSize = 1, kColType = 2, kColDate = 3, kColFileId = 4, kColStatus = 5, kColCount = 6 };

const char16_t* const kOwnFormat = u"{6A1D3E52-9C4B-4F0E-8B57-2D8C61A4F0B3}";

SPropertyKey KeyOfColumn(int column)
{
    switch (column) {
    case kColName: return filedialog::NameKey();
    case kColSize: return filedialog::SizeKey();
    case kColType: return filedialog::TypeKey();
    case kColDate: return filedialog::DateModifiedKey();
    case kColFileId: return filedialog::FileIdKey();
    default: return filedialog::StatusKey();
    }
}

// Inverse of KeyOfColumn, found by trying each column. A key that is no column of ours gives -1,
// which SetColumns and ApplyColumns use to drop it.
int ColumnOfKey(const SPropertyKey& key)
{
    for (int c = 0; c < kColCount; ++c)
        if (KeyOfColumn(c) == key)
            return c;
    return -1;
}

bool HasWildcard(const QString& text)
{
    return text.contains(u'*') || text.contains(u'?');
}

// Splits a list such as "*.txt; *.csv" into two case-blind expressions, each of which has to match
// the whole name. Blank pieces are skipped, so an empty text gives an empty list, which the proxy
// takes as no restriction.
QList<QRegularExpression> PatternsOf(const QString& patterns)
{
    QList<QRegularExpression> list;
    for (QString piece : patterns.split(u';', Qt::SkipEmptyParts)) {
        piece = piece.trimmed();
        if (piece.isEmpty())
            continue;
        // As a plain wildcard "*.*" would demand a dot; turned into "*" it also lets through names
        // like "Makefile".
        if (piece == QStringLiteral("*.*"))
            piece = QStringLiteral("*");
        list.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(piece),
                                       QRegularExpression::CaseInsensitiveOption));
    }
    return list;
}

// The roles of the listing (a flat model of the files and folders of the
// folder shown, or of every folder a library lists).
constexpr int kPathRole = Qt::UserRole + 1;
// These roles are set on the first column's item of a row only, so readers go to column 0 before
// they ask for one.
constexpr int kFolderRole = Qt::UserRole + 2;
constexpr int kSizeRole = Qt::UserRole + 3;
constexpr int kTimeRole = Qt::UserRole + 4;

// The name part of a path (text only: the path may name no entry).
QString NameOfPath(const QString& path)
{
    // Without a slash lastIndexOf gives -1 and the whole text is returned; a path that ends in a
    // slash gives an empty name.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// A path made absolute against the current folder, cleaned (text only).
QString AbsolutePath(const QString& path)
{
    // Cleaning removes "." and ".." by text, without following links: "docs/../a.txt" under
    // /home/x becomes /home/x/a.txt.
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path);
}

bool IsFolder(const QString& path) { return platform::IsFolderPath(FromQString(path)); }

} // namespace

// The dialog's models (members of its implementation, so not in an unnamed
// namespace).
namespace filedialog {

class CListingModel : public QStandardItemModel {
public:
    CFileColumnSource* m_pSource = nullptr;

    // The attribute columns are asked for when shown.
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The first four columns hold stored text. The two attribute columns have empty items, and
        // their text is fetched from the source at each request for display, so a costly source
        // slows painting and sorting by these columns.
        if (index.column() < kColFileId || role != Qt::DisplayRole)
            return QStandardItemModel::data(index, role);
        const QModelIndex first = index.siblingAtColumn(0);
        // Folders have no attribute text, and without a source, as in the classic form, both
        // columns stay blank.
        if (!m_pSource || first.data(kFolderRole).toBool())
            return QVariant();
        const std::u16string path(FromQString(first.data(kPathRole).toString()));
        return ToQString(m_pSource->GetAttributeText(path, index.column() == kColFileId ? 0 : 3));
    }
};

class CFilterProxy : public QSortFilterProxyModel {
public:
    CFileItemFilter* m_pFilter = nullptr;
    QList<QRegularExpression> m_Patterns;

    // Must be called after m_Patterns is replaced, since the proxy does not notice a change of
    // that member by itself.
    void Refilter() { invalidateFilter(); }
    QString PathOf(const QModelIndex& source) const { return source.siblingAtColumn(0).data(kPathRole).toString(); }
    bool IsFolder(const QModelIndex& source) const { return source.siblingAtColumn(0).data(kFolderRole).toBool(); }

protected:
    // A file must match at least one pattern, if there are patterns, and then pass the caller's
    // filter. Folders skip the patterns, so that one can still walk into them under "*.txt", but
    // the caller's filter can hide them too.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        const QString path = PathOf(index);
        const bool folder = IsFolder(index);
        if (!folder) {
            // The patterns match well-formed text only: a byte of a name
            // that is not UTF-8 stands as U+FFFD for them.
            QString name = NameOfPath(path);
            for (QChar& unit : name)
                if (platform::IsEscapedByte(unit.unicode()))
                    unit = QChar::ReplacementCharacter;
            bool matches = m_Patterns.isEmpty();
            for (const QRegularExpression& pattern : m_Patterns)
                matches = matches || pattern.match(name).hasMatch();
            if (!matches)
                return false;
        }
        return !m_pFilter || m_pFilter->IncludeItem(FromQString(path), folder);
    }
    // Folders come before files in ascending order whatever the column; Qt swaps the operands for
    // descending order, which puts them last.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const bool leftDir = IsFolder(left);
        const bool rightDir = IsFolder(right);
        if (leftDir != rightDir)
            return leftDir;
        // Size and date compare the raw numbers in the roles, because the displayed text is
        // formatted for the locale and would sort by its characters: "900 bytes" would come after
        // "10 kB".
        if (left.column() == kColSize)
            return left.siblingAtColumn(0).data(kSizeRole).toLongLong() <
                   right.siblingAtColumn(0).data(kSizeRole).toLongLong();
        if (left.column() == kColDate)
            return left.siblingAtColumn(0).data(kTimeRole).toLongLong() <
                   right.siblingAtColumn(0).data(kTimeRole).toLongLong();
        return QString::compare(left.data().toString(), right.data().toString(), Qt::CaseInsensitive) < 0;
    }
};

} // namespace filedialog

// The window and its state for one run of DoModal. The widget pointers are owned through Qt's
// parent chain under dialog and die with it. The pointer to the owner is used to read settings and
// to write back the folder, type index and results as the user changes them.
struct CShellFileDialog::SImpl {
    CShellFileDialog* pOwner = nullptr;
    QDialog dialog;
    filedialog::CListingModel listing;
    QFileSystemWatcher watcher;          // the folders shown whose names Qt can hold
    std::vector<std::u16string> shown;   // the folders listed now
    filedialog::CFilterProxy proxy;
    QLineEdit* pFolderEdit = nullptr;
    QListWidget* pPlaces = nullptr;
    QTreeView* pView = nullptr;
    QLineEdit* pNameEdit = nullptr;
    QComboBox* pTypes = nullptr;
    QPushButton* pOk = nullptr;
    QEventLoop* pLoop = nullptr;
    // Equal to strViewFolder once the listing has been filled; WaitForFolder compares the two.
    QString strLoaded;       // the last folder listed
    // For a library this is the first of its folders that exists, and it is empty when there is
    // nothing to show. The path asked for stays in the owner's m_strFolder.
    QString strViewFolder;   // the real folder the view shows
    // While this is not empty it takes the place of the chosen file type's patterns; choosing a
    // type clears it.
    QString strOverride;     // a typed wildcard pattern in force
    bool bAccepted = false;

    explicit SImpl(CShellFileDialog* owner) : pOwner(owner) {}

    void Build(QWidget* parent);
    void Navigate(const QString& folder, bool notify);
    // Lists every file and folder of the folders in one flat model.
    void FillListing(const std::vector<std::u16string>& folders);
    // Lists the folders shown again, keeping the selected entries selected.
    void Refresh();
    // The name field's text: trimmed, unless the text as it stands names
    // an entry (a name may begin or end with spaces).
    QString NameFieldText() const;
    void ApplyPatterns();
    void ApplyColumns();
    QStringList SelectedFiles() const;
    QString Resolve(const QString& name) const;
    QString CompletedName(const QString& name) const;
    bool TryOk();
    // Selects the rows whose role holds one of the keys; true when each key
    // selected one row.
    bool SelectRows(const std::vector<std::u16string>& keys, int role);
};

namespace {
QString LibraryExtension()
{
    return QStringLiteral(".library-ms");
}
} // namespace

// Creates the widgets from the owner's settings and connects them. The initial type, name, columns
// and patterns are set before the connections are made, so that filling them in does not reach the
// caller's event handlers. Nothing is listed yet: DoModal calls Navigate afterwards.
void CShellFileDialog::SImpl::Build(QWidget* parent)
{
    dialog.setParent(parent, Qt::Dialog);
    dialog.setObjectName(QStringLiteral("FileDialog"));
    dialog.setWindowTitle(pOwner->m_strTitle.empty()
                              ? (pOwner->m_bOpen ? QStringLiteral("Open") : QStringLiteral("Save As"))
                              : ToQString(pOwner->m_strTitle));
    dialog.resize(820, 480);
    // The classic form ignores a column source, and further down an item filter, even when the
    // caller has set one.
    listing.m_pSource = pOwner->m_bClassic ? nullptr : pOwner->m_pColumnSource;
    listing.setColumnCount(kColCount);
    listing.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Type"),
                                       QStringLiteral("Date Modified"), QStringLiteral("File ID"),
                                       QStringLiteral("Status")});
    proxy.m_pFilter = pOwner->m_bClassic ? nullptr : pOwner->m_pFilter;
    proxy.setSourceModel(&listing);
    proxy.setDynamicSortFilter(true);
    // A change on disk in a watched folder lists all shown folders again. The dialog is the
    // context object, so the connection ends with it.
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &dialog, [this] { Refresh(); });

    auto* layout = new QVBoxLayout(&dialog);
    auto* top = new QHBoxLayout;
    auto* up = new QToolButton(&dialog);
    up->setText(QStringLiteral("Up"));
    pFolderEdit = new QLineEdit(&dialog);
    pFolderEdit->setObjectName(QStringLiteral("folder"));
    top->addWidget(up);
    top->addWidget(pFolderEdit, 1);
    layout->addLayout(top);

    auto* splitter = new QSplitter(&dialog);
    pPlaces = new QListWidget(splitter);
    pPlaces->setObjectName(QStringLiteral("places"));
    pView = new QTreeView(splitter);
    pView->setObjectName(QStringLiteral("files"));
    pView->setModel(&proxy);
    pView->setRootIsDecorated(false);
    pView->setItemsExpandable(false);
    pView->setSortingEnabled(true);
    pView->sortByColumn(kColName, Qt::AscendingOrder);
    pView->setSelectionMode((pOwner->m_dwOptions & FOS_ALLOWMULTISELECT) != 0 ? QAbstractItemView::ExtendedSelection
                                                                              : QAbstractItemView::SingleSelection);
    pView->header()->setSectionsMovable(true);
    pView->header()->setStretchLastSection(false);
    pView->setColumnWidth(kColName, 220);
    pView->setColumnWidth(kColDate, 140);
    splitter->addWidget(pPlaces);
    splitter->addWidget(pView);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 630});
    layout->addWidget(splitter, 1);

    auto* grid = new QGridLayout;
    pNameEdit = new QLineEdit(&dialog);
    pNameEdit->setObjectName(QStringLiteral("name"));
    pTypes = new QComboBox(&dialog);
    pTypes->setObjectName(QStringLiteral("types"));
    pOk = new QPushButton(&dialog);
    const std::u16string& label = pOwner->m_strOkLabel;
    pOk->setText(label.empty() ? (pOwner->m_bOpen ? QStringLiteral("&Open") : QStringLiteral("&Save"))
                                 : ToQString(label));
    pOk->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    auto* nameLabel = new QLabel(QStringLiteral("File &name:"), &dialog);
    nameLabel->setBuddy(pNameEdit);
    auto* typeLabel = new QLabel(QStringLiteral("Files of &type:"), &dialog);
    typeLabel->setBuddy(pTypes);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(pNameEdit, 0, 1);
    grid->addWidget(pOk, 0, 2);
    grid->addWidget(typeLabel, 1, 0);
    grid->addWidget(pTypes, 1, 1);
    grid->addWidget(cancel, 1, 2);
    layout->addLayout(grid);

    for (std::size_t i = 0; i < pOwner->m_Places.size(); ++i) {
        auto* item = new QListWidgetItem(ToQString(pOwner->m_Places[i].second));
        item->setData(Qt::UserRole, ToQString(pOwner->m_Places[i].first));
        // Each top place goes in at row 0, so several appear in reverse order of adding: A, then B
        // and C on top, gives C, B, A.
        if (pOwner->m_PlaceTop[i])
            pPlaces->insertItem(0, item);
        else
            pPlaces->addItem(item);
    }
    for (const auto& type : pOwner->m_Types) {
        const QString description = ToQString(type.first);
        const QString pattern = ToQString(type.second);
        pTypes->addItem(description.isEmpty() ? pattern : description + QStringLiteral(" (") + pattern + u')');
    }
    if (!pOwner->m_Types.empty()) {
        // The type index counts from 1 and the combo box from 0. An index outside the list is
        // pulled to its nearest end and written back, so the owner and the box agree.
        const int index = std::clamp(pOwner->m_nTypeIndex, 1, static_cast<int>(pOwner->m_Types.size()));
        pOwner->m_nTypeIndex = index;
        pTypes->setCurrentIndex(index - 1);
    }
    pTypes->setEnabled(pTypes->count() > 0);
    pNameEdit->setText(ToQString(pOwner->m_strFileName));

    ApplyColumns();
    ApplyPatterns();

    QObject::connect(up, &QToolButton::clicked, &dialog, [this] {
        // Up starts from the real folder shown, so in a library it leads to the parent of its
        // first folder. At the root, or with no folder shown, it does nothing.
        if (!strViewFolder.isEmpty() && strViewFolder != QStringLiteral("/"))
            Navigate(QDir::cleanPath(strViewFolder + QStringLiteral("/..")), true);
    });
    QObject::connect(pFolderEdit, &QLineEdit::returnPressed, &dialog,
                     [this] { Navigate(pFolderEdit->text(), true); });
    QObject::connect(pPlaces, &QListWidget::itemClicked, &dialog, [this](QListWidgetItem* item) {
        Navigate(item->data(Qt::UserRole).toString(), true);
    });
    QObject::connect(pView, &QTreeView::doubleClicked, &dialog, [this](const QModelIndex& index) {
        const QModelIndex source = proxy.mapToSource(index.siblingAtColumn(0));
        if (proxy.IsFolder(source))
            Navigate(proxy.PathOf(source), true);
        else
            TryOk();
    });
    // Copies the selected files into the name field, one as a plain name and several as quoted
    // names: "a.txt" "b.txt". The leading quote is what TryOk later looks for. With no file
    // selected the field keeps its text, so listing a folder anew does not wipe a typed name.
    QObject::connect(pView->selectionModel(), &QItemSelectionModel::selectionChanged, &dialog, [this] {
        const QStringList files = SelectedFiles();
        if (files.size() == 1) {
            pNameEdit->setText(NameOfPath(files.front()));
        } else if (files.size() > 1) {
            QStringList quoted;
            for (const QString& file : files)
                quoted << u'"' + NameOfPath(file) + u'"';
            pNameEdit->setText(quoted.join(u' '));
        }
    });
    // A type chosen by the user ends a typed wildcard. The index and patterns are updated before
    // the call-back, which therefore sees the new filter in force.
    QObject::connect(pTypes, &QComboBox::currentIndexChanged, &dialog, [this](int index) {
        pOwner->m_nTypeIndex = index + 1;
        strOverride.clear();
        ApplyPatterns();
        if (pOwner->m_pEvents)
            pOwner->m_pEvents->OnTypeChange(*pOwner);
    });
    QObject::connect(pOk, &QPushButton::clicked, &dialog, [this] { TryOk(); });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [this] { dialog.reject(); });
}

// Chooses the patterns in force: the typed wildcard first, otherwise those of the current type. A
// type index of 0, meaning no types, leaves the text empty and so shows all names.
void CShellFileDialog::SImpl::ApplyPatterns()
{
    QString patterns = strOverride;
    if (patterns.isEmpty() && pOwner->m_nTypeIndex >= 1 &&
        pOwner->m_nTypeIndex <= static_cast<int>(pOwner->m_Types.size()))
        patterns = ToQString(pOwner->m_Types[static_cast<std::size_t>(pOwner->m_nTypeIndex - 1)].second);
    proxy.m_Patterns = PatternsOf(patterns);
    proxy.Refilter();
}

// Hides every column, then shows and moves the wanted ones in turn. For date, name the date column
// goes to place 0 and the name column to place 1. No list, or the classic form, gives the four
// standard columns.
void CShellFileDialog::SImpl::ApplyColumns()
{
    QHeaderView* header = pView->header();
    std::vector<SPropertyKey> columns = pOwner->m_Columns;
    if (columns.empty() || pOwner->m_bClassic)
        columns = {filedialog::NameKey(), filedialog::SizeKey(), filedialog::TypeKey(), filedialog::DateModifiedKey()};
    for (int c = 0; c < kColCount; ++c)
        header->setSectionHidden(c, true);
    int visual = 0;
    for (const SPropertyKey& key : columns) {
        const int column = ColumnOfKey(key);
        // A column that is no longer hidden has already been placed, so a key given twice counts
        // once and does not use up a place.
        if (column < 0 || (pOwner->m_bClassic && column >= kColFileId) || !header->isSectionHidden(column))
            continue;
        header->setSectionHidden(column, false);
        header->moveSection(header->visualIndex(column), visual++);
    }
}

// Shows a folder or library and records it in the owner. A target that does not exist still
// becomes the current folder and appears in the folder field, with an empty list below it. The
// call-back comes last, when the rows are already there to be read or selected.
void CShellFileDialog::SImpl::Navigate(const QString& target, bool notify)
{
    pOwner->m_strFolder = FromQString(target);
    std::vector<std::u16string> folders;
    if (target.endsWith(LibraryExtension(), Qt::CaseInsensitive)) {
        // A library shows the files of every folder it lists that exists now.
        if (pOwner->m_LibraryResolver)
            for (const std::u16string& candidate : pOwner->m_LibraryResolver(pOwner->m_strFolder))
                if (platform::IsFolderPath(candidate))
                    folders.push_back(candidate);
    } else if (!target.isEmpty() && IsFolder(target)) {
        // Made absolute here, so later changes of the program's current folder do not alter what
        // is shown.
        folders.push_back(FromQString(AbsolutePath(target)));
    }
    strViewFolder = folders.empty() ? QString() : AbsolutePath(ToQString(folders.front()));
    pFolderEdit->setText(target);
    FillListing(folders);
    strLoaded = strViewFolder;   // read at once
    if (notify && pOwner->m_pEvents)
        pOwner->m_pEvents->OnFolderChange(*pOwner);
}

// Replaces the rows and the watched folders with those of the given folders, read at once in this
// call. A folder that cannot be listed is passed over, and the others still appear.
void CShellFileDialog::SImpl::FillListing(const std::vector<std::u16string>& folders)
{
    shown = folders;
    // Folders of the previous listing must leave the watcher, or changes in them would go on
    // refreshing this one.
    if (!watcher.directories().isEmpty())
        watcher.removePaths(watcher.directories());
    listing.removeRows(0, listing.rowCount());
    const QLocale locale;
    std::vector<platform::SFolderEntry> entries;
    for (const std::u16string& folder : folders) {
        if (!platform::ListFolder(folder, entries))
            continue;
        // Qt watches by its own idea of the name: only folders it can hold.
        if (std::none_of(folder.begin(), folder.end(), platform::IsEscapedByte))
            watcher.addPath(ToQString(folder));
        // The root already ends in a slash; adding another would give paths like "//etc", which
        // would not equal paths written with one.
        QString prefix = AbsolutePath(ToQString(folder));
        if (!prefix.endsWith(u'/'))
            prefix += u'/';
        for (const platform::SFolderEntry& entry : entries) {
            const QString name = ToQString(entry.strName);
            const QDateTime modified = QDateTime::fromSecsSinceEpoch(entry.nModified);
            QList<QStandardItem*> row;
            auto* first = new QStandardItem(name);
            // The full path identifies a row from here on: the displayed name alone is ambiguous
            // when a library's folders hold the same name.
            first->setData(prefix + name, kPathRole);
            first->setData(entry.bFolder, kFolderRole);
            first->setData(qint64(entry.nSize), kSizeRole);
            first->setData(qint64(entry.nModified), kTimeRole);
            row << first;
            row << new QStandardItem(entry.bFolder ? QString() : locale.formattedDataSize(entry.nSize));
            const qsizetype dot = name.lastIndexOf(u'.');
            // A dot in first place starts a hidden name, not a suffix: ".profile" is a "File",
            // while "a.tar.gz" is a "GZ File". A name that ends in a dot is a "File" as well.
            const QString suffix = dot > 0 ? name.mid(dot + 1).toUpper() : QString();
            row << new QStandardItem(entry.bFolder ? QStringLiteral("Folder")
                                                   : (suffix.isEmpty() ? QStringLiteral("File")
                                                                       : suffix + QStringLiteral(" File")));
            row << new QStandardItem(locale.toString(modified, QLocale::ShortFormat));
            row << new QStandardItem << new QStandardItem;   // the attribute columns (CListingModel)
            for (QStandardItem* item : row)
                item->setEditable(false);
            // The model takes ownership of the items, so the plain new calls above need no delete.
            listing.appendRow(row);
        }
    }
}

// Remembers the selected files by path, since listing again deletes the rows their indexes point
// to. Files that have vanished simply drop out of the new selection.
void CShellFileDialog::SImpl::Refresh()
{
    const QStringList selected = SelectedFiles();
    // FillListing assigns to shown, so it is handed a copy instead of a reference to the member it
    // changes.
    FillListing(std::vector<std::u16string>(shown));
    if (selected.isEmpty())
        return;
    QItemSelection selection;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        const QModelIndex index = proxy.index(row, 0);
        if (selected.contains(proxy.PathOf(proxy.mapToSource(index))))
            selection.select(index, index.siblingAtColumn(kColCount - 1));
    }
    pView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The untrimmed text wins only when an entry of that exact name exists. A field that starts with a
// quote, once trimmed, holds a list of names and is not looked up.
QString CShellFileDialog::SImpl::NameFieldText() const
{
    const QString text = pNameEdit->text();
    const QString trimmed = text.trimmed();
    if (trimmed != text && !trimmed.isEmpty() && !trimmed.startsWith(u'"') &&
        platform::PathExists(FromQString(Resolve(text))))
        return text;
    return trimmed;
}

// Full paths of the selected files in the order of the view; folders are left out. The rows are
// sorted because the selection model does not promise an order.
QStringList CShellFileDialog::SImpl::SelectedFiles() const
{
    QStringList files;
    QModelIndexList rows = pView->selectionModel()->selectedRows(0);
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows) {
        const QModelIndex source = proxy.mapToSource(row);
        if (!proxy.IsFolder(source))
            files << proxy.PathOf(source);
    }
    return files;
}

// Turns a name from the field into a full path by trying, in this order, an absolute path, the
// single selected file, the folders of a library and the folder shown. The result may name nothing
// on disk. "../b.txt" with /home/x shown gives /home/b.txt.
QString CShellFileDialog::SImpl::Resolve(const QString& name) const
{
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    // The name of the one selected row is that row's file: a library lists
    // the files of several folders, and two of them may hold the same name.
    const QStringList selected = SelectedFiles();
    if (selected.size() == 1 && NameOfPath(selected.front()) == name)
        return selected.front();
    // A name typed in a library is the entry of the first of its folders
    // that holds one; a name none holds is taken in the first.
    if (shown.size() > 1)
        for (const std::u16string& folder : shown) {
            const QString candidate = QDir::cleanPath(QDir(AbsolutePath(ToQString(folder))).filePath(name));
            if (platform::PathExists(FromQString(candidate)))
                return candidate;
        }
    return QDir::cleanPath(QDir(strViewFolder.isEmpty() ? QDir::currentPath() : strViewFolder).filePath(name));
}

// Adds the default extension when saving. Any dot in the name counts as an extension: with "txt",
// "report" becomes "report.txt" but "report.v2" stays as it is.
QString CShellFileDialog::SImpl::CompletedName(const QString& name) const
{
    if (pOwner->m_bOpen || pOwner->m_strDefaultExtension.empty() || name.isEmpty())
        return name;
    if (NameOfPath(name).contains(u'.'))
        return name;
    return name + u'.' + ToQString(pOwner->m_strDefaultExtension);
}

// Handles OK, a double click on a file and the scripted presses. It answers true only when the
// dialog was accepted; false also covers input that did something else, such as a wildcard that
// became the filter or a folder that was opened. The checks, the call-back and the overwrite
// question follow in that order, and each can keep the dialog open.
bool CShellFileDialog::SImpl::TryOk()
{
    const QString typed = NameFieldText();
    QStringList selected = SelectedFiles();
    // The selection counts only while the field still begins with the quote that the selection
    // handler wrote; a name typed over it is taken as a single file.
    const bool several = (pOwner->m_dwOptions & FOS_ALLOWMULTISELECT) != 0 && selected.size() > 1 &&
                         typed.startsWith(u'"');
    if (!several) {
        if (typed.isEmpty())
            return false;
        if (HasWildcard(typed)) {
            strOverride = typed;
            ApplyPatterns();
            return false;
        }
        const QString path = Resolve(typed);
        // Looked up before the extension is added, so typing "docs" opens the folder docs and does
        // not turn into "docs.txt".
        if (IsFolder(path)) {
            pNameEdit->clear();
            Navigate(path, true);
            return false;
        }
        // Written back to the field, so the check, the call-back and the final result all work
        // from the completed name.
        pNameEdit->setText(CompletedName(typed));
    }
    auto check = [this](const QString& path) {
        const DWORD options = pOwner->m_dwOptions;
        // The part before the last slash, but at least one character, so that the folder of
        // "/a.txt" is "/" and not an empty text.
        const QString folder = path.left(std::max<qsizetype>(path.lastIndexOf(u'/'), 1));
        if (((options & FOS_PATHMUSTEXIST) != 0 || (options & FOS_FILEMUSTEXIST) != 0) && !IsFolder(folder)) {
            MessageBox(nullptr, FromQString(QStringLiteral("The folder of %1 does not exist.").arg(path)),
                       FromQString(dialog.windowTitle()), MB_OK | MB_ICONWARNING);
            return false;
        }
        if ((options & FOS_FILEMUSTEXIST) != 0 && !platform::IsFilePath(FromQString(path))) {
            MessageBox(nullptr, FromQString(QStringLiteral("%1\nThe file was not found.").arg(path)),
                       FromQString(dialog.windowTitle()), MB_OK | MB_ICONWARNING);
            return false;
        }
        return true;
    };
    if (several) {
        // One file that fails stops the whole choice; nothing has been put in the results yet.
        for (const QString& file : selected)
            if (!check(file))
                return false;
    } else if (!check(Resolve(NameFieldText()))) {
        return false;
    }
    if (pOwner->m_pEvents && !pOwner->m_pEvents->OnFileOk(*pOwner))
        return false;
    // The name the call-back left is the name returned.
    if (!several)
        selected = QStringList{Resolve(NameFieldText())};
    if (!pOwner->m_bOpen && (pOwner->m_dwOptions & FOS_OVERWRITEPROMPT) != 0 && platform::PathExists(FromQString(selected.front()))) {
        const QString question = QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(selected.front());
        if (MessageBox(nullptr, FromQString(question), FromQString(dialog.windowTitle()), MB_YESNO | MB_ICONWARNING) !=
            IDYES)
            return false;
    }
    // Replaced only after every step has passed, so a refused attempt leaves no partial results
    // behind.
    pOwner->m_Results.clear();
    for (const QString& file : selected)
        pOwner->m_Results.push_back(FromQString(file));
    // Set before accept, whose finished signal ends DoModal's loop; DoModal reads this flag for
    // its answer.
    bAccepted = true;
    dialog.accept();
    return true;
}

// ---- keys ------------------------------------------------------------------

namespace filedialog {
// Four keys share one format text and differ in the number, so a comparison has to look at both
// parts.
SPropertyKey NameKey() { return {std::u16string(kOwnFormat), 10}; }
SPropertyKey SizeKey() { return {std::u16string(kOwnFormat), 12}; }
SPropertyKey TypeKey() { return {std::u16string(kOwnFormat), 4}; }
SPropertyKey DateModifiedKey() { return {std::u16string(kOwnFormat), 14}; }
SPropertyKey FileIdKey() { return {std::u16string(u"{3BA5D24E-A8A5-4D08-9C1F-ED8E3523F1B2}"), 9}; }
SPropertyKey StatusKey() { return {std::u16string(u"{D73652B0-49BC-4CD1-99BE-8334B872A8C6}"), 3}; }

// Names are compared exactly, including case. For an unknown name the answer is false and key
// keeps its earlier value.
bool KeyFromName(std::u16string_view name, SPropertyKey& key)
{
    if (name == u"System.ItemNameDisplay")
        key = NameKey();
    else if (name == u"System.DateModified")
        key = DateModifiedKey();
    else if (name == u"System.Size")
        key = SizeKey();
    else if (name == u"System.ItemTypeText")
        key = TypeKey();
    else if (name == u"Zovanta.Plexora.FileID")
        key = FileIdKey();
    else if (name == u"Zovanta.Plexora.Status")
        key = StatusKey();
    else
        return false;
    return true;
}

} // namespace filedialog

// ---- call-backs ---------------------------------------------------------------

CFileDialogEvents::~CFileDialogEvents() = default;
// The default lets the choice stand; an override that returns false keeps the dialog open.
bool CFileDialogEvents::OnFileOk(CShellFileDialog&) { return true; }
void CFileDialogEvents::OnFolderChange(CShellFileDialog&) {}
void CFileDialogEvents::OnTypeChange(CShellFileDialog&) {}
CFileItemFilter::~CFileItemFilter() = default;
CFileColumnSource::~CFileColumnSource() = default;

// ---- the dialog -------------------------------------------------------------------

CShellFileDialog::CShellFileDialog(bool bOpen) : m_bOpen(bOpen) {}

CShellFileDialog::~CShellFileDialog() = default;

// Also resets the choice to the first type, or to 0 for an empty list, so SetFileTypeIndex has to
// come after it. The combo box is filled only when DoModal builds the window, so types set later
// do not show in an open dialog.
void CShellFileDialog::SetFileTypes(const std::vector<std::pair<std::u16string, std::u16string>>& types)
{
    m_Types = types;
    m_nTypeIndex = m_Types.empty() ? 0 : 1;
}

// Counts from 1; a value outside the list is ignored and the earlier choice stays.
void CShellFileDialog::SetFileTypeIndex(int index)
{
    if (index < 1 || index > static_cast<int>(m_Types.size()))
        return;
    m_nTypeIndex = index;
    if (m_pImpl) {
        // With the signal blocked OnTypeChange is not called for a change made by the program, so
        // the handler's other work, clearing the wildcard and applying the patterns, is done here.
        const QSignalBlocker block(m_pImpl->pTypes);
        m_pImpl->pTypes->setCurrentIndex(index - 1);
        m_pImpl->strOverride.clear();
        m_pImpl->ApplyPatterns();
    }
}

void CShellFileDialog::SetFileName(const std::u16string& name)
{
    m_strFileName = name;
    if (m_pImpl)
        m_pImpl->pNameEdit->setText(ToQString(name));
}

// While the dialog is open this is the field's text as typed, without trimming or an added
// extension; afterwards it is the text DoModal saved on closing.
std::u16string CShellFileDialog::GetFileName() const
{
    return m_pImpl ? FromQString(m_pImpl->pNameEdit->text()) : m_strFileName;
}

// In an open dialog this lists the folder at once and calls OnFolderChange. A handler that calls
// SetFolder itself is therefore entered again and needs a condition that ends this.
void CShellFileDialog::SetFolder(const std::u16string& folder)
{
    m_strFolder = folder;
    if (m_pImpl)
        m_pImpl->Navigate(ToQString(folder), true);
}

std::u16string CShellFileDialog::GetFolder() const
{
    return m_strFolder;
}

void CShellFileDialog::AddPlace(const std::u16string& path, const std::u16string& displayName, bool bTop)
{
    m_Places.emplace_back(path, displayName);
    // Runs in step with m_Places: Build reads both by the same index, so they must grow together.
    m_PlaceTop.push_back(bTop);
}

// Unknown keys are dropped here. If none remain, ApplyColumns falls back to the standard four.
void CShellFileDialog::SetColumns(const std::vector<SPropertyKey>& columns)
{
    m_Columns.clear();
    for (const SPropertyKey& key : columns)
        if (ColumnOfKey(key) >= 0)
            m_Columns.push_back(key);
    if (m_pImpl)
        m_pImpl->ApplyColumns();
}

// Before the dialog opens this is the list that was set. While it is open the columns are read
// from the header from left to right, so columns the user has dragged come back in their new
// order.
std::vector<SPropertyKey> CShellFileDialog::GetColumns() const
{
    if (!m_pImpl)
        return m_Columns;
    std::vector<SPropertyKey> columns;
    const QHeaderView* header = m_pImpl->pView->header();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            columns.push_back(KeyOfColumn(column));
    }
    return columns;
}

// The path that OK would be about, as far as it is known now. A typed name comes first, resolved
// and with its extension; an empty field or a quoted list gives the first selected file. Before
// opening, folder and name are just joined: "/a" and "b.txt" give "/a/b.txt".
std::u16string CShellFileDialog::GetCurrentSelection() const
{
    if (!m_pImpl) {
        if (m_strFileName.empty())
            return std::u16string();
        std::u16string path = m_strFolder;
        if (!path.empty() && path.back() != u'/')
            path += u"/";
        return path + m_strFileName;
    }
    const QString typed = m_pImpl->NameFieldText();
    if (!typed.isEmpty() && !typed.startsWith(u'"'))
        return FromQString(m_pImpl->Resolve(m_pImpl->CompletedName(typed)));
    const QStringList files = m_pImpl->SelectedFiles();
    return files.isEmpty() ? std::u16string() : FromQString(files.front());
}

void CShellFileDialog::PostOk()
{
    if (!m_pImpl)
        return;
    SImpl* impl = m_pImpl.get();
    // Runs once control is back in the event loop, so a call-back can ask for OK without TryOk
    // running inside it. The dialog as context drops the call if the window is gone by then.
    QTimer::singleShot(0, &impl->dialog, [impl] { impl->TryOk(); });
}

// Builds the window, shows it, lists the start folder and waits in a local event loop until the
// dialog finishes. The implementation lives for this call only; the name, folder, type index and
// results stay in the object for the caller to read.
INT_PTR CShellFileDialog::DoModal(CWnd* pParent)
{
    using namespace platform;
    // Has to come before SImpl is made, because that holds a QDialog and Qt widgets need an
    // application object.
    EnsureWindowSystem();
    m_Results.clear();
    m_pImpl = std::make_unique<SImpl>(this);
    SImpl& impl = *m_pImpl;
    const HWND owner = pParent ? pParent->GetSafeHwnd() : nullptr;
    QWidget* parent = IsLive(owner) && owner->widget ? owner->widget->window() : nullptr;
    impl.Build(parent);
    impl.dialog.setWindowModality(Qt::ApplicationModal);

    QEventLoop loop;
    QObject::connect(&impl.dialog, &QDialog::finished, &loop, [&loop](int) { loop.exit(0); });
    EnterModal();
    impl.dialog.show();
    impl.Navigate(ToQString(m_strFolder), true);
    // The cursor waits in the name field with the proposed name selected:
    // a name typed at once replaces it.
    impl.pNameEdit->setFocus(Qt::OtherFocusReason);
    impl.pNameEdit->selectAll();
    if (g_fileDialogActions.empty()) {
        // Under the tests' main a chooser that nothing is queued for is
        // cancelled at once (the test has failed, naming it).
        if (platform::test::CloseUnqueuedModal("the file chooser \"" + impl.dialog.windowTitle().toStdString() + "\""))
            impl.dialog.reject();
    } else {
        auto action = std::move(g_fileDialogActions.front());
        // Taken off the queue before it runs, so an action that opens another chooser hands that
        // one the next action.
        g_fileDialogActions.pop_front();
        // Delayed until the event loop runs, so that the action meets a dialog that is shown,
        // listed and waiting, like a user would.
        QTimer::singleShot(0, &impl.dialog, [this, action = std::move(action)] {
            action(*this);
            // An action that left the dialog open (a failed test) cancels
            // it; under the tests' main that fails the test.
            if (m_pImpl && m_pImpl->dialog.isVisible() && !m_pImpl->bAccepted) {
                platform::test::FailRunningTest("the action queued for the file chooser \"" +
                                                m_pImpl->dialog.windowTitle().toStdString() +
                                                "\" returned with the chooser still open; it was cancelled");
                m_pImpl->dialog.reject();
            }
        });
    }
    // The dialog may already be closed, by the test rule above or by a call-back during Navigate.
    // The exit request sent then is not remembered by a loop that starts later, which would wait
    // for good.
    if (impl.dialog.isVisible())
        ExecLoop(loop);
    LeaveModal();
    impl.dialog.hide();
    const bool accepted = impl.bAccepted;
    // Saved before the implementation goes, since GetFileName and GetCurrentSelection use the
    // stored name from then on.
    m_strFileName = FromQString(impl.pNameEdit->text());
    m_pImpl.reset();
    return accepted ? IDOK : IDCANCEL;
}

// Waits until the listing matches the folder shown, for ten seconds at most, looking every 10 ms.
// Navigate fills the listing before it returns, so usually the loop is skipped and just the
// pending events and the sort remain.
void CShellFileDialog::WaitForFolder()
{
    if (!m_pImpl || m_pImpl->strViewFolder.isEmpty())
        return;
    SImpl& impl = *m_pImpl;
    QEventLoop wait;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &wait, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        if (impl.strLoaded == impl.strViewFolder)
            wait.quit();
    });
    guard.start(10000);
    poll.start(10);
    if (impl.strLoaded != impl.strViewFolder)
        wait.exec();
    QCoreApplication::processEvents();
    impl.proxy.sort(impl.pView->header()->sortIndicatorSection(), impl.pView->header()->sortIndicatorOrder());
}

// Names in the order of the view and after filtering, folders included. With no dialog open the
// list is empty.
std::vector<std::u16string> CShellFileDialog::GetListedNames()
{
    std::vector<std::u16string> names;
    if (!m_pImpl)
        return names;
    const QModelIndex root = m_pImpl->pView->rootIndex();
    for (int row = 0; row < m_pImpl->proxy.rowCount(root); ++row)
        names.push_back(FromQString(m_pImpl->proxy.index(row, 0, root).data().toString()));
    return names;
}

bool CShellFileDialog::SImpl::SelectRows(const std::vector<std::u16string>& keys, int role)
{
    const QModelIndex root = pView->rootIndex();
    QItemSelection selection;
    std::size_t found = 0;
    for (const std::u16string& key : keys)
        for (int row = 0; row < proxy.rowCount(root); ++row) {
            const QModelIndex index = proxy.index(row, 0, root);
            if (index.data(role).toString() == ToQString(key)) {
                selection.select(index, index.siblingAtColumn(kColCount - 1));
                // Counts matching rows, not keys: one name held by two folders of a library
                // selects both rows, and 2 against 1 key gives false. The selection is replaced
                // even when the answer is false.
                ++found;
            }
        }
    pView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return found == keys.size();
}

bool CShellFileDialog::SelectNames(const std::vector<std::u16string>& names)
{
    return m_pImpl && m_pImpl->SelectRows(names, Qt::DisplayRole);
}

// Picks rows by full path, which tells apart files of the same name in a library's folders. The
// text must equal the stored absolute path exactly.
bool CShellFileDialog::SelectPaths(const std::vector<std::u16string>& paths)
{
    return m_pImpl && m_pImpl->SelectRows(paths, kPathRole);
}

// True only when the dialog was accepted; opening a folder or applying a wildcard gives false, as
// does having no dialog open.
bool CShellFileDialog::PressOk()
{
    return m_pImpl && m_pImpl->TryOk();
}

void CShellFileDialog::PressCancel()
{
    if (m_pImpl)
        m_pImpl->dialog.reject();
}

// False when no dialog is open, when the grab is empty or when the file could not be written.
bool CShellFileDialog::SaveScreenshot(std::u16string_view path)
{
    if (!m_pImpl)
        return false;
    const QPixmap picture = m_pImpl->dialog.grab();
    return !picture.isNull() && picture.save(ToQString(path), "PNG");
}

// ---- the classic form ------------------------------------------------------------

CFileDialog::CFileDialog(bool bOpen, const std::u16string& defaultExtension, const std::u16string& fileName, DWORD flags,
                         const std::u16string& filter, CWnd* pParent)
    : CShellFileDialog(bOpen), m_dwFlags(flags), m_pParent(pParent)
{
    // Limits the dialog to the standard columns and turns off the item filter and column source.
    // The window does not exist yet, so the setters below just store their values.
    m_bClassic = true;
    SetDefaultExtension(defaultExtension);
    SetFileName(fileName);
    // The filter is description and pattern parted by bars: "Text|*.txt||" gives "Text" and
    // "*.txt" as the type. With fewer than two parts no type is set and all names are listed.
    const QStringList parts = ToQString(filter).split(u'|');
    if (parts.size() >= 2)
        SetFileTypes({{FromQString(parts[0].trimmed()), FromQString(parts[1].trimmed())}});
    // The classic flags are translated one by one, since TryOk and Build look only at the FOS
    // options.
    DWORD options = 0;
    if ((flags & OFN_ALLOWMULTISELECT) != 0)
        options |= FOS_ALLOWMULTISELECT;
    if ((flags & OFN_FILEMUSTEXIST) != 0)
        options |= FOS_FILEMUSTEXIST;
    if ((flags & OFN_PATHMUSTEXIST) != 0)
        options |= FOS_PATHMUSTEXIST;
    if ((flags & OFN_OVERWRITEPROMPT) != 0)
        options |= FOS_OVERWRITEPROMPT;
    SetOptions(options);
}

INT_PTR CFileDialog::DoModal()
{
    return CShellFileDialog::DoModal(m_pParent);
}

// The first chosen path, or an empty text after a cancel, because DoModal clears the results at
// the start.
std::u16string CFileDialog::GetPathName() const
{
    return GetResults().empty() ? std::u16string() : GetResults().front();
}

bool IsVistaOrLater()
{
    // True unless a test has asked for the classic dialogs; the system itself is not consulted.
    return !g_bClassicForTest;
}

namespace platform::test {
void UseClassicFileDialogs(bool on)
{
    g_bClassicForTest = on;
}
// Actions are used first in, first out, one for each chooser that opens, so they must be queued in
// the order the choosers will appear.
void OnNextFileDialog(std::function<void(CShellFileDialog&)> action)
{
    g_fileDialogActions.push_back(std::move(action));
}
int PendingFileDialogActions()
{
    return static_cast<int>(g_fileDialogActions.size());
}
} // namespace platform::test
