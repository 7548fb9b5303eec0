// Show files: `lumoria2 project create` from good and bad descriptions, the
// stored result read back by `project show` and `settings`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_folder.h"
#include "host_image.h"
#include "host_list.h"
#include "host_nsl.h"
#include "lumoria2/project/show_settings.h"
#include "project_command.h"
#include "project_records.h"
#include "show_file.h"
#include "standin/standin.h"
#include "support/output_capture.h"

namespace fs = std::filesystem;

namespace {

class ShowFile : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        standinSetLogLevel(0);
        dir_ = freshTestFolder("lumoria2-show");
        // The size matters to the tests: crop limits, the adjusted picture's limits and the
        // printed source size all follow from 64 x 48.
        Image* picture = opAllocImage(64, 48, 1, 0);
        // A failed ASSERT here ends SetUp, and googletest then skips the test body but still runs
        // TearDown.
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(standinWritePng(picture, (dir_ / "a.png").string()));
        ASSERT_TRUE(standinWritePng(picture, (dir_ / "b.png").string()));
        // The test owns the image, and one allocation serves both files, so it is freed only after
        // the second write.
        opFreeImage(picture);
        // Four bytes are enough, because creating a project from this file succeeds without
        // playable sound in it.
        std::ofstream(dir_ / "jingle.wav") << "RIFF";
    }
    void TearDown() override {
        // Reading a settings file fills the global showSettings with lists and jingle texts that
        // outlive the test body, so they are released here.
        freeSettingsLists();
        freeJingle();
        fs::remove_all(dir_);
        // The host's video frame cache goes with the host.
        standinReset();
    }
    // Writes always go to the same show.json and replace its contents, so a path returned earlier
    // names whatever was written last. The temporary stream closes at the end of its statement,
    // which puts the whole text on disk before the path is handed out.
    std::string writeShow(const std::string& json) {
        const fs::path path = dir_ / "show.json";
        std::ofstream(path) << json;
        return path.string();
    }
    // Only builds the path and creates nothing, which lets a test check that a refused show left
    // no project behind.
    std::string project() const { return (dir_ / "project").string(); }

    // Holds the inputs, the show and the project alike, so removing this one folder clears up
    // everything.
    fs::path dir_;
};

// The first element leaves everything to defaults, while the second sets nearly every key to an
// unusual value, so a dropped or swapped field shows in the listing. Its 40 x 30 crop turned by
// 270 degrees becomes 30 x 40, which makes the keyframe at 29,39 the last point inside. The tests
// that cut the settings file short also build on this show, so changing its transitions moves
// their cuts.
const char kGoodShow[] = R"({
  "settings": {
    "pictureDuration": 7,
    "transitions": {"use": true, "duration": 0.5, "order": "random", "changeEvery": 5,
                    "operators": ["transition/soft_wipe.op", "transition/cross_fade.op"]},
    "jingle": {"file": "jingle.wav", "title": "Fanfare"}
  },
  "elements": [
    {"file": "a.png"},
    {"file": "b.png", "kind": "photo", "duration": 60, "crop": {"x": 4, "y": 2, "width": 40, "height": 30},
     "rotation": 270, "mirror": true, "levels": {"brightness": 120, "contrast": 80, "saturation": 0, "gamma": -25},
     "fineAngle": -2.5, "inShow": false,
     "cameraPath": [{"type": "keyframe", "x": 10, "y": 12, "hold": 25, "travel": 50, "easeOut": 2, "widthIn": 20,
                     "widthOut": 16},
                    {"type": "control", "x": 20, "y": 30},
                    {"type": "keyframe", "x": 29, "y": 39, "hold": 0, "easeIn": 3, "straight": true}]}
  ]
})";

