#include "export/kml_export.h"

#include "export/export_preparation.h"

namespace tilor::exports {
namespace {

constexpr char kRootElement[] = "kml";
constexpr char kNameElement[] = "name";
constexpr char kFolderOpen[] = "1";
constexpr char kAltitude[] = "0";

}  // namespace

std::string KmlCoordinates(double lat, double lon) {
  return CoordinateText(lon) + "," + CoordinateText(lat) + "," + kAltitude;
}

std::unique_ptr<TXMLDocumentWrapper> CreateKmlDocument() {
  auto document = std::make_unique<TXMLDocumentWrapper>();
  document->CreateXMLDocument(kRootElement);
  TDOMNodeWrapper* kml = document->RootNode();
  kml->SetAttribute("xmlns", kKmlNamespace);
  kml->SetAttribute("xmlns:gx", kGxNamespace);
  kml->SetAttribute("xmlns:kml", kKmlNamespace);
  kml->SetAttribute("xmlns:atom", kAtomNamespace);
  return document;
}

TDOMNodeWrapper* AddKmlFolder(TDOMNodeWrapper* parent, const std::string& name, bool open) {
  TDOMNodeWrapper* folder = parent->AddChild("Folder");
  folder->SetChildValues(kNameElement, name);
  if (open) folder->SetChildValues("open", kFolderOpen);
  return folder;
}

TDOMNodeWrapper* AddKmlPlacemark(TDOMNodeWrapper* folder, const std::string& name) {
  TDOMNodeWrapper* placemark = folder->AddChild("Placemark");
  placemark->SetChildValues(kNameElement, name);
  return placemark;
}

void AddKmlPointPlacemark(TDOMNodeWrapper* folder, const std::string& name,
                          const std::string& coordinates) {
  TDOMNodeWrapper* point = AddKmlPlacemark(folder, name)->AddChild("Point");
  point->SetChildValues(kKmlCoordinatesElement, coordinates);
}

std::unique_ptr<TXMLDocumentWrapper> BuildKmlDocument(const std::string& datasetName,
                                                      const geodesy::CornerTable& corners) {
  std::unique_ptr<TXMLDocumentWrapper> document = CreateKmlDocument();
  TDOMNodeWrapper* folder = AddKmlFolder(document->RootNode(), datasetName, true);
  for (size_t i = 0; i < corners.a_lat.size(); ++i) {
    AddKmlPointPlacemark(folder, std::string(1, CRNS[i]),
                         KmlCoordinates(corners.a_lat[i], corners.a_lon[i]));
  }
  return document;
}

}  // namespace tilor::exports
