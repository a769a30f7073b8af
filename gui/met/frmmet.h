#pragma once
// The run's meteorology page "Meteorology", embedded in the main window. For now it holds
// the two tab sheets the run lock reaches; the met file choice comes with the met work.

#include <QPointer>
#include <QWidget>

class QTabWidget;

class Tfrmmet : public QWidget
{
    Q_OBJECT
public:
    explicit Tfrmmet(QWidget* owner);

    QTabWidget* JvPageControl1 = nullptr;
    QWidget* input = nullptr;
    QWidget* settings = nullptr;
};

// The long-lived instance, created at start-up.
inline QPointer<Tfrmmet> frmmet;
