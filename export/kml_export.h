#pragma once
#include <memory>
#include <string>

#include "export/xml_document_wrapper.h"
#include "geodesy/tile_corners.h"

namespace tilor::exports {

inline constexpr char kKmlNamespace[] = "http://www.opengis.net/kml/2.2";
inline constexpr char kGxNamespace[] = "http://www.google.com/kml/ext/2.2";
inline constexpr char kAtomNamespace[] = "http://www.w3.org/2005/Atom";

// Builds the KML 2.2 document (one Folder, placemarks A..D) through the wrapper.
std::unique_ptr<TXMLDocumentWrapper> BuildKmlDocument(const std::string& datasetName,
                                                      const geodesy::CornerTable& corners);

}  // namespace tilor::exports
