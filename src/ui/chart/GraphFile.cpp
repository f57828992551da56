/*
 * Saves and loads a chart's state block as a graph file in GraphFile's block framing, showing any
 * failure with the file's native path and the reason. StoreGraphFile forwards the chart's state to
 * StoreGraphState, and LoadGraphFile hands the block it reads to the chart's loadState.
 */
#include "chart/GraphFile.h"

#include "prompts/Prompts.h"
#include "chart/PESGraph.h"

#include <QDir>

bool StoreGraphFile(PESGraph& chart, const QString& fileName)
{
    return StoreGraphState(chart.state(), fileName);
}

bool StoreGraphState(const ChartState& state, const QString& fileName)
{
    QString error;
    if (!GraphFile::writeBlock(fileName, state.serialize(), &error)) {
        Prompts::current().warning(QStringLiteral("Could not save the graph file %1:\n%2")
                                           .arg(QDir::toNativeSeparators(fileName), error));
        return false;
    }
    return true;
}

bool LoadGraphFile(PESGraph& chart, const QString& fileName)
{
    QString error;
    const std::optional<QByteArray> block = GraphFile::readBlock(fileName, &error);
    // A failed read and a rejected block both end here, with `error` filled by whichever step
    // failed.
    if (!block || !chart.loadState(*block, &error)) {
        Prompts::current().information(QStringLiteral("Could not read the graph file %1:\n%2")
                                           .arg(QDir::toNativeSeparators(fileName), error));
        return false;
    }
    return true;
}
