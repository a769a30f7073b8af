/*
 * Fills a list widget from one folder on disk. Both setters and the watcher's signal end in
 * refill, which rebuilds the list from the stored folder and masks, so these must be set before it
 * runs.
 */
#include "filelistbox.h"

#include <QDir>
#include <QFileSystemWatcher>

FileListBox::FileListBox(QWidget* parent)
    : QListWidget(parent)
    , watcher(new QFileSystemWatcher(this))
{
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &FileListBox::refill);
}

void FileListBox::setDirectory(const QString& newFolder)
{
    if (newFolder != folder) {
        // QFileSystemWatcher warns when it is asked to remove an empty list of paths.
        if (!watcher->directories().isEmpty()) {
            watcher->removePaths(watcher->directories());
        }
        if (!newFolder.isEmpty() && QDir(newFolder).exists()) {
            watcher->addPath(newFolder);
        }
    }
    folder = newFolder;
    refill();
}

void FileListBox::setMask(const QString& mask)
{
    masks = mask.split(';', Qt::SkipEmptyParts);
    refill();
}

// The file the user had chosen stays chosen while it is there.
void FileListBox::refill()
{
    // The text is copied out first, since clear deletes the items.
    const QString chosen = currentItem() ? currentItem()->text() : QString();
    clear();
    if (!folder.isEmpty()) {
        addItems(QDir(folder).entryList(masks, QDir::Files, QDir::Name | QDir::IgnoreCase));
    }
    const QList<QListWidgetItem*> found = chosen.isEmpty() ? QList<QListWidgetItem*>()
                                                           : findItems(chosen, Qt::MatchExactly);
    if (!found.isEmpty()) {
        setCurrentItem(found.first());
    }
}
