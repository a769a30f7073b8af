#include "qtprompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <algorithm>

namespace {

QMessageBox::Icon boxIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Warning:
        return QMessageBox::Warning;
    case Prompter::Icon::Error:
        return QMessageBox::Critical;
    case Prompter::Icon::Question:
        return QMessageBox::Question;
    case Prompter::Icon::Information:
        break;
    }
    return QMessageBox::Information;
}

QMessageBox::StandardButtons boxButtons(Prompter::Buttons buttons)
{
    switch (buttons) {
    case Prompter::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompter::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Prompter::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Prompter::Buttons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

Prompter::Answer answerOf(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return Prompter::Answer::Ok;
    case QMessageBox::Yes:
        return Prompter::Answer::Yes;
    case QMessageBox::No:
        return Prompter::Answer::No;
    default:
        return Prompter::Answer::Cancel;
    }
}

QMessageBox::StandardButton buttonOf(Prompter::Answer answer)
{
    switch (answer) {
    case Prompter::Answer::Ok:
        return QMessageBox::Ok;
    case Prompter::Answer::Yes:
        return QMessageBox::Yes;
    case Prompter::Answer::No:
        return QMessageBox::No;
    case Prompter::Answer::Cancel:
        break;
    }
    return QMessageBox::Cancel;
}

// A window that stays on top (a progress window) would hide a box behind it, and the box,
// modal, would then keep the user from everything.
bool isAWindowOnTop()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
}

int showBox(const QString& text, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
            std::optional<Prompter::Answer> defaultAnswer = std::nullopt)
{
    QMessageBox box(icon, QApplication::applicationName(), text, buttons, QApplication::activeWindow());
    box.setWindowFlag(Qt::WindowStaysOnTopHint, isAWindowOnTop());
    if (defaultAnswer) {
        box.setDefaultButton(buttonOf(*defaultAnswer));
    }
    return box.exec();
}

} // namespace

void QtPrompter::message(const QString& text, Icon icon)
{
    showBox(text, boxIcon(icon), QMessageBox::Ok);
}

Prompter::Answer QtPrompter::ask(const QString& text, Buttons buttons, Icon icon,
                                 std::optional<Answer> defaultAnswer)
{
    return answerOf(showBox(text, boxIcon(icon), boxButtons(buttons), defaultAnswer));
}

std::optional<QString> QtPrompter::input(const QString& caption, const QString& prompt,
                                         const QString& value)
{
    bool accepted = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                               QLineEdit::Normal, value, &accepted);
    if (!accepted) {
        return std::nullopt;
    }
    return text;
}

QStringList QtPrompter::chooseFiles(const FileRequest& request)
{
    QWidget* parent = QApplication::activeWindow();
    switch (request.mode) {
    case FileMode::OpenMany:
        return QFileDialog::getOpenFileNames(parent, request.caption, request.directory, request.filter);
    case FileMode::Directory: {
        const QString folder = QFileDialog::getExistingDirectory(parent, request.caption, request.directory);
        return folder.isEmpty() ? QStringList() : QStringList{folder};
    }
    case FileMode::Save: {
        QFileDialog dialog(parent, request.caption, request.directory, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(request.defaultSuffix);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    }
    case FileMode::Open:
        break;
    }
    const QString file = QFileDialog::getOpenFileName(parent, request.caption, request.directory, request.filter);
    return file.isEmpty() ? QStringList() : QStringList{file};
}
