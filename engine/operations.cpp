// The operation registry for play scripts.
#include "engine/operations.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/process_state.h"

namespace engine {
namespace {

// `ownerless` marks entries that never had an owner; without it their empty `owner` would read in
// Call and Names as an object that is gone.
struct Entry {
    Ref<Object> owner;
    bool ownerless = false;
    size_t arity;
    Operation operation;
};

// Built on first use, so code that runs during static initialisation can reach it in whatever
// order source files initialise. The map's key order is what makes Names() sorted.
std::map<std::string, Entry>& registry() {
    static std::map<std::string, Entry> entries;
    return entries;
}

// Operations belong to the objects of one run; a new engine starts with none.
[[maybe_unused]] const bool kOperationsReset = RegisterProcessReset("engine.operations", [] { Operations::Clear(); });

}  // namespace

void Operations::Register(const std::string& name, Ref<Object> owner, size_t arity, Operation operation) {
    // Assigning a whole Entry replaces owner, arity and callable together, so a re-registered name
    // keeps nothing of its former entry.
    registry()[name] = Entry{owner, false, arity, std::move(operation)};
}

void Operations::RegisterStatic(const std::string& name, size_t arity, Operation operation) {
    registry()[name] = Entry{{}, true, arity, std::move(operation)};
}

std::string Operations::Call(const std::string& name, const OperationArgs& args) {
    auto it = registry().find(name);
    if (it == registry().end()) return "unknown operation \"" + name + "\"";
    Entry& entry = it->second;
    // An entry whose owner is gone stays in the map until it is replaced or cleared, so each call
    // has to test for it.
    if (!entry.ownerless && !entry.owner) return "the object that offers \"" + name + "\" is gone";
    if (args.size() != entry.arity)
        return "\"" + name + "\" expects " + std::to_string(entry.arity) + " argument" + (entry.arity == 1 ? "" : "s") +
               ", got " + std::to_string(args.size());
    // Errors thrown by the argument readers become the returned text; something thrown that is not
    // a std::exception passes on to the caller.
    try {
        Operation op = entry.operation;  // the call may re-register this very name
        op(args);
    } catch (const std::exception& e) {
        return "\"" + name + "\" failed: " + e.what();
    }
    return "";
}

std::vector<std::string> Operations::Names() {
    std::vector<std::string> names;
    for (auto& [name, entry] : registry())
        if (entry.ownerless || entry.owner) names.push_back(name);
    return names;
}

void Operations::Clear() { registry().clear(); }

int Operations::Int(const OperationArgs& args, size_t index) {
    const std::string& text = args.at(index);
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stoi stops at the first character it cannot use: "12abc" leaves `used` at 2 of 4 and is
    // refused. An overflowing value arrives here with `used` 0. Empty text needs its own test, as
    // 0 would equal its size.
    if (used != text.size() || text.empty())
        throw std::invalid_argument("argument " + std::to_string(index + 1) + " must be an integer, not \"" + text + "\"");
    return value;
}

bool Operations::Bool(const OperationArgs& args, size_t index) {
    const std::string& text = args.at(index);
    // The match is exact, so "True" or "yes" throws.
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    throw std::invalid_argument("argument " + std::to_string(index + 1) + " must be true or false, not \"" + text + "\"");
}

float Operations::Float(const OperationArgs& args, size_t index) {
    const std::string& text = args.at(index);
    size_t used = 0;
    float value = 0;
    try {
        value = std::stof(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // Same whole-text rule as Int: "1.5" and "1e3" pass, "1.5m" does not.
    if (used != text.size() || text.empty())
        throw std::invalid_argument("argument " + std::to_string(index + 1) + " must be a number, not \"" + text + "\"");
    return value;
}

}  // namespace engine
