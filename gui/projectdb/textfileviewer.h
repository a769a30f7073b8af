#pragma once
// The text file viewer: shows one file modally, read-only except AERMOD input files
// (".inp"), with save, print, find and replace.

#include <QDialog>

class FindReplaceDialog;
class QAction;
class QLabel;
class QPlainTextEdit;

class TextFileViewer : public QDialog
{
    Q_OBJECT
public:
    // fileKind is a label the caller keeps with the viewer ("AERMOD", "aermet", ...).
    TextFileViewer(const QString& fileName, const QString& fileKind, QWidget* owner);

    // Says above the text what the file's results lack (sources a scenario left out); an empty
    // text says nothing.
    void setNotice(const QString& text);

    QString fileName() const { return shownFile; }
    QString fileKind() const { return kind; }
    int helpContext() const { return help; }

    void Save();
    void Print1Click();
    void ReadOnly1Click();
    void EditMode1Click();
    void Search1Click();
    void Replace1Click();

    QPlainTextEdit* fileconts = nullptr;
    QLabel* notice = nullptr;
    FindReplaceDialog* findDialog = nullptr;

    // Escape and the close box: edits not saved are saved, dropped or kept open, as the user
    // answers.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void loadFile();
    bool refuseWhileReadOnly();
    bool keepsUnsavedEdits();

    QString shownFile;
    QString kind;
    int help = 615;
    bool usesCrLf = false;
    bool truncated = false;
};
