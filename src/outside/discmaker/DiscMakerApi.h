#pragma once
// The plain C interface of the disc maker library "vorivedi.so" in the program
// folder: the records it exchanges with the program, each beginning with its
// own size in bytes, and the names of its exports. The program looks every
// export up at each use and skips a missing one.
#include <cstddef>
#include <cstdint>

namespace jx::discmaker {

// The byte sizes of the records; a record of another size is refused.
inline constexpr std::uint32_t kInitRecordSize = 24;
inline constexpr std::uint32_t kDiscDescriptionSize = 100;
inline constexpr std::uint32_t kDiscMetricsSize = 40;
inline constexpr std::uint32_t kLoadRecordSize = 522;
inline constexpr std::uint32_t kTimeRecordSize = 16;

// The oldest library version the program works with.
inline constexpr std::uint32_t kMinimumLibraryVersion = 0x20006;

}  // namespace jx::discmaker
