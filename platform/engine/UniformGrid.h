// Items on a plane divided into square bins, to find what lies near a rectangle without looking
// at everything: an item is kept in each bin its rectangle touches, and one that would touch too
// many (huge, or not finite) is kept aside and met by every query. Physics bins colliders by
// their ground rectangle; the world painter bins faces by their rectangle on screen. Item ids are
// small non-negative integers the caller hands out (slots), so lookups are plain indexing.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace fw {

struct GridRect {
    float minX, minY, maxX, maxY;
};

class UniformGrid {
public:
    explicit UniformGrid(float binSize, int maxBinsPerItem = 64);

    void Insert(int id, const GridRect& rect);  // an id already in is moved
    void Remove(int id);                        // no-op for an id not in
    bool Contains(int id) const;
    // Appends to out, once each, the ids whose bins meet the rectangle (a superset of those whose
    // rectangles overlap it; the caller tests them exactly). Order is unspecified.
    void Query(const GridRect& rect, std::vector<int>& out);
    // Empties the grid, keeping its bins' memory for the next fill (for a grid rebuilt every frame
    // over the same area).
    void Clear();

private:
    struct Placement {
        bool in = false;
        bool aside = false;
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // bins touched, inclusive
    };
    float inverse_;
    int maxBins_;
    std::unordered_map<std::uint64_t, std::vector<int>> bins_;
    std::vector<int> aside_;
    std::vector<Placement> placed_;   // by id
    std::vector<std::uint32_t> seen_; // by id: the query that last reported it
    std::uint32_t query_ = 0;

    static std::uint64_t Key(int x, int y) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
    }
    bool Span(const GridRect& r, int& x0, int& y0, int& x1, int& y1) const;  // false: keep aside
    bool Report(int id);
};

}  // namespace fw
