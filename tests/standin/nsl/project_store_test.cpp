// The project store: round trips of the element list, a stored file read by
// either build, files that cannot be read (kept aside), refused and failed
// writes, and the base directory and active project.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "standin/core/state.h"
#include "host_image.h"
#include "host_list.h"
#include "host_main.h"
#include "host_nsl.h"
#include "project_records.h"
#include "standin/standin.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Files beside `path` named as its temporaries (NAME.*).
int temporariesBeside(const fs::path& path) {
    int n = 0;
    // rfind with position 0 matches only at the start, and the added dot keeps the file itself out
    // of the count. Files kept aside as NAME.unreadable would be counted too, so this suits tests
    // that leave none.
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        n += entry.path().filename().string().rfind(path.filename().string() + ".", 0) == 0;
    return n;
}

// Writes of this process fail past `bytes` while it lives, as on a full disk.
struct FileSizeLimit {
    rlimit old = {};
    void (*oldHandler)(int) = nullptr;
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old);
        // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with an error that the store can report.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. With the hard limit left as it was, the destructor can
        // raise the soft one again without special rights.
        const rlimit limit = {bytes, old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
};

// Replaces whatever the file held. An empty `bytes` leaves a file of length zero, which the
// damaged-file test uses as a case.
void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Describes a record by its contents, not its handle, because a read creates new records. Zero
// gives "none"; any other handle must exist, since `at` throws for an unknown one.
std::string recordText(AVRecord record) {
    if (!record) return "none";
    const standin::AVRecordData& d = standin::state().records.at(record);
    return standinFromText(nslGetAVRecordName(record)) + "/" + std::to_string(nslGetTrimmedAVRecordLength(record)) +
           (d.media == StandinMedia::Video ? " video " : " photo ") + d.path + " " + std::to_string(d.inPoint) + ".." +
           std::to_string(d.outPoint) + " ref " + std::to_string(d.referenceFrame);
}

// A scene from a file, trimmed.
AVRecord newScene(const char* name, StandinMedia media, int length, const char* path, int in, int out, int ref) {
    const AVRecord record = standinNewAVRecord(name, media, length);
    // The record must already exist in the table before its data can be changed. The trim points,
    // reference frame and path are set here directly, because the call above takes only name,
    // media and length.
    standin::AVRecordData& d = standin::state().records.at(record);
    d.path = path;
    d.inPoint = in;
    d.outPoint = out;
    d.referenceFrame = ref;
    return record;
}

// Copies up to and including the terminator without knowing the size of the target, so the caller
// must pass a text that fits.
void setText(xchar* target, const char16_t* text) {
    for (; *text; ++text) *target++ = *text;
    *target = 0;
}

