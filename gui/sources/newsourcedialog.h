#pragma once
// The source-name dialog "Enter Source Name" of "Add new Source": the new source's id and
// group, and whether it copies the selected source.

#include <QDialog>

class QCheckBox;
class QLineEdit;

class NewSourceDialog : public QDialog
{
    Q_OBJECT
public:
    // OK fills the opener's id (trimmed, upper case), group and copy choice; any other close
    // leaves the id empty. runId is the run the source is added to, which its refusals name.
    NewSourceDialog(const QString& runId, QString& newSourceId, QString& newSourceGroup, bool& copyFromCurrent,
                    QWidget* owner);

    void OKClick();
    void CancelClick();

    QLineEdit* srcname = nullptr;
    QLineEdit* groupname = nullptr;
    QCheckBox* bsrccopy = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString& newSourceId;
    QString& newSourceGroup;
    bool& copyFromCurrent;
};
