#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace qor::records
{
/** A stored value of parameter P: a float in the record's bytes, tagged with the parameter it
    belongs to, so that a field list and the parameter rows can check at compile time that they
    name the field of the right parameter. Reads and writes as a float. */
template <int P>
struct Value
{
    static constexpr int parameter = P;

    float value;

    Value() noexcept = default;
    constexpr Value (float v) noexcept : value (v) {}
    constexpr operator float() const noexcept { return value; }
};

/** Stored values of the parameters P..., one float each in their order: an array field whose
    elements belong to different parameters. Indexes and iterates as a float array. */
template <int... P>
struct Values
{
    static constexpr size_t size = sizeof...(P);

    float values[size];

    // Indexed as a float array is, by any integer.
    template <typename Index>
    float& operator[] (Index i) noexcept
    {
        return values[i];
    }
    template <typename Index>
    const float& operator[] (Index i) const noexcept
    {
        return values[i];
    }
    float* begin() noexcept { return values; }
    float* end() noexcept { return values + size; }
    const float* begin() const noexcept { return values; }
    const float* end() const noexcept { return values + size; }

    /** Whether parameter Q has an element here. */
    static constexpr bool holds (int q) noexcept { return ((P == q) || ...); }

    /** The element of parameter Q. */
    template <int Q>
    float& of() noexcept
    {
        static_assert (holds (Q), "a parameter of the array");
        return values[indexOf (Q)];
    }
    template <int Q>
    const float& of() const noexcept
    {
        static_assert (holds (Q), "a parameter of the array");
        return values[indexOf (Q)];
    }

private:
    static constexpr size_t indexOf (int q) noexcept
    {
        constexpr int all[] = { P... };
        size_t i = 0;
        while (all[i] != q)
            ++i;
        return i;
    }
};

template <int first, typename Sequence>
struct ValueRangeOf;
template <int first, int... i>
struct ValueRangeOf<first, std::integer_sequence<int, i...>>
{
    using Type = Values<(first + i)...>;
};

/** The stored values of count parameters in a row from first. */
template <int first, int count>
using ValueRange = typename ValueRangeOf<first, std::make_integer_sequence<int, count>>::Type;

template <typename T>
constexpr bool isValues = false;
template <int... P>
constexpr bool isValues<Values<P...>> = true;

template <typename T>
constexpr bool isValue = false;
template <int P>
constexpr bool isValue<Value<P>> = true;
template <int P>
constexpr bool isValue<const Value<P>> = true;

static_assert (sizeof (Value<0>) == sizeof (float) && alignof (Value<0>) == alignof (float) && std::is_standard_layout_v<Value<0>> && std::is_trivially_copyable_v<Value<0>> && std::is_trivially_default_constructible_v<Value<0>>,
               "a stored float");
} // namespace qor::records
