// Finding the bytes that end or cut a line, many bytes at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolframe/stream.h"

// The build chooses the window: SSE2 where the target has it, else (or when
// asked for) the machine-word form that every processor runs.
#if COLPLUCK_SCAN_SSE2
#include "scan_sse2.h"
#else
#include "scan_words.h"
#endif

namespace colpluck {

/// Bytes one look of the scan covers.
inline constexpr std::size_t SCAN_WINDOW = ScanWindow::BYTES;

/// Bit i set when byte window + i of the run [data, data + size) is at most
/// 26: line feeds, byte 26 and NUL all lie there, so one comparison a byte
/// finds them together; the caller tells them apart and passes over the
/// other control bytes (a carriage return, a tab). window is a multiple of
/// SCAN_WINDOW below size; bits past the run's end are clear.
inline std::uint64_t low_bytes(const unsigned char* data, std::size_t size, std::size_t window) {
  if (size - window >= SCAN_WINDOW) return ScanWindow::low_bits(data + window);
  // The last window, which the run ends before its SCAN_WINDOW bytes: read
  // as the bytes that end the run, the ones before it shifted out, when the
  // run is that long, else byte by byte.
  if (size >= SCAN_WINDOW) return ScanWindow::low_bits(data + size - SCAN_WINDOW) >> (window + SCAN_WINDOW - size);
  std::uint64_t mask = 0;
  for (std::size_t at = window; at < size; ++at) {
    if (data[at] <= toolframe::EOF_MARK) mask |= std::uint64_t{1} << (at - window);
  }
  return mask;
}

}  // namespace colpluck