// Checks the result through separate readers: the project listing, the plug-in's settings reader
// and the settings listing. An error made in writing then can't hide behind a single matching
// reader.
TEST_F(ShowFile, GoodShowRoundTripsThroughTheStoreAndTheSettingsFile) {
    Capture err;
    ASSERT_EQ(projectCreate(writeShow(kGoodShow), project(), err.file()), 0) << err.text();

    Capture out;
    ASSERT_EQ(projectShow(project(), out.file(), err.file()), 0) << err.text();
    const std::string listing = out.text();
    // The show names its files relative to its own folder, and the listing is expected to hold the
    // full paths.
    const std::string a = (dir_ / "a.png").string(), b = (dir_ / "b.png").string();
    EXPECT_NE(listing.find("elements: 2\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("1: photo, uid "), std::string::npos) << listing;
    // With no duration of its own, the picture takes the show's 7 seconds, which at 25 frames a
    // second gives 175. With no crop it gets the whole 64 x 48 source.
    EXPECT_NE(listing.find(", file " + a + "\n   duration 175, in show yes, source 64 x 48, crop 0,0 64 x 48\n"
                           "   rotation 0, mirror no, levels 100 100 100 0, fine angle 0.000\n"
                           "   edit frame -1,-1 -1,-1, rendered no, collage no, camera path no\n"),
              std::string::npos)
        << listing;
    // The values follow the show, with the gaps filled in: the last keyframe gives no travel or
    // widths and is listed with travel 125 and width 14 to 14. An ease that is left out is listed
    // as 0, and a keyframe without "straight" as curved.
    EXPECT_NE(listing.find(", file " + b + "\n   duration 60, in show no, source 64 x 48, crop 4,2 40 x 30\n"
                           "   rotation 270, mirror yes, levels 120 80 0 -25, fine angle -2.500\n"
                           "   edit frame -1,-1 -1,-1, rendered no, collage no, camera path 3 keys\n"
                           "     keyframe at 10,12, hold 25, travel 50, ease in 0 out 2, width 20 to 16, curved\n"
                           "     control point at 20,30\n"
                           "     keyframe at 29,39, hold 0, travel 125, ease in 3 out 0, width 14 to 14, straight\n"),
              std::string::npos)
        << listing;

    // The plug-in's own reader sees the show's settings.
    resetSettings();
    ASSERT_EQ(readSettingsForScreen(project().c_str(), 0, 1280, 720), 0);
    EXPECT_FALSE(standinLogged(926));
    // The file stores a position in the list of allowed durations, not seconds. In 1, 2, 3, 4, 5,
    // 7, counted from 0, the value 7 is at index 5.
    EXPECT_EQ(showSettings.pictureDurationIndex, 5);
    EXPECT_EQ(showSettings.useTransitions, 1);
    EXPECT_EQ(showSettings.transitionDurationIndex, 1);
    EXPECT_EQ(showSettings.randomTransitionOrder, 1);
    // Also an index counted from 0: in 1, 2, 3, 5, 10, 20 the value 5 is at index 3.
    EXPECT_EQ(showSettings.transitionChangeIndex, 3);
    // An ASSERT, because the entries are dereferenced right after it. listNth counts from 1, so
    // the two entries are numbers 1 and 2, in the order the show gives them.
    ASSERT_EQ(listCount(&showSettings.transitionList), 2);
    EXPECT_STREQ(static_cast<OperatorEntry*>(listNth(&showSettings.transitionList, 1))->operatorName,
                 "transition/soft_wipe.op");
    EXPECT_STREQ(static_cast<OperatorEntry*>(listNth(&showSettings.transitionList, 2))->operatorName,
                 "transition/cross_fade.op");
    ASSERT_NE(showSettings.jingleFile, nullptr);
    // The show says just "jingle.wav", but the settings hold an absolute path, so the plug-in
    // finds it whatever the current folder is.
    EXPECT_EQ(fs::path(showSettings.jingleFile), fs::absolute(dir_ / "jingle.wav"));
    EXPECT_EQ(standinFromText(showSettings.jingleTitle), "Fanfare");
    // The show has no key for this option, so the 1 is what project creation writes by itself.
    EXPECT_EQ(showSettings.clearStoryboardFirst, 1);
    EXPECT_FALSE(smoothCameraMotion());

    Capture settings;
    ASSERT_EQ(settingsShow(project(), settings.file(), err.file()), 0) << err.text();
    const std::string text = settings.text();
    EXPECT_NE(text.find("picture duration: index 5, 175 frames\n"), std::string::npos) << text;
    // Half a second at 25 frames a second is 12.5 frames, listed as 12. Both operators come
    // without stored preferences, hence 0 bytes each.
    EXPECT_NE(text.find("transitions: used, duration index 1 (12 frames), random order, new every 5 scenes\n"
                        "  transition transition/soft_wipe.op, 0 preference bytes\n"
                        "  transition transition/cross_fade.op, 0 preference bytes\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("title \"Fanfare\"\n"), std::string::npos) << text;
}

// Runs each faulty show through project creation and expects exit code 2, a message that leads
// with the path of the offending key, and no project folder.
TEST_F(ShowFile, BadShowsNameTheKeyExitWithTwoAndWriteNothing) {
    struct Case {
        const char* show;
        const char* error;  // the start of the message after the show file's name
    };
    // Limits are mostly tested one step outside. A crop 65 wide misses the 64 x 48 picture by one
    // column, and after a 90 degree turn the picture is 48 x 64, so x may run from 0 to 47 and 48
    // is refused. Positions in texts count from 0, so the control character after "cut" is at byte
    // 3. Columns count from 1: in the second line of the trailing comma case, the brace after the
    // comma is column 20. Those layout cases use ordinary literals to get real line breaks.
    const Case cases[] = {
        {R"({"elements": [{"file": "a.png"}], "extra": 1})", "extra: unknown key"},
        {R"({"elements": {"file": "a.png"}})", "elements: must be a list"},
        {R"([1, 2])", "(top level): must be an object"},
        {R"({"elements": [)", "(top level): not valid JSON"},
        {R"({"elements": [{"file": "a.png", "colour": 3}]})", "elements[0].colour: unknown key"},
        {R"({"elements": [{"kind": "photo"}]})", "elements[0].file: missing"},
        {R"({"elements": [{"file": "a.png"}, {"file": "gone.png"}]})", "elements[1].file: no such file"},
        {R"({"elements": [{"file": 7}]})", "elements[0].file: must be a non-empty text"},
        {R"({"elements": [{"file": "a.png", "kind": "movie"}]})", "elements[0].kind: must be"},
        {R"({"elements": [{"file": "a.png", "kind": "clip"}]})", "elements[0].kind: "},
        {R"({"elements": [{"file": "a.png", "duration": 0}]})", "elements[0].duration: must be between 1"},
        {R"({"elements": [{"file": "a.png", "duration": 2.5}]})", "elements[0].duration: must be a whole number"},
        {R"({"elements": [{"file": "a.png", "duration": 99999999999999999999}]})", "elements[0].duration: must be"},
        {R"({"elements": [{"file": "a.png", "trim": {"in": 1}}]})", "elements[0].trim: only a clip is trimmed"},
        {R"({"elements": [{"file": "a.png", "crop": {"x": 0, "y": 0, "width": 65, "height": 48}}]})",
         "elements[0].crop: outside the 64 x 48 picture"},
        {R"({"elements": [{"file": "a.png", "crop": {"x": 0, "y": 0, "width": 10}}]})",
         "elements[0].crop.height: missing"},
        {R"({"elements": [{"file": "a.png", "crop": {"x": -1, "y": 0, "width": 10, "height": 10}}]})",
         "elements[0].crop.x: must be between 0"},
        {R"({"elements": [{"file": "a.png", "rotation": 45}]})", "elements[0].rotation: must be 0, 90, 180 or 270"},
        {R"({"elements": [{"file": "a.png", "rotation": "90"}]})", "elements[0].rotation: must be a whole number"},
        {R"({"elements": [{"file": "a.png", "mirror": 1}]})", "elements[0].mirror: must be true or false"},
        {R"({"elements": [{"file": "a.png", "levels": {"brightness": 201}}]})",
         "elements[0].levels.brightness: must be between 0 and 200"},
        {R"({"elements": [{"file": "a.png", "levels": {"gamma": -101}}]})",
         "elements[0].levels.gamma: must be between -100 and 100"},
        {R"({"elements": [{"file": "a.png", "levels": {"hue": 1}}]})", "elements[0].levels.hue: unknown key"},
        {R"({"elements": [{"file": "a.png", "fineAngle": 90}]})", "elements[0].fineAngle: must be between"},
        {R"({"elements": [{"file": "a.png", "fineAngle": "1"}]})", "elements[0].fineAngle: must be a number"},
        {R"({"elements": [{"file": "a.png", "inShow": "yes"}]})", "elements[0].inShow: must be true or false"},
        {R"({"elements": [{"file": "a.png", "cameraPath": []}]})", "elements[0].cameraPath: must be a list of keys"},
        {R"({"elements": [{"file": "a.png", "cameraPath": [{"x": 1}]}]})", "elements[0].cameraPath[0].type: missing"},
        {R"({"elements": [{"file": "a.png", "cameraPath": [{"type": "control", "x": 1, "y": 1}, {"type": "keyframe"}]}]})",
         "elements[0].cameraPath[0].type: a camera path begins with a keyframe"},
        {R"({"elements": [{"file": "a.png", "cameraPath": [{"type": "keyframe"}, {"type": "control", "x": 1, "y": 1}]}]})",
         "elements[0].cameraPath[1].type: a camera path ends with a keyframe"},
        {R"({"elements": [{"file": "a.png", "cameraPath": [{"type": "keyframe"}, {"type": "control", "x": 1, "y": 1, "hold": 3}, {"type": "keyframe"}]}]})",
         "elements[0].cameraPath[1].hold: unknown key"},
        {R"({"elements": [{"file": "a.png", "cameraPath": [{"type": "keyframe"}, {"type": "control", "x": 1}, {"type": "keyframe"}]}]})",
         "elements[0].cameraPath[1].y: missing"},
        {R"({"elements": [{"file": "a.png", "cameraPath": [{"type": "keyframe", "easeIn": 4}]}]})",
         "elements[0].cameraPath[0].easeIn: must be between 0 and 3"},
        {R"({"elements": [{"file": "a.png", "cameraPath": [{"type": "keyframe", "straight": "yes"}]}]})",
         "elements[0].cameraPath[0].straight: must be true or false"},
        {R"({"elements": [{"file": "a.png", "rotation": 90, "cameraPath": [{"type": "keyframe", "x": 48}]}]})",
         "elements[0].cameraPath[0].x: outside the 48 x 64 adjusted picture"},
        {R"({"elements": [{"file": "a.png", "cameraPath": [{"type": "keyframe", "widthOut": 66}]}]})",
         "elements[0].cameraPath[0].widthOut: outside the 64 x 48 adjusted picture"},
        {R"({"elements": [{"file": "a.png", "collage": {}}]})", "elements[0].file: does not apply to a collage"},
        {R"({"settings": {"pictureDuration": 6}})", "settings.pictureDuration: must be one of 1, 2, 3, 4, 5, 7"},
        {R"({"settings": {"speed": 6}})", "settings.speed: unknown key"},
        {R"({"settings": {"transitions": {"duration": 0.3}}})", "settings.transitions.duration: must be one of 0.2"},
        {R"({"settings": {"transitions": {"order": "shuffled"}}})", "settings.transitions.order: must be"},
        {R"({"settings": {"transitions": {"changeEvery": 4}}})",
         "settings.transitions.changeEvery: must be one of 1, 2, 3, 5, 10, 20"},
        {R"({"settings": {"transitions": {"operators": ["/etc/passwd"]}}})",
         "settings.transitions.operators[0]: must name a file inside"},
        {R"({"settings": {"transitions": {"operators": ["transition/a.op", "transition/../../x"]}}})",
         "settings.transitions.operators[1]: must name a file inside"},
        {R"({"settings": {"transitions": {"use": true}}})", "settings.transitions.use: transitions are used but"},
        {R"({"settings": {"transitions": {"use": 1, "operators": ["transition/a.op"]}}})",
         "settings.transitions.use: must be true or false"},
        {R"({"settings": {"jingle": {"title": "x"}}})", "settings.jingle.file: missing"},
        {R"({"settings": {"smoothCamera": 1}})", "settings.smoothCamera: must be true or false"},
        {R"({"settings": {"jingle": {"file": "none.wav"}}})", "settings.jingle.file: no such file"},
        {R"({"elements": [{"file": "a.png", "mirror": true, "mirror": false}]})", "elements[0].mirror: given twice"},
        {R"({"elements": [{"file": "a.png"}, {"file": "a.png", "crop": {"x": 0, "x": 1}}]})",
         "elements[1].crop.x: given twice"},
        {R"({"settings": {}, "settings": {}})", "settings: given twice"},
        {"{\"elements\": [\n  {\"file\": \"a.png\",}]}",
         "(top level): not valid JSON at line 2, column 20: syntax error"},
        {"{\"elements\": [\n", "(top level): not valid JSON at line 2, column 1: "},
        {R"({"elements": [{"file": 6e66666666}]})", "(top level): not valid JSON: number overflow"},
        {R"({"elements": [{"collage": {"items": [{"type": "text", "text": "cut\u0000here"}]}}]})",
         "elements[0].collage.items[0].text: holds the control character U+0000 at byte 3"},
        {R"({"elements": [{"collage": {"items": [{"type": "text", "text": "a\tb"}]}}]})",
         "elements[0].collage.items[0].text: holds the control character U+0009"},
        {R"({"settings": {"jingle": {"file": "jingle.wav", "title": "a\u001bb"}}})",
         "settings.jingle.title: holds the control character U+001B"},
        {R"({"elements": [{"file": "a.png", "fineAngle": 46}]})", "elements[0].fineAngle: must be between -45 and 45"},
        {R"({"elements": [{"file": "a.png", "cameraPath": [{"type": "keyframe", "hold": 0, "travel": 0}, {"type": "keyframe", "hold": 0}]}]})",
         "elements[0].cameraPath: every hold and travel is 0"},
        {R"({"elements": [{"file": "a.png", "cameraPath": [{"type": "keyframe"}, {"type": "keyframe", "straight": true}, {"type": "control", "x": 1, "y": 1}, {"type": "keyframe"}]}]})",
         "elements[0].cameraPath[1].straight: a straight travel passes no control points"},
    };
    // Spelled out here because the expected message contains it; writeShow puts every case at this
    // same path.
    const std::string show = (dir_ / "show.json").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show);
        writeShow(c.show);
        // A new capture for each case keeps an earlier message from satisfying or spoiling the
        // next comparison.
        Capture err;
        EXPECT_EQ(projectCreate(show, project(), err.file()), 2);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The wording after the listed part may change freely, but the key path may not.
        EXPECT_EQ(err.text().rfind("lumoria2: " + show + ": " + c.error, 0), 0u) << err.text();
        // This matters to the next case as well: a project left behind is itself a reason for exit
        // code 2, with a different message.
        EXPECT_FALSE(fs::exists(project()));
    }
}

