#pragma once

#include <cxxabi.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

// A component that is its type's one instance, made on first use when the scene has none. Once the
// instance has been destroyed (the app is quitting) it is never made again.
template <class T, bool kPersistent = false>
class LazySingletonBase : public engine::Component {
public:
    static inline bool singletonDestroyed = false;

    static T* Instance() {
        if (singletonDestroyed) {
            spdlog::warn("[Singleton] Singleton was already destroyed by quiting game. Returning null");
            return nullptr;
        }
        if (!instance_) {
            engine::GameObject& object = engine::GameObject::Create(TypeName());
            if constexpr (kPersistent) engine::DontDestroyOnLoad(object);
            object.AddComponent<T>();
        }
        return instance_.Get();
    }

    // A new run of the app (a test's fresh engine) starts without an instance.
    static void ResetForNewRun() {
        singletonDestroyed = false;
        instance_.Reset();
    }

    void Awake() override {
        T* self = static_cast<T*>(this);
        if (!instance_ && !singletonDestroyed) {
            instance_ = self;
        } else if (instance_.Get() != self) {
            engine::Destroy(*this);
        }
    }

    void OnDestroy() override {
        if (instance_.Get() == static_cast<T*>(this)) {
            singletonDestroyed = true;
            instance_.Reset();
        }
    }

private:
    static std::string TypeName() {
        int status = 0;
        char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
        std::string name = status == 0 && demangled != nullptr ? demangled : typeid(T).name();
        std::free(demangled);
        const size_t scope = name.rfind("::");
        return scope == std::string::npos ? name : name.substr(scope + 2);
    }

    static inline engine::Ref<T> instance_;
};

template <class T>
using LazySingleton = LazySingletonBase<T, false>;

// The same, for an instance that must outlive scene loads when the accessor makes it.
template <class T>
using PersistentLazySingleton = LazySingletonBase<T, true>;

}  // namespace game
