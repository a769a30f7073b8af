#pragma once
// Starting a program that runs on its own, such as the unit converter or Google Earth.

#include <QString>
#include <QStringList>

// Starts a program by its path with an argument list (no shell) in workingDir, and does not
// wait for it. The system's text when it could not start, else an empty text.
QString LaunchProgram(const QString& program, const QStringList& arguments,
                      const QString& workingDir);
