// Show files with collages built by the plug-in's collage model, their bad
// keys, and the show commands run as programs: `collage` (pixels of the
// field), `render SHOW.json` and `preview` (clips read back with ffprobe).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_folder.h"
#include "gui/collage/collage_model.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_imagefile.h"
#include "host_list.h"
#include "lumoria2/project/element_list.h"
#include "project_command.h"
#include "project_records.h"
#include "show_file.h"
#include "standin/standin.h"
#include "support/tool_run.h"

namespace fs = std::filesystem;

namespace {

// Each test writes a show file as JSON into a fresh folder and follows it one of two ways. Calls
// made in this process read it, build its elements or create and print a project, with the
// messages captured; other tests run the tool as a program and check its status, its error text
// and the picture or clip it wrote. The shows share photo.png, a flat grey 64 x 48 picture that
// has to exist before a show is read. A derived fixture, built where FFmpeg is available, adds a
// short video and checks the lengths of rendered clips.
class ShowCommands : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        standinSetLogLevel(0);
        dir = freshTestFolder("lumoria2-show-commands").string();
        Image* picture = opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0);
        ASSERT_NE(picture, nullptr);
        gxSetImage(picture, vgRGB2YUV(0x808080FFu), 0);
        ASSERT_TRUE(standinWritePng(picture, dir + "/photo.png"));
        opFreeImage(picture);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // when the path is returned. An existing file of that name is replaced; a test that needs
    // several shows at once passes different names.
    std::string writeShow(const std::string& text, const std::string& name = "show.json") {
        std::ofstream(dir + "/" + name) << text;
        return dir + "/" + name;
    }

    std::string dir;
};

// Counts from 0 at the front: itemAt(c, 2) takes two steps from the first item. It yields null
// when the list is shorter, so the caller asserts the item count before using the results.
const CollageItem* itemAt(const Collage& c, int n) {
    auto* item = static_cast<const CollageItem*>(listFirst(&c.items));
    while (item && n-- > 0) item = static_cast<const CollageItem*>(listNext(item));
    return item;
}

