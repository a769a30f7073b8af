#include "pagewidgets.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

QToolButton* menuButton(const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(new QMenu(button));
    return button;
}

QLabel* headingLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLabel* noticeLabel(QWidget* parent)
{
    auto* notice = new QLabel(parent);
    notice->setWordWrap(true);
    notice->setFrameShape(QFrame::StyledPanel);
    notice->setMargin(4);
    notice->setStyleSheet("QLabel { background: #fff4ce; color: black; }");
    notice->hide();
    return notice;
}

void showNotice(QLabel* notice, const QString& text)
{
    notice->setText(text);
    notice->setVisible(!text.isEmpty());
}

QLineEdit* totalBox(int fieldCharacters, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    // The frame and the text margins take what a box of one character more needs.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString(fieldCharacters + 1, '0'))
                         + box->textMargins().left() + box->textMargins().right() + 8);
    return box;
}

void showAsReadOnly(QWidget* control, bool isReadOnly)
{
    if (!isReadOnly) {
        control->setPalette(QPalette()); // the parent's again
        return;
    }
    QPalette palette = control->palette();
    palette.setBrush(QPalette::Base, palette.brush(QPalette::Window));
    control->setPalette(palette);
}

void fillScrolled(QWidget* page, QWidget* content)
{
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus); // its fields take the focus; a stop on it shows nothing
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

QWidget* addFormSheet(QTabWidget* pages, const QString& caption)
{
    auto* sheet = new QWidget(pages);
    auto* rows = new QWidget;
    new QFormLayout(rows);
    fillScrolled(sheet, rows);
    pages->addTab(sheet, caption);
    return sheet;
}

QWidget* sheetContent(QWidget* sheet)
{
    const auto* scroll = sheet->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    return scroll ? scroll->widget() : sheet;
}

QFormLayout* formOfSheet(QWidget* sheet)
{
    return static_cast<QFormLayout*>(sheetContent(sheet)->layout());
}
