#pragma once
// The program's application object. An exception that escapes an event handler would end the
// program without a word (Qt's event loop cannot carry one): it is caught here, its text is
// shown, and the program goes on with its data as it stands. A window destroyed while shown
// hears nothing of the hiding its Qt base class does once its own class is gone. It installs
// the keys that move through every window (keyboardnavigation.h).

#include <QApplication>

class BrevolanApplication : public QApplication
{
public:
    BrevolanApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
