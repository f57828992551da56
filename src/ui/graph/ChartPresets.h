#pragma once
// How a graph window's chart starts: the user's saved look (the template) or
// the program's default look, with empty points; and storing the chart's
// look as the template for later graphs.

class PESGraph;

// The Y value of a point that holds no reading.
inline constexpr float NoReadingValue = 9999;

// Initialises a chart: template or defaults, then subsets, points, X range.
void PrepareGraph(PESGraph& chart, int subsets, double ymax, double ymin, double xmax, double xmin, int points);

// Sets every point of the chart to no reading at time 0.
void EmptyChartPoints(PESGraph& chart);

// Stores the chart's look, never its marks or points, as the user's template.
bool StoreChartTemplate(const PESGraph& chart);
