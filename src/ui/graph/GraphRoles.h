#pragma once
// The four roles a graph window plays, and what each adds to the window they
// share: the real-time graph its caption and "Clear", the DataLogger window
// its caption and the list of data sets. An opened graph file and a table's
// graph take their captions from their makers and add nothing.

class TfrmGraph;

enum class GraphRole { RealTime, DataLogger, GraphFile, TableGraph };

// Gives a new window what its role adds.
void DressForRole(TfrmGraph& window, GraphRole role);

// Empties a window's data, text fields and annotations.
void ClearGraph(TfrmGraph& window);
