// The registry of the game's own types, standing in for scanning the loaded code modules.
#include "game/core/predefined_assembly_util.h"

#include <map>

#include "game/core/ad_events.h"

namespace Tolvek::Events {

using Tolvek::Advertisement::OnEnterLeftSidedAd;
using Tolvek::Advertisement::OnExitLeftSidedAd;
using Tolvek::Advertisement::OnStartRuntimeCommercial;
using Tolvek::Advertisement::OnStopRuntimeCommercial;

const std::vector<CodeModule>& PredefinedAssemblyUtil::LoadedModules() {
    // A new event type joins the game by one line here. The plug-in module declares no events.
    static const std::vector<CodeModule> modules{
        {GameModuleName,
         std::vector<Type>{Type::Of<IEvent>(), Type::Of<OnEnterLeftSidedAd>(), Type::Of<OnExitLeftSidedAd>(),
                           Type::Of<OnStopRuntimeCommercial>(), Type::Of<OnStartRuntimeCommercial>()}},
        {GameModuleFirstPassName, std::vector<Type>{}},
    };
    return modules;
}

std::vector<Type> PredefinedAssemblyUtil::GetTypes(const Type& interfaceType) { return GetTypes(interfaceType, LoadedModules()); }

std::vector<Type> PredefinedAssemblyUtil::GetTypes(const Type& interfaceType, const std::vector<CodeModule>& modules) {
    // A later module of the same name replaces an earlier one; an unreadable list counts as missing.
    std::map<AssemblyType, const std::vector<Type>*> typesByModule;
    for (const CodeModule& module : modules) {
        const std::optional<AssemblyType> assemblyType = GetAssemblyType(module.name);
        if (!assemblyType) continue;
        typesByModule[*assemblyType] = module.types ? &*module.types : nullptr;
    }

    std::vector<Type> results;
    for (AssemblyType scanned : {AssemblyType::GameModule, AssemblyType::GameModuleFirstPass}) {
        const auto found = typesByModule.find(scanned);
        AddTypesFromAssembly(found == typesByModule.end() ? nullptr : found->second, interfaceType, results);
    }
    return results;
}

std::optional<PredefinedAssemblyUtil::AssemblyType> PredefinedAssemblyUtil::GetAssemblyType(std::string_view assemblyName) {
    if (assemblyName == GameModuleName) return AssemblyType::GameModule;
    if (assemblyName == GameModuleEditorName) return AssemblyType::GameModuleEditor;
    if (assemblyName == GameModuleEditorFirstPassName) return AssemblyType::GameModuleEditorFirstPass;
    if (assemblyName == GameModuleFirstPassName) return AssemblyType::GameModuleFirstPass;
    return std::nullopt;
}

void PredefinedAssemblyUtil::AddTypesFromAssembly(const std::vector<Type>* assemblyTypes, const Type& interfaceType,
                                                  std::vector<Type>& results) {
    if (!assemblyTypes) return;
    for (const Type& type : *assemblyTypes)
        if (type != interfaceType && interfaceType.IsAssignableFrom(type)) results.push_back(type);
}

}  // namespace Tolvek::Events
