#pragma once
// The AERMAP submission page "Manage Extraction": verifies the job, writes its input file,
// runs the terrain program as a syntax test or in full, imports an existing input file, shows
// the files of the job folder, and carries the computed elevations back into the run. Every
// command reports in the status panel.

#include <QWidget>

class FileListBox;
class QPlainTextEdit;
class QToolButton;
class AermapWindow;

class AermapSubmitPage : public QWidget
{
    Q_OBJECT
public:
    AermapSubmitPage(AermapWindow& window, QWidget* owner);

    // Points the file list at <project>/mrecs.
    void showJobFolder();

    // Input menu.
    void verifydataClick();
    void createinputClick();
    void importrunClick();
    // Run AERMAP menu.
    void testrunClick();
    void runClick();
    // Output menu.
    void viewrecClick();
    void updaterecClick();
    void viewsourceClick();
    void updatesrcClick();
    // File panel.
    void FileListBox1Click();
    void outputDblClick();

    QPlainTextEdit* status = nullptr;
    QPlainTextEdit* output = nullptr;
    FileListBox* FileListBox1 = nullptr;
    QToolButton* binput = nullptr;
    QToolButton* brun = nullptr;
    QToolButton* bfiles = nullptr;

private:
    void addStatus(const QString& line);
    void addStatusLines(const QStringList& lines);
    // The verification's lines in the panel; true when there were none.
    bool verify();
    void runTerrainProgram(bool isTest);
    void viewFile(const QString& path);

    AermapWindow& window;
};
