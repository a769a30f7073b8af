// Every window, dialog and page of the program, from the program's own list of them, swept
// field by field and exit by exit over a run base holding the demo run: what a field's rule
// refuses is refused where it is typed, in one message naming the window, the field and what
// the window works on, and never reaches the run base or the project folder; a dialog left by
// Cancel, Escape, its close box or its end leaves both as they were, and Escape is Cancel.
// A field the sweep cannot drive is named with the reason (the test's output).

#include "background/backgroundeditor.h"
#include "bringintoview.h"
#include "../facility/kmlfixture.h"
#include "facility/kmlimportdialog.h"
#include "buildings/receptorpage.h"
#include "buildings/buildingfile.h"
#include "buildings/receptorpointeditor.h"
#include "screen3/screen3window.h"
#include "common/fieldguard.h"
#include "common/typedentry.h"
#include "common/modal.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/newrundialog.h"
#include "mainwindow/startup.h"
#include "mainwindow/windowcatalog.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/fieldrules.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "sources/emissionfactoreditor.h"
#include "sources/sourcepage.h"
#include "qtprinters.h"
#include "runbasefixture.h"
#include "testenvironment.h"
#include "typing.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTreeWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <memory>

#include <unistd.h>

namespace {

// The classes of gui/ that are windows: those deriving, at any remove, from a dialog, a main
// window or a plain widget the program shows as a window or a page.
QSet<QString> windowClasses()
{
    static const QRegularExpression kClass(R"(class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(\w+))");
    QHash<QString, QString> baseOf;
    QDirIterator headers(qEnvironmentVariable("BREVOLAN_SOURCE_DIR") + "/gui", {"*.h", "*.cpp"}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (headers.hasNext()) {
        QFile file(headers.next());
        file.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = kClass.globalMatch(text); match.hasNext();) {
            const auto found = match.next();
            baseOf.insert(found.captured(1), found.captured(2));
        }
    }
    QSet<QString> windows;
    for (auto it = baseOf.begin(); it != baseOf.end(); ++it) {
        for (QString base = it.value(); !base.isEmpty(); base = baseOf.value(base)) {
            if (base == "QDialog" || base == "QMainWindow" || base == "QWidget") {
                windows.insert(it.key());
                break;
            }
        }
    }
    return windows;
}

// The main window over the run base "site" with the demo run read from its input file, as
// the README's first walk makes it, and a plant for the windows of the facility data.
class Desk
{
public:
    Desk()
    {
        QDir().mkpath(databaseDir());
        makeRunBase(databaseDir(), "site");
        writeFixture(env.configDir() + "/Wendlock/Brevolan/Brevolan.INI", "[LASTUSED]\nDATABASE=site\n");
        window = createApplicationForms();
        window->FormActivate();
        window->ConnecttoDatabase1Click();
        readDemoRun();
        env.prompter().clear();
        // What a window says of the bare fixture (no met data for AERMET, no plot file) is
        // not what the sweep looks at; its messages are read from the prompter.
        env.prompter().onUnexpected = {};
        // A message takes the focus and runs events as a real box does: a window that uses an
        // editor its message closed is found so.
        env.showPromptsAsModalBoxes(TestEnvironment::CellEditors::Closing);
    }

    ~Desk()
    {
        installModalHandler({});
        opening.reset();
        window.reset();
        QDir::setCurrent(oldDir);
    }

    QString databaseDir() const { return env.filePath("brv_Databases"); }
    RunBase& runbase() const { return *window->Runbase; }

    void sql(const QString& statement) const
    {
        QSqlQuery query(runbase().database());
        EXPECT_TRUE(query.exec(statement)) << statement.toStdString() << ": " << query.lastError().text().toStdString();
    }

    // The rows a window's grids show, stored as the program would have stored them, before the
    // window is opened: every grid that stores what is typed has some to type into.
    void giveRows(const QString& className)
    {
        const QString project = window->projectDir;
        if (className == "ScenarioPage") {
            sql("UPDATE cotab SET POLLUTID = 'MULTI', LastSuccessfulRun = '2010-01-01 00:00:00'");
            sql("INSERT INTO mrun (mrunChemical, mrunscenID, mrunRunID, mrunRunFile, mrunPOI, mrunPOI24) "
                "VALUES ('Benzene', 'S1', '    1', 'sruns\\S1_Benzene.ain', 1, 2)");
            sql("INSERT INTO scenstack (sstackMRUNID, sstackSourceID, sstackSrcType, sstackEmiss) "
                "SELECT mrunID, 'STK1', 'POINT', 12.5 FROM mrun");
            runbase().runCursor().reselect();
            window->RunlistCellClick();
        } else if (className == "MultiChemicalRunDialog") {
            sql("INSERT INTO mcrun (mcrunChemical, mcrunser, mcrunRunFile, mcrunRunID) "
                "VALUES ('Toluene', 'MC1', 'runs\\atest_MC1.inp', '    1')");
            sql("INSERT INTO mcstack (mcstackMCRUNID, mcstackSourceID, mcstackSrcType, mcstackEmiss) "
                "SELECT mcrunID, 'STK1', 'POINT', 12.5 FROM mcrun");
        } else if (className == "BuildingPage") {
            const BuildingTier tier{{}, 12.0, {{{}, 0, 0}, {{}, 10, 0}, {{}, 10, 10}, {{}, 0, 10}}};
            // Titled as the page titles it: a page left rewrites the file the same.
            QSqlQuery named(runbase().database());
            named.exec("SELECT BUILDINGFL FROM cotab");
            const QString title = named.next() ? named.value(0).toString() : QString();
            const QStringList lines = buildingDefinitionLines(title, {{{}, "SOLO", 3.0, {tier}}});
            writeFixture(project + "/bld/1bld.bls", (lines.join("\r\n") + "\r\n").toLatin1());
        } else if (className == "ReceptorPointEditor") {
            writeFixture(project + "/rec/pts.dca", "100 200\r\n300 400\r\n");
        } else if (className == "PolygonVertexDialog") {
            sql("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, AEMISS, NVERTS) "
                "VALUES ('    1', 'POLY', 'AREAPOLY', 100, 200, 0, 5, 0.001, 4)");
            sql("INSERT INTO srcverts (RUNSRCID, X1, Y1, X2, Y2, X3, Y3, X4, Y4) "
                "SELECT RUNSRCID, 100, 200, 150, 200, 150, 220, 100, 220 FROM source WHERE SRCID = 'POLY'");
            sourcePage->RefreshTypeCounts();
            sourcePage->SourcesSelectCell(int(kSourceTypes.indexOf("AREAPOLY")) + 1);
        } else if (className == "EmissionFactorEditor") {
            // Its opener opens it for the kind the source's factors vary by.
            sql("UPDATE source SET QFLAG = 'MHRDOW7' WHERE SRCID = 'STK1'");
            sourcePage->RefreshTypeCounts();
            sourcePage->SourcesSelectCell(int(kSourceTypes.indexOf("POINT")) + 1);
        } else if (className == "BackgroundEditor") {
            sql("UPDATE cotab SET BKGFLAG = 'SHRDOW7'");
            runbase().runCursor().reselect();
            window->RunlistCellClick();
        } else if (className == "SourceMappingDialog") {
            sql("INSERT INTO plant.inv_map (plant_id, SRCID, RECMEDID, FRACTION) VALUES ('DEMO', 'STK1', 'R1', 0.5)");
        }
    }

    // What the opener gives a window before it shows it, beyond its making.
    void prepare(const QString& className, QWidget& made) const
    {
        if (className == "ReceptorPointEditor") {
            made.setWindowTitle("Discrete Cartesian");
            dynamic_cast<ReceptorPointEditor&>(made).setFile("rec\\pts.dca", "dca");
        } else if (className == "KmlImportDialog") {
            // A map of a stack, a building and a fence line, read as the import reads it.
            const QByteArray kml = kmlDocument(
                kmlFolder("EPT", kmlPlacemark("STACK", "Point", {{-74.5, 40.0}}))
                + kmlFolder("BLD", kmlPlacemark("B1", "LinearRing", kmlRectangle({-74.497, 40.0}, 0.0002, 0.0002, true)))
                + kmlFolder("BND", kmlPlacemark("FENCE", "LinearRing", kmlRectangle({-74.52, 39.99}, 0.05, 0.03, false))));
            dynamic_cast<KmlImportDialog&>(made).LoadKmlFile(writeFixture(env.filePath("site.kml"), kml));
        }
    }

