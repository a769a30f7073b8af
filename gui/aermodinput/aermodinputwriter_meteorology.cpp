// The meteorology (ME) pathway of the run's input file.

#include "aermodinput/runinputwriter.h"
#include "projectdb/textfields.h"
#include "common/numbertext.h"
#include "common/projectpath.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

const char* const kPeriodColumns[] = {"STRTYR", "STMON", "STDAY", "STHOUR", "ENDYR", "ENDMON", "ENDDAY", "ENDHOUR"};
// The period's fields as the Meteorology page heads them.
const char* const kPeriodFields[] = {"Start Time YY", "Start Time MM", "Start Time DD", "Start Time HH",
                                     "End Time YY",   "End Time MM",   "End Time DD",   "End Time HH"};

const char* const kWindCategoryColumns[] = {"WINDCAT1", "WINDCAT2", "WINDCAT3", "WINDCAT4", "WINDCAT5"};

// AERMOD's own upper bounds of the wind speed categories.
constexpr double kDefaultWindCategories[] = {1.54, 3.09, 5.14, 8.23, 10.8};

} // namespace

// The categories AERMOD takes without a WINDCATS line. The public AERMOD built with bounds
// checks (as its own build script does) stops at every WINDCATS line, so the line is written
// only where it changes the categories.
bool RunInputWriter::hasDefaultWindCategories() const
{
    for (std::size_t i = 0; i < std::size(kWindCategoryColumns); ++i) {
        if (std::fabs(cotab.number(kWindCategoryColumns[i]) - kDefaultWindCategories[i]) > 1e-9) {
            return false;
        }
    }
    return true;
}

// A station's name as the last field of its line (AERMOD prints it, else UNKNOWN); one
// holding a blank stands between quotes.
QString RunInputWriter::stationName(const char* column) const
{
    return cotab.isSet(column) ? ' ' + keywordPath(TrimBlanks(cotab.text(column))) : QString();
}

bool RunInputWriter::meteorologyPathway()
{
    lines << "ME STARTING";
    // The met files are the ones the run names, letter case and all: a namesake in another
    // case may hold another year.
    const auto isMissing = [this](const char* column) {
        return !cotab.isSet(column) || !QFileInfo(projectPath(cotab.text(column))).isFile();
    };
    if (isMissing("METFILE") || isMissing("WPROFILE")) {
        QStringList message{"Specified meteorology files were not found!"};
        for (const char* column : {"METFILE", "WPROFILE"}) {
            if (cotab.isSet(column) && isMissing(column)) {
                message << cotab.text(column);
            }
        }
        if (!goesOn(stop(message.join('\n'), "Meteorology, Meteorology Input"))) {
            return false;
        }
    }
    lines << "   SURFFILE " + keywordPath("met/" + fileNamePart(cotab.text("METFILE")));
    lines << "   PROFFILE " + keywordPath("met/" + fileNamePart(cotab.text("WPROFILE")));
    lines << "   SURFDATA " + cotab.text("SSTAT") + ' ' + cotab.text("SYEAR") + stationName("SSTATNAME");
    lines << "   UAIRDATA " + cotab.text("USTAT") + ' ' + cotab.text("UYEAR") + stationName("USTATNAME");
    if (cotab.isSet("PSTAT") && cotab.isSet("PYEAR")) {
        lines << "   SITEDATA " + cotab.text("PSTAT") + ' ' + cotab.text("PYEAR") + stationName("PSTATNAME");
    }
    lines << "   PROFBASE " + FixedNumber("%6.1f", cotab.number("ANEMHGT"));
    if (!goesOn(periodLine())) {
        return false;
    }
    if (cotab.number("ROTANG") != 0) {
        if (!goesOn(readsStored("ROTANG", "Meteorology, Wind Direction Offset (degrees)"))) {
            return false;
        }
        lines << "   WDROTATE " + FixedNumber("%6.0f", cotab.number("ROTANG"));
    }
    if (cotab.number("WINDCAT1") > 0 && !hasDefaultWindCategories()) {
        QString bounds;
        bool isRead = true;
        for (int category = 0; category < int(std::size(kWindCategoryColumns)); ++category) {
            const char* column = kWindCategoryColumns[category];
            const bool isReadHere = readsStored(column, "Meteorology, Wind Speed Category Ranges, Category "
                                                            + QString::number(category + 1));
            if (!goesOn(isReadHere)) {
                return false;
            }
            isRead = isRead && isReadHere;
            bounds += SeparatedField(FixedNumber("%7.2f", cotab.number(column)));
        }
        // The public AERMOD built by EPA's own script, bounds checks on, ends at any WINDCATS
        // line (its WSCATS reads UCAT(0)): the check refuses categories of the run's own.
        if (isChecking && isRead) {
            failValue("Meteorology, Wind Speed Category Ranges",
                      "the public AERMOD, built with EPA's own script, stops at any WINDCATS line: AERMOD's own "
                      "categories (1.54, 3.09, 5.14, 8.23, 10.8) need no line");
        }
        lines << "   WINDCATS " + bounds;
    }
    keptLineTexts("ME");
    lines << "ME FINISHED" << " ";
    return true;
}

// A run that reads the whole met file gets no STARTEND: AERMOD then runs to the files' end.
bool RunInputWriter::periodLine()
{
    const bool hasPeriod = std::all_of(std::begin(kPeriodColumns), std::end(kPeriodColumns),
                                       [this](const char* column) { return cotab.isSet(column); });
    if (!hasPeriod && cotab.bit("WHOLEMET")) {
        return true;
    }
    if (!hasPeriod) {
        return stop("Meteorological Period is not Specified", "Meteorology, Meteorology Input");
    }
    QStringList stamps;
    for (int i = 0; i < 8; ++i) {
        const char* const column = kPeriodColumns[i];
        bool isNumber = false;
        const int value = TrimBlanks(cotab.text(column)).toInt(&isNumber);
        if (!isNumber) {
            return failValue(QString("Meteorology, Meteorology Input, ") + kPeriodFields[i],
                             "'" + cotab.text(column) + "' is not a valid integer value");
        }
        stamps << Format("%2.2d", {value});
    }
    lines << "   STARTEND " + stamps.join(' ');
    return true;
}
