#include "filelistbox.h"

#include <QDir>

FileListBox::FileListBox(QWidget* parent)
    : QListWidget(parent)
{
}

void FileListBox::setDirectory(const QString& newFolder)
{
    folder = newFolder;
    refill();
}

void FileListBox::setMask(const QString& mask)
{
    masks = mask.split(';', Qt::SkipEmptyParts);
    refill();
}

void FileListBox::refill()
{
    clear();
    if (!folder.isEmpty()) {
        addItems(QDir(folder).entryList(masks, QDir::Files, QDir::Name | QDir::IgnoreCase));
    }
}
