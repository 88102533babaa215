// Scenes: registered by name and build index, each made by its builder when loaded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_settings.h"

namespace engine {

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex, int handle, bool persistentSet = false)
        : name_(std::move(name)), buildIndex_(buildIndex), handle_(handle), persistentSet_(persistentSet) {}
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    int handle() const { return handle_; }
    bool isPersistentSet() const { return persistentSet_; }
    const std::vector<GameObject*>& roots() const { return roots_; }

    // This scene's sky, ambient light and fog; a renderer reads the active scene's.
    RenderSettings renderSettings;

private:
    friend class World;
    friend class Transform;
    std::string name_;
    int buildIndex_;
    int handle_;
    bool persistentSet_;
    std::vector<GameObject*> roots_;
};

// A background scene load. While allowSceneActivation is false the loaded scene waits; once it is
// true the scene replaces the current one at the end of the frame in which loading has finished.
struct AsyncOperation {
    bool allowSceneActivation = true;
    float progress = 0.0f;  // 0..0.9 while loading, 0.9 while waiting, 1 when done
    bool isDone = false;
    std::string sceneName;
    double readyAtRealtime = 0.0;  // when the simulated load finishes
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    // Adds a scene to the build list. A negative index registers a developer scene: loaded by
    // name, not counted in the build list.
    static void Register(const std::string& name, int buildIndex, SceneBuilder builder);
    static void ClearRegistry();
    static int sceneCountInBuildSettings();
    // Replaces the current scene at the end of this frame. An unknown scene logs an error and
    // changes nothing. Returns false then.
    static bool LoadScene(const std::string& name);
    static bool LoadScene(int buildIndex);
    // Starts a background load; null (with an error line) for an unknown scene.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static const Scene& GetActiveScene();
    // Real seconds a background load takes before it may activate.
    static inline double backgroundLoadSeconds = 0.5;
};

}  // namespace engine

namespace engine::detail {
struct SceneInfo {
    std::string name;
    int buildIndex;
    SceneBuilder builder;
};
const SceneInfo* FindScene(const std::string& name);
const SceneInfo* FindScene(int buildIndex);
// Moves background loads on; one whose load finished and may activate asks for the switch.
void UpdateBackgroundLoads(double realNow);
void FinishBackgroundLoads(const std::string& activatedScene);
void ClearBackgroundLoads();
}  // namespace engine::detail
