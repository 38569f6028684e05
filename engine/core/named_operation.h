#pragma once

#include <string_view>

namespace engine {

class Component;

// An operation of a component that delayed calls and animation events reach by name. Tables of these
// are per type and static, so copies of components never carry callables bound to the original.
struct NamedOperation {
    std::string_view name;
    void (*call)(Component&);
};

namespace detail {
template <class T>
struct MemberOf;
template <class T>
struct MemberOf<void (T::*)()> {
    using Type = T;
};
}  // namespace detail

// Named<&FighterController::AttackByTime>("AttackByTime")
template <auto Method>
constexpr NamedOperation Named(std::string_view name) {
    using Owner = typename detail::MemberOf<decltype(Method)>::Type;
    return {name, [](Component& component) { (static_cast<Owner&>(component).*Method)(); }};
}

}  // namespace engine
