#pragma once

#include "core/MorphMix.h"
#include "core/ProgramRecords.h"
#include "core/RecordValue.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <tuple>
#include <type_traits>

/*  An effect's list of the record fields its parameters own: one entry a field, naming the
    field in the program and the preset record (and in those of the previous format when it
    holds it) and saying whether a restore compares it, how a glide mixes it and what a factory
    record holds in it. Byte order, limits, the previous format's reading, the restore's
    comparison, the factory values and the morph order are derived from the list; the parameter
    rows bind the same fields (core/EffectRows.h). Fields are records::Value<P>, so every entry and
    every row is checked against the parameter P it belongs to.
*/
namespace qor::records
{
/** The factory slot of a new program (a factory preset's slot is its index 0..15). */
constexpr int newProgram = -1;

template <typename Member>
struct MemberOf;

template <typename Record, typename T>
struct MemberOf<T Record::*>
{
    using Owner = Record;
    using Type = T;
};

template <auto member>
using OwnerOf = typename MemberOf<decltype (member)>::Owner;
template <auto member>
using TypeOf = typename MemberOf<decltype (member)>::Type;

/** No element: the member is a records::Value. */
constexpr int wholeField = -1;

/** The parameter a record member (or its element, of a records::Values) belongs to. */
template <auto member, int element>
constexpr int parameterOf() noexcept
{
    if constexpr (element == wholeField)
    {
        static_assert (isValue<TypeOf<member>>, "a listed field is a records::Value");
        return TypeOf<member>::parameter;
    }
    else
    {
        static_assert (isValues<TypeOf<member>> && TypeOf<member>::holds (element), "an element of a records::Values");
        return element;
    }
}

/** Where the previous format holds the field (heldAs<&OldProgram::x, &OldPreset::x>), or notHeld. */
template <auto oldProgram, auto oldPreset>
struct Held
{
};
template <auto oldProgram, auto oldPreset>
inline constexpr Held<oldProgram, oldPreset> heldAs {};
inline constexpr Held<nullptr, nullptr> notHeld {};

/** Whether a restored state that differs in this field counts as another sound. */
enum class Restore
{
    compared,
    notCompared
};
inline constexpr Restore compared = Restore::compared;
inline constexpr Restore notCompared = Restore::notCompared;

/** Whether a glide and the super slider move the field, and how (noMorph: they leave it). */
struct Morph
{
    bool morphs;
    MorphMix mix;
};
constexpr Morph morphs (MorphMix mix) noexcept { return { true, mix }; }
inline constexpr Morph noMorph { false, MorphMix::inFloat };

/** The field's value in a factory record: a constant, or a function of the slot (newProgram or
    a preset's index), or of an array field's element (0 .. its size) and the slot. */
struct Factory
{
    float constant;
    float (*ofSlot) (int slot);
    float (*ofElementAndSlot) (int element, int slot) = nullptr;
    int element = 0;

    float at (int slot) const
    {
        if (ofElementAndSlot != nullptr)
            return ofElementAndSlot (element, slot);
        return ofSlot != nullptr ? ofSlot (slot) : constant;
    }

    constexpr Factory ofElement (int e) const noexcept
    {
        auto f = *this;
        f.element = e;
        return f;
    }
};
constexpr Factory factory (float value) noexcept { return { value, nullptr }; }
constexpr Factory factory (float (*ofSlot) (int)) noexcept { return { 0.0f, ofSlot }; }
constexpr Factory factory (float (*ofElementAndSlot) (int, int)) noexcept { return { 0.0f, nullptr, ofElementAndSlot }; }

template <auto member, typename T>
constexpr bool memberIsA() noexcept
{
    if constexpr (std::is_null_pointer_v<decltype (member)>)
        return true;
    else
        return std::is_same_v<TypeOf<member>, T>;
}

/** One entry of a field list (made by records::field or records::fieldAt). */
template <auto program, auto preset, auto oldProgram, auto oldPreset, int element = wholeField>
struct Field
{
    using Tagged = TypeOf<program>;
    static constexpr int parameter = parameterOf<program, element>();
    static constexpr bool held = ! std::is_null_pointer_v<decltype (oldProgram)>;
    static_assert (memberIsA<preset, Tagged>() && ! std::is_null_pointer_v<decltype (preset)>,
                   "the preset's field belongs to the program field's parameter");
    static_assert (std::is_null_pointer_v<decltype (oldProgram)> == std::is_null_pointer_v<decltype (oldPreset)> && memberIsA<oldProgram, Tagged>() && memberIsA<oldPreset, Tagged>(),
                   "the previous format's fields belong to the program field's parameter");

