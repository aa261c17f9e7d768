// Templates from XML: references, template fields, instantiation poses, and errors that name the
// file and line without bringing anything down.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/XmlBounds.h"
#include "platform/ui/Widgets.h"
#include "tests/platform/EngineFixture.h"

namespace fw {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A probe component with a field for each kind of link the tests check: an object, a transform,
// another component and a template. Awake copies what it can see into plain members, so a test can
// later tell a link that was set before Awake from one set after it.
class Links : public Component {
public:
    Ref<GameObject> self, lid, sign;
    // hinge and label are given the same path in kBox. The type of the field decides what is taken
    // from the object found there, its transform or its Text.
    Ref<Transform> hinge;
    Ref<Text> label;
    Prefab spawn;
    // The value 7 stands for "left alone": a count that cannot be read has to leave it in place.
    int count = 7;
    // What Awake could already see.
    bool linkedAtAwake = false;
    Vector3 positionAtAwake;

    void Awake() override {
        linkedAtAwake = self && lid;
        positionAtAwake = transform().Position();
    }
    // The names given here are the attribute names that templates use, so the XML in the tests has
    // to change with them.
    static void Describe(Fields<Links>& f) {
        f.Field("self", &Links::self)
            .Field("lid", &Links::lid)
            .Field("sign", &Links::sign)
            .Field("hinge", &Links::hinge)
            .Field("label", &Links::label)
            .Field("spawn", &Links::spawn)
            .Field("count", &Links::count);
    }
};

// "@." is the object that carries the component and "@./Lid" a path below it, while "@World/Sign"
// starts at the top of the scene. Every instance therefore has its own self and lid, but all of
// them share one sign.
constexpr const char* kBox = R"(<Object name="Box">
  <TestLinks self="@." lid="@./Lid" hinge="@./Lid/Hinge" label="@./Lid/Hinge" sign="@World/Sign"/>
  <Object name="Lid" position="0,1,0">
    <Object name="Hinge"><Text text="hinge"/></Object>
  </Object>
</Object>)";

class TemplateTest : public ::testing::Test {
protected:
    // TestLinks has to be registered before any XML is parsed, because a template that names an
    // unknown class is refused as a whole.
    TemplateTest() { ComponentRegistry::Global().Register<Links>("TestLinks"); }

    // Every "file:line: ..." problem a template reports, from parsing or from building.
    std::vector<std::string> Problems(const std::string& xml) {
        std::vector<std::string> errors;
        // Parse reports through errors and returns null when it refuses the XML. Problems that
        // appear only while objects are built go to the log, so the two sources are read one after
        // the other.
        auto tmpl = Template::Parse(xml, "fixture.xml", errors);
        if (tmpl) {
            // The capture starts after parsing and ends with this block, so it holds only the
            // lines that Instantiate writes.
            Log::Capture log;
            fx.engine->Instantiate(Prefab{tmpl, "fixture"}, nullptr);
            errors = log.Lines();
        }
        return errors;
    }

    test::EngineFixture fx;
};

TEST_F(TemplateTest, ReferencesAreSetBeforeAwakeAndRelativeOnesStayInTheirOwnInstance) {
    // World/Sign has to stand in the scene before the boxes are built, since their sign is looked
    // up at that time.
    fx.Spawn(R"(<Object name="World"><Object name="Sign"/></Object>)");
    GameObject* holder = fx.Spawn(R"(<Object name="Holder" position="50,0,0"/>)");
    const Prefab box = fx.Parse(kBox);
    GameObject* first = fx.engine->Instantiate(box, nullptr);
    // The second box hangs below Holder, so its full path differs from the one in the first box. A
    // relative link resolved from the scene root would miss it or land in the first box.
    GameObject* second = fx.engine->Instantiate(box, &holder->transform());

    for (GameObject* root : {first, second}) {
        SCOPED_TRACE(fx.ActiveScene().PathOf(*root));
        const Links* links = root->GetComponent<Links>();
        ASSERT_NE(links, nullptr);
        EXPECT_TRUE(links->linkedAtAwake);
        EXPECT_EQ(links->self.Get(), root);
        // The expected lid is looked up from this root, so a link that strayed into the other
        // instance would fail here.
        EXPECT_EQ(links->lid.Get(), &root->transform().Find("Lid")->gameObject());
        EXPECT_EQ(links->hinge.Get(), root->transform().Find("Lid/Hinge"));
        ASSERT_TRUE(links->label);
        EXPECT_EQ(links->label->text, "hinge");
        EXPECT_EQ(&links->label->gameObject(), &links->hinge->gameObject());
        EXPECT_EQ(links->sign.Get(), fx.ActiveScene().FindPath("World/Sign"));
    }
    // Fields written back read as the paths they came from.
    const FieldInfo* lid = ComponentRegistry::Global().Find("TestLinks")->FindField("lid");
    // The text written back is the full path from the scene root, not the "@./Lid" of the
    // template: the second box sits under Holder, which gives Holder/Box/Lid.
    EXPECT_EQ(lid->get(*second->GetComponent<Links>()), "@Holder/Box/Lid");

    // A reference dies with what it names.
    Destroy(first->transform().Find("Lid/Hinge")->gameObject().GetComponent<Text>());
    fx.Step();
    EXPECT_FALSE(first->GetComponent<Links>()->label);
    // Each instance has its own Text, so destroying the one in the first box leaves this link
    // alive.
    EXPECT_TRUE(second->GetComponent<Links>()->label);
}

