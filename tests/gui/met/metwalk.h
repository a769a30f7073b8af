#pragma once
// A new user's AERMET job, typed into the job window's pages and dialogs.

#include "common/modal.h"
#include "met/aermetwindow.h"
#include "met/onsitedefinitiondialog.h"
#include "met/onsiteformatdialog.h"
#include "met/aermetjobpage.h"
#include "met/aermetonsitepage.h"
#include "met/aermetsurfacepage.h"
#include "met/aermetupperairpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTableWidget>

// The data files a typed job names: as the file dialog gives them, or names that need quotes.
struct TypedFiles
{
    QString upperAir = "/data/upper air/UA.DAT";
    QString surface = "SURF.ISH";
};

// What a user types on the job page and on a station's page.
struct TypedSetup
{
    const char* runFile;
    const char* version;
    const char* location;
    QDate start;
    QDate end;
    const char* windHeight;
};
struct TypedStation
{
    QString file;
    const char* format;
    const char* siteid;
    const char* latitude;
    const char* longitude;
    const char* timeOffset;
    const char* elevation;
    QDate start;
    QDate end;
};

inline void typeSetup(AermetJobPage& page, const TypedSetup& setup)
{
    page.edrunfile->setText(setup.runFile);
    page.edrunfileExit();
    page.cbmodel->setCurrentText(setup.version);
    page.edlocation->setText(setup.location);
    page.dtstart->setDate(setup.start);
    page.dtend->setDate(setup.end);
    page.edwndht->setText(setup.windHeight);
    page.cbwindir->setCurrentText("RANDOM");
    page.cbnumsect[0]->setCurrentText("1");
    page.cbfreq[0]->setCurrentText("ANNUAL");
}

inline void typeStation(MetDataPage& page, QComboBox& format, const TypedStation& station)
{
    page.fileEdit->setText(station.file);
    format.setCurrentText(station.format);
    page.edsiteid->setText(station.siteid);
    page.edlat->setText(station.latitude);
    page.edlong->setText(station.longitude);
    page.edtzone->setText(station.timeOffset);
    page.edelev->setText(station.elevation);
    page.dtstart->setDate(station.start);
    page.dtend->setDate(station.end);
}

// A job typed into the pages as a new user would: run file, version, site, period,
// methods, one sector and the upper-air and surface stations.
inline void typeJob(AermetWindow& window, const TypedFiles& files = {})
{
    const QDate first(2010, 1, 1);
    const QDate last(2010, 1, 2);
    typeSetup(*window.jobPage, {" C:\\data\\site1.txt ", "A19191", "Power plant 2", first, last, "10"});
    window.jobPage->edthresh->setText("0.5");
    typeStation(*window.upperAirPage, *window.upperAirPage->cbuaform,
                {files.upperAir, "FSL", "14735", "42.70N", "73.83W", "5", "93", first, last});
    window.upperAirPage->cbmodify->setChecked(true);
    AermetSurfacePage& surface = *window.surfacePage;
    typeStation(surface, *surface.cbsurfform, {files.surface, "ISHD", "14735", "42.75N", "73.80W", "5", "85", first, last});
    surface.cbmodify->setChecked(true);
    surface.edasosfile->setText(QFileInfo(files.surface).dir().filePath("am14735.dat"));
}

// Albedo, Bowen ratio and surface roughness of one sector and period.
struct SiteCharacteristics
{
    const char* albedo = "0.18";
    const char* bowen = "0.6";
    const char* roughness = "0.2";
};

// Sector set 1 through its dialogs: one sector, its annual characteristics.
inline void defineSectors(AermetWindow& window, const SiteCharacteristics& site = {})
{
    installModalHandler([site](QDialog& shown) {
        auto& dialog = dynamic_cast<OnsiteDefinitionDialog&>(shown);
        dialog.FormShow();
        QTableWidget& grid = *dialog.datagrid;
        if (dialog.windowTitle() == "Sector1 Definition") {
            grid.item(1, 1)->setText("0");
            grid.item(1, 2)->setText("360");
        } else {
            grid.item(1, 2)->setText(site.albedo);
            grid.item(1, 3)->setText(site.bowen);
            grid.item(1, 4)->setText(site.roughness);
        }
        dialog.bsaveClick();
        return dialog.result();
    });
    window.jobPage->bsectordefClick(1);
    window.jobPage->bcharClick(1);
    installModalHandler({});
}

