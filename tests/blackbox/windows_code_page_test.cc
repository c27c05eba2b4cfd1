// Without a console, the tools take their command line in the OEM code
// page, as DOS handed it over, and not in the ANSI one that the Windows
// side of a program speaks: the bytes of a word are what a DOS program
// would have seen. (With a console, its own code page: tests/windows.)
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "rows.h"
#include "support/process_runner.h"

namespace {

// c in code page, or nothing when the page has no such character.
std::string encoded(wchar_t c, UINT code_page) {
  char bytes[8];
  BOOL lost = FALSE;
  const int size = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, &c, 1, bytes, sizeof bytes, nullptr, &lost);
  return size > 0 && !lost ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

TEST(WindowsCodePage, WithoutAConsoleAWordArrivesInTheOemCodePage) {
  for (const wchar_t letter : {L'\u00e9', L'\u00fc', L'\u00c5'}) {
    const std::string ansi = encoded(letter, CP_ACP);
    const std::string oem = encoded(letter, CP_OEMCP);
    if (ansi.empty() || oem.empty() || ansi == oem) {
      GTEST_SKIP() << "the ANSI code page " << GetACP() << " and the OEM one " << GetOEMCP()
                   << " do not tell the letter " << static_cast<int>(letter) << " apart";
    }
    // CreateProcessA takes the command line in the ANSI code page.
    const test_support::Result result = test_support::run(rows::invocation(REDUP_PATH, {"1", ansi}));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(test_support::escaped(result.out), test_support::escaped(oem + "\r\n"))
        << "code pages: ANSI " << GetACP() << ", OEM " << GetOEMCP();
  }
}

}  // namespace
