#include "aermetjob.h"

#include <QFileInfo>
#include <QRegularExpression>

void AermetJob::ClearJob()
{
    const QString kind = onsiteKind;
    const bool singleStep = singleStepMode;
    const int heightCount = onsite.heightCount;
    *this = AermetJob();
    onsiteKind = kind;
    singleStepMode = singleStep;
    onsite.heightCount = heightCount;
    for (QString* date : {&upperair.start, &upperair.end, &surface.start, &surface.end,
                          &onsite.start, &onsite.end, &metprep.start, &metprep.end}) {
        *date = kNoMetDate;
    }
}

SectorSet sectorSet(AermetJob& job, int set)
{
    AermetMetprepPathway& m = job.metprep;
    if (set == 2) {
        return {&m.freqsect2, &m.numsect2, &m.aersurf2, &m.sector2, &m.sitechar2};
    }
    return {&m.freqsect, &m.numsect, &m.aersurf, &m.sector, &m.sitechar};
}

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
    return std::max({path.lastIndexOf('\\'), path.lastIndexOf('/'), path.lastIndexOf(':')});
}

} // namespace

QString ChangeFileExt(const QString& fileName, const QString& extension)
{
    const qsizetype dot = fileName.lastIndexOf('.');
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
    if (trimmed.isEmpty()) {
        return text;
    }
    return folder + "\\" + ChangeFileExt(ExtractFileName(trimmed), extension);
}

QString jobStem(const QString& runFile)
{
    return ChangeFileExt(normalizedRunFile(runFile), QString());
}

QString jobFilePath(const QString& projectDir, const QString& runFile, const QString& extension)
{
    const QString bare = normalizedRunFile(runFile);
    return projectDir + "/mruns/" + (extension.isEmpty() ? bare : ChangeFileExt(bare, extension));
}

QString modelFilePath(const QString& projectDir, const QString& runFile, const QString& extension)
{
    return projectDir + "/" + kModelFileFolder + "/" + ChangeFileExt(normalizedRunFile(runFile), extension);
}

QString existingModelFile(const QString& projectDir, const QString& runFile, const QString& extension)
{
    const QString inMet = modelFilePath(projectDir, runFile, extension);
    for (const QString& path : {inMet, projectDir + "/" + QFileInfo(inMet).fileName()}) {
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return {};
}

void deriveFileNames(AermetJob& job)
{
    // The bare name: the outputs land in the working folder whatever folder the run file was
    // typed with.
    const QString run = normalizedRunFile(job.jobid.Frunfile);
    job.jobpath.report = ChangeFileExt(run, ".rpt");
    job.jobpath.messages = ChangeFileExt(run, ".msg");
    job.surface.extract = ChangeFileExt(run, "-sfx.out");
    job.surface.qaout = ChangeFileExt(run, "-sfq.out");
    job.upperair.extract = ChangeFileExt(run, "-uax.out");
    job.upperair.qaout = ChangeFileExt(run, "-uaq.out");
    job.onsite.qaout = ChangeFileExt(run, "-onq.out");
    job.merge.output = ChangeFileExt(run, "-mrg.out");
    job.metprep.output = kModelFileFolder + "/" + ChangeFileExt(run, ".sfc");
    job.metprep.profile = kModelFileFolder + "/" + ChangeFileExt(run, ".pfl");
    job.metprep.data = job.merge.output;
    job.jobpath.chkSyntax = false;
}

QString metDateText(const QDate& date)
{
    return date.toString("yy/MM/dd");
}

QDate metDateOf(const QString& text)
{
    static const QRegularExpression pattern(R"(^\s*(\d{2}|\d{4})[/-](\d{1,2})[/-](\d{1,2})\s*$)");
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return {};
    }
    int year = match.captured(1).toInt();
    if (match.captured(1).size() == 2) {
        year += year <= 50 ? 2000 : 1900;
    }
    return QDate(year, match.captured(2).toInt(), match.captured(3).toInt());
}

int FirstFreeSlot(const MetList& list)
{
    for (int i = 0; i < kMetListSize; ++i) {
        if (list[i].isEmpty()) {
            return i + 1;
        }
    }
    return 0;
}

int FirstFreeRange(const RangeList& ranges)
{
    for (int i = 0; i < kMetListSize; ++i) {
        if (ranges[i].variable.isEmpty()) {
            return i;
        }
    }
    return 0;
}

QString sectorDialogRefusal(int set, bool isCharacteristics, const QString& sectors,
                            const QString& frequency)
{
    const QString noSectors = set == 1 ? "Specify the number of sectors first"
                              : isCharacteristics ? "Specify numbers of sectors first"
                                                  : "Specify number of sectors first";
    const QString noFrequency = "Specify frequency of change first";
    if (!isCharacteristics) {
        return sectors.isEmpty() ? noSectors : QString();
    }
    // Set 2 asks for the frequency first.
    if (set == 2 && frequency.isEmpty()) {
        return noFrequency;
    }
    if (sectors.isEmpty()) {
        return noSectors;
    }
    return frequency.isEmpty() ? noFrequency : QString();
}

QString consoleToolMessage(bool isStarted, const QString& error, quint32 exitCode,
                           const QString& title)
{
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
    static const QRegularExpression plain("^[A-Za-z0-9]+$");
    return plain.match(version).hasMatch();
}

const QVector<DataFormat>& upperAirFormats()
{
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
            if (!patterns.contains("*." + form)) {
                patterns << "*." + form;
            }
        }
    }
    return patterns.join(' ');
}

} // namespace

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
        if (formats.size() > 1) {
            entries << format.format + " (" + patternsOf(format.extensions) + ")";
        }
    }
    entries << "All files (*)";
    return entries.join(";;");
}