// A collage with a file background, a text item and a picture item.
Collage* makeCollage() {
    // calloc zeroes everything, so members not set below have a known value in the snapshots and
    // in the stored bytes.
    auto* c = static_cast<Collage*>(std::calloc(1, sizeof(Collage)));
    c->collageId = 77;
    c->width = 720;
    c->height = 576;
    c->keepFrameProportions = 1;
    c->duration = 250;
    c->background.fillKind = FILL_IMAGE_FILE;
    // Copies just the four letters without a terminator, so a tag has to be printed with a length
    // limit, as collageText does with %.4s.
    std::memcpy(c->background.imageFile.tag, "IFR1", 4);
    c->background.imageFile.alpha = 200;
    std::strcpy(c->background.imageFile.path, "/photos/sky.png");
    c->background.imageFileChosen = 1;
    c->background.fit = FIT_TILE;
    c->background.zoom = 150;
    c->background.offsetX = -12;
    c->background.offsetY = 8;
    c->sectionX = 10, c->sectionY = 20, c->sectionWidth = 360, c->sectionHeight = 288, c->sectionActive = 1;
    listInit(&c->items);
    auto* text = static_cast<CollageItem*>(std::calloc(1, sizeof(CollageItem)));
    text->itemId = 1;
    text->itemKind = ITEM_TEXT;
    text->placed = 1;
    text->centreX = 360, text->centreY = 100;
    text->angle = 12.5;
    text->opacity = 255;
    // The accented letters and the line break make the round trip cover more than plain ASCII.
    setText(text->text, u"Summer \u00e9t\u00e9\nsecond line");
    setText(text->fontName, u"DejaVu Sans");
    text->fontSize = 48;
    std::memcpy(text->style.tag, "SAH1", 4);
    text->style.faceColour = 0xEB8080FF;
    // This and the reserved members get values other than zero, so a store that dropped or cleared
    // them would not give the same snapshot or bytes.
    text->style.outlineSize = 2;
    text->style.reserved28 = -1;
    text->style.reserved64[5] = 9;
    text->style.reserved460 = 112;
    text->style.reserved464[895] = 3;
    text->fadeInLength = 25;
    text->fadeOutStart = 200;
    listAppend(&c->items, text);
    auto* picture = static_cast<CollageItem*>(std::calloc(1, sizeof(CollageItem)));
    picture->itemId = 2;
    picture->itemKind = ITEM_PICTURE;
    picture->source.fillKind = FILL_ELEMENT;
    // 11 is the uid that buildList gives to its photo element, so the picture item refers to
    // another element of the same list.
    picture->source.elementId = 11;
    picture->source.fit = FIT_KEEP;
    picture->screenBoxValid = 1;
    // The corners become 0, 10, 20 up to 70. All differ, so a shifted or swapped coordinate shows;
    // collageText prints numbers 1 and 7, which are 10 and 70.
    for (int i = 0; i < 8; ++i) picture->screenCorners[i] = static_cast<int16_t>(i * 10);
    picture->itemWidth = 300, picture->itemHeight = 200;
    picture->frameOn = 1;
    picture->frame.fillKind = FILL_COLOUR;
    picture->frame.colour = 0x108080FF;
    picture->frameWidth = 5;
    picture->shadowOn = 1, picture->shadowColour = 0x10808080, picture->shadowDirection = 3, picture->shadowDistance = 4;
    listAppend(&c->items, picture);
    return c;
}

// Flattens a collage and its items into one string, so that a failed comparison shows which value
// changed. A member left out of the formats is not compared by the tests that use these snapshots.
std::string collageText(const Collage* c) {
    if (!c) return "no collage";
    char text[512];
    std::snprintf(text, sizeof text, "id %u %dx%d keep %d dur %d mode %d bg %d %s %d zoom %u %d %d section %d %d %d %d %d items %d",
                  c->collageId, c->width, c->height, c->keepFrameProportions, c->duration, c->lengthMode,
                  c->background.fillKind, c->background.imageFile.path, c->background.imageFile.alpha,
                  c->background.zoom, c->background.offsetX, c->background.offsetY, c->sectionX, c->sectionY,
                  c->sectionWidth, c->sectionHeight, c->sectionActive, listCount(&c->items));
    std::string out = text;
    for (auto* i = static_cast<const CollageItem*>(listFirst(&c->items)); i;
         i = static_cast<const CollageItem*>(listNext(i))) {
        // %a prints the angle in hexadecimal with all its bits, so even the smallest change shows
        // where a rounded decimal would hide it.
        std::snprintf(text, sizeof text, " | item %u kind %d src %d %d corners %d %d at %d %d size %d %d angle %a "
                      "frame %d %u %d shadow %d %x %d %d font %u style %.4s %x %d %d %d fades %u %u %u %u",
                      i->itemId, i->itemKind, i->source.fillKind, i->source.elementId, i->screenCorners[1],
                      i->screenCorners[7], i->centreX, i->centreY, i->itemWidth, i->itemHeight, i->angle,
                      i->frameOn, i->frame.colour, i->frameWidth, i->shadowOn, i->shadowColour,
                      i->shadowDirection, i->shadowDistance, i->fontSize, i->style.tag, i->style.faceColour,
                      i->style.reserved28, i->style.reserved64[5], i->style.reserved464[895], i->fadeInStart,
                      i->fadeOutStart, i->fadeInLength, i->fadeOutLength);
        out += text;
        // The texts are appended outside the fixed buffer, since an item text can reach 499
        // characters and would be cut off by snprintf.
        out += " text " + standinFromText(i->text) + " font " + standinFromText(i->fontName);
    }
    return out;
}

