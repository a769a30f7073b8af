#include "fieldrules.h"

#include <QHash>
#include <QObject>
#include <QRegularExpression>

#include <optional>

namespace {

struct Entry
{
    const char* key = nullptr;
    std::optional<ColumnKind> kind = {}; // where a text column holds a number, or a job value
    std::optional<double> minimum = {};
    std::optional<double> maximum = {};
    bool isMinimumRefused = false;
    const char* meaning = "";
    QStringList choices = {};
    int size = 0;
    bool isRequired = false; // a writer needs a value: an emptied field is refused
};

constexpr auto kNumber = ColumnKind::Float;
constexpr auto kText = ColumnKind::Text;
constexpr auto kWhole = ColumnKind::Integer;
constexpr double kLeastInt32 = -2147483648.0;
constexpr double kMostInt32 = 2147483647.0;
constexpr const char* kInt32 = "a whole number of 32 bits";

// A "#" stands for the number of a column of a series (QFACT1 to QFACT144). Ranges are those
// the public programs refuse a value outside of (a fatal message); where they only warn,
// the value is taken.
const Entry kEntries[] = {
    // AERMOD's control pathway: the run's row.
    {.key = "cotab.FLAGPOLE", .minimum = 0},                      // CO FLAGPOLE, E209
    {.key = "cotab.STMON", .minimum = 1, .maximum = 12, .meaning = "a month"}, // ME STARTEND, E203
    {.key = "cotab.ENDMON", .minimum = 1, .maximum = 12, .meaning = "a month"},
    {.key = "cotab.STDAY", .minimum = 1, .maximum = 31, .meaning = "a day of a month"},
    {.key = "cotab.ENDDAY", .minimum = 1, .maximum = 31, .meaning = "a day of a month"},
    {.key = "cotab.STHOUR", .minimum = 1, .maximum = 24, .meaning = "an hour"},
    {.key = "cotab.ENDHOUR", .minimum = 1, .maximum = 24, .meaning = "an hour"},
    {.key = "cotab.ROTANG", .minimum = -180, .maximum = 180},     // ME WDROTATE, E380
    {.key = "cotab.WINDCAT#", .minimum = 1, .maximum = 20},       // ME WINDCATS, E380
    {.key = "cotab.POPULATION", .minimum = 100},                  // CO URBANOPT, E203
    {.key = "cotab.NO2EQUIL", .minimum = 0.1, .maximum = 1},      // CO NO2EQUIL, E380
    {.key = "cotab.NO2RATIO", .minimum = 0, .maximum = 1},        // CO NO2STACK, E380
    {.key = "cotab.ARM_1HR", .minimum = 0, .maximum = 1, .isMinimumRefused = true}, // ARMRATIO, E380
    {.key = "cotab.ARM_ANN", .minimum = 0, .maximum = 1, .isMinimumRefused = true},
    {.key = "cotab.ARM2_MIN", .minimum = 0, .maximum = 1, .isMinimumRefused = true},
    {.key = "cotab.ARM2_MAX", .minimum = 0, .maximum = 1, .isMinimumRefused = true},
    {.key = "cotab.SVMIN", .minimum = 0.01, .maximum = 1.001},    // LOW_WIND, E380
    {.key = "cotab.WSMIN", .minimum = 0.01, .maximum = 1.001},
    {.key = "cotab.FRANMAX", .minimum = 0, .maximum = 1},
    {.key = "cotab.DEPV", .minimum = 0, .isMinimumRefused = true}, // CO GASDEPVD, E209/E380
    // Ozone and background sectors (O3SECTOR, BGSECTOR): at most six, each given by the
    // direction it starts at. AERMOD stops at a seventh.
    {.key = "cotab.O3SECTORS", .kind = kWhole, .minimum = 1, .maximum = 6},
    {.key = "cotab.BGSECTORS", .kind = kWhole, .minimum = 1, .maximum = 6},
    {.key = "cotab.SECTOR", .kind = kNumber, .minimum = 0, .maximum = 360, .meaning = "a direction in degrees"},

    // Source parameters (SO SRCPARAM and its companions): release heights, radii and initial
    // dimensions are not negative (E209). XLEN and YLEN hold an area's sides for some types
    // and a line's end for others, so they take any number but for the types below. Every
    // source's LOCATION and SRCPARAM lines need its place, base elevation and release height.
    {.key = "source.HT", .minimum = 0, .isRequired = true},
    {.key = "source.STDIA", .minimum = 0},
    {.key = "source.SYINIT", .minimum = 0},
    {.key = "source.SZINIT", .minimum = 0},
    {.key = "source.XLEN", .kind = kNumber},
    {.key = "source.YLEN", .kind = kNumber},
    // Rules of a type, keyed "<column>/<type>": an AREA's or OPENPIT's sides are not
    // negative (E209 XINIT, YINIT); a LINE keeps its width in STVEL, at least 1 m (E320).
    {.key = "source.XLEN/AREA", .kind = kNumber, .minimum = 0},
    {.key = "source.YLEN/AREA", .kind = kNumber, .minimum = 0},
    {.key = "source.XLEN/OPENPIT", .kind = kNumber, .minimum = 0},
    {.key = "source.YLEN/OPENPIT", .kind = kNumber, .minimum = 0},
    {.key = "source.STVEL/LINE", .kind = kNumber, .minimum = 1},
    {.key = "source.RADIUS", .minimum = 0.5, .isMinimumRefused = true}, // E209 below 0, E203 to 0.5
    {.key = "source.PITVOL", .minimum = 0, .isMinimumRefused = true},   // E209 at 0 too
    {.key = "source.NO2RATIO", .minimum = 0, .maximum = 1},             // E336
    {.key = "source.FINEFRACT", .kind = kNumber, .minimum = 0, .maximum = 1}, // METHOD_2, E332
    {.key = "source.SRCID", .kind = kText, .size = 12},                // LOCATION, E230
    {.key = "source.SRCGRP", .kind = kText, .size = 8},                // SRCGROUP, E245
    // LOCATION, E640/E203: the types the program writes.
    {.key = "source.SRCTP", .kind = kText,
     .choices = {"POINT", "POINTCAP", "POINTHOR", "VOLUME", "AREA", "AREAPOLY", "AREACIRC", "OPENPIT", "LINE",
                 "BUOYLINE"},
     .size = 8},
    // Positions and an area's angle: any number (W320 only for an angle past 180).
    {.key = "source.XS", .kind = kNumber, .isRequired = true},
    {.key = "source.YS", .kind = kNumber, .isRequired = true},
    {.key = "source.ZS", .kind = kNumber, .isRequired = true},
    {.key = "source.ROTATION", .kind = kNumber},
    {.key = "source.FINEDIAM", .kind = kNumber},
    {.key = "srcdeps.PDIAM", .kind = kNumber, .minimum = 0.001, .maximum = 1000, .isMinimumRefused = true}, // E335
    {.key = "srcdeps.PMASSF", .kind = kNumber, .minimum = 0, .maximum = 1}, // E332
    {.key = "srcdeps.PDENS", .kind = kNumber, .minimum = 0, .isMinimumRefused = true}, // E334
    {.key = "srcdeps.PSCAVL", .kind = kNumber},
    {.key = "srcdeps.PSCAVI", .kind = kNumber},
    {.key = "srchour.QFACT#", .kind = kNumber, .minimum = 0},                            // EMISFACT, E209
    // Gas deposition (SO GASDEPOS, CO GDSEASON, GDLANUSE): E380.
    {.key = "depos.DA", .minimum = 0, .isMinimumRefused = true},
    {.key = "depos.DW", .minimum = 0, .isMinimumRefused = true},
    {.key = "depos.RCL", .minimum = 0, .isMinimumRefused = true},
    {.key = "depos.HENRY", .minimum = 0, .isMinimumRefused = true},
    {.key = "depos.GDS#", .minimum = 1, .maximum = 5, .meaning = "a seasonal category"},
    {.key = "depos.GDL#", .minimum = 1, .maximum = 9, .meaning = "a land use category"},
    // Background concentrations (SO BACKGRND): E209.
    {.key = "bckval.MON#", .kind = kNumber, .minimum = 0},
    {.key = "bckval.TUE#", .kind = kNumber, .minimum = 0},
    {.key = "bckval.WED#", .kind = kNumber, .minimum = 0},
    {.key = "bckval.THR#", .kind = kNumber, .minimum = 0},
    {.key = "bckval.FRI#", .kind = kNumber, .minimum = 0},
    {.key = "bckval.SAT#", .kind = kNumber, .minimum = 0},
    {.key = "bckval.SUN#", .kind = kNumber, .minimum = 0},
    {.key = "bckval.WKD#", .kind = kNumber, .minimum = 0},

    // The plant's name and position, in decimal degrees (its id is with a new run's fields).
    {.key = "plant.NAME", .kind = kText, .size = 40},
    {.key = "plant.LAT", .kind = kNumber, .minimum = -90, .maximum = 90, .meaning = "a latitude in decimal degrees"},
    {.key = "plant.LONG", .kind = kNumber, .minimum = -180, .maximum = 180,
     .meaning = "a longitude in decimal degrees"},
    // Inventory release points tied to the plant's sources, each with its share.
    {.key = "inv_map.SRCID", .kind = kText, .size = 12},
    {.key = "inv_map.RECMEDID", .kind = kText, .size = 12},
    {.key = "inv_map.FRACTION", .kind = kNumber, .minimum = 0, .maximum = 1, .isMinimumRefused = true},

    // Buildings: a tier's height is a building height AERMOD reads (SO BUILDHGT, E209).
    {.key = "tier.ELEVATION", .minimum = 0},
    // Receptors: a flagpole height is not negative; a regular grid's counts of points, rings
    // and directions (XYINC, GDIR) are at least one, else the grid has no receptors (E185).
    {.key = "grids.F", .minimum = 0},
    {.key = "cotab.GCXNUM", .minimum = 1},
    {.key = "cotab.GCYNUM", .minimum = 1},
    {.key = "cotab.GPNUM", .minimum = 1},
    {.key = "cotab.GPANUM", .minimum = 1},

    // Scenario and multi-chemical emissions: a source's rate is not negative (the series
    // write a source only with a rate above zero), and there is one: an emptied rate would
    // leave the source out unsaid.
    {.key = "scenstack.SSTACKEMISS", .minimum = 0, .isRequired = true},
    {.key = "mcrun.MCRUNSER", .kind = kText, .size = 5},
    {.key = "mcrun.MCRUNCHEMICAL", .kind = kText, .size = 80},
    {.key = "mcstack.MCSTACKEMISS", .minimum = 0, .isRequired = true},

    // The settings file's preferences: MAXPROCESSORS 0 is no limit.
    {.key = "settings.DATABASEDIR", .kind = kText},
    {.key = "settings.RUNBASEROOT", .kind = kText},
    {.key = "settings.DFLTMODELVERSION", .kind = kText},
    {.key = "settings.MAXPROCESSORS", .kind = kWhole, .minimum = 0},
    {.key = "settings.EISDBDIR", .kind = kText},
    {.key = "settings.MODELDIR", .kind = kText},

    // A new run's name (its input file in the runs folder) and plant; a scenario's name.
    {.key = "run.NAME", .kind = kText},
    {.key = "plant.ID", .kind = kText, .size = 12},
    {.key = "mrun.MRUNSCENID", .kind = kText, .size = 5},
    {.key = "mrun.MRUNCHEMICAL", .kind = kText, .size = 40}, // the emission block's 40 columns

    // Texts of the program's own windows that reach no model input.
    {.key = "runbase.NAME", .kind = kText},  // a file and folder name, checked as such
    {.key = "search.TEXT", .kind = kText},   // a run list's search text
    {.key = "inventory.FILE", .kind = kText}, // an inventory link: its database and scenario
    {.key = "inventory.SCENARIO", .kind = kText, .size = 12},
    {.key = "inventory.USE", .kind = kText, .choices = {"permit", "actual"}},
    {.key = "viewer.FIND", .kind = kText},   // the text viewer's find and replace
    {.key = "viewer.REPLACE", .kind = kText},
    {.key = "kml.FILE", .kind = kText},     // the KML file imported
    {.key = "kml.VERTICES", .kind = kText}, // a model source's polygon: "x y " per vertex

    // The analysis of a result file (Sievekit's specification).
    {.key = "analysis.YEAR", .kind = kWhole},
    {.key = "analysis.MONTH", .kind = kWhole, .minimum = 1, .maximum = 12, .meaning = "a month"},
    {.key = "analysis.DAY", .kind = kWhole, .minimum = 1, .maximum = 31, .meaning = "a day of a month"},
    {.key = "analysis.HOUR", .kind = kWhole, .minimum = 1, .maximum = 24, .meaning = "an hour"},
    {.key = "analysis.AVERAGE", .kind = kWhole, .minimum = 1, .meaning = "a whole number of hours above 0"},
    {.key = "analysis.RECEPTORS", .kind = kText},
    {.key = "analysis.X", .kind = kNumber},
    {.key = "analysis.Y", .kind = kNumber},
    {.key = "analysis.METHOD", .kind = kText, .choices = {"NEAREST", "INTERPOLATE"}},
    {.key = "analysis.CALCULATE", .kind = kText, .choices = {"Values", "Frequency", "VALUES", "FREQUENCY"}},
    {.key = "analysis.THRESHOLD", .kind = kNumber},
    {.key = "analysis.FILE", .kind = kText},
    {.key = "analysis.EMISSION", .kind = kNumber, .minimum = 0}, // a source's rate in emiss.dat

    // AERMET's job: its keywords' values, and the job window's own fields. Numbers refused
    // outside these ranges stop AERMET (an E message); the special forms (a station's
    // coordinates and id, file names, Fortran formats) are checked by the AERMET window beyond
    // the rule.
    {.key = "aermet.RUNFILE", .kind = kText},  // the job's input file
    {.key = "aermet.MODEL", .kind = kText},    // the version the AERMET programs are named by
    {.key = "aermet.SITENAME", .kind = kText}, // the site, kept with the job
    {.key = "aermet.DATA", .kind = kText},     // a pathway's data file
    {.key = "aermet.ASOS1MIN", .kind = kText},
    {.key = "aermet.AERSURF", .kind = kText},  // a prepared file of site characteristics
    {.key = "aermet.UPPERAIR_FORMAT", .kind = kText, .choices = {"6201FB", "6201VB", "FSL", "IGRA"}}, // DATA
    {.key = "aermet.SURFACE_FORMAT", .kind = kText,
     .choices = {"ISHD", "HUSWO", "3280FB", "3280VB", "SAMSON", "CD144", "SCRAM", "CD144FB"}},
    {.key = "aermet.SITEID", .kind = kText, .size = 8}, // LOCATION, read into 8 characters
    {.key = "aermet.LATITUDE", .kind = kText},  // LOCATION "42.70N", E05 beyond 90
    {.key = "aermet.LONGITUDE", .kind = kText}, // LOCATION "73.83W", E05 beyond 180
    {.key = "aermet.TADJUST", .kind = kWhole, .minimum = -12, .maximum = 12}, // LOCATION, E05
    {.key = "aermet.ELEVATION", .kind = kNumber}, // LOCATION: only no number is refused
    {.key = "aermet.NWS_HGT", .kind = kNumber, .minimum = 0, .isMinimumRefused = true}, // E21 at 0 too
    {.key = "aermet.THRESH_1MIN", .kind = kNumber, .minimum = 0, .maximum = 1},         // E05
    {.key = "aermet.THRESHOLD", .kind = kNumber, .minimum = 0, .maximum = 1},           // E05
    {.key = "aermet.OBS/HOUR", .kind = kWhole, .minimum = 1, .maximum = 12},            // E05
    {.key = "aermet.UAWINDOW_BEFORE", .kind = kWhole, .minimum = -12, .maximum = 0},   // E05
    {.key = "aermet.UAWINDOW_AFTER", .kind = kWhole, .minimum = 0, .maximum = 12},     // E05
    // METHOD's processes and the words each reads (none: the line is left out).
    {.key = "aermet.WIND_DIR", .kind = kText, .choices = {"NORAND", "RANDOM"}},
    {.key = "aermet.REFLEVEL", .kind = kText, .choices = {"", "SUBNWS"}},
    {.key = "aermet.STABLEBL", .kind = kText, .choices = {"", "BULKRN", "ADJ_U*"}},
    {.key = "aermet.ASOS_ADJ", .kind = kText, .choices = {"", "NO_ADJ"}},
    {.key = "aermet.UASELECT", .kind = kText, .choices = {"", "SUNRISE"}},
    {.key = "aermet.CCVR", .kind = kText, .choices = {"", "SUB_CC", "NO_SUB", "NOPERS"}},
    {.key = "aermet.TEMP", .kind = kText, .choices = {"", "SUB_TT", "NO_SUB", "NOPERS"}},
    {.key = "aermet.FREQ_SECT", .kind = kText, .choices = {"ANNUAL", "SEASONAL", "MONTHLY"}}, // E75
    {.key = "aermet.NUMSECT", .kind = kWhole, .minimum = 1, .maximum = 12},    // FREQ_SECT, E75
    {.key = "aermet.SECTOR", .kind = kNumber, .minimum = 0, .maximum = 360},   // E75, a direction
    {.key = "aermet.ALBEDO", .kind = kNumber, .minimum = 0, .maximum = 1},     // SITE_CHAR, E75
    {.key = "aermet.BOWEN", .kind = kNumber},                                  // only -999 is refused
    {.key = "aermet.Z0", .kind = kNumber, .minimum = 0, .isMinimumRefused = true}, // SITE_CHAR, E75
    {.key = "aermet.OSHEIGHTS", .kind = kNumber, .minimum = 0, .isMinimumRefused = true}, // E05
    {.key = "aermet.DELTA_TEMP", .kind = kNumber, .minimum = 0},               // a height, E05
    {.key = "aermet.READ", .kind = kText},   // the variables of an onsite READ record
    {.key = "aermet.FORMAT", .kind = kText}, // its Fortran format
    // The QA audit grid: RANGE's bounds and missing value (E05 unless whole numbers) and its
    // inclusion, the AUDIT and NO_MISSING marks, and the texts that describe a variable.
    {.key = "aermet.RANGE", .kind = kWhole},
    {.key = "aermet.RANGE_INCLUSION", .kind = kText, .choices = {"<", "<="}}, // E05
    {.key = "aermet.AUDIT", .kind = kText},
    {.key = "aermet.NO_MISSING", .kind = kText},
    {.key = "aermet.DESCRIPTION", .kind = kText},
    {.key = "aermet.UNITS", .kind = kText},

    // AERMAP's job.
    {.key = "aermap.RUNFILE", .kind = kText},
    {.key = "aermap.SITENAME", .kind = kText},
    {.key = "aermap.TITLEONE", .kind = kText, .size = 200}, // AERMAP keeps 200 characters
    {.key = "aermap.TITLETWO", .kind = kText, .size = 200},
    {.key = "aermap.TERRHGTS", .kind = kText, .choices = {"EXTRACT", "PROVIDED"}}, // E203
    {.key = "aermap.FLAGPOLE", .kind = kNumber, .minimum = 0}, // CO FLAGPOLE, E209
    {.key = "aermap.UNITS", .kind = kText, .choices = {"", "Feet", "Meters"}}, // of NED DATAFILEs
    {.key = "aermap.DATATYPE", .kind = kText, .choices = {"NED", "DEM", ""}},  // E203
    {.key = "aermap.DOMAINLL", .kind = kNumber},  // E208 for no number
    {.key = "aermap.DOMAINXY", .kind = kNumber},
    {.key = "aermap.ANCHORXY", .kind = kNumber},
    // A UTM zone of DOMAINXY or ANCHORXY, negative in the southern hemisphere; zones apart
    // (E232) and an anchor outside the domain's zones (E242) are checked beyond the rule.
    {.key = "aermap.ZONE", .kind = kWhole, .minimum = -60, .maximum = 60},
    {.key = "aermap.DATADIR", .kind = kText},
    {.key = "aermap.DATAFILE", .kind = kText}, // comma text of DEM or NED files
    {.key = "aermap.NADGRIDS", .kind = kText},
    {.key = "aermap.GRIDS", .kind = kText},    // comma text of receptor grids and files
    {.key = "aermap.INCLUDED", .kind = kText}, // comma text of include files
    {.key = "aermap.RECEPTOR", .kind = kText}, // OU RECEPTOR
    {.key = "aermap.SOURCLOC", .kind = kText}, // OU SOURCLOC
    {.key = "aermap.DEBUGFILE", .kind = kText}, // a debug output (DEBUGREC, DEBUGSRC, DEBUGHIL)

    // SCREEN3's answers, by the names its saved set-up keeps them under. A value outside these
    // it answers "YOU HAVE ENTERED AN UNACCEPTABLE VALUE" or "TRY AGAIN" to, and then reads the
    // answers after it as the answers to other questions.
    {.key = "screen3.memiss", .kind = kNumber, .minimum = 0, .isMinimumRefused = true},
    {.key = "screen3.aemiss", .kind = kNumber, .minimum = 0, .isMinimumRefused = true},
    {.key = "screen3.xlen", .kind = kNumber, .minimum = 0, .isMinimumRefused = true},
    {.key = "screen3.ylen", .kind = kNumber, .minimum = 0, .isMinimumRefused = true},
    {.key = "screen3.ht", .kind = kNumber, .minimum = 0},
    {.key = "screen3.stdia", .kind = kNumber, .minimum = 0},
    {.key = "screen3.sttemp", .kind = kNumber, .minimum = 0},
    {.key = "screen3.syinit", .kind = kNumber, .minimum = 0},
    {.key = "screen3.szinit", .kind = kNumber, .minimum = 0},
    {.key = "screen3.heat", .kind = kNumber, .minimum = 0},
    {.key = "screen3.flow", .kind = kNumber, .minimum = 0}, // the volume flow (VM=)
    {.key = "screen3.edflag", .kind = kNumber, .minimum = 0},
    {.key = "screen3.edbht", .kind = kNumber, .minimum = 0},
    {.key = "screen3.edblen", .kind = kNumber, .minimum = 0},
    {.key = "screen3.edbwid", .kind = kNumber, .minimum = 0},
    {.key = "screen3.edterht", .kind = kNumber, .minimum = 0},
    {.key = "screen3.edstart", .kind = kNumber, .minimum = 0},
    {.key = "screen3.edend", .kind = kNumber, .minimum = 0},
    {.key = "screen3.edwind", .kind = kNumber, .minimum = 1},
    // The texts of the form: the run's name, SCREEN3's title (it keeps 79 characters) and the
    // source's name; the source type and the stability SCREEN3 asks again for unless one of these.
    {.key = "screen3.edrunid", .kind = kText},
    {.key = "screen3.edruntit", .kind = kText, .size = 79},
    {.key = "screen3.edsourceid", .kind = kText},
    {.key = "screen3.csourcetype", .kind = kText, .choices = {"POINT", "VOLUME", "AREA", "FLARE"}},
    {.key = "screen3.cbstab", .kind = kText, .choices = {"1", "2", "3", "4", "5", "6"}},
    // Numbers SCREEN3 takes whatever they are: the anemometer height, the shore distance, the
    // stack's place on the roof (x/L, x/W), the exit velocity and an area's wind direction.
    {.key = "screen3.edanem", .kind = kNumber},
    {.key = "screen3.edshordist", .kind = kNumber},
    {.key = "screen3.edstl", .kind = kNumber},
    {.key = "screen3.edstw", .kind = kNumber},
    {.key = "screen3.stvel", .kind = kNumber},
    {.key = "screen3.angle", .kind = kNumber},
    {.key = "screen3.listfile", .kind = kText}, // the receptor list's file name
    // A receptor list: a distance of 0 ends it, one beyond 100 km is asked for again, and so
    // is a terrain height below 0.
    {.key = "screen3.distance", .kind = kNumber, .minimum = 0, .maximum = 100000, .isMinimumRefused = true},
    {.key = "screen3.height", .kind = kNumber, .minimum = 0},

    // AERPLOT's control file: texts, numbers it reads as 32-bit floats and whole numbers it
    // reads as 32-bit integers.
    {.key = "aerplot.PlotFileName", .kind = kText},
    {.key = "aerplot.SourceDisplayInputFileName", .kind = kText},
    {.key = "aerplot.OutputFileNameBase", .kind = kText},
    {.key = "aerplot.NameDisplayedInGoogleEarth", .kind = kText},
    {.key = "aerplot.customBinningElevenLevels", .kind = kText},
    {.key = "aerplot.contourLegendTitleHTML", .kind = kText},
    {.key = "aerplot.customGradBinElevenLevels", .kind = kText},
    {.key = "aerplot.gradientLegendTitleHTML", .kind = kText},
    {.key = "aerplot.easting", .kind = kNumber},
    {.key = "aerplot.northing", .kind = kNumber},
    {.key = "aerplot.originLatitude", .kind = kNumber},
    {.key = "aerplot.originLongitude", .kind = kNumber},
    {.key = "aerplot.altitude", .kind = kNumber},
    {.key = "aerplot.IconScale", .kind = kNumber},
    {.key = "aerplot.minbin", .kind = kNumber},
    {.key = "aerplot.maxbin", .kind = kNumber},
    {.key = "aerplot.gradientMinBin", .kind = kNumber},
    {.key = "aerplot.gradientMaxBin", .kind = kNumber},
    {.key = "aerplot.utmZone", .kind = kWhole, .minimum = kLeastInt32, .maximum = kMostInt32, .meaning = kInt32},
    {.key = "aerplot.numberOfGridCols", .kind = kWhole, .minimum = kLeastInt32, .maximum = kMostInt32,
     .meaning = kInt32},
    {.key = "aerplot.numberOfGridRows", .kind = kWhole, .minimum = kLeastInt32, .maximum = kMostInt32,
     .meaning = kInt32},
    {.key = "aerplot.numberOfTimesToSmoothContourSurface", .kind = kWhole, .minimum = kLeastInt32,
     .maximum = kMostInt32, .meaning = kInt32},
    {.key = "aerplot.contourExtension", .kind = kWhole, .minimum = kLeastInt32, .maximum = kMostInt32,
     .meaning = kInt32},
    {.key = "aerplot.gradientExtension", .kind = kWhole, .minimum = kLeastInt32, .maximum = kMostInt32,
     .meaning = kInt32},
};

QString seriesKey(const QString& key)
{
    static const QRegularExpression kNumbered("\\d+$");
    return QString(key).replace(kNumbered, "#");
}

const Entry* entryOf(const QString& key)
{
    static const QHash<QString, const Entry*> kByKey = [] {
        QHash<QString, const Entry*> byKey;
        for (const Entry& entry : kEntries) {
            byKey.insert(QString(entry.key).toUpper(), &entry);
        }
        return byKey;
    }();
    // The plant base keeps a run's columns under the same names.
    const QString upper = key.toUpper();
    for (const QString& candidate : {upper, seriesKey(upper), QString(upper).remove(QRegularExpression("^PLANT\\.")),
                                     seriesKey(QString(upper).remove(QRegularExpression("^PLANT\\.")))}) {
        if (const Entry* entry = kByKey.value(candidate)) {
            return entry;
        }
    }
    return nullptr;
}

} // namespace

