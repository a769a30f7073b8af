/*
 * Derives an AERMET job's file names from its run file, checks the job's typed texts against the
 * field rules, and builds the refusals and file filters shown to the user. normalizedRunFile is
 * the root of the naming, so job files, model files and the stem agree on one bare name.
 * jobValueProblem flattens the record into a list of place, rule key and text, stops at the first
 * refusal, and turns to the dates only when that list gives none. The derived names are stored in
 * the job, so deriveFileNames has to run again after the run file changes.
 */
#include "aermetjob.h"

#include "common/projectpath.h"
#include "keywordvalue.h"
#include "projectdb/fieldrules.h"

#include <QFileInfo>
#include <QRegularExpression>

// Resets by assigning a fresh record, so a field added to AermetJob is cleared without a change
// here. One that has to survive must be copied out before the assignment and put back after it, as
// these three are. The run file and keepsItsNames are reset too.
void AermetJob::ClearJob()
{
    const QString kind = onsiteKind;
    const bool singleStep = singleStepMode;
    const int heightCount = onsite.heightCount;
    *this = AermetJob();
    onsiteKind = kind;
    singleStepMode = singleStep;
    onsite.heightCount = heightCount;
}

// The pointers lead into the job itself: writing through them changes it, and they hold only while
// that job exists. Any set number other than 2 means the first set. The order in the braces must
// follow the members of SectorSet, because two swapped texts of the same type would still compile.
SectorSet sectorSet(AermetJob& job, int set)
{
    AermetMetprepPathway& m = job.metprep;
    if (set == 2) {
        return {&m.freqsect2, &m.numsect2, &m.aersurf2, &m.sector2, &m.sitechar2};
    }
    return {&m.freqsect, &m.numsect, &m.aersurf, &m.sector, &m.sitechar};
}

// The comparison is exact and case-sensitive, so "annual" or an empty text gives 0, which callers
// can take as no periods.
int periodsOf(const QString& frequency)
{
    if (frequency == "ANNUAL") {
        return 1;
    }
    if (frequency == "SEASONAL") {
        return 4;
    }
    return frequency == "MONTHLY" ? 12 : 0;
}

namespace {

qsizetype lastSeparator(const QString& path)
{
    // lastIndexOf gives -1 for a character that does not occur, so a bare name yields -1.
    // ExtractFileName counts on this: -1 + 1 is 0, and mid(0) is the whole name.
    return std::max({path.lastIndexOf('\\'), path.lastIndexOf('/'), path.lastIndexOf(':')});
}

} // namespace

QString ChangeFileExt(const QString& fileName, const QString& extension)
{
    const qsizetype dot = fileName.lastIndexOf('.');
    // A dot before the last separator belongs to a folder. In "met.v1/run" the dot is at 3 and the
    // slash at 6, so ".inp" is appended to give "met.v1/run.inp" instead of cutting the path at
    // "met".
    if (dot < 0 || dot < lastSeparator(fileName)) {
        return fileName + extension;
    }
    return fileName.left(dot) + extension;
}

QString ExtractFileName(const QString& path)
{
    return path.mid(lastSeparator(path) + 1);
}

QString normalizedRunFile(const QString& runFile)
{
    return ChangeFileExt(ExtractFileName(runFile).trimmed(), ".inp");
}

QString typedRunFile(const QString& text, const QString& folder, const QString& extension)
{
    const QString trimmed = text.trimmed();
    // A blank text goes back untouched; otherwise an empty field would turn into "mruns\.inp".
    if (trimmed.isEmpty()) {
        return text;
    }
    // The typed folder is dropped before the new one is put in front, so a text already in this
    // form, such as "mruns\EX01.inp", comes out the same and folders do not pile up.
    return folder + "\\" + ChangeFileExt(ExtractFileName(trimmed), extension);
}

// Whatever follows the last dot counts as the extension, even in a name typed without ".inp":
// "EX01.v2" is normalized to "EX01.inp" and gives the stem "EX01", while "EX01.v2.inp" gives
// "EX01.v2".
QString jobStem(const QString& runFile)
{
    return ChangeFileExt(normalizedRunFile(runFile), QString());
}

