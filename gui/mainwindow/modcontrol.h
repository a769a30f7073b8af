#pragma once
// The run control page "Run Control Specification", embedded in the main window. For now
// it holds what the main window uses; the run's control options come with their own work.

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class Tmodcnt : public QWidget
{
    Q_OBJECT
public:
    explicit Tmodcnt(QWidget* owner);

    // Brings the page up to date with the current run.
    void RunControlShow(QObject* sender);

    QTabWidget* JvPageControl1 = nullptr;
    QWidget* RunControl = nullptr;
    QWidget* RunOptions = nullptr;
    QWidget* Advanced = nullptr;
    QWidget* Chemistry = nullptr;
    QComboBox* fpollutant = nullptr;
    QLabel* BaseLabel = nullptr;
    QLineEdit* tbBaseRunPath = nullptr;
    QPushButton* btBaseRunPath = nullptr;
};

// The long-lived instance, created at start-up.
inline QPointer<Tmodcnt> modcnt;
