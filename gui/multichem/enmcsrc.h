#pragma once
// The dialog "Enter Source Name": one source of the base run and its emission in g/s.
// After the modal show, chosenSourceLine() is the chosen line ("%-12s id : type"), empty
// for none, and chosenEmission() the emission as typed.

#include <QDialog>

class QComboBox;
class QLineEdit;

class Tenmcsrc : public QDialog
{
    Q_OBJECT
public:
    Tenmcsrc(const QStringList& choices, QWidget* owner);

    QString chosenSourceLine() const { return sourceLine; }
    QString chosenEmission() const { return emission; }

    void OKClick();
    void CancelClick();

    QComboBox* cbSource = nullptr;
    QLineEdit* edemiss = nullptr;

private:
    QString sourceLine;
    QString emission;
};
