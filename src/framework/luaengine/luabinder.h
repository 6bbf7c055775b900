#pragma once

#include "framework/core/logger.h"
#include "framework/luaengine/luaobjectloan.h"
#include "framework/luaengine/luavaluecasts.h"
#include "framework/stdext/demangle.h"

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

// Templates that turn native callables (free functions, function objects, closures, member functions of
// script classes and of singletons) into native functions for Lua. Everything that depends on the types is
// settled when a binding is compiled; a call does the fixed steps of its instance and nothing else. Each binding
// is a closure of its own type that pushNativeFunction keeps by value, so a call goes through no type-erased
// wrapper (a LuaNativeFunction is made of one only where a caller asks for that type).
namespace luabinder {

template <typename T> using value_type = std::remove_cvref_t<T>;

template <typename T> struct is_tuple : std::false_type
{
};
template <typename... T> struct is_tuple<std::tuple<T...>> : std::true_type
{
};
template <typename A, typename B> struct is_tuple<std::pair<A, B>> : std::true_type
{
};

// Forces the stack to `count` values: surplus arguments go from the end, missing ones read as nil.
[[gnu::cold, gnu::noinline]] inline void resize_arguments(LuaInterface* lua, int count)
{
    const int top = lua->getTop();
    if (top > count)
        lua->pop(top - count);
    else
        for (int i = top; i < count; ++i)
            lua->pushNil();
}

// A call with exactly the bound function's arguments, the common case, only counts them.
template <int N> void force_arguments(LuaInterface* lua)
{
    if (lua->getTop() != N) [[unlikely]]
        resize_arguments(lua, N);
}

// One argument as LuaInterface::checkedCast reads it. Numbers, the commonest arguments, are read in the binding's
// own body: a call out to the cast would cost more than the cast.
template <typename T> [[gnu::always_inline]] inline T read_argument(LuaInterface* lua, int index)
{
    if constexpr (std::is_arithmetic_v<T>) {
        T value = T();
        if (!luavalue_cast(index, value)) [[unlikely]]
            luavalue_cast_failed<T>(*lua, index);
        return value;
    } else {
        return lua->checkedCast<T>(index);
    }
}

// Reads the Lua arguments from stack index First on into the elements, the last one first, so that when several
// are wrong the error names the last. The values stay on the stack until the bound function returns: a text view
// points into them.
template <int N, typename Tuple, int First = 1> void pop_arguments(Tuple& args, LuaInterface* lua)
{
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        ((std::get<N - 1 - I>(args) =
              read_argument<std::tuple_element_t<N - 1 - I, Tuple>>(lua, First + N - 1 - static_cast<int>(I))),
         ...);
    }
    (std::make_index_sequence<N>{});
}

// Pushes a result: a tuple or pair as one value per element, anything else with its own conversion.
template <typename Ret> int push_result(const Ret& result)
{
    if constexpr (is_tuple<Ret>::value)
        return std::apply([](const auto&... elements) { return luavalue_push_all(elements...); }, result);
    else
        return luavalue_push(result);
}

template <typename Ret, typename F, typename Tuple> int invoke_and_push(const F& function, LuaInterface*, Tuple& args)
{
    if constexpr (std::is_void_v<Ret>) {
        std::apply(function, args);
        return 0;
    } else {
        const Ret result = std::apply(function, args);
        return push_result(result);
    }
}

// The native function that owns a copy of the callable.
template <typename Ret, typename F, typename Tuple> auto bind_fun_specializer(const F& function)
{
    return [function](LuaInterface* lua) -> int {
        constexpr int N = static_cast<int>(std::tuple_size_v<Tuple>);
        force_arguments<N>(lua);
        Tuple args;
        pop_arguments<N>(args, lua);
        return invoke_and_push<Ret>(function, lua, args);
    };
}

// The signature of a closure's call operator.
template <typename F> struct closure_traits : closure_traits<decltype(&F::operator())>
{
};
template <typename C, typename Ret, typename... Args> struct closure_traits<Ret (C::*)(Args...) const>
{
    using result = value_type<Ret>;
    using arguments = std::tuple<value_type<Args>...>;
};
template <typename C, typename Ret, typename... Args> struct closure_traits<Ret (C::*)(Args...)>
{
    using result = value_type<Ret>;
    using arguments = std::tuple<value_type<Args>...>;
};

// A member of a script class as a callable of (object, arguments): a nil object, or one of another class,
// skips the call with a warning and gives the result type's default.
template <typename Ret, class C, typename M, typename... Args> class MemberFunction
{
public:
    explicit MemberFunction(M member) : m_member(member) {}

    Ret operator()(const std::shared_ptr<C>& object, const Args&... args) const { return call(object.get(), args...); }

    // The same on a plain pointer, for callers that keep the object alive themselves.
    Ret call(C* object, const Args&... args) const
    {
        if (!object) {
            g_logger.warning("Lua warning: member function call skipped because the passed object is nil");
            if constexpr (std::is_reference_v<Ret>) {
                static const value_type<Ret> empty{};
                return empty;
            } else {
                return Ret();
            }
        }
        return (object->*m_member)(args...);
    }

private:
    M m_member;
};

// An object as a pointer to class C, null when it is none or of another class. The exact class, the common case
// of a method called on its own class, needs no dynamic cast; comparing the type records by address spares
// reading their names, and a class whose record is not unique still takes the dynamic cast.
template <class C> C* object_cast(LuaObject* object)
{
    if constexpr (std::is_same_v<C, LuaObject>)
        return object;
    else if (object && &typeid(*object) == &typeid(C))
        return static_cast<C*>(object);
    else
        return dynamic_cast<C*>(object);
}

