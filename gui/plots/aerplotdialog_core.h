#pragma once
// One AERPLOT job: its settings record, the control file aerplot.dat (36 "key = value" lines,
// CR LF) in the project folder, the plot file chosen for it (header check and repair, the
// proposed contour range) and the start of the public AERPLOT program.

#include <QString>
#include <QStringList>

#include <vector>

// The settings. Switch-like settings are the words AERPLOT reads ("True", "False", ...);
// numbers are held as AERPLOT's 32-bit types.
struct AerplotSettings
{
    QString version = "2";
    QString PlotFileName;
    QString SourceDisplayInputFileName;
    QString OutputFileNameBase;
    QString NameDisplayedInGoogleEarth;
    QString origin; // "UTM", "LL" or empty
    float easting = 0;
    float northing = 0;
    int utmZone = 0;
    QString inNorthernHemisphere;
    float originLatitude = 0;
    float originLongitude = 0;
    QString altitudeChoice;
    float altitude = 0;
    QString sDisableProgressMeter = "True";
    QString sDisableEarthBrowser = "False";
    float IconScale = 0.5F;
    QString sIconSetChoice = "redBlue";
    QString binningChoice = "Linear";
    float minbin = 0;
    float maxbin = 0;
    QString customBinningElevenLevels;
    QString contourLegendTitleHTML;
    int numberOfGridCols = 400;
    int numberOfGridRows = 400;
    int numberOfTimesToSmoothContourSurface = 1;
    QString makeContours = "True";
    int contourExtension = 999999;
    QString makeGradients = "False";
    int gradientExtension = 999999;
    QString gradientBinningChoice;
    float gradientMinBin = 0;
    float gradientMaxBin = 0;
    QString customGradBinElevenLevels;
    QString gradientLegendTitleHTML;
    QString provideEvenlySpacedInterpolatedGrid = "False";
};

// The defaults: what New shows and what a key missing from a read file leaves.
void ResetSpec(AerplotSettings& spec);

// The 36 lines of aerplot.dat. An empty hemisphere becomes "True" and an empty altitude
// choice "relativeToGround", in the record as well.
QStringList AerplotLines(AerplotSettings& spec);

// Reads a control file's lines into the record: keys matched as exact-case prefixes, the
// value from the third character after the key, the last occurrence winning, ";" lines
// skipped. False (record unchanged) for fewer than 5 lines.
bool ReadControlLines(const QStringList& lines, AerplotSettings& spec);

// The reader's conversions: 0 for an empty text or one that is not a number.
int ValueAsInt(const QString& text);
float ValueAsFloat(const QString& text);

// The dialog's controls as plain values: edits as typed, boxes as ticked.
struct AerplotControls
{
    QString edplotfile, edsourceinputfile, edoutputfilename, edgedisplay;
    bool cbUTM = false, cbNorthernHemisphere = false, cbLatLong = false;
    QString edutmzone, edeasting, ednorthing, edoriginlat, edoriginlong;
    QString edaltitude;
    bool cbrelativeToGround = false, cbabsolute = false, cbflagpole = false;
    bool cbprogressmeter = false, cbdisableearthbrowser = false;
    QString ediconscale;
    bool cbredblue = false, cbredgreen = false;
    bool cblinearbinning = false, cbcustombinning = false;
    QString edminbin, edmaxbin, edcustomlevels, edlegend;
    QString edcols, edrows, edsmoothing;
    bool cbmakecontours = false;
    QString edcontourextension;
    bool cbmakegradients = false;
    QString edgradientextension;
    bool cblineargradientbinning = false, cbloggradientbinning = false, cbgradientcustom = false;
    QString edgradientminbin, edgradientmaxbin, edgradientcustomlevels, edgradientlegend;
    bool cboutputtogrid = false;

    bool operator==(const AerplotControls&) const = default;
};

// An edit of the dialog, as the member holding its text.
using AerplotEdit = QString AerplotControls::*;

// Every edit of the dialog and the key of its value in the table of field rules:
// "aerplot.<key of the control file>" ("aerplot.utmZone").
struct AerplotField
{
    AerplotEdit edit;
    const char* key;
};
const std::vector<AerplotField>& aerplotFields();
QString aerplotKeyOf(AerplotEdit edit);

// The refusal of a number edit's text by its rule ("'x' is not a valid floating point value",
// "... integer value", a whole number past 32 bits), the empty text included; empty for a
// number the rule takes and for an edit of text.
QString aerplotNumberRefusal(AerplotEdit edit, const QString& text);

// Shows the record in the controls; a choice holding none of its words leaves its boxes.
void SpecToControls(const AerplotSettings& spec, AerplotControls& controls);

// The number edit that stopped ControlsToSpec, and its refusal.
struct AerplotFailure
{
    AerplotEdit edit = nullptr;
    QString refusal;
};

// Takes the controls into the record. False, with the edit and its refusal in failure, at the
// first number edit that cannot be converted (an empty one where no default stands in); the
// fields before it are taken.
bool ControlsToSpec(const AerplotControls& controls, AerplotSettings& spec, AerplotFailure& failure);

// The plot file's header line and its underline, as AERPLOT expects them.
extern const QString kPlotHeader;
extern const QString kPlotUnderline;

// Steps after a plot file was chosen: checks its header (asking before one is inserted),
// repairs it and proposes the contour range minbin/maxbin from the values. Messages go
// through the prompter. False when the range was not set.
bool TakePlotFile(const QString& path, AerplotSettings& spec);

// Writes aerplot.dat in the project folder: an empty text, or why it could not be written.
QString SaveControlFile(const QString& projectDir, AerplotSettings& spec);

// The same, then aerplot.dat copied to aerplot.inp, the file AERPLOT reads.
QString PrepareRun(const QString& projectDir, AerplotSettings& spec);

// The AERPLOT program of the program folder: aerplot_16216, else aerplot; empty when neither.
QString aerplotProgramName(const QString& programDir);

// Starts AERPLOT in the project folder and waits for it with the windows painting; its
// failures are shown through the prompter. True for a normal end with code 0.
bool RunAerplot(const QString& programDir, const QString& projectDir);
