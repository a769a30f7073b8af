/*
 * Checks a plant's typed id, name and position and writes them to the plant base, without any
 * widgets. Each text meets its column's rule first and then the demands of its field, and the
 * first refusal found is the one reported. Storing does not repeat these checks, so
 * plantLocationProblem has to pass before StorePlantLocation is called.
 */
#include "facilitylocationdialog_core.h"

#include "facilitymap.h"
#include "plantlist.h"

#include "buildings/receptorfile.h"
#include "projectdb/boundquery.h"
#include "projectdb/fieldrules.h"
#include "projectdb/runbase.h"

#include <QSqlQuery>

QString plantLocationKey(PlantLocationField field)
{
    switch (field) {
    case PlantLocationField::Id:
        return "plant.ID";
    case PlantLocationField::Name:
        return "plant.NAME";
    case PlantLocationField::Latitude:
        return "plant.LAT";
    case PlantLocationField::Longitude:
        return "plant.LONG";
    }
    return {};
}

QString plantLocationRefusal(PlantLocationField field, const QString& text)
{
    const QString key = plantLocationKey(field);
    // The column's rule speaks first, so the checks below see only text that it let through.
    if (const QString refusal = ruledInput(key, text).error; !refusal.isEmpty()) {
        return refusal;
    }
    switch (field) {
    case PlantLocationField::Id:
        // The id also becomes the name of the plant's KML file, so characters such as "/" are
        // refused here, before a row with that id exists.
        return text.trimmed().isEmpty() ? QString("You must enter a Plant ID") : plantFileProblem(text);
    case PlantLocationField::Latitude:
    case PlantLocationField::Longitude:
        // A plant has a position: an emptied one is no number.
        return text.trimmed().isEmpty() ? "'" + text + "' is not a valid floating point value" : QString();
    case PlantLocationField::Name:
        break;
    }
    return {};
}

std::optional<PlantLocationProblem> plantLocationProblem(const PlantLocation& location)
{
    // The order of this table decides which problem is reported: with a bad id and a bad latitude,
    // the id is named. The pointers refer to the caller's location and are used only during this
    // call.
    const std::pair<PlantLocationField, const QString*> kFields[] = {
        {PlantLocationField::Id, &location.id},
        {PlantLocationField::Name, &location.name},
        {PlantLocationField::Latitude, &location.latitude},
        {PlantLocationField::Longitude, &location.longitude}};
    for (const auto& [field, text] : kFields) {
        if (const QString refusal = plantLocationRefusal(field, *text); !refusal.isEmpty()) {
            return PlantLocationProblem{field, refusal};
        }
    }
    return std::nullopt;
}

bool StorePlantLocation(RunBase& runbase, const PlantLocation& location, QString& error)
{
    if (!ensurePlantAttached(runbase)) {
        error = "Could not attach Plant Database";
        return false;
    }
    QSqlQuery query(runbase.database());
    if (!runBound(query, "SELECT COUNT(*) FROM plant.plant WHERE ID = ?", {location.id}, error)) {
        return false;
    }
    const bool exists = query.next() && query.value(0).toInt() > 0;
    // Text that readNumber cannot read would be stored as 0, a real position on the equator or the
    // prime meridian; this is why the location must be checked beforehand.
    const double latitude = readNumber(location.latitude).value_or(0);
    const double longitude = readNumber(location.longitude).value_or(0);
    // A name of blanks is trimmed to '', which NULLIF turns into NULL, and COALESCE then falls
    // back to the name in the row.
    if (exists) {
        // The name typed is the plant's; an empty one keeps the name the plant has.
        return runBound(query, "UPDATE plant.plant SET name = COALESCE(NULLIF(?, ''), name), lat = ?, long = ? "
                               "WHERE ID = ?",
                         {location.name.trimmed(), latitude, longitude, location.id}, error);
    }
    return runBound(query, "INSERT INTO plant.plant (ID, name, lat, long, NAICS) VALUES (?, ?, ?, ?, NULL)",
                     {location.id, location.name, latitude, longitude}, error);
}