    // Every row of every table of the run base and the plant base, as one text.
    QString runBaseText() const
    {
        QStringList lines;
        QSqlQuery tables(runbase().database());
        tables.exec("SELECT 'main.' || name FROM main.sqlite_master WHERE type = 'table' UNION ALL "
                    "SELECT 'plant.' || name FROM plant.sqlite_master WHERE type = 'table' ORDER BY 1");
        QStringList names;
        while (tables.next()) {
            names << tables.value(0).toString();
        }
        for (const QString& table : names) {
            QSqlQuery rows(runbase().database());
            rows.exec("SELECT * FROM " + table);
            while (rows.next()) {
                QStringList values;
                for (int i = 0; i < rows.record().count(); ++i) {
                    const QVariant value = rows.value(i);
                    values << (value.isNull() ? QString("NULL") : "'" + value.toString() + "'");
                }
                lines << table + ": " + values.join(',');
            }
        }
        return lines.join('\n');
    }

    QString filesText() const { return filesSnapshot(env.path(), {".config", "brv_Databases"}); }

    TestEnvironment env;
    const QString oldDir = QDir::currentPath();
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<WindowOpening> opening;

private:
    void readDemoRun()
    {
        const QString demo = window->runBaseRoot + "/demo/";
        for (const char* file : {"atest.inp", "atest.bld", "aermet2.sfc", "aermet2.pfl"}) {
            QFile::copy(qEnvironmentVariable("BREVOLAN_BIN_DIR") + '/' + file, demo + file);
        }
        installModalHandler([this, demo](QDialog& dialog) {
            auto* form = qobject_cast<NewRunDialog*>(&dialog);
            if (!form) {
                return int(QDialog::Rejected);
            }
            form->EntryField->setText("atest");
            form->cbxPlant->setEditText("DEMO");
            env.prompter().queueFiles({demo + "atest.inp"});
            form->cbread->click();
            form->OKbutton->click();
            return form->result();
        });
        window->NewClick();
        installModalHandler({});
        opening = std::make_unique<WindowOpening>(*window);
    }
};

} // namespace

// A window class of the program that no window of the list is, or holds, is missing from it.
TEST(WindowCatalog, EveryWindowClassOfTheProgramIsInTheList)
{
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1") << desk.env.prompter().texts().join(" | ").toStdString();
    QSet<QString> missing = windowClasses();
    ASSERT_GT(missing.size(), 40);
    for (const WindowEntry& entry : windowCatalog()) {
        SCOPED_TRACE(entry.className.toStdString());
        QWidget* made = entry.open(*desk.opening);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->inherits(entry.className.toLatin1().constData())) << made->metaObject()->className();
        // A job window makes its pages when it is first shown.
        made->show();
        QList<QWidget*> widgets = made->findChildren<QWidget*>();
        widgets << made;
        for (QWidget* widget : widgets) {
            for (auto it = missing.begin(); it != missing.end();) {
                it = widget->inherits(it->toLatin1().constData()) ? missing.erase(it) : std::next(it);
            }
        }
        if (entry.ownsWindow()) {
            delete made;
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << QStringList(missing.begin(), missing.end()).join(", ").toStdString();
}

namespace {

// A field of a window as the sweep types into it: a line edit, an editable list box, or a
// cell of a grid (one cell of each column).
struct Field
{
    QPointer<QWidget> widget; // the edit or the box; the grid of a cell
    QPersistentModelIndex cell = {};
    QString name = {};         // as its refusal names it
    std::optional<ColumnRule> rule = {};
    bool isPickList = false;   // a cell whose editor offers only its list's items
    int column = -1;           // a cell's column, kept when its model is read anew

    // Whether the window made the field anew (a grid read again, its rows remade).
    bool isGone() const { return !widget || (column >= 0 && !cell.isValid()); }
};

// Whether the cell's editor is a list of fixed items: keys pick from it, nothing is typed.
bool isPickList(QAbstractItemView* view, const QModelIndex& index)
{
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
    std::unique_ptr<QWidget> editor(delegate->createEditor(view->viewport(), QStyleOptionViewItem(), index));
    const auto* box = qobject_cast<QComboBox*>(editor.get());
    return box && !box->isEditable();
}

// A cell whose delegate gives it no editor shows its value only.
bool isCellEditable(QAbstractItemView* view, const QModelIndex& index)
{
    if (view->editTriggers() == QAbstractItemView::NoEditTriggers || !(index.flags() & Qt::ItemIsEditable)) {
        return false;
    }
    const std::unique_ptr<QWidget> editor(
        view->itemDelegateForIndex(index)->createEditor(view->viewport(), QStyleOptionViewItem(), index));
    return editor != nullptr;
}

bool isColumnHidden(QAbstractItemView* view, int column)
{
    auto* table = qobject_cast<QTableView*>(view);
    return table && table->isColumnHidden(column);
}

void settle()
{
    for (int round = 0; round < 5; ++round) {
        QApplication::processEvents();
    }
}

// Whether widget lies on a tab its window hides for what it shows (an editor's other kinds).
bool isOnHiddenTab(const QWidget* widget)
{
    for (const QWidget* page = widget; page && page->parentWidget(); page = page->parentWidget()) {
        if (auto* tabs = qobject_cast<const QTabWidget*>(page->parentWidget()->parentWidget());
            tabs && tabs->indexOf(page) >= 0 && !tabs->isTabVisible(tabs->indexOf(page))) {
            return true;
        }
    }
    return false;
}

// The fields of window, each with its rule and its name; where a field cannot be typed into,
// the reason goes to notDriven.
std::vector<Field> fieldsOf(QWidget* window, QStringList& notDriven)
{
    std::vector<Field> fields;
    auto* main = qobject_cast<MainWindow*>(window);
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // A dialog the window made is a window of its own; the main window's pages are swept
        // each by itself.
        if (widget->window() != window->window() || (main && main->pcControl->isAncestorOf(widget))) {
            continue;
        }
        auto* edit = qobject_cast<QLineEdit*>(widget);
        auto* box = qobject_cast<QComboBox*>(widget);
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        if (auto* date = qobject_cast<QDateEdit*>(widget); date && !date->isReadOnly()) {
            notDriven << "QDateEdit '" + fieldLabel(date) + "' (" + date->objectName()
                    + "): a date typed by its sections, swept by its window's own tests";
        }
        const bool isInner = edit && (qobject_cast<QComboBox*>(edit->parentWidget())
                                      || qobject_cast<QAbstractSpinBox*>(edit->parentWidget())
                                      || qobject_cast<QAbstractItemView*>(edit->parentWidget()->parentWidget()));
        if (edit && !isInner && !edit->isReadOnly()) {
            fields.push_back({edit, {}, fieldLabel(edit), fieldRuleOf(edit)});
        } else if (box && box->isEditable()) {
            fields.push_back({box, {}, fieldLabel(box), fieldRuleOf(box)});
        } else if (view && view->model() && !qobject_cast<QHeaderView*>(view)) {
            QAbstractItemModel* model = view->model();
            if (isOnHiddenTab(view)) {
                notDriven << QString(view->metaObject()->className()) + " " + view->objectName()
                        + ": its tab is not shown for this kind (another state shows it)";
            } else if (model->rowCount() == 0 && qobject_cast<QTableView*>(view)
                       && view->editTriggers() != QAbstractItemView::NoEditTriggers) {
                notDriven << QString(view->metaObject()->className()) + " " + view->objectName() + ": no row to type into";
            }
            for (int column = 0; column < model->columnCount(); ++column) {
                if (isColumnHidden(view, column)) {
                    continue;
                }
                for (int row = 0; row < model->rowCount(); ++row) {
                    const QModelIndex index = model->index(row, column);
                    if (!isCellEditable(view, index)) {
                        continue;
                    }
                    auto* delegate = dynamic_cast<CheckedCellDelegate*>(view->itemDelegateForIndex(index));
                    // A checked cell without a rule takes any text.
                    const std::optional<ColumnRule> rule =
                        delegate ? delegate->ruleOf(index).value_or(ColumnRule{}) : std::optional<ColumnRule>();
                    fields.push_back({view, index, delegate ? delegate->titleOf(index) : QString(), rule,
                                      !delegate && isPickList(view, index), column});
                    break;
                }
            }
        }
    }
    return fields;
}

QString numberText(double value)
{
    return QString::number(value, 'g', 12);
}

// What the rule refuses: a letter in a number, a number outside the range, a text too long
// or none of the choices.
QStringList refusedTexts(const ColumnRule& rule)
{
    QStringList texts;
    if (rule.kind == ColumnKind::Float || rule.kind == ColumnKind::Integer) {
        texts << "1x";
        if (rule.minimum) {
            texts << numberText(rule.isMinimumRefused ? *rule.minimum : *rule.minimum - 1);
        }
        if (rule.maximum) {
            texts << numberText(*rule.maximum + 1);
        }
    } else if (rule.kind == ColumnKind::Text) {
        if (rule.size > 0) {
            texts << QString(rule.size + 1, 'A');
        }
        if (!rule.choices.isEmpty()) {
            texts << "zz";
        }
    }
    return texts;
}

QString shownText(const Field& field)
{
    if (field.cell.isValid()) {
        // An editor open on the cell shows what is typed there.
        auto* view = static_cast<QAbstractItemView*>(field.widget.data());
        if (auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(field.cell))) {
            return editor->text();
        }
        return field.cell.data(Qt::EditRole).toString();
    }
    if (auto* box = qobject_cast<QComboBox*>(field.widget)) {
        return box->currentText();
    }
    return static_cast<QLineEdit*>(field.widget.data())->text();
}

