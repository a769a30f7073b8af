/*
 * Turns a PlotPicture into a drawing on any QPainter: layoutPlot places everything for the target
 * rectangle, and small helpers then paint the parts from that one layout. The screen view, the
 * PNG, SVG and PDF writers and the printer share renderPlot, so they differ only in the device and
 * the target they hand over. Saving draws into a memory buffer first and then writes its bytes to
 * the path in one go. The window owns the view, the view owns the picture, and the menu handlers
 * read the picture back from the view.
 */
#include "plotwindow.h"

#include "plotdrawing.h"

#include "common/prompter.h"
#include "common/textfilewriter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>

namespace {

// Low levels blue, high levels red.
QColor levelColour(double fraction)
{
    // The hue runs backwards from 0.66 to 0: fraction 0 gives blue, 0.5 gives 0.33 (green) and 1
    // gives 0 (red). A fraction outside 0 to 1 could leave the hue range QColor accepts.
    return QColor::fromHsvF(0.66 * (1 - fraction), 0.9, 0.85);
}

// The size is the radius in page units, so size 3 paints a dot 6 units wide. The pen set for the
// dots also colours the labels.
void drawMarkers(QPainter& painter, const std::vector<PlotMarker>& markers, double size, const QColor& colour)
{
    painter.setPen(QPen(colour, 1));
    painter.setBrush(colour);
    for (const PlotMarker& marker : markers) {
        painter.drawEllipse(marker.at, size, size);
        if (!marker.label.isEmpty()) {
            painter.drawText(marker.labelBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, marker.label);
        }
    }
}

// toPage turns the y axis over, since page y grows downwards while northing grows upwards.
QPolygonF onPage(const PlotDrawing& drawing, const QVector<QPointF>& model)
{
    QPolygonF points;
    points.reserve(model.size());
    for (const QPointF& point : model) {
        points << drawing.toPage(point);
    }
    return points;
}

void drawContours(QPainter& painter, const PlotDrawing& drawing, const PlotPicture& picture)
{
    painter.setBrush(Qt::NoBrush);
    for (const ContourLine& line : picture.contours) {
        // The same levelColour serves the legend, which is what lets a reader match a line to its
        // level; the pen also colours the level text below.
        painter.setPen(QPen(levelColour(levelFraction(line.level, picture.levels)), 1.5));
        const QPolygonF points = onPage(drawing, line.points);
        painter.drawPolyline(points);
        // Lines of four points or fewer get no text. With 5 points the text starts at index 2, the
        // middle of the line.
        if (points.size() > 4) {
            painter.drawText(points[points.size() / 2], levelText(line.level));
        }
    }
}

void drawOutlines(QPainter& painter, const PlotDrawing& drawing, const PlotPicture& picture)
{
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(Qt::NoBrush);
    for (const QVector<QPointF>& outline : picture.outlines) {
        // drawPolygon joins the last point to the first, so an outline need not repeat its first
        // point.
        painter.drawPolygon(onPage(drawing, outline));
    }
}

void drawAxes(QPainter& painter, const PlotDrawing& drawing)
{
    constexpr int centred = Qt::AlignCenter | Qt::TextDontClip;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(drawing.frame);
    for (const AxisTick& tick : drawing.eastingTicks) {
        // Easting ticks run down from the frame and northing ticks run left, both outwards, so
        // they stay off the map.
        painter.drawLine(tick.mark, tick.mark + QPointF(0, kTickLength));
        painter.drawText(tick.labelBox, centred, tick.label);
    }
    for (const AxisTick& tick : drawing.northingTicks) {
        painter.drawLine(tick.mark, tick.mark - QPointF(kTickLength, 0));
        painter.drawText(tick.labelBox, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, tick.label);
    }
    painter.drawText(drawing.eastingTitleBox, centred, drawing.eastingTitle);
    painter.save();
    const QRectF title = drawing.northingTitleBox;
    // With the origin moved to the centre of the box, the turn leaves the title centred there. The
    // rectangle must then be given about (0, 0): a box 100 by 14 becomes (-50, -7, 100, 14).
    painter.translate(title.center());
    painter.rotate(-90);
    painter.drawText(QRectF(-title.width() / 2, -title.height() / 2, title.width(), title.height()), centred,
                     drawing.northingTitle);
    // Without this the scale bar and its label would be drawn turned and shifted too.
    painter.restore();
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(drawing.scaleBar);
    painter.drawText(drawing.scaleLabelBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, drawing.scaleLabel);
}

void drawLegend(QPainter& painter, const PlotDrawing& drawing)
{
    for (const LegendEntry& entry : drawing.legend) {
        painter.setPen(QPen(levelColour(entry.fraction), 3));
        painter.drawLine(entry.swatch);
        painter.setPen(Qt::black);
        painter.drawText(entry.labelBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, entry.label);
    }
}

} // namespace

