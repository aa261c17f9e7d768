// Every text the game ships against what it is drawn on: 4.5:1 at least, 3:1 for large text.
// The sweep reads every scene and template as the canvas draws them (a text over its own image,
// over its ancestors' images, over the screen's backdrop); the style table covers the colours
// the code gives texts at run time (good and bad news, highlights, claimed captions).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/engine/FieldCodec.h"
#include "platform/ui/Contrast.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

constexpr float kLargeText = 64;      // canvas units; about 18 points on a 6-inch phone
constexpr float kLargeContrast = 3;
const Color kBackdrop{0.06f, 0.08f, 0.16f, 1};  // the screen behind every panel

Color Over(Color top, Color under) {
    const float a = top.a;
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

Color ColorOf(const pugi::xml_node& component, Color fallback) {
    const pugi::xml_attribute a = component.attribute("color");
    return a ? FieldCodec<Color>::Parse(a.value(), {}) : fallback;
}

// What the canvas draws under a text: plain rectangles and the UI shapes are tinted colours; a
// picture (a weapon, a box) has colours of its own, so texts over one are not judged here.
struct Surface {
    Color color = kBackdrop;
    bool known = true;
};

Surface Under(const pugi::xml_node& object, Surface below) {
    const pugi::xml_node image = object.child("Image");
    if (!image || !below.known) return below;
    const std::string sprite = image.attribute("sprite").value();
    const Color c = ColorOf(image, Color::White());
    if (c.a == 0) return below;
    if (!sprite.empty() && sprite.rfind("Pic/UI/", 0) != 0) return {below.color, false};
    return {Over(c, below.color), true};
}

void Sweep(const pugi::xml_node& object, Surface below, const std::string& where, std::vector<std::string>& faults) {
    const Surface here = Under(object, below);
    const std::string path = where + "/" + object.attribute("name").value();
    if (const pugi::xml_node text = object.child("Text"); text && here.known) {
        const Color ink = Over(ColorOf(text, Color::White()), here.color);
        const float size = text.attribute("fontSize").as_float(60);
        const float need = size >= kLargeText ? kLargeContrast : kReadableContrast;
        const float ratio = ContrastRatio(ink, here.color);
        if (ratio < need)
            faults.push_back(path + " \"" + text.attribute("text").value() + "\": " + std::to_string(ratio) + ":1");
    }
    for (const pugi::xml_node& child : object.children("Object")) Sweep(child, here, path, faults);
}

TEST(ScreenContrast, EveryShippedTextReadsOnWhatItIsDrawnOn) {
    std::vector<std::string> faults;
    int texts = 0;
    for (const char* folder : {"/Scenes", "/Prefabs"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(test::SourceResources() + folder)) {
            if (entry.path().extension() != ".xml") continue;
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_file(entry.path().c_str())) << entry.path();
            const std::string file = std::filesystem::relative(entry.path(), test::SourceResources()).string();
            const pugi::xml_node root = doc.child("Scene") ? doc.child("Scene") : doc;
            for (const pugi::xml_node& object : root.children("Object")) Sweep(object, {}, file, faults);
            texts += static_cast<int>(doc.select_nodes("//Text").size());
        }
    }
    ASSERT_GT(texts, 100) << "the sweep found the screens";
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

// The colours the code gives texts, on the surfaces the style allows under them.
TEST(ScreenContrast, TheStyleTablesRunTimeColoursReadOnItsSurfaces) {
    const struct {
        const char* name;
        Color color;
    } inks[] = {{"white", Color::White()},
                {"highlight yellow", Color::Highlight()},
                {"good news green", Color::Green()},
                {"claimed caption", {0.62f, 0.86f, 0.68f, 1}},
                {"achievement not reached", {0.7f, 0.73f, 0.8f, 1}}},
      surfaces[] = {{"panel", {0.13f, 0.16f, 0.29f, 1}},
                    {"card", {0.2f, 0.24f, 0.4f, 1}},
                    {"backdrop", kBackdrop},
                    {"plate", PlateFor(Color::Red())}},
      buttons[] = {{"main button", {0.8f, 0.28f, 0, 1}},
                   {"secondary button", {0.12f, 0.36f, 0.78f, 1}},
                   {"back button", {0.36f, 0.39f, 0.47f, 1}}};
    for (const auto& s : surfaces)
        for (const auto& i : inks)
            EXPECT_GE(ContrastRatio(i.color, s.color), kReadableContrast) << i.name << " on " << s.name;
    for (const auto& b : buttons) EXPECT_GE(ContrastRatio(Color::White(), b.color), kReadableContrast) << b.name;
    // Bad news is pure red: it reads only on the dark plate put under it.
    EXPECT_GE(ContrastRatio(Color::Red(), PlateFor(Color::Red())), kReadableContrast);
}

}  // namespace
}  // namespace fw