void activate(QWidget* widget)
{
    QWidget* window = widget->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
}

// A dialog shown as its opener shows it: exposed, active and settled before it is typed into.
void showActive(QDialog& dialog)
{
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    activate(&dialog);
    settle();
}

// How typeInto enters a text: typed over the old text (selected) and the field left with Tab
// (a cell with Enter; a cell that refuses it is given up with Escape), the same with a refused
// cell kept in its editor, typed and not left (the editor of a cell still open), or put in
// whole and left (a stored value put back).
enum class Typing { AndLeft, AndKept, Only, PutBack };

// Types text into the field as a user does.
void typeInto(const Field& field, const QString& text, Typing typing = Typing::AndLeft)
{
    activate(field.widget);
    const auto enter = [&](QWidget* editor) {
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && typing == Typing::PutBack) {
            edit->setText(text);
            return;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        QTest::keyClicks(editor, text);
    };
    if (field.cell.isValid()) {
        auto* view = static_cast<QAbstractItemView*>(field.widget.data());
        view->setFocus(Qt::MouseFocusReason);
        view->setCurrentIndex(field.cell);
        view->edit(field.cell);
        settle();
        QWidget* editor = QApplication::focusWidget();
        if (!editor || editor == view) {
            return;
        }
        enter(editor);
        if (typing == Typing::Only) {
            return;
        }
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        // A refused cell is edited again with its text: the user gives up with Escape.
        if (QWidget* again = QApplication::focusWidget();
            typing != Typing::AndKept && again && again != view && view->isAncestorOf(again)) {
            QTest::keyClick(again, Qt::Key_Escape);
            settle();
        }
        return;
    }
    field.widget->setFocus(Qt::MouseFocusReason);
    settle();
    auto* box = qobject_cast<QComboBox*>(field.widget);
    enter(box ? box->lineEdit() : field.widget);
    if (typing != Typing::Only) {
        QTest::keyClick(field.widget, Qt::Key_Tab);
    }
    settle();
}

bool isReadOnly(const Field& field)
{
    auto* edit = qobject_cast<QLineEdit*>(field.widget);
    return edit && edit->isReadOnly();
}

// Whether the field lets text be typed whole: an edit holds at most its maximum length.
bool takesWhole(const Field& field, const QString& text)
{
    if (field.cell.isValid()) {
        return true;
    }
    auto* box = qobject_cast<QComboBox*>(field.widget);
    const QLineEdit* edit = box ? box->lineEdit() : static_cast<QLineEdit*>(field.widget.data());
    return text.size() <= edit->maxLength();
}

// The messages shown, not the questions asked.
QStringList messagesShown(const ScriptedPrompter& prompter)
{
    QStringList texts;
    for (const ScriptedPrompter::Shown& shown : prompter.shown()) {
        if (shown.kind == ScriptedPrompter::Kind::Message) {
            texts << shown.text;
        }
    }
    return texts;
}

// The rows of the run base (the plant base) gone from before and come into after, one a line.
std::string changedRows(const QString& before, const QString& after)
{
    const QStringList was = before.split('\n');
    const QStringList is = after.split('\n');
    QStringList changed;
    for (const QString& row : was) {
        if (!is.contains(row)) {
            changed << "- " + row;
        }
    }
    for (const QString& row : is) {
        if (!was.contains(row)) {
            changed << "+ " + row;
        }
    }
    return changed.join('\n').toStdString();
}

// changedRows, but for the counts of changes that date an input file, which go up with every
// change by design.
std::string changedBesidesStamps(const QString& before, const QString& after)
{
    const auto unstamped = [](const QString& text) {
        QStringList rows = text.split('\n');
        rows.removeIf([](const QString& row) { return row.startsWith("main.runstamp:") || row.startsWith("plant.bckstamp:"); });
        return rows.join('\n');
    };
    return changedRows(unstamped(before), unstamped(after));
}

// Windows of the program itself, which work on no run, job or plant.
const QStringList kProgramWindows = {"SettingsDialog", "RunBaseSelectionDialog", "DatabaseManagementDialog"};

const QRegularExpression kOwner(R"(\((run|job|plant|AERMET job|scenario|series|MC run) [^)]+\)|^AERMET job )");

} // namespace

class WindowSweep : public testing::TestWithParam<QString>
{
protected:
    const WindowEntry& entry() const
    {
        for (const WindowEntry& entry : windowCatalog()) {
            if (entry.className == GetParam()) {
                return entry;
            }
        }
        throw std::logic_error("no such window");
    }
};

namespace {

// Whether the field, or its cell's editor, has the focus.
bool hasFocus(const Field& field)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == field.widget || field.widget->isAncestorOf(focus));
}

// The tree whose nodes show the pages holding the window's fields: the run-setup tree for a
// page of the main window, a job window's own; none for a window of one page.
QTreeWidget* pageTree(Desk& desk, QWidget* window)
{
    if (window == desk.window.get() || desk.window->pcControl->isAncestorOf(window)) {
        return desk.window->ctRunSetup;
    }
    return window->findChild<QTreeWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Clicks a node of the tree as a user does (the gate sees the press).
void clickNode(QTreeWidget* tree, QTreeWidgetItem* node)
{
    tree->scrollToItem(node);
    clickThroughWindow(tree->viewport(), tree->visualItemRect(node).center());
    settle();
}

// Leaves the field's page as a user does, with a click on another node of the tree, and comes
// back to it the same way.
void leaveAndComeBack(QTreeWidget* tree, QWidget* window, const Field& field,
                      const std::function<void()>& whileAway = {})
{
    QTreeWidgetItem* here = tree->currentItem();
    for (int node = tree->topLevelItemCount() - 1; node >= 0 && field.widget && field.widget->isVisible(); --node) {
        QTreeWidgetItem* other = tree->topLevelItem(node);
        if (other != here && !other->isHidden() && !other->text(0).isEmpty()) {
            clickNode(tree, other);
        }
    }
    if (whileAway) {
        whileAway();
    }
    if (here) {
        clickNode(tree, here);
    }
    if (field.widget) {
        bringIntoView(field.widget, window);
        settle();
    }
}

// What a crash in the sweep names: the case it was in. The process ends; CTest reports the
// window's test failed with this line.
std::string& sweptCase()
{
    static std::string text;
    return text;
}

extern "C" void reportCrash(int signalNumber)
{
    static const char kLead[] = "\ncrashed in the sweep, case: ";
    const std::string& text = sweptCase();
    (void)!write(STDERR_FILENO, kLead, sizeof kLead - 1);
    (void)!write(STDERR_FILENO, text.data(), text.size());
    (void)!write(STDERR_FILENO, "\n", 1);
    _exit(128 + signalNumber);
}

// Names the case being swept for as long as it lives.
class SweptCase
{
public:
    explicit SweptCase(const QString& text)
        : before(std::exchange(sweptCase(), text.toStdString()))
    {
        static const bool isReported = [] {
            std::signal(SIGSEGV, reportCrash);
            std::signal(SIGABRT, reportCrash);
            std::signal(SIGBUS, reportCrash);
            return true;
        }();
        (void)isReported;
    }
    ~SweptCase() { sweptCase() = before; }

private:
    std::string before;
};

// A command of the window or a change of its page, as a user makes it.
struct Command
{
    QString name;
    std::function<void()> make;
    // For a change of page: back to the page of the field, as the user goes back.
    std::function<void()> back = {};
};

bool isInside(const QWidget* widget, std::initializer_list<const char*> classes)
{
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        for (const char* name : classes) {
            if (up->inherits(name)) {
                return true;
            }
        }
    }
    return false;
}

