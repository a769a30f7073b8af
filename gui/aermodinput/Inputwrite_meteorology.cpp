// The meteorology (ME) pathway of the run's input file.

#include "aermodinput/runinputwriter.h"
#include "projectdb/Stringman.h"
#include "common/numbertext.h"
#include "common/projectpath.h"

namespace {

// The order is that of the STARTEND fields: year, month, day and hour of the start, then of the
// end. periodLine writes them as they stand here.
const char* const kPeriodColumns[] = {"STRTYR", "STMON", "STDAY", "STHOUR", "ENDYR", "ENDMON", "ENDDAY", "ENDHOUR"};

} // namespace

bool RunInputWriter::meteorologyPathway()
{
    lines << "ME STARTING";
    // Both files must be there before a line names them; a column not set counts as not found.
    if (!isExistingFile("METFILE") || !isExistingFile("WPROFILE")) {
        return stop("Specified meteorology files were not found!");
    }
    // The file name comes from the disk and the folder is fixed, so a stored "met\DAY.SFC" found
    // as day.sfc is written as met/day.sfc.
    lines << "   SURFFILE " + keywordPath("met/" + fileNamePart(existingPath(cotab.text("METFILE"))));
    lines << "   PROFFILE " + keywordPath("met/" + fileNamePart(existingPath(cotab.text("WPROFILE"))));
    lines << "   SURFDATA " + cotab.text("SSTAT") + ' ' + cotab.text("SYEAR");
    lines << "   UAIRDATA " + cotab.text("USTAT") + ' ' + cotab.text("UYEAR");
    // Station and year make one line, so either without the other leaves it out.
    if (cotab.isSet("PSTAT") && cotab.isSet("PYEAR")) {
        lines << "   SITEDATA " + cotab.text("PSTAT") + ' ' + cotab.text("PYEAR");
    }
    lines << "   PROFBASE " + Format("%6.1f", {cotab.number("ANEMHGT")});
    if (!periodLine()) {
        return false;
    }
    if (cotab.number("ROTANG") != 0) {
        lines << "   WDROTATE " + Format("%6.0f", {cotab.number("ROTANG")});
    }
    // The first bound decides for all five; the other four are written without a test of their
    // own.
    if (cotab.number("WINDCAT1") > 0) {
        QString bounds;
        for (const char* column : {"WINDCAT1", "WINDCAT2", "WINDCAT3", "WINDCAT4", "WINDCAT5"}) {
            bounds += SeparatedField(Format("%7.2f", {cotab.number(column)}));
        }
        lines << "   WINDCATS " + bounds;
    }
    keptLineTexts("ME");
    lines << "ME FINISHED" << " ";
    return true;
}

bool RunInputWriter::periodLine()
{
    // A pass of its own, so that an empty column gives the message about the period and not the
    // one about a bad integer.
    for (const char* column : kPeriodColumns) {
        if (!cotab.isSet(column)) {
            return stop("Meteorological Period is not Specified");
        }
    }
    QStringList stamps;
    for (const char* column : kPeriodColumns) {
        bool isNumber = false;
        const int value = TrimControls(cotab.text(column)).toInt(&isNumber);
        if (!isNumber) {
            return fail("'" + cotab.text(column) + "' is not a valid integer value");
        }
        // Pads to two digits: month 3 becomes 03, while the year 2015 stays as it is.
        stamps << Format("%2.2d", {value});
    }
    lines << "   STARTEND " + stamps.join(' ');
    return true;
}
