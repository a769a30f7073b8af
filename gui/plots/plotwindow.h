#pragma once
// The window that shows a contour plot or a site map drawn by Brevolan, and saves it as PNG,
// SVG or PDF or prints it.

#include "contourplot_core.h"

#include <QMainWindow>
#include <QWidget>

class QPainter;

// Draws the picture into the target rectangle: equal scales on both axes, north up.
void renderPlot(QPainter& painter, const QRectF& target, const PlotPicture& picture);

// Saves the picture by the file's extension (.png, .svg, .pdf); false, with why, on failure.
bool savePlot(const PlotPicture& picture, const QString& path, QString& error);

class PlotView : public QWidget
{
    Q_OBJECT
public:
    PlotView(PlotPicture picture, QWidget* parent);
    const PlotPicture& picture() const { return shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlotPicture shown;
};

class PlotWindow : public QMainWindow
{
    Q_OBJECT
public:
    PlotWindow(PlotPicture picture, QWidget* owner);

    void SaveAsClick();
    void PrintClick();

    PlotView* view;
};

// Opens a plot window over the owner (it deletes itself when closed).
PlotWindow* showPlotWindow(PlotPicture picture, QWidget* owner);