// Later parts cover earlier ones: contours go over the outlines, symbols over both, and the axes
// and legend come last. The painter's state is saved and restored, so the caller gets its pen,
// brush and hints back.
void renderPlot(QPainter& painter, const QRectF& target, const PlotPicture& picture)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The whole target is filled before anything else; a new QImage holds undefined pixels, so the
    // PNG relies on this.
    painter.fillRect(target, Qt::white);
    // Measured for the painter's own device, because the same font has other pixel sizes on a
    // screen, a PDF page and a printer. The painter must therefore be active already.
    const QFontMetricsF font(painter.font(), painter.device());
    const PlotDrawing drawing = layoutPlot(picture, target, {font.height(), [&font](const QString& text) {
                                                                 return font.horizontalAdvance(text);
                                                             }});
    painter.setPen(Qt::black);
    painter.drawText(drawing.titleBox, Qt::AlignCenter, picture.title);
    if (!picture.note.isEmpty()) {
        painter.setPen(QColor(170, 20, 20));
        painter.drawText(drawing.noteBox, Qt::AlignCenter | Qt::TextWordWrap, picture.note);
        painter.setPen(Qt::black);
    }
    drawOutlines(painter, drawing, picture);
    drawContours(painter, drawing, picture);
    drawMarkers(painter, drawing.receptors, 1.2, QColor(40, 80, 200));
    drawMarkers(painter, drawing.sources, 3, QColor(200, 30, 30));
    drawMarkers(painter, drawing.buildings, 2, QColor(60, 60, 60));
    drawAxes(painter, drawing);
    drawLegend(painter, drawing);
    painter.restore();
}

namespace {

// Draws the picture into device in the file kind its suffix names; false with the error when
// it cannot.
bool renderPicture(const PlotPicture& picture, const QString& kind, QIODevice& device, QString& error)
{
    const QSize size(1600, 1200);
    if (kind == "png") {
        QImage image(size, QImage::Format_ARGB32);
        QPainter painter(&image);
        renderPlot(painter, QRectF(QPointF(0, 0), size), picture);
        // The painter has to let go of the image before the image is saved.
        painter.end();
        return image.save(&device, "PNG");
    }
    if (kind == "svg") {
        QSvgGenerator generator;
        generator.setOutputDevice(&device);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(picture.title);
        QPainter painter;
        if (!painter.begin(&generator)) {
            return false;
        }
        renderPlot(painter, QRectF(QPointF(0, 0), size), picture);
        // Ending the painter completes the output, so its result counts as the result of the
        // drawing.
        return painter.end();
    }
    if (kind == "pdf") {
        QPdfWriter writer(&device);
        // The orientation is set before painting begins and before width and height are read,
        // since it decides both.
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setTitle(picture.title);
        QPainter painter;
        if (!painter.begin(&writer)) {
            return false;
        }
        renderPlot(painter, QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())), picture);
        return painter.end();
    }
    error = "Pictures are saved as .png, .svg or .pdf files.";
    return false;
}

} // namespace

// Drawn in memory and written whole: a full disk leaves an earlier picture as it was.
bool savePlot(const PlotPicture& picture, const QString& path, QString& error)
{
    QBuffer drawn;
    drawn.open(QIODevice::WriteOnly);
    // The suffix is lowered first, so "Plot.PNG" is taken as png. The error should come in empty,
    // or an old text would stand in for the general message.
    if (!renderPicture(picture, QFileInfo(path).suffix().toLower(), drawn, error)) {
        if (error.isEmpty()) {
            error = "The picture could not be saved as " + path;
        }
        return false;
    }
    drawn.close();
    const WriteResult written = writeTextFile(path, drawn.data());
    error = written.error;
    return written.ok;
}

PlotView::PlotView(PlotPicture picture, QWidget* parent) : QWidget(parent), shown(std::move(picture))
{
    setMinimumSize(400, 300);
}

void PlotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The layout is worked out anew at each paint from the current size, so the plot follows a
    // resized window.
    renderPlot(painter, rect(), shown);
}

PlotWindow::PlotWindow(PlotPicture picture, QWidget* owner) : QMainWindow(owner, Qt::Window)
{
    // The title has to be read before the picture is moved into the view below.
    setWindowTitle(picture.title);
    setAttribute(Qt::WA_DeleteOnClose);
    view = new PlotView(std::move(picture), this);
    setCentralWidget(view);
    QMenu* file = menuBar()->addMenu("File");
    connect(file->addAction("Save As..."), &QAction::triggered, this, &PlotWindow::SaveAsClick);
    connect(file->addAction("Print"), &QAction::triggered, this, &PlotWindow::PrintClick);
    connect(file->addAction("Close"), &QAction::triggered, this, &QWidget::close);
    resize(1000, 700);
}

void PlotWindow::SaveAsClick()
{
    Prompter::FileRequest request;
    request.mode = Prompter::FileMode::Save;
    request.caption = "Save the plot";
    request.filter = "PNG pictures (*.png);;SVG drawings (*.svg);;PDF documents (*.pdf)";
    request.defaultSuffix = "png";
    const std::optional<QString> path = prompter().chooseFile(request);
    QString error;
    // A cancelled file choice gives no path, so nothing is saved and no message appears.
    if (path && !savePlot(view->picture(), *path, error)) {
        prompter().message(error, Prompter::Icon::Error);
    }
}

void PlotWindow::PrintClick()
{
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(view->picture().title);
    QPainter painter;
    // No print dialog is shown: the job goes to the printer QPrinter picks by default, and begin
    // fails when that cannot be used.
    if (!painter.begin(&printer)) {
        prompter().message("The plot could not be printed: no printer is available.", Prompter::Icon::Error);
        return;
    }
    renderPlot(painter, QRectF(QPointF(0, 0), QSizeF(printer.width(), printer.height())), view->picture());
    painter.end();
}

// The returned pointer is valid only until the window is closed, so a caller that keeps it needs a
// QPointer or the like.
PlotWindow* showPlotWindow(PlotPicture picture, QWidget* owner)
{
    auto* window = new PlotWindow(std::move(picture), owner);
    window->show();
    return window;
}
