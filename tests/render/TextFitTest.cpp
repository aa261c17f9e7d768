// Every text fits its box in the game's font: the canvas does not clip a text, so one taller or
// wider than its box runs over its neighbours. One sweep reads what the scene and template files
// say; the other brings up every screen a player reaches and measures what the game wrote there
// (a god's story, a gift's line, every entry of a list, on whatever page it sits).
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/engine/FieldCodec.h"
#include "platform/engine/Math.h"
#include "platform/render/FontLibrary.h"
#include "platform/text/LineBreak.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Widgets.h"
#include "tests/support/ShippedScreens.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

// Glyphs reach a little past the line box in some faces; a few per cent over is not a run-over.
constexpr float kSlack = 1.08f;

struct Fault {
    std::string where, text;
    int width, height, boxWidth, boxHeight;
};

// Adds a fault when `words` at `fontSize` do not fit a box of `box`, broken into lines as the
// canvas breaks them.
void Check(FontLibrary& fonts, const std::string& where, const std::string& words, float fontSize, Vector2 box,
           std::vector<Fault>& faults) {
    if (words.empty() || fontSize < 1) return;
    const int boxWidth = static_cast<int>(box.x), boxHeight = static_cast<int>(box.y);
    TTF_Font* font = fonts.At(static_cast<int>(fontSize));
    const auto measure = [font](std::string_view piece) {
        int w = 0;
        return TTF_SizeUTF8(font, std::string(piece).c_str(), &w, nullptr) == 0 ? w : 0;
    };
    const std::vector<std::string> lines = BreakLines(words, boxWidth, measure);
    int widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, measure(line));
    const int height = static_cast<int>(lines.size()) * TTF_FontLineSkip(font);
    if (widest > boxWidth * kSlack || height > boxHeight * kSlack) faults.push_back({where, words, widest, height, boxWidth, boxHeight});
}

void Report(const std::vector<Fault>& faults) {
    for (const Fault& f : faults)
        ADD_FAILURE() << f.where << " \"" << f.text << "\": " << f.width << " × " << f.height << " in a box of " << f.boxWidth
                      << " × " << f.boxHeight;
}

void Sweep(FontLibrary& fonts, const pugi::xml_node& object, Vector2 scale, const std::string& where, std::vector<Fault>& faults) {
    const std::string path = where + "/" + object.attribute("name").value();
    if (const pugi::xml_attribute s = object.attribute("scale")) {
        const Vector3 own = FieldCodec<Vector3>::Parse(s.value(), {});
        scale = {scale.x * own.x, scale.y * own.y};
    }
    const pugi::xml_node text = object.child("Text"), rect = object.child("RectTransform");
    if (text && rect) {
        const Vector2 box = FieldCodec<Vector2>::Parse(rect.attribute("size").as_string("100,100"), {});
        Check(fonts, path, text.attribute("text").value(), text.attribute("fontSize").as_float(60) * scale.y,
              {box.x * scale.x, box.y * scale.y}, faults);
    }
    for (const pugi::xml_node& child : object.children("Object")) Sweep(fonts, child, scale, path, faults);
}

TEST(TextFit, EveryShippedTextFitsItsBox) {
    FontLibrary fonts;
    if (!fonts.Ready()) GTEST_SKIP() << "no Chinese font on this machine";
    std::vector<Fault> faults;
    int files = 0;
    for (const char* folder : {"/Scenes", "/Prefabs"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(test::SourceResources() + folder)) {
            if (entry.path().extension() != ".xml") continue;
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_file(entry.path().c_str())) << entry.path();
            ++files;
            const std::string file = std::filesystem::relative(entry.path(), test::SourceResources()).string();
            const pugi::xml_node root = doc.child("Scene") ? doc.child("Scene") : doc;
            for (const pugi::xml_node& object : root.children("Object")) Sweep(fonts, object, {1, 1}, file, faults);
        }
    }
    ASSERT_GT(files, 20) << "the sweep found the screens";
    Report(faults);
}

class TextFitOnScreen : public ::testing::TestWithParam<test::Screen> {};

TEST_P(TextFitOnScreen, EveryTextTheGameWroteFitsItsBox) {
    FontLibrary fonts;
    if (!fonts.Ready()) GTEST_SKIP() << "no Chinese font on this machine";
    test::TestEngine env;
    ASSERT_NO_FATAL_FAILURE(test::BringUp(env, GetParam()));
    std::vector<Fault> faults;
    Scene& scene = env.ActiveScene();
    for (GameObject* root : scene.Roots()) {
        if (!root->GetComponent<Canvas>()) continue;
        for (const Text* text : root->GetComponentsInChildren<Text>(/*includeInactive=*/true)) {
            const auto* rect = text->GetComponent<RectTransform>();
            if (!rect) continue;
            Check(fonts, scene.PathOf(text->gameObject()), text->text, text->fontSize * std::fabs(text->transform().LossyScale().y),
                  rect->CanvasSize(), faults);
        }
    }
    Report(faults);
}

INSTANTIATE_TEST_SUITE_P(Shipped, TextFitOnScreen, ::testing::ValuesIn(test::kShippedScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fw
