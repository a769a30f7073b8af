#pragma once
// A list of the files of one folder that match a mask such as "*.inp;*.out" (case is
// ignored), refreshed whenever the folder or the mask is set.

#include <QListWidget>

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
};
