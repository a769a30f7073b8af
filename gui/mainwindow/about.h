#pragma once
// The About box (Help > About).

#include <QDialog>

class Taboutfrm : public QDialog
{
    Q_OBJECT
public:
    explicit Taboutfrm(QWidget* owner);
};