QString jobFilePath(const QString& projectDir, const QString& runFile, const QString& extension)
{
    const QString bare = normalizedRunFile(runFile);
    const QString folder = projectDir + "/" + kJobFolder + "/";
    // Only the input file is looked up on disk, since its letters may differ in case from the run
    // file. Companion files are named straight from the normalized name, with no look at what
    // exists.
    return extension.isEmpty() ? findFileIgnoringCase(folder + bare) : folder + ChangeFileExt(bare, extension);
}

QString jobFileToRead(const QString& projectDir, const QString& name)
{
    const QString inJobFolder = projectDir + "/" + kJobFolder + "/" + name;
    const QString inProject = projectDir + "/" + name;
    // The project folder is chosen only when it alone holds the file; with a copy in both places
    // mruns wins. The path returned may therefore name a file that does not exist, and the caller
    // has to cope with a failed open.
    return !QFileInfo::exists(inJobFolder) && QFileInfo::exists(inProject) ? inProject : inJobFolder;
}

QString modelFilePath(const QString& projectDir, const QString& runFile, const QString& extension)
{
    return projectDir + "/" + kModelFileFolder + "/" + ChangeFileExt(normalizedRunFile(runFile), extension);
}

QString existingModelFile(const QString& projectDir, const QString& runFile, const QString& extension)
{
    const QString inMet = modelFilePath(projectDir, runFile, extension);
    // The order decides which copy is used when both folders hold one: met comes first. isFile()
    // also keeps a folder of the same name from being taken for the model file.
    for (const QString& path : {inMet, projectDir + "/" + QFileInfo(inMet).fileName()}) {
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return {};
}

void deriveFileNames(AermetJob& job)
{
    // Leaving here skips the whole function, so such a job also keeps its chkSyntax flag as it
    // was.
    if (job.keepsItsNames) {
        return;
    }
    // AERMET runs in the project folder: what it writes of the job goes to the job's folder,
    // whatever folder the run file was typed with.
    const QString run = kJobFolder + "/" + normalizedRunFile(job.jobid.Frunfile);
    job.jobpath.report = ChangeFileExt(run, ".rpt");
    job.jobpath.messages = ChangeFileExt(run, ".msg");
    // The ending need not start with a dot. ChangeFileExt cuts ".inp" and appends the text as it
    // is, so "mruns/EX01.inp" becomes "mruns/EX01-sfx.out".
    job.surface.extract = ChangeFileExt(run, "-sfx.out");
    job.surface.qaout = ChangeFileExt(run, "-sfq.out");
    job.upperair.extract = ChangeFileExt(run, "-uax.out");
    job.upperair.qaout = ChangeFileExt(run, "-uaq.out");
    job.onsite.qaout = ChangeFileExt(run, "-onq.out");
    job.merge.output = ChangeFileExt(run, "-mrg.out");
    const QString model = kModelFileFolder + "/" + normalizedRunFile(job.jobid.Frunfile);
    job.metprep.output = ChangeFileExt(model, ".sfc");
    job.metprep.profile = ChangeFileExt(model, ".pfl");
    // METPREP reads what the merge stage wrote, so this copy has to come after merge.output is set
    // above; earlier it would pick up the name of the previous run file.
    job.metprep.data = job.merge.output;
    job.jobpath.chkSyntax = false;
}

// Has to agree with deriveFileNames. Derived names already start with "mruns/" or "met/" and are
// relative to the project folder; run from mruns, a report would be sought at mruns/mruns/.
QString jobWorkingFolder(const AermetJob& job, const QString& projectDir)
{
    return job.keepsItsNames ? projectDir + "/" + kJobFolder : projectDir;
}

QString jobPlace(const AermetJob& job)
{
    const QString name = ExtractFileName(job.jobid.Frunfile).trimmed();
    if (name.isEmpty()) {
        return "AERMET job without a file name";
    }
    // The name as the page shows it ("EX01_S1.INP"), with the extension the window gives it.
    return "AERMET job " + (name.contains('.') ? name : normalizedRunFile(name));
}

// The position in this table is the index into metprep.method, and methodChoices and methodLabels
// follow the same order. A change of order has to be made in the labels and the stored methods as
// well, or a value is checked by another method's rule.
const std::array<QString, kMethods>& methodKeys()
{
    static const std::array<QString, kMethods> kKeys{"aermet.WIND_DIR", "aermet.REFLEVEL", "aermet.STABLEBL",
                                                     "aermet.ASOS_ADJ", "aermet.UASELECT", "aermet.CCVR",
                                                     "aermet.TEMP"};
    return kKeys;
}

const std::array<QStringList, kMethods>& methodChoices()
{
    // The lambda runs once, at the first call, and the choices are kept from then on. Getting the
    // keys through methodKeys() makes sure that table is built before it is read.
    static const std::array<QStringList, kMethods> kChoices = [] {
        std::array<QStringList, kMethods> choices;
        for (int i = 0; i < kMethods; ++i) {
            choices[i] = fieldRule(methodKeys()[i]).choices;
        }
        return choices;
    }();
    return kChoices;
}

const QStringList& methodLabels()
{
    static const QStringList kLabels{"WIND_DIR", "REFLEVEL", "STABLEBL", "ASOS_ADJ", "UA_SELECT", "CCVR", "TEMP"};
    return kLabels;
}

namespace {

// A value of the job, where the job window shows it, and the key of its rule.
struct CheckedValue
{
    QString where;
    QString key;
    QString text;
};

// A template because the upper air, surface and onsite pathways share no base class, only fields
// of the same names. A pathway passed here needs all six.
template <typename Pathway>
void addStation(QVector<CheckedValue>& values, const QString& page, const Pathway& station)
{
    values << CheckedValue{page + ", File Name", "aermet.DATA", station.afile}
           << CheckedValue{page + ", Site ID", "aermet.SITEID", station.siteid}
           << CheckedValue{page + ", Lat", "aermet.LATITUDE", station.latitude}
           << CheckedValue{page + ", Long", "aermet.LONGITUDE", station.longitude}
           << CheckedValue{page + ", Time offset", "aermet.TADJUST", station.tadjust}
           << CheckedValue{page + ", Elevation (m ASL)", "aermet.ELEVATION", station.elevation};
}

void addRanges(QVector<CheckedValue>& values, const QString& page, const RangeList& ranges)
{
    for (const AermetRange& range : ranges) {
        // An entry without a variable counts as empty, so bounds left in it are not checked.
        if (range.variable.isEmpty()) {
            continue;
        }
        const QString where = page + ", audit range of " + range.variable + ", ";
        values << CheckedValue{where + "Lbound", "aermet.RANGE", range.lower}
               << CheckedValue{where + "Ubound", "aermet.RANGE", range.upper}
               << CheckedValue{where + "Missval", "aermet.RANGE", range.missing};
    }
}

// The job is not const only because sectorSet hands out pointers to change; nothing is written
// here. One set adds 3 + 24 + 432 = 459 values: the three set fields, two directions for each of
// 12 sectors, and three characteristics for each of 12 periods by 12 sectors.
void addSectorSet(QVector<CheckedValue>& values, AermetJob& job, int set)
{
    const SectorSet sectors = sectorSet(job, set);
    const QString place = sectorSetPlace(set);
    values << CheckedValue{place + ", Number of Sectors", "aermet.NUMSECT", *sectors.numsect}
           << CheckedValue{place + ", Frequency of Change", "aermet.FREQ_SECT", *sectors.freqsect}
           << CheckedValue{place + ", Alternatively Specify a prepared file", "aermet.AERSURF", *sectors.aersurf};
    const QString definition = place + QString(", Sector%1 Definition, sector ").arg(set);
    // Runs over the whole table, not the number of sectors entered, so a text left in a row beyond
    // that count is still checked and can hold up the job. The site characteristics below are
    // treated the same way.
    for (int s = 0; s < kSectors; ++s) {
        const AermetSector& sector = (*sectors.sector)[s];
        values << CheckedValue{definition + QString::number(s + 1) + ", Start Direction", "aermet.SECTOR", sector.start}
               << CheckedValue{definition + QString::number(s + 1) + ", End Direction", "aermet.SECTOR", sector.end};
    }
    const QString characteristics = place + QString(", Site%1 Characteristics, period ").arg(set);
    for (int p = 0; p < kSectors; ++p) {
        for (int s = 0; s < kSectors; ++s) {
            // Period first, sector second, as SiteCharTable is laid out; swapped indexes would
            // compile and name the wrong cell in the message.
            const AermetSiteCharacteristics& c = (*sectors.sitechar)[p][s];
            const QString where = characteristics + QString("%1 sector %2, ").arg(p + 1).arg(s + 1);
            values << CheckedValue{where + "Albedo", "aermet.ALBEDO", c.albedo}
                   << CheckedValue{where + "Bowen", "aermet.BOWEN", c.bowen}
                   << CheckedValue{where + "Roughness", "aermet.Z0", c.roughness};
        }
    }
}

void addSetup(QVector<CheckedValue>& values, const AermetJob& job)
{
    const AermetMetprepPathway& m = job.metprep;
    values << CheckedValue{"Job Setup, Aermet File Name", "aermet.RUNFILE", job.jobid.Frunfile}
           << CheckedValue{"Job Setup, Target Model", "aermet.MODEL", job.jobid.Frunmodel}
           << CheckedValue{"Job Setup, Site Name", "aermet.SITENAME", job.jobid.Flocation}
           << CheckedValue{"Job Setup, Anemometer Height (m)", "aermet.NWS_HGT", m.nwswndht}
           << CheckedValue{"Job Setup, Speed Threshold for 1 min data (m/s)", "aermet.THRESH_1MIN", m.thresh1min}
           << CheckedValue{"Job Setup, Upper Air Window (hr) Before Synoptic Time", "aermet.UAWINDOW_BEFORE", m.timeb}
           << CheckedValue{"Job Setup, After Synoptic Time", "aermet.UAWINDOW_AFTER", m.timea};
    for (int i = 0; i < kMethods; ++i) {
        // The label goes into the message and the key selects the rule. The two differ for
        // UA_SELECT, whose key is aermet.UASELECT.
        values << CheckedValue{"Job Setup, " + methodLabels()[i], methodKeys()[i], m.method[i]};
    }
}

void addOnsite(QVector<CheckedValue>& values, const AermetOnsitePathway& o)
{
    const QString page = "Onsite Data";
    addStation(values, page, o);
    values << CheckedValue{page + ", Observations per Hour", "aermet.OBS/HOUR", o.nobsphr}
           << CheckedValue{page + ", Wind Speed Threshold", "aermet.THRESHOLD", o.thspd};
    for (int n = 0; n < kReadRecords; ++n) {
        values << CheckedValue{page + ", Observation Heights, level " + QString::number(n + 1), "aermet.OSHEIGHTS",
                               o.heights[n]};
    }
    for (int n = 0; n < kDeltaTempPairs; ++n) {
        const QString where = page + ", Delta T Levels, level " + QString::number(n + 1);
        values << CheckedValue{where + ", Lower Height", "aermet.DELTA_TEMP", o.deltaTempLower[n]}
               << CheckedValue{where + ", Upper Height", "aermet.DELTA_TEMP", o.deltaTempUpper[n]};
    }
    for (int n = 0; n < kReadRecords; ++n) {
        const QString where = page + ", Format Specification, Record " + QString::number(n + 1);
        QStringList variables;
        // A READ record is checked as one text. Its 40 slots are joined whether filled or not, so
        // a record with no variables gives 39 spaces and not an empty text.
        for (const QString& variable : o.readVars[n]) {
            variables << variable;
        }
        values << CheckedValue{where + ", Variables", "aermet.READ", variables.join(' ')}
               << CheckedValue{where + ", Format AnsiString", "aermet.FORMAT", o.formats[n]};
    }
    addRanges(values, page, o.range);
}

// A date that names no day, or a period that ends before it starts, on any page of the job.
QString periodProblem(const AermetJob& job)
{
    struct Period
    {
        QString page;
        QString fromLabel;
        QString toLabel;
        // References into the job passed to periodProblem, not copies; they are good only because
        // the table does not outlive that call.
        const QString& start;
        const QString& end;
    };
    const Period kPeriods[] = {
        {"Job Setup", "Period to Process From", "To", job.metprep.start, job.metprep.end},
        {"Upper Air Data", "From", "To", job.upperair.start, job.upperair.end},
        {"Surface Data", "From", "To", job.surface.start, job.surface.end},
        {"Onsite Data", "From", "To", job.onsite.start, job.onsite.end},
    };
    for (const Period& period : kPeriods) {
        const QString place = jobPlace(job) + ", " + period.page + ", ";
        // Each date is tested alone before the pair, because metPeriodRefusal says nothing when
        // either one is invalid. An end before its start is reported at the "To" field.
        if (const QString refusal = metDateRefusal(period.start); !refusal.isEmpty()) {
            return place + period.fromLabel + ": " + refusal;
        }
        if (const QString refusal = metDateRefusal(period.end); !refusal.isEmpty()) {
            return place + period.toLabel + ": " + refusal;
        }
        if (const QString refusal = metPeriodRefusal(period.start, period.end); !refusal.isEmpty()) {
            return place + period.toLabel + ": " + refusal;
        }
    }
    return {};
}

} // namespace

// Picks the set by the same test as sectorSet, so a message names the set whose values were read.
QString sectorSetPlace(int set)
{
    return set == 2 ? "Job Setup, Secondary Surface Data Location" : "Job Setup, Primary Surface Data Location";
}

QString jobValueProblem(const AermetJob& job)
{
    // The sector sets are reached through sectorSet(), which hands out pointers to change.
    AermetJob record = job;
    QVector<CheckedValue> values;
    // The order of these calls is the order of the checks, and so decides which problem is
    // reported when there are several. A new field of the job is checked only once it is added to
    // this list.
    addSetup(values, record);
    addSectorSet(values, record, 1);
    addSectorSet(values, record, 2);
    addStation(values, "Upper Air Data", record.upperair);
    values << CheckedValue{"Upper Air Data, Format", "aermet.UPPERAIR_FORMAT", record.upperair.aformat};
    addRanges(values, "Upper Air Data", record.upperair.range);
    addStation(values, "Surface Data", record.surface);
    values << CheckedValue{"Surface Data, Format", "aermet.SURFACE_FORMAT", record.surface.aformat}
           << CheckedValue{"Surface Data, ASOS1MIN File", "aermet.ASOS1MIN", record.surface.asos1min};
    addRanges(values, "Surface Data", record.surface.range);
    addOnsite(values, record.onsite);
    for (const CheckedValue& value : values) {
        if (const QString problem = keywordValueProblem(value.where, value.key, value.text); !problem.isEmpty()) {
            return jobPlace(job) + ", " + problem;
        }
    }
    return periodProblem(job);
}

// The century is lost here and restored by metFullYear, so only 1951 to 2050 survive the round
// trip: 2051 is written as "51" and read back as 1951. An invalid date gives an empty text.
QString metDateText(const QDate& date)
{
    return date.toString("yy/MM/dd");
}

QDate metDateOf(const QString& text)
{
    // Takes a year of two or four digits, but not three, and either separator.
    static const QRegularExpression pattern(R"(^\s*(\d{2}|\d{4})[/-](\d{1,2})[/-](\d{1,2})\s*$)");
    const QRegularExpressionMatch match = pattern.match(text);
    // Only this exact spelling means no date; "1970/01/01" and "70/1/1" are read as the first day
    // of 1970.
    if (!match.hasMatch() || text.trimmed() == kNoMetDate) {
        return {};
    }
    const int year = match.captured(1).toInt();
    // The number of digits typed decides whether a century is added, not the value. QDate is
    // invalid for a day the calendar lacks, which is how "88/02/30" is turned down.
    return QDate(match.captured(1).size() == 2 ? metFullYear(year) : year, match.captured(2).toInt(),
                 match.captured(3).toInt());
}

QString metDateRefusal(const QString& text)
{
    // Wider than the pattern of metDateOf on purpose of the check: any three numbers look like an
    // attempted date. "12/31/1988" is refused because 1988 does not fit as a day, while a text
    // such as "abc" gives no refusal here.
    static const QRegularExpression kNumbers(R"(^\s*(\d+)[/-](\d+)[/-](\d+)\s*$)");
    const bool isNoDate = text.trimmed().isEmpty() || text.trimmed() == kNoMetDate;
    return isNoDate || metDateOf(text).isValid() || !kNumbers.match(text).hasMatch()
        ? QString()
        : "'" + text.trimmed() + "' is not a date";
}

QString metPeriodRefusal(const QString& start, const QString& end)
{
    const QDate first = metDateOf(start);
    const QDate last = metDateOf(end);
    // Equal dates pass, so a period of one day is accepted. The message spells out four-digit
    // years because the short form can hide the reason: "50/12/31" to "51/01/01" runs from 2050 to
    // 1951 and is refused.
    if (!first.isValid() || !last.isValid() || last >= first) {
        return {};
    }
    return "the period ends (" + last.toString("yyyy/MM/dd") + ") before it starts ("
        + first.toString("yyyy/MM/dd") + ")";
}

// Expects 0 to 99 and does not check it: 50 gives 2050, 51 gives 1951.
int metFullYear(int twoDigitYear)
{
    return twoDigitYear + (twoDigitYear <= 50 ? 2000 : 1900);
}

// Counts from 1 so that 0 is left to mean a full list; subtract 1 before using the result as an
// index.
int FirstFreeSlot(const MetList& list)
{
    for (int i = 0; i < kMetListSize; ++i) {
        if (list[i].isEmpty()) {
            return i + 1;
        }
    }
    return 0;
}

// Unlike FirstFreeSlot this is an index, so 0 can mean either that the first entry is free or that
// none is. A caller that must tell them apart has to look at ranges[0].variable.
int FirstFreeRange(const RangeList& ranges)
{
    for (int i = 0; i < kMetListSize; ++i) {
        if (ranges[i].variable.isEmpty()) {
            return i;
        }
    }
    return 0;
}

namespace {

// A count or frequency the dialog would build its rows from and AERMET does not take.
QString sectorSetProblem(const AermetJob& job, int set, const QString& sectors, const QString& frequency)
{
    // The frequency is looked at only when the count is accepted, so one message comes at a time,
    // the count's first.
    const QString count = keywordValueProblem(sectorSetPlace(set) + ", Number of Sectors", "aermet.NUMSECT", sectors);
    const QString problem =
        count.isEmpty()
        ? keywordValueProblem(sectorSetPlace(set) + ", Frequency of Change", "aermet.FREQ_SECT", frequency)
        : count;
    return problem.isEmpty() ? problem : jobPlace(job) + ", " + problem;
}

} // namespace

// The count and frequency judged are the ones passed in, not those stored in the job, which serves
// only to name the job in the message. Empty texts are caught before the rules are asked, so the
// user is told what to enter first.
QString sectorDialogRefusal(const AermetJob& job, int set, bool isCharacteristics, const QString& sectors,
                            const QString& frequency)
{
    const QString noSectors = set == 1 ? "Specify the number of sectors first"
                              : isCharacteristics ? "Specify numbers of sectors first"
                                                  : "Specify number of sectors first";
    const QString noFrequency = "Specify frequency of change first";
    if (!isCharacteristics) {
        // The sector definitions do not depend on the frequency, so an empty one is passed on and
        // a wrong entry in that field does not block this dialog.
        return sectors.isEmpty() ? noSectors : sectorSetProblem(job, set, sectors, {});
    }
    // Set 2 asks for the frequency first.
    if (set == 2 && frequency.isEmpty()) {
        return noFrequency;
    }
    if (sectors.isEmpty()) {
        return noSectors;
    }
    if (frequency.isEmpty()) {
        return noFrequency;
    }
    return sectorSetProblem(job, set, sectors, frequency);
}

QString consoleToolMessage(bool isStarted, const QString& error, quint32 exitCode,
                           const QString& title)
{
    // An error text counts as a failure even if the program started, and the exit code is then not
    // looked at.
    if (!isStarted || !error.isEmpty()) {
        return error + " Error launching " + title + " Procedure!";
    }
    if (exitCode != 0) {
        return "\nProgram returned code " + QString::number(exitCode);
    }
    return "The output file and log file can be found in the mruns directory.";
}

bool isPlainVersion(const QString& version)
{
    // The empty text is ruled out here, whatever the form rule says of it, because a program name
    // cannot be built from an empty version.
    return !version.isEmpty() && keywordFormRefusal("aermet.MODEL", version).isEmpty();
}

const QVector<DataFormat>& upperAirFormats()
{
    // Extensions are written in lower case without a dot, since patternsOf adds "*." and the
    // upper-case form. The order is also the order of the names and of the filter entries.
    static const QVector<DataFormat> formats{
        {"6201FB", {"ua", "6201", "dat"}}, {"6201VB", {"ua", "6201", "dat"}}, {"FSL", {"fsl", "txt", "dat"}}};
    return formats;
}

const QVector<DataFormat>& surfaceFormats()
{
    static const QVector<DataFormat> formats{
        {"ISHD", {"ish", "isd", "3505", "dat"}}, {"HUSWO", {"hus", "huswo", "dat"}}, {"3280FB", {"3280", "dat"}},
        {"3280VB", {"3280", "dat"}}, {"SAMSON", {"sam", "samson", "dat"}}, {"CD144", {"144", "dat"}},
        {"SCRAM", {"scr", "scram", "dat"}}};
    return formats;
}

const QVector<DataFormat>& onsiteFormats()
{
    static const QVector<DataFormat> formats{{"Onsite or PROG", {"dat", "txt", "csv"}}};
    return formats;
}

const QVector<DataFormat>& aersurfaceFormats()
{
    static const QVector<DataFormat> formats{{"AERSURFACE", {"out", "txt", "dat"}}};
    return formats;
}

QStringList formatNames(const QVector<DataFormat>& formats)
{
    QStringList names;
    for (const DataFormat& format : formats) {
        names << format.format;
    }
    return names;
}

namespace {

QString patternsOf(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions) {
        for (const QString& form : {extension.toLower(), extension.toUpper()}) {
            // An extension of digits is the same in both cases and would appear twice without this
            // test: ua, 6201, dat gives "*.ua *.UA *.6201 *.dat *.DAT".
            if (!patterns.contains("*." + form)) {
                patterns << "*." + form;
            }
        }
    }
    return patterns.join(' ');
}

} // namespace

// The first entry joins the extensions of the formats, each once, in the order first met: for the
// upper-air table ua, 6201, dat, fsl, txt. That table yields five entries: the joint one, three
// formats and "All files".
QString dataFileFilter(const QString& description, const QVector<DataFormat>& formats)
{
    QStringList every;
    for (const DataFormat& format : formats) {
        for (const QString& extension : format.extensions) {
            if (!every.contains(extension)) {
                every << extension;
            }
        }
    }
    QStringList entries{description + " (" + patternsOf(every) + ")"};
    for (const DataFormat& format : formats) {
        // With a single format its own entry would only repeat the patterns of the joint one.
        if (formats.size() > 1) {
            entries << format.format + " (" + patternsOf(format.extensions) + ")";
        }
    }
    entries << "All files (*)";
    // Qt's file dialogs split a filter text into its entries at ";;".
    return entries.join(";;");
}
