#pragma once
// The dialog "Source Detail": the parameters of the SCREEN3 source for its type, one row
// each, stored into the source values by "Done".

#include <QDialog>
#include <QStringList>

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
    // Escape and the close box: rows that differ from what was shown are not dropped without
    // the question.
    void reject() override;

    QTableWidget* srcdet = nullptr;
    QPushButton* bdone = nullptr;

private:
    QStringList valueCells() const;
    // Stores the rows into the source values; false after the message of a refusal.
    bool storeRows();

    QString sourceType;
    ScreenValues& values;
    QStringList shownCells; // the values as the dialog opened on them
};
