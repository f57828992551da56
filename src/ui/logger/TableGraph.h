#pragma once
// "Output Tabular to graph": a table window's rows become a new graph window.

class ChildWindows;
class GraphHost;
class QWidget;

// Graphs the table window `child` in a new graph window; anything else than a
// table window does nothing. `progressParent` carries the progress dialog.
void OutputTableToGraph(QWidget* child, ChildWindows& children, GraphHost& graphs, QWidget* progressParent);