// The show holds a text, a picture, a file and a colour item. Some keys are given and others left
// out, so the test covers the conversion of values as well as the defaults.
TEST_F(ShowCommands, CollagesAreBuiltByThePluginsModel) {
    const std::string show = writeShow(R"({"elements": [
        {"file": "photo.png"},
        {"collage": {"width": 1440, "duration": 50,
          "background": {"file": "photo.png", "fit": "tile", "zoom": 150},
          "items": [
            {"type": "text", "text": "Héllo", "font": "DejaVu Serif", "fontSize": 120, "colour": "#FF0000",
             "x": 300, "y": 100, "angle": 90, "fades": {"inStart": 5, "inLength": 10}},
            {"type": "picture", "element": 0, "x": 100, "y": 200, "width": 200, "height": 100,
             "keepProportions": false, "angle": 30, "opacity": 128,
             "frame": {"width": 5, "colour": "#00FF00"},
             "shadow": {"colour": "#00000080", "direction": 6, "distance": 20}},
            {"type": "file", "file": "photo.png", "width": 300, "opacity": 100,
             "fades": {"outStart": 40, "outLength": 10}},
            {"type": "colour", "colour": "#0000FF", "opacity": 128, "x": 11, "y": 13}
          ]}}]})");
    ShowDescription description;
    Capture err;
    ASSERT_EQ(readShowFile(show, description, err.file()), 0) << err.text();
    ShowElements elements;
    std::string error;
    ASSERT_TRUE(elements.build(description, error)) << error;
    // build() puts the elements into the shared ElementList, which is why they are counted there
    // and not in the ShowElements object.
    ASSERT_EQ(listCount(&ElementList), 2);
    const Element* collageElement = elements.at(1);
    ASSERT_EQ(collageElement->kind, ELEM_COLLAGE);
    const Collage& c = *collageElement->collage;
    EXPECT_EQ(collageElement->duration, 50);
    EXPECT_EQ(c.width, 1440);
    EXPECT_EQ(c.height, 576);  // the output's frame height
    EXPECT_EQ(c.duration, 50);
    EXPECT_EQ(c.lengthMode, 0);
    EXPECT_EQ(c.background.fillKind, FILL_IMAGE_FILE);
    EXPECT_EQ(c.background.fit, FIT_TILE);
    EXPECT_EQ(c.background.zoom, 150u);
    // The show names the file relative to its own folder; the model has to hold the full path.
    EXPECT_EQ(std::string(c.background.imageFile.path), dir + "/photo.png");
    ASSERT_EQ(listCount(&c.items), 4);

    // The show's order is the collage's: the first item in front.
    const CollageItem* text = itemAt(c, 0);
    EXPECT_EQ(text->itemKind, ITEM_TEXT);
    EXPECT_EQ(standinFromText(text->text), "Héllo");
    EXPECT_EQ(standinFromText(text->fontName), "DejaVu Serif");
    EXPECT_EQ(text->fontSize, 120u);
    // A colour of six digits gets full alpha: "#FF0000" becomes 0xFF0000FF before the conversion
    // to YUV.
    EXPECT_EQ(text->style.faceColour, vgRGB2YUV(0xFF0000FFu));
    EXPECT_EQ(text->centreX, 300);
    EXPECT_EQ(text->angle, 90.0);
    EXPECT_EQ(text->fadeInStart, 5u);
    EXPECT_EQ(text->fadeInLength, 10u);

    const CollageItem* picture = itemAt(c, 1);
    EXPECT_EQ(picture->itemKind, ITEM_PICTURE);
    // The show refers to an element by its index, the model by its uid. The index 0 must have been
    // translated, not copied.
    EXPECT_EQ(picture->source.elementId, elements.at(0)->uid);
    // This follows from "keepProportions": false. The file item below leaves the key out and gets
    // FIT_KEEP.
    EXPECT_EQ(picture->source.fit, FIT_STRETCH);
    EXPECT_EQ(picture->placed, 1);
    EXPECT_EQ(picture->centreX, 100);
    EXPECT_EQ(picture->centreY, 200);
    EXPECT_EQ(picture->itemWidth, 200);
    EXPECT_EQ(picture->itemHeight, 100);
    EXPECT_EQ(picture->angle, 30.0);
    EXPECT_EQ(picture->opacity, 128);
    EXPECT_EQ(picture->frameOn, 1);
    EXPECT_EQ(picture->frameWidth, 5);
    EXPECT_EQ(picture->frame.fillKind, FILL_COLOUR);
    EXPECT_EQ(picture->frame.colour, vgRGB2YUV(0x00FF00FFu));
    EXPECT_EQ(picture->shadowOn, 1);
    // With eight digits the last two are the alpha, so "#00000080" is black at 0x80 and no FF is
    // appended.
    EXPECT_EQ(picture->shadowColour, vgRGB2YUV(0x00000080u));
    EXPECT_EQ(picture->shadowDirection, 6);
    EXPECT_EQ(picture->shadowDistance, 20);

    // A width alone keeps the fitted proportions of the 64 x 48 picture (the
    // fitting corrects for the output's pixel aspect of 1.067).
    const CollageItem* file = itemAt(c, 2);
    EXPECT_EQ(file->itemKind, ITEM_IMAGE_FILE);
    EXPECT_EQ(file->source.fit, FIT_KEEP);
    EXPECT_EQ(file->itemWidth, 300);
    // 300 * 48 / 64 is 225, and times 1.067 about 240. The tolerance of 6 leaves room for the
    // rounding to an even height.
    EXPECT_NEAR(file->itemHeight, 300 * 48 / 64 * 1.067, 6);
    EXPECT_EQ(file->itemHeight % 2, 0);
    EXPECT_EQ(file->centreX, 720);  // no position: the canvas centre
    EXPECT_EQ(file->centreY, 288);
    EXPECT_EQ(file->opacity, 100);
    // The opacity is kept in two places, the item's own field and the alpha of its image file, and
    // the two have to agree.
    EXPECT_EQ(txGetAlpha(&file->source.imageFile), 100);
    // Frame and shadow are off unless the show has a key for them; the picture item above has
    // both.
    EXPECT_EQ(file->frameOn, 0);
    EXPECT_EQ(file->shadowOn, 0);
    EXPECT_EQ(file->fadeOutStart, 40u);
    EXPECT_EQ(file->fadeOutLength, 10u);

    // A colour area's opacity is its colour's alpha; odd centres are lowered to even.
    const CollageItem* colour = itemAt(c, 3);
    EXPECT_EQ(colour->itemKind, ITEM_COLOUR);
    // Opacity 128 is 0x80, which takes the place of the alpha byte in 0x0000FF80.
    EXPECT_EQ(colour->source.colour, vgRGB2YUV(0x0000FF80u));
    EXPECT_EQ(colour->centreX, 10);
    EXPECT_EQ(colour->centreY, 12);
    EXPECT_EQ(colour->itemWidth, 480);  // a third of the canvas
    // A third of the height too: 576 / 3 = 192.
    EXPECT_EQ(colour->itemHeight, 192);
}

