#pragma once
// The commands whose windows come with later work, by their component names. They are shown
// disabled, so nobody opens a window that only says it is not there yet. Whoever lands a
// command's window takes its name off this list.

#include <QString>
#include <QStringList>

inline const QStringList kCommandsNotBuilt = {
    "t_aermet", // Tools menu
};

inline bool isCommandBuilt(const QString& name)
{
    return !kCommandsNotBuilt.contains(name);
}
