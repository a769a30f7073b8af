/*
 * Collects a plant's id, name and position as text and writes them to the plant base when OK is
 * pressed. Column rules are attached to the edits once, in the constructor, and refuse a bad entry
 * when its field is left; OK then checks the whole location again, because empty fields pass the
 * first check. Checking, storing and publishing run in that order, so the public plant fields take
 * the typed values only after the base has accepted them.
 */
#include "facilitylocationdialog.h"

#include "common/fieldguard.h"
#include "common/typedentry.h"
#include "common/prompter.h"
#include "projectdb/ruledfield.h"
#include "projectdb/runbase.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

FacilityLocationDialog::FacilityLocationDialog(RunBase& runbase, QWidget* owner)
    : QDialog(owner)
    , runbase(runbase)
{
    setWindowTitle("Facility Location");
    // Takes the "?" help button out of the title bar and keeps the other window flags.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    edid = new QLineEdit(this);
    edname = new QLineEdit(this);
    edlat = new QLineEdit(this);
    edlong = new QLineEdit(this);
    OKbutton = new QPushButton("OK", this);
    OKbutton->setDefault(true);
    Cancelbutton = new QPushButton("Cancel", this);
    connect(OKbutton, &QPushButton::clicked, this, &FacilityLocationDialog::OKbuttonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &FacilityLocationDialog::CancelbuttonClick);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("Plant ID (12 char)", this), 0, 0);
    fields->addWidget(edid, 0, 1);
    fields->addWidget(new QLabel("Plant Name", this), 1, 0);
    fields->addWidget(edname, 1, 1);
    fields->addWidget(new QLabel("Enter the Latitude and Longitude ", this), 2, 0, 1, 2);
    fields->addWidget(new QLabel("(decimal degrees  eg. 40.23456)", this), 3, 0, 1, 2);
    fields->addWidget(new QLabel("(negative for South Latitude and West Longitude)", this), 4, 0, 1, 2);
    fields->addWidget(new QLabel("Latitude", this), 5, 0);
    fields->addWidget(edlat, 5, 1);
    fields->addWidget(new QLabel("Longitude", this), 6, 0);
    fields->addWidget(edlong, 6, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKbutton);
    buttons->addWidget(Cancelbutton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // The plant typed; before one is, the run whose plant is asked for.
    setFieldPlace(this, "Facility Location", [this] {
        const QString id = edid->text().trimmed();
        // The parameter runbase hides the member of the same name and is not captured, so the
        // lambda has to reach the member through this. It runs later, when the place is asked for,
        // and so sees the id as typed by then.
        const QString run = this->runbase.currentRun().value("RUNID").toString().trimmed();
        return !id.isEmpty() ? "plant " + id : run.isEmpty() ? QString() : "run " + run;
    });
    edid->setAccessibleName("Plant ID");
    // A field takes its column's rule and is refused when it is left; one left empty is
    // refused by OK, when it is due.
    for (const auto& [edit, field] : fieldEdits()) {
        // The field is copied into the lambda under its own name: the rule outlives this loop, and
        // a structured binding could not be captured plainly before C++20.
        takeRule(edit, plantLocationKey(field), [field = field](const QString& text) {
            return text.trimmed().isEmpty() ? QString() : plantLocationRefusal(field, text.trimmed());
        });
    }
}

std::vector<std::pair<QLineEdit*, PlantLocationField>> FacilityLocationDialog::fieldEdits() const
{
    return {{edid, PlantLocationField::Id},
            {edname, PlantLocationField::Name},
            {edlat, PlantLocationField::Latitude},
            {edlong, PlantLocationField::Longitude}};
}

void FacilityLocationDialog::OKbuttonClick()
{
    // The id and both coordinates are trimmed here, so the checks, the stored row and the
    // published values all use the same text; the name is passed on as typed.
    const PlantLocation typed{edid->text().trimmed(), edname->text(), edlat->text().trimmed(),
                              edlong->text().trimmed()};
    if (const std::optional<PlantLocationProblem> problem = plantLocationProblem(typed)) {
        for (const auto& [edit, field] : fieldEdits()) {
            // The problem names a field, not a widget, so the pairs of fieldEdits lead back to the
            // edit where the refusal is shown.
            if (field == problem->field) {
                showRefusal(edit, fieldRefusal(edit, problem->refusal));
            }
        }
        return;
    }
    QString error;
    if (!StorePlantLocation(runbase, typed, error)) {
        prompter().message(error, Prompter::Icon::Error);
        return;
    }
    // Reached only after the store succeeded; on a failure above, the dialog stays open and these
    // keep their former values.
    plantId = typed.id;
    plantName = typed.name;
    plantLat = typed.latitude;
    plantLong = typed.longitude;
    accept();
}

void FacilityLocationDialog::CancelbuttonClick()
{
    // Only the id is cleared, so after Cancel an empty plantId is the sign that location() holds
    // no plant.
    plantId.clear();
    reject();
}
