// The pure geometry of the graphics screen's lines: which pixels a line lights, and how a line
// that leaves the screen is cut at its edge. Kept apart from the screen so it can be checked
// pixel by pixel.
#pragma once

#include <optional>
#include <vector>

// A whole pixel position; it may lie off the screen.
struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// A whole pixel position that may lie far off the screen: the exact rounded value of a point
// the game passed, before it is cut to the screen.
struct WholePoint {
    double x = 0;
    double y = 0;
};

struct LineSegment {
    PixelPoint from;
    PixelPoint to;
    friend bool operator==(const LineSegment&, const LineSegment&) = default;
};

// The pixels of the line between two points, both included, in drawing order. The line runs
// from the end with the smaller x, one pixel per step along the axis of the larger difference b
// (along y when both differences are equal); at step j the other axis is a * j / b + 3/4 pixels
// on, rounded down, where a is the smaller difference.
std::vector<PixelPoint> LinePixels(PixelPoint from, PixelPoint to);

// The part of the line that lies on a screen of width x height pixels, with each end point that
// lies off it moved along the line to the edge it crosses and rounded to the nearest whole pixel
// (halves to the even one); nothing when the line misses the screen. Exact for end points
// anywhere a single-precision real reaches; beyond that is a programming error.
std::optional<LineSegment> ClipLine(WholePoint from, WholePoint to, int width_px, int height_px);
