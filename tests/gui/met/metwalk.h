#pragma once
// A new user's AERMET job, typed into the job window's pages and dialogs.

#include "common/modal.h"
#include "met/aermet.h"
#include "met/dataentform.h"
#include "met/formatfrm.h"
#include "met/metjob.h"
#include "met/metonsite.h"
#include "met/metsurface.h"
#include "met/metupper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QTableWidget>

// The data files a typed job names: as the file dialog gives them, or names that need quotes.
struct TypedFiles
{
    QString upperAir = "/data/upper air/UA.DAT";
    QString surface = "SURF.ISH";
};

// A job typed into the pages as a new user would: run file, version, site, period,
// methods, one sector and the upper-air and surface stations.
inline void typeJob(Tmetproc& window, const TypedFiles& files = {})
{
    Tmetjob& page = *window.metjob;
    page.edrunfile->setText(" C:\\data\\site1.txt ");
    page.edrunfileExit();
    page.cbmodel->setCurrentText("A19191");
    page.edlocation->setText("Power plant 2");
    page.dtstart->setDate(QDate(2010, 1, 1));
    page.dtend->setDate(QDate(2010, 1, 2));
    page.edwndht->setText("10");
    page.edthresh->setText("0.5");
    page.cbwindir->setCurrentText("RANDOM");
    page.cbnumsect[0]->setCurrentText("1");
    page.cbfreq[0]->setCurrentText("ANNUAL");
    Tmetupper& upper = *window.metupper;
    upper.eduafile->setText(files.upperAir);
    upper.cbuaform->setCurrentText("FSL");
    upper.edsiteid->setText("14735");
    upper.edlat->setText("42.70N");
    upper.edlong->setText("73.83W");
    upper.edtzone->setText("5");
    upper.edelev->setText("93");
    upper.dtstart->setDate(QDate(2010, 1, 1));
    upper.dtend->setDate(QDate(2010, 1, 2));
    upper.cbmodify->setChecked(true);
    Tmetsurface& surface = *window.metsurface;
    surface.edsurffile->setText(files.surface);
    surface.cbsurfform->setCurrentText("ISHD");
    surface.edsiteid->setText("14735");
    surface.edlat->setText("42.75N");
    surface.edlong->setText("73.80W");
    surface.edtzone->setText("5");
    surface.edelev->setText("85");
    surface.cbmodify->setChecked(true);
    surface.edasosfile->setText(QFileInfo(files.surface).dir().filePath("am14735.dat"));
    surface.dtstart->setDate(QDate(2010, 1, 1));
    surface.dtend->setDate(QDate(2010, 1, 2));
}

// Sector set 1 through its dialogs: one sector, its annual characteristics.
inline void defineSectors(Tmetproc& window)
{
    installModalHandler([](QDialog& shown) {
        auto& dialog = dynamic_cast<TDataentform&>(shown);
        dialog.FormShow();
        QTableWidget& grid = *dialog.datagrid;
        if (dialog.windowTitle() == "Sector1 Definition") {
            grid.item(1, 1)->setText("0");
            grid.item(1, 2)->setText("360");
        } else {
            grid.item(1, 2)->setText("0.18");
            grid.item(1, 3)->setText("0.6");
            grid.item(1, 4)->setText("0.2");
        }
        dialog.bsaveClick();
        return dialog.result();
    });
    window.metjob->bsectordefClick(1);
    window.metjob->bcharClick(1);
    installModalHandler({});
}

// Onsite data at 10 m typed into the onsite page and its dialogs: the station, two READ
// records with their formats, the measurement height.
inline void typeOnsite(Tmetproc& window, const QString& dataFile)
{
    Tmetonsite& onsite = *window.metonsite;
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
        if (auto* formats = dynamic_cast<Tformatfrm*>(&shown)) {
            const char* const kRecords[][2] = {{"OSYR OSMO OSDY OSHR", "(4(I2,1X))"},
                                               {"TT01 WS01 WD01", "(F6.1,1X,F5.1,1X,F5.0)"}};
            for (int row = 1; row <= 2; ++row) {
                formats->alist->item(row, 1)->setText(kRecords[row - 1][0]);
                formats->alist->item(row, 2)->setText(kRecords[row - 1][1]);
            }
            formats->bsaveClick();
        } else {
            auto& heights = dynamic_cast<TDataentform&>(shown);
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
