// The build list of scenes and scene loading, immediate or in the background.
#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/process_state.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/world.h"

namespace engine {
namespace {

// Keeps two process-wide lists, the registered scenes and the pending background loads, and turns
// load requests into Engine::RequestSceneSwitch calls; no builder runs here. A background load is
// only a deadline: LoadSceneAsync sets it, UpdateBackgroundLoads checks it against the clock and
// asks for the switch, and FinishBackgroundLoads completes the matching operation and empties the
// list. Both lists are function-local statics, so they are ready on first use, even during static
// initialisation.
std::vector<detail::SceneInfo>& registry() {
    static std::vector<detail::SceneInfo> scenes;
    return scenes;
}

std::vector<std::shared_ptr<AsyncOperation>>& backgroundLoads() {
    static std::vector<std::shared_ptr<AsyncOperation>> loads;
    return loads;
}

// A new engine starts with an empty build list (the app or the test registers its scenes after
// creating the engine), no background load and the default load time.
[[maybe_unused]] const bool kScenesReset = RegisterProcessReset("engine.scenes", [] {
    registry().clear();
    backgroundLoads().clear();
    SceneManager::backgroundLoadSeconds = 0.5;
});

}  // namespace

// The pointer goes into the registry's vector, so a later Register or ClearRegistry can leave it
// dangling; use it at once and keep the name instead.
const detail::SceneInfo* detail::FindScene(const std::string& name) {
    for (auto& s : registry())
        if (s.name == name) return &s;
    return nullptr;
}

const detail::SceneInfo* detail::FindScene(int buildIndex) {
    for (auto& s : registry())
        if (s.buildIndex == buildIndex) return &s;
    return nullptr;
}

void SceneManager::Register(const std::string& name, int buildIndex, SceneBuilder builder) {
    auto& scenes = registry();
    // A match on either key is displaced, so one call can remove two entries: with A at 0 and B at
    // 1, registering A at 1 drops both.
    std::erase_if(scenes, [&](const detail::SceneInfo& s) { return s.name == name || s.buildIndex == buildIndex; });
    scenes.push_back({name, buildIndex, std::move(builder)});
    std::sort(scenes.begin(), scenes.end(), [](auto& a, auto& b) { return a.buildIndex < b.buildIndex; });
}

void SceneManager::ClearRegistry() { registry().clear(); }

int SceneManager::sceneCountInBuildSettings() {
    return int(std::count_if(registry().begin(), registry().end(), [](const detail::SceneInfo& s) { return s.buildIndex >= 0; }));
}

bool SceneManager::LoadScene(const std::string& name) {
    const detail::SceneInfo* info = detail::FindScene(name);
    if (!info) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build list");
        return false;
    }
    Engine::Current().RequestSceneSwitch(info->name);
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    const detail::SceneInfo* info = detail::FindScene(buildIndex);
    if (!info) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded because it is not in the build list");
        return false;
    }
    Engine::Current().RequestSceneSwitch(info->name);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!detail::FindScene(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build list");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    op->readyAtRealtime = Time::realtimeSinceStartup + backgroundLoadSeconds;
    backgroundLoads().push_back(op);
    return op;
}

const Scene& SceneManager::GetActiveScene() { return World::Get().activeScene(); }

void detail::UpdateBackgroundLoads(double realNow) {
    for (auto& op : backgroundLoads()) {
        if (op->isDone) continue;
        if (realNow >= op->readyAtRealtime) {
            op->progress = 0.9f;
            if (op->allowSceneActivation) {
                // Looked up again because the registry may have changed since the load began. The
                // request repeats on each update until the operation leaves the list.
                const SceneInfo* info = FindScene(op->sceneName);
                if (info) Engine::Current().RequestSceneSwitch(info->name);
            }
        } else {
            // The floor keeps the division below finite when the load time is zero.
            double total = std::max(1e-6, SceneManager::backgroundLoadSeconds);
            // With 0.5 s in total and 0.2 s left this gives 0.9 * (1 - 0.4) = 0.54. The clamp
            // matters when the load time is shortened midway: the time left can then exceed the
            // total.
            op->progress = float(std::clamp(0.9 * (1.0 - (op->readyAtRealtime - realNow) / total), 0.0, 0.9));
        }
    }
}

// Completes only operations that UpdateBackgroundLoads has already brought to 0.9; the others
// leave the list with isDone still false.
void detail::FinishBackgroundLoads(const std::string& activatedScene) {
    auto& loads = backgroundLoads();
    for (auto& op : loads)
        if (op->sceneName == activatedScene && op->progress >= 0.9f && op->allowSceneActivation) {
            op->progress = 1.0f;
            op->isDone = true;
        }
    // Loads the switch made obsolete belonged to the scene that is gone.
    loads.clear();
}

void detail::ClearBackgroundLoads() { backgroundLoads().clear(); }

}  // namespace engine
