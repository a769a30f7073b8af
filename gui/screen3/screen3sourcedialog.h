#pragma once
// The dialog "Source Detail": the parameters of the SCREEN3 source for its type, one row
// each, stored into the source values by "Done".

#include <QDialog>

class QPushButton;
class QTableWidget;
struct ScreenValues;

class Screen3SourceDialog : public QDialog
{
    Q_OBJECT
public:
    Screen3SourceDialog(const QString& sourceType, ScreenValues& values, QWidget* owner);

    // Stores the rows; a velocity that cannot be worked out keeps the dialog open.
    void bdoneClick();

    QTableWidget* srcdet = nullptr;
    QPushButton* bdone = nullptr;

private:
    QString sourceType;
    ScreenValues& values;
};
