#pragma once
// Every window, dialog and page of the program, each made as its opener makes it over the
// main window and its run base: the one list that a look at all of them walks (every field's
// rule, every exit of a dialog), so a window the program gains and the list lacks is found.

#include "mainwindow/newrundialog.h"
#include "screen3/screen3window_core.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AermetWindow;
class MainWindow;
class QSqlTableModel;
class QWidget;
class TextFileViewer;

// What a window does with what is typed into it.
enum class WindowEdits
{
    Nothing,    // shows, searches or picks; stores nothing itself
    OnSave,     // holds what is typed until its Save or OK
    StoredRows, // edits stored rows as they are typed (a grid of a table's rows)
    Page,       // a page of the main window: its edits are posted when it is left
};

// What the openers hand the windows they open: the values a dialog fills in for its opener,
// and the windows some dialogs are opened from.
class WindowOpening
{
public:
    explicit WindowOpening(MainWindow& main);
    ~WindowOpening();

    MainWindow& main;
    NewRunChoice newRun;
    QString text1, text2, text3;
    bool flag = false;
    QStringList picked;
    std::optional<QStringList> handOver = QStringList{};
    ScreenValues screenValues;

    QSqlTableModel& chemicalRuns();
    QSqlTableModel& scenarios();
    TextFileViewer& inputViewer();
    AermetWindow& aermet();
    int sourceKey() const;

private:
    QSqlTableModel* mcRuns = nullptr;
    QSqlTableModel* scenarioRuns = nullptr;
    std::unique_ptr<TextFileViewer> viewer;
    std::unique_ptr<AermetWindow> aermetWindow;
};

struct WindowEntry
{
    QString className;
    WindowEdits edits;
    // A new window, owned by the caller; a page of the main window is shown there and stays
    // the main window's (see ownsWindow).
    std::function<QWidget*(WindowOpening&)> open;
    // The user's command that opens the dialog modally, run as the user runs it: the opener's
    // code after the dialog closes runs too. None where the dialog is only made here.
    std::function<void(WindowOpening&)> command = {};

    bool ownsWindow() const { return edits != WindowEdits::Page; }
};

const std::vector<WindowEntry>& windowCatalog();
