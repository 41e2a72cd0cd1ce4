#pragma once
// The command line's JSON output is written with the pieces of the files'
// JSON text (export/json_text.h).

#include <string>
#include <vector>

#include "export/json_text.h"

namespace tilor::cli {

using exports::JsonArray;
using exports::JsonInteger;
using exports::JsonMember;
using exports::JsonNumber;
using exports::JsonObject;
using exports::JsonString;
using exports::kJsonNull;

// Each text as a JSON string, for JsonArray.
inline std::vector<std::string> JsonStrings(const std::vector<std::string>& texts) {
  std::vector<std::string> items;
  for (const std::string& text : texts) items.push_back(JsonString(text));
  return items;
}

}  // namespace tilor::cli
