// Facility Mapping: the plant's position from the plant base or the location dialog, the plant
// KML file made from the template, and the program that opens it.

#include "facility/facilitymap.h"
#include "facility/facilitylocationdialog.h"

#include "appstate/workingstate.h"
#include "projectdb/boundquery.h"
#include "projectdb/fieldrules.h"
#include "projectdb/runbase.h"

#include "plantfixture.h"
#include "runbasefixture.h"
#include "testenvironment.h"
#include "typing.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// The zeros mark the three places that receive the position. CRLF line ends and the two-space
// indents must come through unchanged, as the stored-position test compares the whole file. The
// placemark is named Site, not Facility, so it is left as it is.
const QByteArray kTemplate = "<kml>\r\n<name>plant.kml</name>\r\n<Placemark><name>Site</name>\r\n"
                             "  <longitude>0</longitude>\r\n  <latitude>0</latitude>\r\n"
                             "<Point><coordinates>0,0,0</coordinates></Point>\r\n</kml>\r\n";

// Gives each test its own project, program and settings folders, a template, and a shell script in
// the role of the map program. The two hooks replace the location dialog and the desktop's opener,
// and record what they were called with.
class FacilityMapTest : public testing::Test
{
protected:
    void SetUp() override
    {
        runbase = makeRunBase(env.filePath("databases"));
        state.connected = true;
        state.projectDir = env.filePath("project");
        state.programDir = env.filePath("program");
        state.settingsDir = env.filePath("settings");
        for (const QString& folder : {state.projectDir, state.programDir, state.settingsDir}) {
            QDir().mkpath(folder);
        }
        writeFixture(state.programDir + "/plant.kml", kTemplate);
        // The map program records its argument and working folder.
        const QByteArray record = env.filePath("started").toUtf8();
        // The script writes to a .part file and renames it when done. Since started() waits for
        // the final name to exist, it cannot read a half-written record.
        const QString program = writeFixture(env.filePath("earth.sh"), "#!/bin/sh\necho \"$1|$PWD\" > " + record
                                                                           + ".part && mv " + record + ".part " + record + "\n");
        // Without the execute permission the script could not be started as a program.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        useProgram(program);
        // The hook reads answer when it is called, so a test can set it after SetUp. An empty
        // answer stands for a cancelled dialog.
        hooks.askLocation = [this](const QString& presetId) -> std::optional<PlantLocation> {
            presets << presetId;
            return answer;
        };
        // Returning true reports that the desktop opened the file; the test for a missing Google
        // Earth replaces this hook to report failure as well.
        hooks.openWithDesktop = [this](const QString& path) {
            desktopOpened << path;
            return true;
        };
    }

    void useProgram(const QString& program)
    {
        // Tests call this again to change the program after SetUp. An empty argument leaves
        // GOOGLEEARTH without a value, which counts as no program found, unlike a path that does
        // not exist.
        writeFixture(state.settingsDir + "/Brevolan.INI", "[PREFERENCES]\r\nGOOGLEEARTH=" + program.toUtf8() + "\r\n");
    }

    // What the started program recorded, once it has run.
    QString started()
    {
        // The program runs as a process of its own and may finish after OpenFacilityMap has
        // returned, hence the polling every 20 ms. The limit of 20 seconds keeps a program that
        // never ran from hanging the test.
        const QString path = env.filePath("started");
        QDeadlineTimer deadline(20000);
        while (!QFileInfo::exists(path) && !deadline.hasExpired()) {
            QThread::msleep(20);
        }
        return QString::fromUtf8(readAll(path)).trimmed();
    }

    // Returns latitude first, then longitude, both as text, read from the table by a query of its
    // own. A missing plant fails the test with its ID in the message.
    std::pair<QString, QString> storedPosition(const QString& id)
    {
        QSqlQuery query(runbase->database());
        query.prepare("SELECT lat, long FROM plant.plant WHERE ID = ?");
        query.addBindValue(id);
        EXPECT_TRUE(query.exec() && query.next()) << id.toStdString();
        return {query.value(0).toString(), query.value(1).toString()};
    }

    // Destroyed after runbase, whose databases lie in this environment's folder.
    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
    WorkingState state;
    FacilityMapHooks hooks;
    std::optional<PlantLocation> answer;
    QStringList presets;
    QStringList desktopOpened;
};

} // namespace

