// Singleton bases of the maker's library: one instance per T, looked up, created, or kept across scenes.
#pragma once

#include <string>
#include <type_traits>

#include "engine/game_object.h"
#include "engine/process_state.h"
#include "engine/ref.h"

namespace Tolvek::Singleton {

// The name given to an object that GetInstance creates for T. Reads T::TypeName
// (`static constexpr const char* TypeName = "AdsWrapper";`); specialise it for a T that cannot carry one.
template <class T>
struct SingletonTypeName {
    static constexpr const char* value = T::TypeName;
};

namespace detail {

// The lookup shared by both bases: nothing during shutdown, else the remembered instance, else the
// first live T of the loaded scenes, else a new object named after T (its Awake runs inside AddComponent).
template <class T>
engine::Ref<T> LookUpOrCreate(engine::Ref<T>& instance, bool applicationIsQuitting) {
    if (applicationIsQuitting) return {};
    if (!instance) instance = engine::Ref<T>(engine::FindObjectOfType<T>());
    if (!instance) {
        engine::GameObject& object = engine::GameObject::Create(SingletonTypeName<T>::value);
        instance = engine::Ref<T>(&object.template AddComponent<T>());
    }
    return instance;
}

// Registers the reset of one T's two statics: a new engine forgets the instance and the quitting
// flag, which stay as they are across the scene changes of a run.
template <class T>
bool RegisterReset(engine::Ref<T>& instance, bool& applicationIsQuitting) {
    // Appended rather than concatenated: GCC 12 mistakes the inlined operator+ for an out-of-bounds copy.
    std::string key = "singleton.";
    key.append(SingletonTypeName<T>::value);
    return engine::RegisterProcessReset(key, [&instance, &applicationIsQuitting] {
        instance = {};
        applicationIsQuitting = false;
    });
}

}  // namespace detail

// One instance per T, looked up on demand; duplicates are neither removed nor made persistent.
// T derives from Singleton<T>.
template <class T>
class Singleton : public engine::Component {
public:
    // The instance, or absent after the quit notification. A destroyed instance counts as absent,
    // so the next call looks it up (or creates it) anew.
    static engine::Ref<T> GetInstance() {
        (void)processReset_;
        return detail::LookUpOrCreate<T>(instance, m_applicationIsQuitting);
    }

    // Final so that no subclass can lose the quit rule; subclasses use OnSingletonApplicationQuit.
    void OnApplicationQuit() final {
        m_applicationIsQuitting = true;
        OnSingletonApplicationQuit();
    }

protected:
    virtual void OnSingletonApplicationQuit() {}

    static inline engine::Ref<T> instance;
    // Set when the application begins to quit and never reset within a run, so no caller reaches a
    // service that is being torn down; a new engine (a new run) starts it false again.
    static inline bool m_applicationIsQuitting = false;

private:
    // Registered the first time a T is looked up; named after T's type.
    static inline const bool processReset_ = detail::RegisterReset<T>(instance, m_applicationIsQuitting);
};

// One instance per T that survives every scene change: the first T created (or found by
// GetInstance) is kept and marked persistent; every later T destroys its whole object on creation.
// T derives from SingletonPresistent<T> and puts its own set-up in OnSingletonAwake, which runs only
// on the kept object.
template <class T>
class SingletonPresistent : public engine::Component {
public:
    static engine::Ref<T> GetInstance() {
        (void)processReset_;
        return detail::LookUpOrCreate<T>(instance, m_applicationIsQuitting);
    }

    // The creation step. Final, so that a subclass cannot skip the instance rule by forgetting to
    // call the base; a duplicate never reaches OnSingletonAwake.
    void Awake() final {
        static_assert(std::is_base_of_v<SingletonPresistent<T>, T>, "T must derive from SingletonPresistent<T>");
        (void)processReset_;
        T* self = static_cast<T*>(this);
        if (!instance) {
            instance = engine::Ref<T>(self);
        } else if (instance.get() != self) {
            engine::Destroy(gameObject());
            return;
        }
        // Either the first T, or the one GetInstance found or created before its own creation step.
        engine::DontDestroyOnLoad(gameObject());
        OnSingletonAwake();
    }

    void OnApplicationQuit() final {
        m_applicationIsQuitting = true;
        OnSingletonApplicationQuit();
    }

protected:
    // The subclass's creation step; runs only on the object that is kept.
    virtual void OnSingletonAwake() {}
    // False on a duplicate whose object is being destroyed: its OnEnable/OnDisable may still run
    // before the end of the frame, and must not register anything.
    bool IsKeptInstance() const { return instance.get() == static_cast<const T*>(this); }
    virtual void OnSingletonApplicationQuit() {}

    static inline engine::Ref<T> instance;
    // As in Singleton<T>: set at quit, never reset within a run, false again for a new engine.
    static inline bool m_applicationIsQuitting = false;

private:
    static inline const bool processReset_ = detail::RegisterReset<T>(instance, m_applicationIsQuitting);
};

}  // namespace Tolvek::Singleton
