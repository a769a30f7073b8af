// What Check Data Status passes, the public AERMOD's setup passes: EPA's aertest deck, imported
// as a 24142 run, takes one small stored change at a time; the check either refuses it, naming
// where it is put right, or passes it, and then AERMOD reads the input Create Input File would
// write (RUNORNOT NOT) without a fatal message, and every stored value of the change reaches
// the file or is named among the values the file leaves out.

#include "../aermodinput/runinputfixture.h"
#include "../aermodinput/sourcetypesrun.h"
#include "aermodcase.h"
#include "aermodinput/furtherperiods.h"
#include "aermodimport/aermodinputreader.h"
#include "buildings/buildingfile.h"
#include "publicprograms.h"
#include "projectdb/tablecursor.h"
#include "runs/runstatus.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>

#include <functional>

namespace {

// The id is stored padded with spaces to five characters, and the SQL here compares it as text, so
// "2" would find nothing. The check's messages drop the padding and say "run 2".
const QString kRunId = "    2";
// One list serves both the skip at the top of the test and the copying in AertestRun, so a file
// added here is asked for and copied alike.
const QStringList kEpaFiles = {"inputs/aertest.inp", "meteorology/aermet2.sfc", "meteorology/aermet2.pfl"};

// aertest.inp imported into run 2 of a run base, as File > Create New Run reads it.
class AertestRun
{
public:
    // The order counts. Run 2 gets its row before the import is handed its id, and RUNFILE and
    // MODEL are stored after the import, so they hold these values whatever the import stored. The
    // RunFixture brings one run of its own, which makes run 2 the second row, as check() expects.
    AertestRun()
    {
        addRun(*run.runbase, kRunId, "");
        const QDir data(publicDataFolder("aermod-tests", kEpaFiles));
        const QString cases = run.env.filePath("epa");
        for (const QString& file : kEpaFiles) {
            // QFile::copy makes no folders, so the target's folder has to be there first. The
            // subfolders are kept, which leaves inputs and meteorology side by side as in EPA's
            // folder.
            QDir().mkpath(QFileInfo(QDir(cases).filePath(file)).path());
            // A constructor cannot use GoogleTest's ASSERT macros, which return from the function.
            // A failed copy is therefore recorded and the import still tried.
            EXPECT_TRUE(QFile::copy(data.filePath(file), QDir(cases).filePath(file))) << file.toStdString();
        }
        QDir().mkpath(QDir(cases).filePath("Outputs"));
        // On failure the message shows what the prompter was told, where the import's own reasons
        // would be. The model version is the one stored as MODEL below.
        EXPECT_TRUE(ImportRunInput(*run.runbase, run.projectDir(), QDir(cases).filePath("inputs/aertest.inp"), kRunId,
                                   "A24142"))
            << run.env.prompter().texts().join('|').toStdString();
        // Drops what the import said, so that texts found in the prompter later come from the
        // change under test.
        run.env.prompter().clear();
        run.setCotab({{"RUNFILE", "runs\\two.inp"}, {"MODEL", "A24142"}}, kRunId);
        // The context is what createInputCheck and RunInputLines read, beside the stored row. Its
        // run id and run file must agree with RUNID and RUNFILE above, or the check and the
        // written input would speak of different runs.
        run.context.currentRunId = kRunId;
        run.context.runFile = "runs\\two.inp";
        // Marks the particulate question as answered, in step with the decision check() passes
        // along. The answer itself reaches the context through the inputCheck callback.
        run.context.particulateDecided = true;
    }

    // The values are bound in the order of the question marks. ASSERT returns from this function
    // alone, so a failed statement is recorded with its text while the calling row goes on.
    void sql(const QString& text, const QVariantList& values = {})
    {
        QSqlQuery query(run.runbase->database());
        ASSERT_TRUE(query.prepare(text)) << text.toStdString();
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        ASSERT_TRUE(query.exec()) << text.toStdString() << ": " << query.lastError().text().toStdString();
    }
    // Rows and helpers call this several times on one deck, for instance kOzone first and the
    // method after it. Where two calls name the same column the later one counts, and an empty
    // QVariant clears a column.
    void setRun(const Columns& columns) { run.setCotab(columns, kRunId); }
    // A placeholder can stand for a value but not for a column, so the column name is joined into
    // the statement and must be a plain name. An empty QVariant stores NULL, which is how a row
    // takes STACK1 out of its PSD group.
    void setStack(const QString& column, const QVariant& value)
    {
        sql("UPDATE source SET " + column + " = ? WHERE RUNID = ? AND SRCID = 'STACK1'", {value, kRunId});
    }
    // The three key columns are put in here, so the given columns must not repeat them. Tables
    // such as srcverts refer to a source by its RUNSRCID, so the source has to be added before
    // their rows are.
    void addSource(const QString& id, const QString& type, const Columns& columns)
    {
        Columns all = {{"RUNID", kRunId}, {"SRCID", id}, {"SRCTP", type}};
        all.insert(all.end(), columns.begin(), columns.end());
        run.insert("source", all);
    }

    // Check Data Status of run 2 as the main window evaluates it.
    RunStatus check()
    {
        // Opening the view again makes the run table show what the row under test has just stored.
        // Rows count from 0, so row 1 is run 2, behind the fixture's own run.
        run.runbase->openView(run.runbase->Cotab());
        run.runbase->runCursor().moveTo(1);
        RunStatusContext context{run.runbase->database(), run.projectDir(), kRunId, "runs\\two.inp"};
        // The answer on particulates is left in run.context, where judged() finds it again. The
        // input AERMOD reads is thus built with the same treatment the check was given, provided
        // check() runs before judged().
        context.inputCheck = [this](bool treatAsParticulate) {
            run.context.treatAsParticulate = treatAsParticulate;
            return createInputCheck(run.context, publicProgramDir());
        };
        // Not treated as particulate, and already decided, so the evaluation has an answer and
        // need not ask.
        ParticulateDecision particulate{false, true};
        // No result becomes a default RunStatus, and the test checks the number of status rows
        // before it looks one up by index.
        return evaluateRunStatus(run.runbase->currentRun(), context, particulate).value_or(RunStatus{});
    }

    // The input Create Input File writes, as the public AERMOD's setup reads it.
    AermodOutcome judged(QString& text)
    {
        // Without lines there is nothing for AERMOD to read. The answer is a failed outcome that
        // says "no input", so the row fails instead of passing unjudged, and the caller's text
        // stays as it was.
        const std::optional<QStringList> lines = RunInputLines(run.context);
        if (!lines) {
            return {false, {}, "no input", {}};
        }
        // The last line gets its line end too. The CR LF before a line is also what the test uses
        // to recognise the start of a line it looks for.
        text = lines->join("\r\n") + "\r\n";
        // The file must be written before AERMOD starts. Both file names are relative to the
        // project folder handed along, as are the paths in the input itself, such as
        // met/hourly.dat.
        run.writeFile("runs/two.inp", text.toLatin1());
        return runAermod(publicProgramPath("aermod"), run.projectDir(), "runs/two.inp", "runs/two.out");
    }