// A member bound with its object: argument 1 is read as the typed object cast reads it, after the other arguments,
// but lent from its userdata (LuaObjectLoan) instead of copied into a shared pointer, so a call takes no reference.
template <typename Ret, class C, typename M, typename... Args>
auto bind_fun(const MemberFunction<Ret, C, M, Args...>& function)
{
    return [function](LuaInterface* lua) -> int {
        constexpr int N = static_cast<int>(sizeof...(Args));
        force_arguments<N + 1>(lua);
        std::tuple<Args...> args;
        pop_arguments<N, std::tuple<Args...>, 2>(args, lua);
        LuaObjectPtr* block = nullptr;
        if (!lua->toObjectArgument(1, block)) [[unlikely]]
            throw LuaBadValueCastException(lua->typeName(1), stdext::undecorated_type_name<std::shared_ptr<C>>());
        const LuaObjectLoan object(*lua, block);
        C* const self = object_cast<C>(object.get());
        return invoke_and_push<value_type<Ret>>(
            [&](const Args&... values) -> Ret { return function.call(self, values...); }, lua, args);
    };
}

template <typename Ret, class C, typename... Args> auto make_mem_func(Ret (C::*member)(Args...))
{
    return MemberFunction<Ret, C, Ret (C::*)(Args...), value_type<Args>...>(member);
}
template <typename Ret, class C, typename... Args> auto make_mem_func(Ret (C::*member)(Args...) const)
{
    return MemberFunction<Ret, C, Ret (C::*)(Args...) const, value_type<Args>...>(member);
}

// A member of a singleton with its instance, a callable of the arguments.
template <typename Ret, class C, typename M, typename... Args> class SingletonMemberFunction
{
public:
    SingletonMemberFunction(M member, C* instance) : m_member(member), m_instance(instance) {}

    Ret operator()(const Args&... args) const { return (m_instance->*m_member)(args...); }

private:
    M m_member;
    C* m_instance;
};

template <typename Ret, class C, typename... Args> auto make_mem_func_singleton(Ret (C::*member)(Args...), C* instance)
{
    return SingletonMemberFunction<Ret, C, Ret (C::*)(Args...), value_type<Args>...>(member, instance);
}
template <typename Ret, class C, typename... Args>
auto make_mem_func_singleton(Ret (C::*member)(Args...) const, C* instance)
{
    return SingletonMemberFunction<Ret, C, Ret (C::*)(Args...) const, value_type<Args>...>(member, instance);
}

template <typename Ret, typename... Args> auto bind_fun(const std::function<Ret(Args...)>& function)
{
    return bind_fun_specializer<value_type<Ret>, std::function<Ret(Args...)>, std::tuple<value_type<Args>...>>(
        function);
}

// A function pointer is called as it is: wrapping it into a function object would only add a call through it.
template <typename Ret, typename... Args> auto bind_fun(Ret (*function)(Args...))
{
    return bind_fun_specializer<value_type<Ret>, Ret (*)(Args...), std::tuple<value_type<Args>...>>(function);
}

template <typename Ret, class C, typename... Args> auto bind_fun(Ret (C::*member)(Args...))
{
    return bind_fun(make_mem_func(member));
}
template <typename Ret, class C, typename... Args> auto bind_fun(Ret (C::*member)(Args...) const)
{
    return bind_fun(make_mem_func(member));
}

// Closures and the member wrappers above: called directly, without a type-erased wrapper in between.
template <typename F>
requires requires
{
    &F::operator();
}
auto bind_fun(const F& function)
{
    using traits = closure_traits<F>;
    return bind_fun_specializer<typename traits::result, F, typename traits::arguments>(function);
}

// A member that works on the stack itself: the object is argument 1 and is removed before the call; the
// other arguments stay as the script passed them.
template <class C> auto bind_mem_fun(int (C::*member)(LuaInterface*))
{
    return [member](LuaInterface* lua) -> int {
        const std::shared_ptr<C> object = lua->checkedCast<std::shared_ptr<C>>(1);
        lua->remove(1);
        if (!object) {
            g_logger.warning("Lua warning: member function call skipped because the passed object is nil");
            return 0;
        }
        return ((*object).*member)(lua);
    };
}

} // namespace luabinder

template <class C, class B> void LuaInterface::registerClass()
{
    registerClass(stdext::undecorated_class_name<C>(), stdext::undecorated_class_name<B>());
}

template <class C, typename F> void LuaInterface::registerMemberFunction(std::string_view functionName, F function)
{
    pushNativeFunction(std::move(function));
    storeInGlobalTable(stdext::undecorated_class_name<C>(), functionName);
}

template <typename F> void LuaInterface::bindGlobal(std::string_view functionName, const F& function)
{
    pushNativeFunction(luabinder::bind_fun(function));
    setGlobal(std::string(functionName));
}

template <class C, typename F> void LuaInterface::bindStaticFunction(std::string_view functionName, const F& function)
{
    pushNativeFunction(luabinder::bind_fun(function));
    storeInGlobalTable(stdext::undecorated_class_name<C>(), functionName);
}

template <class C, typename F> void LuaInterface::bindMemberFunction(std::string_view functionName, F function)
{
    registerMemberFunction<C>(functionName, luabinder::bind_fun(function));
}

template <typename F, class C>
void LuaInterface::bindSingletonMember(std::string_view global, std::string_view functionName, F function, C* instance)
{
    pushNativeFunction(luabinder::bind_fun(luabinder::make_mem_func_singleton(function, instance)));
    storeInGlobalTable(global, functionName);
}

template <typename F>
void LuaInterface::bindSingletonMember(std::string_view global, std::string_view functionName, const F& function)
{
    pushNativeFunction(luabinder::bind_fun(function));
    storeInGlobalTable(global, functionName);
}
