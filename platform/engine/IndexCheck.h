// An index a component takes from outside (a scene or template field, the console, a save) may
// hold any int. Check it where it indexes, not where it arrives: a field set after Awake or
// between frames skips any check made on the way in.
//
//     if (!slotCheck_.Admits(OBId, 1, BM->TotalOB)) return;   // logs once, then stays quiet
//     OB = BM->OB[OBId];
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

class IndexCheck {
  public:
    // what names the field in the log line: "BoxModel: OBId".
    explicit IndexCheck(std::string what) : what_(std::move(what)) {}

    // True when first <= index <= last (for a 0-based container: 0, size - 1). Otherwise false,
    // and one log line for that index: a bad index read every frame logs once, not sixty times a
    // second.
    bool Admits(std::int64_t index, std::int64_t first, std::int64_t last);

  private:
    std::string what_;
    std::optional<std::int64_t> logged_;  // the out-of-range index last reported
};

}  // namespace fw