    // Public because the helpers and the rows write files and table rows straight into it.
    RunFixture run;
};

// A BPIP input made for STACK1 and a 60 m building beside it, with BPIPPRM's output.
void addBpipFiles(AertestRun& deck)
{
    // One building of one tier, 60 high, with corners at -20 and 20 both ways: a square of 40 by
    // 40 round the origin. The one definition feeds both files, so they cannot disagree on the
    // building.
    deck.setRun({{"BUILDINGFL", "bld\\2bld.bld"}});
    const QStringList definition = buildingDefinitionLines(
        "bld\\2bld.bld",
        {{"     1", "BLD1", 0, {{"     1", 60, {{"     1", -20, -20}, {"     2", 20, -20}, {"     3", 20, 20}, {"     4", -20, 20}}}}}});
    writeBuildingFile(deck.run.path("bld/2bld.bls"), definition);
    // STACK1 is written here by name, whatever the source table holds. A row that adds STACK2
    // therefore has a stack that the BPIP input does not know.
    writeBuildingFile(deck.run.path("bld/2bld.bld"), bpipInputLines(definition, {{"STACK1", 0, 65, 0, 0}}));
    // No BPIPPRM runs in this helper; the one BUILDHGT line is written by hand and gives STACK1
    // the building's height of 60.
    deck.run.writeFile("bld/2bld.out", "     SO BUILDHGT STACK1       60.00\r\n");
}

// A MULTI run whose base run ran: the next input is an update of its base file.
void makeUpdate(AertestRun& deck, const QByteArray& baseFile)
{
    // MULTI, a base file name and the date of a successful run together make the next input an
    // update. Without that date the run would still be the base run.
    deck.setRun({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\two.nc1"}, {"LastSuccessfulRun", "2024-05-01 10:00:00"}});
    // Null and empty are two cases in Qt: QByteArray() is null and writes no file, so the check
    // finds it missing, while "" is empty but not null and writes a file of 0 bytes.
    if (!baseFile.isNull()) {
        deck.run.writeFile("runs/two.nc1", baseFile);
    }
}

// The common start of the NO2 rows: 40 PPB of ozone and the run's ratio of 0.5. No conversion
// method is in it, so a row adds OLM, PVMRM, ARM2 or another after storing it.
const Columns kOzone = {{"POLLUTID", "NO2"}, {"O3VALUE", 40}, {"O3UNITS", "PPB"}, {"NO2RATIO", 0.5}};

// A PSDCREDIT run of the 1-hour average, STACK1 consuming increment and a second stack of the
// non-retired baseline; aertest's plot and post files of the group ALL kept or cleared.
void psdCreditRun(AertestRun& deck, bool keepsPlotFiles)
{
    // PSDCREDIT needs PVMRM and ALPHA, so both are stored with it, and kOzone gives PVMRM its
    // ozone and ratio. Rows that want a broken PSD run call this first and then spoil one value.
    deck.setRun(kOzone);
    deck.setRun({{"MODELOPVMRM", 1}, {"MODELOPSDCREDIT", 1}, {"MODELOALPHA", 1}, {"AVERTIME2", QVariant()},
                 {"AVERTIME3", QVariant()}});
    // The deck has five averaging periods. AVERTIME2 and AVERTIME3 clear two of them, and this
    // call removes those stored beyond the third, so the 1-hour average is left alone. It returns
    // an empty text when it succeeds.
    EXPECT_EQ(clearFurtherPeriods(deck.run.runbase->database(), kRunId), "");
    // AERMOD stops at a PLOTFILE of the group ALL in a PSDCREDIT run. Cleared, the files let the
    // run pass; kept, they are what the check has to refuse.
    if (!keepsPlotFiles) {
        deck.setRun({{"PLTFL1NAM", QVariant()}, {"PSTFL1NAM", QVariant()}});
    }
    // Both stacks get a PSD group, because a source in none is refused. INCRCONS and NONRBASE are
    // two of the three groups AERMOD knows.
    deck.setStack("PSDGRP", "INCRCONS");
    deck.addSource("STACK2", "POINT", {{"XS", 500}, {"YS", 0}, {"ZS", 0}, {"HT", 40}, {"MEMISS", 10}, {"STTEMP", 150},
                                       {"STVEL", 10}, {"STDIA", 2}, {"PSDGRP", "NONRBASE"}});
}

// The run's plant with a value of the chemical for each key (17: ANNUAL of sector 1, 37: of
// sector 2), the run's background or ozone values.
void plantValues(AertestRun& deck, const QString& chemical, std::initializer_list<int> keys)
{
    // The run names the plant and the values hang on the plant, so both sides have to say PL1. A
    // sector whose key is not given simply has no value, which is how a row makes a gap.
    deck.setRun({{"PLANT", "PL1"}});
    deck.run.insert("plant.plant", {{"ID", "PL1"}});
    for (const int key : keys) {
        addBackground(deck.run, "PL1", chemical, key, 20);
    }
}

// An annual SO2 background in the units given, over the sectors given (none: one).
void background(AertestRun& deck, const char* units, const char* sectors = nullptr)
{
    // Without sectors, one value under key 17 serves the whole circle and no sector columns are
    // stored. With them, the units and the flag stay the same and the values double.
    deck.setRun({{"BKGFLAG", "ANNUAL"}, {"BKGUNITS", units}});
    if (sectors == nullptr) {
        plantValues(deck, "SO2", {17});
        return;
    }
    // The count is fixed at 2, so the text must hold two starting directions. "0 180" passes, "0
    // 20" makes a sector of 20 degrees, below the 30 AERMOD asks for, and "180 0" does not rise.
    deck.setRun({{"BGSECTORS", 2}, {"BGSECTVALS", sectors}});
    plantValues(deck, "SO2", {17, 37});
}

// OLM with annual ozone values of the plant over two sectors.
void ozoneSectors(AertestRun& deck, const char* sectors, std::initializer_list<int> keys)
{
    // No O3VALUE is stored, so a sector without plant values has nothing to fall back on. With
    // keys 17 and 37 both sectors are served; with 17 alone the check must refuse sector 2.
    deck.setRun({{"POLLUTID", "NO2"}, {"O3UNITS", "PPB"}, {"NO2RATIO", 0.5}, {"MODELOOLM", 1}, {"O3SECTORS", 2},
                 {"O3SECTVALS", sectors}, {"O3FLAG", "ANNUAL"}});
    plantValues(deck, "O3", keys);
}

// A dry deposition run with unit factors of its own for concentration and deposition.
void depositionUnits(AertestRun& deck)
{
    // Concentration and deposition have factors of their own, 1000000 and 3600, so the file holds
    // a CONCUNIT and a DEPOUNIT line. The row with a single factor gets one EMISUNIT line instead.
    // DEPV supplies the deposition velocity, so no source needs particle or gas data.
    deck.setRun({{"MODELOCONC", 1}, {"MODELODDEP", 1}, {"DEPV", 0.01}, {"EMIFAC", 1000000}, {"EMIFACD", 3600},
                 {"EMILBL", "GRAMS/SEC"}, {"CONLBL", "MICROGRAMS/M**3"}, {"DEPLBL", "GRAMS/M**2"}});
}

// The met period of days 2 and 3 of aertest's four (March 1988), from and to as given.
void metPeriod(AertestRun& deck, int startDay, int endDay)
{
    // WHOLEMET has to be off for the dates to count. The period runs from hour 1 of the first day
    // to hour 24 of the last: days 2 and 3 are written as 88 03 02 01 88 03 03 24, padded though
    // stored as "3" and "2". Days 3 and 2 run backwards and are refused.
    deck.setRun({{"WHOLEMET", 0}, {"STRTYR", "88"}, {"STMON", "3"}, {"STDAY", QString::number(startDay)},
                 {"STHOUR", "1"}, {"ENDYR", "88"}, {"ENDMON", "3"}, {"ENDDAY", QString::number(endDay)},
                 {"ENDHOUR", "24"}});
}

// A buoyant line of the run, in the BLP group given (none: no group).
void buoyantLine(AertestRun& deck, const QVariant& group)
{
    // An empty QVariant for the group stores NULL, and the line then stands in no named group.
    // With "BL1" the file must also hold a BLPGROUP line of that name.
    deck.addSource("BLP1", "BUOYLINE", {{"XS", 100}, {"YS", 100}, {"ZS", 0}, {"HT", 4.5}, {"MEMISS", 1}, {"AEMISS", 0},
                                        {"XLEN", 200}, {"YLEN", 100}, {"BLAVGLWID", 2}, {"BLAVGFPRM", 1234.5},
                                        {"BLAVGBHGT", 20}, {"BLAVGBLEN", 100}, {"BLAVGBWID", 15}, {"BLAVGBSEP", 4.5},
                                        {"BLPGRP", group}});
}

// STACK1's emission factors of the variation given: its single factors, or its days of
// packed hourly factors (rows of 24 a day).
void emissionFactors(AertestRun& deck, const char* qualifier, int singles, int days = 0, int rows = 0)
{
    // Single factors and packed days are two ways to store a variation; a caller gives one and
    // leaves the other at 0. The qualifier and the counts must fit: 12 for MONTH, 4 * 24 = 96 for
    // SEASHR.
    deck.setStack("QFLAG", qualifier);
    Columns factors = {{"RUNSRCID", deck.run.sourceValue("STACK1", "RUNSRCID")}};
    for (int n = 1; n <= singles; ++n) {
        factors.push_back({"QFACT" + QString::number(n), 0.5});
    }
    // One column holds a whole day type, three characters to a factor. MHRDOW7 fills 7 columns
    // with 12 * 24 = 288 factors, or 864 characters each; SHRDOW fills 3 columns with 4 * 24 = 96.
    for (int day = 1; day <= days; ++day) {
        factors.push_back({"QT" + QString::number(day), QString(" 50").repeated(rows * 24)});
    }
    deck.run.insert("srchour", factors);
}

// STACK1's rates from an hourly emission file of its first hour, the records of the ids given.
void hourlyEmissions(AertestRun& deck, const QStringList& recordIds)
{
    // HOUREMISSRC says which source takes its rates from the file, and the records say whose rates
    // the file holds. The two can be set apart: with a record of STACK9 alone, the check has to
    // miss STACK1.
    deck.setRun({{"INCHRLY", 1}, {"HOUREMISSRC", "STACK1"}, {"HOUREMISFL", "met\\hourly.dat"}});
    QByteArray records;
    for (const QString& id : recordIds) {
        // The record belongs to 1 March 1988, hour 1, where aertest's met data start. One hour is
        // enough, as the input is judged with RUNORNOT NOT and no hour is modelled.
        records += "SO HOUREMIS 88 03 01 01 " + id.toLatin1() + "  500.0  425.0  15.0\r\n";
    }
    deck.run.writeFile("met/hourly.dat", records);
}

// A line imported with the deck and kept as it was written.
void keptLine(AertestRun& deck, const char* pathway, const char* keyword, const char* params)
{
    // Pathway, keyword and parameters are kept in columns of their own. "OU", "MAXDCONT" and "ALL
    // 1 3" must come back as the line "   MAXDCONT ALL 1 3 ", with the writer's indent.
    deck.run.insert("keyline", {{"RUNID", kRunId}, {"PATHWAY", pathway}, {"KEYWORD", keyword}, {"PARAMS", params}});
}

// SO2 of the 1-hour average alone, as AERMOD's daily maximum files need.
void hourAlone(AertestRun& deck)
{
    // AVERTIME1 stays as imported, the 1-hour average. Clearing columns 2 and 3 is not enough,
    // because the deck's further periods are stored apart from them.
    deck.setRun({{"AVERTIME2", QVariant()}, {"AVERTIME3", QVariant()}});
    EXPECT_EQ(clearFurtherPeriods(deck.run.runbase->database(), kRunId), "");
}

// One particle size with a mass fraction of 1, so the fractions add up to the whole. It gives
// STACK1 the deposition data without which the depletion options are refused, and the two
// scavenging coefficients that go with wet removal.
void particles(AertestRun& deck)
{
    deck.run.insert("srcdeps", {{"RUNSRCID", deck.run.sourceValue("STACK1", "RUNSRCID")}, {"PDIAM", 1}, {"PMASSF", 1},
                                {"PDENS", 1}, {"PSCAVL", 0.0002}, {"PSCAVI", 0.00005}});
}

// A square of 20 by 20 whose two rates agree: 0.001 on each of 400 square metres is the 0.4 in
// MEMISS. SZINIT and both sides are given because the check refuses an area without them.
void areaSource(AertestRun& deck)
{
    deck.addSource("AREA1", "AREA", {{"XS", 100}, {"YS", 100}, {"ZS", 0}, {"HT", 2}, {"AEMISS", 0.001}, {"XLEN", 20},
                                     {"YLEN", 20}, {"SZINIT", 1}, {"ROTATION", 0}, {"MEMISS", 0.4}});
}

// OLM with an equilibrium ratio and STACK1's own NO2 ratio.
void olmRatios(AertestRun& deck)
{
    // STACK1's ratio of 0.4 differs from the run's 0.5 in kOzone, and the equilibrium ratio is
    // 0.9. Two rows use this deck, one for the NO2EQUIL line and one for STACK1's own NO2RATIO
    // line.
    deck.setRun(kOzone);
    deck.setRun({{"MODELOOLM", 1}, {"NO2EQUIL", 0.9}});
    deck.setStack("NO2RATIO", 0.4);
}

// One change and what must come of it. refusedAt decides the path: when set, the check must refuse
// and the last two fields are not looked at; when null, the check must pass, AERMOD must accept
// the input, and named and written are tested if given. A change with two effects worth testing
// takes two rows.
struct Row
{
    const char* change;
    // Runs on a freshly imported deck, so a change sees none of the rows before it and may spoil
    // the deck freely.
    std::function<void(AertestRun&)> store;
    const char* refusedAt; // a refusal of the check holds it; null: the check passes
    const char* named;     // passing, the check names this left-out value; null: none
    const char* written;   // passing, the file holds this line start; null: none
};

// The expected texts are found as parts of longer ones and in exact case, so a refusal may be cut
// short where the rest does not matter. Changing the wording of a message in the check means
// changing it here too.
const Row kRows[] = {
    // The cases.
    {"an OLM group in a run without OLM", [](AertestRun& d) { d.setStack("OLMGRP", "OG1"); }, nullptr,
     "Sources, Groups for Output Generation, OLM (run 2): STACK1: left out", nullptr},
    {"LOWWIND1 on a 24142 run", [](AertestRun& d) { d.setRun({{"MODELOLOWWIND1", 1}, {"MODELOBETA", 1}}); },
     "Control Specs, Run Options, LOWWIND1 (run 2): the AERMOD of model version 24142 takes no MODELOPT option "
     "LOWWIND1", nullptr, nullptr},
    {"OLM changed to ARM2 with the ozone and NO2 ratios stored",
     [](AertestRun& d) {
         // The 40 PPB of ozone and STACK1's ratio of 0.4 stay in the run base after the change to
         // ARM2, whose input has no use for them. The check must pass the run and still say so;
         // this row looks for the ozone.
         d.setRun(kOzone);
         d.setRun({{"MODELOARM2", 1}});
         d.setStack("NO2RATIO", 0.4);
     },
     nullptr, "Control Specs, Chemistry Options, Ozone (run 2): the ozone stored is left out", nullptr},
    {"the NO2 ratios of that run", [](AertestRun& d) {
         // Stores the same change as the row before and looks for its other left-out value,
         // STACK1's own NO2 ratio.
         d.setRun(kOzone);
         d.setRun({{"MODELOARM2", 1}});
         d.setStack("NO2RATIO", 0.4);
     },
     nullptr, "Sources, NO2 Ratio (run 2): STACK1: left out", nullptr},
    {"a source ticked Urban in a run without URBAN", [](AertestRun& d) { d.setStack("URBAN", 1); }, nullptr,
     "Sources, Urban (run 2): STACK1: marked Urban, and left out", nullptr},
    {"an empty MAXIFILE threshold", [](AertestRun& d) { d.setRun({{"MAXFL1NAM", "runs\\two.mxf"}}); },
     "Output Specs, Averaging Period 1, Threshold (run 2): no value is stored", nullptr, nullptr},
    {"a MAXIFILE threshold", [](AertestRun& d) { d.setRun({{"MAXFL1NAM", "runs\\two.mxf"}, {"MAXFL1THR", 50}}); },
     nullptr, nullptr, "   MAXIFILE 1  ALL     50.000 "},
    {"an empty TOXXFILE cutoff", [](AertestRun& d) { d.setRun({{"TOXXFL2NAM", "runs\\two.txf"}}); },
     "Output Specs, Averaging Period 2, Cutoff (g/m3) (run 2): no value is stored", nullptr, nullptr},
    {"an empty RANKFILE count", [](AertestRun& d) { d.setRun({{"RANKFL3NAM", "runs\\two.rnf"}}); },
     "Output Specs, Averaging Period 3, Number of Values (run 2): no value is stored", nullptr, nullptr},
    {"BETA with Default", [](AertestRun& d) { d.setRun({{"MODELOBETA", 1}, {"MODELODFAULT", 1}}); },
     "Control Specs, Advanced Options, BETA (run 2): AERMOD's regulatory default option (Default) takes no BETA",
     nullptr, nullptr},
    {"an update whose base file was removed", [](AertestRun& d) { makeUpdate(d, QByteArray()); },
     "Control Specs, Run Control Settings, Base Run Path (run 2): This update of the base run replaces the values of "
     "the sources chosen in its base file runs/two.nc1, which is missing", nullptr, nullptr},
    {"an update whose base file is empty", [](AertestRun& d) { makeUpdate(d, ""); }, "which is empty (0 bytes)",
     nullptr, nullptr},
    {"an update whose base file is no base file", [](AertestRun& d) { makeUpdate(d, "two.inp"); },
     "which is no base file (no netCDF file)", nullptr, nullptr},
    {"an update with a BPIP input and no point source left",
     [](AertestRun& d) {
         // The length of 8 is needed because the literal holds zero bytes and would otherwise end
         // after four. "CDF" and a 1 open a classic netCDF file, so the base file is accepted as
         // one and the refusal comes from the buildings.
         makeUpdate(d, QByteArray("CDF\x01\0\0\0\0", 8));
         addBpipFiles(d);
         // As a VOLUME source STACK1 is no stack any more, and BPIPPRM has none to work on. The
         // two initial sigmas complete the volume source, so it raises no complaint of its own.
         d.setStack("SRCTP", "VOLUME");
         d.setStack("SYINIT", 5);
         d.setStack("SZINIT", 5);
     },
     "Buildings (run 2): Create Input File runs BPIPPRM again on the BPIP input file bld/2bld.bld for the run's "
     "stacks, and the run has none", nullptr, nullptr},
    {"a stack added after Run BPIP, 190 m from a 60 m building",
     [](AertestRun& d) {
         // The BPIP input lists STACK1 alone, so STACK2 is the stack it lacks. STACK2 has all its
         // stack values, which leaves the buildings as the ground for the refusal.
         addBpipFiles(d);
         d.addSource("STACK2", "POINT",
                     {{"XS", 190}, {"YS", 0}, {"ZS", 0}, {"HT", 40}, {"MEMISS", 10}, {"STTEMP", 150}, {"STVEL", 10},
                      {"STDIA", 2}});
     },
     "Buildings (run 2): The BPIP input file bld/2bld.bld holds no stack STACK2 of this run", nullptr, nullptr},
    {"an AREA source's three problems at once",
     [](AertestRun& d) {
         // Three things are wrong with this source: no SZINIT, a side of 0 and no MEMISS. This row
         // and the two after it store the same source and look for one message each, which shows
         // that the check does not stop at the first problem.
         d.addSource("AREA1", "AREA", {{"XS", 100}, {"YS", 100}, {"ZS", 0}, {"HT", 2}, {"AEMISS", 0.001},
                                       {"XLEN", 0}, {"YLEN", 20}});
     },
     "Sources, AREA1, Sigma z (m) (run 2)", nullptr, nullptr},
    {"the zero side of that source", [](AertestRun& d) {
         // The same source again; here the X length of 0 has to be named.
         d.addSource("AREA1", "AREA", {{"XS", 100}, {"YS", 100}, {"ZS", 0}, {"HT", 2}, {"AEMISS", 0.001},
                                       {"XLEN", 0}, {"YLEN", 20}});
     },
     "Sources, AREA1, X length (m) (run 2)", nullptr, nullptr},
    {"the emission rate of that source", [](AertestRun& d) {
         // AEMISS alone does not count as the emission rate in g/s: MEMISS is missing, and the
         // check has to say so.
         d.addSource("AREA1", "AREA", {{"XS", 100}, {"YS", 100}, {"ZS", 0}, {"HT", 2}, {"AEMISS", 0.001},
                                       {"XLEN", 0}, {"YLEN", 20}});
     },
     "Sources, AREA1, Emission Rate (g/s) (run 2)", nullptr, nullptr},
    {"dry deposition without deposition data names every source",
     [](AertestRun& d) {
         // STACK1 has no deposition data either. The row asks for STACK2, so a check that named
         // the first source and stopped would fail it.
         d.setRun({{"MODELODDEP", 1}});
         d.addSource("STACK2", "POINT", {{"XS", 500}, {"YS", 0}, {"ZS", 0}, {"HT", 40}, {"MEMISS", 10}, {"STTEMP", 150},
                                         {"STVEL", 10}, {"STDIA", 2}});
     },
     "Particle or gas deposition data are missing for source: STACK2", nullptr, nullptr},
    {"Default on a FLAT run", [](AertestRun& d) { d.setRun({{"MODELODFAULT", 1}}); }, nullptr,
     "Control Specs, Receptor Treatment, Terrain Treatment (run 2): AERMOD's regulatory default option (Default) "
     "sets FLAT aside (W206)", "   MODELOPT CONC DFAULT FLAT "},
    {"Default with OLM", [](AertestRun& d) { d.setRun(kOzone); d.setRun({{"MODELOOLM", 1}, {"MODELODFAULT", 1}, {"TERRHGTS", "ELEV"}}); },
     nullptr, nullptr, "   MODELOPT CONC ELEV DFAULT OLM "},
    {"Default with PVMRM", [](AertestRun& d) { d.setRun(kOzone); d.setRun({{"MODELOPVMRM", 1}, {"MODELODFAULT", 1}, {"TERRHGTS", "ELEV"}}); },
     nullptr, nullptr, "   OZONEVAL "},

    // The other options and keywords the writer writes.
    {"ARM on a 24142 run", [](AertestRun& d) { d.setRun({{"POLLUTID", "NO2"}, {"MODELOARM", 1}}); },
     "Control Specs, Run Options, ARM (run 2): the AERMOD of model version 24142 takes no MODELOPT option ARM",
     nullptr, nullptr},
    {"GRSM on a 19191 run", [](AertestRun& d) { d.setRun(kOzone); d.setRun({{"MODELOGRSM", 1}, {"MODEL", "A19191"}}); },
     "Control Specs, Run Options, GRSM (run 2): the AERMOD of model version 19191 takes no MODELOPT option GRSM",
     nullptr, nullptr},
    {"GRSM on a 24142 run", [](AertestRun& d) { d.setRun(kOzone); d.setRun({{"MODELOGRSM", 1}, {"NO2EQUIL", 0.9}}); },
     nullptr, "Control Specs, Chemistry Options, OLM/PVMRM, NO2 EQUIL (run 2): the value stored is left out",
     "   NO2STACK "},
    {"TTRM without ALPHA", [](AertestRun& d) { d.setRun(kOzone); d.setRun({{"MODELOTTRM", 1}}); },
     "Control Specs, Run Options, TTRM (run 2): TTRM is an ALPHA option", nullptr, nullptr},
    {"OLM for SO2", [](AertestRun& d) { d.setRun({{"MODELOOLM", 1}, {"O3VALUE", 40}}); },
     "Control Specs, Run Options, OLM (run 2): OLM converts NO2 alone", nullptr, nullptr},
    {"OLM with its OLM group", [](AertestRun& d) { d.setRun(kOzone); d.setRun({{"MODELOOLM", 1}}); d.setStack("OLMGRP", "OG1"); },
     nullptr, nullptr, "   OLMGROUP "},
    {"PSDCREDIT without ALPHA", [](AertestRun& d) { d.setRun(kOzone); d.setRun({{"MODELOPVMRM", 1}, {"MODELOPSDCREDIT", 1}}); },
     "Control Specs, Advanced Options, PSDCREDIT (run 2): PSDCREDIT is an ALPHA option", nullptr, nullptr},
    {"PSDCREDIT without PVMRM", [](AertestRun& d) { d.setRun({{"MODELOPSDCREDIT", 1}, {"MODELOALPHA", 1}}); },
     "Control Specs, Advanced Options, PSDCREDIT (run 2): AERMOD takes PSDCREDIT only with PVMRM", nullptr, nullptr},
    {"PSDCREDIT with aertest's plot file of the group ALL", [](AertestRun& d) { psdCreditRun(d, true); },
     "Output Specs, Plot File (run 2): a PSDCREDIT run's source groups are AERMOD's NAAQS and PSDINC: it stops at "
     "PLOTFILE of the group ALL", nullptr, nullptr},
    {"PSDCREDIT with its PSD groups", [](AertestRun& d) { psdCreditRun(d, false); }, nullptr, nullptr,
     "   PSDGROUP NONRBASE   STACK2"},
    {"PSDCREDIT with a source in no PSD group", [](AertestRun& d) {
         // Must follow psdCreditRun, which puts STACK1 in INCRCONS. The group is emptied
         // afterwards, so one source of an otherwise complete PSD run stands in no group.
         psdCreditRun(d, false);
         d.setStack("PSDGRP", QVariant());
     },
     "Sources, Groups for Output Generation, PSD (run 2): STACK1: in no PSD group", nullptr, nullptr},
    {"PSDCREDIT with a PSD group AERMOD does not know", [](AertestRun& d) {
         // OG1 is stored like any group name, but AERMOD takes INCRCONS, RETRBASE and NONRBASE and
         // nothing else, so the check has to catch it before AERMOD does.
         psdCreditRun(d, false);
         d.setStack("PSDGRP", "OG1");
     },
     "Sources, Groups for Output Generation, PSD (run 2): AERMOD's PSD groups are INCRCONS, RETRBASE and NONRBASE: "
     "it stops at the group OG1", nullptr, nullptr},
    {"a PSD group without PSDCREDIT", [](AertestRun& d) { d.setStack("PSDGRP", "NONRBASE"); }, nullptr,
     "Sources, Groups for Output Generation, PSD (run 2): STACK1: left out", nullptr},
    {"LOW_WIND without ALPHA", [](AertestRun& d) { d.setRun({{"LOW_WIND", 1}, {"SVMIN", 0.3}}); },
     "Control Specs, Advanced Options, LOW_WIND (run 2): LOW_WIND is an ALPHA keyword", nullptr, nullptr},
    {"LOW_WIND with ALPHA", [](AertestRun& d) { d.setRun({{"LOW_WIND", 1}, {"SVMIN", 0.3}, {"MODELOALPHA", 1}}); },
     nullptr, nullptr, "   LOW_WIND    0.300"},
    {"AWMADWNW without an option", [](AertestRun& d) { d.setRun({{"AWMADWNW", 1}, {"MODELOALPHA", 1}}); },
     "Control Specs, Advanced Options, AWMADWNW (run 2): AERMOD's AWMADWNW takes one option at least", nullptr, nullptr},
    {"AWMADWNW with STREAMLINE alone", [](AertestRun& d) { d.setRun({{"AWMADWNW", 1}, {"STREAMLINE", 1}, {"MODELOALPHA", 1}}); },
     "Control Specs, Advanced Options, STREAMLINE (run 2): AERMOD takes STREAMLINE only with AWMAUTURB", nullptr, nullptr},
    {"AWMAUEFF with ORDUEFF",
     [](AertestRun& d) { d.setRun({{"AWMADWNW", 1}, {"AWMAUEFF", 1}, {"ORD_DWNW", 1}, {"ORDUEFF", 1}, {"MODELOALPHA", 1}}); },
     "Control Specs, Advanced Options, ORDUEFF (run 2): AERMOD takes AWMAUEFF or ORDUEFF", nullptr, nullptr},
    {"AWMADWNW and ORD_DWNW", [](AertestRun& d) {
         // The two downwash keywords may stand together as long as their options do not clash.
         // AWMAUTURB with ORDCAV passes, where AWMAUEFF with ORDUEFF in the row before is refused.
         d.setRun({{"AWMADWNW", 1}, {"AWMAUTURB", 1}, {"ORD_DWNW", 1}, {"ORDCAV", 1}, {"MODELOALPHA", 1}});
     },
     nullptr, nullptr, "   ORD_DWNW  ORDCAV"},
    {"Default with ALPHA", [](AertestRun& d) { d.setRun({{"MODELODFAULT", 1}, {"MODELOALPHA", 1}}); }, nullptr,
     "Control Specs, Run Options, Default (run 2): left out of the input: ALPHA", "   MODELOPT CONC ALPHA FLAT "},
    {"SCREEN with five averaging periods", [](AertestRun& d) { d.setRun({{"MODELOSCREEN", 1}}); },
     "Control Specs, Run Options, Screen (run 2): AERMOD's SCREEN option takes the 1-hour average alone", nullptr, nullptr},
    {"SCIM with short-term averages", [](AertestRun& d) { d.setRun({{"MODELOSCIM", 1}}); },
     "Control Specs, Run Options, SCIM (run 2)", nullptr, nullptr},
    {"SCIM with Default", [](AertestRun& d) { d.setRun({{"MODELOSCIM", 1}, {"MODELODFAULT", 1}}); },
     "Control Specs, Run Options, SCIM (run 2): AERMOD's regulatory default option (Default) takes no SCIM", nullptr,
     nullptr},
    {"No Check Dates with Warn Check Dates", [](AertestRun& d) { d.setRun({{"MODELONOCHKD", 1}, {"MODELOWARNCHKD", 1}}); },
     "Control Specs, Run Options, Warn Check Dates (run 2): AERMOD stops at NOCHKD and WARNCHKD together", nullptr, nullptr},
    {"Dry Dplt with No Dry Dplt", [](AertestRun& d) { d.setRun({{"MODELODRYDPLT", 1}, {"MODELONODRYDPLT", 1}}); },
     "Control Specs, Run Options, No Dry Dplt (run 2)", nullptr, nullptr},
    {"No STD and Fastall", [](AertestRun& d) { d.setRun({{"MODELONOSTD", 1}, {"MODELOFASTALL", 1}}); },
     nullptr, nullptr, "   MODELOPT CONC NOSTD FLAT FASTALL "},
    {"Area Dplt without deposition data", [](AertestRun& d) { d.setRun({{"MODELOAREADPLT", 1}}); },
     "Sources, STACK1, Particulate Size Fractions (run 2): Particle or gas deposition data are missing", nullptr, nullptr},
    {"Area Dplt with a deposition velocity", [](AertestRun& d) { d.setRun({{"MODELOAREADPLT", 1}, {"MODELODDEP", 1}, {"DEPV", 0.01}}); },
     nullptr, nullptr, "   MODELOPT CONC DDEP ALPHA FLAT AREADPLT "},
    {"NOURBTRAN and VECTORWS", [](AertestRun& d) { d.setRun({{"MODELONOURBTRAN", 1}, {"MODELOVECTORWS", 1}}); },
     nullptr, nullptr, "   MODELOPT CONC VECTORWS FLAT NOURBTRAN "},
    {"Fastarea with Default", [](AertestRun& d) { d.setRun({{"MODELOFASTAREA", 1}, {"MODELODFAULT", 1}}); },
     "Control Specs, Run Options, Fastarea (run 2)", nullptr, nullptr},
    {"a gas deposition velocity with wet deposition",
     [](AertestRun& d) { d.setRun({{"MODELOWDEP", 1}, {"DEPV", 0.01}}); },
     "Control Specs, Advanced Options, Specified Velocity (m/s) (run 2)", nullptr, nullptr},
    {"a gas deposition velocity for dry deposition", [](AertestRun& d) { d.setRun({{"MODELODDEP", 1}, {"DEPV", 0.01}}); },
     nullptr, nullptr, "   GASDEPVD "},
    {"gas deposition with Default", [](AertestRun& d) {
         // The deposition data are complete here, so Default is what stands in the way. The next
         // row stores the same without Default and passes.
         d.setRun({{"MODELODDEP", 1}, {"MODELODFAULT", 1}});
         d.run.insert("depos", gasDepositionRow(kRunId));
     },
     "Control Specs, Run Options, Default (run 2): AERMOD's regulatory default option (Default) takes no gas "
     "deposition", nullptr, nullptr},
    {"gas deposition", [](AertestRun& d) {
         // With DDEP on and a gas deposition row for the run, the file must hold a GASDEPOS line
         // for STACK1.
         d.setRun({{"MODELODDEP", 1}});
         d.run.insert("depos", gasDepositionRow(kRunId));
     },
     nullptr, nullptr, "   GASDEPOS STACK1 "},
    {"a daily maximum file of SO2 with five averaging periods",
     [](AertestRun& d) { d.setRun({{"DMXFL1", "runs\\two.mxd"}, {"MAXDGRP", "ALL"}}); },
     "Output Specs, Averaging Period 1, Maximum Daily (run 2): AERMOD writes MAXDAILY only for the 1-hour", nullptr, nullptr},
    {"a daily maximum file of SO2 with the 1-hour average alone",
     [](AertestRun& d) {
         // The same file and group as in the row before, which is refused for its five averaging
         // periods. With the 1-hour average left alone, AERMOD can write MAXDAILY for SO2.
         d.setRun({{"DMXFL1", "runs\\two.mxd"}, {"MAXDGRP", "ALL"}, {"AVERTIME2", QVariant()}, {"AVERTIME3", QVariant()}});
         EXPECT_EQ(clearFurtherPeriods(d.run.runbase->database(), kRunId), "");
     },
     nullptr, nullptr, "   MAXDAILY ALL "},
    {"a daily maximum file of PM10", [](AertestRun& d) { d.setRun({{"DMXFL1", "runs\\two.mxd"}, {"MAXDGRP", "ALL"}, {"POLLUTID", "PM10"}}); },
     nullptr, "Output Specs, Averaging Period 1, Maximum Daily (run 2): left out of the input", nullptr},
    {"PM25 with the 1-hour average", [](AertestRun& d) { d.setRun({{"POLLUTID", "PM25"}}); },
     "Control Specs, Run Control Settings, Output Averaging Periods (run 2): AERMOD's PM2.5 processing", nullptr, nullptr},
    {"the debug option ARM", [](AertestRun& d) { d.setRun({{"DBGOPT1", "ARM"}, {"DBGFL1", "runs\\two.dbg"}}); },
     "Output Specs, Auxiliary Files, Debug Option (run 2): AERMOD knows no debug option ARM", nullptr, nullptr},
    {"the debug option PVMRM without PVMRM", [](AertestRun& d) { d.setRun({{"DBGOPT1", "PVMRM"}, {"DBGFL1", "runs\\two.dbg"}}); },
     "Output Specs, Auxiliary Files, Debug Option (run 2): AERMOD's debug option PVMRM reports on the PVMRM option",
     nullptr, nullptr},
    {"the debug option MODEL", [](AertestRun& d) { d.setRun({{"DBGOPT1", "MODEL"}, {"DBGFL1", "runs\\two.dbg"}}); },
     nullptr, nullptr, "   DEBUGOPT MODEL  runs/two.dbg"},
    {"a half-life with Default", [](AertestRun& d) { d.setRun({{"HALFLIFE", 14400}, {"MODELODFAULT", 1}}); }, nullptr,
     "Control Specs, Chemistry Options, SO2 Decay, Half Life (s) (run 2): AERMOD's regulatory default option (Default) "
     "sets the decay (HALFLIFE) aside", "   HALFLIFE "},
    {"a source with no emission", [](AertestRun& d) {
         // An emission of 0 is worth a remark but no refusal, since AERMOD accepts it. STACK2's
         // other values are complete, so the remark can only be about its rate.
         d.addSource("STACK2", "POINT", {{"XS", 500}, {"YS", 0}, {"ZS", 0}, {"HT", 40}, {"MEMISS", 0}, {"STTEMP", 150},
                                         {"STVEL", 10}, {"STDIA", 2}});
     },
     nullptr, "Sources, STACK2, Emission Rate (g/s) (run 2): no emission above 0 g/s is stored", nullptr},
    {"a flagpole height", [](AertestRun& d) { d.setRun({{"FLAGPOLE", 2}}); }, nullptr, nullptr, "   FLAGPOLE      2"},
    {"an event file", [](AertestRun& d) { d.setRun({{"EVENTFIL", "runs\\two.evt"}, {"EVENTOPT", "DETAIL"}}); },
     nullptr, nullptr, "   EVENTFIL runs/two.evt DETAIL"},
    {"a save file", [](AertestRun& d) {
         // A SAVEFILE line can carry the file, the days between two saves and a second file to
         // take turns with, so all three are stored and AERMOD reads the full line.
         d.setRun({{"SAVEFILE", "runs\\two.sav"}, {"DAYINC", "1"}, {"SAVEFILE2", "runs\\two.sv2"}});
     },
     nullptr, nullptr, "   SAVEFILE "},
    {"an initialisation file that is not there", [](AertestRun& d) { d.setRun({{"INITFILE", "runs\\two.ini"}}); },
     "Output Specs, Auxiliary Files, Innitialization File (run 2)", nullptr, nullptr},
    {"a multi-year file", [](AertestRun& d) { d.setRun({{"MULTYEAR", "runs\\two.myr"}}); }, nullptr, nullptr,
     "   MULTYEAR "},
    {"emission units", [](AertestRun& d) {
         // A single factor without deposition gives one EMISUNIT line; depositionUnits shows the
         // case of two factors.
         d.setRun({{"EMIFAC", 1000000}, {"EMILBL", "GRAMS/SEC"}, {"CONLBL", "MICROGRAMS/M**3"}});
     },
     nullptr, nullptr, "   EMISUNIT "},
    {"a decay coefficient", [](AertestRun& d) { d.setRun({{"DCAYCOEFF", 0.0001}}); }, nullptr, nullptr, "   DCAYCOEF "},
    {"a day table, plot and post files", [](AertestRun& d) {
         // A plot file of the second period and a post file of the third. The row looks for
         // DAYTABLE alone, but AERMOD still has to accept the lines of both files.
         d.setRun({{"DAYT1", 1}, {"PLTFL2NAM", "runs\\two.plt"}, {"PSTFL3NAM", "runs\\two.pst"}});
     },
     nullptr, nullptr, "   DAYTABLE 1"},
    {"TOXXFILE and RANKFILE with their values", [](AertestRun& d) {
         // Earlier rows are refused for a TOXXFILE without its cutoff and a RANKFILE without its
         // count. Here both are given, and MAXT3 holds the same 10 values as the rank file of that
         // period, the 8-hour average.
         d.setRun({{"TOXXFL2NAM", "runs\\two.txf"}, {"TOXXFL2CUT", 1}, {"RANKFL3NAM", "runs\\two.rnf"}, {"RANKFL3CUT", 10},
                   {"MAXT3", 10}});
     },
     nullptr, nullptr, "   RANKFILE 8 "},
    {"a summary file, no headers and the exponent format", [](AertestRun& d) {
         d.setRun({{"SUMMFIL", "runs\\two.sum"}, {"NOHEADER", 1}, {"FILEFORM", "EXP"}, {"PLTFL1NAM", "runs\\two.plt"}});
     },
     nullptr, nullptr, "   NOHEADER ALL"},
    {"a wind direction offset", [](AertestRun& d) { d.setRun({{"ROTANG", 5}}); }, nullptr, nullptr, "   WDROTATE "},
    {"wind speed categories of the run's own", [](AertestRun& d) {
         // The five bounds rise from 1.5 to 11 and are good in themselves. The refusal is about
         // the public AERMOD, which stops at a WINDCATS line whatever it holds.
         d.setRun({{"WINDCAT1", 1.5}, {"WINDCAT2", 3}, {"WINDCAT3", 5}, {"WINDCAT4", 8}, {"WINDCAT5", 11}});
     },
     "Meteorology, Wind Speed Category Ranges (run 2): the public AERMOD, built with EPA's own script, stops at any "
     "WINDCATS line", nullptr, nullptr},
    {"seasonal emission factors", [](AertestRun& d) {
         // SEASON takes four factors, one a season. They are stored directly rather than through
         // emissionFactors, which would make them all 0.5.
         d.setStack("QFLAG", "SEASON");
         d.run.insert("srchour", {{"RUNSRCID", d.run.sourceValue("STACK1", "RUNSRCID")}, {"QFACT1", 1}, {"QFACT2", 0.5},
                                  {"QFACT3", 1}, {"QFACT4", 0.8}});
     },
     nullptr, nullptr, "   EMISFACT STACK1"},
    {"particle sizes", [](AertestRun& d) {
         // One srcdeps row for each size, with mass fractions of 0.4 and 0.6 that add up to 1.
         for (const auto& [diameter, fraction] : {std::pair{1.0, 0.4}, std::pair{5.0, 0.6}}) {
             d.run.insert("srcdeps", {{"RUNSRCID", d.run.sourceValue("STACK1", "RUNSRCID")}, {"PDIAM", diameter},
                                      {"PMASSF", fraction}, {"PDENS", 1}});
         }
     },
     nullptr, nullptr, "   PARTDIAM STACK1"},
    {"METHOD_2 particles", [](AertestRun& d) { d.setStack("FINEFRACT", 0.5); d.setStack("FINEDIAM", 1); }, nullptr,
     nullptr, "   METHOD_2 STACK1"},
    {"an ozone file that is not there", [](AertestRun& d) {
         // The run names met/ozone.dat and nobody writes it, nor is an O3VALUE stored that could
         // stand in for it. The later row "an ozone file" writes the file and passes.
         d.setRun({{"POLLUTID", "NO2"}, {"NO2RATIO", 0.5}, {"MODELOOLM", 1}, {"O3FILNAME", "met\\ozone.dat"},
                   {"O3UNITS", "PPB"}});
     },
     "Control Specs, Chemistry Options, Ozone", nullptr, nullptr},
    {"React with a deposition velocity", [](AertestRun& d) {
         // React belongs to gas deposition worked out from the gas's own data, while DEPV gives
         // the velocity outright, so the two are refused together. With a gas deposition row in
         // place of DEPV the same REACT values pass further down.
         d.setRun({{"MODELODDEP", 1}, {"DEPV", 0.01}, {"REACT", 1}, {"FSEAS2", 0.5}, {"FSEAS5", 0.5}});
     },
     "Control Specs, Advanced Options, React (run 2)", nullptr, nullptr},
    {"a Cartesian grid", [](AertestRun& d) {
         // Five points 250 apart from -500 reach 500 both ways, so the grid lies centred on the
         // origin.
         d.setRun({{"GCNAME", "CAR1"}, {"GCXINIT", -500}, {"GCXDELTA", 250}, {"GCXNUM", 5}, {"GCYINIT", -500},
                   {"GCYDELTA", 250}, {"GCYNUM", 5}});
     },
     nullptr, nullptr, "   GRIDCART CAR1 STA"},
    {"a circular area of no radius", [](AertestRun& d) {
         // Neither RADIUS nor MEMISS is stored; the row looks for the message on the radius. The
         // next row adds both and passes.
         d.addSource("CIRC1", "AREACIRC", {{"XS", 100}, {"YS", 100}, {"ZS", 0}, {"HT", 2}, {"AEMISS", 0.001}, {"SZINIT", 1}});
     },
     "Sources, CIRC1, Radius (m) (run 2): Source parameters missing for: CIRC1", nullptr, nullptr},
    {"a circular area", [](AertestRun& d) {
         // The circle of the row before with its radius and its rate, now complete.
         d.addSource("CIRC1", "AREACIRC", {{"XS", 100}, {"YS", 100}, {"ZS", 0}, {"HT", 2}, {"AEMISS", 0.001}, {"SZINIT", 1},
                                           {"RADIUS", 20}, {"MEMISS", 1}});
     },
     nullptr, nullptr, "   LOCATION CIRC1"},
    {"an urban run with its urban source", [](AertestRun& d) {
         // Urban needs three things at once: the option, a population and a source ticked for it.
         // Other rows leave out the option, which drops the tick, or the population, which is
         // refused.
         d.setRun({{"MODELOURBAN", 1}, {"POPULATION", 100000}});
         d.setStack("URBAN", 1);
     },
     nullptr, nullptr, "   URBANSRC STACK1"},
    // Background, ozone by sector and from a file, units, receptors, met period and the
    // source types of their own keywords.
    {"an annual background", [](AertestRun& d) { background(d, "UG/M3"); }, nullptr, nullptr,
     "   BACKGRND ANNUAL "},
    {"background units", [](AertestRun& d) { background(d, "UG/M3"); }, nullptr, nullptr, "   BACKUNIT UG/M3"},
    {"background units of PPB for PM10", [](AertestRun& d) {
         // The value is stored for PM10 itself, so the background is complete and the unit is what
         // the check refuses. The background helper would not do, since it stores values of SO2.
         d.setRun({{"POLLUTID", "PM10"}, {"BKGFLAG", "ANNUAL"}, {"BKGUNITS", "PPB"}});
         plantValues(d, "PM10", {17});
     },
     "Control Specs, Chemistry Options, Units (run 2): AERMOD takes background units of PPB for NO2, SO2 and CO alone",
     nullptr, nullptr},
    {"two background sectors", [](AertestRun& d) { background(d, "UG/M3", "0 180"); }, nullptr, nullptr,
     "   BGSECTOR 0 180"},
    {"background sectors 20 degrees apart", [](AertestRun& d) { background(d, "UG/M3", "0 20"); },
     "Control Specs, Chemistry Options, Bkg Sectors (run 2): AERMOD's sectors are 30 degrees wide at least", nullptr,
     nullptr},
    {"background sectors out of order", [](AertestRun& d) { background(d, "UG/M3", "180 0"); },
     "Control Specs, Chemistry Options, Bkg Sectors (run 2): AERMOD's sectors start in rising order", nullptr, nullptr},
    {"an ozone file", [](AertestRun& d) {
         // The 40 PPB from kOzone stay stored beside the file. The file has one hour, enough for
         // the setup, and must be there or the check refuses the run.
         d.setRun(kOzone);
         d.setRun({{"MODELOOLM", 1}, {"O3FILNAME", "met\\ozone.dat"}});
         d.run.writeFile("met/ozone.dat", "88 03 01 01  40.0\r\n");
     },
     nullptr, nullptr, "   OZONEFIL "},
    {"ozone values by sector", [](AertestRun& d) { ozoneSectors(d, "90 270", {17, 37}); }, nullptr, nullptr,
     "   O3SECTOR 90 270"},
    {"the ozone values of each sector", [](AertestRun& d) { ozoneSectors(d, "90 270", {17, 37}); }, nullptr, nullptr,
     "   O3VALUES SECT2 ANNUAL "},
    {"an ozone sector of no values and no ozone value", [](AertestRun& d) { ozoneSectors(d, "90 270", {17}); },
     "Control Specs, Chemistry Options, Ozone (run 2): ozone sector 2 has no ozone value, values or file", nullptr,
     nullptr},
    {"ozone sectors 20 degrees apart", [](AertestRun& d) { ozoneSectors(d, "90 110", {17, 37}); },
     "Control Specs, Chemistry Options, O3 Sectors (run 2): AERMOD's sectors are 30 degrees wide at least", nullptr,
     nullptr},
    {"concentration units of a deposition run", depositionUnits, nullptr, nullptr, "   CONCUNIT "},
    {"deposition units", depositionUnits, nullptr, nullptr, "   DEPOUNIT "},
    {"discrete Cartesian receptors", [](AertestRun& d) {
         // Receptors of this file are written out as DISCCART lines, one for each pair of x and y,
         // rather than named as an include file.
         d.setRun({{"GDCFILNAM", "rec\\disc.dca"}});
         d.run.writeFile("rec/disc.dca", receptorLines({{100, 200}, {-150, 250}}));
     },
     nullptr, nullptr, "   DISCCART "},
    {"discrete polar receptors round STACK1", [](AertestRun& d) {
         // A pair here is a distance and a direction from STACK1: 300 m at 90 degrees and 400 m at
         // 180 degrees.
         d.setRun({{"GDPFILNAM", "rec\\polar.dpa"}, {"GDPSOURCE", "STACK1"}});
         d.run.writeFile("rec/polar.dpa", receptorLines({{300, 90}, {400, 180}}));
     },
     nullptr, nullptr, "   DISCPOLR STACK1"},
    {"discrete polar receptors round no source of the run", [](AertestRun& d) {
         // The same good file as before, so the source the receptors are measured from, which the
         // run lacks, is the one thing wrong.
         d.setRun({{"GDPFILNAM", "rec\\polar.dpa"}, {"GDPSOURCE", "STACK9"}});
         d.run.writeFile("rec/polar.dpa", receptorLines({{300, 90}, {400, 180}}));
     },
     "Receptors, Discrete Grids, Source ID (run 2): the run has no source STACK9", nullptr, nullptr},
    {"an include file of receptors", [](AertestRun& d) {
         // An include file stays a file of its own: the input gets an INCLUDED line with its path,
         // and AERMOD reads the receptors from there.
         d.setRun({{"INCLUDE", "rec\\pts.dca"}});
         d.run.writeFile("rec/pts.dca", receptorLines({{100, 200}, {300, 400}}));
     },
     nullptr, nullptr, "   INCLUDED "},
    {"an include file that is not there", [](AertestRun& d) { d.setRun({{"INCLUDE", "rec\\none.dca"}}); },
     "Receptor file is missing", nullptr, nullptr},
    {"a polygon area", [](AertestRun& d) {
         // NVERTS must match the corners stored in srcverts, here 4. The source goes in first,
         // because the corners are tied to its RUNSRCID.
         d.addSource("POLY1", "AREAPOLY", {{"XS", 100}, {"YS", 100}, {"ZS", 0}, {"HT", 2}, {"AEMISS", 0.001},
                                           {"MEMISS", 1}, {"NVERTS", 4}, {"SZINIT", 1}});
         // A rectangle of 50 by 40 whose first corner is the source's own location, 100, 100.
         d.run.insert("srcverts", {{"RUNSRCID", d.run.sourceValue("POLY1", "RUNSRCID")}, {"X1", 100}, {"Y1", 100},
                                   {"X2", 150}, {"Y2", 100}, {"X3", 150}, {"Y3", 140}, {"X4", 100}, {"Y4", 140}});
     },
     nullptr, nullptr, "   AREAVERT POLY1"},
    {"a met period", [](AertestRun& d) { metPeriod(d, 2, 3); }, nullptr, nullptr,
     "   STARTEND 88 03 02 01 88 03 03 24"},
    {"a met period that ends before it starts", [](AertestRun& d) { metPeriod(d, 3, 2); },
     "The simulation period ends (88/03/02 24) before it starts (88/03/03 1)", nullptr, nullptr},
    {"a buoyant line", [](AertestRun& d) { buoyantLine(d, QVariant()); }, nullptr, nullptr, "   BLPINPUT "},
    {"buoyant lines in a named group", [](AertestRun& d) { buoyantLine(d, "BL1"); }, nullptr, nullptr,
     "   BLPGROUP BL1"},
    {"OLM with an equilibrium ratio", olmRatios, nullptr, nullptr, "   NO2EQUIL "},
    {"OLM with a source's own NO2 ratio", olmRatios, nullptr, nullptr, "   NO2RATIO STACK1"},
    {"ARM2 with its ratios", [](AertestRun& d) {
         // ARM2 works from its two ratio limits, so the row stores no ozone. The lower limit of
         // 0.5 lies below the upper one of 0.9.
         d.setRun({{"POLLUTID", "NO2"}, {"MODELOARM2", 1}, {"ARM2_min", 0.5}, {"ARM2_max", 0.9}});
     },
     nullptr, nullptr, "   ARMRATIO "},
    {"a daily maximum by year file of SO2 with the 1-hour average alone", [](AertestRun& d) {
         // Like MAXDAILY, this file goes with the 1-hour average alone, so the other periods are
         // cleared here as well.
         d.setRun({{"MSHRFL1", "runs\\two.mdy"}, {"MAXDHRGRP", "ALL"}, {"AVERTIME2", QVariant()},
                   {"AVERTIME3", QVariant()}});
         EXPECT_EQ(clearFurtherPeriods(d.run.runbase->database(), kRunId), "");
     },
     nullptr, nullptr, "   MXDYBYYR ALL "},
    {"SO2 with the NAAQS method H1H", [](AertestRun& d) { d.setRun({{"NAAQPROC", "H1H"}}); }, nullptr, nullptr,
     "   POLLUTID SO2 H1H"},
    {"gas deposition with a reactivity", [](AertestRun& d) {
         // REACT and the two seasonal factors come with a gas deposition row and no DEPV, so they
         // are taken and written as GASDEPDF.
         d.setRun({{"MODELODDEP", 1}, {"REACT", 1}, {"FSEAS2", 0.5}, {"FSEAS5", 0.5}});
         d.run.insert("depos", gasDepositionRow(kRunId));
     },
     nullptr, nullptr, "   GASDEPDF "},
    {"particle sizes with their scavenging coefficients", [](AertestRun& d) {
         // A single size with fraction 1 and both scavenging coefficients, the same values
         // particles() stores. No deposition option is set, yet the sizes still reach the file.
         d.run.insert("srcdeps", {{"RUNSRCID", d.run.sourceValue("STACK1", "RUNSRCID")}, {"PDIAM", 1}, {"PMASSF", 1},
                                  {"PDENS", 1}, {"PSCAVL", 0.0002}, {"PSCAVI", 0.00005}});
     },
     nullptr, nullptr, "   PARTDIAM STACK1"},

    // Source types, options and keywords of their own.
    {"an open pit", [](AertestRun& d) {
         // The pit's effective depth is its volume over its area: 50000 / (50 * 50) = 20. A
         // release height of 5 lies below that. The rates agree as well, 0.0001 * 2500 = 0.25.
         d.addSource("PIT1", "OPENPIT", {{"XS", 100}, {"YS", 100}, {"ZS", 0}, {"HT", 5}, {"AEMISS", 0.0001}, {"XLEN", 50},
                                         {"YLEN", 50}, {"PITVOL", 50000}, {"ROTATION", 0}, {"MEMISS", 0.25}});
     },
     nullptr, nullptr, "   LOCATION PIT1         OPENPIT"},
    {"an open pit releasing above its depth", [](AertestRun& d) {
         // The same pit, 20 deep, with a release height of 30 that would lie above its rim.
         d.addSource("PIT1", "OPENPIT", {{"XS", 100}, {"YS", 100}, {"ZS", 0}, {"HT", 30}, {"AEMISS", 0.0001}, {"XLEN", 50},
                                         {"YLEN", 50}, {"PITVOL", 50000}, {"ROTATION", 0}, {"MEMISS", 0.25}});
     },
     "Sources, PIT1, Height (m) (run 2): '30' is above the pit's effective depth", nullptr, nullptr},
    {"an open pit of no volume", [](AertestRun& d) {
         // With a volume of 0 the pit has no depth to work with, so the volume must be named as
         // the fault.
         d.addSource("PIT1", "OPENPIT", {{"XS", 100}, {"YS", 100}, {"ZS", 0}, {"HT", 5}, {"AEMISS", 0.0001}, {"XLEN", 50},
                                         {"YLEN", 50}, {"PITVOL", 0}, {"ROTATION", 0}, {"MEMISS", 0.25}});
     },
     "Sources, PIT1, Pit Volume (m3) (run 2)", nullptr, nullptr},
    {"a line source", [](AertestRun& d) {
         // The numbers agree with XLEN and YLEN as the line's far end and STVEL as its width: from
         // 0, 200 to 200, 200 it is 200 long, and 0.001 * 200 * 10 gives the 2 in MEMISS.
         d.addSource("LINE1", "LINE", {{"XS", 0}, {"YS", 200}, {"ZS", 0}, {"HT", 2}, {"AEMISS", 0.001}, {"XLEN", 200},
                                       {"YLEN", 200}, {"STVEL", 10}, {"SZINIT", 1}, {"MEMISS", 2}});
     },
     nullptr, nullptr, "   LOCATION LINE1        LINE"},
    {"a capped stack", [](AertestRun& d) { d.setStack("SRCTP", "POINTCAP"); }, nullptr, nullptr,
     "   LOCATION STACK1       POINTCAP"},
    {"a horizontal stack", [](AertestRun& d) { d.setStack("SRCTP", "POINTHOR"); }, nullptr, nullptr,
     "   LOCATION STACK1       POINTHOR"},
    {"hourly emissions", [](AertestRun& d) { hourlyEmissions(d, {"STACK1"}); }, nullptr, nullptr,
     "   HOUREMIS met/hourly.dat STACK1"},
    {"hourly emissions of another source",
     [](AertestRun& d) { hourlyEmissions(d, {"STACK9"}); },
     "Sources, STACK1, Hourly Emission File (run 2): the hourly emission file met/hourly.dat holds no rates for STACK1",
     nullptr, nullptr},
    {"a source at flat terrain in an ELEV run", [](AertestRun& d) {
         // AERMOD takes ELEV and FLAT together for a run with terrain heights in which some
         // sources are flat, so one ticked source puts both words on the MODELOPT line.
         d.setRun({{"TERRHGTS", "ELEV"}});
         d.setStack("FLATSRC", 1);
     },
     nullptr, nullptr, "   MODELOPT CONC ELEV FLAT "},
    {"AREAMNDR with ALPHA", [](AertestRun& d) {
         // MODELOMORE holds options that have no column of their own, as words. The area source
         // gives the option something to act on; the two refused rows that follow do without it.
         d.setRun({{"MODELOMORE", "AREAMNDR"}, {"MODELOALPHA", 1}});
         areaSource(d);
     },
     nullptr, nullptr, "   MODELOPT CONC ALPHA FLAT AREAMNDR "},
    {"AREAMNDR without ALPHA", [](AertestRun& d) { d.setRun({{"MODELOMORE", "AREAMNDR"}}); },
     "Control Specs, Run Options, AREAMNDR (run 2): AREAMNDR is an ALPHA option", nullptr, nullptr},
    {"AREAMNDR with Default", [](AertestRun& d) { d.setRun({{"MODELOMORE", "AREAMNDR"}, {"MODELODFAULT", 1}}); },
     "Control Specs, Run Options, AREAMNDR (run 2): AERMOD's regulatory default option (Default) takes no AREAMNDR",
     nullptr, nullptr},
    {"the option word LOW_WIND without ALPHA", [](AertestRun& d) { d.setRun({{"MODELOMORE", "LOW_WIND"}}); },
     "Control Specs, Advanced Options, LOW_WIND (run 2): LOW_WIND is an ALPHA option", nullptr, nullptr},
    {"HBP without ALPHA", [](AertestRun& d) { d.setRun({{"MODELOMORE", "HBP"}}); },
     "Control Specs, Run Options, HBP (run 2): HBP is an ALPHA option", nullptr, nullptr},
    {"RLINEFDH with Default", [](AertestRun& d) { d.setRun({{"MODELOMORE", "RLINEFDH"}, {"MODELODFAULT", 1}}); },
     "Control Specs, Run Options, RLINEFDH (run 2): RLINEFDH is an ALPHA option", nullptr, nullptr},
    {"NOMINO3 without an NO2 method", [](AertestRun& d) { d.setRun({{"MODELOMORE", "NOMINO3"}}); },
     "Control Specs, Run Options, NOMINO3 (run 2): AERMOD takes NOMINO3 only with", nullptr, nullptr},
    {"NOMINO3 with OLM", [](AertestRun& d) {
         // NOMINO3 needs an NO2 method beside it. The row before has none and is refused; here OLM
         // is set and the word goes to the end of the MODELOPT line.
         d.setRun(kOzone);
         d.setRun({{"MODELOOLM", 1}, {"MODELOMORE", "NOMINO3"}});
     },
     nullptr, nullptr, "   MODELOPT CONC FLAT OLM NOMINO3 "},
    {"LOWWIND2 on a 24142 run", [](AertestRun& d) { d.setRun({{"MODELOLOWWIND2", 1}, {"MODELOALPHA", 1}}); },
     "Control Specs, Run Options, LOWWIND2 (run 2): the AERMOD of model version 24142 takes no MODELOPT option "
     "LOWWIND2", nullptr, nullptr},
    {"LOWWIND3 on a 24142 run", [](AertestRun& d) { d.setRun({{"MODELOLOWWIND3", 1}, {"MODELOALPHA", 1}}); },
     "Control Specs, Run Options, LOWWIND3 (run 2): the AERMOD of model version 24142 takes no MODELOPT option "
     "LOWWIND3", nullptr, nullptr},
    {"TTRM2 with OLM", [](AertestRun& d) {
         // TTRM2 is added to a base method rather than used in its place, so OLM stays on the
         // line, and ALPHA is stored because TTRM2 is refused without it.
         d.setRun(kOzone);
         d.setRun({{"MODELOOLM", 1}, {"MODELOTTRM2", 1}, {"MODELOALPHA", 1}});
     },
     nullptr, nullptr, "   MODELOPT CONC ALPHA FLAT OLM TTRM2 "},
    {"TTRM2 without ALPHA", [](AertestRun& d) { d.setRun(kOzone); d.setRun({{"MODELOOLM", 1}, {"MODELOTTRM2", 1}}); },
     "Control Specs, Run Options, TTRM2 (run 2): TTRM2 is an ALPHA option", nullptr, nullptr},
    {"a regulatory receptor file", [](AertestRun& d) {
         // A plain .dca file of coordinates is turned into DISCCART lines. The later row with
         // AERMAP output under the same column gets an INCLUDED line instead.
         d.setRun({{"RGRIDFIL", "rec\\reg.dca"}});
         d.run.writeFile("rec/reg.dca", receptorLines({{100, 200}, {-150, 250}}));
     },
     nullptr, nullptr, "   DISCCART "},
    {"wet depletion with particles", [](AertestRun& d) { d.setRun({{"MODELOWETDPLT", 1}}); particles(d); }, nullptr,
     nullptr, "   MODELOPT CONC WETDPLT FLAT "},
    {"no wet depletion with particles", [](AertestRun& d) { d.setRun({{"MODELONOWETDPLT", 1}}); particles(d); }, nullptr,
     nullptr, "   MODELOPT CONC NOWETDPLT FLAT "},
    {"Wet Dplt with No Wet Dplt", [](AertestRun& d) { d.setRun({{"MODELOWETDPLT", 1}, {"MODELONOWETDPLT", 1}}); particles(d); },
     "Control Specs, Run Options, No Wet Dplt (run 2)", nullptr, nullptr},
    {"an unformatted post file of the 8-hour average",
     [](AertestRun& d) { d.setRun({{"PSTFL3NAM", "runs\\two.pst"}, {"PSTFL3FST", "UNFORM"}}); }, nullptr, nullptr,
     "   POSTFILE 8  ALL  UNFORM runs/two.pst"},
    {"a receptor table of the 3-hour average",
     [](AertestRun& d) { d.setRun({{"RECT21", "1ST"}, {"RECT22", "2ND"}, {"RECT23", "5TH"}}); }, nullptr, nullptr,
     "   RECTABLE 3 1ST 2ND 5TH"},
    {"a table of the highest values", [](AertestRun& d) { d.setRun({{"MAXT2", 20}}); }, nullptr, nullptr,
     "   MAXTABLE 3     20"},
    {"a summary file", [](AertestRun& d) { d.setRun({{"SUMMFIL", "runs\\two.sum"}}); }, nullptr, nullptr,
     "   SUMMFILE runs/two.sum"},
    {"an error file", [](AertestRun& d) { d.setRun({{"ERRORFIL", "runs\\two.err"}}); }, nullptr, nullptr,
     "   ERRORFIL runs/two.err"},
    {"an urban area with its name and roughness", [](AertestRun& d) {
         // The name is one word and the roughness is given, so URBANOPT carries its optional
         // values too. STACK1 is ticked because an urban run needs a source to apply to.
         d.setRun({{"MODELOURBAN", 1}, {"POPULATION", 100000}, {"URBNAME", "ALBANY"}, {"URBROUGHNESS", 1.5}});
         d.setStack("URBAN", 1);
     },
     nullptr, nullptr, "   URBANOPT  "},
    {"an urban area named in two words", [](AertestRun& d) {
         // AERMOD splits its lines at blanks, so "NEW YORK" would be read as two fields and push
         // the values behind it out of place.
         d.setRun({{"MODELOURBAN", 1}, {"POPULATION", 100000}, {"URBNAME", "NEW YORK"}});
         d.setStack("URBAN", 1);
     },
     "Control Specs, Run Options, Urban Name (run 2): 'NEW YORK' is more than one word", nullptr, nullptr},
    {"Wet Dplt without deposition data", [](AertestRun& d) { d.setRun({{"MODELOWETDPLT", 1}}); },
     "Particle or gas deposition data are missing for source: STACK1", nullptr, nullptr},
    {"a source at flat terrain in a FLAT run", [](AertestRun& d) { d.setStack("FLATSRC", 1); }, nullptr, nullptr,
     "   LOCATION STACK1       POINT           0.00      0.00      0.00"},
    {"TTRM2 alone", [](AertestRun& d) {
         // Ozone, ratio and ALPHA are all there; what is missing is the method TTRM2 builds on.
         d.setRun(kOzone);
         d.setRun({{"MODELOTTRM2", 1}, {"MODELOALPHA", 1}});
     },
     "Control Specs, Run Options, TTRM2 (run 2): TTRM2 goes with OLM or PVMRM", nullptr, nullptr},
    {"TTRM2 with ARM2", [](AertestRun& d) {
         // ARM2 is an NO2 method but not one TTRM2 goes with, so the answer is the same as for
         // TTRM2 alone.
         d.setRun(kOzone);
         d.setRun({{"MODELOARM2", 1}, {"MODELOTTRM2", 1}, {"MODELOALPHA", 1}});
     },
     "Control Specs, Run Options, TTRM2 (run 2): TTRM2 goes with OLM or PVMRM", nullptr, nullptr},
    {"TTRM2 with PVMRM", [](AertestRun& d) {
         // PVMRM is the other method TTRM2 accepts, beside OLM in the row further up.
         d.setRun(kOzone);
         d.setRun({{"MODELOPVMRM", 1}, {"MODELOTTRM2", 1}, {"MODELOALPHA", 1}});
     },
     nullptr, nullptr, "   MODELOPT CONC ALPHA FLAT PVMRM TTRM2 "},
    {"an AERMAP receptor file as the regulatory file", [](AertestRun& d) {
         // AERMAP writes finished RE lines with elevations and hill heights, so the file is
         // included as it stands and its numbers are not read and written again.
         d.setRun({{"RGRIDFIL", "rec\\reg.rou"}});
         d.run.writeFile("rec/reg.rou", "** AERMAP receptors\r\nRE DISCCART     100.0     200.0       0.0       0.0\r\n");
     },
     nullptr, nullptr, "   INCLUDED rec/reg.rou"},
    {"hourly emissions of every source", [](AertestRun& d) {
         // The order matters: hourlyEmissions stores STACK1 as the source, and clearing it
         // afterwards turns the line into one for ALL. STACK1's record still serves, as it is the
         // source the file has to cover.
         hourlyEmissions(d, {"STACK1"});
         d.setRun({{"HOUREMISSRC", QVariant()}});
     },
     nullptr, nullptr, "   HOUREMIS met/hourly.dat ALL"},
    {"an urban run without its population", [](AertestRun& d) { d.setRun({{"MODELOURBAN", 1}}); d.setStack("URBAN", 1); },
     "Urban population not specified", nullptr, nullptr},
    {"a profile base height", [](AertestRun& d) { d.setRun({{"ANEMHGT", 250}}); }, nullptr, nullptr,
     "   PROFBASE  250.0"},
    {"gas deposition's seasons", [](AertestRun& d) {
         // The seasons of the twelve months must come out as twelve numbers on one line. The next
         // row stores the same run and looks for the land use line.
         d.setRun({{"MODELODDEP", 1}});
         d.run.insert("depos", gasDepositionRow(kRunId));
     },
     nullptr, nullptr, "   GDSEASON 1 1 1 1 1 1 1 1 1 1 1 1"},
    {"gas deposition's land use", [](AertestRun& d) {
         // Same store as the row before; this one looks for the land use codes that open the
         // GDLANUSE line.
         d.setRun({{"MODELODDEP", 1}});
         d.run.insert("depos", gasDepositionRow(kRunId));
     },
     nullptr, nullptr, "   GDLANUSE 2 2 2"},
    {"a kept MAXDCONT line with the 1-hour average alone", [](AertestRun& d) {
         // The kept line is taken once the 1-hour average stands alone. The next row keeps the
         // same line with all five periods and is refused.
         hourAlone(d);
         keptLine(d, "OU", "MAXDCONT", "ALL 1 3");
     },
     nullptr, nullptr, "   MAXDCONT ALL 1 3 "},
    {"a kept MAXDCONT line with five averaging periods", [](AertestRun& d) { keptLine(d, "OU", "MAXDCONT", "ALL 1 3"); },
     "Output Specs, MAXDCONT (run 2): AERMOD writes MAXDCONT only for the 1-hour NO2 or SO2 standard", nullptr,
     nullptr},
    {"a kept EVALFILE line without EVALCART receptors", [](AertestRun& d) { keptLine(d, "OU", "EVALFILE", "STACK1"); },
     "Output Specs, EVALFILE (run 2): AERMOD takes EVALFILE only with EVALCART receptors", nullptr, nullptr},
    {"a kept EVALFILE line with the EVALCART receptors of an included file", [](AertestRun& d) {
         // The EVALCART receptor is found only in the included file, so the check has to read that
         // file as well as the run's own lines before it judges EVALFILE.
         keptLine(d, "OU", "EVALFILE", "STACK1");
         d.setRun({{"INCLUDE", "rec\\eval.inc"}});
         d.run.writeFile("rec/eval.inc", "RE EVALCART     100.0     200.0       0.0       0.0       0.0  ARC1\r\n");
     },
     nullptr, nullptr, "   EVALFILE STACK1 "},
    {"a kept MAXDCONT line of PM2.5's 24-hour average", [](AertestRun& d) {
         // PM2.5 goes with the 24-hour average, so AVERTIME1 is changed from the imported 1 hour
         // and the other periods are cleared. MAXDCONT is then taken for PM2.5 as it is for the
         // 1-hour SO2.
         d.setRun({{"POLLUTID", "PM25"}, {"AVERTIME1", "24"}, {"AVERTIME2", QVariant()}, {"AVERTIME3", QVariant()}});
         EXPECT_EQ(clearFurtherPeriods(d.run.runbase->database(), kRunId), "");
         keptLine(d, "OU", "MAXDCONT", "ALL 1 3");
     },
     nullptr, nullptr, "   MAXDCONT ALL 1 3 "},
    {"monthly emission factors", [](AertestRun& d) { emissionFactors(d, "MONTH", 12); }, nullptr, nullptr,
     "   EMISFACT STACK1       MONTH "},
    {"emission factors by wind speed", [](AertestRun& d) { emissionFactors(d, "WSPEED", 6); }, nullptr, nullptr,
     "   EMISFACT STACK1       WSPEED "},
    {"emission factors by hour of day", [](AertestRun& d) { emissionFactors(d, "HROFDY", 24); }, nullptr, nullptr,
     "   EMISFACT STACK1       HROFDY "},
    {"emission factors by season and hour", [](AertestRun& d) { emissionFactors(d, "SEASHR", 96); }, nullptr, nullptr,
     "   EMISFACT STACK1       SEASHR "},
    {"emission factors by hour of each day of the week", [](AertestRun& d) { emissionFactors(d, "HRDOW7", 0, 7, 1); },
     nullptr, nullptr, "   EMISFACT STACK1       HRDOW7 "},
    {"emission factors by month, hour and day of the week",
     [](AertestRun& d) { emissionFactors(d, "MHRDOW7", 0, 7, 12); }, nullptr, nullptr,
     "   EMISFACT STACK1       MHRDOW7 "},
    {"emission factors by season, hour and weekday", [](AertestRun& d) { emissionFactors(d, "SHRDOW", 0, 3, 4); },
     nullptr, nullptr, "   EMISFACT STACK1       SHRDOW "},
};

} // namespace

// Takes the rows one by one, each on its own imported deck: store the change, run the check, then
// follow one of two paths. A change that should be refused must be refused with the expected text,
// and ends there. A change that should pass is written out as an input and read by the public
// AERMOD, so the check is held to what AERMOD itself accepts.
TEST(RunStatusPublic, WhatTheCheckPassesAermodsSetupPasses)
{
    // Both skips come before a deck is built, since without the program or EPA's files the import
    // and the judging could not be done.
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    SKIP_WITHOUT_PUBLIC_DATA("aermod-tests", kEpaFiles);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.change);
        AertestRun deck;
        row.store(deck);
        const RunStatus status = deck.check();
        // ASSERT ends the whole test here, because the lines below pick rows out of both lists by
        // index.
        ASSERT_EQ(status.statusTexts.size(), kStatusRows);
        // Joins the comments of the rows up to and including the output row. A text counts when
        // one of these rows carries it, and a message given elsewhere does not.
        const QString said = status.statusComments.mid(0, kOutputRow).join('\n');
        // The row constants count from 1 and the list from 0, hence the - 1.
        const bool passes = status.statusTexts[kCreateInputRow - 1] == kCanCreateInputFile;
        // Both are needed: a refusal for some other reason would leave the expected text out, and
        // the text without a refusal would be no more than a remark. No input is written, as there
        // is nothing for AERMOD to judge.
        if (row.refusedAt != nullptr) {
            EXPECT_FALSE(passes);
            EXPECT_TRUE(said.contains(row.refusedAt)) << said.toStdString();
            continue;
        }
        // An unexpected refusal is recorded with the check's own words, and the loop goes on, so
        // one run of the test shows all rows that differ.
        if (!passes) {
            ADD_FAILURE() << "the check refuses it:\n" << said.toStdString();
            continue;
        }
        if (row.named != nullptr) {
            EXPECT_TRUE(said.contains(row.named)) << said.toStdString();
        }
        QString input;
        // Comes after check(), which leaves the particulate answer in the context the input is
        // built from. On failure the fatal codes, AERMOD's text and the whole input are printed,
        // enough to see which line it stopped at.
        const AermodOutcome outcome = deck.judged(input);
        EXPECT_TRUE(outcome.isSuccess) << outcome.fatalCodes.join(' ').toStdString() << "\n"
                                       << outcome.failureText.toStdString() << input.toStdString();
        if (row.written != nullptr) {
            // The CR LF in front ties the text to the start of a line, so a keyword in the middle
            // of another line does not count. The expected texts therefore begin with the writer's
            // indent of three spaces.
            EXPECT_TRUE(input.contains("\r\n" + QString(row.written))) << input.toStdString();
        }
    }
}
