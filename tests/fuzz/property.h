// What the fuzz targets share: a property that fails is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Models and checks are not traced for coverage (coverage_allowlist.txt
// names the code under test alone): being guided by the comparisons in its
// oracle only slows the fuzzer down.

namespace fuzz {

/// Ends the run, so libFuzzer keeps the input, when a property fails.
inline void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

/// The input cut at every NUL byte (a final empty piece included).
inline std::vector<std::string> split_at_nul(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> pieces(1);
  for (std::size_t index = 0; index < size; ++index) {
    if (data[index] == 0) {
      pieces.emplace_back();
    } else {
      pieces.back() += static_cast<char>(data[index]);
    }
  }
  return pieces;
}

}  // namespace fuzz
