#pragma once
// A list of the files of one folder that match a mask such as "*.inp;*.out" (case is
// ignored), refreshed whenever the folder or the mask is set and whenever the folder's files
// change, so a file a command removes or makes elsewhere leaves or joins the list.

#include <QListWidget>

class QFileSystemWatcher;

class FileListBox : public QListWidget
{
public:
    explicit FileListBox(QWidget* parent);

    void setDirectory(const QString& folder);
    void setMask(const QString& mask);
    QString directory() const { return folder; }
    QString mask() const { return masks.join(';'); }

private:
    void refill();

    QString folder;
    QStringList masks{"*.*"};
    QFileSystemWatcher* watcher = nullptr;
};
