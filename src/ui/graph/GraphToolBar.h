#pragma once
// The graph window's tool bar: its buttons, made into the window's controls.
// The tools that answer them connect themselves (GraphMarkTools, GraphViewTools).

#include <QColor>
#include <QIcon>

class TfrmGraph;

// Fills the window's ToolBar1 with its buttons, "Clear" hidden.
void buildGraphToolBar(TfrmGraph& window);

// The picture of "Set Annotation Color": a dot in the colour of new marks.
QIcon markColourIcon(const QColor& color);
