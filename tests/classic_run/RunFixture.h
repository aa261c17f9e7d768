// Small classic-run scenes built from XML for the tests: a run controller under a canvas and,
// as a test needs them, a walker, a road generator and hand-laid cells.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classic_run/GameControl.h"
#include "foundation/SaveStore.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace fw::test {

// The controller's object "Canvas/Game", tagged GameController; `attributes` go on GameControl.
inline std::string ControllerXml(const std::string& attributes) {
    return R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>
                <Object name="Game" tag="GameController"><RectTransform size="1080,2400"/>
                  <GameControl )" + attributes + R"(/></Object></Object>)";
}

// A walker standing on a cell at the origin, facing world +z, as in the run's scene.
inline std::string PlayerXml(const std::string& autoMove = "") {
    return R"(<Object name="Player" tag="Player" position="0,1,0" rotation="0,180,0">
                <Rigidbody/><BoxCollider size="0.5,1,0.5"/><AutoMove )" + autoMove + R"(/>
                <Object name="Body" scale="0.5,1,0.5"><MeshRenderer mesh="Cube" color="1,0.6,0.16,1"/></Object>
              </Object>)";
}

inline std::string RoadXml(const std::string& attributes = R"(LiveTime="100")") {
    return R"(<Object name="CreatePoint"/><Object name="Road"><MapInitiate CreatePoint="@CreatePoint" )" + attributes +
           "/></Object>";
}

// Several root objects at once, in the given order (which is their creation order).
inline void SpawnAll(TestEngine& t, const std::string& objects) { t.Spawn("<Scene>" + objects + "</Scene>"); }

inline Prefab FixturePrefab(const std::string& xml) {
    std::vector<std::string> errors;
    auto tmpl = Template::Parse(xml, "fixture.xml", errors);
    for (const auto& e : errors) ADD_FAILURE() << e;
    return Prefab{tmpl, "fixture"};
}

inline GameControl& Controller() {
    GameControl* gc = TagLookup<GameControl>("GameController");
    EXPECT_NE(gc, nullptr);
    return *gc;
}

// The texts of the floating texts under an object, oldest first.
inline std::vector<Text*> FloatingTexts(const std::string& parent) {
    std::vector<Text*> out;
    if (GameObject* p = Find(parent))
        for (Transform* c : p->transform().Children())
            if (c->gameObject().name == "FloatingText")
                if (auto* text = c->gameObject().GetComponent<Text>()) out.push_back(text);
    return out;
}

// A stage table as the resource would hold it.
inline SaveDocument StageTable(const std::string& xml) {
    SaveDocument doc;
    doc.name = "Data/GoalStat";
    doc.readable = static_cast<bool>(doc.xml.load_string(xml.c_str()));
    return doc;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace fw::test
