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

// "<what> must be a number from <low> to <high>" unless the text is one.
QString rangeProblem(const QString& what, const QString& text, double limit)
{
    const std::optional<double> value = readNumber(text);
    if (value && *value >= -limit && *value <= limit) {
        return {};
    }
    return QString("%1 must be a number from %2 to %3 (decimal degrees): '%4'")
        .arg(what)
        .arg(-limit)
        .arg(limit)
        .arg(text);
}

} // namespace

QString plantLocationProblem(const PlantLocation& location)
{
    if (location.id.trimmed().isEmpty()) {
        return "You must enter a Plant ID";
    }
    if (location.id.size() > kIdChars) {
        return "The Plant ID holds at most 12 characters";
    }
    if (location.name.size() > kNameChars) {
        return "The Plant Name holds at most 40 characters";
    }
    if (const QString problem = plantFileProblem(location.id); !problem.isEmpty()) {
        return problem;
    }
    if (const QString problem = rangeProblem("Latitude", location.latitude, 90); !problem.isEmpty()) {
        return problem;
    }
    return rangeProblem("Longitude", location.longitude, 180);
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