// Every button of the field's window that makes a command (no choice, no Cancel: exits are
// swept by themselves), every menu of its menu bars, and every other node of its page tree and
// tab of the tab bar it is on.
std::vector<Command> commandsOf(Desk& desk, QWidget* window, const Field& field)
{
    std::vector<Command> commands;
    QWidget* top = field.widget->window();
    for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
        if (button->window() != top || !button->isVisible() || !button->isEnabled() || button->isCheckable()
            || isCancelButton(*button)
            || field.widget->isAncestorOf(button)
            || isInside(button, {"QTabBar", "QAbstractSpinBox", "QComboBox", "QCalendarWidget", "QAbstractItemView"})) {
            continue;
        }
        const QString name = button->text().remove('&').isEmpty() ? button->objectName() : button->text().remove('&');
        const QPointer<QAbstractButton> guarded(button);
        commands.push_back({"button " + name, [guarded] {
                                if (guarded) {
                                    clickThroughWindow(guarded);
                                }
                            }});
    }
    for (QMenuBar* bar : top->findChildren<QMenuBar*>()) {
        if (bar->window() != top || !bar->isVisible()) {
            continue; // another window's
        }
        for (QAction* title : bar->actions()) {
            if (title->menu() && title->isVisible() && title->isEnabled()) {
                commands.push_back({"menu " + title->text().remove('&'), [bar, title] {
                                        clickThroughWindow(bar, bar->actionGeometry(title).center());
                                    }});
            }
        }
    }
    if (QTreeWidget* tree = pageTree(desk, window); tree && tree->currentItem()) {
        QTreeWidgetItem* home = tree->currentItem();
        for (int node = 0; node < tree->topLevelItemCount(); ++node) {
            QTreeWidgetItem* item = tree->topLevelItem(node);
            if (item != home && !item->isHidden() && !item->text(0).isEmpty()) {
                commands.push_back({"node " + item->text(0), [tree, item] { clickNode(tree, item); },
                                    [tree, home] { clickNode(tree, home); }});
            }
        }
    }
    for (QWidget* up = field.widget->parentWidget(); up && up != top; up = up->parentWidget()) {
        auto* tabs = qobject_cast<QTabWidget*>(up);
        if (!tabs || !tabs->tabBar()->isVisible()) {
            continue;
        }
        QTabBar* bar = tabs->tabBar();
        const auto clickTab = [bar](int tab) {
            clickThroughWindow(bar, bar->tabRect(tab).center());
            settle();
        };
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (tab != tabs->currentIndex() && tabs->isTabEnabled(tab) && tabs->isTabVisible(tab)) {
                commands.push_back({"tab " + tabs->tabText(tab).remove('&'), [clickTab, tab] { clickTab(tab); },
                                    [clickTab, home = tabs->currentIndex()] { clickTab(home); }});
            }
        }
        break;
    }
    return commands;
}

// A menu the gate let open, closed again.
bool closedAMenu()
{
    QWidget* popup = QApplication::activePopupWidget();
    if (popup) {
        popup->close();
        settle();
    }
    return popup != nullptr;
}

// The rows of the run base changed from before to after in one of the field's columns: its
// values there went to an empty value (NULL, '') and nowhere else, or a change is named.
std::string changedOtherwiseThanEmptied(const QString& before, const QString& after)
{
    const QStringList was = before.split('\n');
    const QStringList is = after.split('\n');
    if (was.size() != is.size()) {
        return changedRows(before, after);
    }
    QStringList changes;
    static const QRegularExpression kValue("(NULL|'[^']*')");
    for (int row = 0; row < was.size(); ++row) {
        // The counts of changes that date an input file go up with every change by design.
        if (was[row] == is[row] || was[row].startsWith("main.runstamp:") || was[row].startsWith("plant.bckstamp:")) {
            continue;
        }
        QStringList oldValues;
        QStringList newValues;
        for (auto match = kValue.globalMatch(was[row]); match.hasNext();) {
            oldValues << match.next().captured(1);
        }
        for (auto match = kValue.globalMatch(is[row]); match.hasNext();) {
            newValues << match.next().captured(1);
        }
        for (int value = 0; value < std::min(oldValues.size(), newValues.size()); ++value) {
            if (oldValues[value] != newValues[value] && newValues[value] != "NULL" && newValues[value] != "''") {
                changes << is[row] + " (" + oldValues[value] + " became " + newValues[value] + ")";
            }
        }
    }
    return changes.join('\n').toStdString();
}

// What every refusal of the field must say: its place and its name, the window's name and what
// the window works on; the rule's own reason for a text the rule refuses.
void expectTheFieldsRefusal(const QString& message, const Field& field, const QString& text,
                            const QString& windowName, const QString& className)
{
    const bool hasLabel = field.cell.isValid() || field.name != field.widget->objectName();
    EXPECT_TRUE(!hasLabel || message.contains(field.name)) << message.toStdString();
    EXPECT_TRUE(message.contains(windowName, Qt::CaseInsensitive))
        << message.toStdString() << " / " << windowName.toStdString();
    EXPECT_TRUE(kOwner.match(message).hasMatch() || kProgramWindows.contains(className)) << message.toStdString();
    if (const QString reason = field.rule ? fieldInput(*field.rule, text).error : QString();
        !text.isEmpty() && !reason.isEmpty()) {
        // The rule's reason, or the window's own words for it naming what was typed.
        EXPECT_TRUE(message.endsWith(reason) || message.contains(text))
            << message.toStdString() << " / " << reason.toStdString();
    }
}

// With a refused text in the field (told already, or still being typed), every command of the
// window and every change of its page, made as a user makes it: a command is refused with the
// field's refusal alone, the window open, nothing stored, the field holding the text with the
// focus; a page change over a text not told yet is refused the same way, over one told it goes
// without a word and the field shows what it held.
void sweepCommands(Desk& desk, QWidget* window, Field& field, const QString& text, QString refusal,
                   const QString& windowName, const QString& className, const QString& baseBefore,
                   QString& filesBefore)
{
    bool isTold = !refusal.isEmpty();
    // A dialog a command opens is closed at once, and told.
    QStringList dialogsOpened;
    const ModalHandler opener = installModalHandler([&dialogsOpened](QDialog& dialog) {
        dialogsOpened << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    for (const Command& command : commandsOf(desk, window, field)) {
        if (command.back && isTold) {
            continue; // last, below
        }
        SweptCase named(QString::fromStdString(sweptCase()) + ", then " + command.name);
        SCOPED_TRACE(("then " + command.name).toStdString());
        desk.env.prompter().clear();
        // A menu a command opens would hold the sweep in its loop: it is closed, and told.
        bool isMenuOpened = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&isMenuOpened] { isMenuOpened = closedAMenu() || isMenuOpened; });
        closer.start(1);
        command.make();
        closer.stop();
        settle();
        EXPECT_FALSE(closedAMenu() || isMenuOpened) << "a menu opened over a refused text";
        EXPECT_EQ(dialogsOpened.join(" | ").toStdString(), "") << "a dialog opened over a refused text";
        dialogsOpened.clear();
        const QStringList messages = messagesShown(desk.env.prompter());
        ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
        if (refusal.isEmpty()) {
            refusal = messages.first();
            expectTheFieldsRefusal(refusal, field, text, windowName, className);
        }
        EXPECT_EQ(messages.first().toStdString(), refusal.toStdString());
        isTold = true;
        ASSERT_FALSE(field.isGone()) << "the field went with the command";
        EXPECT_TRUE(field.widget->window()->isVisible()) << "the window closed";
        EXPECT_EQ(shownText(field).toStdString(), text.toStdString());
        EXPECT_EQ(desk.filesText(), filesBefore) << "the command wrote a file";
        EXPECT_TRUE(hasFocus(field)) << "the field lost the focus to " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() + std::string(" ") + QApplication::focusWidget()->objectName().toStdString() : std::string("none")) << " text now '" << shownText(field).toStdString() << "'";
    }
    installModalHandler(opener);
    // What a command stored would be there still.
    EXPECT_EQ(changedRows(baseBefore, desk.runBaseText()), "");
    // Told once: another page goes without a word, the field showing what it held.
    for (const Command& command : commandsOf(desk, window, field)) {
        if (!command.back) {
            continue;
        }
        SweptCase named(QString::fromStdString(sweptCase()) + ", then " + command.name + ", told");
        SCOPED_TRACE(("then " + command.name + ", told").toStdString());
        desk.env.prompter().clear();
        command.make();
        settle();
        EXPECT_EQ(messagesShown(desk.env.prompter()).join(" | ").toStdString(), "");
        EXPECT_EQ(changedRows(baseBefore, desk.runBaseText()), "");
        // Where the window keeps its page (a tab the window's kind holds), the field shows
        // what it held.
        EXPECT_TRUE(field.isGone() || !field.widget->isVisible() || shownText(field) != text)
            << "the refused text is still shown: '" << shownText(field).toStdString() << "'";
        // A page left writes what it holds (the building file, in its own form).
        filesBefore = desk.filesText();
        command.back();
        break;
    }
}

