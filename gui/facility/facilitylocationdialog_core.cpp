#include "facilitylocationdialog_core.h"

#include "facilitymap.h"
#include "plantlist.h"

#include "buildings/receptorfile.h"
#include "projectdb/boundquery.h"
#include "projectdb/runbase.h"

#include <QSqlQuery>

namespace {

constexpr int kIdChars = 12;   // plant.ID
constexpr int kNameChars = 40; // plant.name

// "'<text>' is not a number from -<limit> to <limit> ..." unless the text is one.
QString rangeProblem(const QString& text, double limit)
{
    const std::optional<double> value = readNumber(text);
    if (value && *value >= -limit && *value <= limit) {
        return {};
    }
    return QString("'%1' is not a number from %2 to %3 (decimal degrees)").arg(text).arg(-limit).arg(limit);
}

} // namespace

QString plantLocationRefusal(PlantLocationField field, const QString& text)
{
    switch (field) {
    case PlantLocationField::Id:
        if (text.trimmed().isEmpty()) {
            return "You must enter a Plant ID";
        }
        return text.size() > kIdChars ? "The Plant ID holds at most 12 characters" : plantFileProblem(text);
    case PlantLocationField::Name:
        return text.size() > kNameChars ? "The Plant Name holds at most 40 characters" : QString();
    case PlantLocationField::Latitude:
        return rangeProblem(text, 90);
    case PlantLocationField::Longitude:
        return rangeProblem(text, 180);
    }
    return {};
}

std::optional<PlantLocationProblem> plantLocationProblem(const PlantLocation& location)
{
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
    const double latitude = readNumber(location.latitude).value_or(0);
    const double longitude = readNumber(location.longitude).value_or(0);
    if (exists) {
        // The name typed is the plant's; an empty one keeps the name the plant has.
        return runBound(query, "UPDATE plant.plant SET name = COALESCE(NULLIF(?, ''), name), lat = ?, long = ? "
                               "WHERE ID = ?",
                         {location.name.trimmed(), latitude, longitude, location.id}, error);
    }
    return runBound(query, "INSERT INTO plant.plant (ID, name, lat, long, NAICS) VALUES (?, ?, ?, ?, NULL)",
                     {location.id, location.name, latitude, longitude}, error);
}
