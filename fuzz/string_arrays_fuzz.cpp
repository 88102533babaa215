// Fuzzes the reader of stored string arrays with any stored text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/util/pref_array_codec.h"
#include "game/util/pref_arrays.h"

using namespace Tolvek::Extensions;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::PrefStore& store = fuzz::FreshStore();
    const std::string text(reinterpret_cast<const char*>(data), size);
    store.writeString("k", text);

    engine::LogCapture log;
    const auto strings = PrefArrays::GetStringArray("k");
    const int errors = log.countLevel(engine::LogLevel::Error);
    fuzz::Require(errors == 0 || (errors == 1 && strings.empty()));
    PrefArrays::ShowArrayType("k");

    // Every piece lies inside the text and fits a length byte; the pieces round-trip.
    const auto decoded = DecodeStringArray(text);
    size_t bytes = 0;
    for (const auto& s : decoded.values) {
        bytes += s.size();
        fuzz::Require(s.size() <= 4 * kMaxStoredStringUnits);
    }
    fuzz::Require(bytes <= text.size());
    if (decoded.error == ArrayDecodeError::None) {
        fuzz::Require(PrefArrays::SetStringArray("again", decoded.values));
        fuzz::Require(PrefArrays::GetStringArray("again") == decoded.values);
    }
    return 0;
}
