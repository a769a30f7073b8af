/*
 * Shows a fixed guide in a read-only text field, with a check box below it. The constructor joins
 * kStartPageGuide into plain text, one text block for each entry, and highlight then colours
 * phrases found by line index and exact wording, so the list and those calls must be changed
 * together. The check box gets neither its state nor its effect here.
 */
#include "startpage.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

const QStringList kStartPageGuide = {
    "Start Here",
    "",
    "1 Select a Run Base",
    "",
    "    > Click on Start/Access My Data.",
    "       Brevolan will remember the last Run Base used and will connect for you.",
    "    > Select an existing Run Base from the drop down list",
    "       OR supply a name to create a new Run Base.",
    "    > If you want to switch to another Run Base select Start/Switch Data Base.",
    "",
    "2 Select or Create a Run to work with",
    "",
    "    > Select an existing run from the list provided in the left panel.",
    "       or",
    "    > Create a new run by clicking on Run Setup/Create New Run",
    "",
    "3 Select the Action to Perform",
    "",
    "    > Select the Action to perform by clicking on an item in the middle panel.",
    "       This activates a panel on the right for data entry or run management.",
    "       All data entered during a session is automatically saved.",
    "",
    "    > To see the status of data entry for the run click on Check Data Status. ",
};

namespace {

const QColor kMaroon(128, 0, 0);

// Colours text within line lineIndex (0-based); headings also get 13 points.
void highlight(QTextEdit* edit, int lineIndex, const QString& text, bool isHeading)
{
    const QTextBlock block = edit->document()->findBlockByNumber(lineIndex);
    const int at = block.text().indexOf(text);
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + at);
    cursor.setPosition(block.position() + at + text.size(), QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(kMaroon);
    if (isHeading) {
        format.setFontPointSize(13);
    }
    // Merging changes only the properties set above, so a phrase that is no heading keeps its
    // size.
    cursor.mergeCharFormat(format);
}

} // namespace

StartPage::StartPage(QWidget* owner)
    : QWidget(owner)
{
    guide = new QTextEdit(this);
    guide->setReadOnly(true);
    guide->setLineWrapMode(QTextEdit::WidgetWidth); // the page may be narrower than a line
    guide->setFocusPolicy(Qt::NoFocus);
    QFont font = guide->font();
    font.setPixelSize(15);
    guide->setFont(font);
    QPalette palette = guide->palette();
    palette.setColor(QPalette::Base, Qt::white);
    guide->setPalette(palette);
    // Must come before the highlighting, since setPlainText replaces the whole content.
    guide->setPlainText(kStartPageGuide.join('\n'));
    // Indices into kStartPageGuide. An entry added or removed above them shifts these and the 4,
    // 12 and 18 below.
    for (const int heading : {0, 2, 10, 16}) {
        highlight(guide, heading, kStartPageGuide[heading], true);
    }
    highlight(guide, 4, "Start/Access My Data", false);
    highlight(guide, 12, "the list provided in the left panel", false);
    highlight(guide, 18, "middle panel", false);
    guide->moveCursor(QTextCursor::End);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(guide);
    cbOpenLast = new QCheckBox("Connect to the last Run Base when Brevolan starts", this);
    layout->addWidget(cbOpenLast);
}

void StartPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Moving the cursor to the end can scroll a page that is shorter than its text. Each showing
    // goes back to the top, which also drops the place the user had scrolled to.
    guide->horizontalScrollBar()->setValue(0);
    guide->verticalScrollBar()->setValue(0);
}