TEST(FacilityMap, TemplateLinesCarryThePlant)
{
    // Only the names plant.kml and Facility are replaced; Other stays. Coordinates in KML put
    // longitude first, so latitude 40.5 and longitude -74.25 turn 1,2,0 into -74.25,40.5,0, with
    // the last value kept. Text before a tag on the same line, such as LookAt, is kept too.
    const QStringList lines = plantKmlLines(
        {"<name>plant.kml</name>", "<LookAt><longitude>1</longitude>", "<latitude>2.5</latitude>",
         "<coordinates>1,2,0</coordinates>", "<name>Other</name>", "<name>Facility</name>"},
        "MILL", "Mill & Sons", "40.5", "-74.25");
    EXPECT_EQ(lines, (QStringList{"<name>MILL.kml</name>", "<LookAt><longitude>-74.25</longitude>",
                                  "<latitude>40.5</latitude>", "<coordinates>-74.25,40.5,0</coordinates>",
                                  "<name>Other</name>", "<name>Mill &amp; Sons</name>"}));
    // A plant id is text in an XML element: its markup characters are escaped. A plant without
    // a name keeps the template's placemark name.
    EXPECT_EQ(plantKmlLines({"<name>plant.kml</name>", "<name>Facility</name>"}, "A&B<1>", "", "40.5", "-74.25"),
              (QStringList{"<name>A&amp;B&lt;1&gt;.kml</name>", "<name>Facility</name>"}));
}

TEST_F(FacilityMapTest, StoredPositionMakesTheFileWithoutAsking)
{
    addPlant(*runbase, "MILL", 40.5, -74.25);
    state.currentPlantId = "MILL";
    EXPECT_EQ(OpenFacilityMap(*runbase, state, hooks), kFacilityMapShown);
    EXPECT_TRUE(presets.isEmpty());
    const QString kml = state.projectDir + "/MILL.kml";
    EXPECT_EQ(QString::fromUtf8(readAll(kml)),
              "<kml>\r\n<name>MILL.kml</name>\r\n<Placemark><name>Site</name>\r\n"
              "  <longitude>-74.25</longitude>\r\n  <latitude>40.5</latitude>\r\n"
              "<Point><coordinates>-74.25,40.5,0</coordinates></Point>\r\n</kml>\r\n");
    // The program receives the KML path as its first argument and runs in the project folder.
    EXPECT_EQ(started(), kml + "|" + state.projectDir);

    // An existing file is opened as it stands, even after the position changed.
    runBound(*runbase, "UPDATE plant.plant SET lat = 10", {});
    // The record of the first start must go, or started() would find it at once and return it
    // without waiting for the second start.
    QFile::remove(env.filePath("started"));
    EXPECT_EQ(OpenFacilityMap(*runbase, state, hooks), kFacilityMapShown);
    // The table now holds latitude 10, so 40.5 in the file shows that it was not made again.
    EXPECT_TRUE(readAll(kml).contains("<latitude>40.5</latitude>"));
    EXPECT_EQ(started(), kml + "|" + state.projectDir);
}

TEST_F(FacilityMapTest, MissingPositionOrPlantAsksForTheLocation)
{
    // HALF has a latitude but no longitude, and half a position counts as none. Its ID is offered
    // to the dialog as a preset, while an ID the plant base does not know gives an empty preset.
    addPlant(*runbase, "HALF", 40.5);
    struct Case { const char* plant; const char* preset; };
    const Case kCases[] = {{"HALF", "HALF"}, {"NOSUCH", ""}, {"", ""}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.plant);
        // Cleared for each case, so the comparison below also shows that the location is asked for
        // exactly once per call.
        presets.clear();
        state.currentPlantId = c.plant;
        answer = std::nullopt;
        // Cancelled: nothing is written, the stored position stays.
        EXPECT_EQ(OpenFacilityMap(*runbase, state, hooks), kFacilityMapNotMade);
        EXPECT_EQ(presets, QStringList{c.preset});
        EXPECT_EQ(storedPosition("HALF").first, "40.5");
        EXPECT_FALSE(QFileInfo::exists(state.projectDir + "/HALF.kml"));
    }
    // Confirmed: the dialog stored the plant; its position reaches the file of its id.
    addPlant(*runbase, "NEW", 1.5, 2.5);
    // The replaced dialog stores nothing, so the plant is added to the base beforehand, as the
    // real dialog would have done.
    answer = PlantLocation{"NEW", "New plant", "1.5", "2.5"};
    useProgram({});
    // Queued before the call because the question comes up inside it: with no program set, the map
    // is offered to the desktop.
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    EXPECT_EQ(OpenFacilityMap(*runbase, state, hooks), kFacilityMapShown);
    // The current plant was the empty ID of the last case; a confirmed location makes its plant
    // the current one.
    EXPECT_EQ(state.currentPlantId, "NEW");
    EXPECT_EQ(desktopOpened, QStringList{state.projectDir + "/NEW.kml"});
    EXPECT_TRUE(readAll(state.projectDir + "/NEW.kml").contains("<coordinates>2.5,1.5,0</coordinates>"));
}

