#pragma once
// The graph window's panels around the chart, made into the window's
// controls: the strip of recording facts above it, the statistics below it
// and the list of data sets at its left.

class QFrame;
class TfrmGraph;

// Start time, sampling rate (display only) and number of samples.
QFrame* buildFactsStrip(TfrmGraph& window);
// Lays the facts strip's two halves side by side where `width` holds them
// on one line, else one above the other.
void fitFactsStrip(QFrame& strip, int width);

// MAX, MIN and AVG of each channel, and "Show MAX/MIN on Graph".
QFrame* buildStatisticsPanel(TfrmGraph& window);

// "Data Sets" and its table; hidden unless the window's role shows it.
QFrame* buildDataSetsPanel(TfrmGraph& window);
