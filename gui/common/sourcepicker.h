#pragma once
// The dialog "Enter Source Name" of the scenario page and of the multi-chemical series: one
// source of the base run and its emission in g/s. After the modal show, chosenSourceLine()
// is the chosen line ("%-12s id : type"), empty for none (Cancel or the window's close
// box), and chosenEmission() the emission as typed.

#include <QDialog>

class QComboBox;
class QLineEdit;

class SourcePicker : public QDialog
{
    Q_OBJECT
public:
    SourcePicker(const QStringList& choices, QWidget* owner);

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
