#pragma once

#include "dlms/codec/cgxdatetime.h"

#include <cstddef>
#include <ctime>
#include <string>
#include <type_traits>
#include <utility>

// One part of a CGXDLMSVariant that most values never use (the bytes, the text, the date-time, the
// elements), kept on the heap only once something is put into it. A profile of ten thousand rows
// holds a hundred thousand values; inline parts would make each of them several times larger.
//
// It reads like the T it holds: the members callers use are forwarded, and it converts to T& and
// const T&. Reading an empty container part gives an empty T without allocating. A date-time part
// is made on first access, with the current local time, so a value that is no date-time still
// answers a date-time read with the time of that first read (a const read makes it too, so a value
// shared between threads must have been read once before it is shared).
template <class T>
class VariantPart {
public:
    VariantPart() = default;
    VariantPart(const VariantPart& other) : part(other.part != nullptr ? new T(*other.part) : nullptr) {}
    VariantPart(VariantPart&& other) noexcept : part(other.part) { other.part = nullptr; }
    template <class U, class = std::enable_if_t<!std::is_same_v<std::decay_t<U>, VariantPart>>>
    explicit VariantPart(U&& value) : part(new T(std::forward<U>(value)))
    {
    }
    ~VariantPart() { delete part; }

    VariantPart& operator=(const VariantPart& other)
    {
        if (this != &other) {
            if (other.part == nullptr)
                reset();
            else
                get() = *other.part;
        }
        return *this;
    }
    VariantPart& operator=(VariantPart&& other) noexcept
    {
        if (this != &other) {
            delete part;
            part = other.part;
            other.part = nullptr;
        }
        return *this;
    }
    template <class U, class = std::enable_if_t<!std::is_same_v<std::decay_t<U>, VariantPart>>>
    VariantPart& operator=(U&& value)
    {
        if (part == nullptr)
            part = new T(std::forward<U>(value));
        else
            *part = std::forward<U>(value);
        return *this;
    }

    T& get()
    {
        if (part == nullptr)
            part = new T();
        return *part;
    }
    const T& get() const
    {
        if constexpr (std::is_same_v<T, CGXDateTime>) {
            if (part == nullptr)
                part = new T();
            return *part;
        } else {
            return part != nullptr ? *part : Empty();
        }
    }
    operator T&() & { return get(); }
    operator const T&() const& { return get(); }
    operator T&&() && { return std::move(get()); }
    // Whether anything was ever put into the part (or read from a date-time part).
    bool used() const { return part != nullptr; }
    void reset()
    {
        delete part;
        part = nullptr;
    }

    // Containers (std::vector, std::string).
    std::size_t size() const { return part != nullptr ? part->size() : 0; }
    bool empty() const { return part == nullptr || part->empty(); }
    void clear()
    {
        if (part != nullptr)
            part->clear();
    }
    auto data() { return part != nullptr ? part->data() : Empty().data(); }
    auto data() const { return get().data(); }
    auto begin() { return part != nullptr ? part->begin() : Empty().begin(); }
    auto end() { return part != nullptr ? part->end() : Empty().end(); }
    auto begin() const { return get().begin(); }
    auto end() const { return get().end(); }
    decltype(auto) operator[](std::size_t index) { return (*part)[index]; }
    decltype(auto) operator[](std::size_t index) const { return (*part)[index]; }
    decltype(auto) at(std::size_t index) { return get().at(index); }
    decltype(auto) at(std::size_t index) const { return get().at(index); }
    decltype(auto) front() { return get().front(); }
    decltype(auto) front() const { return get().front(); }
    decltype(auto) back() { return get().back(); }
    decltype(auto) back() const { return get().back(); }
    decltype(auto) c_str() const { return get().c_str(); }
    std::size_t capacity() const { return part != nullptr ? part->capacity() : 0; }
    template <class... A>
    decltype(auto) push_back(A&&... args) { return get().push_back(std::forward<A>(args)...); }
    template <class... A>
    decltype(auto) emplace_back(A&&... args) { return get().emplace_back(std::forward<A>(args)...); }
    template <class... A>
    decltype(auto) resize(A&&... args) { return get().resize(std::forward<A>(args)...); }
    template <class... A>
    decltype(auto) reserve(A&&... args) { return get().reserve(std::forward<A>(args)...); }
    template <class... A>
    decltype(auto) assign(A&&... args) { return get().assign(std::forward<A>(args)...); }
    template <class... A>
    decltype(auto) append(A&&... args) { return get().append(std::forward<A>(args)...); }
    template <class... A>
    decltype(auto) insert(A&&... args) { return get().insert(std::forward<A>(args)...); }
    template <class... A>
    decltype(auto) erase(A&&... args) { return get().erase(std::forward<A>(args)...); }
    template <class... A>
    decltype(auto) substr(A&&... args) const { return get().substr(std::forward<A>(args)...); }
    template <class... A>
    decltype(auto) find(A&&... args) const { return get().find(std::forward<A>(args)...); }
    template <class U>
    VariantPart& operator+=(U&& value)
    {
        get() += std::forward<U>(value);
        return *this;
    }

    // The date-time.
    decltype(auto) GetValue() { return get().GetValue(); }
    decltype(auto) GetValue() const { return get().GetValue(); }
    template <class U>
    void SetValue(const U& value) { get().SetValue(value); }
    int GetMillisecond() const { return get().GetMillisecond(); }
    void SetMillisecond(int value) { get().SetMillisecond(value); }
    decltype(auto) GetSkip() const { return get().GetSkip(); }
    template <class U>
    void SetSkip(U value) { get().SetSkip(value); }
    short GetDeviation() const { return get().GetDeviation(); }
    void SetDeviation(short value) { get().SetDeviation(value); }
    unsigned char GetStatus() const { return get().GetStatus(); }
    void SetStatus(unsigned char value) { get().SetStatus(value); }
    int GetDayOfWeek() const { return get().GetDayOfWeek(); }
    void AddSeconds(long long seconds) { get().AddSeconds(seconds); }
    time_t ToEpochTime() const { return get().ToEpochTime(); }
    std::string ToString() const { return get().ToString(); }
    std::string ToDateString() const { return get().ToDateString(); }
    std::string ToTimeString() const { return get().ToTimeString(); }

    friend bool operator==(const VariantPart& a, const VariantPart& b) { return a.get() == b.get(); }
    friend bool operator!=(const VariantPart& a, const VariantPart& b) { return !(a == b); }
    friend bool operator==(const VariantPart& a, const T& b) { return a.get() == b; }
    friend bool operator!=(const VariantPart& a, const T& b) { return !(a.get() == b); }
    friend bool operator==(const T& a, const VariantPart& b) { return a == b.get(); }
    friend bool operator!=(const T& a, const VariantPart& b) { return !(a == b.get()); }

private:
    static T& Empty()
    {
        // Only ever read: the iterators and data of an empty container.
        static T empty;
        return empty;
    }

    mutable T* part = nullptr;
};