// Types into every field and every cell of window what its rule refuses (and an empty text),
// each left and each still being typed, and makes every command and page change of the window
// over it (sweepCommands); names the fields it cannot drive in notDriven, as not shown or
// disabled for what the window shows (shownFor). windowName: the name every refusal of the
// window must hold; className: the window's entry in the list.
void sweepFields(Desk& desk, QWidget* window, const QString& windowName, const QString& className,
                 QStringList& notDriven, const QString& shownFor = "the demo run")
{
    // What showing the pages stores of itself (a page's defaults) is not the sweep's.
    if (QTreeWidget* tree = pageTree(desk, window); tree && tree->currentItem()) {
        QStringList none;
        if (const std::vector<Field> fields = fieldsOf(window, none); !fields.empty() && fields.front().widget->isVisible()) {
            leaveAndComeBack(tree, window, fields.front());
        }
    }
    QString baseBefore = desk.runBaseText();
    QString filesBefore = desk.filesText();
    const auto& catalog = windowCatalog();
    const auto entry = std::find_if(catalog.begin(), catalog.end(),
                                    [&className](const WindowEntry& e) { return e.className == className; });
    const bool storesAsTyped = entry != catalog.end()
        && (entry->edits == WindowEdits::StoredRows || entry->edits == WindowEdits::Page);
    // A window that makes its fields anew as they change (the MC run manager's rows of
    // sources) is looked at again for the field of the same name.
    const auto remade = [window](Field& field) {
        QStringList seenBefore;
        for (const Field& again : fieldsOf(window, seenBefore)) {
            // A cell's name holds its row's values, which the sweep changes.
            const bool isSameCell = field.column >= 0 && field.widget && again.widget == field.widget;
            if (again.column == field.column && (again.name == field.name || isSameCell)) {
                field = again;
                return true;
            }
        }
        return false;
    };
    const auto reach = [&](Field& field) {
        if (field.isGone() && !remade(field)) {
            return false;
        }
        bringIntoView(field.widget, window);
        settle();
        return !field.isGone() || remade(field);
    };
    for (Field field : fieldsOf(window, notDriven)) {
        const QString what = QString(field.widget->metaObject()->className()) + " '" + field.name + "' ("
            + field.widget->objectName() + (field.cell.isValid() ? " column " + QString::number(field.cell.column()) : QString()) + ")";
        SCOPED_TRACE(what.toStdString());
        if (!reach(field)) {
            continue;
        }
        if (!field.widget->isVisible() || !field.widget->isEnabled() || isReadOnly(field)) {
            notDriven << what + ": " + (!field.widget->isEnabled() ? "disabled" : field.widget->isVisible() ? "read-only" : "not shown")
                    + " for " + shownFor;
            continue;
        }
        if (field.isPickList) {
            // Keys that pick no item store nothing: the cell keeps what it held.
            const QVariant held = field.cell.data(Qt::EditRole);
            for (const QString keys : {"x", "0"}) {
                SCOPED_TRACE(("keys '" + keys + "'").toStdString());
                typeInto(field, keys);
                EXPECT_EQ(field.cell.data(Qt::EditRole), held);
                EXPECT_EQ(changedRows(baseBefore, desk.runBaseText()), "");
            }
            continue;
        }
        if (!field.rule) {
            ADD_FAILURE() << what.toStdString() << " takes no rule from the table";
            continue;
        }
        const QString original = shownText(field);
        const QStringList texts = refusedTexts(*field.rule) << QString();
        for (const QString& text : texts) {
            for (const Typing typing : {Typing::AndKept, Typing::Only}) {
                const QString how = typing == Typing::Only ? " (still being typed)" : " (left)";
                SweptCase named(className + ", " + what + ", typed '" + text + "'" + how);
                SCOPED_TRACE(("typed '" + text + "'" + how).toStdString());
                if (!reach(field)) {
                    break;
                }
                if (!takesWhole(field, text)) {
                    continue; // the field takes no more characters than its rule
                }
                desk.env.prompter().clear();
                typeInto(field, text, typing);
                const QStringList messages = messagesShown(desk.env.prompter());
                for (const QString& message : messages) {
                    expectTheFieldsRefusal(message, field, text, windowName, className);
                }
                if (typing == Typing::Only) {
                    EXPECT_EQ(messages.join(" | ").toStdString(), "") << "refused before it was left";
                } else if (text.isEmpty() && !original.isEmpty() && field.rule->isRequired && storesAsTyped) {
                    // Emptied where rows are stored as typed, a value the writers need is refused.
                    EXPECT_EQ(messages.size(), 1) << "an emptied field the writers need is taken";
                } else if (!text.isEmpty()) {
                    EXPECT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
                }
                const bool isRefused = messages.size() == 1 || (typing == Typing::Only && !text.isEmpty());
                if (!isRefused && !field.isGone()) {
                    // An emptied field taken stores no value: what changed went empty.
                    if (typing == Typing::AndKept) {
                        // Its page left, as the user leaves it: what the page stores then is there
                        // (before the page, shown again, fills in AERMOD's defaults).
                        QString taken = desk.runBaseText();
                        if (QTreeWidget* tree = pageTree(desk, window); tree == desk.window->ctRunSetup) {
                            leaveAndComeBack(tree, window, field, [&] { taken = desk.runBaseText(); });
                            reach(field);
                        }
                        EXPECT_EQ(changedOtherwiseThanEmptied(baseBefore, desk.runBaseText()), "");
                        // Taken where rows are stored as typed, it is stored: no edit is dropped.
                        // (A field showing what AERMOD takes where nothing is stored has nothing
                        // to empty.)
                        const bool isShownStored = !original.isEmpty() && baseBefore.contains("'" + original + "'");
                        EXPECT_TRUE(!storesAsTyped || !isShownStored || changedBesidesStamps(baseBefore, taken) != "")
                            << "an emptied value taken was not stored";
                    }
                } else if (!field.isGone()) {
                    EXPECT_EQ(changedRows(baseBefore, desk.runBaseText()), "");
                    sweepCommands(desk, window, field, text, messages.value(0), windowName, className, baseBefore,
                                  filesBefore);
                    // Its page left and shown again, it shows what is stored.
                    if (QTreeWidget* tree = pageTree(desk, window); tree && reach(field) && field.widget->isVisible()) {
                        leaveAndComeBack(tree, window, field);
                        if (reach(field)) {
                            EXPECT_EQ(shownText(field).toStdString(), original.toStdString()) << "page left and shown again";
                        }
                    }
                    EXPECT_EQ(changedRows(baseBefore, desk.runBaseText()), "");
                }
                if (reach(field)) {
                    typeInto(field, original, Typing::PutBack);
                }
                // An emptied field taken and put back stores what it held again (only the counts
                // of changes moved on; a path put back as it shows, with '/').
                if (!isRefused) {
                    if (QTreeWidget* tree = pageTree(desk, window); tree == desk.window->ctRunSetup && reach(field)) {
                        leaveAndComeBack(tree, window, field);
                    }
                    EXPECT_EQ(changedBesidesStamps(QString(baseBefore).replace('\\', '/'),
                                                   desk.runBaseText().replace('\\', '/')),
                              "")
                        << "not put back";
                    baseBefore = desk.runBaseText();
                }
            }
        }
    }
    EXPECT_EQ(changedRows(baseBefore, desk.runBaseText()), "");
    // A page writes what it holds when it is left (its old file kept as a backup): what it
    // holds again.
    if (QTreeWidget* tree = pageTree(desk, window); tree && tree->currentItem()) {
        QStringList none;
        if (const std::vector<Field> fields = fieldsOf(window, none); !fields.empty()) {
            leaveAndComeBack(tree, window, fields.front());
        }
    }
    static const QRegularExpression kBackups("[^\n]*\\.bck [^\n]*\n");
    EXPECT_EQ(desk.filesText().remove(kBackups), QString(filesBefore).remove(kBackups));
}