// A camera path of two keyframes and a control point, with a rendered clip.
CameraPath* makeCameraPath() {
    auto* path = static_cast<CameraPath*>(std::calloc(1, sizeof(CameraPath)));
    path->pathId = 31;
    listInit(&path->keys);
    const int32_t types[3] = {CAMERA_KEY_KEYFRAME, CAMERA_KEY_CONTROL, CAMERA_KEY_KEYFRAME};
    // Each key gets its own numbers, so lost or reordered keys show: the positions are (100, 80),
    // (150, 70) and (200, 60). `sizeOut` runs from -1 to -3, which checks that the sign of a
    // 16-bit value is kept.
    for (int i = 0; i < 3; ++i) {
        auto* k = static_cast<CameraKey*>(std::calloc(1, sizeof(CameraKey)));
        k->type = types[i];
        k->x = static_cast<int16_t>(100 + 50 * i);
        k->y = static_cast<int16_t>(80 - 10 * i);
        k->moveMode = i == 0 ? CAMERA_MOVE_CURVED : CAMERA_MOVE_STRAIGHT;
        k->holdFrames = 10 * i;
        k->travelFrames = 50 + i;
        k->easeOut = i;
        k->easeIn = 3 - i;
        k->sizeIn = static_cast<int16_t>(320 + i);
        k->sizeOut = static_cast<int16_t>(-1 - i);
        listAppend(&path->keys, k);
    }
    // The clip is a record that belongs to the path. It counts among the four records that
    // buildList leaves, and freeing the list has to release it.
    path->renderedClip = standinNewAVRecord("path clip", StandinMedia::Video, 140);
    return path;
}

std::string cameraText(const CameraPath* path) {
    if (!path) return "no camera path";
    std::string out = "path " + std::to_string(path->pathId) + " clip " + recordText(path->renderedClip);
    for (auto* k = static_cast<const CameraKey*>(listFirst(&path->keys)); k;
         k = static_cast<const CameraKey*>(listNext(k))) {
        char text[160];
        std::snprintf(text, sizeof text, " | key %d at %d %d move %d hold %d travel %d ease %d %d size %d %d", k->type,
                      k->x, k->y, k->moveMode, k->holdFrames, k->travelFrames, k->easeOut, k->easeIn, k->sizeIn,
                      k->sizeOut);
        out += text;
    }
    // makeCameraPath leaves the spline null, so a path that came back with one would no longer
    // match its snapshot.
    return out + (path->splPath ? " with spline" : "");
}

// Every stored member of every element, its AV records by contents.
std::vector<std::string> stored(const HostList& list) {
    std::vector<std::string> out;
    for (auto* e = static_cast<const Element*>(listFirst(&list)); e; e = static_cast<const Element*>(listNext(e))) {
        char text[256];
        std::snprintf(text, sizeof text, "kind %d uid %d rot %d mirror %d crop %d %d %d %d levels %d %d %d %d "
                      "show %d dur %d src %d %d angle %a rect %d %d %d %d", e->kind, e->uid, e->rotation, e->mirror,
                      e->cropX, e->cropY, e->cropWidth, e->cropHeight, e->brightness, e->contrast, e->saturation,
                      e->gamma, e->inShow, e->duration, e->sourceWidth, e->sourceHeight, e->fineAngle,
                      e->editRect[0], e->editRect[1], e->editRect[2], e->editRect[3]);
        // Records, collage and camera path are added as text. Handles and pointers would differ
        // after a read even when everything was restored correctly.
        out.push_back(std::string(text) + " av " + recordText(e->avRecord) + " rendered " +
                      recordText(e->renderedRecord) + " " + collageText(e->collage) + " " + cameraText(e->cameraPath));
    }
    return out;
}

