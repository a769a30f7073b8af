/*
 * Builds the white title block with the program's name and version, and a frameless splash window
 * that uses it. The constructor sets up size, title and one-shot timer, then calls FormCreate,
 * which places and shows the window and starts the timer. Timer1Timer only hides the window; the
 * object stays until its owner deletes it.
 */
#include "splashwindow.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The system's hot-light colour of the original program's artwork.
const QColor kHotLight(0, 102, 204);

QLabel* titleLabel(const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Black);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kHotLight);
    label->setPalette(palette);
    return label;
}

} // namespace

void showProgramTitle(QWidget* form)
{
    form->setAutoFillBackground(true);
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, Qt::white);
    form->setPalette(palette);
    // The form must not have a layout yet, because a QWidget does not take a second one.
    auto* layout = new QVBoxLayout(form);
    layout->addStretch();
    layout->addWidget(titleLabel("Brevolan", 48, form));
    layout->addWidget(titleLabel("Version 4.1 2025", 24, form));
    layout->addStretch();
}

SplashWindow::SplashWindow(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setFixedSize(586, 309);
    showProgramTitle(this);
    Timer1.setSingleShot(true);
    Timer1.setInterval(4000);
    connect(&Timer1, &QTimer::timeout, this, &SplashWindow::Timer1Timer);
    FormCreate();
}

// Centred on the screen the main window is on: where the main window itself ends up is the
// window manager's choice and is not known yet.
void SplashWindow::FormCreate()
{
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // rect().center() is (292, 154) for 586 by 309 pixels. On a 1920 by 1080 area at the
        // origin, centred at (959, 539), the window moves to (667, 385).
        move(screen->availableGeometry().center() - rect().center());
    }
    show();
    // Paints at once instead of waiting for the event loop, which start-up may not reach for a
    // while.
    repaint();
    Timer1.start();
}

void SplashWindow::Timer1Timer()
{
    Timer1.stop();
    hide();
}

void SplashWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kHotLight, 3));
    painter.drawRoundedRect(rect().adjusted(6, 6, -6, -6), 16, 16);
}
