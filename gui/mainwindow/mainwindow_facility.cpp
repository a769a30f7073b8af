// MainWindow: the commands of the Facility Data menu.

#include "mainwindow.h"

#include "common/modal.h"
#include "common/prompter.h"
#include "facility/facilitymap.h"
#include "facility/facilitylocationdialog.h"
#include "facility/kmlimportdialog.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QUrl>

// Supplies the map code with its two user-facing steps as callbacks, one asking for a plant
// location and one opening a file on the desktop, then reports its result code.
void MainWindow::InitiateGEClick()
{
    if (!connected) {
        prompter().message("You must connect to a datastore first!");
        return;
    }
    FacilityMapHooks hooks;
    hooks.askLocation = [this](const QString& presetId) -> std::optional<PlantLocation> {
        FacilityLocationDialog location(*Runbase, this);
        location.edid->setText(presetId);
        // Anything but acceptance yields nullopt, so a cancelled dialog differs from a chosen
        // location.
        if (showModal(location) != QDialog::Accepted) {
            return std::nullopt;
        }
        return location.location();
    };
    hooks.openWithDesktop = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    // Only codes 1 to 54 are reported as errors; 0 or 55, for instance, shows nothing here.
    if (const int code = OpenFacilityMap(*Runbase, *this, hooks); code >= 1 && code <= 54) {
        prompter().message("Error Initiating the Google Earth Mapping. Error = " + QString::number(code),
                           Prompter::Icon::Error);
    }
}

void MainWindow::ImportMap1Click()
{
    // The dialog lives on the stack, so it is destroyed when the modal call returns.
    KmlImportDialog geoproc(*Runbase, *this, this);
    showModal(geoproc);
}
