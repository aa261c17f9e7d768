/*
 * Turns the outcome of a code attempt into two lines of text, a coloured headline and a detail.
 * Awake gathers the child texts that the other methods write to, so it has to run before any of
 * them. Used, Wrong and Refused pass fixed or configured wording to Show, while Gain writes the
 * lines itself because it builds the detail from the reward, taking item names from the panel's
 * managers.
 */
#include "economy/ResultControl.h"

#include "economy/GainCode.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/BoxManager.h"
#include "progression/DecorationManager.h"
#include "economy/RewardManager.h"

namespace fw {
namespace {
const char* const kWrongHeadline = "此激活码无效";
// Codes are announced in the players' community, which the start screen opens; the shop has none.
const char* const kWrongDetail = "更多激活码请到玩家社区查看";
const char* const kUsedHeadline = "你已经使用该激活码了";
const char* const kUsedDetail = "更多激活码请到玩家社区查看";
const char* const kGainHeadline = "恭喜你获得了:";
const char* const kRefusedHeadline = "暂时无法领取";
const char* const kLotterySuffix = "次抽奖机会";
const char* const kFortuneSuffix = "株幸运草";
// Channels run from 0 to 1, so 235 becomes about 0.92.
constexpr Color kHighlight{1, 235.f / 255.f, 4.f / 255.f, 1};
constexpr std::size_t kHeadline = 0, kDetail = 1;
}  // namespace

void ResultControl::Awake() {
    // Cleared first so a second run rebuilds the list; hierarchy order decides which text is the
    // headline.
    T.clear();
    for (Text* t : gameObject().GetComponentsInChildren<Text>()) T.emplace_back(t);
}

void ResultControl::Used() {
    Show(kUsedHeadline, kUsedDetail, false);
}

void ResultControl::Wrong() {
    Show(kWrongHeadline, kWrongDetail, false, WrongShrink);
}

void ResultControl::Refused(const std::string& why, bool later) {
    // Never "still usable" for a code that can never grant: a decoration owned stays owned.
    if (later)
        Show(kRefusedHeadline, why + "\n" + LaterText, false);
    else
        Show(NeverHeadline, why + "\n" + NeverText, false);
}

// Type picks how Value is read. With "3" and 12.7 the value truncates to 12 and the detail is the
// name at D[3][12]; "Lottery" with 3 gives the number followed by its suffix.
void ResultControl::Gain(const std::string& Type, float Value, GainCode* GC) {
    int value = 0;
    RewardInt(Value, value);
    std::string detail;
    if (Type.size() == 1 && Type[0] >= '1' && Type[0] <= '4') {
        const int kind = Type[0] - '0';
        if (GC && GC->DM && GC->DM->Loaded(kind, value)) detail = GC->DM->D[kind][value].Name;
    } else if (Type == "5") {
        // Boxes count from 1, so 0 and anything above TotalBB are kept away from the array.
        if (GC && GC->BM && value >= 1 && value <= GC->BM->TotalBB) detail = GC->BM->BB[value].Name;
    } else if (Type == "Lottery") {
        detail = NumberText::Int(value) + kLotterySuffix;
    } else if (Type == "Fortune") {
        detail = NumberText::Int(value) + kFortuneSuffix;
    }
    if (T.size() > kHeadline && T[kHeadline]) {
        T[kHeadline]->text = kGainHeadline;
        T[kHeadline]->color = Color::Green();
    }
    if (T.size() > kDetail && T[kDetail]) {
        // With no name found, the line keeps the text it already had instead of going blank.
        if (!detail.empty()) T[kDetail]->text = detail;
        T[kDetail]->color = kHighlight;
    }
}

void ResultControl::Close() {
    // Destroys the whole object, texts included, not just this component.
    Destroy(&gameObject());
}

// Only the headline's colour tells success from failure; the detail is green either way. A missing
// text is skipped.
void ResultControl::Show(const std::string& headline, const std::string& detail, bool good, float detailShrink) {
    if (T.size() > kHeadline && T[kHeadline]) {
        T[kHeadline]->text = headline;
        T[kHeadline]->color = good ? Color::Green() : Color::Red();
    }
    if (T.size() > kDetail && T[kDetail]) {
        T[kDetail]->text = detail;
        T[kDetail]->color = Color::Green();
        // Taken off the current size: 60 with a shrink of 20 becomes 40.
        T[kDetail]->fontSize -= detailShrink;
    }
}

void ResultControl::Describe(Fields<ResultControl>& f) {
    f.Field("WrongShrink", &ResultControl::WrongShrink)
        .Field("LaterText", &ResultControl::LaterText)
        .Field("NeverHeadline", &ResultControl::NeverHeadline)
        .Field("NeverText", &ResultControl::NeverText)
        .Method("Used", &ResultControl::Used).Method("Wrong", &ResultControl::Wrong).Method("Close", &ResultControl::Close);
}

}  // namespace fw
