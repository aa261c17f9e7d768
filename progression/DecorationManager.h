// Owns the decoration table, the chosen decoration of each type and DecorationData.xml.
// Lives on the scene object "DecorationManager"; loads when created so that run controllers
// and list panels find the data at their first frame.
#pragma once

#include <array>
#include <vector>

#include <pugixml.hpp>

#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "progression/Decoration.h"

namespace fw {

template <class T>
class Fields;

class DecorationManager : public Component {
public:
    static constexpr int kTypes = 5;   // rows of D: types 1 to 4, row 0 unused
    static constexpr int kIds = 100;   // columns of D: ids 1 to 99, column 0 unused

    std::array<std::array<Decoration, kIds>, kTypes> D;  // [type][id]
    std::array<Color, 6> C;                              // quality colours, 0 unused
    std::array<int, kIds> Choose{};                      // chosen id per type
    std::array<int, kTypes> RealTotal{};                 // decorations per type
    int Total = 0;                                       // all decorations
    int TypeTotal = 0;                                   // types in the save (4)
    SaveDocument xml;                                    // DecorationData.xml
    std::vector<pugi::xml_node> xmlNodeList;             // its root's children

    void Awake() override;

    void UnlockDecoration(int _Type, int _Id);  // marks owned and saves; invalid type/id: nothing
    void ChangeChoose(int _Type, int _Id);      // makes it the chosen one and saves

    // The chosen decoration of a type, or null when the type or the stored choice is out of range
    // or names no decoration.
    const Decoration* Chosen(int type) const;
    // The quality colour, white for an unknown quality.
    Color QualityColor(int quality) const;
    static bool ValidType(int type) { return type >= 1 && type < kTypes; }
    static bool ValidId(int id) { return id >= 1 && id < kIds; }
    // A decoration was loaded at [type][id]; false for any type or id out of range.
    bool Loaded(int type, int id) const;

    static void Describe(Fields<DecorationManager>& f);

private:
    std::array<bool, kTypes> typeFullLogged_{};  // "more than 99 of this type" said once per load

    void LoadTotal(const pugi::xml_node& node);
    void LoadDecoration(const pugi::xml_node& node);
    void LoadChoose(const pugi::xml_node& node);
};

}  // namespace fw