    Restore restore;
    Morph morph;
    Factory factory;

    /** Whether a record of this type (either format) holds the field. */
    template <typename Record>
    static constexpr bool in() noexcept
    {
        using R = std::remove_const_t<Record>;
        if constexpr (std::is_same_v<R, OwnerOf<program>> || std::is_same_v<R, OwnerOf<preset>>)
            return true;
        else if constexpr (held)
            return std::is_same_v<R, OwnerOf<oldProgram>> || std::is_same_v<R, OwnerOf<oldPreset>>;
        else
            return false;
    }

    /** The field in record r. */
    template <typename Record>
    static auto& of (Record& r) noexcept
    {
        using R = std::remove_const_t<Record>;
        static_assert (in<R>(), "a record that holds the field");
        if constexpr (std::is_same_v<R, OwnerOf<program>>)
            return elementOf (r.*program);
        else if constexpr (std::is_same_v<R, OwnerOf<preset>>)
            return elementOf (r.*preset);
        else if constexpr (std::is_same_v<R, OwnerOf<oldProgram>>)
            return elementOf (r.*oldProgram);
        else
            return elementOf (r.*oldPreset);
    }

    /** Whether member (its element at) is this entry's field in the program record. */
    template <auto member, int at>
    static constexpr bool isProgramField() noexcept
    {
        if constexpr (std::is_same_v<decltype (member), decltype (program)>)
            return member == program && at == element;
        else
            return false;
    }