class ProjectStore : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        standinSetLogLevel(0);
        listInit(&list_);
        // The process id and the test name keep the folders apart when several tests or runs go on
        // at the same time.
        dir_ = fs::temp_directory_path() / ("lumoria2-store-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left under the same name; an old project file would
        // otherwise change the result.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Runs after tests that have already freed their list, so freeing an empty list has to
        // work as well.
        nslFreeLumoria2Project(dir(), &list_, 0);
        fs::remove_all(dir_);
    }

    // The string is kept in a member so that the returned pointer stays valid after the call. Each
    // call assigns the member again, so a pointer should not be held across another call.
    const char* dir() const { return (dirText_ = dir_.string()).c_str(); }
    fs::path file() const { return dir_ / standinProjectFileName(); }

    // Three elements with every member set: a photo with a rendered scene and
    // a camera path, a video, and a collage element with a background and two items.
    void buildList() {
        const AVRecord beach = newScene("beach.jpg", StandinMedia::Photo, 1, "/photos/beach.jpg", 0, -1, -1);
        // The accented name is stored with two bytes per character and the path as UTF-8. That
        // gives 15 characters or 30 bytes for the name and 25 bytes for the path, which the
        // offsets in the damaged-file test rely on.
        const AVRecord clip = newScene("harbour \u00e9t\u00e9.mp4", StandinMedia::Video, 250,
                                       "/videos/harbour \xc3\xa9t\xc3\xa9.mp4", 25, 275, 40);
        const AVRecord rendered = standinNewAVRecord("rendered 1", StandinMedia::Video, 125);
        // The photo gets a copy of the record, while `rendered` is handed over as it is. Two
        // copies, the rendered scene and the clip of the camera path make four records in the
        // list.
        add(ELEM_PHOTO, 11, nslCopyAVRecord(beach, 0), rendered, 90, 1, {10, 20, 640, 480}, {110, 95, 120, -20}, 1,
            125, 800, 600, 1.25, {100, 50, 400, 350})->cameraPath = makeCameraPath();
        add(ELEM_VIDEO, 12, nslCopyAVRecord(clip, 0), 0, 0, 0, {0, 0, 720, 576}, {100, 100, 100, 0}, 0, 75, 720, 576,
            0.0, {-1, -1, -1, -1});
        add(ELEM_COLLAGE, 13, 0, 0, 270, 0, {0, 0, 720, 576}, {100, 100, 100, 0}, 1, 250, 720, 576, -3.5,
            {-1, -1, -1, -1})->collage = makeCollage();
        // The elements hold copies of their own, so the originals have to go. Left alive, they
        // would keep the record count above zero after the list is freed.
        nslDeleteAVRecord(beach);
        nslDeleteAVRecord(clip);
    }

    // Appends a zeroed element with the given values and returns it, so that the caller can attach
    // a collage or camera path. `crop` is x, y, width, height; `levels` is brightness, contrast,
    // saturation, gamma. The element and its records then belong to the list, which TearDown
    // frees.
    Element* add(int32_t kind, int32_t uid, AVRecord av, AVRecord rendered, int16_t rotation, int32_t mirror,
                 std::array<int16_t, 4> crop, std::array<int32_t, 4> levels, int32_t inShow, int32_t duration,
                 int16_t sw, int16_t sh, double angle, std::array<int16_t, 4> rect) {
        auto* e = static_cast<Element*>(std::calloc(1, sizeof(Element)));
        e->kind = kind;
        e->uid = uid;
        e->avRecord = av;
        e->renderedRecord = rendered;
        e->rotation = rotation;
        e->mirror = mirror;
        e->cropX = crop[0], e->cropY = crop[1], e->cropWidth = crop[2], e->cropHeight = crop[3];
        e->brightness = levels[0], e->contrast = levels[1], e->saturation = levels[2], e->gamma = levels[3];
        e->inShow = inShow;
        e->duration = duration;
        e->sourceWidth = sw;
        e->sourceHeight = sh;
        e->fineAngle = angle;
        for (int i = 0; i < 4; ++i) e->editRect[i] = rect[i];
        listAppend(&list_, e);
        return e;
    }

    HostList list_;

private:
    fs::path dir_;
    mutable std::string dirText_;
};

