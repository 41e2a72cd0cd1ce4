#include "export/kml_export.h"

#include "export/export_preparation.h"

namespace tilor::exports {
namespace {

constexpr char kRootElement[] = "kml";
constexpr char kNameElement[] = "name";
constexpr char kFolderOpen[] = "1";
constexpr char kAltitude[] = "0";
constexpr char kFolderElement[] = "Folder";
constexpr char kOpenElement[] = "open";
constexpr char kPlacemarkElement[] = "Placemark";
constexpr char kPointElement[] = "Point";
constexpr XmlAttribute kRootAttributes[] = {{"xmlns", kKmlNamespace},
                                            {"xmlns:gx", kGxNamespace},
                                            {"xmlns:kml", kKmlNamespace},
                                            {"xmlns:atom", kAtomNamespace}};

}  // namespace

std::string KmlCoordinates(double lat, double lon) {
  return CoordinateText(lon) + "," + CoordinateText(lat) + "," + kAltitude;
}

std::unique_ptr<TXMLDocumentWrapper> CreateKmlDocument() {
  auto document = std::make_unique<TXMLDocumentWrapper>();
  document->CreateXMLDocument(kRootElement);
  TDOMNodeWrapper* kml = document->RootNode();
  for (const XmlAttribute& attribute : kRootAttributes) {
    kml->SetAttribute(std::string(attribute.name), std::string(attribute.value));
  }
  return document;
}

TDOMNodeWrapper* AddKmlFolder(TDOMNodeWrapper* parent, const std::string& name, bool open) {
  TDOMNodeWrapper* folder = parent->AddChild(kFolderElement);
  folder->SetChildValues(kNameElement, name);
  if (open) folder->SetChildValues(kOpenElement, kFolderOpen);
  return folder;
}

TDOMNodeWrapper* AddKmlPlacemark(TDOMNodeWrapper* folder, const std::string& name) {
  TDOMNodeWrapper* placemark = folder->AddChild(kPlacemarkElement);
  placemark->SetChildValues(kNameElement, name);
  return placemark;
}

void AddKmlPointPlacemark(TDOMNodeWrapper* folder, const std::string& name,
                          const std::string& coordinates) {
  TDOMNodeWrapper* point = AddKmlPlacemark(folder, name)->AddChild(kPointElement);
  point->SetChildValues(kKmlCoordinatesElement, coordinates);
}

void OpenKmlRoot(XmlStreamWriter& writer) {
  writer.OpenElement(kRootElement, std::vector<XmlAttribute>(std::begin(kRootAttributes),
                                                             std::end(kRootAttributes)));
}

void OpenKmlFolder(XmlStreamWriter& writer, const std::string& name, bool open) {
  writer.OpenElement(kFolderElement);
  writer.TextElement(kNameElement, name);
  if (open) writer.TextElement(kOpenElement, kFolderOpen);
}

void OpenKmlPlacemark(XmlStreamWriter& writer, const std::string& name) {
  writer.OpenElement(kPlacemarkElement);
  writer.TextElement(kNameElement, name);
}

void WriteKmlPointPlacemark(XmlStreamWriter& writer, const std::string& name,
                            const std::string& coordinates) {
  OpenKmlPlacemark(writer, name);
  writer.OpenElement(kPointElement);
  writer.TextElement(kKmlCoordinatesElement, coordinates);
  writer.CloseElement();
  writer.CloseElement();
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
