// The registry of the game's own types, standing in for scanning the loaded code modules.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "game/core/event_bus.h"

namespace Tolvek::Events {

// A type of the game's code as the registry lists it: its name, what it implements, and for an
// event type how to make its bus.
struct Type {
    std::string name;
    std::type_index id;
    std::vector<std::type_index> interfaces;
    EventBusType (*makeBus)() = nullptr;  // set for event types only

    // C needs `static constexpr const char* TypeName`.
    template <class C>
    static Type Of() {
        constexpr bool isEvent = std::is_base_of_v<IEvent, C> && !std::is_same_v<IEvent, C>;
        Type type{C::TypeName, std::type_index(typeid(C)), {}, nullptr};
        if constexpr (isEvent) {
            type.interfaces.emplace_back(typeid(IEvent));
            type.makeBus = &EventBusType::For<C>;
        }
        return type;
    }

    // True when a value of `other` can be used as this type: the same type, or one implementing it.
    bool IsAssignableFrom(const Type& other) const {
        if (other.id == id) return true;
        for (const std::type_index& implemented : other.interfaces)
            if (implemented == id) return true;
        return false;
    }
    bool operator==(const Type& other) const { return id == other.id; }
};

// One code module as the build names it. `types` is empty (nullopt) when its list cannot be read.
struct CodeModule {
    std::string name;
    std::optional<std::vector<Type>> types;
};

class PredefinedAssemblyUtil {
public:
    PredefinedAssemblyUtil() = delete;

    enum class AssemblyType {
        GameModule = 0,                 // the game's main code module
        GameModuleEditor = 1,           // authoring tool module from the main module's tool code
        GameModuleEditorFirstPass = 2,  // authoring tool module from the plug-in tool code
        GameModuleFirstPass = 3,        // the game's plug-in module, built before the main module
    };

    // The build tool chain's fixed module names, in the order of AssemblyType.
    static constexpr const char* GameModuleName = "Assembly-CSharp";
    static constexpr const char* GameModuleEditorName = "Assembly-CSharp-Editor";
    static constexpr const char* GameModuleEditorFirstPassName = "Assembly-CSharp-Editor-firstpass";
    static constexpr const char* GameModuleFirstPassName = "Assembly-CSharp-firstpass";

    // Every type of the game's two scanned modules (main module first, then the plug-in module)
    // that implements `interfaceType`, never `interfaceType` itself.
    static std::vector<Type> GetTypes(const Type& interfaceType);
    // The same over a given module list (a host or test that scans another set).
    static std::vector<Type> GetTypes(const Type& interfaceType, const std::vector<CodeModule>& modules);

    // The game's modules with their types, as built. Each event type is listed once, in the order
    // the ad layer declares them.
    static const std::vector<CodeModule>& LoadedModules();

private:
    static std::optional<AssemblyType> GetAssemblyType(std::string_view assemblyName);
    static void AddTypesFromAssembly(const std::vector<Type>* assemblyTypes, const Type& interfaceType, std::vector<Type>& results);
};

}  // namespace Tolvek::Events
