#include "multichemicalinputwriter.h"

#include "aermodinput/runinputtables.h"
#include "appstate/modelversion.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "projectdb/runbase.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

bool readNumber(const QString& text, double& value)
{
    bool isNumber = false;
    value = text.trimmed().toDouble(&isNumber);
    return isNumber;
}

// The base run's SRCIDs as stored, so a remade input holds every source.
bool allSourceIds(QSqlDatabase db, const QString& runId, QStringList& ids, QString& error)
{
    QSqlQuery query(db);
    query.prepare("SELECT SRCID FROM source WHERE RUNID = ? ORDER BY SRCID");
    query.addBindValue(runId);
    if (!query.exec()) {
        error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        ids << query.value(0).toString();
    }
    return true;
}

// The base run's input file, made again when it is missing. False after the message, or
// with error set.
bool baseRunLines(RunInputContext& context, const RowValues& cotab, QStringList& lines, QString& error)
{
    const QString path = findFileIgnoringCase(nativePath(context.projectDir, context.runFile));
    if (!QFileInfo(path).isFile()) {
        RunInputContext base = context;
        base.selectedSources.emplace();
        if (!allSourceIds(context.runbase.database(), context.currentRunId, *base.selectedSources, error)) {
            return false;
        }
        const bool isDeposition =
            cotab.bit("MODELODEPOS") || cotab.bit("MODELODDEP") || cotab.bit("MODELOWDEP");
        if (!WriteRunInput(base, isDeposition).isWritten) {
            prompter().message("The base run input file is not available and could not be recreated!");
            return false;
        }
    }
    if (!readTextLines(findFileIgnoringCase(nativePath(context.projectDir, context.runFile)), lines)) {
        error = "Cannot read " + context.runFile;
        return false;
    }
    return true;
}

// Particle lines in the base run's input (the header line does not count); fine-particle
// lines only while the pollutant is treated as particulate.
bool hasParticleData(const QStringList& baseLines, bool treatAsParticulate)
{
    const bool hasFineParticles =
        FindEmissionBlock("FINEMASS", baseLines) >= 1 || FindEmissionBlock("METHOD_2", baseLines) >= 1;
    return FindEmissionBlock("MASSFRAX", baseLines) >= 1 || (hasFineParticles && treatAsParticulate);
}

} // namespace

BlockRead readEmissionBlock(const QStringList& lines, EmissionBlock& block, QString& error)
{
    const QString header = lines.value(0);
    const QString countText = header.mid(4, 4);
    if (countText.isEmpty()) {
        return BlockRead::NoCount;
    }
    bool isNumber = false;
    const int count = countText.trimmed().toInt(&isNumber);
    if (!isNumber || count < 0) {
        error = "'" + countText + "' is not a valid integer value";
        return BlockRead::Failed;
    }
    if (count > lines.size() - 1) {
        error = "List index out of bounds (" + QString::number(count) + ")";
        return BlockRead::Failed;
    }
    block.chemical = header.mid(28, 60).trimmed();
    for (int k = 1; k <= count; ++k) {
        double emission = 0;
        if (!readNumber(lines[k].mid(14, 16), emission)) {
            error = "'" + lines[k].mid(14, 16) + "' is not a valid floating point value";
            return BlockRead::Failed;
        }
        block.entries.push_back({lines[k].left(12).trimmed(), emission});
    }
    return BlockRead::Read;
}

WriteRunInputResult WriteChemicalRunInput(RunInputContext& context, QStringList& lines,
                                          const QStringList& emissionBlock)
{
    RunInputTables tables(context.runbase.database());
    RowValues cotab;
    if (!tables.cotabRow(context.currentRunId, cotab)) {
        return {false, tables.lastError()};
    }
    const QString versionText = cotab.text("MODEL").mid(1, 5);
    if (ModelVersionOf(cotab.text("MODEL")) == 0) {
        return {false, "'" + versionText + "' is not a valid integer value"};
    }
    QString error;
    QStringList baseLines;
    if (!baseRunLines(context, cotab, baseLines, error)) {
        return {false, error};
    }
    EmissionBlock block;
    const BlockRead read = readEmissionBlock(emissionBlock, block, error);
    if (read != BlockRead::Read) {
        return {false, error};
    }
    ScenarioEmission chemical;
    chemical.pollutantId = PollutantIdOf(block.chemical);
    chemical.emissionOf = [&block](const QString& id) { return BlockEmissionOf(id, block.entries); };
    chemical.hasParticleData = hasParticleData(baseLines, context.treatAsParticulate);
    chemical.paramLayout = SourceParamLayout::Chemical;
    QStringList built;
    const WriteRunInputResult written = BuildScenarioLines(context, chemical, built);
    if (written.isWritten) {
        // A chemical's input is run as it stands; the run's own is first tried out.
        built.replaceInStrings(QRegularExpression("^   RUNORNOT NOT$"), "   RUNORNOT RUN");
        lines << built;
    }
    return written;
}
