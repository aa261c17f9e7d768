// The text field of the real-name form: only the field tapped last takes the typing, control
// characters never enter it, backspace takes whole characters off and the limit counts
// characters, not bytes.
#include <gtest/gtest.h>

#include "platform/ui/InputField.h"
#include "platform/ui/Widgets.h"
#include "tests/platform/EngineFixture.h"

namespace fw {
namespace {

const char* const kField = R"(<Object name="F"><RectTransform size="400,100"/><Button/>
  <InputField placeholder="请输入" characterLimit="4" Display="@./Text"/>
  <Object name="Text"><Text/></Object></Object>)";

TEST(InputField, TypingGoesToTheFieldTappedLast) {
    test::EngineFixture t;
    InputField& a = *t.Spawn(kField)->GetComponent<InputField>();
    InputField& b = *t.Spawn(kField)->GetComponent<InputField>();
    Text& shown = *a.gameObject().transform().Find("Text")->gameObject().GetComponent<Text>();
    t.engine->Input().QueueText("x");
    t.Step();
    EXPECT_EQ(a.text, "");
    EXPECT_EQ(shown.text, "请输入") << "the placeholder while empty";
    EXPECT_FALSE(InputField::KeyboardTaken());

    a.GetComponent<Button>()->Click();
    EXPECT_TRUE(InputField::KeyboardTaken());
    t.engine->Input().QueueText("张\n三\t");
    t.Step();
    EXPECT_EQ(a.text, "张三");
    EXPECT_EQ(shown.text, "张三|") << "a caret while it has the keyboard";
    t.engine->Input().QueueText("1234");
    t.Step();
    EXPECT_EQ(a.text, "张三12") << "four characters at most";
    t.engine->Input().QueueKeyDown("backspace");
    t.Step();
    t.engine->Input().QueueKeyDown("backspace");
    t.engine->Input().QueueKeyDown("backspace");  // one press a frame: the key went down once
    t.Step();
    EXPECT_EQ(a.text, "张三");

    b.GetComponent<Button>()->Click();
    t.engine->Input().QueueText("b");
    t.Step();
    EXPECT_EQ(a.text, "张三");
    EXPECT_EQ(b.text, "b");
    EXPECT_EQ(InputField::WithoutLastCharacter("张"), "");
    EXPECT_EQ(InputField::WithoutLastCharacter(""), "");
}

}  // namespace
}  // namespace fw
