#include "i18n/track_messages.h"

#include "i18n/translatable_texts.h"

namespace tilor::i18n {
namespace {

const ResourceString& PatternOf(tracks::TrackProblem problem) {
  using tracks::TrackProblem;
  switch (problem) {
    case TrackProblem::kCannotOpen:
      return rsTrkCannotOpen;
    case TrackProblem::kNotRegularFile:
      return rsTrkNotRegular;
    case TrackProblem::kCannotRead:
      return rsTrkCannotRead;
    case TrackProblem::kXmlMalformed:
      return rsTrkXmlMalformed;
    case TrackProblem::kXmlEntity:
      return rsTrkXmlEntity;
    case TrackProblem::kGpxRoot:
      return rsTrkGpxRoot;
    case TrackProblem::kGpxVersion:
      return rsTrkGpxVersion;
    case TrackProblem::kGpxMissingCoordinate:
      return rsTrkGpxMissing;
    case TrackProblem::kGpxNotNumber:
      return rsTrkGpxNotNumber;
    case TrackProblem::kGpxOutOfRange:
      return rsTrkGpxRange;
    case TrackProblem::kKmlRoot:
      return rsTrkKmlRoot;
    case TrackProblem::kKmlNoOuterBoundary:
      return rsTrkKmlNoOuter;
    case TrackProblem::kKmlTrackCoord:
      return rsTrkKmlTrackCoord;
    case TrackProblem::kKmlCoordinates:
      return rsTrkKmlCoords;
    case TrackProblem::kKmzUnreadable:
      return rsTrkKmzUnreadable;
    case TrackProblem::kKmzNoKml:
      return rsTrkKmzNoKml;
    case TrackProblem::kKmzCannotUnpack:
      return rsTrkKmzUnpack;
    case TrackProblem::kKmzTooLarge:
      return rsTrkKmzTooLarge;
    case TrackProblem::kJsonPosition:
      return rsTrkJsonPosition;
    case TrackProblem::kJsonMemberMissing:
      return rsTrkJsonMember;
    case TrackProblem::kJsonTooDeep:
      return rsTrkJsonTooDeep;
    case TrackProblem::kJsonTypeNotString:
      return rsTrkJsonTypeText;
    case TrackProblem::kJsonUnknownType:
      return rsTrkJsonType;
    case TrackProblem::kJsonTopLevel:
      return rsTrkJsonTopLevel;
    case TrackProblem::kJsonTextAfter:
      return rsTrkJsonTextAfter;
    case TrackProblem::kJsonInvalid:
      return rsTrkJsonInvalid;
    case TrackProblem::kXmlMarkupTooLong:
      return rsTrkXmlMarkupLong;
    case TrackProblem::kEmptyFile:
      return rsTrkEmptyFile;
    case TrackProblem::kUnknownFormat:
      return rsTrkUnknownFormat;
    case TrackProblem::kOsmUnknownFormat:
      return rsOsmUnknown;
    case TrackProblem::kOsmUnreadable:
      return rsOsmUnreadable;
    case TrackProblem::kOverpassInvalid:
      return rsOverpassInvalid;
    case TrackProblem::kOverpassNoElements:
      return rsOverpassNoElements;
    case TrackProblem::kOverpassNoGeometry:
      return rsOverpassNoGeometry;
  }
  return rsTrkJsonInvalid;  // not reached: every problem has its text above
}

}  // namespace

std::string TrackProblemMessage(const tracks::TrackReadError& error) {
  return tracks::FillPlaceholders(Current(PatternOf(error.id())), error.values());
}

std::string TrackProblemAtLine(const tracks::TrackReadError& error) {
  if (error.line() == 0) return TrackProblemMessage(error);
  return tracks::FillPlaceholders(Current(rsTrkLine), {std::to_string(error.line())}) + ": " +
         TrackProblemMessage(error);
}

std::string TrackReadMessage(const tracks::TrackReadError& error) {
  return error.file() + ": " + TrackProblemAtLine(error);
}

}  // namespace tilor::i18n
