/*
 * Wraps libuuid calls that read and write the 16 raw bytes directly; a failed parse becomes an
 * empty optional.
 */
#include "framework/net/uuid.h"

#include <uuid/uuid.h>

Uuid Uuid::random()
{
    Uuid uuid;
    uuid_generate_random(uuid.bytes.data());
    return uuid;
}

Uuid Uuid::nameBased(const Uuid& ns, std::string_view name)
{
    Uuid uuid;
    uuid_generate_sha1(uuid.bytes.data(), ns.bytes.data(), name.data(), name.size());
    return uuid;
}

std::optional<Uuid> Uuid::parse(std::string_view text)
{
    Uuid uuid;
    // The size is checked first, so braces, surrounding spaces or missing hyphens are refused.
    if (text.size() != 36 || uuid_parse_range(text.data(), text.data() + text.size(), uuid.bytes.data()) != 0)
        return std::nullopt;
    return uuid;
}

std::string Uuid::toString() const
{
    // 36 characters and the terminating zero that libuuid writes.
    char text[37];
    uuid_unparse_lower(bytes.data(), text);
    return text;
}

bool Uuid::isNil() const
{
    return uuid_is_null(bytes.data()) != 0;
}