TEST_F(ProjectStore, ListSurvivesWriteFreeAndRead) {
    buildList();
    // Taken before the free, because the records it describes are gone afterwards.
    const std::vector<std::string> before = stored(list_);
    ASSERT_EQ(nslWriteLumoria2Project(dir(), &list_, 2), 0);
    ASSERT_EQ(nslFreeLumoria2Project(dir(), &list_, 0), 0);
    EXPECT_EQ(listCount(&list_), 0);
    EXPECT_EQ(standinAVRecordCount(), 0);  // the store released every record it was given

    ASSERT_EQ(nslReadLumoria2Project(dir(), &list_), 0);
    EXPECT_EQ(stored(list_), before);
    EXPECT_EQ(standinAVRecordCount(), 4);  // one record of its own per reference
    auto* first = static_cast<Element*>(listFirst(&list_));
    // The snapshots do not include the stamp, so its null pointer is checked here.
    EXPECT_EQ(first->stamp, nullptr);
    EXPECT_EQ(first->collage, nullptr);
    ASSERT_NE(first->cameraPath, nullptr);
    EXPECT_NE(first->cameraPath->renderedClip, 0);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{});
    EXPECT_EQ(temporariesBeside(file()), 0);
}

TEST_F(ProjectStore, MissingFileIsAnEmptyProject) {
    // A missing file counts as success and logs nothing, unlike an unreadable one, which gives -1
    // and a log code.
    EXPECT_EQ(nslReadLumoria2Project(dir(), &list_), 0);
    EXPECT_EQ(listCount(&list_), 0);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{});
}

// The fixture was written by the 64-bit build; both builds read it and write
// the same bytes back, and write those bytes for the list built here.
TEST_F(ProjectStore, StoredBytesDoNotDependOnTheBuild) {
    const fs::path fixture = fs::path(LUMORIA2_FIXTURE_DIR) / "project_store" / standinProjectFileName();
    buildList();
    // With this variable set, the test writes the fixture and compares nothing. A change to
    // buildList or to the stored layout changes the expected bytes, so the fixture then has to be
    // written again this way.
    if (std::getenv("LUMORIA2_WRITE_FIXTURES")) {
        ASSERT_EQ(nslWriteLumoria2Project(fixture.parent_path().c_str(), &list_, 2), 0);
        GTEST_SKIP() << "fixture written";
    }
    const std::vector<std::string> expected = stored(list_);
    ASSERT_EQ(nslWriteLumoria2Project(dir(), &list_, 2), 0);
    const Bytes fixtureBytes = readBytes(fixture);
    // readBytes gives an empty result for a file it cannot open, so a missing fixture is reported
    // here.
    ASSERT_FALSE(fixtureBytes.empty());
    EXPECT_EQ(readBytes(file()), fixtureBytes);
    nslFreeLumoria2Project(dir(), &list_, 0);

    // Replaces the file written above, so the read is proved on the bytes of the fixture and not
    // on this build's own output.
    fs::copy_file(fixture, file(), fs::copy_options::overwrite_existing);
    ASSERT_EQ(nslReadLumoria2Project(dir(), &list_), 0);
    EXPECT_EQ(stored(list_), expected);
    // Without the old file, the bytes compared below can only come from the new write.
    fs::remove(file());
    ASSERT_EQ(nslWriteLumoria2Project(dir(), &list_, 2), 0);
    EXPECT_EQ(readBytes(file()), fixtureBytes);
}

