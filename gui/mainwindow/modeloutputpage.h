#pragma once
// The output options page "Model Output", embedded in the main window: the current run's
// output requests per averaging period and its auxiliary files, bound to its cotab row
// through the run cursor.

#include <QPointer>
#include <QWidget>

class QTabWidget;
class FieldBinding;

class ModelOutputPage : public QWidget
{
    Q_OBJECT
public:
    explicit ModelOutputPage(QWidget* owner);

    QTabWidget* JvPageControl1 = nullptr;
    QWidget* ap1 = nullptr;
    QWidget* ap2 = nullptr;
    QWidget* ap3 = nullptr;
    QWidget* aux = nullptr;

private:
    void buildPeriodPage(QWidget* sheet, int period);
    void buildAuxiliaryPage();

    FieldBinding* binding = nullptr;
};

// The long-lived instance, created at start-up.
inline QPointer<ModelOutputPage> modelOutputPage;
