#include "plotwindow.h"

#include "common/prompter.h"

#include <QFileInfo>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>

#include <cmath>

namespace {

constexpr int kLegendWidth = 140;

// Low levels blue, high levels red.
QColor levelColour(double level, const std::vector<double>& levels)
{
    const auto at = std::find(levels.begin(), levels.end(), level);
    const double fraction = levels.size() > 1 ? double(at - levels.begin()) / double(levels.size() - 1) : 0.5;
    return QColor::fromHsvF(0.66 * (1 - fraction), 0.9, 0.85);
}

QString levelText(double level)
{
    return QString::number(level, 'g', 6);
}

// World (metres, north up) to the drawing area, one scale for both axes.
class Mapping
{
public:
    Mapping(const QRectF& world, const QRectF& area)
    {
        const QRectF box = world.isEmpty() ? world.adjusted(-1, -1, 1, 1) : world;
        scale = std::min(area.width() / box.width(), area.height() / box.height());
        offset = QPointF(area.center().x() - box.center().x() * scale, area.center().y() + box.center().y() * scale);
    }
    QPointF operator()(QPointF point) const { return {offset.x() + point.x() * scale, offset.y() - point.y() * scale}; }
    QPolygonF operator()(const QVector<QPointF>& points) const
    {
        QPolygonF mapped;
        mapped.reserve(points.size());
        for (const QPointF& point : points) {
            mapped << (*this)(point);
        }
        return mapped;
    }

private:
    double scale = 1;
    QPointF offset;
};

void drawPosts(QPainter& painter, const Mapping& map, const std::vector<PlotPicture::Post>& posts, double size,
               const QColor& colour)
{
    painter.setPen(QPen(colour, 1));
    painter.setBrush(colour);
    for (const PlotPicture::Post& post : posts) {
        const QPointF at = map(post.at);
        painter.drawEllipse(at, size, size);
        if (!post.label.isEmpty()) {
            painter.drawText(at + QPointF(size + 2, -size - 2), post.label);
        }
    }
}

void drawContours(QPainter& painter, const Mapping& map, const PlotPicture& picture)
{
    painter.setBrush(Qt::NoBrush);
    for (const ContourLine& line : picture.contours) {
        painter.setPen(QPen(levelColour(line.level, picture.levels), 1.5));
        const QPolygonF points = map(line.points);
        painter.drawPolyline(points);
        if (points.size() > 4) {
            painter.drawText(points[points.size() / 2], levelText(line.level));
        }
    }
}

void drawLegend(QPainter& painter, const QRectF& area, const PlotPicture& picture)
{
    const double rowHeight = painter.fontMetrics().height() + 4;
    double y = area.top() + rowHeight;
    for (auto level = picture.levels.rbegin(); level != picture.levels.rend(); ++level) {
        painter.setPen(QPen(levelColour(*level, picture.levels), 3));
        painter.drawLine(QPointF(area.left(), y - rowHeight / 3), QPointF(area.left() + 24, y - rowHeight / 3));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(area.left() + 30, y), levelText(*level));
        y += rowHeight;
    }
}

} // namespace

void renderPlot(QPainter& painter, const QRectF& target, const PlotPicture& picture)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(target, Qt::white);
    const double titleHeight = painter.fontMetrics().height() + 8;
    painter.setPen(Qt::black);
    painter.drawText(QRectF(target.left(), target.top(), target.width(), titleHeight), Qt::AlignCenter, picture.title);
    const double legend = picture.levels.empty() ? 0 : kLegendWidth;
    const QRectF area = target.adjusted(20, titleHeight + 10, -20 - legend, -20);
    const Mapping map(picture.bounds(), area);

    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(Qt::NoBrush);
    for (const QVector<QPointF>& outline : picture.outlines) {
        painter.drawPolygon(map(outline));
    }
    drawContours(painter, map, picture);
    drawPosts(painter, map, picture.receptors, 1.2, QColor(40, 80, 200));
    drawPosts(painter, map, picture.sources, 3, QColor(200, 30, 30));
    drawPosts(painter, map, picture.buildings, 2, QColor(60, 60, 60));
    if (legend > 0) {
        drawLegend(painter, QRectF(area.right() + 20, area.top(), legend - 20, area.height()), picture);
    }
    painter.restore();
}

bool savePlot(const PlotPicture& picture, const QString& path, QString& error)
{
    const QString kind = QFileInfo(path).suffix().toLower();
    const QSize size(1600, 1200);
    if (kind == "png") {
        QImage image(size, QImage::Format_ARGB32);
        QPainter painter(&image);
        renderPlot(painter, QRectF(QPointF(0, 0), size), picture);
        painter.end();
        if (!image.save(path, "PNG")) {
            error = "The picture could not be saved as " + path;
            return false;
        }
        return true;
    }
    if (kind == "svg") {
        QSvgGenerator generator;
        generator.setFileName(path);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(picture.title);
        QPainter painter;
        if (!painter.begin(&generator)) {
            error = "The picture could not be saved as " + path;
            return false;
        }
        renderPlot(painter, QRectF(QPointF(0, 0), size), picture);
        return painter.end();
    }
    if (kind == "pdf") {
        QPdfWriter writer(path);
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setTitle(picture.title);
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = "The picture could not be saved as " + path;
            return false;
        }
        renderPlot(painter, QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())), picture);
        return painter.end();
    }
    error = "Pictures are saved as .png, .svg or .pdf files.";
    return false;
}

PlotView::PlotView(PlotPicture picture, QWidget* parent) : QWidget(parent), shown(std::move(picture))
{
    setMinimumSize(400, 300);
}

void PlotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    renderPlot(painter, rect(), shown);
}

PlotWindow::PlotWindow(PlotPicture picture, QWidget* owner) : QMainWindow(owner, Qt::Window)
{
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
    if (!painter.begin(&printer)) {
        prompter().message("The plot could not be printed: no printer is available.", Prompter::Icon::Error);
        return;
    }
    renderPlot(painter, QRectF(QPointF(0, 0), QSizeF(printer.width(), printer.height())), view->picture());
    painter.end();
}

PlotWindow* showPlotWindow(PlotPicture picture, QWidget* owner)
{
    auto* window = new PlotWindow(std::move(picture), owner);
    window->show();
    return window;
}
