// A field the window fills itself (Clear, New, Retrieve or Open a saved job, a run chosen in
// the run list) and then refused: left again, it shows what the window holds now, never the
// value it showed before the window filled it.

#include "windowsweep.h"

#include "bringintoview.h"
#include "common/modal.h"
#include "mainwindow/mainwindow.h"
#include "projectdb/runbase.h"
#include "typing.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QSqlTableModel>
#include <QTest>

using namespace windowsweep;

namespace {

// The window's commands that fill its fields, by the sweep's own list, each with the command
// that saves what a retrieving one reads back (none: it fills without a file).
struct Fill
{
    const char* command;
    const char* save;
};

const Fill kFills[] = {
    {"Clear Data", ""},         {"Retrieve Saved Data", "Save Current Data"}, {"Create New Run", ""},
    {"Retrieve Data", "Save Data"}, {"New Run", ""},                          {"New", ""},
    {"Open", "Save"},           {"Retrieve Specification", "Save Specification"},
};

QAction* actionNamed(QWidget* window, const QString& text)
{
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text().remove('&') == text && action->isEnabled()) {
            return action;
        }
    }
    return nullptr;
}

// The files that are in after and not in before (two files snapshots), as paths.
QStringList filesMade(const Desk& desk, const QString& before, const QString& after)
{
    const QStringList was = before.split('\n');
    QStringList made;
    for (const QString& line : after.split('\n')) {
        if (!line.isEmpty() && !was.contains(line)) {
            made << desk.env.filePath(line.section(' ', 0, -3));
        }
    }
    return made;
}

// The answers of a user who saves: Yes, a job's name, and the file of the job.
void answerAsSaving(Desk& desk)
{
    for (int answer = 0; answer < 3; ++answer) {
        desk.env.prompter().queueAnswer(Prompter::Answer::Yes);
        desk.env.prompter().queueInput(QString("sweepjob"));
    }
    desk.env.prompter().queueFiles({desk.window->projectDir + "/sweepjob"});
}

} // namespace

// Each field given a value and left, then filled by the window's own command (Clear, New, a
// job retrieved, another run), then typed with a text it refuses and left twice: the second
// leaving shows what the window filled in, which is what it holds.
TEST_P(WindowSweep, AFieldFilledByTheWindowShowsWhatItHoldsAfterARefusal)
{
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1");
    const bool isPage = !entry().ownsWindow();
    desk.readyFor(entry());
    OpenWindow open(desk, entry());
    ASSERT_NE(open.window, nullptr);
    const ModalHandler previous = installModalHandler([](QDialog&) { return int(QDialog::Rejected); });
    std::vector<const Fill*> fills;
    for (const Fill& fill : kFills) {
        if (!isPage && actionNamed(open.window, fill.command)) {
            fills.push_back(&fill);
        }
    }
    static const Fill kRunChange{"another run", ""};
    if (isPage) {
        fills.push_back(&kRunChange);
    }
    bool isSwept = false;
    for (const Fill* fill : fills) {
        for (Field field : typableFields(open.window)) {
            if (field.cell.isValid()) {
                continue; // a cell's editor is made anew each time it opens
            }
            if (isPage && desk.window->currentRunId != "    1") {
                desk.clickRun("    1");
            }
            if (isPage) {
                entry().open(*desk.opening);
            }
            if (!findAgain(open.window, field)) {
                continue;
            }
            bringIntoView(field.widget, open.window);
            settle();
            const QStringList refused = refusedTexts(field);
            if (!field.widget->isVisible() || !field.widget->isEnabled() || refused.isEmpty()
                || !takesWhole(field, refused.first())) {
                continue;
            }
            SweptCase named(entry().className + ", " + field.what() + ", filled by " + fill->command);
            SCOPED_TRACE((field.what() + ", filled by " + fill->command).toStdString());
            const QString original = shownText(field);
            QStringList jobFiles;
            if (*fill->save) {
                // A job saved with a value, to be read back.
                typeInto(field, acceptedText(field, original));
                const QString before = desk.filesText();
                answerAsSaving(desk);
                pickAsUser(actionNamed(open.window, fill->save));
                jobFiles = filesMade(desk, before, desk.filesText());
            }
            // Another value typed and left: the one a stale place would put back.
            typeInto(field, acceptedText(field, shownText(field)));
            bringIntoView(field.widget, open.window);
            clickThroughMessages(field.widget);
            settle();
            desk.env.prompter().clear();
            if (fill == &kRunChange) {
                desk.clickRun("    2");
                entry().open(*desk.opening);
            } else {
                answerAsSaving(desk);
                if (!jobFiles.isEmpty()) {
                    desk.env.prompter().queueFiles(jobFiles);
                }
                pickAsUser(actionNamed(open.window, fill->command));
            }
            if (!findAgain(open.window, field) || !field.widget->isVisible()) {
                continue;
            }
            bringIntoView(field.widget, open.window);
            settle();
            const QString filled = shownText(field);
            desk.env.prompter().clear();
            typeInto(field, refused.first(), Typing::AndKept);
            isSwept = true;
            EXPECT_EQ(messagesShown(desk.env.prompter()).size(), 1)
                << "said: " << desk.env.prompter().texts().join(" | ").toStdString();
            if (field.isGone()) {
                continue;
            }
            // Left again, as it was: it shows what the window holds.
            if (hasFocus(field)) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                settle();
            }
            EXPECT_EQ(shownText(field).toStdString(), filled.toStdString())
                << "a value of before the window filled the field is put back";
        }
    }
    installModalHandler(previous);
    if (!isSwept) {
        GTEST_SKIP() << "no field the window fills itself";
    }
}

// A run's end reads the run list again, a scenario batch's end the scenario list, while the
// user may be typing into any field: each field keeps the text being typed, with the focus.
TEST_P(WindowSweep, ATextBeingTypedOutlivesTheListsARunsEndReadsAgain)
{
    Desk desk;
    desk.readyFor(entry());
    OpenWindow open(desk, entry());
    ASSERT_NE(open.window, nullptr);
    RunBase& runbase = desk.runbase();
    bool isSwept = false;
    for (Field field : typableFields(open.window)) {
        if (field.cell.isValid()) {
            continue; // a grid's own rows are not what these lists re-read
        }
        bringIntoView(field.widget, open.window);
        settle();
        const QString original = shownText(field);
        const QString typed = acceptedText(field, original);
        if (!field.widget->isVisible() || !field.widget->isEnabled() || typed.isEmpty()
            || !takesWhole(field, typed)) {
            continue;
        }
        SweptCase named(entry().className + ", " + field.what());
        SCOPED_TRACE(field.what().toStdString());
        typeInto(field, typed, Typing::Only);
        const QString shown = shownText(field); // a list box may complete what was typed
        // As the ends read them: a list holding an edit is stamped in place, not read.
        for (QSqlTableModel* list : {&runbase.Cotab(), &runbase.fdqMRuns()}) {
            if (!list->isDirty()) {
                list->select();
            }
        }
        settle();
        isSwept = true;
        ASSERT_FALSE(field.isGone());
        EXPECT_EQ(shownText(field).toStdString(), shown.toStdString()) << "typed: " << typed.toStdString();
        EXPECT_TRUE(hasFocus(field)) << "the focus went to " << focusName();
        typeInto(field, original, Typing::AndLeft);
    }
    if (!isSwept) {
        GTEST_SKIP() << "no field to type into";
    }
}