    /** The field's float, as the parameter rows read and write it. */
    static float& programValue (OwnerOf<program>& r) noexcept { return unwrapped (of (r)); }
    static float& presetValue (OwnerOf<preset>& r) noexcept { return unwrapped (of (r)); }
    static const float& programReading (const OwnerOf<program>& r) noexcept { return unwrapped (of (r)); }
    static const float& presetReading (const OwnerOf<preset>& r) noexcept { return unwrapped (of (r)); }

private:
    template <typename T>
    static auto& elementOf (T& whole) noexcept
    {
        if constexpr (element == wholeField)
            return whole;
        else
            return whole.template of<element>();
    }
};

/** An entry of a field list: the field in the program and the preset record, where the previous
    format holds it, whether a restore compares it, how it morphs and its factory value; every
    one of them stated. */
template <auto program, auto preset, auto oldProgram, auto oldPreset>
constexpr Field<program, preset, oldProgram, oldPreset> field (Held<oldProgram, oldPreset>, Restore restore, Morph morph, Factory factory) noexcept
{
    return { restore, morph, factory };
}

/** The same for the element of parameter P of an array field (a records::Values). */
template <int P, auto program, auto preset, auto oldProgram, auto oldPreset>
constexpr Field<program, preset, oldProgram, oldPreset, P> fieldAt (Held<oldProgram, oldPreset>, Restore restore, Morph morph, Factory factory) noexcept
{
    return { restore, morph, factory };
}

template <int first, auto program, auto preset, auto oldProgram, auto oldPreset, int... i>
constexpr auto fieldsOfElements (Restore restore, Morph morph, Factory factory, std::integer_sequence<int, i...>) noexcept
{
    return std::tuple<Field<program, preset, oldProgram, oldPreset, first + i>...> { { restore, morph, factory.ofElement (i) }... };
}

/** The entries of the count elements of an array field (a records::Values) from parameter
    first, alike but for the factory value, which is a function of the element where it is not
    constant. */
template <int first, int count, auto program, auto preset, auto oldProgram, auto oldPreset>
constexpr auto fieldsAt (Held<oldProgram, oldPreset>, Restore restore, Morph morph, Factory factory) noexcept
{
    return fieldsOfElements<first, program, preset, oldProgram, oldPreset> (restore, morph, factory, std::make_integer_sequence<int, count> {});
}

constexpr bool distinctParameters (std::initializer_list<int> parameters) noexcept
{
    for (auto a = parameters.begin(); a != parameters.end(); ++a)
        for (auto b = a + 1; b != parameters.end(); ++b)
            if (*a == *b)
                return false;
    return true;
}

template <typename... Fields>
constexpr bool distinctFields (const std::tuple<Fields...>*) noexcept
{
    return distinctParameters ({ Fields::parameter... });
}

template <typename Entry>
constexpr auto asEntries (const Entry& entry) noexcept
{
    return std::make_tuple (entry);
}

template <typename... Entries>
constexpr auto asEntries (const std::tuple<Entries...>& entries) noexcept
{
    return entries;
}

/** An effect's field list: one entry a field (field, fieldAt, or the entries of fieldsAt), at
    most one a parameter. */
template <typename... Fields>
constexpr auto fieldList (Fields... fields) noexcept
{
    using List = decltype (std::tuple_cat (asEntries (fields)...));
    static_assert (distinctFields (static_cast<const List*> (nullptr)), "one field a parameter");
    return std::tuple_cat (asEntries (fields)...);
}

/** Whether the list (a std::tuple of entries) has an entry for parameter. */
template <typename List, size_t i = 0>
constexpr bool listsParameter (int parameter) noexcept
{
    if constexpr (i == std::tuple_size_v<List>)
        return false;
    else
        return std::tuple_element_t<i, List>::parameter == parameter || listsParameter<List, i + 1> (parameter);
}

/** Whether every entry of the list is for a parameter of [begin, end) or of [begin2, end2). */
template <typename List, size_t i = 0>
constexpr bool listsWithin (int begin, int end, int begin2, int end2) noexcept
{
    if constexpr (i == std::tuple_size_v<List>)
    {
        return true;
    }
    else
    {
        constexpr int p = std::tuple_element_t<i, List>::parameter;
        return ((p >= begin && p < end) || (p >= begin2 && p < end2)) && listsWithin<List, i + 1> (begin, end, begin2, end2);
    }
}

template <typename Array>
constexpr bool names (const Array& parameters, int p) noexcept
{
    for (int q : parameters)
        if (q == p)
            return true;
    return false;
}

/** Whether every entry of the list is for a parameter that one of the arrays names: what a
    program applies, so that none of its fields is left unset. */
template <typename List, size_t i = 0, typename... Arrays>
constexpr bool listedIn (const Arrays&... arrays) noexcept
{
    if constexpr (i == std::tuple_size_v<List>)
        return true;
    else
        return (names (arrays, std::tuple_element_t<i, List>::parameter) || ...) && listedIn<List, i + 1> (arrays...);
}

/** The entry of the list whose program field is member (its element at). */
template <typename List, auto member, int at, size_t i = 0>
constexpr size_t entryOf() noexcept
{
    static_assert (i < std::tuple_size_v<List>, "a row binds a field of the effect's field list");
    if constexpr (std::tuple_element_t<i, List>::template isProgramField<member, at>())
        return i;
    else
        return entryOf<List, member, at, i + 1>();
}

template <typename Entry, typename Record>
std::conditional_t<std::is_const_v<Record>, const float&, float&> listedValueIn (Record& r) noexcept
{
    return unwrapped (Entry::of (r));
}

template <typename Entry, typename Record, typename Access>
constexpr Access listedAccess() noexcept
{
    if constexpr (Entry::template in<Record>())
        return &listedValueIn<Entry, Record>;
    else
        return nullptr;
}

template <typename List, typename Record, size_t count, size_t... i>
constexpr auto listedValuesOf (std::index_sequence<i...>) noexcept
{
    using Access = std::conditional_t<std::is_const_v<Record>, const float&, float&> (*) (Record&);
    std::array<Access, count> table {};
    const auto put = [&table] (int parameter, Access access)
    {
        if (access != nullptr && parameter >= 0 && size_t (parameter) < count)
            table[size_t (parameter)] = access;
    };
    (put (std::tuple_element_t<i, List>::parameter, listedAccess<std::tuple_element_t<i, List>, Record, Access>()), ...);
    return table;
}

/** The listed field of parameter p in record r (either format), by a table built once: for an
    effect that reaches its fields by index. p must have an entry that r holds. */
template <const auto& list, int parameters, typename Record>
auto& listedValue (Record& r, int p) noexcept
{
    using List = std::decay_t<decltype (list)>;
    static constexpr auto table = listedValuesOf<List, Record, size_t (parameters)> (std::make_index_sequence<std::tuple_size_v<List>> {});
    return table[size_t (p)](r);
}

/** f (entry) for each entry of the list, in its order. */
template <typename List, typename F>
void forEachListed (const List& list, F&& f)
{
    std::apply ([&f] (const auto&... entry)
                { (f (entry), ...); },
                list);
}

template <typename Entry, typename Record>
auto tieIfIn (Record& r) noexcept
{
    if constexpr (Entry::template in<Record>())
        return std::tie (Entry::of (r));
    else
        return std::tuple<> {};
}

template <typename Entry, typename Record>
auto tieIfHeld (Record& r) noexcept
{
    if constexpr (Entry::held)
        return std::tie (Entry::of (r));
    else
        return std::tuple<> {};
}

/** The listed fields a record (either format) holds, in the list's order. */
template <typename... Entries, typename Record>
auto listedFields (const std::tuple<Entries...>&, Record& r) noexcept
{
    return std::tuple_cat (tieIfIn<Entries> (r)...);
}

/** The listed fields the previous format holds too, in the list's order, of a record of either
    format. */
template <typename... Entries, typename Record>
auto heldFields (const std::tuple<Entries...>&, Record& r) noexcept
{
    return std::tuple_cat (tieIfHeld<Entries> (r)...);
}

/** Whether two programs hold the same compared fields: a restored state's comparison. */
template <const auto& list, typename Program>
bool sameSound (const Program& a, const Program& b) noexcept
{
    bool same = true;
    forEachListed (list, [&] (const auto& entry)
                   {
                       using Entry = std::decay_t<decltype (entry)>;
                       if (entry.restore == Restore::compared)
                           same = same && float (Entry::of (a)) == float (Entry::of (b)); });
    return same;
}

/** Every listed field of record at its factory value for slot (newProgram or a preset's index). */
template <typename List, typename Record>
void setFactoryValues (const List& list, Record& r, int slot)
{
    forEachListed (list, [&] (const auto& entry)
                   { std::decay_t<decltype (entry)>::of (r) = entry.factory.at (slot); });
}

/** A program read from the previous format: the listed fields it did not hold at their factory
    values, in the program and in each preset. */
template <typename List, typename Program>
void unheldFromFactory (const List& list, Program& program)
{
    forEachListed (list, [&] (const auto& entry)
                   {
                       using Entry = std::decay_t<decltype (entry)>;
                       if constexpr (! Entry::held)
                       {
                           Entry::of (program) = entry.factory.at (newProgram);
                           for (int k = 0; k < int (std::extent_v<decltype (program.presets)>); ++k)
                               Entry::of (program.presets[k]) = entry.factory.at (k);
                       } });
}

template <typename List, size_t i = 0>
constexpr Morph morphOf (const List& list, int parameter)
{
    if constexpr (i == std::tuple_size_v<List>)
        return noMorph;
    else
        return std::tuple_element_t<i, List>::parameter == parameter ? std::get<i> (list).morph : morphOf<List, i + 1> (list, parameter);
}

template <typename List, size_t i = 0>
constexpr size_t numberMorphingBelow (const List& list, int end)
{
    if constexpr (i == std::tuple_size_v<List>)
        return 0;
    else
        return (std::tuple_element_t<i, List>::parameter < end && std::get<i> (list).morph.morphs ? 1 : 0)
               + numberMorphingBelow<List, i + 1> (list, end);
}

/** Whether a restore compares every own field (parameters below ownEnd) and no selector: an own
    value that differs is another sound, an agitation choice is not. */
template <typename List, size_t i = 0>
constexpr bool comparesOwnFieldsOnly (const List& list, int ownEnd)
{
    if constexpr (i == std::tuple_size_v<List>)
        return true;
    else
        return ((std::tuple_element_t<i, List>::parameter < ownEnd) == (std::get<i> (list).restore == Restore::compared))
               && comparesOwnFieldsOnly<List, i + 1> (list, ownEnd);
}

/** Stops the compilation of a morph order that disagrees with the field list. */
inline void morphOrderDisagrees (const char*) {}

/** An effect's morph values (Indices, a qor::EffectParameters): its own values in the order
    given (the order a set applies them), then the agitation groups' amplitudes and speeds and the
    agitation switch, mixed alike, then the selectors in their order. Each own value and selector
    travels as its entry of list says; the order must name every own field the list says morphs,
    and only those, and every selector must morph. The list must also compare every own field on
    a restore and no selector. */
template <typename Indices, const auto& list, size_t ownCount>
constexpr auto morphOrder (const int (&own)[ownCount], MorphMix agitation)
{
    constexpr int groups[] = { Indices::pAgitation1Ampl, Indices::pAgitation2Ampl, Indices::pAgitation3Ampl,
                               Indices::pAgitation4Ampl, Indices::pAgitation1Speed, Indices::pAgitation2Speed,
                               Indices::pAgitation3Speed, Indices::pAgitation4Speed, Indices::pAgitation };
    constexpr size_t selectorCount = size_t (Indices::pAgitation2Ampl - Indices::firstSelector);
    MorphOrder<ownCount + std::size (groups) + selectorCount> order {};
    size_t next = 0;
    const auto add = [&order, &next] (int parameter, MorphMix mix)
    {
        order.parameters[next] = parameter;
        order.mixes[next] = mix;
        ++next;
    };

    if (! comparesOwnFieldsOnly (list, Indices::pAgitation1Ampl))
        morphOrderDisagrees ("a restore compares every own field and no selector");
    if (numberMorphingBelow (list, Indices::pAgitation1Ampl) != ownCount)
        morphOrderDisagrees ("the order names every own field that morphs, once");
    for (size_t i = 0; i < ownCount; ++i)
        for (size_t j = i + 1; j < ownCount; ++j)
            if (own[i] == own[j])
                morphOrderDisagrees ("each own field once");
    for (int parameter : own)
    {
        const auto morph = morphOf (list, parameter);
        if (! morph.morphs || parameter < Indices::firstOwn || parameter >= Indices::pAgitation1Ampl)
            morphOrderDisagrees ("an own field the list says morphs");
        add (parameter, morph.mix);
    }
    for (int parameter : groups)
        add (parameter, agitation);
    for (int parameter = Indices::firstSelector; parameter < Indices::pAgitation2Ampl; ++parameter)
    {
        const auto morph = morphOf (list, parameter);
        if (! morph.morphs)
            morphOrderDisagrees ("every selector morphs");
        add (parameter, morph.mix);
    }
    return order;
}
} // namespace qor::records
