// The analyser's keyword file: its lines and the checks made before it is written.

#include "scenarios/frmanalysis_core.h"

#include <QSqlField>

#include <gtest/gtest.h>

namespace {

// A run modelled from 2019-01-01 hour 1 to 2019-12-31 hour 24.
QSqlRecord modelledYear()
{
    QSqlRecord run;
    const std::pair<const char*, const char*> fields[] = {{"STRTYR", "19"}, {"STMON", "1"},   {"STDAY", "1"},
                                                          {"STHOUR", "1"},  {"ENDYR", "19"},  {"ENDMON", "12"},
                                                          {"ENDDAY", "31"}, {"ENDHOUR", "24"}};
    for (const auto& [name, value] : fields) {
        QSqlField field(name, QMetaType(QMetaType::QString));
        field.setValue(QString(value));
        run.append(field);
    }
    return run;
}

AnalysisSpec januaryDay()
{
    AnalysisSpec spec;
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

TEST(FrmanalysisCore, KeywordLines)
{
    const AnalysisLines all = analysisControlLines(januaryDay(), "runs/base.nc1", "sruns/anltmp.dat", modelledYear());
    ASSERT_TRUE(all.problem.isEmpty()) << all.problem.toStdString();
    EXPECT_EQ(all.lines, (QStringList{"BASEFILE runs/base.nc1", "OUTPUT sruns/anltmp.dat",
                                      "PERIOD 2019010101 2019010124 1", "CALCMETHOD Values", "RECEPTORS ALL", "END"}));

    AnalysisSpec location = januaryDay();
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

    AnalysisSpec listed = januaryDay();
    listed.receptors = "1 5 9";
    EXPECT_FALSE(analysisControlLines(listed, "b", "o", modelledYear()).lines.contains("RECEPTORS 1 5 9"));
    listed.isSelected = true;
    EXPECT_TRUE(analysisControlLines(listed, "b", "o", modelledYear()).lines.contains("RECEPTORS 1 5 9"));
}

TEST(FrmanalysisCore, ChecksInOrder)
{
    struct Case { const char* what; std::function<void(AnalysisSpec&)> change; const char* problem; };
    const Case cases[] = {
        {"start year", [](AnalysisSpec& s) { s.startYear = "2018"; }, "\nStart year beyond available data."},
        {"end year", [](AnalysisSpec& s) { s.endYear = "2020"; }, "\nEnd year beyond available data."},
        {"start month", [](AnalysisSpec& s) { s.startMonth = "13"; }, "\nIncorrect specification for starting month"},
        {"end hour", [](AnalysisSpec& s) { s.endHour = "0"; }, "\nIncorrect specification for ending hour"},
        {"reversed", [](AnalysisSpec& s) { s.startDay = "02"; }, "\nEnd of period is before start."},
        {"not a number", [](AnalysisSpec& s) { s.startDay = "x"; },
         "\nError in specifying PERIOD 'x' is not a valid integer value"},
        {"no averaging", [](AnalysisSpec& s) { s.averaging = ""; },
         "\nError in specifying PERIOD: the averaging time must be a whole number of hours above 0"},
        {"zero averaging", [](AnalysisSpec& s) { s.averaging = "0"; },
         "\nError in specifying PERIOD: the averaging time must be a whole number of hours above 0"},
        {"threshold", [](AnalysisSpec& s) { s.calculation = "FREQUENCY"; }, "\nFrequency calculation requires threshold."},
        {"frequency of all", [](AnalysisSpec& s) { s.calculation = "Frequency"; s.threshold = "5"; },
         "\nFrequency calculation cannot be done for all receptors"},
        {"25 periods", [](AnalysisSpec& s) { s.endDay = "02"; s.endHour = "02"; },
         "\n\nA maximum of 24 periods can be requested for ALL receptors"},
        {"no receptors", [](AnalysisSpec& s) { s.receptors.clear(); }, "\nPlease specify receptors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnalysisSpec spec = januaryDay();
        c.change(spec);
        const AnalysisLines lines = analysisControlLines(spec, "b", "o", modelledYear());
        EXPECT_EQ(lines.problem, c.problem);
        EXPECT_TRUE(lines.lines.isEmpty());
    }
    // Two adjacent hours across midnight are one period, not the stamps' difference.
    AnalysisSpec midnight = januaryDay();
    midnight.startHour = "24";
    midnight.endDay = "02";
    midnight.endHour = "01";
    EXPECT_TRUE(analysisControlLines(midnight, "b", "o", modelledYear()).problem.isEmpty());
}

TEST(FrmanalysisCore, OutputName)
{
    EXPECT_EQ(analysisOutputName(""), "sruns/anltmp.dat");
    EXPECT_EQ(analysisOutputName("C:\\x\\trial.cnt"), "sruns/trial.dat");
    EXPECT_EQ(analysisOutputName("plain"), "sruns/plain.dat");
}
