#pragma once
// The AERMOD input file of one chemical of a multi-chemical series: the base run's input,
// built by the run input writer for the chemical and the emissions of its emission list.

#include "aermodinput/aermodinputwriter.h"
#include "scenarioinput/scenarioinputwriter.h"

#include <QString>
#include <QStringList>

// The source lines of an emission list as the writer reads them: the count in columns 5-8
// and the chemical in columns 29-88 of the header, then per source its id in columns 1-12
// and its emission in columns 15-30.
struct EmissionBlock
{
    QString chemical;
    std::vector<EmissionBlockEntry> entries;
};

enum class BlockRead { Read, NoCount, Failed };

// NoCount: the header carries no count. Failed: a count or emission that is not a number,
// or a count past the lines that follow; error says which.
BlockRead readEmissionBlock(const QStringList& lines, EmissionBlock& block, QString& error);

// Appends the chemical's input file to lines. context describes the base run (the current
// run); its chemical is set by this call. The base run's own input file is read for its
// particle data and made again when missing. On a result that is not written, lines are as
// they were: the failure text is set when a file, a table or a number could not be read,
// else the writer has shown its message.
WriteRunInputResult WriteChemicalRunInput(RunInputContext& context, QStringList& lines,
                                          const QStringList& emissionBlock);
