#include "export/xml_document_wrapper.h"

#include <stdexcept>
#include <string_view>

#include "export/xml_names.h"

namespace tilor::exports {
namespace {

constexpr char kIndexOutOfBounds[] = "Index out of bounds";

// pugixml stores any name it is given, so names are checked before a node exists.
pugi::xml_node AppendElement(pugi::xml_node parent, const std::string& name) {
  RequireXmlName(name);
  pugi::xml_node element = parent.append_child(name.c_str());
  if (!element) throw std::logic_error("Cannot append element \"" + name + "\"");
  return element;
}

}  // namespace

TDOMNodeWrapper::TDOMNodeWrapper(pugi::xml_document* AOwner, TDOMNodeWrapper* AParentNode)
    : FXMLDocument(AOwner), FParentNode(AParentNode) {}

TDOMNodeWrapper::~TDOMNodeWrapper() {
  // Children go last-created first, each releasing its own children first.
  while (!FNodes.empty()) FNodes.pop_back();
}

TDOMNodeWrapper* TDOMNodeWrapper::AddChild(const std::string& ANodeName) {
  auto child = std::make_unique<TDOMNodeWrapper>(FXMLDocument, this);
  child->FDOMNode = AppendElement(FDOMNode, ANodeName);
  FNodes.push_back(std::move(child));
  return FNodes.back().get();
}

void TDOMNodeWrapper::SetAttribute(const std::string& AttrName, const std::string& AValue) {
  RequireXmlName(AttrName);
  pugi::xml_attribute attribute = FDOMNode.attribute(AttrName.c_str());
  if (!attribute) attribute = FDOMNode.append_attribute(AttrName.c_str());
  attribute.set_value(AValue.c_str());
}

void TDOMNodeWrapper::SetChildValues(const std::string& ChildName, const std::string& AValue) {
  pugi::xml_node element = AppendElement(FDOMNode, ChildName);
  // Appended even for an empty value: the element then holds one empty text node.
  element.append_child(pugi::node_pcdata).set_value(AValue.c_str());
}

int32_t TDOMNodeWrapper::NodeCount() const {
  return static_cast<int32_t>(FNodes.size());
}

TDOMNodeWrapper* TDOMNodeWrapper::NodeByID(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= NodeCount()) throw std::out_of_range(kIndexOutOfBounds);
  return FNodes[static_cast<size_t>(AIndex)].get();
}

TDOMNodeWrapper* TDOMNodeWrapper::NodeByName(const std::string& AName) const {
  int32_t i = 0;
  while (i < NodeCount() && std::string_view(NodeByID(i)->FDOMNode.name()) != AName) ++i;
  return i < NodeCount() ? NodeByID(i) : nullptr;
}

TXMLDocumentWrapper::~TXMLDocumentWrapper() {
  // The wrappers go before the document whose nodes they reference.
  FRootNode.reset();
  FXMLDocument.reset();
}

void TXMLDocumentWrapper::CreateXMLDocument(const std::string& ARootName) {
  RequireXmlName(ARootName);
  FXMLDocument = std::make_unique<pugi::xml_document>();
  FRootNode = std::make_unique<TDOMNodeWrapper>(FXMLDocument.get(), nullptr);
  FRootNode->FDOMNode = AppendElement(*FXMLDocument, ARootName);
}

}  // namespace tilor::exports
