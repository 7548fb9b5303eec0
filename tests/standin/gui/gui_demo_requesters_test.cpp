// The toolkit demo opens the requesters and choosers by the keys 1 to 5 and
// says what each gave back; its window itself is unchanged by them.
#include <cstdio>
#include <string>

#include "support/gui_fixture.h"

namespace {

using namespace guitest;

using DemoRequesters = Gui;

TEST_F(DemoRequesters, KeysOpenTheRequestersAndTheirAnswersAreEchoed) {
    const auto desktop = grab();
    standinSetScript(
        "answer-style outline-size 9\nkey '1'\n"
        "answer-file /pictures/sun.png\nkey '2'\n"
        "answer-file /sounds/fanfare.wav\nkey '3'\n"
        "answer-cancel\nkey '4'\n"
        "answer-choice 0 2\nkey '5'\n"
        "key '1'\nclick \"Cancel\"\n"  // nothing queued: the style window runs and is cancelled
        "close\n");
    FILE* echo = std::tmpfile();
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(standinRunToolkitDemo(echo), 7);  // six keys and the close
    std::rewind(echo);
    std::string said;
    for (char line[512]; std::fgets(line, sizeof line, echo);)
        if (std::string(line).rfind("message", 0) != 0) said += line;
    std::fclose(echo);
    EXPECT_EQ(said,
              "style: outline 9, shadow 4\n"
              "picture: /pictures/sun.png\n"
              "sound: /sounds/fanfare.wav\n"
              "scenes: 0 picked\n"
              "transitions: cross_fade slide_left\n"
              "style: cancelled\n");
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(standinEmptyScriptCloses(), 0);
    EXPECT_EQ(grab(), desktop);
}

}  // namespace
