// The analyser's keyword file: its lines and the checks made before it is written.

#include "scenarios/analysisdialog_core.h"

#include <QDir>
#include <QFile>
#include <QSqlField>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A run modelled from 2019-01-01 hour 1 to 2019-12-31 hour 24; older run bases hold the
// year in two digits, newer ones in four.
QSqlRecord yearRun(const char* year = "19")
{
    QSqlRecord run;
    const std::pair<const char*, const char*> fields[] = {{"STRTYR", year}, {"STMON", "1"},   {"STDAY", "1"},
                                                          {"STHOUR", "1"},  {"ENDYR", year},  {"ENDMON", "12"},
                                                          {"ENDDAY", "31"}, {"ENDHOUR", "24"}};
    for (const auto& [name, value] : fields) {
        QSqlField field(name, QMetaType(QMetaType::QString));
        field.setValue(QString(value));
        run.append(field);
    }
    return run;
}

ModelledPeriod modelledYear(const char* year = "19")
{
    return modelledPeriod(yearRun(year), {});
}

AnalysisSettings januaryDay()
{
    AnalysisSettings spec;
    spec.startYear = "2019";
    spec.startMonth = "01";
    spec.startDay = "01";
    spec.startHour = "01";
    spec.endYear = "2019";
    spec.endMonth = "01";
    spec.endDay = "01";
    spec.endHour = "24";
    spec.averaging = "1";
    spec.receptors = "ALL";
    spec.calculation = "Values";
    return spec;
}

} // namespace

TEST(AnalysisDialogCore, KeywordLines)
{
    const AnalysisLines all = analysisControlLines(januaryDay(), "runs/base.nc1", "sruns/anltmp.dat", modelledYear());
    ASSERT_TRUE(all.problem.isEmpty()) << all.problem.toStdString();
    EXPECT_EQ(analysisControlLines(januaryDay(), "runs/base.nc1", "sruns/anltmp.dat", modelledYear("2019")).lines,
              all.lines);
    EXPECT_EQ(all.lines, (QStringList{"BASEFILE runs/base.nc1", "OUTPUT sruns/anltmp.dat",
                                      "PERIOD 2019010101 2019010124 1", "CALCMETHOD Values", "RECEPTORS ALL", "END"}));

    AnalysisSettings location = januaryDay();
    location.receptors.clear();
    location.locationX = "500000";
    location.locationY = "4800000.5";
    location.calculation = "Frequency";
    location.threshold = "50";
    const QStringList lines = analysisControlLines(location, "b", "o", modelledYear()).lines;
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[3], "CALCMETHOD Frequency 50");
    EXPECT_EQ(lines[3].indexOf("50"), 21); // the threshold from column 22
    EXPECT_EQ(lines[4], "RECEPTORINT  500000.00 4800000.50 Nearest Receptor");
    EXPECT_EQ(lines[4].indexOf("Nearest"), 34);

    AnalysisSettings listed = januaryDay();
    listed.receptors = "1 5 9";
    EXPECT_FALSE(analysisControlLines(listed, "b", "o", modelledYear()).lines.contains("RECEPTORS 1 5 9"));
    listed.isSelected = true;
    EXPECT_TRUE(analysisControlLines(listed, "b", "o", modelledYear()).lines.contains("RECEPTORS 1 5 9"));
}

