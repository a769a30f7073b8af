#pragma once
// The facility location dialog's work: a plant's id, name and position checked and stored in
// the plant base.

#include <QString>

class RunBase;

struct PlantLocation
{
    QString id;
    QString name;
    QString latitude;  // decimal degrees, negative south
    QString longitude; // decimal degrees, negative west
};

// Why the location cannot be stored; empty when it can.
QString plantLocationProblem(const PlantLocation& location);

// Sets the position of a plant of the plant base, and its name when one is typed, or adds
// the plant with its name when the base does not hold it. False with the driver's text in
// error.
bool StorePlantLocation(RunBase& runbase, const PlantLocation& location, QString& error);