TEST_F(TemplateTest, TemplateFieldsLoadByResourcePathAndInstantiateAtAPose) {
    // The resource has to exist before the spawner is made, because the spawn field is loaded
    // while the spawner's XML is read. The field names it without the .xml ending.
    fx.WriteResource("Prefabs/Coin.xml", R"(<Object name="Coin"><TestLinks count="3"/>
  <Object name="Shine" position="1,0,0"/>
</Object>)");
    GameObject* spawner = fx.Spawn(R"(<Object name="Spawner"><TestLinks spawn="Prefabs/Coin"/></Object>)");
    const Prefab& coin = spawner->GetComponent<Links>()->spawn;
    ASSERT_TRUE(coin);
    EXPECT_EQ(ComponentRegistry::Global().Find("TestLinks")->FindField("spawn")->get(*spawner->GetComponent<Links>()),
              "Prefabs/Coin");

    const Vector3 at{5, 0, 2};
    // A turn of 90 degrees about y takes the child's local (1, 0, 0) to (0, 0, -1). Added to the
    // root at (5, 0, 2), that puts Shine at x = 5 and z = 1.
    GameObject* placed = Instantiate(coin, at, Quaternion::Euler({0, 90, 0}));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform().Parent(), nullptr);
    EXPECT_EQ(placed->GetComponent<Links>()->count, 3);
    // The pose is set before anything wakes; the child turns with its root.
    EXPECT_EQ(placed->GetComponent<Links>()->positionAtAwake, at);
    const Vector3 shine = placed->transform().Find("Shine")->Position();
    // The turn goes through floating-point sines and cosines, so the result is compared with a
    // tolerance.
    EXPECT_NEAR(shine.x, 5, 1e-5);
    EXPECT_NEAR(shine.z, 1, 1e-5);

    // Under a parent the template's own local position stays, and the parent's pose applies.
    GameObject* parent = fx.Spawn(R"(<Object name="Parent" position="10,0,0" scale="2,2,2"/>)");
    GameObject* child = Instantiate(fx.Parse(R"(<Object name="Kid" position="1,2,3"/>)"), parent->transform());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->transform().Parent(), &parent->transform());
    EXPECT_EQ(child->transform().localPosition, (Vector3{1, 2, 3}));
    // The parent's scale applies before its position: 10 + 2 × 1 = 12, 0 + 2 × 2 = 4 and 0 + 2 × 3
    // = 6.
    EXPECT_EQ(child->transform().Position(), (Vector3{12, 4, 6}));
}

