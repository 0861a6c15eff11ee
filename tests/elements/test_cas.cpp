#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "Ixo_cdata.h"

namespace ixo {
namespace {

TEST(CASNr, CheckDigit) {
  struct Case {
    std::int32_t Nr;
    bool Ok;
  };
  const Case cases[] = {
      {7732185, true},   // water
      {7732184, false},  // wrong check digit
      {50000, true},     // formaldehyde 50-00-0
      {64175, true},     // ethanol 64-17-5
      {71432, true},     // benzene 71-43-2
      {0, true},         // empty body sums to 0
      {5, false},
      {-7732185, true},  // negative digits throughout, check -5 = -105 mod 10
      {std::numeric_limits<std::int32_t>::max(), false},
      {std::numeric_limits<std::int32_t>::min(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckCASNr(c.Nr), c.Ok) << c.Nr;
}

TEST(CASNr, Format) {
  struct Case {
    std::int32_t Nr;
    const char* Text;
  };
  const Case cases[] = {
      {7732185, "7732-18-5"},
      {5, "0-00-5"},
      {1234, "1-23-4"},
      {180, "0-18-0"},
      {0, "0-00-0"},
      {12345, "12-34-5"},
      {-5, "0-0--5"},  // the sign takes a digit's place
      {std::numeric_limits<std::int32_t>::min(), "-2147483-64-8"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCASNr(c.Nr), c.Text) << c.Nr;
}

TEST(CASNr, ConvertWellFormed) {
  struct Case {
    const char* Text;
    bool Ok;
    std::int32_t Nr;
  };
  const Case cases[] = {
      {"7732-18-5", true, 7732185},
      {"  7732-18-5  ", true, 7732185},
      {"7732-18-4", false, 7732184},  // wrong check digit still delivers the number
      {"-18-0", true, 180},           // empty first group
      {"+7732-18-5", true, 7732185},  // the integer conversion takes a sign
      {"0007732-18-5", true, 7732185},
  };
  for (const Case& c : cases) {
    std::int32_t nr = -1;
    EXPECT_EQ(ConvertStrToCASNr(c.Text, nr), c.Ok) << c.Text;
    EXPECT_EQ(nr, c.Nr) << c.Text;
  }
}

TEST(CASNr, ConvertRejectsAndKeepsNumber) {
  // Malformed texts and texts whose digits are no 32-bit integer leave the
  // number exactly as the caller passed it.
  const char* const texts[] = {
      "7732-185",
      "7732-18-55",
      "773-218-5",
      "7732-1-85",
      "7732185",
      "",
      " ",
      "--",
      "7732--18-5",
      "7732-18-",
      "\t7732-18-5",
      "7732-18-5\t",
      "7732-1a-5",
      "77 32-18-5",
      "x-18-5",
      "-7732-18-5",
      "7732-18-5-",
      "99999999-99-9",
      "214748-36-48",
      "1-2-3",
      "12-3-45",
  };
  for (const char* t : texts) {
    std::int32_t nr = 424242;
    EXPECT_FALSE(ConvertStrToCASNr(t, nr)) << '"' << t << '"';
    EXPECT_EQ(nr, 424242) << '"' << t << '"';
  }
}

TEST(CASNr, FormatReadsBack) {
  // Every accepted number formats back to the trimmed text when the first
  // group has a digit and no leading zero.
  for (std::int32_t body : {1, 7, 12, 50, 773, 7732, 999999, 214748}) {
    for (std::int32_t mid = 0; mid < 100; mid += 17) {
      const std::int32_t base = (body * 100 + mid) * 10;
      for (std::int32_t d = 0; d <= 9; ++d) {
        const std::string text = FormatCASNr(base + d);
        std::int32_t nr = -1;
        const bool ok = ConvertStrToCASNr(text, nr);
        EXPECT_EQ(nr, base + d) << text;
        EXPECT_EQ(ok, CheckCASNr(base + d)) << text;
      }
    }
  }
  std::int32_t nr = 0;
  EXPECT_TRUE(ConvertStrToCASNr("-18-0", nr));
  EXPECT_EQ(FormatCASNr(nr), "0-18-0");
}

}  // namespace
}  // namespace ixo