QString columnKey(const QString& table, const QString& column)
{
    return table + '.' + column.toUpper();
}

QString sourceColumnKey(const QString& type, const QString& column)
{
    const QString key = columnKey("source", column);
    const QString typed = key + '/' + type.trimmed().toUpper();
    return entryOf(typed) != nullptr ? typed : key;
}

bool hasFieldRule(const QString& key)
{
    return entryOf(key) != nullptr;
}

ColumnRule fieldRule(const QString& key, const ColumnRule& declared)
{
    ColumnRule rule = declared;
    const Entry* entry = entryOf(key);
    if (entry == nullptr) {
        return rule;
    }
    if (entry->kind) {
        rule.kind = *entry->kind;
    }
    if (entry->size > 0) {
        rule.size = entry->size;
    }
    rule.minimum = entry->minimum;
    rule.maximum = entry->maximum;
    rule.isMinimumRefused = entry->isMinimumRefused;
    rule.meaning = entry->meaning;
    rule.choices = entry->choices;
    rule.isRequired = rule.isRequired || entry->isRequired;
    return rule;
}

FieldInput ruledInput(const QString& key, const QString& text, const ColumnRule& declared)
{
    return fieldInput(fieldRule(key, declared), text);
}

namespace {
const char* const kRuleProperty = "fieldRule";
}

void setFieldRuleOf(QObject* field, const ColumnRule& rule)
{
    field->setProperty(kRuleProperty, QVariant::fromValue(rule));
}

std::optional<ColumnRule> fieldRuleOf(const QObject* field)
{
    const QVariant rule = field->property(kRuleProperty);
    return rule.isValid() ? std::optional(rule.value<ColumnRule>()) : std::nullopt;
}
