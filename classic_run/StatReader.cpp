#include "classic_run/StatReader.h"

#include <string_view>

#include "platform/engine/ComponentRegistry.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kDocument = "BasicStat";
const char* const kTenThousandSuffix = "W";
constexpr float kShortFormAbove = 100000;
constexpr float kTenThousand = 10000;
constexpr int kScoreDecimals = 2;
}  // namespace

// ---- First frame

void StatReader::Start() {
    Load();
    if (T1) T1->text = ScoreText(HighestScore);
    if (T2) T2->text = NumberText::Int(GameTimes);
}

// ---- Helpers

std::string StatReader::ScoreText(float highestScore) {
    if (highestScore > kShortFormAbove)
        return NumberText::Fixed(highestScore / kTenThousand, kScoreDecimals) + kTenThousandSuffix;
    return NumberText::Fixed(highestScore, kScoreDecimals);
}

// A bad value stops the reading there: what came before it is shown, the rest stays 0, and the
// document is kept as it is for the run controller to refuse too.
void StatReader::Load() {
    SaveStore& store = SaveStore::Current();
    xml = store.Open(kDocument);
    xmlNodeList = xml.Children(kDocument);
    for (const pugi::xml_node& child : xmlNodeList) {
        const std::string_view name = child.name();
        try {
            if (name == "HighestScore") HighestScore = ReadFloat(xml, child, "Value");
            else if (name == "GameTimes") GameTimes = ReadInt64(xml, child, "Value");
        } catch (const SaveFormatError& e) {
            store.Refuse(xml, child.name(), e.what());
            return;
        }
    }
}

void StatReader::Describe(Fields<StatReader>& f) {
    f.Field("T1", &StatReader::T1)
        .Field("T2", &StatReader::T2)
        .Field("HighestScore", &StatReader::HighestScore)
        .Field("GameTimes", &StatReader::GameTimes);
}

}  // namespace fw
