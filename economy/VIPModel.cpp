/*
 * Fills one VIP card from a level row. Ini collects the card's texts and images, picks them by
 * position, writes the perks, amount and badge wherever that position exists, and marks the card
 * as filled.
 */
#include "economy/VIPModel.h"

#include <cstdint>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {

const char* const kPerksLabel = "VIP特权:\n";
const char* const kNeedPrefix = "充值";
const char* const kNeedSuffix = "元即可成为下一阶段VIP";
const char* const kTopReached = "已是最高等级VIP";

constexpr std::size_t kPerksText = 0, kNeedText = 1;  // indices into T
constexpr std::size_t kBadgeImage = 1;                // index into I

// The table writes line breaks as the two characters backslash and n.
std::string WithLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end, or before another character, is kept as it stands; the
        // bound check prevents reading past the text.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

void VIPModel::Ini(const VIP& row, bool top) {
    MyVIP = row;
    // Emptied first, so a second Ini rebuilds the lists instead of growing them.
    T.clear();
    I.clear();
    for (Text* t : gameObject().GetComponentsInChildren<Text>()) T.emplace_back(t);
    for (Image* i : gameObject().GetComponentsInChildren<Image>()) I.emplace_back(i);
    if (T.size() <= kNeedText || I.size() <= kBadgeImage)
        Log::Write("VIPModel: card " + gameObject().name + " needs two texts and two images");

    if (T.size() > kPerksText) T[kPerksText]->text = kPerksLabel + WithLineBreaks(row.Advantage);
    // A need of 50 points is shown as 1000 yuan. The need is widened to 64 bits before
    // multiplying, so a large one cannot overflow int.
    if (T.size() > kNeedText)
        T[kNeedText]->text = top ? kTopReached
                                 : kNeedPrefix +
                                       NumberText::Int(static_cast<std::int64_t>(row.UpgradeNeed) * kVIPYuanPerPoint) +
                                       kNeedSuffix;
    if (I.size() > kBadgeImage) I[kBadgeImage]->sprite = row.Spr;
    IsIni = true;
}

void VIPModel::Describe(Fields<VIPModel>& f) {
    f.Field("IsIni", &VIPModel::IsIni);
}

}  // namespace fw
