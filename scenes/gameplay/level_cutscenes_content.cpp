// Reading and checking the cutscene files: every bad field ends the read with one line.
#include "scenes/gameplay/level_cutscenes_content.h"

#include <fstream>
#include <sstream>

#include "engine/content/content_reader.h"

namespace scenes {

namespace {

using engine::ContentArray;
using engine::ContentObject;
using engine::ContentValue;

// Longer than any cutscene a player sits through; a bigger number is a typo.
constexpr double kLongestCutscene = 120.0;
// The widest spread of a cutscene around its place, metres.
constexpr double kReach = 200.0;
// As many animals as fit a truck's bed side by side.
constexpr int kMostLoaded = 8;

// The words the files may use for a figure's kind, each with the value it becomes. Choice looks
// the field up in this table, so a new kind needs a row here before content can name it.
constexpr engine::ContentChoice<CutsceneFigureKind> kFigureKinds[] = {
    {"farmer", CutsceneFigureKind::Farmer}, {"buyer", CutsceneFigureKind::Buyer}, {"butcher", CutsceneFigureKind::Butcher},
    {"vet", CutsceneFigureKind::Vet},       {"goat", CutsceneFigureKind::Goat},   {"cow", CutsceneFigureKind::Cow},
    {"sheep", CutsceneFigureKind::Sheep},
};
// Narrower than the figure table because loading animals must fit BedSlot, which has footprints
// for these three kinds alone; a farmer cannot be listed for loading.
constexpr engine::ContentChoice<CutsceneFigureKind> kAnimalKinds[] = {
    {"goat", CutsceneFigureKind::Goat}, {"cow", CutsceneFigureKind::Cow}, {"sheep", CutsceneFigureKind::Sheep}};
constexpr engine::ContentChoice<CutscenePropKind> kPropKinds[] = {
    {"pen", CutscenePropKind::Pen},       {"stall", CutscenePropKind::Stall}, {"shop", CutscenePropKind::Shop},
    {"barn", CutscenePropKind::Barn},     {"clinic", CutscenePropKind::Clinic}, {"hay", CutscenePropKind::Hay},
    {"crate", CutscenePropKind::Crate},   {"trough", CutscenePropKind::Trough},
};

// Reads a point in its place's own frame: x right, z ahead, y above the ground, since
// PlaceFrame::World adds the ground's height later. The elements are indexed straight after the
// size check, so this relies on Fail ending the read rather than returning.
engine::Vector3 readPoint(const ContentValue& value) {
    const ContentArray a = value.Array();
    if (a.size() != 3) value.Fail("expected 3 numbers [x, y, z] in metres");
    const engine::NumberRange r{-kReach, kReach};
    return {float(a[0].Number(r)), float(a[1].Number(r)), float(a[2].Number(r))};
}

// Three numbers give an opaque colour; a fourth replaces the alpha of 1.
engine::Color readColor(const ContentValue& value) {
    const ContentArray a = value.Array();
    if (a.size() != 3 && a.size() != 4) value.Fail("expected 3 or 4 numbers [r, g, b, a] from 0 to 1");
    const engine::NumberRange unit{0, 1};
    engine::Color c{float(a[0].Number(unit)), float(a[1].Number(unit)), float(a[2].Number(unit)), 1};
    if (a.size() == 4) c.a = float(a[3].Number(unit));
    return c;
}

// Degrees about up, relative to the place's heading and not to the world. Without the field the
// result is 0, which faces the way the place does.
float readFacing(const ContentObject& o) {
    double facing = 0;
    o.OptionalNumber("facing", facing, {-360, 360});
    return float(facing);
}

// A time within the cutscene.
double readMoment(const ContentObject& o, std::string_view key, double duration) {
    return o.Seconds(key, {0, duration});
}

// The path leaves out the starting point, because the builder walks the figure from where it
// stands; one point is therefore a whole walk. There is no end time either: the builder's clip
// runs from the start to the cutscene's end.
CutsceneWalk readWalk(const ContentObject& o, double duration) {
    CutsceneWalk walk;
    walk.start = readMoment(o, "start", duration);
    walk.speed = float(o.Number("speed", {0.1, 10}));
    const ContentArray path = o.Array("path");
    if (path.empty()) path.Fail("expected at least one point");
    for (const ContentValue& p : path) walk.path.push_back(readPoint(p));
    return walk;
}

// The duration is read first because every later moment, from camera keys to subtitles, is checked
// against it. withLoading is true for start cutscenes, where the loading object is required, and
// false for mid and end ones, where it is refused.
CutsceneDef readCutscene(const ContentObject& o, bool withLoading) {
    CutsceneDef def;
    def.duration = o.Seconds("duration", {0.5, kLongestCutscene});

    const ContentObject camera = o.Object("camera");
    // The field is a float but the reader works on a double, so the default is copied in and the
    // result copied back; without the field the default survives.
    double fov = def.fieldOfView;
    camera.OptionalNumber("fieldOfView", fov, {10, 120});
    def.fieldOfView = float(fov);
    camera.OptionalBool("smooth", def.smoothCamera);
    const ContentArray keys = camera.Array("keys");
    // The builder poses the camera from cameraKeys.front() without checking, so an empty list must
    // not get past here.
    if (keys.empty()) keys.Fail("expected at least one camera key");
    for (const ContentValue& k : keys) {
        const ContentObject key = k.Object();
        CutsceneCameraKey ck;
        ck.time = readMoment(key, "time", def.duration);
        // Times must rise strictly: keys at 0, 4 and 4 fail on the third. The first key is exempt
        // and may lie later than 0.
        if (!def.cameraKeys.empty() && ck.time <= def.cameraKeys.back().time)
            key.Field("time").Fail("expected a time after the key before it");
        ck.position = readPoint(key.Field("position"));
        ck.lookAt = readPoint(key.Field("lookAt"));
        // The builder turns the difference of the two points into a rotation, and points closer
        // than 1 cm give no usable direction.
        if ((ck.lookAt - ck.position).magnitude() < 0.01f) key.Field("lookAt").Fail("expected a point away from the camera");
        def.cameraKeys.push_back(ck);
    }

    if (auto props = o.OptionalArray("props"))
        for (const ContentValue& p : *props) {
            const ContentObject prop = p.Object();
            CutscenePropDef pd;
            pd.kind = prop.Choice("kind", kPropKinds);
            pd.position = readPoint(prop.Field("position"));
            pd.facing = readFacing(prop);
            // Without a size the definition's own default goes on to the prop's maker.
            if (auto size = prop.OptionalField("size")) {
                const ContentArray s = size->Array();
                if (s.size() != 2) size->Fail("expected 2 numbers [across, deep] in metres");
                pd.size = {float(s[0].Number({0.5, 50})), float(s[1].Number({0.5, 50}))};
            }
            def.props.push_back(pd);
        }

    if (auto figures = o.OptionalArray("figures"))
        for (const ContentValue& f : *figures) {
            const ContentObject figure = f.Object();
            CutsceneFigureDef fd;
            fd.kind = figure.Choice("kind", kFigureKinds);
            // An empty name is refused in the file because an empty fd.name means "not given": the
            // builder then names the object after its kind.
            figure.OptionalString("name", fd.name, {.allowEmpty = false});
            fd.position = readPoint(figure.Field("position"));
            fd.facing = readFacing(figure);
            if (auto walk = figure.OptionalObject("walk")) fd.walk = readWalk(*walk, def.duration);
            def.figures.push_back(std::move(fd));
        }

    if (withLoading) {
        const ContentObject l = o.Object("loading");
        CutsceneLoadingDef ld;
        const ContentArray animals = l.Array("animals");
        if (animals.empty() || animals.size() > size_t(kMostLoaded))
            animals.Fail("expected 1 to " + std::to_string(kMostLoaded) + " animals, got " + std::to_string(animals.size()));
        for (const ContentValue& a : animals) ld.animals.push_back(a.Choice(kAnimalKinds));
        ld.pen = readPoint(l.Field("pen"));
        ld.gate = readPoint(l.Field("gate"));
        ld.start = readMoment(l, "start", def.duration);
        // Seconds between one animal setting off and the next. The builder cues animal i at start
        // + stagger * i, so a start of 2 and a stagger of 0.5 send three animals off at 2, 2.5 and
        // 3.
        l.OptionalSeconds("stagger", ld.stagger, {0, 10});
        ld.speed = float(l.Number("speed", {0.1, 10}));
        def.loading = ld;
    } else if (o.Has("loading")) {
        // Refused rather than ignored, so a misplaced block is reported to whoever wrote it.
        o.Field("loading").Fail("only a start cutscene loads animals");
    }

    if (auto subtitles = o.OptionalArray("subtitles"))
        for (const ContentValue& s : *subtitles) {
            const ContentObject line = s.Object();
            CutsceneSubtitleDef sd;
            sd.start = readMoment(line, "start", def.duration);
            // The range here is only a coarse limit; the sum below is what ties the line to this
            // cutscene. Its small tolerance absorbs rounding: 1.1 + 2.2 comes out just above 3.3
            // in doubles, yet such a line ends exactly with a 3.3 second cutscene.
            sd.duration = line.Seconds("duration", {0.1, kLongestCutscene});
            // A line still on screen when the cutscene is hidden would be cut off mid-sentence.
            if (sd.start + sd.duration > def.duration + 1e-9)
                line.Field("duration").Fail("the line would outlast the cutscene");
            sd.text = line.String("text", {.allowEmpty = false});
            if (auto color = line.OptionalField("color")) sd.color = readColor(*color);
            def.subtitles.push_back(std::move(sd));
        }
    return def;
}

// Entries are matched to levels by position, and the builder indexes this list by level, so the
// count must be exact.
void readStart(const ContentObject& root, int animalLevels, CutsceneBook& book) {
    const ContentArray levels = root.Array("levels");
    if (int(levels.size()) != animalLevels)
        levels.Fail("expected one cutscene per animal level (" + std::to_string(animalLevels) + "), got " +
                    std::to_string(levels.size()));
    book.start.clear();
    for (const ContentValue& level : levels) book.start.push_back(readCutscene(level.Object(), true));
}

// Every kind must be present, even one no level uses. The builder indexes book.mid by the
// MidCutscene value, so kMidCutsceneKeys must keep that enum's order.
void readMid(const ContentObject& root, CutsceneBook& book) {
    const ContentObject kinds = root.Object("kinds");
    for (size_t i = 0; i < kMidCutsceneKeys.size(); ++i) book.mid[i] = readCutscene(kinds.Object(kMidCutsceneKeys[i]), false);
}

// Unlike the start file, this one may skip levels, so each entry names its 0-based level. A repeat
// is refused because the builder keeps one end cutscene per level and a second would replace the
// first in its lists.
void readEnd(const ContentObject& root, int animalLevels, CutsceneBook& book) {
    book.end.clear();
    for (const ContentValue& entry : root.Array("levels")) {
        const ContentObject o = entry.Object();
        CutsceneEndDef def;
        def.level = o.Int("level", {0, animalLevels - 1});
        for (const CutsceneEndDef& earlier : book.end)
            if (earlier.level == def.level) o.Field("level").Fail("the level has an end cutscene already");
        def.cutscene = readCutscene(o.Object("cutscene"), false);
        book.end.push_back(std::move(def));
    }
}

}  // namespace

// Any `what` other than "start" or "mid" is read as the end file. The book is filled in place, so
// after a false return it may hold part of a file and should be dropped.
bool ReadCutsceneText(std::string_view text, const std::string& label, std::string_view what, int animalLevels,
                      CutsceneBook& book, std::string& error) {
    return engine::ReadContent(
        text, label,
        [&](const ContentObject& root) {
            if (what == "start") readStart(root, animalLevels, book);
            else if (what == "mid") readMid(root, book);
            else readEnd(root, animalLevels, book);
        },
        error);
}

// Stops at the first bad file. The book stays local until all three have been read, so a caller
// gets a complete one or nothing.
std::optional<CutsceneBook> LoadCutsceneBook(const std::filesystem::path& contentRoot, int animalLevels, std::string& error) {
    CutsceneBook book;
    for (const char* what : {"start", "mid", "end"}) {
        // Errors name the file as the repository does, wherever the game was installed.
        const std::string label = std::string("content/cutscenes/") + what + ".json";
        std::ifstream in(contentRoot / label, std::ios::binary);
        if (!in) {
            error = label + ": cannot be read";
            return std::nullopt;
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (!ReadCutsceneText(text.str(), label, what, animalLevels, book, error)) return std::nullopt;
    }
    return book;
}

}  // namespace scenes