TEST_F(ProjectStore, UnreadableFileIsKeptAsideAndNeverOverwritten) {
    buildList();
    ASSERT_EQ(nslWriteLumoria2Project(dir(), &list_, 2), 0);
    nslFreeLumoria2Project(dir(), &list_, 0);
    // Every case below is a damaged copy of this one valid file.
    const Bytes good = readBytes(file());
    // Offsets in the fixture's layout: header 16, records of 36 bytes plus name
    // and path, elements of 104 bytes, the first followed by its camera path
    // (28 + 3 x 44), the third by its collage.
    const size_t records = 16 + (36 + 2 * 9 + 17) + (36 + 2 * 10) + (36 + 2 * 9) + (36 + 2 * 15 + 25);
    // The records lie in the order beach, rendered scene, path clip, harbour, taking 71, 56, 54
    // and 91 bytes. With the header, `records` is 288, so `path` is 392, `second` 552, `third` 656
    // and `collage` 760. Any change to the names, paths or elements in buildList moves these
    // offsets.
    const size_t path = records + 104, second = path + 160, third = second + 104, collage = third + 104;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Returns a copy of the valid file with one 32-bit word replaced, lowest byte first: 7 becomes
    // 07 00 00 00.
    auto with = [&](size_t at, uint32_t value) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(value >> (8 * i));
        return b;
    };
    // Keeps the first `n` bytes, so `n` must not exceed the length of the valid file.
    auto cut = [&](size_t n) { return Bytes(good.begin(), good.begin() + static_cast<long>(n)); };
    Bytes trailing = good;
    trailing.push_back(0);
    // The file holds four records, so the indexes 5 and 9 point at none, and its collage has two
    // items, so a count of 3 asks for more than follows. The order of the cases matters, because
    // it decides the numbers in the names of the files kept aside.
    const Case cases[] = {
        {"empty", {}},
        {"not a store file", with(0, 0x12345678)},
        {"unknown version", with(4, 2)},
        {"record count beyond the file", with(8, 0x7FFFFFFF)},
        {"element count beyond the file", with(12, 1000)},
        {"record name beyond the file", with(16 + 8, 0x40000000)},
        {"media word", with(16, 7)},
        {"record index out of range", with(records + 20, 5)},
        {"presence word not 0 or 1", with(records + 96, 2)},
        {"collage item count beyond the file", with(collage + 180, 3)},
        {"negative collage item count", with(collage + 180, 0xFFFFFFFF)},
        {"collage cut short", cut(collage + 100)},
        {"camera path key count beyond the file", with(path + 12, 1000)},
        {"negative camera path key count", with(path + 12, 0xFFFFFFFE)},
        {"camera path clip index out of range", with(path + 20, 9)},
        {"camera path spline word", with(path + 24, 1)},
        {"camera path where none follows", with(second + 100, 1)},
        {"stamp word", with(records + 64, 1)},
        {"cut in the records", cut(40)},
        {"cut in a camera path", cut(path + 50)},
        {"cut in an element", cut(second + 50)},
        {"trailing byte", trailing},
    };
    int asideCount = 0;
    for (const Case& c : cases) {
        // Has to be written anew for each case, since a failed read moves the file away.
        writeBytes(file(), c.bytes);
        // Drops the code logged for the case before, so that exactly one 7101 is expected each
        // time.
        standinClearLog();
        EXPECT_EQ(nslReadLumoria2Project(dir(), &list_), -1) << c.what;
        // The damage may come after some records or elements were already read. Whatever was built
        // up to that point has to be released, which the record count checks too.
        EXPECT_EQ(listCount(&list_), 0) << c.what;
        EXPECT_EQ(standinAVRecordCount(), 0) << c.what;
        EXPECT_EQ(standinLogCodes(), std::vector<int>{7101}) << c.what;
        EXPECT_FALSE(fs::exists(file())) << c.what;
        ++asideCount;
        // The first file kept aside ends in ".unreadable", the second in ".unreadable-2", the
        // third in ".unreadable-3". An earlier one is never replaced, even though the same project
        // file fails again and again.
        const fs::path aside = fs::path(file()) += asideCount == 1 ? ".unreadable"
                                                                   : ".unreadable-" + std::to_string(asideCount);
        EXPECT_EQ(readBytes(aside), c.bytes) << c.what;
    }
    // The empty list written after a failed read leaves the kept files alone.
    ASSERT_EQ(nslWriteLumoria2Project(dir(), &list_, 2), 0);
    // Number 2 belongs to the second case in the table, the one with the wrong first word.
    EXPECT_EQ(readBytes(fs::path(file()) += ".unreadable-2"), with(0, 0x12345678));
}

