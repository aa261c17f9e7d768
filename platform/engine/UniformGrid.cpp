/*
 * Files item ids under the square bins their rectangles touch, and gathers the ids near a query
 * rectangle from those bins. Span turns a rectangle into a bin range for both inserting and
 * querying, so the two agree on where things lie. Each id's placement is remembered, which lets
 * Remove find its bins without the caller's old rectangle. Query writes the shared stamps in seen_
 * and query_, so two queries must not run on one grid at the same time.
 */
#include "platform/engine/UniformGrid.h"

#include <algorithm>
#include <cmath>

namespace fw {
namespace {
constexpr float kMaxBinIndex = 1 << 20;  // past this a coordinate is no place to bin at
}  // namespace

UniformGrid::UniformGrid(float binSize, int maxBinsPerItem) : inverse_(1 / binSize), maxBins_(maxBinsPerItem) {}

bool UniformGrid::Span(const GridRect& r, int& x0, int& y0, int& x1, int& y1) const {
    // Floor, not truncation, keeps negative coordinates in their own bins. With bins of 4, x from
    // 3 to 9 gives columns 0 to 2 and y from -1 to 2 gives rows -1 to 0: six bins.
    const float fx0 = std::floor(r.minX * inverse_), fy0 = std::floor(r.minY * inverse_);
    const float fx1 = std::floor(r.maxX * inverse_), fy1 = std::floor(r.maxY * inverse_);
    // NaN fails every comparison, so it is kept aside too.
    if (!(fx0 >= -kMaxBinIndex && fy0 >= -kMaxBinIndex && fx1 <= kMaxBinIndex && fy1 <= kMaxBinIndex && fx0 <= fx1 &&
          fy0 <= fy1))
        return false;
    // Converted only after the range check, since casting a float that does not fit an int is
    // undefined.
    x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0), x1 = static_cast<int>(fx1), y1 = static_cast<int>(fy1);
    // Widened first because the product of two long sides can overflow an int.
    return static_cast<long long>(x1 - x0 + 1) * (y1 - y0 + 1) <= maxBins_;
}

void UniformGrid::Insert(int id, const GridRect& rect) {
    if (id >= static_cast<int>(placed_.size())) {
        placed_.resize(id + 1);
        seen_.resize(id + 1, 0);
    }
    // Must come before Span overwrites the stored range, or the id would linger in its old bins.
    Remove(id);
    Placement& p = placed_[id];
    p.in = true;
    if (!Span(rect, p.x0, p.y0, p.x1, p.y1)) {
        p.aside = true;
        aside_.push_back(id);
        return;
    }
    p.aside = false;
    for (int x = p.x0; x <= p.x1; ++x)
        for (int y = p.y0; y <= p.y1; ++y) bins_[Key(x, y)].push_back(id);
}

void UniformGrid::Remove(int id) {
    if (!Contains(id)) return;
    Placement& p = placed_[id];
    p.in = false;
    // Tested first: an item kept aside was never put in bins, whatever its stored range says.
    if (p.aside) {
        std::erase(aside_, id);
        return;
    }
    for (int x = p.x0; x <= p.x1; ++x)
        for (int y = p.y0; y <= p.y1; ++y) {
            auto bin = bins_.find(Key(x, y));
            if (bin == bins_.end()) continue;
            std::erase(bin->second, id);
            // A world walked for hours would otherwise keep an empty bin for every place passed.
            if (bin->second.empty()) bins_.erase(bin);
        }
}

bool UniformGrid::Contains(int id) const { return id >= 0 && id < static_cast<int>(placed_.size()) && placed_[id].in; }

// True only the first time an id comes up in the current query, so an item spanning several bins
// is returned once.
bool UniformGrid::Report(int id) {
    if (seen_[id] == query_) return false;
    seen_[id] = query_;
    return true;
}

void UniformGrid::Query(const GridRect& rect, std::vector<int>& out) {
    if (++query_ == 0) {  // the stamps wrapped: none may look seen
        std::fill(seen_.begin(), seen_.end(), 0);
        query_ = 1;
    }
    for (int id : aside_)
        if (Report(id)) out.push_back(id);
    int x0, y0, x1, y1;
    if (!Span(rect, x0, y0, x1, y1)) {
        // A query too big for bins meets everything.
        for (const auto& [key, ids] : bins_)
            for (int id : ids)
                if (Report(id)) out.push_back(id);
        return;
    }
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) {
            auto bin = bins_.find(Key(x, y));
            // Looking up with find keeps a query from creating empty bins.
            if (bin == bins_.end()) continue;
            for (int id : bin->second)
                if (Report(id)) out.push_back(id);
        }
}

void UniformGrid::Clear() {
    for (auto& [key, ids] : bins_) {
        // An id in several bins is unmarked repeatedly, which does no harm.
        for (int id : ids) placed_[id].in = false;
        ids.clear();
    }
    for (int id : aside_) placed_[id].in = false;
    aside_.clear();
}

}  // namespace fw
