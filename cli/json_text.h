#pragma once
// The command line's JSON output is written with the pieces of the files'
// JSON text (export/json_text.h).

#include "export/json_text.h"

namespace tilor::cli {

using exports::JsonArray;
using exports::JsonInteger;
using exports::JsonMember;
using exports::JsonNumber;
using exports::JsonObject;
using exports::JsonString;
using exports::kJsonNull;

}  // namespace tilor::cli
