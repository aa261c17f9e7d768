// The panel at the end of an endless run: why it ended and the score before and after the cut;
// its button starts the next run in the same scene.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class Text;
class UltimateGameControl;

class UltimateFail : public Component {
public:
    Ref<Text> Reason, ScoreBefore, ScoreAfter;  // set in the template
    Ref<UltimateGameControl> GC;

    void Awake() override;

    void Ini(const std::string& reason, const std::string& before, const std::string& after);
    void StartGame();  // the next run: time goes on with fresh fuel and speed

    static void Describe(Fields<UltimateFail>& f);
};

}  // namespace fw
