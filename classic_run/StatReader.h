// The start scene's classic statistics: the best score and the number of classic runs, read
// from BasicStat.xml at the first frame. Only reads the document; the run controller writes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class Text;

class StatReader : public Component {
public:
    Ref<Text> T1;                              // best score (set in the scene; may be absent)
    Ref<Text> T2;                              // runs played (set in the scene; may be absent)
    float HighestScore = 0;
    std::int64_t GameTimes = 0;                // the document's count is 64-bit
    SaveDocument xml;                          // BasicStat.xml
    std::vector<pugi::xml_node> xmlNodeList;   // its root's children

    void Start() override;

    // "12.35W" above 100000 (in units of ten thousand), else two decimals: "100000.00".
    static std::string ScoreText(float highestScore);

    static void Describe(Fields<StatReader>& f);

private:
    void Load();
};

}  // namespace fw
