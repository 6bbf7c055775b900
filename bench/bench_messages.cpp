// The message buffers against the least a careful reader and writer does, in the same run: parsing 1 MB of
// mixed fields (8-, 16-, 32- and 64-bit numbers and short strings) with InputMessage against a pointer reader
// with the same bounds checks, and the same appends to OutputMessage against memcpy into an array behind a
// bounds check. A message holds at most 64 KiB, so the megabyte is split into messages of about 60,000
// bytes; InputMessage's runs include copying each message into its array, as the protocol does. The
// "vs_pointer" and "vs_memcpy" counters are the buffer's time over its anchor's.
#include "framework/net/inputmessage.h"
#include "framework/net/outputmessage.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kTotalBytes = 1 << 20;
constexpr size_t kMessageBytes = 60'000;

enum class Kind : uint8_t
{
    U8,
    U16,
    U32,
    U64,
    String
};

struct Field
{
    Kind kind;
    uint64_t value;
    std::string text;
};

// Appends with a bounds check, the anchor of OutputMessage, under its names; it also writes the messages
// that the readers parse.
struct ArrayWriter
{
    std::array<uint8_t, kMessageBufferSize> bytes;
    size_t size = 0;

    void reset() { size = 0; }
    size_t getMessageSize() const { return size; }
    void addU8(uint8_t value) { put(&value, 1); }
    void addU16(uint16_t value) { put(&value, 2); }
    void addU32(uint32_t value) { put(&value, 4); }
    void addU64(uint64_t value) { put(&value, 8); }
    void addString(std::string_view text)
    {
        addU16(static_cast<uint16_t>(text.size()));
        put(text.data(), text.size());
    }

private:
    void put(const void* data, size_t count)
    {
        if (size + count > bytes.size()) throw std::length_error("array full");
        std::memcpy(bytes.data() + size, data, count);
        size += count;
    }
};

template <typename Writer> void writeField(Writer& writer, const Field& field)
{
    switch (field.kind) {
    case Kind::U8:
        writer.addU8(static_cast<uint8_t>(field.value));
        break;
    case Kind::U16:
        writer.addU16(static_cast<uint16_t>(field.value));
        break;
    case Kind::U32:
        writer.addU32(static_cast<uint32_t>(field.value));
        break;
    case Kind::U64:
        writer.addU64(field.value);
        break;
    case Kind::String:
        writer.addString(field.text);
        break;
    }
}

// Reads in place with a bounds check per field, the anchor of InputMessage.
struct PointerReader
{
    const uint8_t* at;
    const uint8_t* end;

    template <typename T> T get()
    {
        if (static_cast<size_t>(end - at) < sizeof(T)) throw std::out_of_range("message end");
        T value;
        std::memcpy(&value, at, sizeof(T));
        at += sizeof(T);
        return value;
    }
    std::string getString()
    {
        const auto length = get<uint16_t>();
        if (static_cast<size_t>(end - at) < length) throw std::out_of_range("message end");
        std::string text(reinterpret_cast<const char*>(at), length);
        at += length;
        return text;
    }
};

struct Message
{
    std::vector<Field> fields;
    std::string bytes;
};

// About one megabyte of fields in messages of about 60,000 bytes, the same in every run.
const std::vector<Message>& messages()
{
    static const std::vector<Message> made = [] {
        std::vector<Message> out;
        std::mt19937_64 random(43);
        size_t total = 0;
        while (total < kTotalBytes) {
            Message message;
            ArrayWriter writer;
            while (writer.size < kMessageBytes) {
                Field field{static_cast<Kind>(random() % 5), random(), {}};
                if (field.kind == Kind::String)
                    field.text.assign(random() % 16, static_cast<char>('a' + random() % 26));
                writeField(writer, field);
                message.fields.push_back(std::move(field));
            }
            message.bytes.assign(reinterpret_cast<const char*>(writer.bytes.data()), writer.size);
            total += writer.size;
            out.push_back(std::move(message));
        }
        return out;
    }();
    return made;
}

template <typename Reader> uint64_t readFields(Reader& reader, const std::vector<Field>& fields)
{
    uint64_t sum = 0;
    for (const Field& field : fields) {
        switch (field.kind) {
        case Kind::U8:
            sum += reader.template get<uint8_t>();
            break;
        case Kind::U16:
            sum += reader.template get<uint16_t>();
            break;
        case Kind::U32:
            sum += reader.template get<uint32_t>();
            break;
        case Kind::U64:
            sum += reader.template get<uint64_t>();
            break;
        case Kind::String:
            sum += reader.getString().size();
            break;
        }
    }
    return sum;
}

// InputMessage's getters under the names the shared loop calls.
struct InputMessageReader
{
    InputMessage& message;

    template <typename T> T get()
    {
        if constexpr (sizeof(T) == 1) return message.getU8();
        if constexpr (sizeof(T) == 2) return message.getU16();
        if constexpr (sizeof(T) == 4) return message.getU32();
        if constexpr (sizeof(T) == 8) return message.getU64();
    }
    std::string getString() { return message.getString(); }
};

template <typename Work> double secondsPerRun(benchmark::State& state, Work work)
{
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(work());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotalBytes));
    return seconds / static_cast<double>(state.iterations());
}

double g_pointerSeconds = 0;
double g_memcpySeconds = 0;

void BM_Anchor_PointerReader(benchmark::State& state)
{
    const auto& all = messages();
    g_pointerSeconds = secondsPerRun(state, [&] {
        uint64_t sum = 0;
        for (const Message& message : all) {
            const auto* data = reinterpret_cast<const uint8_t*>(message.bytes.data());
            PointerReader reader{data, data + message.bytes.size()};
            sum += readFields(reader, message.fields);
        }
        return sum;
    });
}

void BM_InputMessage_Parse(benchmark::State& state)
{
    const auto& all = messages();
    const auto input = std::make_shared<InputMessage>();
    const double seconds = secondsPerRun(state, [&] {
        uint64_t sum = 0;
        for (const Message& message : all) {
            input->reset();
            input->fillBuffer(reinterpret_cast<const uint8_t*>(message.bytes.data()),
                              static_cast<uint16_t>(message.bytes.size()));
            InputMessageReader reader{*input};
            sum += readFields(reader, message.fields);
        }
        return sum;
    });
    if (g_pointerSeconds > 0) state.counters["vs_pointer"] = seconds / g_pointerSeconds;
}

// Writes every message's fields again; the writer's bytes stay in its array.
template <typename Writer> size_t writeMessages(Writer& writer)
{
    size_t written = 0;
    for (const Message& message : messages()) {
        writer.reset();
        for (const Field& field : message.fields)
            writeField(writer, field);
        benchmark::DoNotOptimize(&writer);
        written += writer.getMessageSize();
    }
    return written;
}

void BM_Anchor_MemcpyIntoArray(benchmark::State& state)
{
    messages();
    const auto writer = std::make_unique<ArrayWriter>();
    g_memcpySeconds = secondsPerRun(state, [&] { return writeMessages(*writer); });
}

void BM_OutputMessage_Append(benchmark::State& state)
{
    messages();
    const auto output = std::make_shared<OutputMessage>();
    const double seconds = secondsPerRun(state, [&] { return writeMessages(*output); });
    if (g_memcpySeconds > 0) state.counters["vs_memcpy"] = seconds / g_memcpySeconds;
}

} // namespace

BENCHMARK(BM_Anchor_PointerReader)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_InputMessage_Parse)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_Anchor_MemcpyIntoArray)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_OutputMessage_Append)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
