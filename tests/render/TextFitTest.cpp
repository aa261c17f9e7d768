// Every text a scene or template ships fits its box in the game's font: the canvas does not clip
// a text, so one taller or wider than its box runs over its neighbours. Texts the game fills at
// run time are the screens' own tests' business; this sweep reads what the files say.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/engine/FieldCodec.h"
#include "platform/engine/Math.h"
#include "platform/render/FontLibrary.h"
#include "platform/text/LineBreak.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

// Glyphs reach a little past the line box in some faces; a few per cent over is not a run-over.
constexpr float kSlack = 1.08f;

struct Fault {
    std::string where, text;
    int width, height, boxWidth, boxHeight;
};

void Sweep(FontLibrary& fonts, const pugi::xml_node& object, Vector2 scale, const std::string& where, std::vector<Fault>& faults) {
    const std::string path = where + "/" + object.attribute("name").value();
    if (const pugi::xml_attribute s = object.attribute("scale")) {
        const Vector3 own = FieldCodec<Vector3>::Parse(s.value(), {});
        scale = {scale.x * own.x, scale.y * own.y};
    }
    const pugi::xml_node text = object.child("Text"), rect = object.child("RectTransform");
    const std::string words = text.attribute("text").value();
    if (text && rect && !words.empty()) {
        const Vector2 box = FieldCodec<Vector2>::Parse(rect.attribute("size").as_string("100,100"), {});
        const int boxWidth = static_cast<int>(box.x * scale.x), boxHeight = static_cast<int>(box.y * scale.y);
        TTF_Font* font = fonts.At(static_cast<int>(text.attribute("fontSize").as_float(60) * scale.y));
        const auto measure = [font](std::string_view piece) {
            int w = 0;
            return TTF_SizeUTF8(font, std::string(piece).c_str(), &w, nullptr) == 0 ? w : 0;
        };
        const std::vector<std::string> lines = BreakLines(words, boxWidth, measure);
        int widest = 0;
        for (const std::string& line : lines) widest = std::max(widest, measure(line));
        const int height = static_cast<int>(lines.size()) * TTF_FontLineSkip(font);
        if (widest > boxWidth * kSlack || height > boxHeight * kSlack)
            faults.push_back({path, words, widest, height, boxWidth, boxHeight});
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
    for (const Fault& f : faults)
        ADD_FAILURE() << f.where << " \"" << f.text << "\": " << f.width << " × " << f.height << " in a box of " << f.boxWidth
                      << " × " << f.boxHeight;
}

}  // namespace
}  // namespace fw