// The option lands in bit 0 of the settings file's second reserved option,
// which `settings` shows; the show's other settings are untouched by it.
TEST_F(ShowFile, SmoothCameraTurnsTheOptionOnInTheSettingsFile) {
    Capture err, out;
    ASSERT_EQ(projectCreate(writeShow(R"({"settings": {"smoothCamera": true, "pictureDuration": 7},
                                          "elements": [{"file": "a.png"}]})"),
                            project(), err.file()),
              0)
        << err.text();
    resetSettings();
    // Switched off by hand before reading, so that finding it on afterwards proves the file turned
    // it on.
    setSmoothCameraMotion(false);
    ASSERT_EQ(readSettingsForScreen(project().c_str(), 0, 1280, 720), 0);
    EXPECT_TRUE(smoothCameraMotion());
    // Exactly 1 means that bit 0 is set and the option's other bits are clear.
    EXPECT_EQ(showSettings.reservedOption2, 1);
    EXPECT_EQ(showSettings.pictureDurationIndex, 5);
    ASSERT_EQ(settingsShow(project(), out.file(), err.file()), 0) << err.text();
    EXPECT_NE(out.text().find("smooth camera motion: on\n"), std::string::npos) << out.text();
    // The switch is global, so it is put back off for whatever runs next in this process.
    setSmoothCameraMotion(false);
}

