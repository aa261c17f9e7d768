// Ground and scenery of a run whose road has none of its own (the god and endless runs): one
// floor, "<Theme>/Floor", that keeps under the walker (tag "Player"), and, every Every units it
// walks, the next piece of the theme laid ahead of it, "<Theme>/1" to "<Theme>/<Pieces>" in
// turn. Only the last Keep pieces stay. One plain floor rather than a floor per piece: the
// window draws every face in full, and overlapping floors cost a screen's fill each. It counts distance walked, not time and not random draws, and its pieces carry
// no collider, so a run plays the same with or without it.
#pragma once

#include <deque>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace fw {

template <class T>
class Fields;

class Scenery : public Component {
public:
    std::string Theme;                       // template folder, e.g. "Prefabs/Scenery/God" (scene)
    int Pieces = 1;                          // templates in the theme, 1 to Pieces (scene)
    float Every = 8;                         // units walked between two pieces (scene)
    Vector3 Ahead{8, -6, 8};                 // where a piece goes from the walker (scene)
    int Lead = 3;                            // the start lays Lead + 1 pieces, from the walker to Ahead (scene)
    int Keep = 8;                            // pieces kept; the oldest goes first (scene)
    float Walked = 0;                        // units walked since the last piece

    void Start() override;
    void Update() override;

    static void Describe(Fields<Scenery>& f);

private:
    Ref<Transform> walker_;
    Ref<GameObject> floor_;
    Vector3 last_;
    int next_ = 0;                           // the piece laid next, from 0
    std::deque<Ref<GameObject>> laid_;

    void Lay(Vector3 at);
    void KeepFloorUnder(Vector3 walker);
};

}  // namespace fw
