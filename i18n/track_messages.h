#pragma once
// The line-file readers' problems in the current language: shared by the map
// window (its error box) and the command line (standard error).

#include <string>

#include "tracks/track_read_error.h"

namespace tilor::i18n {

// The problem of `error` in the current language, its values filled in as the
// reader gave them ("nicht wohlgeformtes XML: syntax error").
std::string TrackProblemMessage(const tracks::TrackReadError& error);

// "line N: PROBLEM" in the current language, or the problem alone when the
// reader could not tell the line.
std::string TrackProblemAtLine(const tracks::TrackReadError& error);

// "FILE: line N: PROBLEM" in the current language (what() in English).
std::string TrackReadMessage(const tracks::TrackReadError& error);

}  // namespace tilor::i18n
