// The operation registry: controllers publish their bindable operations by name for play scripts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ref.h"

namespace engine {

using OperationArgs = std::vector<std::string>;
using Operation = std::function<void(const OperationArgs&)>;

class Operations {
public:
    // Publishes `name` ("GameManager.CompleteLevel"). The entry lives as long as `owner`; a later
    // registration of the same name by another live owner replaces it (the newer scene's
    // controller wins). `arity` is the number of arguments the operation takes.
    static void Register(const std::string& name, Ref<Object> owner, size_t arity, Operation operation);
    // An operation that belongs to no object (the engine's own, such as loading a scene).
    static void RegisterStatic(const std::string& name, size_t arity, Operation operation);
    // Runs an operation. Returns an empty string on success, else the reason ("unknown operation",
    // "expects 1 argument", "its owner is gone", the argument error).
    static std::string Call(const std::string& name, const OperationArgs& args);
    static std::vector<std::string> Names();  // live ones, sorted
    static void Clear();

    // Argument readers for operations; they throw std::invalid_argument naming the argument.
    static int Int(const OperationArgs& args, size_t index);
    static bool Bool(const OperationArgs& args, size_t index);
    static float Float(const OperationArgs& args, size_t index);
};

}  // namespace engine