// Bad shows go through projectCreate one after another. The message has to name the key by its
// path, with indices counted from 0, and no project folder may appear.
TEST_F(ShowCommands, EveryBadCollageKeyNamesItself) {
    // The name ends like a picture's but the content is text, so the refusal has to come from
    // reading the file and not from its extension.
    std::ofstream(dir + "/notes.png") << "not a picture";
    // 114 bytes, over the limit of 99 by the name alone, whatever the folder. The file is really
    // created, so the length is the reason for the refusal and not a missing file.
    const std::string longName = std::string(110, 'x') + ".png";
    fs::copy_file(dir + "/photo.png", dir + "/" + longName);
    const std::string photo = R"({"file": "photo.png"})";
    // Puts the photo at index 0 and the collage at index 1, which is why the errors from these
    // shows begin with elements[1].
    auto collage = [&](const std::string& body) {
        return R"({"elements": [)" + photo + R"(, {"collage": )" + body + "}]}";
    };
    // The body is placed inside the items array as it stands, so it may hold several items parted
    // by commas; the second row does so to get an error for items[1].
    auto item = [&](const std::string& body) { return collage(R"({"items": [)" + body + "]}"); };
    // `error` is the start of the message after the file name. The rows separate rules that lie
    // close together: width 721 is within the range but odd, while 700 is even but below 720.
    const struct Case {
        std::string show;
        std::string error;
    } cases[] = {
        {item(R"({"type": "colour", "colour": "#00F"})"), "elements[1].collage.items[0].colour: must be a colour"},
        {item(R"({"type": "colour", "colour": "#0000FF"}, {"type": "colour", "colour": "#0000FF", "angle": 400})"),
         "elements[1].collage.items[1].angle: must be between 0"},
        {item(R"({"type": "colour", "colour": "#0000FF", "size": 3})"), "elements[1].collage.items[0].size: unknown key"},
        {item(R"({"type": "colour"})"), "elements[1].collage.items[0].colour: missing"},
        {item(R"({"type": "video"})"), "elements[1].collage.items[0].type: must be"},
        {item(R"({"colour": "#0000FF"})"), "elements[1].collage.items[0].type: missing"},
        {item(R"({"type": "text", "text": "a", "frame": {}})"), "elements[1].collage.items[0].frame: unknown key"},
        {item(R"({"type": "text", "text": "a", "fontSize": 501})"),
         "elements[1].collage.items[0].fontSize: must be between 10 and 500"},
        {item(R"({"type": "text"})"), "elements[1].collage.items[0].text: missing"},
        {item(R"({"type": "colour", "colour": "#0000FF", "keepProportions": true})"),
         "elements[1].collage.items[0].keepProportions: a colour area has no proportions"},
        {item(R"({"type": "colour", "colour": "#0000FF", "element": 0})"),
         "elements[1].collage.items[0].element: does not belong to a colour item"},
        {item(R"({"type": "picture", "element": 5})"), "elements[1].collage.items[0].element: no element 5 (the show has 2)"},
        {item(R"({"type": "picture", "element": 1})"), "elements[1].collage.items[0].element: a collage cannot show itself"},
        {R"({"elements": [{"collage": {}}, {"collage": {"items": [{"type": "picture", "element": 0}]}}]})",
         "elements[1].collage.items[0].element: a collage cannot show another collage"},
        {item(R"({"type": "picture", "element": 0, "opacity": 256})"),
         "elements[1].collage.items[0].opacity: must be between 0 and 255"},
        {item(R"({"type": "picture", "element": 0, "shadow": {"direction": 8}})"),
         "elements[1].collage.items[0].shadow.direction: must be between 0 and 7"},
        {item(R"({"type": "picture", "element": 0, "frame": {"colour": "#FFFFFF", "file": "photo.png"}})"),
         "elements[1].collage.items[0].frame: takes a colour or a file, not both"},
        {item(R"({"type": "picture", "element": 0, "fades": {"inLength": -1}})"),
         "elements[1].collage.items[0].fades.inLength: must be between 0"},
        {item(R"({"type": "file", "file": "none.png"})"), "elements[1].collage.items[0].file: no such file"},
        {item(R"({"type": "file", "file": "notes.png"})"),
         "elements[1].collage.items[0].file: not a picture the host reads"},
        {item(R"({"type": "file", "file": ")" + longName + R"("})"),
         "elements[1].collage.items[0].file: the host's image-file reference holds at most 99 bytes"},
        {collage(R"({"background": {"colour": "#000000", "element": 0}})"),
         "elements[1].collage.background: needs exactly one of"},
        {collage(R"({"background": {"colour": "#000000", "fit": "tile"}})"),
         "elements[1].collage.background.fit: a colour background has no picture"},
        {collage(R"({"background": {"element": 0, "fit": "cover"}})"), "elements[1].collage.background.fit: must be"},
        {collage(R"({"background": {"element": 0, "zoom": 50}})"),
         "elements[1].collage.background.zoom: only a tiled background is zoomed"},
        {collage(R"({"background": {"element": 3}})"), "elements[1].collage.background.element: no element 3"},
        {collage(R"({"width": 721})"), "elements[1].collage.width: must be even"},
        {collage(R"({"width": 700})"), "elements[1].collage.width: must be between 720 and 1440"},
        {collage(R"({"height": 1154})"), "elements[1].collage.height: must be between 576 and 1152"},
        {collage(R"({"duration": 10})"), "elements[1].collage.duration: must be between 25 and 7500 frames"},
        {collage(R"({"followVideos": 1})"), "elements[1].collage.followVideos: must be true or false"},
        {collage(R"({"colour": "#000000"})"), "elements[1].collage.colour: unknown key"},
        {R"({"elements": [{"file": "photo.png", "collage": {}}]})", "elements[0].file: does not apply to a collage"},
        {R"({"elements": [{"duration": 50, "collage": {}}]})",
         "elements[0].duration: a collage's duration is collage.duration"},
        {R"({"elements": [{"collage": {}, "cameraPath": [{"type": "keyframe", "x": 720}]}]})",
         "elements[0].cameraPath[0].x: outside the 720 x 576 collage"},
    };
    // Must match writeShow's default name: the loop rewrites this one file for each row and
    // discards the path returned.
    const std::string show = dir + "/show.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show);
        writeShow(c.show);
        Capture err;
        EXPECT_EQ(projectCreate(show, dir + "/project", err.file()), 2);
        // rfind with position 0 can match only at the very start, so this tests a prefix. The rest
        // of the message, such as the upper end of a range, stays open.
        EXPECT_EQ(err.text().rfind("lumoria2: " + show + ": " + c.error, 0), 0u) << err.text();
        // The next row uses the same project path, so a folder left here would also disturb the
        // rows that follow.
        EXPECT_FALSE(fs::exists(dir + "/project"));
    }
}

// Creates a project and prints it again from its folder, so the values have passed through the
// stored form and not just through memory.
TEST_F(ShowCommands, ProjectShowPrintsTheStoredCollage) {
    const std::string show = writeShow(R"({"elements": [{"file": "photo.png"},
        {"collage": {"followVideos": true, "background": {"element": 0, "fit": "stretch"},
          "items": [{"type": "colour", "colour": "#0000FF", "x": 100, "y": 50, "width": 40, "height": 20,
                     "frame": {"width": 10}, "shadow": {}}]}}]})");
    Capture err, out;
    ASSERT_EQ(projectCreate(show, dir + "/project", err.file()), 0) << err.text();
    ASSERT_EQ(projectShow(dir + "/project", out.file(), err.file()), 0) << err.text();
    // The followed length is 0 because the collage shows a photo and no video; the stored duration
    // is a separate number. The expected text stops before the uid, whose value the test does not
    // know, and the next check takes up after it.
    const std::string expected = std::string("   collage 720 x 576, follows its videos (0 frames; stored duration 125)\n") +
                                 "   background element uid ";
    EXPECT_NE(out.text().find(expected), std::string::npos) << out.text();
    EXPECT_NE(out.text().find(", stretch, zoom 100, offset 0,0\n   items: 1, front-most first\n     1: colour #0000FF"),
              std::string::npos)
        << out.text();
    // The empty "shadow" object is enough to switch the shadow on with default colour, direction
    // and distance, and the frame gave just its width. Colours are printed with eight digits,
    // alpha last.
    EXPECT_NE(out.text().find("        centre 100,50, size 40 x 20, angle 0.000, opacity 255\n"
                              "        frame 10%, colour #0000FFFF, shadow #00000066, direction 1, distance 10%\n"),
              std::string::npos)
        << out.text();
}

// A collage of square pixels on a square-pixel output: collage units are output pixels.
const char kCollageShow[] = R"({"elements": [{"file": "photo.png"},
    {"collage": {"duration": 25, "background": {"colour": "#FF0000"},
      "items": [{"type": "colour", "colour": "#00FF00", "x": 40, "y": 40, "width": 40, "height": 40,
                 "fades": {"inStart": 0, "inLength": 10}},
                {"type": "colour", "colour": "#0000FF", "x": 160, "y": 128, "width": 100, "height": 60}]}}]})";

// Runs the collage command for three different fields and compares single pixels with the places
// the show gives its items.
TEST_F(ShowCommands, CollageWritesTheFieldOfTheItems) {
    const std::string show = writeShow(kCollageShow);
    // The blue item, 100 x 60 around (160, 128), covers columns 110 to 209 and rows 98 to 157:
    // (113, 101) is just inside, (106, 128) just outside. The green one fades in over 10 frames,
    // which is 20 fields, so its centre still shows the red background in field 0 and is fully
    // green by field 40. Field 49 is the last of 25 frames.
    const struct {
        int field;
        int x, y;
        uint32_t rgb;
    } cases[] = {
        {0, 160, 128, 0x0000FF}, {0, 113, 101, 0x0000FF}, {0, 206, 155, 0x0000FF}, {0, 106, 128, 0xFF0000},
        {0, 160, 94, 0xFF0000},  {0, 300, 240, 0xFF0000}, {0, 40, 40, 0xFF0000},   {40, 40, 40, 0x00FF00},
        {40, 24, 24, 0x00FF00},  {40, 15, 40, 0xFF0000},  {49, 160, 128, 0x0000FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("field " + std::to_string(c.field) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        const std::string png = dir + "/field-" + std::to_string(c.field) + ".png";
        // Several rows look at the same field, so its picture is made once and read again: eleven
        // rows need three runs. This relies on the folder being fresh, or an old picture would be
        // checked.
        if (!fs::exists(png)) {
            // The number after the colon is the pixel aspect in thousandths; 1000 means square
            // pixels.
            const ToolRun run = runTool(dir, {"collage", show, "--element", "1", "--field", std::to_string(c.field),
                                              "--output", "320x256:1000", "-o", png});
            ASSERT_EQ(run.status, 0) << run.err;
        }
        Png image;
        ASSERT_TRUE(image.read(png));
        EXPECT_EQ(image.width, 320);
        EXPECT_EQ(image.height, 256);
        EXPECT_TRUE(near(image, c.x, c.y, c.rgb));
    }
}

// Covers refusals by the options and by the show file. They share status 2 and a message at the
// very start of the error stream.
TEST_F(ShowCommands, ShowCommandsRefuseWhatTheyCannotDo) {
    const std::string show = writeShow(kCollageShow);
    // The whole table is built before the first run, and the writeShow calls inside it write files
    // at that moment. They need names of their own, or they would replace the show.json that the
    // other rows use.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"collage", show, "--element", "0", "-o", dir + "/x.png"}, "lumoria2: elements[0] is not a collage"},
        {{"collage", show, "--element", "1", "--field", "50", "-o", dir + "/x.png"},
         "lumoria2: --field 50: the collage has 50 fields"},
        {{"collage", show, "--element", "2", "-o", dir + "/x.png"}, "lumoria2: --element 2: the show has 2 elements"},
        {{"collage", show, "-o", dir + "/x.png"}, "lumoria2: a show file, --element N and -o OUT are needed"},
        {{"preview", show, "--element", "1", "--frames", dir, "-o", dir + "/x.mp4"}, "lumoria2: unknown option --frames"},
        {{"render", dir + "/none.json", "--element", "0", "-o", dir + "/x.mp4"}, "lumoria2: cannot read the show file"},
        {{"render", writeShow(R"({"elements": [{"collage": {"duration": 5}}]})", "bad.json"), "--element", "0", "-o",
          dir + "/x.mp4"},
         "lumoria2: " + dir + "/bad.json: elements[0].collage.duration: must be between 25"},
        {{"preview", writeShow(R"({"elements": [{"collage": {"followVideos": true}}]})", "empty.json"), "--element",
          "0", "-o", dir + "/x.mp4"},
         "lumoria2: elements[0]: the collage follows its videos but shows none: it has no frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.error);
        const ToolRun run = runTool(dir, c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << run.err;
    }
    // The rows write to the same two names, so one look after the loop is enough to show that no
    // refused command left an output.
    EXPECT_FALSE(fs::exists(dir + "/x.png"));
    EXPECT_FALSE(fs::exists(dir + "/x.mp4"));
}

#if STANDIN_HAVE_FFMPEG

// The rate stays text because ffprobe prints it as a fraction, such as 25/1.
struct Probe {
    int width = 0, height = 0, frames = 0;
    std::string rate;
};

// The first video stream as ffprobe reads it, every frame decoded and counted.
bool probe(const std::string& file, Probe& p) {
    // Errors are sent into the same pipe, so a complaint from ffprobe arrives as the first line
    // and fails the parsing below.
    const std::string command = "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                "stream=width,height,r_frame_rate,nb_read_frames -of csv=p=0 '" + file + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    char line[256] = {};
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    // pclose waits for ffprobe to end and returns its status, so it has to run before the result
    // is judged, whether or not a line was read.
    const int status = pclose(pipe);
    char rate[32] = {};
    // Succeeds only if a line came, ffprobe ended with 0 and the four values were parsed. The
    // comma expression then stores the rate and yields true. After a failure p may be partly
    // filled, so callers assert the result before using it.
    return got && status == 0 && std::sscanf(line, "%d,%d,%31[^,],%d", &p.width, &p.height, rate, &p.frames) == 4 &&
           (p.rate = rate, true);
}

// A photo, a photo seen through a camera path of 3 + 4 + 3 frames, a
// collage of one second, a video of 12 frames played from its third, the
// video's still, the video through a camera path of 2 + 3 + 2 frames, and a
// collage as long as the video it shows.
const char kRenderShow[] = R"({"elements": [
    {"file": "photo.png", "duration": 6},
    {"file": "photo.png", "cameraPath": [{"type": "keyframe", "x": 20, "y": 20, "hold": 3, "travel": 4, "widthIn": 30},
                                         {"type": "keyframe", "x": 40, "y": 30, "hold": 3, "widthIn": 16}]},
    {"collage": {"duration": 25, "background": {"element": 0},
      "items": [{"type": "colour", "colour": "#0000FF", "angle": 20, "fades": {"inLength": 5}}]}},
    {"file": "video.mp4", "kind": "clip", "trim": {"in": 2}},
    {"file": "video.mp4", "kind": "still", "duration": 5},
    {"file": "video.mp4", "kind": "clip", "cameraPath": [{"type": "keyframe", "hold": 2, "travel": 3, "widthIn": 30},
                                                          {"type": "keyframe", "x": 10, "y": 10, "hold": 2}]},
    {"collage": {"followVideos": true, "items": [{"type": "picture", "element": 3}]}}]})";

// Adds video.mp4, 12 frames at 25 a second, and the show of seven elements that uses it. Without
// ffprobe its tests are skipped, not failed.
class ShowRenders : public ShowCommands {
protected:
    void SetUp() override {
        // The base has to run first: it makes the folder and photo.png, which the video and the
        // show are written beside.
        ShowCommands::SetUp();
        if (std::system("ffprobe -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffprobe is not installed";
        std::vector<Image*> frames;
        for (int i = 0; i < 12; ++i) {
            frames.push_back(opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0));
            // Adding i << 26 raises the red byte by 4 for each frame, from 0x10 to 0x3C in the
            // twelfth, so the frames differ and nothing overflows the byte.
            gxSetImage(frames.back(), vgRGB2YUV(0x102030FFu + (static_cast<uint32_t>(i) << 26)), 0);
        }
        // The result is kept and checked after the loop that frees the frames, because a failing
        // ASSERT returns at once and would leave them allocated.
        const bool written = standinWriteVideo(dir + "/video.mp4", frames, 25);
        for (Image* frame : frames) opFreeImage(frame);
        ASSERT_TRUE(written);
        show = writeShow(kRenderShow);
    }
    std::string show;
};

TEST_F(ShowRenders, RenderAndPreviewWriteClipsOfTheElementsLength) {
    // The lengths follow from the show: the camera paths give 3 + 4 + 3 = 10 and 2 + 3 + 2 = 7.
    // The trimmed video starts at frame 2 of 12, counted from 0, and has 10 left; the last collage
    // follows that video and so has 10 as well.
    const struct {
        const char* command;
        int element, frames;
    } cases[] = {{"render", 0, 6},  {"render", 1, 10}, {"render", 2, 25},  {"render", 3, 10},
                 {"render", 4, 5},  {"render", 5, 7},  {"render", 6, 10},  {"preview", 0, 6},
                 {"preview", 1, 10}, {"preview", 2, 25}, {"preview", 3, 10}, {"preview", 6, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " of element " + std::to_string(c.element));
        // Command and element make up the name, so a clip left by an earlier row cannot be probed
        // in place of one that was not written.
        const std::string clip = dir + "/" + c.command + std::to_string(c.element) + ".mp4";
        const ToolRun run = runTool(dir, {c.command, show, "--element", std::to_string(c.element), "--output",
                                          "192x144", "-o", clip});
        ASSERT_EQ(run.status, 0) << run.err;
        Probe p;
        ASSERT_TRUE(probe(clip, p)) << clip;
        EXPECT_EQ(p.width, 192);
        EXPECT_EQ(p.height, 144);
        EXPECT_EQ(p.rate, "25/1");
        EXPECT_EQ(p.frames, c.frames);
    }
}

// Checks the single frames that --frames writes next to the clip, and then the form of the command
// that takes a photo and not a show.
TEST_F(ShowRenders, RenderWritesTheWovenFramesAndKeepsThePhotoForm) {
    const ToolRun run = runTool(dir, {"render", show, "--element", "1", "--output", "192x144", "-o",
                                      dir + "/path.mp4", "--frames", dir + "/frames"});
    ASSERT_EQ(run.status, 0) << run.err;
    int pngs = 0;
    // Whatever is in the folder has to be readable as a PNG of the output size, so a stray file
    // would fail the test too.
    for (const auto& entry : fs::directory_iterator(dir + "/frames")) {
        Png frame;
        ASSERT_TRUE(frame.read(entry.path().string())) << entry.path();
        EXPECT_EQ(frame.width, 192);
        EXPECT_EQ(frame.height, 144);
        ++pngs;
    }
    EXPECT_EQ(pngs, 10);
    // Frame numbers have five digits and start at 0, so the tenth and last frame is 00009.
    EXPECT_TRUE(fs::exists(dir + "/frames/frame-00009.png"));

    // The collage's frames show its items where the collage field does.
    const ToolRun collage = runTool(dir, {"render", writeShow(kCollageShow, "collage.json"), "--element", "1",
                                          "--output", "320x256:1000", "-o", dir + "/collage.mp4", "--frames",
                                          dir + "/collage-frames"});
    ASSERT_EQ(collage.status, 0) << collage.err;
    Png first, later;
    ASSERT_TRUE(first.read(dir + "/collage-frames/frame-00000.png"));
    ASSERT_TRUE(later.read(dir + "/collage-frames/frame-00020.png"));
    EXPECT_TRUE(near(first, 160, 128, 0x0000FF));
    EXPECT_TRUE(near(first, 300, 240, 0xFF0000));
    // Frame 20 holds fields 40 and 41, past the 20 fields of the green item's fade. The blue item
    // does not fade and is there in both frames.
    EXPECT_TRUE(near(later, 40, 40, 0x00FF00));
    EXPECT_TRUE(near(later, 160, 128, 0x0000FF));

    // A photo named directly still renders as a clip of the given frames.
    const ToolRun photo = runTool(dir, {"render", dir + "/photo.png", "--clip", "4", "-o", dir + "/photo.mp4"});
    ASSERT_EQ(photo.status, 0) << photo.err;
    Probe p;
    ASSERT_TRUE(probe(dir + "/photo.mp4", p));
    EXPECT_EQ(p.frames, 4);
    // No --output is given here, so this is the default width.
    EXPECT_EQ(p.width, 720);
}

// The render moves a collage's camera path over the collage composed for
// square pixels: on 720x576 at 1067 a doubled canvas is a 1440 x 1080
// picture, so a key below its last row is refused by the show file, before
// anything is made, rather than by the render.
TEST_F(ShowRenders, ACollageKeyIsCheckedAgainstThePictureTheRenderMovesOver) {
    // Dividing the canvas height by 1.067 gives the picture's rows: 1152 becomes 1080 and 576
    // becomes 540. Rows run from 0 to 1079, so y = 1078 passes and 1080 is the first row refused,
    // while 1150 is inside the canvas and still outside the picture.
    const struct {
        int width, height, x, y;
        const char* error;  // null: the render succeeds
    } cases[] = {
        {1440, 1152, 1438, 1078, nullptr},
        {1440, 1152, 1438, 1080, "elements[0].cameraPath[0].y: outside the 1440 x 1152 collage, rendered as a 1440 x 1080 picture"},
        {1440, 1152, 1438, 1150, "elements[0].cameraPath[0].y: outside the 1440 x 1152 collage, rendered as a 1440 x 1080 picture"},
        {720, 576, 700, 538, nullptr},
        {720, 576, 700, 560, "elements[0].cameraPath[0].y: outside the 720 x 576 collage, rendered as a 720 x 540 picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " + std::to_string(c.y));
        // A hold, a travel and a hold of one frame each keep the path at three frames. The second
        // key has no position, so the first is the one under test.
        const std::string edge = writeShow(
            R"({"elements": [{"collage": {"width": )" + std::to_string(c.width) + R"(, "height": )" +
                std::to_string(c.height) + R"(, "duration": 25, "items": [{"type": "colour", "colour": "#2050C0"}]},
                "cameraPath": [{"type": "keyframe", "x": )" + std::to_string(c.x) + R"(, "y": )" + std::to_string(c.y) +
                R"(, "hold": 1, "travel": 1, "widthIn": 200, "widthOut": 200},
                               {"type": "keyframe", "hold": 1}]}]})",
            "edge.json");
        const ToolRun run =
            runTool(dir, {"render", edge, "--element", "0", "--output", "720x576:1067", "-o", dir + "/edge.mp4"});
        if (!c.error) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(fs::exists(dir + "/edge.mp4"));
            // Removed so that the next successful row cannot pass on this row's clip.
            fs::remove(dir + "/edge.mp4");
            continue;
        }
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        // The same file goes through projectCreate in this process, which shows that the refusal
        // comes with reading the show and does not depend on the render command.
        Capture err;
        EXPECT_EQ(projectCreate(edge, dir + "/project", err.file()), 2);
        EXPECT_NE(err.text().find(c.error), std::string::npos) << err.text();
        EXPECT_FALSE(fs::exists(dir + "/project"));
    }
}

#endif  // STANDIN_HAVE_FFMPEG

}  // namespace
