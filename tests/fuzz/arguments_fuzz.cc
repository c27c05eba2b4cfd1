// The argument vector, from argv and from the environment, against a plain
// model of the splitting and of the search for the long command line.
//
// Input: whether the pieces are argv or the environment, then groups of a
// kind byte and a piece: a short piece once or a few times, a long one up
// to a hundred times (which reaches the 32767-byte budget), or, first, a
// run of one-letter words long enough to pass the 16384-entry cap. A few
// bytes reach both edges.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "property.h"
#include "toolframe/arguments.h"

namespace {

// The model and the checks walk the pieces directly, with no allocation,
// and are neither sanitized nor traced: their cost is per byte of a
// command line that may be 32 KB, and the fuzzer learns nothing from them.

// The command line as the model sees it: argv[1..] with one blank between
// entries, or the text after the "=" of the long command line, cut at the
// budget.
struct ModelLine {
  const char* const* pieces = nullptr;
  std::size_t count = 0;
  const char* text = nullptr;
  std::size_t length = 0;
};

// The first entry beginning with "=" while every entry passed over, with its
// NUL, keeps the running total under the budget; an empty entry ends the
// search. Its text is cut to what the budget leaves.
[[clang::no_sanitize("address", "undefined")]] bool find_model_long_line(
    const std::vector<const char*>& environment, ModelLine& line) {
  std::size_t used = 0;
  for (const char* entry : environment) {
    const std::size_t length = std::strlen(entry);
    if (length == 0) return false;
    if (entry[0] == '=') {
      line.text = entry + 1;
      line.length = std::min(length - 1, toolframe::LONG_COMMAND_LINE_BUDGET - used);
      return true;
    }
    used += length + 1;
    if (used >= toolframe::LONG_COMMAND_LINE_BUDGET) return false;
  }
  return false;
}

// A cursor over the model's text: of the long command line, or of argv,
// where the end of an entry but the last is the one blank that joins it to
// the next, and NUL ends it all.
class ModelCursor {
 public:
  explicit ModelCursor(const ModelLine& line) : line_(line) {}

  [[clang::no_sanitize("address", "undefined")]] char peek() const {
    if (line_.text != nullptr) return at_ < line_.length ? line_.text[at_] : '\0';
    if (piece_ == line_.count) return '\0';
    const char c = line_.pieces[piece_][at_];
    return c != '\0' ? c : piece_ + 1 == line_.count ? '\0' : ' ';
  }

  [[clang::no_sanitize("address", "undefined")]] void advance() {
    if (line_.text != nullptr || line_.pieces[piece_][at_] != '\0') {
      ++at_;
    } else {
      ++piece_;
      at_ = 0;
    }
  }

 private:
  const ModelLine& line_;
  std::size_t piece_ = 0;
  std::size_t at_ = 0;
};

// Walks the model's text word by word and holds the vector to it: the
// same words in the same order, each without a blank or tab, the null entry
// after the last, and a refusal exactly past the cap.
[[clang::no_sanitize("address", "undefined")]] void check_vector(
    bool built, const toolframe::ArgumentVector& vector, const ModelLine& line) {
  const bool from_environment = line.text != nullptr;
  ModelCursor cursor(line);
  std::size_t words = from_environment ? 0 : 1;  // argv gives the empty entry 0
  std::size_t index = from_environment ? 0 : 1;
  if (built && !from_environment) fuzz::require(vector.entries[0][0] == '\0', "entry 0 is the empty string for argv");
  bool same = true;
  for (;;) {
    char c;
    while ((c = cursor.peek()) == ' ' || c == '\t') cursor.advance();
    if (c == '\0') break;
    ++words;
    // A refused vector has nothing to compare; the count tells below.
    const char* entry = built && words <= toolframe::MAX_ARGUMENTS ? vector.entries[index++] : nullptr;
    fuzz::require(!built || entry != nullptr, "as many entries as words");
    std::size_t offset = 0;
    while ((c = cursor.peek()) != ' ' && c != '\t' && c != '\0') {
      same = same && (entry == nullptr || entry[offset++] == c);
      cursor.advance();
    }
    same = same && (entry == nullptr || entry[offset] == '\0');
  }
  fuzz::require(same, "the words in their order, each entry one whole word");
  if (words > toolframe::MAX_ARGUMENTS) {
    fuzz::require(!built, "more entries than the cap are refused");
    return;
  }
  fuzz::require(built, "a vector within the cap is built");
  fuzz::require(vector.count == static_cast<int>(words), "as many entries as words");
  fuzz::require(vector.entries[words] == nullptr, "the vector ends with its null entry");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool from_environment = input.ConsumeBool();
  // Each distinct piece is kept once; the vectors repeat pointers to it.
  std::vector<std::string> distinct;
  std::vector<std::size_t> repeats;
  // Bytes of command line so far: a little past the budget and the cap is
  // as far as any edge lies.
  std::size_t total = 0;
  constexpr std::size_t FAR_ENOUGH = 2 * toolframe::MAX_ARGUMENTS + 1000;
  while (input.remaining_bytes() > 0 && total <= FAR_ENOUGH) {
    const auto kind = input.ConsumeIntegral<std::uint8_t>();
    if (kind == 0x5A && total == 0) {
      static const std::string ONE_LETTER_WORDS = [] {
        std::string words;
        for (int word = 0; word < 16500; ++word) words += "w ";
        return words;
      }();
      distinct.push_back(ONE_LETTER_WORDS.substr(0, 2 * input.ConsumeIntegralInRange<std::size_t>(16000, 16500)));
      repeats.push_back(1);
      total += distinct.back().size();
      continue;
    }
    const bool to_the_budget = kind == 0xA5;
    repeats.push_back(to_the_budget ? input.ConsumeIntegralInRange<std::size_t>(1, 100) : 1 + kind % 4);
    std::string piece = input.ConsumeRandomLengthString(to_the_budget ? 600 : 64);
    distinct.push_back(piece.substr(0, piece.find('\0')));
    total += repeats.back() * (distinct.back().size() + 1);
  }
  std::vector<const char*> pieces;
  for (std::size_t group = 0; group < distinct.size(); ++group) {
    pieces.insert(pieces.end(), repeats[group], distinct[group].c_str());
  }

  std::vector<const char*> argv{"tool"};
  if (!from_environment) argv.insert(argv.end(), pieces.begin(), pieces.end());
  std::vector<const char*> environment = from_environment ? pieces : std::vector<const char*>{};
  argv.reserve(argv.size() + 1);
  environment.reserve(environment.size() + 1);
  ModelLine line;
  if (!from_environment || !find_model_long_line(environment, line)) {
    line.pieces = argv.data() + 1;
    line.count = argv.size() - 1;
  }
  // Room for the null entries was reserved: the model's pointers hold.
  argv.push_back(nullptr);
  environment.push_back(nullptr);

  toolframe::ArgumentVector vector;
  const bool built = toolframe::build_argument_vector(static_cast<int>(argv.size() - 1),
                                                      const_cast<char* const*>(argv.data()),
                                                      const_cast<char* const*>(environment.data()), vector);
  check_vector(built, vector, line);
  toolframe::release_argument_vector(vector);
  return 0;
}
