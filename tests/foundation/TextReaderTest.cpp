// The read-me: topics looked up by title, the last match winning, line breaks written as
// backslash-n, and the topic buttons that open the reader on their caption.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/OpenType.h"
#include "foundation/TextReader.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

// A resource folder of its own, so the table can hold what the shipped one must not.
class TextReaderTest : public ::testing::Test {
protected:
    static std::string Resources(const test::TempDir& dir) {
        std::filesystem::create_directories(dir.Path() + "/Data");
        std::ofstream(dir.Path() + "/Data/ReadMe.xml") << R"(<ReadMe>
  <Topic Title="Play" Text="first"/>
  <Other Title="Rules" Text="one\ntwo\n\nthree"/>
  <Topic Title="Play" Text="second\nline"/>
  <Topic Text="untitled"/>
</ReadMe>)";
        return dir.Path();
    }
    GameObject* SpawnReader(const std::string& title) {
        return fx.Spawn(R"(<Object name="Help">
  <Object name="Topic"><OpenType TR="@./Reader/Body" TextShow="@./Reader"/>
    <Object name="Caption"><Text text="Rules"/></Object></Object>
  <Object name="Reader">
    <Object name="Title"><Text/></Object>
    <Object name="Body"><Text/><TextReader Title=")" +
                        title + R"(" TextShow="@./Reader" TT="@./Reader/Title"/></Object>
  </Object>
</Object>)");
    }
    static TextReader* Reader(GameObject* help) {
        return help->transform().Find("Reader/Body")->gameObject().GetComponent<TextReader>();
    }
    static std::string Shown(GameObject* help, const char* path) {
        return help->transform().Find(path)->gameObject().GetComponent<Text>()->text;
    }

    test::TempDir resources;
    test::TestEngine fx{1, Resources(resources)};
};

TEST_F(TextReaderTest, APresetTitleShowsItsLastMatchWithLineBreaks) {
    GameObject* help = SpawnReader("Play");
    EXPECT_TRUE(help->transform().Find("Reader")->gameObject().ActiveSelf());
    EXPECT_EQ(Reader(help)->Content, "second\\nline");
    EXPECT_EQ(Shown(help, "Reader/Body"), "second\nline");
}

TEST_F(TextReaderTest, TopicsOpenOnTheButtonsCaptionAndAnUnknownOneKeepsTheText) {
    GameObject* help = SpawnReader("");
    GameObject& panel = help->transform().Find("Reader")->gameObject();
    EXPECT_FALSE(panel.ActiveSelf());  // no topic yet: the reader waits hidden
    fx.Step();

    help->transform().Find("Topic")->gameObject().GetComponent<OpenType>()->DoOpen();
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_EQ(Shown(help, "Reader/Title"), "Rules");
    EXPECT_EQ(Shown(help, "Reader/Body"), "one\ntwo\n\nthree");  // any element name is a topic

    Reader(help)->Ini("Nothing like it");
    EXPECT_EQ(Shown(help, "Reader/Title"), "Nothing like it");
    EXPECT_EQ(Shown(help, "Reader/Body"), "one\ntwo\n\nthree");

    Reader(help)->DoClose();
    EXPECT_FALSE(panel.ActiveSelf());
}

}  // namespace
}  // namespace fw
