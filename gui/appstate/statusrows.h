#pragma once
// The status panel of the main window: two rows naming the activities in progress, which the
// pages add, replace and remove while their programs run.

#include <QString>

#include <array>

class StatusRows
{
public:
    bool StatusContains(const QString& text) const;
    bool StatusAdd(const QString& text);
    bool StatusRemove(const QString& text);
    bool StatusReplace(const QString& oldText, const QString& newText);

    QString row(int index) const { return rows.at(index); }
    void setRow(int index, const QString& text) { rows.at(index) = text; }
    void clear() { rows = {}; }

private:
    int rowContaining(const QString& text) const; // -1 when none
    std::array<QString, 2> rows;
};