TEST_F(ProjectStore, CollageTextsAreTerminatedWhenRead) {
    Element* e = add(ELEM_COLLAGE, 1, 0, 0, 0, 0, {0, 0, 720, 576}, {100, 100, 100, 0}, 1, 25, 720, 576, 0,
                     {-1, -1, -1, -1});
    e->collage = makeCollage();
    auto* item = static_cast<CollageItem*>(listFirst(&e->collage->items));
    // Fills the whole array and leaves no terminator, so the text could run on into the next
    // member unless the end is set when the file is read.
    for (xchar& c : item->text) c = u'A';
    for (xchar& c : item->fontName) c = u'F';
    for (char& c : e->collage->background.imageFile.path) c = 'p';
    ASSERT_EQ(nslWriteLumoria2Project(dir(), &list_, 2), 0);
    nslFreeLumoria2Project(dir(), &list_, 0);
    ASSERT_EQ(nslReadLumoria2Project(dir(), &list_), 0);
    const Collage* c = static_cast<Element*>(listFirst(&list_))->collage;
    ASSERT_NE(c, nullptr);
    item = static_cast<CollageItem*>(listFirst(&c->items));
    // One place in each array goes to the terminator, which leaves 499, 49 and 99 characters.
    EXPECT_EQ(standinFromText(item->text), std::string(499, 'A'));
    EXPECT_EQ(standinFromText(item->fontName), std::string(49, 'F'));
    EXPECT_EQ(std::string(c->background.imageFile.path), std::string(99, 'p'));
}

TEST_F(ProjectStore, InMemoryPhotoKeepsItsPixels) {
    Image* picture = opAllocImage(3, 2, IMAGE_FORMAT_YUVA, 0);
    auto* words = reinterpret_cast<uint32_t*>(picture->pixels);
    // Each pixel gets its own value, so mixed-up rows or columns would show in the comparison at
    // the end.
    for (int i = 0; i < 6; ++i) words[i] = 0x10203000u + static_cast<uint32_t>(i);
    const AVRecord scene = standinAddPictureScene("generated", picture);
    // The image is freed before the scene is used, so the scene must not depend on the image the
    // caller passed in.
    opFreeImage(picture);
    ASSERT_NE(scene, 0);
    add(ELEM_PHOTO, 1, nslCopyAVRecord(scene, 0), 0, 0, 0, {0, 0, 3, 2}, {100, 100, 100, 0}, 1, 25, 3, 2, 0,
        {-1, -1, -1, -1});
    ASSERT_EQ(nslWriteLumoria2Project(dir(), &list_, 2), 0);
    nslFreeLumoria2Project(dir(), &list_, 0);
    ASSERT_EQ(nslReadLumoria2Project(dir(), &list_), 0);
    const standin::AVRecordData& back =
        standin::state().records.at(static_cast<Element*>(listFirst(&list_))->avRecord);
    // The pixels have to come from the project file, since this scene was made in memory and the
    // old records were released before the read.
    ASSERT_NE(back.picture, nullptr);
    EXPECT_EQ(back.pictureWidth, 3);
    EXPECT_EQ(back.pictureHeight, 2);
    EXPECT_EQ(*back.picture, (std::vector<uint32_t>{0x10203000, 0x10203001, 0x10203002, 0x10203003, 0x10203004,
                                                    0x10203005}));
}

TEST_F(ProjectStore, FailedWriteKeepsTheOldFile) {
    buildList();
    // The folder does not exist, and the store must fail without creating it.
    const fs::path missing = fs::path(dir()) / "no such project";
    EXPECT_EQ(nslWriteLumoria2Project(missing.c_str(), &list_, 2), -1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{7103});
    EXPECT_FALSE(fs::exists(missing));

    // A temporary file that cannot be written whole (a full disk): the stored file stays.
    ASSERT_EQ(nslWriteLumoria2Project(dir(), &list_, 2), 0);
    const Bytes before = readBytes(file());
    standinClearLog();
    // Makes the list differ from the stored file. Otherwise a write that went through by mistake
    // would leave the same bytes, and the comparison below could not tell.
    static_cast<Element*>(listFirst(&list_))->duration = 1;
    {
        // Eight bytes are fewer than the 16 of the header, so no complete file can be written. The
        // inner block ends the limit before anything else is written.
        const FileSizeLimit full(8);
        EXPECT_EQ(nslWriteLumoria2Project(dir(), &list_, 2), -1);
    }
    EXPECT_EQ(standinLogCodes(), std::vector<int>{7103});
    EXPECT_EQ(readBytes(file()), before);
    EXPECT_EQ(temporariesBeside(file()), 0);
}