TEST(AnalysisDialogCore, ChecksInOrder)
{
    struct Case { const char* what; std::function<void(AnalysisSettings&)> change; const char* problem; };
    const Case cases[] = {
        {"start year", [](AnalysisSettings& s) { s.startYear = "2018"; }, "\nStart year beyond available data."},
        {"end year", [](AnalysisSettings& s) { s.endYear = "2020"; }, "\nEnd year beyond available data."},
        {"start month", [](AnalysisSettings& s) { s.startMonth = "13"; }, "\nIncorrect specification for starting month"},
        {"end hour", [](AnalysisSettings& s) { s.endHour = "0"; }, "\nIncorrect specification for ending hour"},
        {"reversed", [](AnalysisSettings& s) { s.startDay = "02"; }, "\nEnd of period is before start."},
        {"not a number", [](AnalysisSettings& s) { s.startDay = "x"; },
         "\nError in specifying PERIOD 'x' is not a valid integer value"},
        {"no averaging", [](AnalysisSettings& s) { s.averaging = ""; },
         "\nError in specifying PERIOD: the averaging time must be a whole number of hours above 0"},
        {"zero averaging", [](AnalysisSettings& s) { s.averaging = "0"; },
         "\nError in specifying PERIOD: the averaging time must be a whole number of hours above 0"},
        {"threshold", [](AnalysisSettings& s) { s.calculation = "FREQUENCY"; }, "\nFrequency calculation requires threshold."},
        {"frequency of all", [](AnalysisSettings& s) { s.calculation = "Frequency"; s.threshold = "5"; },
         "\nFrequency calculation cannot be done for all receptors"},
        {"25 periods", [](AnalysisSettings& s) { s.endDay = "02"; s.endHour = "02"; },
         "\n\nA maximum of 24 periods can be requested for ALL receptors"},
        {"no receptors", [](AnalysisSettings& s) { s.receptors.clear(); }, "\nPlease specify receptors"},
        // Sievekit reads one keyword a line: a line end would add lines.
        {"receptors of two lines", [](AnalysisSettings& s) { s.receptors = "1 2\nEND"; },
         "Receptors holds a line end or another control character, which no input of the model programs can "
         "take: remove it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnalysisSettings spec = januaryDay();
        c.change(spec);
        const AnalysisLines lines = analysisControlLines(spec, "b", "o", modelledYear());
        EXPECT_EQ(lines.problem, c.problem);
        EXPECT_TRUE(lines.lines.isEmpty());
    }
    EXPECT_TRUE(analysisControlLines(januaryDay(), "b", "o\tx", modelledYear()).isError);
    // Two adjacent hours across midnight are one period, not the stamps' difference.
    AnalysisSettings midnight = januaryDay();
    midnight.startHour = "24";
    midnight.endDay = "02";
    midnight.endHour = "01";
    EXPECT_TRUE(analysisControlLines(midnight, "b", "o", modelledYear()).problem.isEmpty());
}

TEST(AnalysisDialogCore, OutputName)
{
    EXPECT_EQ(analysisOutputName(""), "sruns/anltmp.dat");
    EXPECT_EQ(analysisOutputName("C:\\x\\trial.cnt"), "sruns/trial.dat");
    EXPECT_EQ(analysisOutputName("plain"), "sruns/plain.dat");
}

TEST(AnalysisDialogCore, SavedAnalysis)
{
    AnalysisSettings spec = januaryDay();
    spec.receptors.clear();
    spec.locationX = "500000";
    spec.locationY = "4800000.5";
    spec.calculation = "Frequency";
    spec.threshold = "50";
    const AnalysisLines saved = savedAnalysisLines(spec, "runs/base.nc1", "/data/x/trial.cnt");
    ASSERT_TRUE(saved.problem.isEmpty()) << saved.problem.toStdString();
    EXPECT_EQ(saved.lines, (QStringList{"BASEFILE runs/base.nc1", "OUTPUT /data/x/trial.dat",
                                        "PERIOD 2019010101 2019010124 1", "CALCMETHOD Frequency 50",
                                        "RECEPTORINT 500000 4800000.5 Nearest Receptor"}));

    // Checked against itself only: a period outside the run's is saved.
    struct Case { const char* what; std::function<void(AnalysisSettings&)> change; const char* problem; bool isError; };
    const Case cases[] = {
        {"years", [](AnalysisSettings& s) { s.startYear = "2020"; }, "\nStart year beyond available data.", false},
        {"end day", [](AnalysisSettings& s) { s.endDay = "32"; }, "\nIncorrect specification for ending day", false},
        {"reversed", [](AnalysisSettings& s) { s.startDay = "02"; }, "\nRequested period is not available.", false},
        {"not a number", [](AnalysisSettings& s) { s.endHour = "x"; }, "'x' is not a valid integer value", true},
        {"other year", [](AnalysisSettings& s) { s.startYear = "1990"; s.endYear = "1990"; }, "", false},
        {"no receptors", [](AnalysisSettings& s) { s.receptors.clear(); }, "\nPlease specify receptors", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnalysisSettings changed = januaryDay();
        c.change(changed);
        const AnalysisLines lines = savedAnalysisLines(changed, "b", "anltmp.cnt");
        EXPECT_EQ(lines.problem, c.problem);
        EXPECT_EQ(lines.isError, c.isError);
        EXPECT_EQ(lines.lines.isEmpty(), !QString(c.problem).isEmpty());
    }
}

TEST(AnalysisDialogCore, RetrieveReadsWhatSaveWrote)
{
    AnalysisSettings frequency = januaryDay();
    frequency.receptors = "5440 5441";
    frequency.isSelected = true;
    frequency.calculation = "Frequency";
    frequency.threshold = "50";
    frequency.averaging = "8";
    const AnalysisSettings back = retrievedSpec(savedAnalysisLines(frequency, "b", "f.cnt").lines, AnalysisSettings{});
    EXPECT_EQ(QStringList({back.startYear, back.startMonth, back.startDay, back.startHour, back.endYear,
                           back.endMonth, back.endDay, back.endHour, back.averaging}),
              QStringList({"2019", "01", "01", "01", "2019", "01", "01", "24", "8"}));
    EXPECT_EQ(back.calculation, "FREQUENCY"); // read upper-cased
    EXPECT_EQ(back.threshold, "50");
    EXPECT_EQ(back.receptors, "5440 5441");
    EXPECT_TRUE(back.isSelected);
    EXPECT_FALSE(back.isAll);

    AnalysisSettings untouched;
    untouched.locationX = "7";
    const AnalysisSettings all = retrievedSpec({"RECEPTORS ALL", "other line"}, untouched);
    EXPECT_TRUE(all.isAll);
    EXPECT_FALSE(all.isSelected);
    EXPECT_EQ(all.receptors, "ALL");
    EXPECT_EQ(all.locationX, "7");
    const AnalysisSettings point = retrievedSpec({"RECEPTORINT 500000 4800000.5 Interpolate"}, AnalysisSettings{});
    EXPECT_EQ(QStringList({point.locationX, point.locationY, point.method}),
              QStringList({"500000", "4800000.5", "INTERPOLATE"}));
}

TEST(AnalysisDialogCore, EmptyCalculationMeansValues)
{
    AnalysisSettings spec = januaryDay();
    spec.calculation.clear();
    const AnalysisLines lines = analysisControlLines(spec, "b", "o", modelledYear());
    EXPECT_EQ(lines.note, "\nValues will be output");
    EXPECT_TRUE(lines.lines.contains("CALCMETHOD Values"));
    EXPECT_EQ(averagingHours("24"), 24);
    EXPECT_FALSE(averagingHours("0"));
    EXPECT_FALSE(averagingHours(""));
}

// The hours a base run modelled: its period, or without one the whole met file it reads; an
// analysis that gives no period takes the whole met file's.
TEST(AnalysisDialogCore, ModelledPeriodOfTheRunOrOfItsWholeMetFile)
{
    QTemporaryDir project;
    QDir(project.path()).mkpath("met");
    QFile met(project.filePath("met/site.sfc"));
    ASSERT_TRUE(met.open(QIODevice::WriteOnly));
    met.write("  header\r\n96 01 01   1 01 -9.9\r\n96 01 01   1 02 -9.9\r\n96 12 31 366 24 -9.9\r\n");
    met.close();
    const auto wholeMetRun = [](const char* metFile) {
        QSqlRecord run = yearRun("");
        QSqlField field("METFILE", QMetaType(QMetaType::QString));
        field.setValue(QString(metFile));
        run.append(field);
        return run;
    };
    struct Case {
        const char* what;
        QSqlRecord run;
        qint64 first, last;
        bool isWholeMetFile;
        QString problem;
    };
    const Case kCases[] = {
        {"the run's period", yearRun(), 2019010101, 2019123124, false, {}},
        {"the whole met file", wholeMetRun("met\\site.sfc"), 1996010101, 1996123124, true, {}},
        {"no met file", wholeMetRun("met\\gone.sfc"), 0, 0, true,
         "\nThe run has no period of its own and models its whole met file, whose first and last hours "
         "could not be read: " + project.filePath("met/gone.sfc")},
        {"letters in the period", yearRun("x"), 0, 0, false, "\nThe run's modelled period is not complete."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const ModelledPeriod modelled = modelledPeriod(c.run, project.path());
        EXPECT_EQ(modelled.problem.toStdString(), c.problem.toStdString());
        EXPECT_EQ(modelled.isWholeMetFile, c.isWholeMetFile);
        if (c.problem.isEmpty()) {
            EXPECT_EQ(modelled.first.number(), c.first);
            EXPECT_EQ(modelled.last.number(), c.last);
        }
    }

    const ModelledPeriod wholeYear = modelledPeriod(wholeMetRun("met\\site.sfc"), project.path());
    AnalysisSettings untyped = januaryDay();
    for (QString* field : {&untyped.startYear, &untyped.startMonth, &untyped.startDay, &untyped.startHour,
                           &untyped.endYear, &untyped.endMonth, &untyped.endDay, &untyped.endHour}) {
        field->clear();
    }
    untyped.receptors = "3";
    untyped.isSelected = true;
    EXPECT_TRUE(analysisControlLines(withModelledPeriod(untyped, wholeYear), "b", "o", wholeYear)
                    .lines.contains("PERIOD 1996010101 1996123124 1"));
    // A run's own period is taken the same way; one typed in part stays as it is.
    const AnalysisSettings ownPeriod = withModelledPeriod(untyped, modelledYear());
    EXPECT_EQ(QStringList({ownPeriod.startYear, ownPeriod.startMonth, ownPeriod.endYear, ownPeriod.endMonth}),
              QStringList({"2019", "01", "2019", "12"}));
    AnalysisSettings partly = untyped;
    partly.startYear = "1996";
    EXPECT_TRUE(withModelledPeriod(partly, wholeYear).endYear.isEmpty());

    AnalysisSettings typed = januaryDay();
    typed.startYear = typed.endYear = "1996";
    typed.endMonth = "12";
    typed.endDay = "31";
    typed.receptors = "3";
    typed.isSelected = true;
    EXPECT_TRUE(analysisControlLines(typed, "b", "o", wholeYear).problem.isEmpty());
    typed.endYear = "1997";
    EXPECT_EQ(analysisControlLines(typed, "b", "o", wholeYear).problem, "\nEnd year beyond available data.");
}

TEST(AnalysisDialogCore, ReceptorsTheResultDoesNotCover)
{
    const QString kTwentyOne = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21";
    struct Case { const char* what; QString receptors; bool isSelected; int kind; int count; QString note; };
    const Case kCases[] = {
        {"21 listed", kTwentyOne, true, 1, 20,
         "\nOnly the first 20 of the 21 receptors listed\nwere analysed. The analyser reads at most 20\n"
         "numbers, in the first 80 characters of the list."},
        {"frequency", kTwentyOne, true, 3, 20, "\nOnly the first 20 of the 21 receptors listed"},
        {"commas", "4,8,9", true, 1, 1, "\nOnly the first 1 of the 3 receptors listed"},
        {"all covered", "4 8,  9", true, 1, 3, ""},
        {"all receptors", "ALL", false, 2, 400, ""},
        {"list not ticked", kTwentyOne, false, 2, 3, ""},
        {"a location", "", false, 1, 1, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        AnalysisSettings spec;
        spec.receptors = c.receptors;
        spec.isSelected = c.isSelected;
        const QString note = unanalysedReceptorsNote(spec, c.kind, c.count);
        EXPECT_EQ(note.left(c.note.size()), c.note);
        EXPECT_EQ(note.isEmpty(), c.note.isEmpty());
    }
}

TEST(AnalysisDialogCore, SourcesTheAnalysisLeftOut)
{
    const QStringList analysisLog = {" STK1           2.00000000000000     ",
                                     " Source STK1         was found in file at location            1",
                                     " Source VOL2         not found in file",
                                     " Source ZERO         not found in file",
                                     " Source AREA7        not found in file"};
    // As the list spells them; an emission of 0 leaves nothing out.
    const StringGrid list = {{"Source", "Emission"},
                             {"STK1", "     2.000000000"},
                             {"vol2", "     4.000000000"},
                             {"ZERO", "     0.000000000"},
                             {"area7", "     1.500000000"}};
    EXPECT_EQ(sourcesLeftOutNote(analysisLog, list), "\nThe analysis is not complete, it leaves out:\nvol2, area7\n"
                                                     "The base file holds no values of these sources.");
    EXPECT_EQ(sourcesLeftOutNote(analysisLog.mid(0, 2), list), "");
}

TEST(AnalysisDialogCore, WhyNoOutputFileWasMade)
{
    const QStringList log = {" numyrs            1", " requested interval is not in the nc file", ""};
    EXPECT_EQ(analysisStopNote("", log), "\nNo output file was made:\nrequested interval is not in the nc file");
    EXPECT_EQ(analysisStopNote("Sievekit: read error: no END line\n", log),
              "\nNo output file was made:\nSievekit: read error: no END line");
    EXPECT_EQ(analysisStopNote("", {}), "");
}
