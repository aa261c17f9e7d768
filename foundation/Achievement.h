// The achievement record: Achievement.xml holds a flag per key ("1" = reached on this device),
// and a key is reported to the store until the store has taken it, then never again. Sits on
// the UI root "Canvas" of the scenes that grant achievements; grantors find it there or are
// given it in the scene.
#pragma once

#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

namespace fw {

template <class T>
class Fields;

class Achievement : public Component {
public:
    SaveDocument xml;                          // Achievement.xml
    std::vector<pugi::xml_node> xmlNodeList;   // its root's children, taken once at loading

    void Awake() override;

    // Reports the key to the store unless some child already records it or a report of it is
    // on its way; records "1" on every child that lacks it once the store has taken it.
    void Achieve(const std::string& Name);
    // The store's own achievement page (a button's action).
    void ShowAchievement();

    bool Recorded(const std::string& key) const;       // every child holds the key
    bool Reporting(const std::string& key) const { return inFlight_.contains(key); }

    static void Describe(Fields<Achievement>& f);

private:
    bool loaded_ = false;
    std::set<std::string> inFlight_;           // reported, the store's answer not yet here

    void Load();
    void Record(const std::string& key);
    // Waits for the store's answer; the scene, and this component with it, may be gone by then.
    static Task<void> AwaitAnswer(Ref<Achievement> self, std::string key, Async<bool> answer);
};

}  // namespace fw