TEST_F(ProjectStore, TwoWritersIntoOneFolderNeverShareATemporaryName) {
    buildList();
    ASSERT_EQ(nslWriteLumoria2Project(dir(), &list_, 2), 0);
    const Bytes first = readBytes(file());
    // The duration has a fixed width in the file, so the new content differs from the first while
    // its size stays the same. Both facts are checked at the end.
    static_cast<Element*>(listFirst(&list_))->duration = 1;
    pid_t writers[2];
    for (pid_t& pid : writers) {
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failed = 0;
            // Each child writes the same list 40 times, so the two are likely to overlap, and it
            // counts failures instead of using test assertions, whose results would stay in the
            // child.
            for (int i = 0; i < 40; ++i) failed += nslWriteLumoria2Project(dir(), &list_, 2) != 0;
            // _exit skips the rest of the test and TearDown in the child, which would otherwise
            // remove the folder while the other process still writes to it.
            _exit(failed ? 1 : 0);
        }
    }
    // Both writers have to be finished before the file is read and the temporaries are counted.
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A child ended by a signal has no exit status of its own, so a normal exit is checked
        // first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
    }
    const Bytes last = readBytes(file());
    EXPECT_EQ(last.size(), first.size());  // one whole list, never two writes in one file
    EXPECT_NE(last, first);
    EXPECT_EQ(temporariesBeside(file()), 0);
}

TEST_F(ProjectStore, UnknownRecordIsStoredAsNoneAndLogged) {
    // 424242 is a handle that no record has. The element is still written; only its reference is
    // replaced by none, and the write returns 0 with a log entry.
    add(ELEM_PHOTO, 5, 424242, 0, 0, 0, {0, 0, 1, 1}, {100, 100, 100, 0}, 1, 125, 1, 1, 0, {-1, -1, -1, -1});
    ASSERT_EQ(nslWriteLumoria2Project(dir(), &list_, 2), 0);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{7104});
    // Cleared before the free, so that the store is not asked to release a record that never
    // existed.
    static_cast<Element*>(listFirst(&list_))->avRecord = 0;
    nslFreeLumoria2Project(dir(), &list_, 0);
    ASSERT_EQ(nslReadLumoria2Project(dir(), &list_), 0);
    EXPECT_EQ(static_cast<Element*>(listFirst(&list_))->avRecord, 0);
}

TEST(ProjectPaths, BaseDirectoryAndActiveProject) {
    standinReset();
    setenv("LUMORIA2_HOST_DIR", "/tmp/host-data", 1);
    setenv("LUMORIA2_PROJECT_NUMBER", "4", 1);
    ASSERT_NE(nslGetLumoria2Path(), nullptr);
    // The variable has no slash at the end, yet the path returned does, so callers can append a
    // file name directly.
    EXPECT_STREQ(nslGetLumoria2Path(), "/tmp/host-data/");
    EXPECT_EQ(mainGetActiveProjectNumber(), 4);
    // Both variables are removed so that the next part sees the defaults.
    unsetenv("LUMORIA2_HOST_DIR");
    unsetenv("LUMORIA2_PROJECT_NUMBER");

    standinReset();
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The default path can only be predicted when HOME is set and XDG_DATA_HOME is not, so the
    // check is left out in other environments.
    if (!xdg && !home.empty()) {
        ASSERT_NE(nslGetLumoria2Path(), nullptr);
        EXPECT_EQ(std::string(nslGetLumoria2Path()), home + "/.local/share/lumoria2-host/");
    }
    // Zero is the active project number when neither the environment nor the test sets one.
    EXPECT_EQ(mainGetActiveProjectNumber(), 0);

    standinSetBasePath("/data/");
    standinSetActiveProject(2);
    EXPECT_STREQ(nslGetLumoria2Path(), "/data/");
    EXPECT_EQ(mainGetActiveProjectNumber(), 2);
    // A null base path makes the lookup return null instead of going back to the default, so
    // callers have to expect null.
    standinSetBasePath(nullptr);
    EXPECT_EQ(nslGetLumoria2Path(), nullptr);
    // This test has no fixture to clean up after it, so it leaves the shared state reset itself.
    standinReset();
}

}  // namespace