// Creates a one-picture project, then tries to create a different, valid show in the same place.
TEST_F(ShowFile, AnExistingProjectIsNeverReplaced) {
    Capture err;
    ASSERT_EQ(projectCreate(writeShow(R"({"elements": [{"file": "a.png"}]})"), project(), err.file()), 0);
    // The size serves as the sign of an untouched file. The second show holds two elements and a
    // camera path where this one holds a single picture.
    const auto stored = fs::file_size(fs::path(project()) / standinProjectFileName());
    // A valid show gets the same exit code 2 as a bad one, so only the message tells that the
    // existing project was the reason.
    EXPECT_EQ(projectCreate(writeShow(kGoodShow), project(), err.file()), 2);
    EXPECT_NE(err.text().find("already holds a project"), std::string::npos);
    EXPECT_EQ(fs::file_size(fs::path(project()) / standinProjectFileName()), stored);
}

// Both listing commands must report a damaged file with exit code 1 and leave it in place at its
// damaged length, since printing is meant to read only.
TEST_F(ShowFile, PrintingABrokenSettingsFileLeavesItAsItIs) {
    Capture err, out;
    ASSERT_EQ(projectCreate(writeShow(kGoodShow), project(), err.file()), 0);
    const fs::path file = fs::path(project()) / "lmset.dat";
    // The length depends on the file's layout and on kGoodShow. If fields are added before the
    // transition list, the cut falls elsewhere and the read code checked below changes with it.
    fs::resize_file(file, 38);  // cut inside the first transition's name length
    EXPECT_EQ(settingsShow(project(), out.file(), err.file()), 1);
    EXPECT_NE(err.text().find("is broken (read code 1012)"), std::string::npos) << err.text();
    EXPECT_EQ(fs::file_size(file), 38u);

    fs::resize_file(fs::path(project()) / standinProjectFileName(), 10);
    EXPECT_EQ(projectShow(project(), out.file(), err.file()), 1);
    EXPECT_EQ(fs::file_size(fs::path(project()) / standinProjectFileName()), 10u);  // not moved aside
    // A folder that doesn't exist also gives 1, the code for unreadable stored data, and not the 2
    // used for bad shows.
    EXPECT_EQ(projectShow((dir_ / "nothing").string(), out.file(), err.file()), 1);
}

