#include "export/kml_export.h"

#include "export/export_preparation.h"

namespace tilor::exports {
namespace {

constexpr char kRootElement[] = "kml";
constexpr char kNameElement[] = "name";
constexpr char kFolderOpen[] = "1";
constexpr char kAltitude[] = "0";

// "lon,lat,0": KML puts the longitude first.
std::string CoordinatesText(double lat, double lon) {
  return CoordinateText(lon) + "," + CoordinateText(lat) + "," + kAltitude;
}

}  // namespace

std::unique_ptr<TXMLDocumentWrapper> BuildKmlDocument(const std::string& datasetName,
                                                      const geodesy::CornerTable& corners) {
  auto document = std::make_unique<TXMLDocumentWrapper>();
  document->CreateXMLDocument(kRootElement);
  TDOMNodeWrapper* kml = document->RootNode();
  kml->SetAttribute("xmlns", kKmlNamespace);
  kml->SetAttribute("xmlns:gx", kGxNamespace);
  kml->SetAttribute("xmlns:kml", kKmlNamespace);
  kml->SetAttribute("xmlns:atom", kAtomNamespace);

  TDOMNodeWrapper* folder = kml->AddChild("Folder");
  folder->SetChildValues(kNameElement, datasetName);
  folder->SetChildValues("open", kFolderOpen);

  for (size_t i = 0; i < corners.a_lat.size(); ++i) {
    TDOMNodeWrapper* placemark = folder->AddChild("Placemark");
    placemark->SetChildValues(kNameElement, std::string(1, CRNS[i]));
    TDOMNodeWrapper* point = placemark->AddChild("Point");
    point->SetChildValues("coordinates", CoordinatesText(corners.a_lat[i], corners.a_lon[i]));
  }
  return document;
}

}  // namespace tilor::exports
