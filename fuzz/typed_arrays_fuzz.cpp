// Fuzzes the readers of stored number and bool arrays with any stored text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/util/pref_arrays.h"

using Tolvek::Extensions::PrefArrays;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::PrefStore& store = fuzz::FreshStore();
    const std::string text(reinterpret_cast<const char*>(data), size);
    store.writeString("k", text);

    engine::LogCapture log;
    // Each reader either decodes or logs exactly one error line and gives nothing.
    auto check = [&](size_t count) {
        const int errors = log.countLevel(engine::LogLevel::Error);
        fuzz::Require(errors == 0 || (errors == 1 && count == 0));
        log.clear();
    };
    check(PrefArrays::GetIntArray("k").size());
    check(PrefArrays::GetFloatArray("k").size());
    check(PrefArrays::GetBoolArray("k").size());
    check(PrefArrays::GetVector2Array("k").size());
    check(PrefArrays::GetVector3Array("k").size());
    check(PrefArrays::GetQuaternionArray("k").size());
    check(PrefArrays::GetColorArray("k").size());
    check(PrefArrays::GetIntArray("k", 1, 3).size());
    PrefArrays::GetVector3("k");
    PrefArrays::GetColor("k", engine::Color{});
    PrefArrays::ShowArrayType("k");

    // What decodes re-encodes to a value that decodes the same.
    const auto ints = PrefArrays::GetIntArray("k");
    if (!ints.empty()) {
        PrefArrays::SetIntArray("again", ints);
        fuzz::Require(PrefArrays::GetIntArray("again") == ints);
    }
    const auto bools = PrefArrays::GetBoolArray("k");
    if (!bools.empty()) {
        PrefArrays::SetBoolArray("again", bools);
        fuzz::Require(PrefArrays::GetBoolArray("again") == bools);
    }
    return 0;
}
