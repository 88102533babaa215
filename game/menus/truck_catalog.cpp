// Reads the garage's trucks and camera viewpoints through the content reader.
#include "game/menus/truck_catalog.h"

#include "engine/content/content_reader.h"

namespace {

// Builds the truck catalog from JSON, checking each value as it is read. Both public loaders hand
// the same Read function to the content reader; it walks the trucks, then the camera loop, and
// keeps file order in both lists. Viewpoints from either place pass through ReadView and this
// function, which wants exactly three numbers, each within a million of zero.
engine::Vector3 ReadVector(const engine::ContentValue& value) {
    const engine::ContentArray array = value.Array();
    if (array.size() != 3) value.Fail("expected three numbers [x, y, z]");
    constexpr engine::NumberRange kRange{-1e6, 1e6};
    return {float(array[0].Number(kRange)), float(array[1].Number(kRange)), float(array[2].Number(kRange))};
}

CameraViewDef ReadView(const engine::ContentObject& view) {
    return {ReadVector(view.Field("position")), ReadVector(view.Field("euler"))};
}

TruckCatalogDef Read(const engine::ContentObject& root) {
    TruckCatalogDef def;
    const engine::ContentArray trucks = root.Array("trucks");
    // An empty list is refused, so users of a loaded catalog can rely on truck 0 existing.
    if (trucks.empty()) trucks.Fail("expected at least one truck");
    // Bar fills are fractions: 0.4 is accepted, 40 is out of range.
    constexpr engine::NumberRange kFill{0, 1};
    for (const engine::ContentValue& entry : trucks) {
        const engine::ContentObject truck = entry.Object();
        TruckDef t;
        t.name = truck.String("name", {.allowEmpty = false});
        // The upper limit of 1,000,000,000 still fits a 32-bit int.
        t.price = truck.Int("price", {.min = 0, .max = kMaxTruckPrice});
        const engine::ContentObject spec = truck.Object("specification");
        t.specification.speed = float(spec.Number("speed", kFill));
        t.specification.brake = float(spec.Number("brake", kFill));
        t.specification.power = float(spec.Number("power", kFill));
        t.specification.engine = float(spec.Number("engine", kFill));
        t.garageView = ReadView(truck.Object("garageView"));
        def.trucks.push_back(std::move(t));
    }
    const engine::ContentArray loop = root.Array("menuCameraLoop");
    if (loop.empty()) loop.Fail("expected at least one viewpoint");
    for (const engine::ContentValue& view : loop) def.menuCameraLoop.push_back(ReadView(view.Object()));
    return def;
}

}  // namespace

std::optional<TruckCatalogDef> LoadTruckCatalog(const std::filesystem::path& file, std::string& error) {
    return engine::ReadContentFile<TruckCatalogDef>(file, error, Read);
}

// Runs the same checks on text already in memory, with `label` identifying the source in place of
// a path.
std::optional<TruckCatalogDef> ReadTruckCatalog(const std::string& text, const std::string& label, std::string& error) {
    return engine::ReadContentText<TruckCatalogDef>(text, label, error, Read);
}
