#pragma once
// The SCREEN3 window "Screen Model"; the screening runs come with the SCREEN3 work.

#include <QDialog>

class TScreenmod : public QDialog
{
    Q_OBJECT
public:
    explicit TScreenmod(QWidget* owner);
};
