#pragma once
// The run's meteorology page "Meteorology", embedded in the main window: the current run's
// surface and profile met files, the station ids and data years read from the surface file,
// the simulation period (checked against the file) and the profile and wind settings. Its
// fields follow the run cursor.

#include <QPointer>
#include <QWidget>

class FieldBinding;
class QAction;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TypedEntry;
struct MetFileChoice;
struct SurfaceFileHead;

class MeteorologyPage : public QWidget
{
    Q_OBJECT
public:
    explicit MeteorologyPage(QWidget* owner);

    // Surface: chooses the file, brings it and its profile twin into the met folder, names
    // both in the run and reads the station ids and years from it.
    void SelectFileClick();
    void OpenFileClick();
    // Profile: chooses the file, brings it into the met folder and names it in the run.
    void SelectPFileClick();
    void OpenPFileClick();
    // The simulation period against the surface file, when one of its edits is left.
    void fehhExit();
    // The period the user changed, once it is left or the run's edits are posted: one
    // AERMOD cannot run is refused and the stored one comes back; one outside the surface
    // file is told once.
    void settlePeriod();

    QTabWidget* JvPageControl1 = nullptr;
    QWidget* input = nullptr;
    QWidget* settings = nullptr;
    QToolButton* bsurface = nullptr;
    QToolButton* bprofile = nullptr;
    QAction* SelectFile = nullptr;
    QAction* OpenFile = nullptr;
    QAction* SelectPFile = nullptr;
    QAction* OpenPFile = nullptr;
    QLineEdit* fmetfile = nullptr;
    QLineEdit* fwdprof = nullptr;
    // Simulation period: start year, month, day, hour, then the same for the end.
    QLineEdit* period[8] = {};

    FieldBinding* binding = nullptr;
    QString viewFile;
    QString firstStamp;
    QString lastStamp;

private:
    void buildInput();
    void buildSettings();
    QLineEdit* addEdit(QWidget* sheet, const QString& name, const QString& column);
    // Asks before replacing met files of other runs, then copies; false when the user keeps
    // them or a copy failed (the failure is shown): the run then names no file that is not
    // in its met folder.
    bool bringIntoMetFolder(const MetFileChoice& choice);
    void readSurfaceHeader(const QString& path);
    void openMetFile(const QString& column, const QString& caption);
    QString projectDir() const;
    // The period in the run's row, posted or not.
    QStringList heldPeriod() const;
    // The period as one place typed into (typedentry.h).
    void guardPeriod();
    // A new period of the run checked against the surface file, once.
    void noticeNewPeriod();

    // The run and surface file the stamps were read for: another run or file reads them anew.
    QString stampsSource;
    bool isWarning = false;  // the period's notice is on screen
    TypedEntry* periodEntry = nullptr;
    QStringList noticedPeriod; // run, surface file and period last checked against the file
};

// The long-lived instance, created at start-up.
inline QPointer<MeteorologyPage> meteorologyPage;
