// The trucks of the garage from content/trucks.json: names, prices, specifications and camera viewpoints.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

// content/trucks.json:
//     {
//       "trucks": [                                   // garage order; truck 0 is always owned
//         { "name": "Farm Pickup",
//           "price": 0,                               // coins, 0 .. 1000000000
//           "specification": { "speed": 0.4, "brake": 0.5, "power": 0.3, "engine": 0.35 },  // 0..1 each
//           "garageView": { "position": [x, y, z], "euler": [x, y, z] } }   // metres, degrees
//       ],
//       "menuCameraLoop": [ { "position": [...], "euler": [...] } ]   // the tour behind the main menu, in order
//     }
// The gameplay side adds its own fields to each truck; fields this reader does not know are left alone.

// A camera viewpoint: where the menu camera stands and where it looks.
struct CameraViewDef {
    engine::Vector3 position;
    engine::Vector3 euler;  // degrees, Quaternion::Euler order
    engine::Quaternion rotation() const { return engine::Quaternion::Euler(euler); }
};

// The target fill (0..1) of each specification bar.
struct SpecificationDef {
    float speed = 0, brake = 0, power = 0, engine = 0;
};

struct TruckDef {
    std::string name;
    int price = 0;  // coins
    SpecificationDef specification;
    CameraViewDef garageView;
};

struct TruckCatalogDef {
    std::vector<TruckDef> trucks;  // at least one
    std::vector<CameraViewDef> menuCameraLoop;  // at least one
};

inline constexpr int kMaxTruckPrice = 1'000'000'000;

// Nothing, with `error` naming the file and the field path, when the file or a field is bad.
std::optional<TruckCatalogDef> LoadTruckCatalog(const std::filesystem::path& file, std::string& error);
std::optional<TruckCatalogDef> ReadTruckCatalog(const std::string& text, const std::string& label, std::string& error);