// The program's end asked for while a field of the page holds a text it refused: the program
// ends with nothing of it stored, or stays with the field refusing it.
void endsAfterARefusal(Desk& desk, QWidget* page)
{
    QStringList none;
    for (const Field& field : fieldsOf(page, none)) {
        bringIntoView(field.widget, page);
        settle();
        const QStringList refused = field.rule ? refusedTexts(*field.rule) : QStringList();
        if (field.cell.isValid() || !field.widget->isVisible() || !field.widget->isEnabled() || isReadOnly(field)
            || refused.isEmpty() || !takesWhole(field, refused.first())) {
            continue;
        }
        SCOPED_TRACE(("the program's end after " + field.name + " = '" + refused.first() + "'").toStdString());
        typeInto(field, refused.first(), Typing::AndKept);
        const QString baseBefore = desk.runBaseText();
        desk.env.prompter().clear();
        const bool isClosed = desk.window->close();
        settle();
        if (isClosed) {
            EXPECT_EQ(changedRows(baseBefore, desk.runBaseText()), "");
        } else {
            EXPECT_EQ(messagesShown(desk.env.prompter()).size(), 1) << "the program stays without a word";
            EXPECT_TRUE(hasFocus(field)) << "the program stays, the field without the focus";
        }
        return;
    }
}

void printNotDriven(const QString& className, const QStringList& notDriven)
{
    for (const QString& line : notDriven) {
        std::cout << "not driven: " << className.toStdString() << ", " << line.toStdString() << '\n';
    }
}

} // namespace

// Each field of the window refuses what its rule refuses where it is typed, in one message
// that names the window, the field and what the window works on; nothing of it reaches the run
// base or the project folder; an emptied field stores no value (it is refused, or the field
// is empty) and never a 0 it was not given.
TEST_P(WindowSweep, EveryFieldRefusesWhatItsRuleRefusesWhereItIsTyped)
{
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1") << desk.env.prompter().texts().join(" | ").toStdString();
    desk.giveRows(entry().className);
    QWidget* window = entry().open(*desk.opening);
    ASSERT_NE(window, nullptr);
    desk.prepare(entry().className, *window);
    std::unique_ptr<QWidget> owned(entry().ownsWindow() ? window : nullptr);
    QWidget* shown = entry().ownsWindow() ? window : desk.window.get();
    shown->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
    settle();
    const QString windowName = entry().ownsWindow()
        ? window->windowTitle()
        : (desk.window->ctRunSetup->currentItem() ? desk.window->ctRunSetup->currentItem()->text(0) : QString());
    QStringList notDriven;
    sweepFields(desk, window, windowName, entry().className, notDriven);
    printNotDriven(entry().className, notDriven);
    if (entry().edits == WindowEdits::Page) {
        endsAfterARefusal(desk, window);
    }
}

namespace {

// A value the rule takes that the field does not show: the edit an exit must drop.
QString acceptedText(const ColumnRule& rule, const QString& shown)
{
    QString text = "A";
    if (!rule.choices.isEmpty()) {
        text = rule.choices.first() == shown ? rule.choices.last() : rule.choices.first();
    } else if (rule.kind == ColumnKind::Float || rule.kind == ColumnKind::Integer) {
        const double least = rule.minimum ? *rule.minimum + (rule.isMinimumRefused ? 1 : 0) : 1;
        text = numberText(rule.maximum ? std::min(least, *rule.maximum) : least);
    }
    return text == shown ? text + text : text;
}

QPushButton* buttonNamed(QWidget& window, const QStringList& names)
{
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (names.contains(button->text().remove('&')) && button->isVisible() && button->isEnabled()) {
            return button;
        }
    }
    return nullptr;
}

// What a dialog hands back to its opener, as one text.
QString handedBack(const WindowOpening& opening)
{
    QStringList values{opening.newRun.runFileName, opening.newRun.plantId, opening.newRun.inputFileName,
                       opening.newRun.copyRun ? "copy" : "new", opening.text1, opening.text2, opening.text3,
                       opening.flag ? "flag" : "no flag", opening.picked.join(','),
                       opening.handOver ? opening.handOver->join(',') : QString("none")};
    for (const QString& value : opening.screenValues.form) {
        values << value;
    }
    for (const QString& value : opening.screenValues.source) {
        values << value;
    }
    return values.join('|');
}

enum class Exit { Cancel, Escape, CloseBox, Destroyed };

const char* exitName(Exit exit)
{
    switch (exit) {
    case Exit::Cancel: return "Cancel";
    case Exit::Escape: return "Escape";
    case Exit::CloseBox: return "the close box";
    case Exit::Destroyed: return "its end";
    }
    return "";
}

// What the sweep types into a field before an exit: a value its rule takes, then each kind
// of value it refuses (a letter, out of range, too long, none of its choices) and an empty
// text, each as the typing of its own.
QStringList exitTexts(const ColumnRule& rule, const QString& shown)
{
    return QStringList{acceptedText(rule, shown)} << refusedTexts(rule) << QString();
}

// The first field of the dialog the sweep can type into.
std::optional<Field> firstField(QWidget& dialog, QStringList& notDriven)
{
    for (const Field& field : fieldsOf(&dialog, notDriven)) {
        bringIntoView(field.widget, &dialog);
        settle();
        if (field.rule && field.widget->isVisible() && field.widget->isEnabled() && !isReadOnly(field)) {
            return field;
        }
    }
    return std::nullopt;
}

} // namespace

