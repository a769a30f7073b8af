/*
 * Shows one line chart under an optional note, and saves or prints the two as one picture. The
 * constructor builds the chart with a single series attached to both axes; the creator then adds
 * points, and the axes are fitted when the window is shown. Points added while it is visible need
 * a further fitAxes call. Save and Print both draw the inner widget that holds the note and the
 * chart, so the menu bar stays out of the result.
 */
#include "linechartdialog.h"

#include "common/pagewidgets.h"
#include "common/prompter.h"
#include "common/textfilewriter.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineSeries>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QXYSeries>

#include <algorithm>
#include <limits>

LineChartDialog::LineChartDialog(const QString& pictureFolder, QWidget* owner)
    : QDialog(owner), pictureFolder(pictureFolder)
{
    setWindowTitle("Plot");
    resize(725, 521);
    Chart1 = new QChart;
    Chart1->legend()->hide();
    QFont titleFont = Chart1->titleFont();
    titleFont.setBold(true);
    titleFont.setPointSize(13);
    Chart1->setTitleFont(titleFont);
    Series1 = new QLineSeries(Chart1);
    Series1->setName("Hourly Values");
    Series1->setColor(QColor(68, 102, 163));
    Chart1->addSeries(Series1);
    bottomAxis = new QValueAxis(Chart1);
    bottomAxis->setTitleText("Period");
    leftAxis = new QValueAxis(Chart1);
    leftAxis->setTitleText("Concentration (microgram/m3)");
    Chart1->addAxis(bottomAxis, Qt::AlignBottom);
    Chart1->addAxis(leftAxis, Qt::AlignLeft);
    // A series can be attached only to an axis its chart already holds, so addSeries and addAxis
    // have to come first.
    Series1->attachAxis(bottomAxis);
    Series1->attachAxis(leftAxis);
    picture = new QWidget(this);
    note = noticeLabel(picture);
    chartView = new QChartView(Chart1, picture);
    chartView->setRenderHint(QPainter::Antialiasing);
    auto* pictureLayout = new QVBoxLayout(picture);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    pictureLayout->addWidget(note);
    pictureLayout->addWidget(chartView, 1);

    auto* menu = new QMenuBar(this);
    connect(menu->addAction("Save"), &QAction::triggered, this, &LineChartDialog::Save1Click);
    connect(menu->addAction("Print"), &QAction::triggered, this, &LineChartDialog::Print1Click);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(picture);
}

void LineChartDialog::setNote(const QString& text)
{
    showNotice(note, text);
}

void LineChartDialog::addPoint(double x, double y)
{
    QList<QPointF> points = Series1->points();
    // The place found lies behind points of equal x, so these keep the order they were added in: x
    // = 5 goes into 1, 5, 9 at index 2.
    const auto place = std::upper_bound(points.begin(), points.end(), x,
                                        [](double value, const QPointF& p) { return value < p.x(); });
    points.insert(place, QPointF(x, y));
    Series1->replace(points);
}

void LineChartDialog::fitAxes()
{
    // The x limits start inverted, so left > right after the loop means there was no point. The y
    // limits start at 0, which keeps zero on the axis.
    double left = std::numeric_limits<double>::max();
    double right = std::numeric_limits<double>::lowest();
    double bottom = 0;
    double top = 0;
    for (QAbstractSeries* series : Chart1->series()) {
        // The cast is unchecked: a series added to this chart must be a QXYSeries, such as a line
        // or scatter series.
        for (const QPointF& p : static_cast<QXYSeries*>(series)->points()) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            bottom = std::min(bottom, p.y());
            top = std::max(top, p.y());
        }
    }
    if (left > right) {
        return;
    }
    bottomAxis->setRange(left, right > left ? right : left + 1);
    // Values from 0 to 200 give an axis from 0 to 210. When all values are 0 the axis runs to 1,
    // as a single x of 3 gives 3 to 4, so neither range has zero width.
    leftAxis->setRange(bottom, top > bottom ? top * 1.05 : bottom + 1);
}

void LineChartDialog::showEvent(QShowEvent* event)
{
    fitAxes();
    QDialog::showEvent(event);
}

void LineChartDialog::Save1Click()
{
    const QString proposed = "Graphic_Temp.bmp";
    const QString typed = prompter().input("Input Box", "Specify File Name", proposed).value_or(proposed);
    // Only a name: the picture stays in its folder.
    const QString path = QDir(pictureFolder).filePath(QFileInfo(typed).fileName());
    QDir().mkpath(pictureFolder);
    if (QFileInfo::exists(path)
        && !prompter().confirmDestructive(QDir::toNativeSeparators(path) + " exists already.\nOverwrite it?\nYes "
                                          "replaces it by this chart; No keeps it and saves nothing.")) {
        return;
    }
    // Drawn in memory and written whole: a full disk leaves an earlier picture as it was.
    QBuffer bitmap;
    bitmap.open(QIODevice::WriteOnly);
    // The format is named here, so the file is a bitmap whatever extension was typed.
    if (!picture->grab().save(&bitmap, "BMP")) {
        prompter().message("The picture could not be saved as " + QDir::toNativeSeparators(path) + ".",
                           Prompter::Icon::Error);
        return;
    }
    if (const WriteResult written = writeTextFile(path, bitmap.data()); !written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
    }
}

void LineChartDialog::Print1Click()
{
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Landscape);
    // Declared after the printer, so it is destroyed first and ends the print job while the
    // printer still exists.
    QPainter painter;
    if (!painter.begin(&printer)) {
        prompter().message("The chart could not be printed: no printer is available.",
                           Prompter::Icon::Error);
        return;
    }
    picture->render(&painter);
}