TEST_F(TemplateTest, MissingOrBrokenTemplateFieldsAreAbsentNotFatal) {
    fx.WriteResource("Prefabs/Broken.xml", "<Object name=\"Broken\">\n  <Text text=\"x\">\n</Object>\n");
    Log::Capture log;
    GameObject* o = fx.Spawn(R"(<Object name="O"><TestLinks spawn="Prefabs/Nope"/><TestLinks spawn="Prefabs/Broken"/>
  <TestLinks spawn="../outside"/></Object>)");
    ASSERT_NE(o, nullptr);
    // The cast is unchecked. It holds only while the object carries nothing but TestLinks
    // components.
    for (const auto& c : o->Components()) EXPECT_FALSE(static_cast<Links&>(*c).spawn);
    // Instantiating an absent template gives null, so game code can pass on such a field without
    // testing it first.
    EXPECT_EQ(Instantiate(static_cast<Links&>(*o->Components()[0]).spawn, Vector3{}, Quaternion{}), nullptr);
    // A broken template is reported under its own file and line, a missing one under the file and
    // line of the field that asked for it.
    EXPECT_TRUE(log.Contains("Prefabs/Broken.xml:3: malformed XML")) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("fixture.xml:1: TestLinks.spawn: no template \"Prefabs/Nope\""))
        << testing::PrintToString(log.Lines());
}

// A FIFO where a template should be is absent, not a loader waiting forever for a writer.
TEST_F(TemplateTest, AResourceThatIsNotARegularFileIsAbsent) {
    // mkfifo creates no folders. Writing this file first makes sure that Prefabs is there.
    fx.WriteResource("Prefabs/Placeholder.xml", "");
    const std::string fifo = fx.resources.Path() + "/Prefabs/Pipe.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    Log::Capture log;
    GameObject* o = fx.Spawn(R"(<Object name="O"><TestLinks spawn="Prefabs/Pipe"/></Object>)");
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(static_cast<Links&>(*o->Components()[0]).spawn);
    // Loading plain text from the same path has to give up as well, not only the template field.
    EXPECT_EQ(Resources::LoadText("Prefabs/Pipe"), std::nullopt);
}

TEST_F(TemplateTest, ParseRejectsMalformedXmlUnknownClassesAndUnknownFieldsWithFileAndLine) {
    const struct {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<Object name=\"A\">\n  <Text text=\"a\"/>\n  <Text text=b/>\n</Object>", "fixture.xml:3: malformed XML"},
        {"<Object name=\"A\">\n  <Object name=\"B\">\n    <Nope/>\n  </Object>\n</Object>",
         "fixture.xml:3: unknown component class 'Nope'"},
        {"<Object name=\"A\">\n\n  <Text text=\"a\" colour=\"1,0,0\"/>\n</Object>",
         "fixture.xml:3: class Text has no field 'colour'"},
        {"<Object name=\"A\" nmae=\"B\"/>", "fixture.xml:1: <Object> has no attribute 'nmae'"},
        {"\n<Thing/>", "fixture.xml:2: the root element must be <Object> or <Scene>"},
        {"", "fixture.xml:1: malformed XML"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        std::vector<std::string> errors;
        EXPECT_EQ(Template::Parse(c.xml, "fixture.xml", errors), nullptr);
        // One mistake gives exactly one message, with no follow-on errors from the rest of the
        // document.
        ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
        EXPECT_THAT(errors[0], HasSubstr(c.message));
    }

    // All problems of one file come out together.
    std::vector<std::string> errors;
    EXPECT_EQ(Template::Parse("<Object>\n  <Nope/>\n  <Text size=\"1\"/>\n</Object>", "two.xml", errors), nullptr);
    EXPECT_THAT(errors, ElementsAre(HasSubstr("two.xml:2: unknown component class 'Nope'"),
                                    HasSubstr("two.xml:3: class Text has no field 'size'")));
}

