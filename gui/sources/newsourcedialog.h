#pragma once
// The source-name dialog "Enter Source Name" of "Add new Source": the new source's id and
// group, and whether it copies the selected source.

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;

class NewSourceDialog : public QDialog
{
    Q_OBJECT
public:
    // OK fills the opener's id (trimmed, upper case), group and copy choice; any other close
    // leaves the id empty. runId is the run the source is added to, which its refusals name;
    // isTaken tells whether the run holds a source of an id, which OK refuses in the dialog.
    NewSourceDialog(const QString& runId, std::function<bool(const QString&)> isTaken, QString& newSourceId,
                    QString& newSourceGroup, bool& copyFromCurrent, QWidget* owner);

    void OKClick();
    void CancelClick();

    QLineEdit* srcname = nullptr;
    QLineEdit* groupname = nullptr;
    QCheckBox* bsrccopy = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(const QString&)> isTaken;
    QString& newSourceId;
    QString& newSourceGroup;
    bool& copyFromCurrent;
};
