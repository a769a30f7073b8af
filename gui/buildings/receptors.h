#pragma once
// The receptor page "Receptors", embedded in the main window. For now it holds the
// controls the run lock reaches; the grids and receptor files come with the receptor work.

#include <QPointer>
#include <QWidget>

class DBMaskEdit;
class QComboBox;
class QPushButton;
class QTabWidget;

class Tfrmreceptors : public QWidget
{
    Q_OBJECT
public:
    explicit Tfrmreceptors(QWidget* owner);

    QTabWidget* JvPageControl1 = nullptr;
    QWidget* discrete = nullptr;
    QWidget* regular = nullptr;
    DBMaskEdit* ecgfile = nullptr;
    DBMaskEdit* epgfile = nullptr;
    QPushButton* JvArrowButton1 = nullptr;
    QPushButton* JvArrowButton2 = nullptr;
    QComboBox* cbsrcid = nullptr;
};

// The long-lived instance, created at start-up.
inline QPointer<Tfrmreceptors> frmreceptors;