// Onsite data at 10 m typed into the onsite page and its dialogs: the station, two READ
// records with their formats, the measurement height.
inline void typeOnsite(AermetWindow& window, const QString& dataFile)
{
    AermetOnsitePage& onsite = *window.onsitePage;
    onsite.cbonsite->click();
    onsite.edonsitefile->setText(dataFile);
    onsite.edsiteid->setText("99999"); // AERMOD takes numbers for station ids
    onsite.edlat->setText("42.70N");
    onsite.edlong->setText("73.85W");
    onsite.edtzone->setText("0");
    onsite.edelev->setText("90");
    onsite.dtstart->setDate(QDate(2010, 1, 1));
    onsite.dtend->setDate(QDate(2010, 1, 2));
    onsite.edobsperhour->setText("1");
    onsite.edspeedthresh->setText("0.3");
    installModalHandler([](QDialog& shown) {
        if (auto* formats = dynamic_cast<OnsiteFormatDialog*>(&shown)) {
            const char* const kRecords[][2] = {{"OSYR OSMO OSDY OSHR", "(4(I2,1X))"},
                                               {"TT01 WS01 WD01", "(F6.1,1X,F5.1,1X,F5.0)"}};
            for (int row = 1; row <= 2; ++row) {
                formats->alist->item(row, 1)->setText(kRecords[row - 1][0]);
                formats->alist->item(row, 2)->setText(kRecords[row - 1][1]);
            }
            formats->bsaveClick();
        } else {
            auto& heights = dynamic_cast<OnsiteDefinitionDialog&>(shown);
            heights.FormShow();
            heights.datagrid->item(1, 1)->setText("10");
            heights.bsaveClick();
        }
        return shown.result();
    });
    onsite.bbreadformatsClick();
    onsite.bbheightsClick();
    installModalHandler({});
}

// EPA's AERMET example (Albany, March 1988) in AERMET 24142's form, copied into folder: its
// data files and two stage files. Older copies of the example date it with two-digit years,
// which AERMET 24142 refuses, and end in a MERGE stage it ignores; those get four-digit years
// and, as stage 2, the METPREP stage of the example's third file. Empty without EPA's data.
inline const QStringList kEpaExampleFiles{"14735-88.UA", "S1473588.144", "EX01_S1.INP", "EX01_S2.INP"};

inline QString epaAermetExample(const QString& data, const QString& folder)
{
    if (data.isEmpty()) {
        return {};
    }
    QDir().mkpath(folder);
    for (const QString& name : kEpaExampleFiles) {
        QFile::copy(data + "/" + name, folder + "/" + name);
    }
    QFile first(folder + "/EX01_S1.INP");
    first.open(QIODevice::ReadWrite);
    QStringList stage1 = QString::fromLatin1(first.readAll()).split('\n');
    for (QString& line : stage1) {
        if (line.trimmed().startsWith("XDATES")) {
            line.replace(QRegularExpression(R"((?<=\s)(?=\d\d/))"), "19");
        }
    }
    first.resize(0);
    first.write(stage1.join('\n').toLatin1());
    first.close();
    QFile second(folder + "/EX01_S2.INP");
    if (second.open(QIODevice::ReadOnly) && !second.readAll().contains("METPREP")) {
        second.close();
        second.open(QIODevice::WriteOnly | QIODevice::Truncate);
        second.write("JOB\n    REPORT     EX01_S2.RPT\n    MESSAGES   EX01_S2.MSG\n\n"
                     "UPPERAIR\n    QAOUT      EX01_UA.OQA\n\nSURFACE\n    QAOUT      EX01_SF.OQA\n\n"
                     "METPREP\n    XDATES     1988/03/01 TO 1988/03/04\n\n"
                     "    OUTPUT    EX01_MP.SFC\n    PROFILE   EX01_MP.PFL\n\n"
                     "    METHOD    REFLEVEL  SUBNWS\n    METHOD    WIND_DIR  RANDOM\n"
                     "    NWS_HGT   WIND      6.1\n    FREQ_SECT ANNUAL 1\n    SECTOR    1    0     360\n"
                     "    SITE_CHAR 1 1  0.15  2.0  0.12\n");
    }
    return folder;
}

// EPA's AERMET example (Albany, March 1988) typed from scratch with the values of EPA's stage
// files: TD-6201 upper air and CD-144 surface data in folder, ten days extracted, four made
// into model files.
inline void typeEpaExample(AermetWindow& window, const QString& folder)
{
    const QDate first(1988, 3, 1);
    const QDate tenth(1988, 3, 10);
    typeSetup(*window.jobPage, {"ex01", "A24142", "Albany", first, QDate(1988, 3, 4), "6.1"});
    window.jobPage->cbreflevel->setCurrentText("SUBNWS");
    defineSectors(window, {"0.15", "2.0", "0.12"});
    typeStation(*window.upperAirPage, *window.upperAirPage->cbuaform,
                {folder + "/14735-88.UA", "6201FB", "00014735", "42.75N", "73.80W", "5", "83.8", first, tenth});
    typeStation(*window.surfacePage, *window.surfacePage->cbsurfform,
                {folder + "/S1473588.144", "CD144", "14735", "42.75N", "73.8W", "0", "83.8", first, tenth});
}
