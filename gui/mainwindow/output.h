#pragma once
// The output options page, embedded in the main window. For now it holds the tab sheets
// the main window shows and hides; the output options come with their own work.

#include <QPointer>
#include <QWidget>

class QTabWidget;

class Tfrmoutput : public QWidget
{
    Q_OBJECT
public:
    explicit Tfrmoutput(QWidget* owner);

    QTabWidget* JvPageControl1 = nullptr;
    QWidget* ap1 = nullptr;
    QWidget* ap2 = nullptr;
    QWidget* ap3 = nullptr;
    QWidget* aux = nullptr;
};

// The long-lived instance, created at start-up.
inline QPointer<Tfrmoutput> frmoutput;
