// SHA-256 (FIPS 180-4) of bytes in memory.  On processors with the SHA
// extensions the compression runs on them (chosen once, at the first use);
// elsewhere it runs in plain C++.  Both give the same digest.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace telvan {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view bytes);
// The same with the plain C++ compression (tests compare the two).
Sha256Digest sha256Portable(std::string_view bytes);

// 64 lowercase hexadecimal digits.
std::string toHex(const Sha256Digest& digest);

}  // namespace telvan
