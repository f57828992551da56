// The arithmetic of a chart's layout: which subsets each stacked axis draws,
// how the axes share the plotting height whatever their margins, and how
// many value labels an axis's height holds.
#include "chart/ChartLayout.h"

#include <gtest/gtest.h>
#include <vector>

TEST(ChartLayout, SubsetsPerAxis)
{
    const struct {
        const char* name;
        int subsets;
        std::vector<int> assigned;  // MultiAxesSubsets by axis
        std::vector<int> groups;
    } cases[] = {
        {"no assignment: one axis for all", 4, {}, {4}},
        {"one subset per axis", 4, {1, 1, 1, 1}, {1, 1, 1, 1}},
        {"subsets left over join the last axis", 4, {2, 1}, {2, 2}},
        {"an axis takes only what is left", 4, {3, 3}, {3, 1}},
        {"more assigned than there are", 4, {5}, {4}},
        {"an axis without subsets ends the assignment", 4, {1, 0, 2}, {4}},
        {"axes beyond the subsets stay out", 2, {1, 1, 1, 1}, {1, 1}},
    };
    for (const auto& c : cases) {
        ChartState s;
        s.resizeData(c.subsets, 1);
        for (size_t axis = 0; axis < c.assigned.size(); ++axis)
            s.axis(int(axis)).multiAxesSubsets = c.assigned[axis];
        EXPECT_EQ(ChartLayout::axisGroups(s), c.groups) << c.name;
    }
}

TEST(ChartLayout, AxesShareThePlottingHeightAfterTheirMargins)
{
    const struct {
        const char* name;
        double gridHeight;
        std::vector<double> shares, margins, stretches;
    } cases[] = {
        {"equal halves", 400, {0.5, 0.5}, {0, 0}, {200, 200}},
        {"a wide margin does not shorten its axis", 400, {0.5, 0.5}, {4, 40}, {182, 218}},
        {"quarters, the last carrying the time labels", 400, {0.25, 0.25, 0.25, 0.25}, {5, 10, 10, 45},
         {87.5, 92.5, 92.5, 127.5}},
        {"shares need not add up to one", 300, {1, 2}, {0, 0}, {100, 200}},
        {"margins taller than the grid leave a pixel to share", 10, {1, 1}, {20, 20}, {20.5, 20.5}},
    };
    for (const auto& c : cases) {
        const std::vector<double> got = ChartLayout::rowStretches(c.gridHeight, c.shares, c.margins);
        ASSERT_EQ(got.size(), c.stretches.size()) << c.name;
        for (size_t g = 0; g < got.size(); ++g)
            EXPECT_DOUBLE_EQ(got[g], c.stretches[g]) << c.name << ", axis " << g;
    }
}

TEST(ChartLayout, ValueLabelsAnAxisHolds)
{
    const struct {
        int rectHeight, lineHeight, groups, ticks;
    } cases[] = {
        {600, 15, 1, 6},   // a tall single axis: at most six
        {600, 15, 4, 4},   // four stacked axes: at most four each
        {100, 15, 1, 3},   // each label two lines high
        {40, 15, 1, 2},    // never fewer than two
        {100, 0, 2, 6},    // no font height measured yet
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChartLayout::fittingValueTicks(c.rectHeight, c.lineHeight, c.groups), c.ticks)
            << c.rectHeight << " px, lines of " << c.lineHeight << ", " << c.groups << " axes";
}