// The counterpart to the refused U+0000, U+0009 and U+001B in the table of bad shows. In the raw
// literal the \n stays two characters, and the JSON parser turns it into the line feed.
TEST_F(ShowFile, ALineFeedIsTheOneControlCharacterATextMayHold) {
    Capture err;
    const std::string show =
        writeShow(R"({"elements": [{"collage": {"items": [{"type": "text", "text": "two\nlines"}]}}]})");
    EXPECT_EQ(projectCreate(show, project(), err.file()), 0) << err.text();
}

// Cuts the settings file at every length from one byte short down to a single byte, and checks the
// report wherever the reader calls the file broken.
TEST_F(ShowFile, ASettingsFileCutShortShowsWhatThePluginKeepsAndTheBrokenStep) {
    Capture err;
    ASSERT_EQ(projectCreate(writeShow(kGoodShow), project(), err.file()), 0) << err.text();
    const fs::path file = fs::path(project()) / "lmset.dat";
    const auto whole = fs::file_size(file);
    // The whole file is kept in memory because each round overwrites it on disk. Binary mode keeps
    // the bytes and the length exact.
    const std::string bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Records that at least one cut fell between the two transitions. Without it the check inside
    // the loop could be skipped at every length and the test would still pass.
    bool keptATransition = false;
    for (auto size = whole - 1; size > 0; --size) {
        // The temporary stream is closed by the end of this statement, so the cut file is complete
        // before it is read.
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(size));
        Capture out, cut;
        // A cut need not give exit code 1 at every length, and the lengths that don't are passed
        // over without further checks.
        if (settingsShow(project(), out.file(), cut.file()) != 1) continue;
        SCOPED_TRACE(size);
        EXPECT_EQ(fs::file_size(file), size);
        const std::string error = cut.text(), kept = out.text();
        EXPECT_NE(error.find("is broken (read code "), std::string::npos) << error;
        EXPECT_NE(error.find("the plug-in keeps what is printed above"), std::string::npos) << error;
        // Even a broken file gets a listing from its first line on, with the error going to the
        // other stream.
        EXPECT_EQ(kept.rfind("picture duration: ", 0), 0u) << kept;
        // Cut after the first transition's preferences: that transition is kept, and the step named.
        if (kept.find("transition transition/soft_wipe.op") != std::string::npos &&
            kept.find("transition/cross_fade.op") == std::string::npos) {
            keptATransition = true;
            EXPECT_NE(error.find(" at the transition list's "), std::string::npos) << error;
        }
    }
    EXPECT_TRUE(keptATransition);
}

