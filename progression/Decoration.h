// One decoration: a look (hero, footprint, map or tap circle) that also raises the run rates.
#pragma once

#include <string>

namespace fw {

struct Decoration {
    float MultipleRate = 0;   // added to the classic run's score per second
    float MoveSpeed = 0;      // added to the walking speed
    float EventRate = 0;      // fraction added to the special-event chance (0.1 = 10 %)
    float ExpRate = 0;        // fraction added to the experience rate
    std::string Name;         // display name, also the key of an unlock in the save
    std::string Intro;        // one-line description
    int Quality = 0;          // 1 to 5, index into DecorationManager::C
    bool Unlock = false;      // owned
    std::string Spr;          // icon sprite path "Material/<type>/<id>"
    bool Exists = false;      // a decoration was loaded into this slot
};

}  // namespace fw
