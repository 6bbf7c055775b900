#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// A UUID of RFC 4122 over libuuid: random ones from the system's secure generator, name-based ones over SHA-1.
struct Uuid
{
    std::array<unsigned char, 16> bytes{};

    // Version 4.
    static Uuid random();
    // Version 5: the same namespace and name always give the same UUID.
    static Uuid nameBased(const Uuid& ns, std::string_view name);
    // The 36-character form with hyphens (8-4-4-4-12), hexadecimal digits in either case; nothing otherwise.
    static std::optional<Uuid> parse(std::string_view text);

    // The 36-character lower-case form.
    std::string toString() const;
    bool isNil() const;

    bool operator==(const Uuid&) const = default;
};
