// A line as the extraction sees it.
#pragma once

namespace colpluck {

/// The bytes of a line's columns, from 1 to length.
struct LineColumns {
  const char* bytes;
  int length;
};

}  // namespace colpluck
