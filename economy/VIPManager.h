// Owns the VIP level, the points toward the next one and the level table; keeps VIPData.xml.
// Lives on the scene object "VIPManager"; loads when created so that run controllers, box and
// gift screens read VIPLevel at their first frame. Advertisements count through AddWatched.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <pugixml.hpp>

#include "economy/VIP.h"
#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class Achievement;
class Image;
class RectTransform;
class Text;

class VIPManager : public Component {
public:
    static constexpr int kRows = 100;  // capacity of V

    int VIPLevel = 0;                          // current level, 0 = no VIP; always a row of V
    int VIPTotal = 0;                          // index of the last row of V, the highest level
    int Watched = 0;                           // points toward the next level
    std::array<VIP, kRows> V;                  // the level table, row i = level i
    Ref<Image> I;                              // optional: the badge of the current level
    Ref<RectTransform> ChangeTrans;            // optional: the progress bar
    Ref<Text> T;                               // the progress text
    SaveDocument xml;                          // VIPData.xml
    std::vector<pugi::xml_node> xmlNodeList;   // its root's children
    Ref<Achievement> MyAc;                     // set in the scene, else the one on "Canvas"

    void Awake() override;
    void Update() override;

    void AddWatched();                         // one completed advertisement; saves at once
    std::int64_t TotalAds() const;             // every point ever collected
    void CheckAchieve();                       // the VIP achievements the level has earned

    static void Describe(Fields<VIPManager>& f);

private:
    bool tableWhole_ = false;                  // every row of Data/VIP read; else progress is not written

    const VIP& Row() const;                    // the row of VIPLevel, held inside the table
    void LoadTable();
    void LoadData();
    void ShowProgress();
    void SaveData();
};

}  // namespace fw