// A megabyte in one attribute was copied into every object made from the template: templates,
// scenes and tables refuse an attribute past the bound, naming file and line; one at the bound is
// read as before.
TEST_F(TemplateTest, AnAttributeLongerThanTheBoundIsRefusedWithFileAndLine) {
    // The bound is 8192 bytes, so these two values lie exactly on it and one byte past it.
    const std::string atBound(kMaxResourceAttributeBytes, 'x'), pastBound(kMaxResourceAttributeBytes + 1, 'x');
    const auto object = [](const std::string& text) { return "<Object name=\"A\">\n\n  <Text text=\"" + text + "\"/>\n</Object>"; };
    std::vector<std::string> errors;
    EXPECT_NE(Template::Parse(object(atBound), "fixture.xml", errors), nullptr);
    EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
    // errors is not cleared between the two calls. The exact match below relies on the first one
    // having added nothing.
    EXPECT_EQ(Template::Parse(object(pastBound), "fixture.xml", errors), nullptr);
    EXPECT_THAT(errors, ElementsAre("fixture.xml:3: attribute 'text' of <Text> is 8193 bytes long, more than the 8192 a "
                                    "resource attribute may hold"));

    // Plain tables read through LoadText obey the same bound, although their elements are not
    // objects or components.
    fx.WriteResource("Data/Fits.xml", "<ReadMe>\n  <Topic Text=\"" + atBound + "\"/>\n</ReadMe>");
    fx.WriteResource("Data/TooLong.xml", "<ReadMe>\n  <Topic Text=\"" + pastBound + "\"/>\n</ReadMe>");
    Log::Capture log;
    EXPECT_NE(Resources::LoadText("Data/Fits"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("Data/TooLong"), std::nullopt);
    EXPECT_TRUE(log.Contains("Data/TooLong.xml:2: attribute 'Text' of <Topic> is 8193 bytes long")) << testing::PrintToString(log.Lines());
}

// One Object per line, so the refusal's line number tells where the limit was passed.
std::string NestedObjects(int depth) {
    std::string xml;
    // Object number d opens on line d, so the line in a message is also the depth at which parsing
    // stopped.
    for (int i = 0; i < depth; ++i) xml += "<Object name=\"n\">\n";
    for (int i = 0; i < depth; ++i) xml += "</Object>";
    return xml;
}

TEST_F(TemplateTest, TemplatesNestedPastTheLimitAreRefusedWithFileAndLine) {
    std::vector<std::string> errors;
    const auto deepest = Template::Parse(NestedObjects(Template::kMaxNesting), "deep.xml", errors);
    ASSERT_NE(deepest, nullptr) << testing::PrintToString(errors);
    // A template at the limit must also survive being built and stepped, not just parsed.
    EXPECT_NE(fx.engine->Instantiate(Prefab{deepest, "deep"}, nullptr), nullptr);
    fx.Step();

    for (int depth : {Template::kMaxNesting + 1, 100000}) {
        errors.clear();
        EXPECT_EQ(Template::Parse(NestedObjects(depth), "deep.xml", errors), nullptr) << depth;
        ASSERT_EQ(errors.size(), 1u) << depth;
        EXPECT_THAT(errors[0], HasSubstr("deep.xml:" + std::to_string(Template::kMaxNesting + 1) +
                                         ": <Object> is nested deeper than 64"));
    }
}

TEST_F(TemplateTest, BadValuesAndMissingReferencesAreReportedAndLeaveOnlyTheirFieldUnset) {
    fx.Spawn(R"(<Object name="World"/>)");
    const std::vector<std::string> problems = Problems(R"(<Object name="Box" position="1,x,3">
  <Text text="kept" fontSize="big"/>
  <TestLinks count="12abc" self="@." lid="@./Nope" sign="@World/Sign" label="@./Lid"/>
  <Object name="Lid" active="maybe"/>
</Object>)");
    EXPECT_THAT(problems, ElementsAre(HasSubstr("fixture.xml:1: Object.position:"),
                                      HasSubstr("fixture.xml:2: Text.fontSize:"),
                                      HasSubstr("fixture.xml:3: TestLinks.count:"),
                                      HasSubstr("fixture.xml:4: Object.active:"),
                                      HasSubstr("fixture.xml:3: TestLinks.lid: reference @./Nope names no object"),
                                      HasSubstr("fixture.xml:3: TestLinks.sign: reference @World/Sign names no object"),
                                      HasSubstr("fixture.xml:3: TestLinks.label: object 'Lid' has no component")));

    GameObject* box = fx.ActiveScene().FindPath("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetComponent<Text>()->text, "kept");
    // The expected size comes from a fresh Text, so this check does not depend on what the default
    // is.
    EXPECT_EQ(box->GetComponent<Text>()->fontSize, Text{}.fontSize);
    const Links* links = box->GetComponent<Links>();
    // "12abc" is refused as a whole. Reading its leading digits would have given 12.
    EXPECT_EQ(links->count, 7);
    EXPECT_EQ(links->self.Get(), box);
    EXPECT_FALSE(links->lid);
    EXPECT_FALSE(links->sign);
    EXPECT_FALSE(links->label);
    fx.Step(2);  // and the frame goes on
}

}  // namespace
}  // namespace fw
