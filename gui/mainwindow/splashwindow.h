#pragma once
// The splash screen shown over the main window for the first four seconds, and the title
// block it shares with the About box.

#include <QPointer>
#include <QTimer>
#include <QWidget>

// Makes the form white with "Brevolan" and "Version 4.1 2025" centred in the hot-light
// colour (splash screen and About box).
void showProgramTitle(QWidget* form);

class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    // Shows itself at once and closes itself 4000 ms later.
    explicit SplashWindow(QWidget* owner);

    void Timer1Timer();

    QTimer Timer1;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FormCreate();
};

// The long-lived instance, created at start-up.
inline QPointer<SplashWindow> splashWindow;
