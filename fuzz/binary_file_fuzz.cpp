// Fuzzes the binary file reader: any file contents, read as several saved types.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/util/file_persistence.h"

using namespace Tolvek::Extensions;

namespace {

struct Truck {
    std::string name;
    int32_t price = 0;
    std::vector<float> gears;
    std::optional<engine::Vector3> parkedAt;
    bool owned = false;
    static auto Fields(auto& self) { return std::tie(self.name, self.price, self.gears, self.parkedAt, self.owned); }
    bool operator==(const Truck&) const = default;
};

// Decodes as T; a success must re-encode to the very same bytes (the format is canonical for
// types without maps), a failure must be a BinaryFormatError.
template <class T>
void DecodeCanonical(std::span<const uint8_t> bytes) {
    try {
        const T value = DecodeBinary<T>(bytes);
        const auto again = EncodeBinary(value);
        fuzz::Require(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()));
    } catch (const BinaryFormatError&) {
    }
}

// Maps drop repeated keys, so only the re-encoded form is stable; bytes are compared rather than
// values, since a stored NaN never equals itself.
template <class T>
void Decode(std::span<const uint8_t> bytes) {
    try {
        const auto encoded = EncodeBinary(DecodeBinary<T>(bytes));
        fuzz::Require(EncodeBinary(DecodeBinary<T>(encoded)) == encoded);
    } catch (const BinaryFormatError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FreshStore();
    const std::span<const uint8_t> bytes(data, size);
    DecodeCanonical<Truck>(bytes);
    DecodeCanonical<std::vector<std::string>>(bytes);
    DecodeCanonical<std::vector<std::vector<int64_t>>>(bytes);
    DecodeCanonical<int32_t>(bytes);
    Decode<std::map<std::string, std::vector<Truck>>>(bytes);

    // The file path: whatever the file holds, one error line or a value, never a throw.
    static const std::string path = "/tmp/mudroad-fuzz-binary-" + std::to_string(getpid()) + ".bin";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    engine::LogCapture log;
    FilePersistence::LoadFromBinary<Truck>(path);
    fuzz::Require(log.lines().size() <= 1);
    return 0;
}