// A dialog that holds what is typed until its Save or OK is left by Cancel, Escape, its close
// box or its end (destroyed as the program's end destroys it) after a value its first field
// takes and after each kind of value it refuses: silently (a window may ask before it goes),
// closed, with the run base and the project folder as they were. Escape says and hands back
// what Cancel does.
TEST_P(WindowSweep, EveryExitButSaveIsSilentAndLeavesTheRunBaseAsItWas)
{
    // A window of stored rows keeps what is typed as it is typed: the field sweep checks that
    // nothing it refuses gets there.
    if (entry().edits != WindowEdits::OnSave) {
        GTEST_SKIP() << "holds no edits of its own to drop";
    }
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1");
    desk.giveRows(entry().className);
    // What Escape must do: what Cancel does, or the close box where there is no Cancel.
    struct Outcome
    {
        QStringList said;
        QString handed;
        bool isOpen = false;
    };
    // The texts typed, from the dialog's first field as a first opening finds it; each typed
    // and left, then typed with the field not left.
    QStringList texts{QString()};
    for (int kind = 0; kind < 2 * texts.size(); ++kind) {
        const Typing typing = kind % 2 == 0 ? Typing::AndLeft : Typing::Only;
        const int textKind = kind / 2;
        std::optional<Outcome> cancelled;
        for (Exit exit : {Exit::Cancel, Exit::CloseBox, Exit::Escape, Exit::Destroyed}) {
            SCOPED_TRACE(exitName(exit));
            desk.opening = std::make_unique<WindowOpening>(*desk.window);
            // What the opener stored before the dialog shows is no edit of the dialog's.
            QString baseBefore = desk.runBaseText();
            QString filesBefore = desk.filesText();
            bool isShown = false;
            bool isOpen = false; // after the exit: the window asked, and stays
            QStringList notDriven;
            QString typed = "nothing";
            bool isLeft = true;
            bool isAsked = false;
            installModalHandler([&](QDialog& shown) {
                if (shown.metaObject()->className() != entry().className) {
                    return int(QDialog::Rejected);
                }
                isShown = true;
                baseBefore = desk.runBaseText();
                filesBefore = desk.filesText();
                showActive(shown);
                if (const std::optional<Field> field = firstField(shown, notDriven)) {
                    if (kind == 0) {
                        texts = exitTexts(*field->rule, shownText(*field));
                    }
                    typed = field->name + " = '" + texts[textKind] + "'"
                        + (typing == Typing::Only ? " (not left)" : "");
                    if (takesWhole(*field, texts[textKind])) {
                        typeInto(*field, texts[textKind], typing);
                    }
                }
                desk.env.prompter().clear();
                switch (exit) {
                case Exit::Cancel:
                    if (QPushButton* cancel = buttonNamed(shown, {"Cancel", "Close", "Exit"})) {
                        clickThroughWindow(cancel);
                    } else {
                        isLeft = false;
                    }
                    break;
                case Exit::Escape:
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &shown,
                                    Qt::Key_Escape);
                    settle();
                    // The first Escape closes a cell's editor, back to its grid.
                    if (auto* grid = qobject_cast<QAbstractItemView*>(QApplication::focusWidget());
                        grid && typing == Typing::Only && shown.isVisible()) {
                        QTest::keyClick(grid, Qt::Key_Escape);
                    }
                    break;
                case Exit::CloseBox:
                    shown.close();
                    break;
                case Exit::Destroyed:
                    return int(QDialog::Rejected);
                }
                settle();
                // A window that asks before it goes is answered Cancel and stays: then it is ended.
                isAsked = !desk.env.prompter().shown().empty()
                    && desk.env.prompter().shown().back().kind == ScriptedPrompter::Kind::Question;
                isOpen = shown.isVisible();
                return shown.result();
            });
            // The user's command where the list has it: what its opener does after the dialog
            // closes is seen too.
            std::unique_ptr<QWidget> made;
            if (entry().command) {
                entry().command(*desk.opening);
                if (!isShown && exit == Exit::Cancel && kind == 0) {
                    std::cout << "not driven: " << entry().className.toStdString()
                              << ", its opener's code: the opener shows it only for what the desk does not hold\n";
                }
            }
            if (!isShown) {
                desk.env.prompter().clear();
                made.reset(entry().open(*desk.opening));
                if (auto* madeDialog = qobject_cast<QDialog*>(made.get())) {
                    showModal(*madeDialog);
                }
            }
            installModalHandler({});
            if (!isShown && made && !qobject_cast<QDialog*>(made.get())) {
                GTEST_SKIP() << "not a dialog";
            }
            ASSERT_TRUE(isShown) << "no " << entry().className.toStdString() << " was shown";
            SCOPED_TRACE(("typed " + typed).toStdString());
            if (exit == Exit::Cancel && !isLeft && kind == 0) {
                std::cout << "not driven: " << entry().className.toStdString() << ", no Cancel button\n";
            }
            const Outcome outcome{desk.env.prompter().texts(), handedBack(*desk.opening), isOpen};
            // Escape and the close box do what Cancel does; where there is no Cancel, Escape
            // does what the close box does.
            if ((exit == Exit::Cancel && isLeft) || (exit == Exit::CloseBox && !cancelled)) {
                cancelled = outcome;
            } else if ((exit == Exit::Escape || exit == Exit::CloseBox) && cancelled) {
                EXPECT_EQ(outcome.said, cancelled->said) << exitName(exit) << " is not Cancel";
                EXPECT_EQ(outcome.handed, cancelled->handed) << exitName(exit) << " is not Cancel";
                EXPECT_EQ(outcome.isOpen, cancelled->isOpen) << exitName(exit) << " is not Cancel";
            }
            if (exit != Exit::Destroyed && isLeft) {
                EXPECT_TRUE(!outcome.isOpen || isAsked) << "the window stays open";
            }
            made.reset();
            settle();
            EXPECT_EQ(messagesShown(desk.env.prompter()).join(" | ").toStdString(), "") << "an exit is silent";
            EXPECT_EQ(changedRows(baseBefore, desk.runBaseText()), "");
            EXPECT_EQ(desk.filesText(), filesBefore);
        }
    }
}

namespace {

// The window's commands that store what it shows: its OK, Save and Apply buttons, and the
// Save items of its menus ("Save to File", "Save Run as ...").
QList<QAction*> saveCommands(QWidget& window, QList<QPushButton*>& buttons)
{
    static const QRegularExpression kSave("^(OK|Save\\b.*|Apply)$");
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->menu() && kSave.match(button->text().remove('&')).hasMatch()) {
            buttons << button;
        }
    }
    QList<QAction*> actions;
    for (QAction* action : window.findChildren<QAction*>()) {
        if (!action->menu() && kSave.match(action->text().remove('&')).hasMatch()) {
            actions << action;
        }
    }
    return actions;
}

} // namespace

// Each Save, OK and "Save to ..." of a dialog, made while a field holds a text it refused (the
// field keeps the focus and the text, as after a refusal, and the command is made with a key
// or its menu): refused with a message, the dialog still open, and the run base, the plant
// base and the project folder as they were.
TEST_P(WindowSweep, EverySaveMadeWhileAFieldIsRefusedStoresNothing)
{
    if (entry().edits == WindowEdits::Nothing || entry().edits == WindowEdits::Page) {
        GTEST_SKIP() << "stores nothing itself, or is a page";
    }
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1");
    desk.giveRows(entry().className);
    // The commands, as a first opening finds them.
    int commands = 1;
    for (int command = 0; command < commands; ++command) {
        desk.opening = std::make_unique<WindowOpening>(*desk.window);
        QPointer<QWidget> made = entry().open(*desk.opening);
        auto* dialog = qobject_cast<QDialog*>(made.data());
        if (!dialog) {
            GTEST_SKIP() << "not a dialog";
        }
        const QString baseBefore = desk.runBaseText();
        const QString filesBefore = desk.filesText();
        QStringList notDriven;
        QString what;
        installModalHandler([&](QDialog& shown) {
            if (&shown != dialog) {
                return int(QDialog::Rejected);
            }
            showActive(shown);
            QList<QPushButton*> buttons;
            const QList<QAction*> actions = saveCommands(shown, buttons);
            commands = int(buttons.size() + actions.size());
            if (command >= commands) {
                return int(QDialog::Rejected);
            }
            const std::optional<Field> field = firstField(shown, notDriven);
            const QStringList refused = field ? refusedTexts(*field->rule) : QStringList();
            if (!field || refused.isEmpty() || !takesWhole(*field, refused.first())) {
                std::cout << "not driven: " << entry().className.toStdString() << ", no field refuses a text\n";
                commands = 0;
                return int(QDialog::Rejected);
            }
            typeInto(*field, refused.first(), Typing::AndKept);
            desk.env.prompter().clear();
            // A file asked for is one of the project folder; a question is answered Yes.
            desk.env.prompter().queueFiles({desk.window->projectDir + "/sweep.out"});
            desk.env.prompter().queueAnswer(Prompter::Answer::Yes);
            // Made as a user makes it: a click on the button, or the item picked from its menu.
            if (command < buttons.size()) {
                what = buttons[command]->text().remove('&');
                clickAsUser(buttons[command]);
            } else {
                what = actions[command - buttons.size()]->text().remove('&');
                pickAsUser(actions[command - buttons.size()]);
            }
            settle();
            what += " with " + field->name + " = '" + refused.first() + "'";
            EXPECT_FALSE(messagesShown(desk.env.prompter()).isEmpty()) << what.toStdString() << ": no word";
            EXPECT_TRUE(shown.isVisible()) << what.toStdString() << ": the window closed";
            return int(QDialog::Rejected);
        });
        showModal(*dialog);
        installModalHandler({});
        delete made.data();
        settle();
        if (!what.isEmpty()) {
            SCOPED_TRACE(what.toStdString());
            EXPECT_EQ(changedRows(baseBefore, desk.runBaseText()), "");
            EXPECT_EQ(desk.filesText(), filesBefore);
        }
    }
}