// Goes through the refused uses of a clip first, then creates one project holding a trimmed clip
// and a still from the same file.
TEST_F(ShowFile, VideoClipsAreTrimmedAndStillsTakeTheirDuration) {
    if (!standinHasVideo()) GTEST_SKIP() << "no video decoding in this build";
    std::vector<Image*> frames;
    // Ten frames set the limits for the trims below. The vector holds plain pointers, so the test
    // frees the images itself once the video is written.
    for (int i = 0; i < 10; ++i) frames.push_back(opAllocImage(32, 24, 1, 0));
    ASSERT_TRUE(standinWriteVideo((dir_ / "clip.mkv").string(), frames, 25));
    for (Image* f : frames) opFreeImage(f);

    Capture err;
    // This keeps the path, not the text. Each later writeShow replaces the contents behind it, so
    // by the last create it names a valid show.
    const std::string bad = writeShow(R"({"elements": [{"file": "clip.mkv", "kind": "photo"}]})");
    EXPECT_EQ(projectCreate(bad, project(), err.file()), 2);
    EXPECT_NE(err.text().find("elements[0].kind: "), std::string::npos) << err.text();
    // An out point of 20 lies beyond the 10 frames there are.
    writeShow(R"({"elements": [{"file": "clip.mkv", "trim": {"in": 2, "out": 20}}]})");
    EXPECT_EQ(projectCreate(bad, project(), err.file()), 2);
    EXPECT_NE(err.text().find("elements[0].trim: outside the clip's 10 frames"), std::string::npos) << err.text();
    // Frames count from 0, so 9 is the last possible start and 10 is already the clip's end.
    writeShow(R"({"elements": [{"file": "clip.mkv", "trim": {"in": 10}}]})");
    EXPECT_EQ(projectCreate(bad, project(), err.file()), 2);
    EXPECT_NE(err.text().find("elements[0].trim.in: starts at the clip's end"), std::string::npos) << err.text();
    // How long a clip plays follows from its trim, so a duration is refused here, while the still
    // below accepts one.
    writeShow(R"({"elements": [{"file": "clip.mkv", "duration": 50}]})");
    EXPECT_EQ(projectCreate(bad, project(), err.file()), 2);
    EXPECT_NE(err.text().find("elements[0].duration: a clip plays"), std::string::npos) << err.text();

    // The out point is not included: from 2 up to 8 leaves 8 - 2 = 6 frames, the clip length
    // expected in the listing.
    writeShow(R"({"elements": [{"file": "clip.mkv", "trim": {"in": 2, "out": 8}},
                               {"file": "clip.mkv", "kind": "still", "duration": 40}]})");
    ASSERT_EQ(projectCreate(bad, project(), err.file()), 0) << err.text();
    Capture out;
    ASSERT_EQ(projectShow(project(), out.file(), err.file()), 0) << err.text();
    const std::string listing = out.text();
    EXPECT_NE(listing.find("1: clip, uid"), std::string::npos) << listing;
    // The match runs across the line break, which ties the length to the first element and shows
    // that the still comes right after it.
    EXPECT_NE(listing.find("clip length 6 frames\n2: still, uid"), std::string::npos) << listing;
    EXPECT_NE(listing.find("duration 40, in show yes, source "), std::string::npos) << listing;
}

}  // namespace