// Without Google Earth the map is no failure: the user learns where it was written and may
// open it with the desktop's program for KML files.
TEST_F(FacilityMapTest, WithoutGoogleEarthTheFileIsOfferedToTheDesktop)
{
    addPlant(*runbase, "MILL", 40.5, -74.25);
    state.currentPlantId = "MILL";
    useProgram({});
    const QString kml = state.projectDir + "/MILL.kml";
    const QString question = "The map was written to " + kml + ".\n\nGoogle Earth was not found (google-earth-pro on "
                             "the PATH, or the program GOOGLEEARTH names in the PREFERENCES of Brevolan.INI). Do you "
                             "want to open the map with the desktop's default program for KML files?";
    // desktopOpens is what the hook reports back, opened is how often it must be called. In the
    // last case it is called once and reports failure, which brings up the second text.
    struct Case
    {
        const char* name;
        Prompter::Answer answer;
        bool desktopOpens;
        QStringList texts;
        int opened;
    };
    const Case kCases[] = {
        {"declined", Prompter::Answer::No, true, {question}, 0},
        {"opened", Prompter::Answer::Yes, true, {question}, 1},
        {"no program for KML", Prompter::Answer::Yes, false,
         {question, "The desktop has no default program for KML files. Open " + kml
                        + " in a map viewer that reads KML (Google Earth, Marble or QGIS)."},
         1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        env.prompter().clear();
        desktopOpened.clear();
        // Holding c by reference works because the hook is called only while kCases is alive.
        hooks.openWithDesktop = [this, &c](const QString& path) {
            desktopOpened << path;
            return c.desktopOpens;
        };
        env.prompter().queueAnswer(c.answer);
        // The result is the same whether the user declines or the desktop has no program. From the
        // second case on the file already exists, so the question also appears for a map made
        // earlier.
        EXPECT_EQ(OpenFacilityMap(*runbase, state, hooks), kFacilityMapShown);
        EXPECT_EQ(env.prompter().texts(), c.texts);
        EXPECT_EQ(desktopOpened.size(), c.opened);
        EXPECT_TRUE(QFileInfo::exists(kml));
    }
}

TEST_F(FacilityMapTest, FailuresGiveTheirCodes)
{
    addPlant(*runbase, "MILL", 40.5, -74.25);
    state.currentPlantId = "MILL";
    // The steps of this test build on each other: folders and files removed in one are still gone
    // in the next unless put back. Here a program is named but does not exist, which is a failed
    // start and not the offer to the desktop.
    useProgram(env.filePath("no-such-program"));
    EXPECT_EQ(OpenFacilityMap(*runbase, state, hooks), kMapStartFailed);

    // Removed so that the check below shows that a missing settings folder ends the call without a
    // map being written.
    QFile::remove(state.projectDir + "/MILL.kml");
    QDir(state.settingsDir).removeRecursively();
    env.prompter().clear();
    EXPECT_EQ(OpenFacilityMap(*runbase, state, hooks), kSettingsFolderMissing);
    EXPECT_EQ(env.prompter().texts(), QStringList{"Missing System component. Please contact Wendlock."});
    EXPECT_FALSE(QFileInfo::exists(state.projectDir + "/MILL.kml"));

    // The settings folder is put back, now empty, so that the call gets as far as the template.
    // MILL.kml must still be absent, as an existing map would be opened without reading the
    // template.
    QDir().mkpath(state.settingsDir);
    QFile::remove(state.programDir + "/plant.kml");
    env.prompter().clear();
    EXPECT_EQ(OpenFacilityMap(*runbase, state, hooks), kFacilityMapNotMade);
    EXPECT_TRUE(env.prompter().lastText().startsWith("Cannot read " + state.programDir + "/plant.kml"));

    // The trigger makes each update of a plant row fail. The template is still missing, yet the
    // code is kPlantNotUpdated, so the plant is updated before the template is read.
    runBound(*runbase, "CREATE TRIGGER plant.refuse BEFORE UPDATE ON plant BEGIN SELECT RAISE(ABORT, 'locked'); END",
              {});
    env.prompter().clear();
    EXPECT_EQ(OpenFacilityMap(*runbase, state, hooks), kPlantNotUpdated);
    EXPECT_TRUE(env.prompter().lastText().startsWith("Unable to update Plant Database - error "));

    // Joined to the project folder, this ID would name a file in the folder above it. The call
    // must end with a single message and no map.
    state.currentPlantId = "../MILL";
    env.prompter().clear();
    EXPECT_EQ(OpenFacilityMap(*runbase, state, hooks), kFacilityMapNotMade);
    EXPECT_EQ(env.prompter().texts().size(), 1);
}

TEST_F(FacilityMapTest, LocationDialogChecksAndStores)
{
    addPlant(*runbase, "MILL");
    FacilityLocationDialog form(*runbase, nullptr);
    // Each case has one wrong field, and the message names that field. The plant appears in the
    // message only when an ID was entered. 91 lies just past the limit of 90, and an empty
    // longitude is refused like one that is no number.
    struct Case { const char* id; const char* lat; const char* lon; const char* message; };
    const Case kCases[] = {
        {"", "1", "2", "Facility Location, Plant ID: You must enter a Plant ID"},
        {"A/B", "1", "2",
         "Facility Location, Plant ID (plant A/B): The Plant ID A/B cannot name a file: it may not hold / \\ : * ? \" "
         "< > |"},
        {"MILL", "91", "2", "Facility Location, Latitude (plant MILL): '91' is not a latitude in decimal degrees: "
                            "-90 to 90"},
        {"MILL", "40", "east", "Facility Location, Longitude (plant MILL): 'east' is not a valid floating point "
                               "value"},
        {"MILL", "40", "", "Facility Location, Longitude (plant MILL): '' is not a valid floating point value"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.message);
        form.edid->setText(c.id);
        form.edlat->setText(c.lat);
        form.edlong->setText(c.lon);
        form.OKbutton->click();
        EXPECT_EQ(env.prompter().lastText(), c.message);
        // A dialog that has not been closed also has the result Rejected, so a refused OK leaves
        // it as it started, and plantId stays empty.
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_TRUE(form.plantId.isEmpty());
    }
    // Each field takes its plant column's rule from the table of field rules.
    for (const auto& [edit, key] : std::initializer_list<std::pair<QLineEdit*, const char*>>{
             {form.edid, "plant.plant.ID"}, {form.edname, "plant.plant.NAME"},
             {form.edlat, "plant.plant.LAT"}, {form.edlong, "plant.plant.LONG"}}) {
        SCOPED_TRACE(key);
        // Ends the test here if the field has no rule, as the lines below read the optional's
        // value.
        ASSERT_TRUE(fieldRuleOf(edit).has_value());
        EXPECT_EQ(fieldRuleOf(edit)->kind, fieldRule(key).kind);
        EXPECT_EQ(fieldRuleOf(edit)->maximum, fieldRule(key).maximum);
        EXPECT_EQ(fieldRuleOf(edit)->size, fieldRule(key).size);
    }
    // The loop shows only that fields and table agree; these two checks pin the values themselves.
    EXPECT_EQ(fieldRule("plant.plant.LONG").minimum, -180);
    EXPECT_EQ(fieldRuleOf(form.edname)->size, 40);
    // Refused where typed too; a field left empty waits for OK.
    for (const auto& [edit, text, message] : std::initializer_list<std::tuple<QLineEdit*, const char*, QString>>{
             {form.edlat, "-90.5", "Facility Location, Latitude (plant MILL): '-90.5' is not a latitude in decimal "
                                   "degrees: -90 to 90"},
             {form.edid, "A:B", "Facility Location, Plant ID (plant A:B): The Plant ID A:B cannot name a file: it may "
                                "not hold / \\ : * ? \" < > |"},
             {form.edlong, "", ""}}) {
        // The order of the entries matters: the latitude message names plant MILL because the ID
        // field still holds it from the last case above, and only the next entry changes it to
        // A:B.
        env.prompter().clear();
        typeInto(edit, text);
        EXPECT_EQ(env.prompter().texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    }
    // The same dialog that refused the earlier entries must accept once its fields are right; MILL
    // had no position before, so the values read back come from this OK.
    form.edid->setText("MILL");
    form.edname->setText("Old Mill");
    form.edlat->setText("40.25");
    form.edlong->setText("-74.5");
    form.OKbutton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.location().id, "MILL");
    EXPECT_EQ(storedPosition("MILL"), std::make_pair(QString("40.25"), QString("-74.5")));
    EXPECT_EQ(countRows(*runbase, "plant.plant", "ID = 'MILL' AND name = 'Old Mill'"), 1) << "the name typed is stored";
    // A fresh dialog whose name field is never filled: the position changes to 40 and -74, but the
    // stored name must not be overwritten with an empty one.
    FacilityLocationDialog again(*runbase, nullptr);
    again.edid->setText("MILL");
    again.edlat->setText("40");
    again.edlong->setText("-74");
    again.OKbutton->click();
    EXPECT_EQ(countRows(*runbase, "plant.plant", "ID = 'MILL' AND name = 'Old Mill'"), 1) << "no name typed keeps it";

    // NEW is not in the plant base yet, so here OK has to add a row where the dialogs above
    // changed one.
    FacilityLocationDialog added(*runbase, nullptr);
    added.edid->setText("NEW");
    added.edname->setText("New plant");
    added.edlat->setText("-33.9");
    added.edlong->setText("18.4");
    added.OKbutton->click();
    EXPECT_EQ(storedPosition("NEW"), std::make_pair(QString("-33.9"), QString("18.4")));
    EXPECT_EQ(countRows(*runbase, "plant.plant", "ID = 'NEW' AND name = 'New plant'"), 1);
}
