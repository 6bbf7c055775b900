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
// script classes and of singletons) into LuaNativeFunctions. Everything that depends on the types is settled
// when a binding is compiled; a call does the fixed steps of its instance and nothing else.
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

// Forces the stack to N values: surplus arguments go from the end, missing ones read as nil.
template <int N> void force_arguments(LuaInterface* lua)
{
    const int top = lua->getTop();
    if (top > N)
        lua->pop(top - N);
    else
        for (int i = top; i < N; ++i)
            lua->pushNil();
}

// Reads the Lua arguments from stack index First on into the elements, the last one first, so that when several
// are wrong the error names the last. The values stay on the stack until the bound function returns: a text view
// points into them.
template <int N, typename Tuple, int First = 1> void pop_arguments(Tuple& args, LuaInterface* lua)
{
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        ((std::get<N - 1 - I>(args) =
              lua->checkedCast<std::tuple_element_t<N - 1 - I, Tuple>>(First + N - 1 - static_cast<int>(I))),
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

// The LuaNativeFunction that owns a copy of the callable.
template <typename Ret, typename F, typename Tuple> LuaNativeFunction bind_fun_specializer(const F& function)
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
LuaNativeFunction bind_fun(const MemberFunction<Ret, C, M, Args...>& function)
{
    return [function](LuaInterface* lua) -> int {
        constexpr int N = static_cast<int>(sizeof...(Args));
        force_arguments<N + 1>(lua);
        std::tuple<Args...> args;
        pop_arguments<N, std::tuple<Args...>, 2>(args, lua);
        LuaObjectPtr* block = nullptr;
        if (!lua->toObjectArgument(1, block))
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

template <typename Ret, typename... Args> LuaNativeFunction bind_fun(const std::function<Ret(Args...)>& function)
{
    return bind_fun_specializer<value_type<Ret>, std::function<Ret(Args...)>, std::tuple<value_type<Args>...>>(
        function);
}

template <typename Ret, typename... Args> LuaNativeFunction bind_fun(Ret (*function)(Args...))
{
    return bind_fun(std::function<Ret(Args...)>(function));
}

template <typename Ret, class C, typename... Args> LuaNativeFunction bind_fun(Ret (C::*member)(Args...))
{
    return bind_fun(make_mem_func(member));
}
template <typename Ret, class C, typename... Args> LuaNativeFunction bind_fun(Ret (C::*member)(Args...) const)
{
    return bind_fun(make_mem_func(member));
}

// Closures and the member wrappers above: called directly, without a type-erased wrapper in between.
template <typename F>
requires requires
{
    &F::operator();
}
LuaNativeFunction bind_fun(const F& function)
{
    using traits = closure_traits<F>;
    return bind_fun_specializer<typename traits::result, F, typename traits::arguments>(function);
}

// A member that works on the stack itself: the object is argument 1 and is removed before the call; the
// other arguments stay as the script passed them.
template <class C> LuaNativeFunction bind_mem_fun(int (C::*member)(LuaInterface*))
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

template <class C>
void LuaInterface::registerMemberFunction(std::string_view functionName, const LuaNativeFunction& function)
{
    registerMemberFunction(stdext::undecorated_class_name<C>(), functionName, function);
}

template <typename F> void LuaInterface::bindGlobal(std::string_view functionName, const F& function)
{
    registerGlobal(functionName, luabinder::bind_fun(function));
}

template <class C, typename F> void LuaInterface::bindStaticFunction(std::string_view functionName, const F& function)
{
    registerStaticFunction(stdext::undecorated_class_name<C>(), functionName, luabinder::bind_fun(function));
}

template <class C, typename F> void LuaInterface::bindMemberFunction(std::string_view functionName, F function)
{
    registerMemberFunction<C>(functionName, luabinder::bind_fun(function));
}

template <typename F, class C>
void LuaInterface::bindSingletonMember(std::string_view global, std::string_view functionName, F function, C* instance)
{
    registerStaticFunction(global, functionName,
                           luabinder::bind_fun(luabinder::make_mem_func_singleton(function, instance)));
}

template <typename F>
void LuaInterface::bindSingletonMember(std::string_view global, std::string_view functionName, const F& function)
{
    registerStaticFunction(global, functionName, luabinder::bind_fun(function));
}
