/*
 * Checks that IsXmlName and RequireXmlName agree on the listed names: where the first returns
 * false the second throws std::invalid_argument, with a message that quotes the name.
 */
#include "export/xml_names.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tilor::exports {
namespace {

TEST(ExportXmlNames, AcceptsXmlNames) {
  for (const char* name : {"kml", "Placemark", "xmlns:gx", "_x", ":", "a-b.c_1", "A9",
                           "\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC"}) {
    EXPECT_TRUE(IsXmlName(name)) << name;
    EXPECT_NO_THROW(RequireXmlName(name)) << name;
  }
}

TEST(ExportXmlNames, RefusesOtherTexts) {
  for (std::string_view name : {"", "1abc", "-a", ".a", "a b", "a<b", "a>", "a&b", "a=b", "a\"",
                                "a'", "a/b", "a\tb", "a?", "a!"}) {
    EXPECT_FALSE(IsXmlName(name)) << name;
    EXPECT_THROW(RequireXmlName(name), std::invalid_argument) << name;
  }
  // The explicit length 3 keeps the NUL and the b in the view; built from the bare literal it
  // would end after the a.
  EXPECT_FALSE(IsXmlName(std::string_view("a\0b", 3)));
}

TEST(ExportXmlNames, ErrorNamesTheRefusedName) {
  try {
    RequireXmlName("1abc");
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid XML name \"1abc\"");
  }
}

}  // namespace
}  // namespace tilor::exports
