#pragma once
// The facility location dialog's work: a plant's id, name and position checked and stored in
// the plant base.

#include <QString>

#include <optional>

class RunBase;

struct PlantLocation
{
    QString id;
    QString name;
    QString latitude;  // decimal degrees, negative south
    QString longitude; // decimal degrees, negative west
};

enum class PlantLocationField { Id, Name, Latitude, Longitude };

// The key of a field's column in the table of field rules ("plant.LAT").
QString plantLocationKey(PlantLocationField field);

// Why a field's text cannot be stored: what its rule refuses (a latitude past 90 degrees), an
// id no file can be named after, an empty id or position; empty when it can.
QString plantLocationRefusal(PlantLocationField field, const QString& text);

// The first field of the location that cannot be stored, and why; none when all can.
struct PlantLocationProblem
{
    PlantLocationField field;
    QString refusal;
};
std::optional<PlantLocationProblem> plantLocationProblem(const PlantLocation& location);

// Sets the position of a plant of the plant base, and its name when one is typed, or adds
// the plant with its name when the base does not hold it. False with the driver's text in
// error.
bool StorePlantLocation(RunBase& runbase, const PlantLocation& location, QString& error);