// The Sources page shows the fields of the current source's type: with a source of every type
// beside the demo's stack, each type's fields are swept as the page shows them.
TEST(WindowSweepSources, EveryFieldOfEverySourceTypeRefusesWhatItsRuleRefuses)
{
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1");
    QSqlQuery insert(desk.runbase().database());
    insert.prepare("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, MEMISS, AEMISS, STDIA, STTEMP, STVEL, "
                   "SYINIT, SZINIT, XLEN, YLEN, ROTATION, PITVOL, RADIUS, NVERTS) "
                   "VALUES ('    1', ?, ?, 100, 200, 10, 5, 1, ?, 1, 400, 10, 2, 2, 50, 20, 0, 1000, 20, 4)");
    QSqlQuery sizes(desk.runbase().database());
    sizes.prepare("INSERT INTO srcdeps (RUNSRCID, PDIAM, PMASSF, PDENS) VALUES (?, 1, 1, 1)");
    QSqlQuery corners(desk.runbase().database());
    corners.prepare("INSERT INTO srcverts (RUNSRCID, X1, Y1, X2, Y2, X3, Y3, X4, Y4) "
                    "VALUES (?, 100, 200, 150, 200, 150, 220, 100, 220)");
    const auto& catalog = windowCatalog();
    const auto entryNamed = [&catalog](const QString& name) {
        return std::find_if(catalog.begin(), catalog.end(), [&name](const WindowEntry& e) { return e.className == name; });
    };
    QWidget* page = entryNamed("SourcePage")->open(*desk.opening);
    desk.window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(desk.window.get()));
    sourcePage->RefreshTypeCounts();
    for (int type = 0; type < kSourceTypes.size(); ++type) {
        SCOPED_TRACE(kSourceTypes[type].toStdString());
        // The run's one source, of this type: the page shows it whenever it is shown again.
        for (const char* table : {"srcbuild", "srcdeps", "srcverts", "source"}) {
            QSqlQuery emptied(desk.runbase().database());
            ASSERT_TRUE(emptied.exec(QString("DELETE FROM ") + table)) << emptied.lastError().text().toStdString();
        }
        const QString& name = kSourceTypes[type];
        insert.addBindValue("T" + name.left(7));
        insert.addBindValue(name);
        // The rate per area the page derives from 1 g/s: a circle of radius 20, a line from
        // (100, 200) to (50, 20) 10 m wide, else 50 m by 20.
        insert.addBindValue(name == "AREACIRC" ? 0.00079577463 : name == "LINE" ? 0.00053528773 : 0.001);
        ASSERT_TRUE(insert.exec()) << name.toStdString();
        const QVariant key = insert.lastInsertId(); // the base's last insert: read before the next
        sizes.addBindValue(key);
        ASSERT_TRUE(sizes.exec()) << sizes.lastError().text().toStdString();
        corners.addBindValue(key);
        ASSERT_TRUE(corners.exec()) << corners.lastError().text().toStdString();
        sourcePage->sourceCursor().reselect();
        sourcePage->RefreshTypeCounts();
        sourcePage->SourcesSelectCell(type + 1);
        ASSERT_EQ(sourcePage->sourceCursor().value("SRCID").toString().trimmed(), "T" + name.left(7));
        sourcePage->JvPageControl1->setCurrentWidget(sourcePage->srcdetail);
        settle();
        QStringList notDriven;
        sweepFields(desk, page, "Sources", "SourcePage", notDriven, "a " + kSourceTypes[type] + " source");
        // The dialogs of the source, as its page opens them.
        for (const QString dialog : {"ParticleSizeDialog", "PolygonVertexDialog"}) {
            SCOPED_TRACE(dialog.toStdString());
            std::unique_ptr<QWidget> made(entryNamed(dialog)->open(*desk.opening));
            made->show();
            settle();
            sweepFields(desk, made.get(), made->windowTitle(), dialog, notDriven, "a " + kSourceTypes[type] + " source");
        }
        printNotDriven("SourcePage " + kSourceTypes[type], notDriven);
    }
}

// Fields a window enables or shows only for another run or another choice than the demo run's
// (ozone and gas deposition inputs, a MULTI run's base path, grids opened for editing,
// SCREEN3's own meteorology and fumigation): each window swept again in that state.
TEST(WindowSweepStates, FieldsOfAnotherStateRefuseWhatTheirRulesRefuse)
{
    struct State
    {
        const char* className;
        const char* state;
        QStringList sql; // what the run base holds in that state
        std::function<void(QWidget&)> choose; // what the user chooses on the window
        std::function<void(Desk&, QWidget&)> open = {}; // what its opener gives it before it shows
        std::function<QWidget*(Desk&)> make = {}; // the window as its opener makes it for the state
    };
    const State kStates[] = {
        {"RunControlPage", "an NO2 run with OLM and dry deposition",
         {"UPDATE cotab SET POLLUTID = 'NO2', MODELOOLM = 1, MODELODDEP = 1, MODELODFAULT = 0"}, {}},
        {"RunControlPage", "a MULTI base run", {"UPDATE cotab SET POLLUTID = 'MULTI', LastSuccessfulRun = '2010-01-01 00:00:00'"}, {}},
        {"ReceptorPage", "grids opened for editing", {"UPDATE cotab SET GPNAME = 'POL1'"},
         [](QWidget& page) {
             dynamic_cast<ReceptorPage&>(page).EditCartClick();
             dynamic_cast<ReceptorPage&>(page).EditPolClick();
         }},
        {"Screen3Window", "a point source, a stability given, fumigation and Schulman-Scire downwash", {},
         [](QWidget& window) {
             auto& form = dynamic_cast<Screen3Window&>(window);
             form.box("csourcetype")->setCurrentText("POINT");
             for (const char* choice : {"rbspecmet", "rbsfumigation", "rbschulman"}) {
                 form.check(choice)->click();
             }
         }},
        {"ReceptorPointEditor", "a discrete Cartesian file of two points, elevations and flagpoles",
         {"UPDATE cotab SET TERRHGTS = 'ELEV', FLAGPOLEON = 1"}, {},
         [](Desk& desk, QWidget& editor) {
             writeFixture(desk.window->projectDir + "/rec/pts.dca", "100 200 10 12 1.5\r\n300 400 11 13 2\r\n");
             editor.setWindowTitle("Discrete Cartesian");
             dynamic_cast<ReceptorPointEditor&>(editor).setFile("rec\\pts.dca", "dca");
         }},
        {"EmissionFactorEditor", "factors by hour of weekday, Saturday and Sunday (MHRDOW)", {}, {}, {},
         [](Desk& desk) -> QWidget* {
             return new EmissionFactorEditor(desk.runbase(), sourcePage->sourceCursor(), "MHRDOW", desk.window.get());
         }},
        {"EmissionFactorEditor", "factors by season and hour (SEASHR)", {}, {}, {},
         [](Desk& desk) -> QWidget* {
             return new EmissionFactorEditor(desk.runbase(), sourcePage->sourceCursor(), "SEASHR", desk.window.get());
         }},
        {"BackgroundEditor", "background by season, hour and weekday (SHRDOW)", {}, {}, {},
         [](Desk& desk) -> QWidget* {
             return new BackgroundEditor(desk.runbase(), *desk.window, "SHRDOW", desk.window.get());
         }},
        {"MultiChemicalRunDialog", "an MC run of the demo's stack",
         {"INSERT INTO mcrun (mcrunChemical, mcrunser, mcrunRunFile, mcrunRunID) "
          "VALUES ('Toluene', 'MC1', 'runs\\atest_MC1.inp', '    1')",
          "INSERT INTO mcstack (mcstackMCRUNID, mcstackSourceID, mcstackSrcType, mcstackEmiss) "
          "VALUES (1, 'STK1', 'POINT', 12.5)"},
         {}},
    };
    for (const State& state : kStates) {
        SCOPED_TRACE(state.state);
        Desk desk;
        ASSERT_EQ(desk.window->currentRunId, "    1");
        for (const QString& statement : state.sql) {
            QSqlQuery query(desk.runbase().database());
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
        }
        desk.runbase().runCursor().reselect();
        const auto& catalog = windowCatalog();
        const auto entry = std::find_if(catalog.begin(), catalog.end(),
                                        [&state](const WindowEntry& e) { return e.className == state.className; });
        QWidget* window = state.make ? state.make(desk) : entry->open(*desk.opening);
        std::unique_ptr<QWidget> owned(entry->ownsWindow() ? window : nullptr);
        if (state.open) {
            state.open(desk, *window);
        }
        QWidget* shown = entry->ownsWindow() ? window : desk.window.get();
        shown->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
        settle();
        if (state.choose) {
            state.choose(*window);
            settle();
        }
        // A page is named as its refusals name it.
        const QString windowName =
            entry->ownsWindow() ? window->windowTitle() : fieldPlace(window, {}).section(" (", 0, 0);
        QStringList notDriven;
        sweepFields(desk, window, windowName, state.className, notDriven, state.state);
        printNotDriven(QString(state.className) + " (" + state.state + ")", notDriven);
    }
}

INSTANTIATE_TEST_SUITE_P(Catalog, WindowSweep,
                         testing::ValuesIn([] {
                             std::vector<QString> names;
                             for (const WindowEntry& entry : windowCatalog()) {
                                 names.push_back(entry.className);
                             }
                             return names;
                         }()),
                         [](const testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });
