#pragma once
// The line chart window "Plot": one chart whose creator fills the series and sets the titles,
// with Save (a picture file in the creator's folder) and Print.

#include <QDialog>

class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QValueAxis;

class LineChartDialog : public QDialog
{
    Q_OBJECT
public:
    // Pictures are saved into pictureFolder (the runs folder for SCREEN3 charts, sruns for
    // the analysis view).
    LineChartDialog(const QString& pictureFolder, QWidget* owner);

    // Adds a point where its x belongs, so the line runs in ascending order of x.
    void addPoint(double x, double y);
    // Fits both axes to the points of every series of the chart.
    void fitAxes();
    // What the values lack (sources the analysis left out), shown above the chart and saved
    // and printed with it; an empty text shows none.
    void setNote(const QString& text);

    void Save1Click();
    void Print1Click();

    QChart* Chart1 = nullptr;
    QLineSeries* Series1 = nullptr;
    QValueAxis* bottomAxis = nullptr;
    QValueAxis* leftAxis = nullptr;
    QChartView* chartView = nullptr;
    QLabel* note = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString pictureFolder;
    QWidget* picture = nullptr; // the note and the chart, as saved and printed
};
